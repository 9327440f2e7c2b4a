// Level 6 played by touches only, as a child follows the hint hand, on a plain screen and on a tall one
// with a banner, the drill, the plate and the four screws included; the state each step leaves; and the
// edges of its steps.
#include <functional>

#include "level6_driver.h"
#include "step_witness.h"

namespace {

using eng::Vec2;

/// What a step leaves behind, checked when the next step is armed.
struct Left {
    // The step just finished. It equals the entry's position in the table below, which starts at
    // step 0.
    int step;
    // Called at the moment the following step is armed, or the next button shows. It can therefore
    // test both what the finished step left on the leg and what has been laid out for its
    // successor: the entry for step 0 already expects tool 2 in the tray.
    std::function<void(Level6Test&, View6&)> check;
};

// Compares exactly, with no tolerance, so a tool that is still gliding home does not count as
// parked.
bool parked(const eng::Node* n) {
    return n->position() == kParked;
}
float trayY() {
    return 37;
}
bool trayIn(const View6& v) {
    return LevelTest::near(v.Tray->position(), {578, trayY()});
}
// The tray's place off to the side is 900 units to the right of its working place (578 + 900 =
// 1478), at the same height.
bool trayOut(const View6& v) {
    return LevelTest::near(v.Tray->position(), {1478, trayY()});
}
// A tray tool at rest in the tray, the tray in its place, and the tool before it gone.
bool onTray(const View6& v, int k) {
    // k counts from 1 while the array counts from 0: onTray(v, 2) wants Tool[1] showing and
    // Tool[0] hidden. The first tool has no predecessor, and the test for k == 1 comes first so
    // that Tool[-1] is not read.
    return v.Tool[k - 1]->visible() && trayIn(v) && (k == 1 || !v.Tool[k - 2]->visible());
}
// The progress bar's height while a rubbing step uses it. When put away the bar sits 900 units
// higher, which the checks write as barDown() + 900.
float barDown() {
    return static_cast<float>(950 + ToolPosI5);
}

// The play-through picks an entry by using the step number as the index, so the entries must stay
// in step order from 0, without a gap. A step added in the middle moves all those after it.
const Left kLeft[] = {
    {0,
     [](Level6Test&, View6& v) {
         EXPECT_EQ(v.ALOnLeg1->opacity(), 255);
         EXPECT_EQ(v.Dropper->image(), "QRV_120521_V3UTool5.png");
         EXPECT_FLOAT_EQ(v.Dropper->rotation(), 0);
         EXPECT_TRUE(parked(v.Dropper));
         EXPECT_FALSE(v.Drop->visible());
         EXPECT_TRUE(onTray(v, 2));
         // Step 1 is a rub and needs the bar, so the bar must be down by the time that step is
         // armed. The entry for step 17 expects the same ahead of the finger rub.
         EXPECT_FLOAT_EQ(v.ProgressBack->position().y, barDown()) << "the bar came down";
     }},
    {1,
     [](Level6Test&, View6& v) {
         EXPECT_EQ(v.ALOnLeg1->opacity(), 0);
         EXPECT_EQ(v.ALOnLeg2->opacity(), 0) << "spread, then faded";
         EXPECT_TRUE(parked(v.UTool2));
         EXPECT_TRUE(onTray(v, 3));
         EXPECT_FLOAT_EQ(v.ProgressBack->position().y, barDown() + 900) << "the bar stays up";
         // The bar is emptied as well as raised, because step 18 fills it again from the start.
         EXPECT_FLOAT_EQ(v.ProgressBar->percentage(), 0);
     }},
    {2,
     [](Level6Test&, View6& v) {
         EXPECT_FALSE(v.UTool3Red->visible());
         EXPECT_EQ(v.UTool3A->image(), "QRV_120521_V6UTool3A6.png");
         EXPECT_EQ(v.Tool[2]->image(), "QRV_120521_V6Tool3.png");
         EXPECT_TRUE(parked(v.UTool3A));
         EXPECT_TRUE(onTray(v, 4));
     }},
    {3,
     [](Level6Test&, View6& v) {
         EXPECT_FLOAT_EQ(v.Line->percentage(), 100);
         EXPECT_TRUE(parked(v.UTool4));
         EXPECT_TRUE(onTray(v, 5));
     }},
    {4,
     [](Level6Test&, View6& v) {
         EXPECT_FALSE(v.Line->visible());
         EXPECT_EQ(v.Line->opacity(), 0);
         EXPECT_FALSE(v.CutLine->visible());
         // The percentage outlives the hiding, so 100 here shows that the cut ran its full length
         // before the line was taken off.
         EXPECT_FLOAT_EQ(v.CutLine->percentage(), 100);
         EXPECT_TRUE(v.Wound->visible());
         EXPECT_EQ(v.Wound->image(), "QRV_120521_V6CutO1.png");
         EXPECT_TRUE(parked(v.UTool5));
         EXPECT_TRUE(onTray(v, 6));
     }},
    {5,
     [](Level6Test&, View6& v) {
         EXPECT_TRUE(LevelTest::near(v.PluckerB->position(), {364, 191}));
         EXPECT_FALSE(v.Tool[5]->visible()) << "the retractor stays on the leg";
         // The next tool is already laid out while the tray is away, since step 6 is a tap on the
         // handle and needs nothing from the tray. onTray() would fail here because it also wants
         // the tray in its place.
         EXPECT_TRUE(v.Tool[6]->visible());
         EXPECT_TRUE(trayOut(v));
     }},
    {6,
     [](Level6Test&, View6& v) {
         EXPECT_TRUE(LevelTest::near(v.PluckerL->position(), {171, 328}));
         EXPECT_TRUE(LevelTest::near(v.PluckerR->position(), {513, 328}));
         EXPECT_EQ(v.PluckerH->opacity(), TreatmentLevel::kUsed);
         EXPECT_EQ(v.Wound->image(), "QRV_120521_V6CutO6.png");
         EXPECT_TRUE(onTray(v, 7));
     }},
    {7,
     [](Level6Test&, View6& v) {
         EXPECT_FLOAT_EQ(v.CutCement->percentage(), 100);
         EXPECT_FLOAT_EQ(v.CutCement->rotation(), 0);
         EXPECT_EQ(v.UTool7A->image(), "QRV_120521_V6UTool7A7.png");
         EXPECT_TRUE(parked(v.UTool7A));
         EXPECT_TRUE(onTray(v, 8));
     }},
    {8,
     [](Level6Test&, View6& v) {
         EXPECT_TRUE(LevelTest::near(v.UTool8->position(), {207, 793}));
         // A hole starts with no size, and the drill taps of step 9 grow it to full scale. The
         // drill must therefore find a target that covers no area when it is brought to the leg.
         EXPECT_FLOAT_EQ(v.Hall[0]->scaleX(), 0);
         EXPECT_TRUE(trayIn(v));
     }},
    {9,
     [](Level6Test&, View6& v) {
         for (eng::Sprite* h : v.Hall) EXPECT_FLOAT_EQ(h->scaleX(), 1);
         EXPECT_EQ(v.UTool8A->numberOfRunningActions(), 0) << "the bit stopped";
         EXPECT_TRUE(parked(v.UTool8));
         // One counter serves the drill taps, the screws and the screwdriver turns. It has to be
         // back at 0 when a step ends, or the next step that counts would begin part of the way
         // through.
         EXPECT_EQ(v.TapCount, 0);
         EXPECT_TRUE(onTray(v, 9));
     }},
    {10,
     [](Level6Test&, View6& v) {
         EXPECT_TRUE(v.Patti->visible());
         EXPECT_TRUE(parked(v.PattiHeld));
         EXPECT_TRUE(onTray(v, 10));
     }},
    {11,
     [](Level6Test&, View6& v) {
         // Holes in the order the hint visits them, from the top down, as y grows upwards. These
         // are the heights before the screwdriver has driven the screws in.
         const Vec2 at[4] = {{388, 749}, {388, 668}, {388, 323}, {388, 240}};
         for (int k = 0; k < 4; ++k) {
             EXPECT_TRUE(v.Screw[k]->visible()) << "screw " << k + 1;
             EXPECT_TRUE(LevelTest::near(v.Screw[k]->position(), at[k])) << "screw " << k + 1;
         }
         EXPECT_TRUE(parked(v.UTool10));
         EXPECT_TRUE(onTray(v, 11));
         EXPECT_EQ(v.TapCount, 0);
     }},
    {12,
     [](Level6Test&, View6& v) {
         EXPECT_TRUE(LevelTest::near(v.UTool11A->position(), {544, 739}));
     }},
    {13,
     [](Level6Test&, View6& v) {
         for (eng::Sprite* s : v.Screw) EXPECT_FALSE(s->visible());
         for (eng::Sprite* h : v.Hall) EXPECT_FALSE(h->visible());
         EXPECT_FALSE(v.Patti->visible());
         EXPECT_FALSE(v.CutCement->visible());
         // Position and picture can still be read after the screw is hidden. Driving moves a screw
         // 52 units: the fourth goes from 240 to 292, and the first from 749 to 801.
         EXPECT_TRUE(LevelTest::near(v.Screw[3]->position(), {388, 292})) << "driven in";
         EXPECT_EQ(v.Screw[3]->image(), "QRV_120521_V6UTool102.png");
         EXPECT_EQ(v.Wound->image(), "QRV_120521_V6CutC1.png");
         EXPECT_EQ(v.Bruise->opacity(), 255) << "the bruise shows while the cut is open";
         EXPECT_TRUE(parked(v.UTool11A));
         EXPECT_FALSE(v.Tool[10]->visible());
         // As after step 5, the next tool is laid out in the absent tray, because step 14 is again
         // a tap on the handle.
         EXPECT_TRUE(v.Tool[11]->visible());
         EXPECT_TRUE(trayOut(v)) << "the tray stays out";
         EXPECT_EQ(v.TapCount, 0);
     }},
    {14,
     [](Level6Test&, View6& v) {
         // Each side has come back 120 units from where step 6 left it: 171 to 291 on the left,
         // 513 to 393 on the right.
         EXPECT_TRUE(LevelTest::near(v.PluckerL->position(), {291, 328}));
         EXPECT_TRUE(LevelTest::near(v.PluckerR->position(), {393, 328}));
         // The retractor is moved 1000 units down from its place on the cut, so parked() would not
         // hold for it as it does for the other tools.
         EXPECT_TRUE(LevelTest::near(v.PluckerB->position(), {364, 191 - 1000})) << "taken away";
         EXPECT_EQ(v.PluckerH->opacity(), 251);
         EXPECT_EQ(v.Wound->image(), "QRV_120521_V6CutC6.png");
         EXPECT_EQ(v.Bruise->opacity(), 0) << "the bruise went as the cut closed";
         EXPECT_TRUE(onTray(v, 12));
     }},
    {15,
     [](Level6Test&, View6& v) {
         EXPECT_TRUE(LevelTest::near(v.UTool12->position(), {206, 870}));
         EXPECT_EQ(v.TapCount, 0);
     }},
    {16,
     [](Level6Test&, View6& v) {
         EXPECT_EQ(v.Wound->image(), "QRV_120521_V6Stitch7.png");
         EXPECT_TRUE(parked(v.UTool12));
         EXPECT_EQ(v.TapCount, 0);
         EXPECT_TRUE(onTray(v, 13));
     }},
    {17,
     [](Level6Test&, View6& v) {
         EXPECT_TRUE(v.Cream1->visible());
         EXPECT_EQ(v.UTool13->image(), "QRV_120521_V6UTool13.png");
         EXPECT_TRUE(parked(v.UTool13));
         EXPECT_TRUE(onTray(v, 14));
         EXPECT_FLOAT_EQ(v.ProgressBack->position().y, barDown()) << "the bar came down";
     }},
    {18,
     [](Level6Test&, View6& v) {
         EXPECT_EQ(v.Cream1->opacity(), 0);
         EXPECT_EQ(v.Cream2->opacity(), 255);
         EXPECT_TRUE(parked(v.TipProbe));
         // Tool 14 is expected after step 17 and again here, because the finger does the rubbing
         // in between and uses up nothing from the tray.
         EXPECT_TRUE(onTray(v, 14));
         EXPECT_FLOAT_EQ(v.ProgressBack->position().y, barDown() + 900) << "the bar stays up";
     }},
    {19,
     [](Level6Test&, View6& v) {
         EXPECT_TRUE(LevelTest::near(v.UTool14->position(), {493, 794}));
     }},
    {20,
     [](Level6Test&, View6& v) {
         for (eng::Sprite* p : v.Patto) EXPECT_EQ(p->opacity(), 255);
         EXPECT_TRUE(parked(v.UTool14));
         EXPECT_FALSE(v.Tool[13]->visible());
         EXPECT_TRUE(trayOut(v)) << "the tray has left";
         // No step follows to release the lock, so it is still set while the next button shows.
         EXPECT_TRUE(v.TouchLock);
     }},
};

// 9 and 13 re-arm after every turn, 11 after every screw (and once more for the screw dropped short),
// 16 after every stitch, 20 after every layer.
std::vector<int> ExpectedArmings() {
    // The full list of step numbers in the order they should be armed, repeats included. For steps
    // 0 to 20 that makes 41 entries: sixteen steps once each, and 4 + 5 + 4 + 7 + 5 for the
    // repeating ones.
    std::vector<int> a;
    for (int s = 0; s <= View6::kLastStep; ++s) {
        const int times = s == 9 || s == 13 ? 4 : s == 11 ? 5 : s == 16 ? 7 : s == 20 ? 5 : 1;
        for (int i = 0; i < times; ++i) a.push_back(s);
    }
    return a;
}

// Runs the whole level once for each screen given in the instantiation below.
class Level6PlayThrough : public Level6Test, public ::testing::WithParamInterface<Screen> {};

// Each round waits for an arming, checks what the previous step left if the step number has
// changed, then plays the armed step. The armings are collected along the way and compared as one
// list at the end, so a step that is skipped, repeated or out of order shows up there.
TEST_P(Level6PlayThrough, FromTheFirstArmingToLevelSelection) {
    useScreen(GetParam());
    CHARACTER_NO = 2;
    start();
    EXPECT_EQ(v().Leg->image(), "QRV_120521_V6Leg2.png");
    audioCalls();
    std::vector<int> armings;
    int last = -1;
    bool droppedShort = false;
    // A complete run takes 41 rounds, 40 steps played and one to see the next button. The limit
    // ends a run in which a step keeps being armed without ever finishing.
    for (int i = 0; i < 80; ++i) {
        ASSERT_TRUE(runUntil([&] { return armed() || nextShown(); })) << "stuck at step " << v().StepNo;
        // The end of the level counts as one more step. Its number differs from the last one
        // played, so the check for step 20 runs too before the loop is left.
        const int step = nextShown() ? View6::kLastStep + 1 : v().StepNo;
        // A step armed again has the same number as before and is not checked yet: after the first
        // of four drill taps the step is still 9, and its final state does not exist. The starting
        // value -1 skips the very first arming.
        if (step != last && last >= 0) {
            SCOPED_TRACE("state left by step " + std::to_string(last));
            kLeft[last].check(*this, v());
        }
        if (nextShown()) break;
        last = step;
        armings.push_back(step);
        // nextScrew() is 2 once the first screw is in and the second hole is empty. The short drop
        // leaves it at 2, and the flag keeps the detour to a single time.
        if (step == 11 && nextScrew() == 2 && !droppedShort) {
            // the second screw let go short of its hole goes back to the tray and is offered again
            droppedShort = true;
            down(worldOf(v().Tool[9]));
            carry(at({580, 600}));
            EXPECT_TRUE(v().drags()[View6::ScrewDrag].on);
            up();
            // The screw must be on offer again before the round goes on, because playStep() below
            // picks it up from the tray and places it in hole 2. This second arming is the extra
            // 11 in the expected list.
            ASSERT_TRUE(waitArmed());
            EXPECT_EQ(v().StepNo, 11);
            EXPECT_TRUE(parked(v().UTool10));
            EXPECT_TRUE(v().Tool[9]->visible());
            EXPECT_FALSE(v().Screw[1]->visible());
            EXPECT_TRUE(v().Screw[0]->visible());
            armings.push_back(11);
        }
        playStep();
    }
    EXPECT_TRUE(droppedShort);
    EXPECT_EQ(armings, ExpectedArmings());
    // The loop can also end by reaching its limit, and without the button the rest of the test
    // would have nothing to tap.
    ASSERT_TRUE(nextShown());
    EXPECT_EQ(worldOf(v().NextBtn), worldAt({700, static_cast<float>(950 + BtnPosI5)}));
    // What the level was heard doing: every step's sound as often as the step does it, and every tray
    // whoosh (the tray coming in, thirteen hand-overs, two of them leaving it out, the retractor taken away).
    const std::vector<std::string> heard = playedNow();
    // The counts agree with the step table further down. Its clicks add up to 28, and picking up
    // the screw that is dropped short makes 29. Its tray entries add up to 13, and the tray's
    // first arrival makes 14.
    for (const auto& [file, times] :
         {std::pair{"QRV_120521_V1CreamDropSFX.mp3", 3}, std::pair{"QRV_120521_V3TowelrubSFX.mp3", 1},
          std::pair{"QRV_120521_V2InjectionSnd.mp3", 1}, std::pair{"QRV_120521_V3PenLineDrawSFX.mp3", 1},
          std::pair{"QRV_120521_V3CutterSFX.mp3", 1}, std::pair{"QRV_120521_V3HandleOpenSFX.mp3", 2},
          std::pair{"QRV_120521_V3CementGunSFX.mp3", 1}, std::pair{"QRV_120521_V6DrillSnd.mp3", 4},
          std::pair{"QRV_120521_V1Stichsnd.mp3", 7}, std::pair{"QRV_120521_V1creamRubSFX.mp3", 1},
          std::pair{"QRV_120521_V1PatoSFX.mp3", 5}, std::pair{"Tap Button.mp3", 29},
          std::pair{"exit_sfx.mp3", 15}, std::pair{"entry_sfx.mp3", 14},
          std::pair{"Level Complete particle.mp3", 1}}) {
        EXPECT_EQ(count(heard, file), times) << file;
    }

    tapAt(worldOf(v().NextBtn));
    EXPECT_EQ(LEVEL_NO, 1);
    runFor(0.6);
    EXPECT_EQ(sceneName(), "LoadingScreen");
    runFor(5.6);
    EXPECT_EQ(sceneName(), "LevelScreen");
    // Only missing files with V6 or V3 in their names fail the test; other missing names are let
    // through.
    for (const std::string& name : eng::log::takeMissing()) {
        EXPECT_EQ(name.find("V6"), std::string::npos) << "missing " << name;
        EXPECT_EQ(name.find("V3"), std::string::npos) << "missing " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Level6PlayThrough, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// --- rubbing: how many moves each rub takes, what a lifted finger keeps, and how soon it is offered
// ---------

struct RubCase {
    const char* name;
    // The step to play up to before the rub begins.
    int step;
    // Index of this rub's entry in the level's drags(), whose on flag tells whether the rub is
    // still in hand.
    int drag;
    eng::Vec2 target;  // where the hint points
    // The sprite whose opacity falls as the rub goes on. It is a pointer to a member because the
    // table is built before any level exists; the test applies it to the running level.
    eng::Sprite* View6::*gauge;
    // Change in opacity for each move that counts, negative because the sprite fades.
    int perMove;
    int moves;     // counted moves to finish
    double rearm;  // a lifted finger is offered the step again after this
};
// Found by the test framework through the argument's type, so that a failing case is reported by
// name instead of as raw bytes.
void PrintTo(const RubCase& c, std::ostream* os) {
    *os << c.name;
}

// Both rubs end before the fade reaches 0 by steps alone. The swab is at 255 - 122 * 2 = 11 one
// move short, the finger at 255 - 61 * 4 = 11, and the next move finishes either. A change to
// perMove therefore changes moves too.
const RubCase kRubCases[] = {
    {"swab", 1, View6::SwabDrag, {394, 505}, &View6::ALOnLeg1, -2, 123, 0.7},
    {"finger", 18, View6::FingerRubDrag, {387, 531}, &View6::Cream1, -4, 62, 0.5},
};

class Level6Rubs : public Level6Test, public ::testing::WithParamInterface<RubCase> {};

// Rubs beside the target, then on it until one move is left, lifts the finger, waits for the step
// to be offered again and finishes with a single move. The same sprite and bar are read
// throughout, so lost progress would show.
TEST_P(Level6Rubs, StoppedOneMoveShortTheyKeepTheirProgressAndFinishWithTheNext) {
    const RubCase& c = GetParam();
    start();
    ASSERT_TRUE(playUntil(c.step));
    View6& l = v();
    eng::Sprite* gauge = l.*c.gauge;
    const int from = gauge->opacity();
    EXPECT_EQ(from, 255);
    eng::Sprite* tool = armedSprite();
    const eng::Vec2 w = at(c.target);
    // Takes hold in one of two ways: by the armed tool where it lies, or, when no sprite is armed
    // because the finger itself rubs, by touching 40 units above the target. It is used again
    // after the lift, so both halves start alike.
    auto grab = [&] {
        if (tool) {
            down(worldOf(tool));
        } else {
            down(w + eng::Vec2{0, 40});
        }
    };

    // Off the target nothing counts and no loop starts.
    grab();
    move(at({700, 950}));
    move(at({720, 930}));
    EXPECT_EQ(gauge->opacity(), from);
    EXPECT_FALSE(l.RubSoundOn());
    // Steps 5 units to either side in turn, so each move really changes the position while staying
    // on the target.
    for (int i = 0; i < c.moves - 1; ++i) move(w + eng::Vec2{i % 2 == 0 ? 5.0f : -5.0f, 0});
    EXPECT_EQ(gauge->opacity(), from + (c.moves - 1) * c.perMove);
    EXPECT_TRUE(l.drags()[c.drag].on) << "not done one move short";
    EXPECT_TRUE(l.RubSoundOn());
    const float bar = l.ProgressBar->percentage();
    EXPECT_GT(bar, 90);
    EXPECT_LT(bar, 100);
    up();
    EXPECT_FALSE(l.RubSoundOn());
    EXPECT_FALSE(l.drags()[c.drag].on);
    // The two waits close in on the delay from both sides: with 0.7 s the step must not be armed
    // at 0.6 s and must be by 0.75 s.
    runFor(c.rearm - 0.1);
    EXPECT_FALSE(armed()) << "not offered yet";
    runFor(0.15);
    EXPECT_EQ(l.StepNo, c.step);
    EXPECT_TRUE(armed()) << "offered again";
    EXPECT_NE(hint(), nullptr);
    EXPECT_EQ(gauge->opacity(), from + (c.moves - 1) * c.perMove) << "the progress stays";
    EXPECT_FLOAT_EQ(l.ProgressBar->percentage(), bar);

    grab();
    move(w);
    EXPECT_FALSE(l.drags()[c.drag].on) << "done with the next counted move";
    // The finishing move clears what is left at once. One more step of the swab would give only 11
    // - 2 = 9.
    EXPECT_EQ(gauge->opacity(), 0);
    EXPECT_FLOAT_EQ(l.ProgressBar->percentage(), 100);
    EXPECT_FALSE(l.RubSoundOn());
    up();
}

INSTANTIATE_TEST_SUITE_P(Steps, Level6Rubs, ::testing::ValuesIn(kRubCases),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the level's other edges ---------------------------------------------------------------------------

TEST_F(Level6Test, TheLegMatchesThePatient) {
    // Characters 1 and 3 share a picture, so the level is started three times to cover each
    // number.
    for (const auto& [character, leg] :
         {std::pair{1, "QRV_120521_V6Leg1.png"}, std::pair{2, "QRV_120521_V6Leg2.png"},
          std::pair{3, "QRV_120521_V6Leg1.png"}}) {
        useScreen(kPlainScreen);
        CHARACTER_NO = character;
        start();
        tick();
        EXPECT_EQ(v().Leg->image(), leg) << "character " << character;
    }
}

TEST_F(Level6Test, OnATallScreenWithABannerEveryTrayToolShowsAboveTheBanner) {
    useScreen(kTallScreen);
    start();
    runFor(1.0);
    EXPECT_TRUE(near(v().Tray->position(), {578, 37})) << "the tray keeps its place";
    EXPECT_FLOAT_EQ(v().LevelBtn->position().y, 950 + 120);
    EXPECT_FLOAT_EQ(v().ProgressBack->position().y, 950 + 120 + 900) << "the bar waits above";
    EXPECT_TRUE(near(v().Leg->position(), {384, 512}));
    EXPECT_TRUE(near(v().Hall[0]->position(), {384, 788}));
    // 90 of the screen's 1280 pixels, in the canvas's 1024 units
    const float bannerTop = 90.0f * 1024.0f / 1280.0f;
    for (int k = 1; k <= View6::kTools; ++k) {
        eng::Sprite* t = v().Tool[k - 1];
        // A bounding box is given in the parent's coordinates, so the corner is converted through
        // the parent, not the tool itself. The lower edge matters because the banner lies at the
        // bottom, up to 90 * 1024 / 1280 = 72 units.
        const eng::Vec2 low = t->parent()->toWorldSpace({t->boundingBox().minX(), t->boundingBox().minY()});
        EXPECT_GE(low.y, bannerTop) << "tool " << k;
    }
}

TEST_F(Level6Test, TheDrillTakesHoldOnlyWhenItsPictureCoversTheFirstHole) {
    start();
    ASSERT_TRUE(playUntil(8));
    down(worldOf(v().Tool[7]));
    // The first hole is centred on (384, 788) and has no size yet. Here the finger stops 58 units
    // from it, which is not close enough; the later slide to 780 leaves 8, which is.
    slideTo(at({384, 730}));
    wiggle(at({384, 730}), 4);
    EXPECT_TRUE(v().drags()[View6::DrillDrag].on) << "the unsized hole is still below the drill";
    slideTo(at({384, 780}), 4);
    // The drill leaves the hand as soon as it meets the hole, while the finger is still down.
    // Lifting is not what places it.
    EXPECT_FALSE(v().drags()[View6::DrillDrag].on);
    up();
    runFor(0.5);
    EXPECT_TRUE(near(v().UTool8->position(), {207, 793}));
}

TEST_F(Level6Test, EachDrillTapGrowsOneHoleWhileTheBitTurnsAndTapsBetweenAreIgnored) {
    start();
    ASSERT_TRUE(playUntil(9));
    audioCalls();
    tapAt(worldOf(v().UTool8));
    EXPECT_EQ(v().TapCount, 1);
    EXPECT_EQ(count(playedNow(), "QRV_120521_V6DrillSnd.mp3"), 1);
    runFor(0.35);
    EXPECT_GT(v().Hall[0]->scaleX(), 0.2f);
    EXPECT_LT(v().Hall[0]->scaleX(), 1.0f);
    EXPECT_GT(v().UTool8A->numberOfRunningActions(), 0) << "the bit turns";
    tapAt(worldOf(v().UTool8));  // too soon
    EXPECT_EQ(v().TapCount, 1);
    runFor(0.4);
    EXPECT_FLOAT_EQ(v().Hall[0]->scaleX(), 1);
    EXPECT_EQ(v().UTool8A->numberOfRunningActions(), 0) << "the bit stops with the hole";
    EXPECT_FLOAT_EQ(v().Hall[1]->scaleX(), 0);
    // The waits add up to 0.35 + 0.4 + 0.6 = 1.35 s, just past the 1.3 s after which the drill is
    // offered again. By then it has moved 80 units down to the second hole.
    runFor(0.6);
    EXPECT_TRUE(near(v().UTool8->position(), {208, 713}));
    EXPECT_EQ(v().UTool8->opacity(), TreatmentLevel::kArmed) << "offered 1.3 s after the tap";
    EXPECT_EQ(v().StepNo, 9);
    // The drill sound was already collected after the first tap, so this list covers the time
    // since then, including the tap that came too soon.
    EXPECT_TRUE(playedNow().empty()) << "the drill's tap makes no click of its own";
}

TEST_F(Level6Test, AScrewGoesIntoTheHoleTheHintPointsToOrWhereItIsLetGo) {
    start();
    ASSERT_TRUE(playUntil(11));
    // along the hint to hole 1: hole 2 lies on the way and is only passed over
    down(worldOf(v().Tool[9]));
    // A hidden screw already stands at its hole, so its position serves as the hole's.
    carry(worldOf(v().Screw[1]));
    EXPECT_TRUE(v().drags()[View6::ScrewDrag].on) << "still in hand over hole 2";
    carry(worldOf(v().Screw[0]));
    EXPECT_FALSE(v().drags()[View6::ScrewDrag].on);
    up();
    runFor(0.6);
    EXPECT_TRUE(v().Screw[0]->visible());
    EXPECT_FALSE(v().Screw[1]->visible());
    ASSERT_TRUE(waitArmed());
    EXPECT_EQ(v().StepNo, 11);
    EXPECT_TRUE(v().Tool[9]->visible()) << "the next screw in the tray";
    // let go over an empty hole the hint does not point to, the screw goes in there
    down(worldOf(v().Tool[9]));
    // Hole 3 is empty, but the hint points to hole 2, so arriving here does not take the screw;
    // only the release does.
    carry(worldOf(v().Screw[2]));
    EXPECT_TRUE(v().drags()[View6::ScrewDrag].on);
    up();
    EXPECT_FALSE(v().drags()[View6::ScrewDrag].on);
    runFor(0.6);
    EXPECT_TRUE(v().Screw[2]->visible());
    EXPECT_FALSE(v().Screw[1]->visible());
    // Counts screws placed, whichever holes they went into. The hint instead looks for the first
    // empty hole, which is why it can turn back to 2.
    EXPECT_EQ(v().TapCount, 2);
    ASSERT_TRUE(waitArmed());
    EXPECT_EQ(v().StepNo, 11);
    EXPECT_EQ(nextScrew(), 2) << "the hint goes back to the hole left empty";
    EXPECT_TRUE(near(v().shownHint().to, v().Screw[1]->position()));
}

TEST_F(Level6Test, AfterTheFourthScrewTheScrewdriverComesInsteadOfAnotherScrew) {
    start();
    ASSERT_TRUE(playUntil(11));
    for (int k = 1; k <= 4; ++k) {
        ASSERT_TRUE(waitArmed());
        placeScrew(k);
    }
    // Another screw would be offered 0.5 s after the last, so 0.55 s is long enough for a fifth
    // one to appear if the step did not stop at four.
    runFor(0.55);
    EXPECT_FALSE(v().Tool[9]->visible()) << "no fifth screw";
    // The count stays at 4 until step 12 is armed, and is back at 0 by then.
    EXPECT_EQ(v().TapCount, 4);
    ASSERT_TRUE(waitArmed());
    EXPECT_EQ(v().StepNo, 12);
    EXPECT_FALSE(v().Tool[9]->visible());
    EXPECT_TRUE(v().Tool[10]->visible());
    EXPECT_EQ(v().TapCount, 0);
}

TEST_F(Level6Test, EachScrewdriverTurnDrivesOneScrewAndTapsBetweenAreIgnored) {
    start();
    ASSERT_TRUE(playUntil(13));
    tapAt(worldOf(v().UTool11A));
    EXPECT_EQ(v().TapCount, 1);
    // At 0.6 s the picture has changed but the turn is not over, so the tap that follows must not
    // count. At 1.1 s the screw has gone its 52 units, and at 1.75 s, past the 1.7 s delay, the
    // screwdriver waits 80 units lower at the second screw.
    runFor(0.6);
    EXPECT_EQ(v().Screw[0]->image(), "QRV_120521_V6UTool102.png");
    tapAt(worldOf(v().UTool11A));  // too soon
    EXPECT_EQ(v().TapCount, 1);
    runFor(0.5);
    EXPECT_TRUE(near(v().Screw[0]->position(), {388, 801}));
    EXPECT_TRUE(near(v().Screw[1]->position(), {388, 668})) << "the next one waits";
    runFor(0.65);
    EXPECT_TRUE(near(v().UTool11A->position(), {545, 659}));
    EXPECT_EQ(v().UTool11A->opacity(), TreatmentLevel::kArmed);
    tapAt(worldOf(v().UTool11A));
    EXPECT_EQ(v().TapCount, 2);
}

TEST_F(Level6Test, ATapOnTheHandleWhileItTurnsIsIgnored) {
    start();
    ASSERT_TRUE(playUntil(6));
    audioCalls();
    tapAt(worldOf(v().PluckerH));
    EXPECT_EQ(v().PluckerH->opacity(), TreatmentLevel::kUsed);
    // The handle is marked used at the first tap, yet the sides are still moving at 0.3 s. A
    // second turn would show as another sound or as sides standing beyond their open places.
    runFor(0.3);
    tapAt(worldOf(v().PluckerH));
    EXPECT_EQ(count(playedNow(), "QRV_120521_V3HandleOpenSFX.mp3"), 1);
    runFor(1.0);
    EXPECT_TRUE(near(v().PluckerL->position(), {171, 328}));
    EXPECT_TRUE(near(v().PluckerR->position(), {513, 328}));
}

TEST_F(Level6Test, ARetractorLetGoShortOfTheCutGoesBackAndIsOfferedAgain) {
    start();
    ASSERT_TRUE(playUntil(5));
    down(worldOf(v().Tool[5]));
    slideTo(at({650, 300}), 6);  // beside the cut: no hit
    EXPECT_TRUE(v().drags()[View6::RetractorDrag].on);
    up();
    runFor(0.55);
    EXPECT_TRUE(parked(v().PluckerB));
    EXPECT_TRUE(v().Tool[5]->visible());
    // Going back and being offered again are separate moments: at 0.55 s the retractor is back in
    // the tray, and by 0.75 s it is armed.
    runFor(0.2);
    EXPECT_EQ(v().StepNo, 5);
    EXPECT_EQ(v().Tool[5]->opacity(), TreatmentLevel::kArmed);
}

}  // namespace

namespace {

// --- what a child hears and sees, step by step ---------------------------------------------------------

using seen::Tray;
using Step6 = seen::Step<View6>;
constexpr const char* kTap = "Tap Button.mp3";
constexpr const char* kExit = "exit_sfx.mp3";
constexpr const char* kEntry = "entry_sfx.mp3";
constexpr const char* kHandle = "QRV_120521_V3HandleOpenSFX.mp3";
constexpr eng::Vec2 kSpread{394, 505};
constexpr double kSwap = 1.2;  // the tray's last move (0.5 s) and the arming's delay (0.7 s)

// clang-format off
const Step6 kSeen6[] = {
    // step, one-shot sounds, loop, stars, tray, quiet, tool, home (0: stays at, -1: put away heading for), at, re-armed after
    {0, {{kTap}, {"QRV_120521_V1CreamDropSFX.mp3", 2}, {kExit}, {kEntry}}, nullptr, {kSpread}, Tray::AwayAndBack, kSwap, &View6::Dropper, 1},
    {1, {{kTap}, {kExit}, {kEntry}}, "QRV_120521_V3TowelrubSFX.mp3", {kSpread}, Tray::AwayAndBack, kSwap, &View6::UTool2, 2},
    {2, {{kTap}, {"QRV_120521_V2InjectionSnd.mp3"}, {kExit}, {kEntry}}, nullptr, {{384, 584}}, Tray::AwayAndBack, kSwap, &View6::UTool3A, 3},
    {3, {{kTap}, {"QRV_120521_V3PenLineDrawSFX.mp3"}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View6::UTool4, 4},
    {4, {{kTap}, {"QRV_120521_V3CutterSFX.mp3"}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View6::UTool5, 5},
    // The retractor stays on the cut; the tray leaves and its last callback arms the handle.
    {5, {{kTap}, {kExit}}, nullptr, {}, Tray::Away, kSwap, &View6::PluckerB, 0, {364, 191}},
    {6, {{kTap}, {kHandle}, {kEntry}}, nullptr, {}, Tray::Back, 0.7},
    {7, {{kTap}, {"QRV_120521_V3CementGunSFX.mp3"}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View6::UTool7A, 7},
    {8, {{kTap}}, nullptr, {}, Tray::Still, -1, &View6::UTool8, 0, {207, 793}},
    {9, {{"QRV_120521_V6DrillSnd.mp3", 4}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View6::UTool8, 8, {}, 1.3},
    {10, {{kTap}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View6::PattiHeld, -1, {387, 531}},
    // Four screws, the first into the top hole, the next offered 0.5 s after each; then the tray swaps.
    {11, {{kTap, 4}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View6::UTool10, -1, {388, 749}, 0.5},
    {12, {{kTap}}, nullptr, {}, Tray::Still, -1, &View6::UTool11A, 0, {544, 739}},
    {13, {{kTap, 4}, {kExit}}, nullptr, {}, Tray::Away, kSwap, &View6::UTool11A, 11, {}, 1.7},
    {14, {{kTap}, {kHandle}, {kExit}, {kEntry}}, nullptr, {}, Tray::Back, 0.7},
    {15, {{kTap}}, nullptr, {}, Tray::Still, -1, &View6::UTool12, 0, {206, 870}},
    {16, {{"QRV_120521_V1Stichsnd.mp3", 7}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View6::UTool12, 12, {}, 0.51},
    // The cream is squeezed out without a cheer.
    {17, {{kTap}, {"QRV_120521_V1CreamDropSFX.mp3"}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View6::UTool13, 13},
    {18, {}, "QRV_120521_V1creamRubSFX.mp3", {{387, 531}}, Tray::Still, 0.7},
    {19, {{kTap}}, nullptr, {}, Tray::Still, -1, &View6::UTool14, 0, {493, 794}},
    // The roll goes home, the tray leaves with it, the celebration after 1 s and the next button 0.5 s on.
    {20, {{kTap, 5}, {"QRV_120521_V1PatoSFX.mp3", 5}, {kExit}, {"Level Complete particle.mp3"}}, nullptr, {}, Tray::Away, 0.5, &View6::UTool14, 14, {}, 0.6},
};
// clang-format on

class Level6Seen : public Level6Test, public ::testing::WithParamInterface<Screen> {};

// Plays the level against the table above, on each screen. Where the play-through checks the state
// of the sprites, this checks sounds, stars, tray moves, the time until the next arming and where
// the held tool ends up.
TEST_P(Level6Seen, EachStepSoundsCheersMovesTheTrayAndPutsItsToolWhereItShould) {
    useScreen(GetParam());
    expectEveryStepSeen(kSeen6,
                        [](View6& l) {
                            // The held sprites in tray order, so the retractor is sixth and the
                            // plate ninth, matching the tool numbers that the table gives as
                            // homes. They are fetched from the running level because they do not
                            // exist when the table is built.
                            return std::vector<const eng::Node*>{
                                l.Dropper,  l.UTool2,  l.UTool3A, l.UTool4,    l.UTool5,
                                l.PluckerB, l.UTool7A, l.UTool8,  l.PattiHeld, l.UTool10,
                                l.UTool11A, l.UTool12, l.UTool13, l.UTool14};
                        },
                        {578, 1478});
}
INSTANTIATE_TEST_SUITE_P(Screens, Level6Seen, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
