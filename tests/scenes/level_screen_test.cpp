/*
 * Drives the hall of level selection: the doors open, the patient walks in, the panel with the
 * level pictures opens, and a pick sends the lift to the X-ray room. The scene draws CHARACTER_NO
 * when it is visited and the pick sets LEVEL_NO; both are globals that the next room uses. Other
 * tests leave by Home or Back at different moments and check that sounds and pending steps end
 * with the scene. Loops are followed by the id found in the audio journal, which each read
 * empties.
 */
#include <set>

#include "app/routing.h"
#include "engine/audio/audio_engine.h"
#include "engine/scene/skeleton_animation.h"
#include "scene_fixture.h"
#include "scenes/level_screen.h"

namespace {

constexpr const char* kHome = "UI_Home.png";
// Counted from the start of the scene: the walk ends at 1.5 + 2.2 = 3.7 s, and the panel's 0.7 s
// brings it to 4.4 s.
constexpr double kPanelOpen = 4.4;  // doors 1.5 s, walk 0.2 + 2 s, panel 0.7 s
constexpr double kRide = 4.5;       // from the pick to the X-ray room

std::string levelImage(int k) {
    return "QRV_120521_LvlLevel" + std::to_string(k) + ".png";
}

class LevelScreenTest : public SceneTest {
  protected:
    void start() { director().runWithScene(LevelScreen::createScene()); }
    eng::Node* layer() { return scene()->childAt(0); }
    /// The patient walking in the hall (the other skeleton rides in the lift).
    eng::SkeletonAnimation* patient() {
        // Only direct children of the layer are searched, in order, so a skeleton deeper in the
        // tree is passed over.
        for (std::size_t i = 0; i < layer()->childCount(); ++i) {
            if (auto* s = dynamic_cast<eng::SkeletonAnimation*>(layer()->childAt(i))) return s;
        }
        return nullptr;
    }
};

TEST_F(LevelScreenTest, DoorsOpenPatientWalksInPanelOpens) {
    start();
    eng::Sprite* left = sprite("QRV_120521_LVLGlass1.png");
    eng::Sprite* right = sprite("QRV_120521_LVLGlass2.png");
    // One frame on either side of 1.0 s pins down the start of the door sound; the doors have
    // reached their ends by 1.5 s.
    runUntil(1.0 - kFrame);
    EXPECT_TRUE(playedNow().empty());
    runUntil(1.0 + kFrame);
    EXPECT_EQ(playedNow(), std::vector<std::string>{"QRV_120521_XRSDoorSnd.mp3"});

    runUntil(1.5 + kFrame);
    EXPECT_TRUE(near(left->position(), {-25, 849}));
    EXPECT_TRUE(near(right->position(), {804, 849}));
    auto calls = audioCalls();
    ASSERT_EQ(played(calls), std::vector<std::string>{"QRV_120521_LSWalkSFX.mp3"});
    EXPECT_TRUE(calls.back().loop);
    // Kept so that the end of the walk can be matched to a stop of this loop and no other.
    const int walk = calls.back().id;
    EXPECT_EQ(patient()->currentAnimation(1), "Walk_cloth");

    // Buttons are locked while the panel is still closed, although a tap lands where they will be.
    tap(levelImage(1));
    // Zero is the value the fixture's reset leaves, so it means that nothing has been picked.
    EXPECT_EQ(LEVEL_NO, 0);

    runUntil(3.7 + 2 * kFrame);
    EXPECT_TRUE(near(patient()->position(), {384, 44}));
    EXPECT_FLOAT_EQ(patient()->scale(), 0.5f);
    EXPECT_EQ(patient()->currentAnimation(1), "Idle_eb_happy_cloth");
    calls = audioCalls();
    EXPECT_TRUE(hasCall(calls, "stop", walk));
    EXPECT_EQ(played(calls), std::vector<std::string>{"ZoomIn2.mp3"});

    runUntil(kPanelOpen - 2 * kFrame);
    // Two frames before 4.4 s the panel already stands at full size over a full background, yet a
    // pick still does not count. What unlocks the pictures is the end of the opening, not their
    // look.
    EXPECT_FLOAT_EQ(sprite(levelImage(1))->parent()->scale(), 1.0f);
    EXPECT_EQ(sprite("BlackBg.png")->opacity(), 255);
    tap(levelImage(1));
    EXPECT_EQ(LEVEL_NO, 0);
    runUntil(kPanelOpen + 2 * kFrame);
    tap(levelImage(1));
    EXPECT_EQ(LEVEL_NO, 1);
    EXPECT_TRUE(eng::log::takeMissing().empty());
}

class LevelPickTest : public LevelScreenTest, public ::testing::WithParamInterface<int> {};

// Follows one pick from the tap to the X-ray room; the times after it are counted from the tap.
TEST_P(LevelPickTest, PickSetsTheLevelAndTheLiftRidesToTheXrayRoom) {
    const int k = GetParam();
    start();
    const int character = CHARACTER_NO;
    runUntil(kPanelOpen + 2 * kFrame);
    // Throws away the sounds of the doors and the walk, so that the list below begins with the
    // tap.
    audioCalls();
    tap(levelImage(k));
    const double picked = now();
    EXPECT_EQ(LEVEL_NO, k);
    const auto files = playedNow();
    // Only the first two sounds are fixed, the click and then the level's own; others may start on
    // the same tap.
    ASSERT_GE(files.size(), 2u);
    EXPECT_EQ(files[0], "Tap Button.mp3");
    EXPECT_EQ(files[1], "QRV_120521_Lvl_Lvl" + std::to_string(k) + "Sfx.mp3");
    EXPECT_FALSE(patient()->visible());
    EXPECT_TRUE(sprite("QRV_120521_LVLLift.png")->visible());

    // A second pick while the first departs does nothing.
    tick();
    // A different level is tapped, since a repeat of the same one would leave LEVEL_NO unchanged
    // either way. Level 3 is followed by 4, and level 6 goes round to 1.
    tap(levelImage(k == 6 ? 1 : k + 1));
    EXPECT_EQ(LEVEL_NO, k);
    EXPECT_TRUE(playedNow().empty());

    runFor(0.5 + kFrame);
    EXPECT_EQ(playedNow(), std::vector<std::string>{"ZoomOut1.mp3"});
    runUntil(picked + kRide - 3 * kFrame);
    EXPECT_EQ(sceneName(), "LevelScreen");
    // Three frames before the end the lift may still be short of its goal, hence the wide
    // tolerance of 20.
    EXPECT_TRUE(near(sprite("QRV_120521_LVLLift.png")->position(), {384, 1494}, 20.0f));
    runUntil(picked + kRide + 3 * kFrame);
    EXPECT_EQ(sceneName(), "CommonXray");
    // No fade is left, three frames after the 4.5 s have passed.
    EXPECT_EQ(director().fade(), nullptr);
    EXPECT_NE(findSprite(scene(), "QRV_120521_CommonVSkeleton" + std::to_string(k) + ".png"), nullptr);
    EXPECT_EQ(CHARACTER_NO, character);  // the room shows the same patient
}

// The upper bound of Range is left out, so this runs levels 1 to 6.
INSTANTIATE_TEST_SUITE_P(Levels, LevelPickTest, ::testing::Range(1, 7));

// `at` is the game time at which the player leaves, `afterPick` picks level 3 first, and `home`
// chooses the Home button over the Back key. With a pick, `at` has to lie between about 4.4 s and
// 8.9 s to fall within the ride.
struct LeaveCase {
    const char* name;
    double at;
    bool afterPick;
    bool home;
};

class LevelLeaveTest : public LevelScreenTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LevelLeaveTest, HomeAndBackLeaveForTheTitleAtAnyMoment) {
    const LeaveCase& c = GetParam();
    start();
    if (c.afterPick) {
        runUntil(kPanelOpen + 2 * kFrame);
        tap(levelImage(3));
    }
    runUntil(c.at);
    audioCalls();
    // Read before leaving, because the click or the title's voice becomes the last effect. At 0.2
    // s no effect has started yet, and a stop is still expected.
    const int last = MuteSnd2;
    if (c.home) {
        tap(kHome);
    } else {
        back();
    }
    const auto calls = audioCalls();
    EXPECT_TRUE(hasCall(calls, "stop", last));
    // The title is built at once and greets.
    const std::vector<std::string> expected =
        c.home ? std::vector<std::string>{"Other button.mp3", "QRV_120521_MS_TitleVac1.mp3"}
               : std::vector<std::string>{"QRV_120521_MS_TitleVac1.mp3"};
    EXPECT_EQ(played(calls), expected);
    tick();
    EXPECT_EQ(sceneName(), "MainScreen");
    ASSERT_NE(director().fade(), nullptr);
    EXPECT_NEAR(director().fade()->duration, 0.2, 1e-9);
    // Long enough for whatever the hall had pending to come due: a ride caught at 8.0 s would
    // reach the X-ray room at about 8.9 s. The title must still be running.
    runFor(6);
    EXPECT_EQ(sceneName(), "MainScreen");
    EXPECT_EQ(director().stackDepth(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Moments, LevelLeaveTest,
                         ::testing::Values(LeaveCase{"HomeWhileDoorsOpen", 0.6, false, true},
                                           LeaveCase{"BackAtOnce", 0.2, false, false},
                                           LeaveCase{"HomeDuringWalk", 2.5, false, true},
                                           LeaveCase{"BackDuringWalk", 2.5, false, false},
                                           LeaveCase{"HomeWhileChoosing", 5.0, false, true},
                                           LeaveCase{"HomeDuringRide", 8.0, true, true},
                                           LeaveCase{"BackDuringRide", 8.0, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The layer is squeezed to 0.8 of its height here. tap() converts a sprite's middle to world
// coordinates through its parent, so the touches fall on the drawn, scaled pictures. The flag is
// set before the scene is built.
TEST_F(LevelScreenTest, TallScreenButtonsAnswerWhereTheyAreDrawn) {
    iPhone5 = true;
    start();
    EXPECT_FLOAT_EQ(layer()->scaleY(), 0.8f);
    EXPECT_FLOAT_EQ(sprite(kHome)->position().y, 1070);
    runUntil(kPanelOpen + 2 * kFrame);
    tap(levelImage(4));
    EXPECT_EQ(LEVEL_NO, 4);
    runFor(0.1);
    tap(kHome);
    tick();
    EXPECT_EQ(sceneName(), "MainScreen");
}

TEST_F(LevelScreenTest, MoreGamesWorksInEveryState) {
    start();
    // One moment each with the doors closed, during the walk and with the panel open. ads()
    // empties its journal, so each tap must give exactly one request.
    for (double t : {0.2, 2.5, 5.0}) {
        runUntil(t);
        tap("UI_MoreGames.png");
        EXPECT_EQ(ads(), std::vector<std::string>{"showMoreGames"}) << t;
        runFor(1.0);
    }
}

TEST_F(LevelScreenTest, TheWalkLoopStopsWhateverWasTappedDuringTheWalk) {
    start();
    // The loop starts at 1.5 s, so at 1.6 s its start is in the journal and it is still playing.
    runUntil(1.6);
    int walk = 0;
    for (const eng::AudioCall& c : audioCalls()) {
        if (c.file == "QRV_120521_LSWalkSFX.mp3") walk = c.id;
    }
    ASSERT_GT(walk, 0);
    tap("UI_MoreGames.png");  // its click becomes the last effect
    // The walk ends at 3.7 s, so the loop must be silent by now even though it is no longer the
    // last effect.
    runUntil(kPanelOpen);
    EXPECT_FALSE(eng::audio().isPlaying(walk));

    // Home during the walk: the loop stops with the scene.
    director().reset();
    start();
    runUntil(1.6);
    walk = 0;
    for (const eng::AudioCall& c : audioCalls()) {
        if (c.file == "QRV_120521_LSWalkSFX.mp3") walk = c.id;
    }
    // Again the click takes over as the last effect, so stopping only that one on the way out
    // would leave the walk loop playing.
    tap("UI_MoreGames.png");
    back();
    runFor(0.5);
    EXPECT_EQ(sceneName(), "MainScreen");
    EXPECT_FALSE(eng::audio().isPlaying(walk));
}

TEST_F(LevelScreenTest, BackWorksWhileTheHallFadesIn) {
    // An empty scene runs first, so that the hall has something to fade in over. Three frames are
    // 0.05 s of the 0.5 s fade.
    director().runWithScene(eng::Scene::create());
    ReplaceWithLevelSelection(0.5);
    tick(3);
    ASSERT_NE(director().fade(), nullptr);
    back();
    runFor(0.5);
    EXPECT_EQ(sceneName(), "MainScreen");
}

// The fixture's fixed seed makes the thirty draws repeatable. Each must lie between 1 and 3, and
// all three values must turn up.
TEST_F(LevelScreenTest, EveryVisitDrawsAPatient) {
    std::set<int> seen;
    for (int visit = 0; visit < 30; ++visit) {
        director().reset();
        start();
        ASSERT_GE(CHARACTER_NO, 1);
        ASSERT_LE(CHARACTER_NO, 3);
        seen.insert(CHARACTER_NO);
    }
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
