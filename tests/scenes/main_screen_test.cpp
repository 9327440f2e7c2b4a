/*
 * Drives the main screen headlessly by frames, taps and the Back key, and judges it by the audio
 * and ad calls it leaves behind, the globals MUSIC, MuteSnd2 and soundID, and the sprites on show.
 * A test puts the screen up, runs to a moment of the intro, empties the audio journal and only
 * then taps, so that what it reads next stems from the tap. The times matter to the frame: checks
 * sit just before and just after the moment a button or a scene change is due.
 */
#include "scenes/main_screen.h"
#include "app/routing.h"
#include "scene_fixture.h"

namespace {

constexpr const char* kPlay = "QRV_120521_MSPlayBtn.png";
constexpr const char* kMore = "QRV_120521_MSMoreBtn.png";
constexpr const char* kSoundOn = "QRV_120521_MSSound1.png";
constexpr const char* kSoundOff = "QRV_120521_MSSound2.png";
constexpr const char* kTitle = "QRV_120521_MSTitle.png";

class MainScreenTest : public SceneTest {
  protected:
    // Runs no frame: the screen stands at the very start of its intro. runUntil then counts
    // director time, not time since this call.
    void start() { director().runWithScene(MainScreen::createScene()); }
};

TEST_F(MainScreenTest, GreetsWithTheTitleVoiceUnlessSoundIsOff) {
    start();
    EXPECT_EQ(playedNow(), std::vector<std::string>{"QRV_120521_MS_TitleVac1.mp3"});
    EXPECT_NE(findSprite(scene(), kSoundOn), nullptr);

    director().reset();
    // Has to be set before start(), because the voice and the switch's picture are checked without
    // a frame in between.
    MUSIC = 0;
    start();
    EXPECT_TRUE(playedNow().empty());
    EXPECT_NE(findSprite(scene(), kSoundOff), nullptr);
}

struct ReadyCase {
    const char* name;
    const char* image;
    // Director time in seconds at which the intro of this button ends.
    double readyAt;
    const char* sound;  // what a tap plays once the button is ready
    // The one ad call the tap makes, or nullptr when it must make none.
    const char* ad;
};

class MainScreenReadyTest : public MainScreenTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(MainScreenReadyTest, ButtonAnswersOnlyOnceItsIntroHasEnded) {
    const ReadyCase& c = GetParam();
    start();
    // Two frames short of the end: for 1.2 s that is about 1.167 s, where the tap must still do
    // nothing. The second tap comes one frame after the end, so the moment is pinned to within
    // three frames.
    runUntil(c.readyAt - 2 * kFrame);
    audioCalls();
    tap(c.image);
    EXPECT_TRUE(playedNow().empty());
    EXPECT_TRUE(ads().empty());

    runUntil(c.readyAt + kFrame);
    tap(c.image);
    const auto files = playedNow();
    // Looks for the sound among the others instead of comparing the whole list, since more may
    // start in the same span; Play, for one, starts two files.
    EXPECT_TRUE(has(files, c.sound)) << c.image;
    EXPECT_EQ(ads(), c.ad ? std::vector<std::string>{c.ad} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Buttons, MainScreenReadyTest,
                         ::testing::Values(ReadyCase{"Sound", kSoundOn, 1.2, "Other button.mp3", nullptr},
                                           ReadyCase{"More", kMore, 1.3, "Tap Button.mp3", "showMoreGames"},
                                           ReadyCase{"Play", kPlay, 1.4, "Tap Button.mp3", nullptr},
                                           ReadyCase{"Title", kTitle, 3.87, "Other button.mp3", nullptr}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainScreenTest, ButtonsSettleWhereTheIntroLeavesThem) {
    start();
    runUntil(4.0);
    EXPECT_TRUE(near(sprite(kPlay)->position(), {239, 115}));
    EXPECT_TRUE(near(sprite(kSoundOn)->position(), {66, 390}));
    EXPECT_TRUE(near(sprite(kMore)->position(), {65, 250}));
    EXPECT_TRUE(near(sprite(kTitle)->position(), {372, 858}));
}

TEST_F(MainScreenTest, SoundSwitchTogglesOnceAndSilencesEverything) {
    start();
    runUntil(1.5);
    // Kept to show below that the click took over as the last effect.
    const int lastEffect = MuteSnd2;
    audioCalls();
    tap(kSoundOn);
    // Six frames are 0.1 s: the picture has already changed, so the second tap finds its sprite,
    // but the switch does not answer yet.
    tick(6);
    tap(kSoundOff);  // still busy: ignored
    auto calls = audioCalls();
    EXPECT_EQ(MUSIC, 0);
    EXPECT_NE(findSprite(scene(), kSoundOff), nullptr);
    ASSERT_EQ(played(calls), std::vector<std::string>{"Other button.mp3"});
    // The click is the last effect now, and it is cut together with the music.
    EXPECT_NE(MuteSnd2, lastEffect);
    // MuteSnd2 is read here, after the tap, so it is the click's own id that must have been set to
    // volume 0.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const eng::AudioCall& c) {
        return c.op == "volume" && c.id == MuteSnd2 && c.volume == 0.0f;
    }));
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const eng::AudioCall& c) {
        return c.op == "volume" && c.id == soundID && c.volume == 0.0f;
    }));

    // Off: the title's hop and its voice, and the more-games button, make no sound.
    runUntil(4.0);
    // At 4.0 s the title's intro (3.87 s) is over, so silence here comes from the switch and not
    // from a button that is not ready. The 3.5 s that follow outlast the 3.31 s from hop to voice.
    tap(kTitle);
    tap(kMore);
    runFor(3.5);
    EXPECT_TRUE(playedNow().empty());
    EXPECT_EQ(ads(), std::vector<std::string>{"showMoreGames"});

    // On again: silently, both volumes back to 1.
    tap(kSoundOff);
    calls = audioCalls();
    EXPECT_EQ(MUSIC, 1);
    EXPECT_TRUE(played(calls).empty());
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const eng::AudioCall& c) {
        return c.op == "volume" && c.id == soundID && c.volume == 1.0f;
    }));
    EXPECT_NE(findSprite(scene(), kSoundOn), nullptr);
}

TEST_F(MainScreenTest, TitleHopsThenSpeaks) {
    start();
    runUntil(4.0);
    audioCalls();
    tap(kTitle);
    EXPECT_EQ(playedNow(), std::vector<std::string>{"Other button.mp3"});
    tap(kTitle);  // busy
    // Stops short of 3.31 s, then steps just past it, so a voice that comes early fails as well as
    // one that comes late.
    runFor(3.31 - 2 * kFrame);
    EXPECT_TRUE(playedNow().empty());
    runFor(3 * kFrame);
    EXPECT_EQ(playedNow(), std::vector<std::string>{"QRV_120521_MS_TitleVac2.mp3"});
    EXPECT_TRUE(near(sprite(kTitle)->position(), {372, 858}));
}

TEST_F(MainScreenTest, PlayLeadsToLevelSelection) {
    start();
    runUntil(1.5);
    audioCalls();
    tap(kPlay);
    const auto files = playedNow();
    EXPECT_TRUE(has(files, "Tap Button.mp3"));
    EXPECT_EQ(files.size(), 2u);  // and the cheer
    tap(kSoundOn);                // the listeners are off
    EXPECT_EQ(MUSIC, 1);
    // The change is due 0.7 s after the tap: two frames before it the old scene must still run,
    // one frame after it the new one.
    runFor(0.7 - 2 * kFrame);
    EXPECT_EQ(sceneName(), "MainScreen");
    runFor(3 * kFrame);
    EXPECT_EQ(sceneName(), "LevelScreen");
}

TEST_F(MainScreenTest, BackEndsTheGameEvenDuringTheIntro) {
    // Before any button is ready (the first is at 1.2 s), while the title is still in its intro,
    // and after all of it.
    for (double t : {0.1, 2.0, 5.0}) {
        director().reset();
        start();
        runUntil(t);
        back();
        EXPECT_TRUE(director().ended()) << t;
    }
}

TEST_F(MainScreenTest, BackWhileTheTitleStillFadesInIsNotTakenAsLeaving) {
    // Gives the title a running scene to fade in from; three frames into the 0.5 s fade, Back must
    // be ignored.
    director().runWithScene(eng::Scene::create());
    ReplaceWithTitle(0.5);
    tick(3);
    ASSERT_NE(director().fade(), nullptr);
    back();
    // Has to be an ASSERT: an ended game runs no more frames, so the wait below would never
    // finish.
    ASSERT_FALSE(director().ended());
    runFor(0.5);
    ASSERT_EQ(director().fade(), nullptr);
    EXPECT_EQ(sceneName(), "MainScreen");
    back();
    EXPECT_TRUE(director().ended());
}

}  // namespace
