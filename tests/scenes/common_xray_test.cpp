/*
 * Drives the X-ray room frame by frame: a tap on the scanner starts its slide and a sweep with a
 * looping sound, the sweep ends in the revealed picture, and a tap on the marker then leads to the
 * level. LEVEL_NO decides the picture, the marker's place and the scene that follows, so it is set
 * before the room is built. Steps are timed from the tap that starts them, with a few frames of
 * slack. Reading the audio or ad journal empties it, so each check covers only what happened since
 * the last read, and the order of the reads matters.
 */
#include "scenes/common_xray.h"
#include "engine/audio/audio_engine.h"
#include "engine/scene/skeleton_animation.h"
#include "scene_fixture.h"

namespace {

constexpr const char* kScanner = "QRV_120521_CommnVUPart.png";
constexpr const char* kMarker = "QRV_120521_CommnVIndicator.png";
constexpr const char* kShade = "QRV_120521_CommnVBlackBG.png";
constexpr const char* kHand = "Indication.png";
constexpr const char* kScanLoop = "QRV_120521_XRScanSnd.mp3";
// The scanner stands mostly off-screen; a child taps where the hint hand pulses.
constexpr eng::Vec2 kScannerTap{90, 528};
// Counted from the tap on the scanner, 7.7 s in all. Adding kReveal gives 8.4 s, when the marker
// begins to answer.
constexpr double kScan = 1.7 + 6.0;  // slide and wait, then the sweep
constexpr double kReveal = 0.7;

// The revealed picture has a 1 after the level number: picture(2, false) ends in Skeleton2.png and
// picture(2, true) in Skeleton21.png.
std::string picture(int level, bool revealed) {
    return "QRV_120521_CommonVSkeleton" + std::to_string(level) + (revealed ? "1" : "") + ".png";
}

bool isLevelScene(const std::string& name, int level) {
    return name == "View" + std::to_string(level);
}

class CommonXrayTest : public SceneTest {
  protected:
    // The level goes in before the scene is built, because the marker test reads positions right
    // after this call with no frame in between.
    void start(int level) {
        LEVEL_NO = level;
        director().runWithScene(CommonXray::createScene());
    }
    /// Taps the scanner and runs until the sweep has begun.
    void scanUntilSweep() {
        // This is game time, not time since the call, so the helper belongs right after start().
        // The scanner ignores taps before 0.5 s.
        runUntil(0.5 + 2 * kFrame);
        tapAt(kScannerTap);
        runFor(1.7 + 2 * kFrame);
    }
};

TEST_F(CommonXrayTest, ScanRevealMarkerThenTheLevel) {
    start(1);
    EXPECT_EQ(findSprite(scene(), kHand), nullptr);
    // Two frames before 0.5 s the hand is not there yet and a tap on the same spot makes no sound.
    runUntil(0.5 - 2 * kFrame);
    tapAt(kScannerTap);
    EXPECT_TRUE(playedNow().empty());

    runUntil(0.5 + 2 * kFrame);
    ASSERT_NE(findSprite(scene(), kHand), nullptr);
    EXPECT_TRUE(near(sprite(kHand)->position(), kScannerTap));
    tapAt(kScannerTap);
    EXPECT_EQ(playedNow(), std::vector<std::string>{"Tap Button.mp3"});
    EXPECT_EQ(findSprite(scene(), kHand), nullptr);
    // tap() fails when the sprite is missing, so this also shows that the marker is already in the
    // scene while it does not answer.
    tap(kMarker);  // not revealed yet
    EXPECT_TRUE(playedNow().empty());
    const double tapped = now();

    runUntil(tapped + 1.0 + kFrame);
    // The whole list is compared, so any other sound started since the tap would fail here too.
    EXPECT_EQ(playedNow(), std::vector<std::string>{"QRV_120521_XRSDoorSnd.mp3"});
    runUntil(tapped + 1.7 + 2 * kFrame);
    EXPECT_TRUE(near(sprite(kScanner)->position(), {384, 512}));
    auto calls = audioCalls();
    ASSERT_EQ(played(calls), std::vector<std::string>{kScanLoop});
    EXPECT_TRUE(calls.back().loop);
    // The id is kept to prove later that this very loop is stopped, not just some sound.
    const int loop = calls.back().id;

    runUntil(tapped + kScan + 2 * kFrame);
    EXPECT_EQ(sprite(picture(1, true))->opacity(), 255);
    EXPECT_TRUE(hasCall(audioCalls(), "stop", loop));
    EXPECT_NE(findSprite(scene(), picture(1, true)), nullptr);
    EXPECT_TRUE(near(sprite("QRV_120521_CommnVLine.png")->position(), {389, 946}));
    EXPECT_FALSE(sprite("QRV_120521_CommnVLine.png")->visible());
    tap(kMarker);  // revealed, not yet ready
    EXPECT_TRUE(playedNow().empty());

    runUntil(tapped + kScan + kReveal + 3 * kFrame);
    ASSERT_NE(findSprite(scene(), kHand), nullptr);
    EXPECT_TRUE(near(sprite(kHand)->position(), {323, 97}));
    tap(kMarker);
    EXPECT_EQ(playedNow(), std::vector<std::string>{"Tap Button.mp3"});
    EXPECT_EQ(findSprite(scene(), kHand), nullptr);
    const double marked = now();
    EXPECT_FALSE(sprite(kScanner)->visible());

    // The frame whose time passes 1.99 s is the one that reaches 2 s: the request, then the level.
    runUntil(marked + 1.99 - kFrame);
    EXPECT_TRUE(ads().empty());
    EXPECT_EQ(sceneName(), "CommonXray");
    // With frames of 1/60 s, the wait before this one ends at frame 119 (1.983 s) with no request,
    // and this one at frame 120 (2.0 s) with it. The level follows one frame later.
    runUntil(marked + 1.99);
    EXPECT_EQ(ads(), std::vector<std::string>{"showInterstitialAd"});
    runUntil(marked + 2.0 + kFrame);
    EXPECT_TRUE(isLevelScene(sceneName(), 1)) << sceneName();
    // A depth of 1 means that the level took the room's place instead of being pushed over it.
    EXPECT_EQ(director().stackDepth(), 1u);
    EXPECT_TRUE(eng::log::takeMissing().empty());
}

// MuteSnd2 holds only the last effect, and a tap during the sweep can put another sound there. The
// loop is therefore followed by its own id from the journal.
TEST_F(CommonXrayTest, TheScanLoopStopsWhateverWasTappedDuringTheSweep) {
    start(1);
    scanUntilSweep();
    int scan = 0;
    for (const eng::AudioCall& c : audioCalls()) {
        if (c.file == kScanLoop) scan = c.id;
    }
    ASSERT_GT(scan, 0);
    tap("UI_MoreGames.png");
    // The sweep takes 6 s and has just begun, so 6.5 s goes past its end.
    runFor(6.5);
    EXPECT_FALSE(eng::audio().isPlaying(scan));
}

// Back pushes level selection over the room (depth 2), and the room reached by the lift must leave
// a depth of 1. A scene left behind on each round would add up over the twelve.
TEST_F(CommonXrayTest, RoundsBetweenTheRoomAndTheHallKeepTheStackShort) {
    start(1);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        runFor(1.0);
        ASSERT_EQ(sceneName(), "CommonXray");
        back();  // level selection over the room
        // Level selection needs 4.4 s before its pictures answer; the rest is slack for the change
        // of scene.
        runFor(4.6);
        ASSERT_EQ(sceneName(), "LevelScreen");
        EXPECT_EQ(director().stackDepth(), 2u);
        tap("QRV_120521_LvlLevel1.png");
        runFor(4.7);  // the lift ride, then the room again
        EXPECT_EQ(director().stackDepth(), 1u);
    }
}

TEST_F(CommonXrayTest, PatientIsTheCharacterOfLevelSelection) {
    for (int character : {1, 2, 3}) {
        director().reset();
        CHARACTER_NO = character;
        start(1);
        // The patient is found by place: the scene's first child is the layer, and the layer's
        // second child must be the skeleton. A node added in front of it breaks this lookup.
        auto* patient = dynamic_cast<eng::SkeletonAnimation*>(scene()->childAt(0)->childAt(1));
        ASSERT_NE(patient, nullptr);
        EXPECT_TRUE(patient->loaded());
        EXPECT_EQ(patient->currentAnimation(1), "Idle_eb_happy");
        EXPECT_TRUE(eng::log::takeMissing().empty());
    }
    // A character without data shows which files the room asks for.
    director().reset();
    // Missing files are expected here, so the log is quiet for this one start; they are still
    // recorded for takeMissing().
    eng::log::setQuiet(true);
    CHARACTER_NO = 9;
    start(1);
    eng::log::setQuiet(false);
    const auto missing = eng::log::takeMissing();
    EXPECT_TRUE(std::any_of(missing.begin(), missing.end(), [](const std::string& m) {
        return m.find("QRV_120521_Char9.json") != std::string::npos;
    }));
}

class XrayLeaveTest : public CommonXrayTest, public ::testing::WithParamInterface<bool> {};

// The parameter picks the way out: true taps the level button, which clicks, and false presses
// Back, which makes no sound.
TEST_P(XrayLeaveTest, LevelButtonAndBackPushLevelSelectionDuringTheSweep) {
    const bool button = GetParam();
    start(2);
    scanUntilSweep();
    runFor(2.0);
    // During the sweep its loop is the last effect. The id is read before leaving, because the
    // button's click would replace it.
    const int loop = MuteSnd2;
    eng::Scene* room = scene();
    audioCalls();
    if (button) {
        tap("UI_Level.png");
    } else {
        back();
    }
    const auto calls = audioCalls();
    EXPECT_TRUE(hasCall(calls, "stop", loop));
    EXPECT_EQ(played(calls),
              button ? std::vector<std::string>{"Other button.mp3"} : std::vector<std::string>{});
    // The new scene is running only after the next frame.
    tick();
    EXPECT_EQ(sceneName(), "LevelScreen");
    EXPECT_EQ(director().stackDepth(), 2u);
    ASSERT_NE(director().fade(), nullptr);
    EXPECT_NEAR(director().fade()->duration, 0.2, 1e-9);

    // The room waits beneath, its sweep held where it was.
    runFor(8);
    EXPECT_EQ(director().stackDepth(), 2u);
    // About 4 s of the sweep were left when the room was covered. After 8 s a running room would
    // show the revealed picture and have hidden the line, so finding neither change proves that it
    // is paused.
    EXPECT_NE(findSprite(room, picture(2, false)), nullptr);
    EXPECT_TRUE(findSprite(room, "QRV_120521_CommnVLine.png")->visible());
}

INSTANTIATE_TEST_SUITE_P(Ways, XrayLeaveTest, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "LevelButton" : "Back"; });

struct MarkerCase {
    int level;
    eng::Vec2 marker;
};

class XrayMarkerTest : public CommonXrayTest, public ::testing::WithParamInterface<MarkerCase> {};

// Checks the resting places right after the start, then plays the whole path through to the scene
// of the same level.
TEST_P(XrayMarkerTest, MarkerAndPicturesFollowTheLevel) {
    const MarkerCase& c = GetParam();
    start(c.level);
    EXPECT_TRUE(near(sprite(kMarker)->position(), c.marker));
    EXPECT_TRUE(near(sprite(kShade)->position(), c.marker));
    EXPECT_TRUE(near(sprite(picture(c.level, false))->position(), {386, 486}));
    scanUntilSweep();
    // The rest of the sweep plus the reveal, counted from a point already two frames into the
    // sweep.
    runFor(6.0 + kReveal + 2 * kFrame);
    EXPECT_NE(findSprite(scene(), picture(c.level, true)), nullptr);
    EXPECT_EQ(sprite(kMarker)->opacity(), 254);
    tap(kMarker);
    runFor(2.0 + 2 * kFrame);
    EXPECT_TRUE(isLevelScene(sceneName(), c.level)) << sceneName();
}

INSTANTIATE_TEST_SUITE_P(Levels, XrayMarkerTest,
                         ::testing::Values(MarkerCase{1, {323, 97}}, MarkerCase{2, {307, 92}},
                                           MarkerCase{3, {326, 192}}, MarkerCase{4, {272, 63}},
                                           MarkerCase{5, {276, 78}}, MarkerCase{6, {322, 276}}),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

}  // namespace
