// What a small child runs into when pressing keys and buttons as children do, or playing on while the game
// changes scene: the prompt's sound, close-ups that leave germs behind, a rub loop that hiccups, a screw or
// a puzzle piece that goes where the finger did not mean.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_delegate.h"
#include "app/sound.h"
#include "engine/audio/silent_audio.h"
#include "level1_driver.h"
#include "level2_driver.h"
#include "level3_driver.h"
#include "level4_driver.h"
#include "level5_driver.h"
#include "level6_driver.h"
#include "levels/frame/treatment_level.h"

namespace {

/// Sounds now paused in the recording backend.
int PausedSounds() {
    // The cast to a reference throws std::bad_cast when the running backend is not SilentAudio, so
    // a test on another backend fails at once instead of counting nothing.
    int n = 0;
    for (const auto& s : dynamic_cast<eng::SilentAudio&>(eng::audio()).playing()) n += s.paused ? 1 : 0;
    return n;
}
// False means two things: the sound is listed and running, or it is not in the playing list at
// all. Tests that need the sound alive therefore ask isPlaying as well.
bool Paused(int id) {
    for (const auto& s : dynamic_cast<eng::SilentAudio&>(eng::audio()).playing()) {
        if (s.id == id) return s.paused;
    }
    return false;
}
// Matches operation and id together and ignores order, so a "resume" of some other sound does not
// count.
bool HasCall(const std::vector<eng::AudioCall>& calls, std::string_view op, int id) {
    for (const auto& c : calls) {
        if (c.op == op && c.id == id) return true;
    }
    return false;
}

/// The first sprite showing `image` under n, depth first.
eng::Sprite* FindSprite(eng::Node* n, std::string_view image) {
    // The node itself is tested before its children, and children go in index order, so with
    // several matches the earliest in that walk wins. The result is null when nothing under n
    // shows the image.
    if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->image() == image) return s;
    for (std::size_t i = 0; i < n->childCount(); ++i) {
        if (eng::Sprite* hit = FindSprite(n->childAt(i), image)) return hit;
    }
    return nullptr;
}

// --- the prompt gives back the sound it cut short -----------------------------------------------------

struct LevelMaker {
    const char* name;
    std::unique_ptr<eng::Scene> (*make)();
};
const LevelMaker kLevels[] = {
    {"level1", &View1::createScene}, {"level2", &View2::createScene}, {"level3", &View3::createScene},
    {"level4", &View4::createScene}, {"level5", &View5::createScene}, {"level6", &View6::createScene},
};

// ButtonThenBack presses back straight after the tap, with no time run in between, to see whether
// two requests still give a single prompt.
enum class Opener { Button, Back, ButtonThenBack };
enum class Closer { No, Yes, Back };

struct PromptCase {
    const char* name;
    Opener opener;
    Closer closer;
};
// Six of the nine pairings: back is not used both to open and to close, and the double opening is
// closed with No alone.
const PromptCase kPromptCases[] = {
    {"button_no", Opener::Button, Closer::No},
    {"button_yes", Opener::Button, Closer::Yes},
    {"button_back", Opener::Button, Closer::Back},
    {"back_no", Opener::Back, Closer::No},
    {"back_yes", Opener::Back, Closer::Yes},
    {"button_then_back_no", Opener::ButtonThenBack, Closer::No},
};

class PromptSoundTest : public LevelTest {};

TEST_F(PromptSoundTest, ThePromptResumesOrStopsTheEffectItCutShortAndLeavesNothingPaused) {
    // Each level meets each case in a newly started scene, 6 x 6 = 36 rounds, and the trace names
    // the pair that failed.
    for (const LevelMaker& level : kLevels) {
        for (const PromptCase& c : kPromptCases) {
            SCOPED_TRACE(std::string(level.name) + " " + c.name);
            useScreen(kPlainScreen);
            startScene(level.make());
            runFor(1.5);
            auto* lv = levelAs<TreatmentLevel>();
            ASSERT_NE(lv, nullptr);
            // A long voice is playing when the child reaches for the button.
            const int effect = PlaySound("QRV_120521_MS_TitleVac1.mp3");
            // The id identifies the effect in all later checks, so the round is pointless unless
            // the sound really started with a positive id.
            ASSERT_GT(effect, 0);
            audioCalls();
            // The back key must bring the prompt up without a further frame being run here, while
            // the button path gets 0.3 s first.
            if (c.opener == Opener::Back) {
                back();
            } else {
                tapAt(worldOf(lv->LevelBtn));
                if (c.opener == Opener::ButtonThenBack) back();
                runFor(0.3);
            }
            ASSERT_EQ(sceneName(), "Ad_Popup");
            // Two scenes on the stack are the level and one prompt over it; a tap and a back key
            // that each pushed a prompt would make three.
            EXPECT_EQ(director().stackDepth(), 2u) << "one prompt";
            EXPECT_TRUE(Paused(effect));
            // With the effect known to be paused, a total of one shows that no other sound, the
            // music included, was paused along with it.
            EXPECT_EQ(PausedSounds(), 1) << "only the effect cut short waits";
            audioCalls();
            // Looked up while the prompt is on top, because after closing, layer() would be asked
            // of a different scene.
            eng::Node& prompt = layer();
            switch (c.closer) {
                case Closer::No:
                    tapAt(worldOf(FindSprite(&prompt, "QRV_120521_AdPopupNoBtn.png")));
                    break;
                case Closer::Yes:
                    tapAt(worldOf(FindSprite(&prompt, "QRV_120521_AdPopupYesBtn.png")));
                    break;
                case Closer::Back:
                    back();
                    break;
            }
            tick();
            const auto calls = audioCalls();
            // Yes leaves the level, so the effect has to be stopped for good; resuming it would
            // carry the voice over into LevelScreen.
            if (c.closer == Closer::Yes) {
                EXPECT_TRUE(HasCall(calls, "stop", effect));
                EXPECT_FALSE(eng::audio().isPlaying(effect));
                EXPECT_EQ(sceneName(), "LevelScreen");
            } else {
                EXPECT_TRUE(eng::audio().isPlaying(effect));
                EXPECT_FALSE(Paused(effect));
                // For No the call list is checked too: the cut effect must be resumed, and a
                // resume of any other id fails. Closing with back is judged by the resulting state
                // alone.
                if (c.closer == Closer::No) {
                    EXPECT_TRUE(HasCall(calls, "resume", effect));
                    for (const auto& call : calls) {
                        if (call.op == "resume") {
                            EXPECT_EQ(call.id, effect) << "only the cut effect resumes";
                        }
                    }
                }
                // Comparing pointers shows that the same level object is back with its progress,
                // not a new scene of the same name.
                EXPECT_EQ(scene()->childAt(0), lv) << "back in the level";
            }
            EXPECT_EQ(PausedSounds(), 0) << "nothing is left paused";
        }
    }
}

TEST_F(PromptSoundTest, PromptsOpenedOneAfterTheOtherLeaveNothingPaused) {
    startScene(View2::createScene());
    runFor(1.5);
    auto* lv = levelAs<TreatmentLevel>();
    // Each round starts one more effect, so a sound left paused in an earlier round would still
    // show in a later count. The same lv serves all rounds, which relies on No returning to the
    // existing level.
    for (int i = 0; i < 5; ++i) {
        PlaySound("QRV_120521_MS_TitleVac1.mp3");
        tapAt(worldOf(lv->LevelBtn));
        runFor(0.3);
        ASSERT_EQ(sceneName(), "Ad_Popup");
        tapAt(worldOf(FindSprite(&layer(), "QRV_120521_AdPopupNoBtn.png")));
        tick();
        ASSERT_EQ(sceneName(), "View2");
        EXPECT_EQ(PausedSounds(), 0) << "round " << i;
    }
}

TEST_F(PromptSoundTest, BackFromTheBackgroundLeavesTheCutEffectWaitingForThePrompt) {
    startScene(View4::createScene());
    runFor(1.5);
    const int effect = PlaySound("QRV_120521_MS_TitleVac1.mp3");
    tapAt(worldOf(levelAs<TreatmentLevel>()->LevelBtn));
    runFor(0.3);
    ASSERT_EQ(sceneName(), "Ad_Popup");
    {
        AppDelegate app;
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
        // Two holds overlap here: the prompt's on the effect and the background's on everything.
        // Coming to the foreground may lift the second one alone, so the music plays while the
        // effect waits for No.
        EXPECT_TRUE(Paused(effect)) << "not under the prompt";
        EXPECT_FALSE(Paused(soundID)) << "the music comes back";
        tapAt(worldOf(FindSprite(&layer(), "QRV_120521_AdPopupNoBtn.png")));
        tick();
        EXPECT_FALSE(Paused(effect));
        EXPECT_TRUE(eng::audio().isPlaying(effect));
        // Later trips to the background hold nothing back.
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
        // The prompt has let go of the effect by now, so a second trip has to bring back all
        // sounds, the effect among them.
        EXPECT_EQ(PausedSounds(), 0);
    }
}

// --- close-ups take their germs and bullets with them -------------------------------------------------

bool InView(const eng::Node* n) {
    // A node can be out of view by being hidden, by lying exactly at kParked, or by a scale of
    // zero or less on either axis. Its parents are not asked, so a node under a shrunken layer
    // still counts.
    return n->visible() && n->position() != kParked && n->scaleX() > 0 && n->scaleY() > 0;
}

/// Germ bodies and bullets lying on the level layer.
std::vector<eng::Node*> GermsAndBullets(eng::Node& layer) {
    // The std::less<> comparator lets contains compare an image name of another string type
    // without first building a std::string.
    static const std::set<std::string, std::less<>> kImages = {
        "QRV_120521_V2Germ1.png",     "QRV_120521_V2Germ2.png",     "QRV_120521_V2Germ3.png",
        "QRV_120521_V2Germ31.png",    "QRV_120521_V2Germ4.png",     "QRV_120521_V2Germ5.png",
        "QRV_120521_V2GunBullet.png", "QRV_120521_V5MiniBullet.png"};
    std::vector<eng::Node*> found;
    // Direct children alone are looked at, since anything deeper, such as in a close-up's own
    // layer, moves and shrinks with its parent.
    for (std::size_t i = 0; i < layer.childCount(); ++i) {
        auto* s = dynamic_cast<eng::Sprite*>(layer.childAt(i));
        if (s && kImages.contains(s->image())) found.push_back(s);
    }
    return found;
}
int CountInView(const std::vector<eng::Node*>& nodes) {
    int n = 0;
    for (const eng::Node* s : nodes) n += InView(s) ? 1 : 0;
    return n;
}

TEST_F(Level2Test, NoGermOrBulletIsLeftOverTheLegOnceTheCloseUpHasClosed) {
    start2();
    playToStep(15);  // the step that brings the close-up
    ASSERT_EQ(v2().StepNo, 15);
    playStep();
    ASSERT_TRUE(runUntil([&] { return closeUpRunning(); }));
    shootGerms();
    ASSERT_TRUE(v2().Mini.Ended());
    EXPECT_FALSE(v2().isScheduled(GermShooter::kSpawnerKey)) << "no germ comes while it closes";
    // Without this the zero counts below could pass merely because nothing had been flying; here
    // there must be something for the closing to clear away.
    ASSERT_GT(CountInView(GermsAndBullets(layer())), 0) << "shots still fly as it closes";
    runFor(0.55);
    EXPECT_EQ(v2().Mini.MiniLayer->scale(), 0.0f);
    EXPECT_EQ(CountInView(GermsAndBullets(layer())), 0);
    // The longer wait catches a germ that a leftover timer would bring in after the close-up has
    // gone.
    runFor(3.5);
    EXPECT_EQ(CountInView(GermsAndBullets(layer())), 0) << "no germ comes after";
}

TEST_F(Level5Test, NoGermOrBulletIsLeftOverTheLegOnceTheCloseUpHasClosed) {
    start5();
    // Unlike level 2, the close-up is already up on reaching this step, so no wait for it is
    // needed. Shots still flying at the end are not demanded here either.
    playToStep(View5::kGunStep);
    ASSERT_EQ(v5().StepNo, View5::kGunStep);
    shootGerms();
    ASSERT_TRUE(v5().Mini.Ended());
    EXPECT_FALSE(v5().isScheduled(GermShooter::kSpawnerKey)) << "no germ comes while it closes";
    runFor(0.55);
    EXPECT_EQ(v5().Mini.MiniLayer->scale(), 0.0f);
    EXPECT_EQ(CountInView(GermsAndBullets(layer())), 0);
    runFor(3.5);
    EXPECT_EQ(CountInView(GermsAndBullets(layer())), 0) << "no germ comes after";
}

TEST_F(Level5Test, TheCloseUpsBarSlidesInInAQuarterSecond) {
    start5();
    playToStep(View5::kGunStep - 1);
    // Read before the step is played, as the slide is recognised below by the bar dropping under
    // this height.
    const float hidden = v5().ProgressBack->position().y;
    const float shown = static_cast<float>(950 + ToolPosI5);
    // Makes sure the bar starts far from its place; otherwise it could seem to arrive in time
    // without having slid.
    ASSERT_GT(hidden, shown + 800);
    playStep();
    ASSERT_TRUE(runUntil([&] { return v5().ProgressBack->position().y < hidden; }));
    // Timing starts at the first frame that shows movement. The extra frame covers the rounding of
    // a quarter second to whole frames, after which the bar must be at its end, not just near it.
    runFor(0.25 + kFrame);
    EXPECT_FLOAT_EQ(v5().ProgressBack->position().y, shown);
}

// --- puzzle pieces: the one drawn under the finger ----------------------------------------------------

TEST_F(Level3Test, ATouchOnAPieceTakesThatPieceWhereverOtherBoxesReach) {
    for (const Screen& screen : {kPlainScreen, kTallScreen}) {
        SCOPED_TRACE(screen.name);
        useScreen(screen);
        start();
        ASSERT_TRUE(playUntil(14));
        // Pieces count from 1 but the array from 0, so piece 2 is PanObj[1] and must put
        // QRV_120521_V3PanObj2.png on the drag sprite.
        for (int k = 1; k <= View3::kPieces; ++k) {
            SCOPED_TRACE("piece " + std::to_string(k));
            ASSERT_TRUE(waitArmed());
            down(worldOf(v().PanObj[k - 1]));
            EXPECT_EQ(v().PieceNo, k);
            EXPECT_EQ(v().DragPiece->image(), "QRV_120521_V3PanObj" + std::to_string(k) + ".png");
            up();  // let go where it lay: it goes back
            runFor(0.8);
        }
    }
}

TEST_F(Level4Test, ATouchOnABoneTakesThatBone) {
    start();
    playToStep(15);
    ASSERT_EQ(level().StepNo, 15);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("bone " + std::to_string(k));
        // The bone let go in the round before must be back and touchable again, or the next touch
        // would test nothing.
        ASSERT_TRUE(waitArmed());
        down(worldOf(level().LooseBone[k - 1]));
        EXPECT_EQ(level().HeldPiece, k);
        up();
        runFor(0.8);
    }
}

// --- one rub loop per rub step ------------------------------------------------------------------------

/// Per step played: the rub loops started and how often each was stopped.
struct StepLoops {
    // A stop is counted when its loop was started in the same step, so stopsOfStarted can be
    // compared directly with started.
    int step = 0;
    int started = 0;
    int stopsOfStarted = 0;
    bool stillPlaying = false;
};

template <class T>
std::vector<StepLoops> PlayHearingLoops(T& t, const std::function<bool()>& closeUp,
                                        const std::function<void()>& playCloseUp) {
    std::vector<StepLoops> out;
    t.audioCalls();
    // The cap of 150 steps ends the run when a level never shows its next button; the callers'
    // check of nextShown then fails.
    for (int i = 0; i < 150; ++i) {
        if (!t.runUntil([&] { return t.armed() || t.nextShown() || closeUp(); }, 20)) {
            // ADD_FAILURE with a break is used because the ASSERT macros return without a value,
            // which a function returning a vector cannot do.
            ADD_FAILURE() << "stuck";
            break;
        }
        if (t.nextShown()) break;
        // Drops the calls made while waiting, so that the list read after the step holds that
        // step's sounds.
        t.audioCalls();
        StepLoops s;
        // Taken before playing, because playing the step can move StepNo on. The template keyword
        // is needed as the type of t depends on T.
        s.step = t.template levelAs<TreatmentLevel>()->StepNo;
        if (closeUp()) {
            playCloseUp();
        } else {
            t.playStep();
        }
        std::set<int> loops;
        for (const auto& c : t.audioCalls()) {
            // The background music loops as well and would otherwise be taken for a rub sound.
            if (c.op == "play" && c.loop && c.file != "BG_MUSIC.mp3") {
                ++s.started;
                loops.insert(c.id);
            }
            // Calls are read in order, so a stop counts once its play has been seen. A loop that
            // hiccups gives play 7, stop 7, play 9, stop 9: started is 2 and stopsOfStarted is 2,
            // which fails the check for one loop.
            if (c.op == "stop" && loops.contains(c.id)) ++s.stopsOfStarted;
        }
        // Asks the backend itself, which shows a loop still sounding whatever the call list says.
        for (int id : loops) s.stillPlaying = s.stillPlaying || eng::audio().isPlaying(id);
        out.push_back(s);
    }
    return out;
}

void ExpectOneLoopPerRub(const std::vector<StepLoops>& steps) {
    int rubs = 0;
    for (const StepLoops& s : steps) {
        // Steps that start no loop are passed over, as not all steps are rubs; the count at the
        // end keeps a level with no loops at all from passing.
        if (s.started == 0) continue;
        ++rubs;
        EXPECT_EQ(s.started, 1) << "step " << s.step << ": one loop from the first move to the end";
        EXPECT_EQ(s.stopsOfStarted, 1) << "step " << s.step << ": stopped once";
        EXPECT_FALSE(s.stillPlaying) << "step " << s.step;
    }
    EXPECT_GT(rubs, 0) << "the level has rub steps";
}

TEST_F(Level1Test, OneRubLoopPerRubStep) {
    start();
    ExpectOneLoopPerRub(PlayHearingLoops(
        *this, [] { return false; }, [] {}));
    // Separates a level played to its end from one that got stuck or ran into the step cap.
    EXPECT_TRUE(nextShown());
}
TEST_F(Level2Test, OneRubLoopPerRubStep) {
    start2();
    // While the close-up runs, germs are shot in place of playStep, and that stretch is recorded
    // as an entry of its own.
    ExpectOneLoopPerRub(PlayHearingLoops(
        *this, [this] { return closeUpRunning(); }, [this] { shootGerms(); }));
    EXPECT_TRUE(nextShown());
}
TEST_F(Level3Test, OneRubLoopPerRubStep) {
    start();
    ExpectOneLoopPerRub(PlayHearingLoops(
        *this, [] { return false; }, [] {}));
    EXPECT_TRUE(nextShown());
}
TEST_F(Level4Test, OneRubLoopPerRubStep) {
    start();
    ExpectOneLoopPerRub(PlayHearingLoops(
        *this, [] { return false; }, [] {}));
    EXPECT_TRUE(nextShown());
}
TEST_F(Level5Test, OneRubLoopPerRubStep) {
    start5();
    // No close-up is announced here, so the gun step goes through playStep like the rest.
    ExpectOneLoopPerRub(PlayHearingLoops(
        *this, [] { return false; }, [] {}));
    EXPECT_TRUE(nextShown());
}
TEST_F(Level6Test, OneRubLoopPerRubStep) {
    start();
    ExpectOneLoopPerRub(PlayHearingLoops(
        *this, [] { return false; }, [] {}));
    EXPECT_TRUE(nextShown());
}

}  // namespace
