// The rules every treatment level shares (pick-up, drop-back, re-arming, rubs, the buttons, Back), each
// driven by touches on level 1.
#include <functional>

#include "app/sound.h"
#include "engine/audio/audio_engine.h"
#include "engine/scene/progress_bar.h"
#include "level1_driver.h"

namespace {

using Check = std::function<void(Level1Test&)>;

// One row of the table: run drives the fixture it is given and makes its own checks. The name ends
// up in the test's name, so it must be unique and hold only letters, digits and underscores.
struct Rule {
    const char* name;
    Check run;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Rule's namespace;
// without it a failing test would print the struct's raw bytes.
void PrintTo(const Rule& r, std::ostream* os) {
    *os << r.name;
}

// Starts level 1 and waits until the first step is on offer. It returns void because ASSERT needs
// that, and a failed ASSERT leaves this function only, not its caller. Having Check's signature,
// it also serves as a way to reach a state in kBackCases.
void armedAtStart(Level1Test& t) {
    t.start();
    ASSERT_TRUE(t.waitArmed());
    ASSERT_EQ(t.level().StepNo, 0);
}

// Each row runs as a test of its own with a new fixture, so a row starts the level itself and
// can't count on what another row did.
const Rule kRules[] = {
    {"an_unarmed_tool_is_ignored",
     [](Level1Test& t) {
         // A full drag is made 0.3 s in, before anything is armed, and must leave no trace. The
         // 0.4 s at the end reaches the 0.7 s of the first arming, which shows that the early
         // touch didn't hold it up.
         t.start();
         t.runFor(0.3);  // the first arming comes at 0.7 s
         View1& v = t.level();
         t.audioCalls();
         t.down(t.worldOf(v.Tool1));
         t.slideTo(t.worldOf(v.Glass[0]), 4);
         t.up();
         EXPECT_TRUE(v.Tool1->visible());
         EXPECT_EQ(v.Tool1->opacity(), TreatmentLevel::kIdle);
         EXPECT_EQ(v.UTool1->position(), kParked);
         EXPECT_FALSE(v.dragging());
         EXPECT_TRUE(v.Glass[0]->visible());
         EXPECT_EQ(Level1Test::count(t.playedNow(), "Tap Button.mp3"), 0);
         t.runFor(0.4);
         EXPECT_EQ(v.Tool1->opacity(), TreatmentLevel::kArmed);
         EXPECT_NE(t.hint(), nullptr);
     }},
    {"pick_up",
     [](Level1Test& t) {
         armedAtStart(t);
         View1& v = t.level();
         EXPECT_FALSE(v.TouchLock);
         EXPECT_NE(t.hint(), nullptr);
         t.audioCalls();
         // Off the tool's centre on purpose: the held tool has to appear at the finger and not at
         // the place of the one on the tray.
         const eng::Vec2 p = t.worldOf(v.Tool1) + eng::Vec2{10, -5};
         t.down(p);
         EXPECT_EQ(Level1Test::count(t.playedNow(), "Tap Button.mp3"), 1);
         EXPECT_FALSE(v.Tool1->visible());
         EXPECT_EQ(v.Tool1->opacity(), TreatmentLevel::kUsed);
         EXPECT_EQ(t.hint(), nullptr);
         EXPECT_TRUE(v.TouchLock);
         EXPECT_TRUE(v.drags()[View1::PluckerDrag].on);
         EXPECT_EQ(Level1Test::worldOf(v.UTool1), p);
         // the tool and its probe follow the finger
         t.move(p + eng::Vec2{-40, 30});
         EXPECT_EQ(Level1Test::worldOf(v.UTool1), (p + eng::Vec2{-40, 30}));
         // The probe keeps a fixed offset from the held tool, (-124, -50), in the space they
         // share.
         EXPECT_EQ(v.TipProbe->position(), (v.UTool1->position() + eng::Vec2{-124, -50}));
     }},
    {"drop_back_to_the_tray_then_rearmed_after_0_7s",
     [](Level1Test& t) {
         armedAtStart(t);
         View1& v = t.level();
         t.down(t.worldOf(v.Tool1));
         t.slideTo(t.worldAt({600, 650}));
         t.up();
         EXPECT_FALSE(v.dragging());
         // The lock outlasts the drag: it stays on while the tool flies back, and is off again
         // once the tool is armed.
         EXPECT_TRUE(v.TouchLock);
         EXPECT_EQ(v.StepNo, 0);
         // At 0.52 s the tool is back on the tray but still marked used; the 0.2 s further down
         // makes 0.72 s, just past the 0.7 s re-arming.
         t.runFor(0.52);
         EXPECT_EQ(v.UTool1->position(), kParked);
         EXPECT_TRUE(v.Tool1->visible());
         EXPECT_EQ(v.Tool1->opacity(), TreatmentLevel::kUsed);
         t.audioCalls();
         t.tapAt(t.worldOf(v.Tool1));  // not yet offered again
         EXPECT_EQ(Level1Test::count(t.playedNow(), "Tap Button.mp3"), 0);
         EXPECT_TRUE(v.Tool1->visible());
         t.runFor(0.2);
         EXPECT_EQ(v.Tool1->opacity(), TreatmentLevel::kArmed);
         EXPECT_FALSE(v.TouchLock);
         EXPECT_NE(t.hint(), nullptr);
         t.down(t.worldOf(v.Tool1));
         EXPECT_TRUE(v.drags()[View1::PluckerDrag].on);
     }},
    {"a_rub_is_kept_when_the_finger_lifts",
     [](Level1Test& t) {
         t.start();
         t.playToStep(3);
         View1& v = t.level();
         ASSERT_EQ(v.StepNo, 3);
         eng::Sprite* cut = v.CutInjCream[0];
         t.down(t.worldOf(cut));
         EXPECT_NE(t.hint(), nullptr) << "a finger rub keeps the hint until the finger moves";
         // The finger swings between 4 left and 4 right of the cut, so every move is a real one.
         // Ten moves bring the opacity to 40, which is 4 a move.
         for (int i = 0; i < 10; ++i) t.move(t.worldOf(cut) + eng::Vec2{(i % 2) ? 4.0f : -4.0f, 0});
         EXPECT_EQ(t.hint(), nullptr);
         EXPECT_TRUE(v.RubSoundOn());
         // Emptied before the lift, so that the stop found next can only come from the lift.
         t.audioCalls();
         t.up();
         EXPECT_TRUE(Level1Test::hasOp(t.audioCalls(), "stop"));
         EXPECT_FALSE(v.RubSoundOn());
         // Lifting parks the probe, but the cut's opacity and the progress bar keep what the ten
         // moves earned.
         EXPECT_EQ(v.TipProbe->position(), kParked);
         EXPECT_EQ(cut->opacity(), 40);
         EXPECT_NEAR(v.ProgressBar->percentage(), 5.2f, 1e-3f);
         EXPECT_NEAR(v.ProgressKnob->position().x, 43 + 20, 1e-3f);
         t.runFor(0.75);
         EXPECT_TRUE(v.drags()[View1::CutsRubDrag].on) << "re-armed";
         EXPECT_NE(t.hint(), nullptr);
         EXPECT_EQ(v.NormalCream[0]->opacity(), 254) << "the drop is shown almost whole again";
         EXPECT_EQ(cut->opacity(), 40);
         t.down(t.worldOf(cut));
         // At 4 a move, 52 more would give 40 + 208 = 248. The cut must read 255, so finishing
         // sets it to full instead of just adding up.
         for (int i = 0; i < 52; ++i) t.move(t.worldOf(cut) + eng::Vec2{(i % 2) ? 4.0f : -4.0f, 0});
         EXPECT_EQ(cut->opacity(), 255) << "10 + 52 moves finish the cut";
         t.up();
     }},
    {"the_level_button_while_a_tool_is_held",
     [](Level1Test& t) {
         armedAtStart(t);
         View1& v = t.level();
         t.down(t.worldOf(v.Tool1));
         t.audioCalls();
         // No lift comes between the two touches, so the tool is still held when the button is
         // pressed.
         t.down(t.worldOf(v.LevelBtn));  // a second finger on the button
         // Kept in a variable because reading the calls also clears them, and two checks need
         // them.
         const auto heard = t.audioCalls();
         EXPECT_TRUE(Level1Test::hasOp(heard, "pause"));
         EXPECT_EQ(Level1Test::count(Level1Test::played(heard), "Other button.mp3"), 1);
         EXPECT_EQ(v.LevelBtn->opacity(), TreatmentLevel::kArmed);
         // The button waits 0.2 s before it brings the prompt: at 0.15 s the level is still on
         // show, at 0.25 s the prompt is.
         t.runFor(0.15);
         EXPECT_EQ(t.sceneName(), "View1");
         t.runFor(0.1);
         EXPECT_EQ(t.sceneName(), "Ad_Popup");
         // Two scenes deep: the prompt is pushed over the level, which waits beneath it and isn't
         // rebuilt.
         EXPECT_EQ(t.director().stackDepth(), 2u);
         // The lift of that finger is lost under the prompt: the tool is let go as the prompt comes.
         EXPECT_FALSE(v.dragging());
         EXPECT_EQ(v.LevelBtn->opacity(), TreatmentLevel::kIdle);
         t.back();  // the prompt's Back returns to the level
         t.tick();
         ASSERT_EQ(t.sceneName(), "View1");
         t.runFor(0.55);
         EXPECT_EQ(v.UTool1->position(), kParked) << "the tool went back to the tray";
         EXPECT_TRUE(v.Tool1->visible());
         // 0.8 s of level time since the return, past the 0.7 s re-arming.
         t.runFor(0.25);
         EXPECT_EQ(v.Tool1->opacity(), TreatmentLevel::kArmed) << "and is offered again";
         EXPECT_NE(t.hint(), nullptr);
     }},
    {"the_level_button_then_back_bring_one_prompt",
     [](Level1Test& t) {
         armedAtStart(t);
         t.tapAt(t.worldOf(t.level().LevelBtn));
         t.back();  // within the button's 0.2 s
         EXPECT_EQ(t.sceneName(), "Ad_Popup");
         t.back();  // the prompt's Back
         t.tick();
         ASSERT_EQ(t.sceneName(), "View1");
         // Far longer than the 0.2 s delay, so a call still pending from the button would show up
         // as a second prompt.
         t.runFor(1.0);
         EXPECT_EQ(t.sceneName(), "View1") << "the button's delayed call brought no second prompt";
         EXPECT_EQ(t.director().stackDepth(), 1u);
         EXPECT_EQ(t.level().LevelBtn->opacity(), TreatmentLevel::kIdle);
     }},
    {"a_rub_cut_short_by_the_prompt_stops_its_loop_for_good",
     [](Level1Test& t) {
         t.start();
         t.playToStep(3);
         View1& v = t.level();
         t.down(t.worldOf(v.CutInjCream[0]));
         t.wiggle(t.worldOf(v.CutInjCream[0]), 5);
         ASSERT_TRUE(v.RubSoundOn());
         // The id is saved because RubLoop will hold another one once rubbing starts again, and
         // this loop has to be checked after that return too.
         const int loop = v.RubLoop->id();
         ASSERT_GT(loop, 0);
         t.audioCalls();
         t.back();
         ASSERT_EQ(t.sceneName(), "Ad_Popup");
         EXPECT_FALSE(v.RubSoundOn());
         EXPECT_FALSE(eng::audio().isPlaying(loop));
         // More games inside the prompt, then No: what the level paused comes back, not the click.
         const int paused = MuteSnd2;
         t.tapAt({384, 100});  // more games (a plain screen: world = layer)
         t.tapAt({624, 100});  // No
         t.tick();
         ASSERT_EQ(t.sceneName(), "View1");
         const auto calls = t.audioCalls();
         for (const auto& c : calls) {
             // Checks every resume, but would pass if there were none; the hasOp check after the
             // loop covers that.
             if (c.op == "resume") {
                 EXPECT_EQ(c.id, paused);
             }
         }
         EXPECT_TRUE(Level1Test::hasOp(calls, "resume"));
         EXPECT_FALSE(eng::audio().isPlaying(loop));
         // Rubbing on finishes the cut with a new loop, which stops at its end.
         t.runFor(0.75);
         t.down(t.worldOf(v.CutInjCream[0]));
         // The first 5 moves gave 20, at 4 each. 70 more are ample to reach 255, so the cut ends
         // during the wiggle.
         t.wiggle(t.worldOf(v.CutInjCream[0]), 70);
         t.up();
         EXPECT_EQ(v.CutInjCream[0]->opacity(), 255);
         EXPECT_FALSE(v.RubSoundOn());
         EXPECT_FALSE(eng::audio().isPlaying(v.RubLoop->id()));
     }},
    {"two_quick_taps_on_the_next_button",
     [](Level1Test& t) {
         t.start();
         t.playToEnd();
         ASSERT_TRUE(t.runUntil([&] { return t.nextShown(); }));
         View1& v = t.level();
         t.audioCalls();
         // Taken before the first tap, so that both taps land on the same spot whatever the button
         // does in between.
         const eng::Vec2 next = t.worldOf(v.NextBtn);
         t.tapAt(next);
         EXPECT_TRUE(t.director().dispatcher().transitioning())
             << "no touch reaches anything during the fade";
         EXPECT_EQ(v.NextBtn->opacity(), TreatmentLevel::kArmed);
         // The fade normally keeps touches out. Input is switched on by hand so that the button's
         // own opacity is all that can stop the second tap.
         t.director().dispatcher().setEnabled(true);  // even with input on, the second tap finds 254
         t.tapAt(next);
         const auto heard = t.audioCalls();
         EXPECT_TRUE(Level1Test::hasOp(heard, "stop"));
         // Both taps are in this record, so a count of one means that the second did nothing.
         EXPECT_EQ(Level1Test::count(Level1Test::played(heard), "Other button.mp3"), 1);
         EXPECT_EQ(LEVEL_NO, 1);
         t.runFor(0.6);
         EXPECT_EQ(t.sceneName(), "LoadingScreen");
         // Still one scene deep: the loading screen took the level's place and was not pushed over
         // it.
         EXPECT_EQ(t.director().stackDepth(), 1u);
     }},
    {"the_more_games_button_is_gated_by_its_opacity",
     [](Level1Test& t) {
         armedAtStart(t);
         View1& v = t.level();
         // Clears the ad calls made so far, so that the next read holds only what the tap caused.
         t.ads();
         const eng::Vec2 more = t.worldOf(v.MoreGamesBtn);
         t.tapAt(more);
         EXPECT_EQ(t.ads(), std::vector<std::string>{"showMoreGames"});
         EXPECT_EQ(v.MoreGamesBtn->opacity(), TreatmentLevel::kMoreGamesBusy);
         t.runFor(0.5);
         // The place is read again because the button is bouncing. At 0.5 s it is still busy, and
         // the tap must ask for no ads.
         t.tapAt(t.worldOf(v.MoreGamesBtn));
         EXPECT_TRUE(t.ads().empty());
         // 0.5 + 0.75 = 1.25 s, just past the 1.2 s of bounce and return.
         t.runFor(0.75);  // 0.7 s bounce then 0.5 s back to 255
         EXPECT_EQ(v.MoreGamesBtn->opacity(), TreatmentLevel::kIdle);
         t.tapAt(t.worldOf(v.MoreGamesBtn));
         EXPECT_EQ(t.ads(), std::vector<std::string>{"showMoreGames"});
         EXPECT_EQ(v.Tool1->opacity(), TreatmentLevel::kArmed) << "a button tap takes no tool";
     }},
    {"no_more_games_button_when_they_are_off",
     [](Level1Test& t) {
         // Set before the level is started, because it decides where the button is put when the
         // level is built.
         IS_MORE_GAMES = false;
         armedAtStart(t);
         View1& v = t.level();
         EXPECT_GT(v.MoreGamesBtn->position().x, 10000.0f);
         EXPECT_GT(v.MoreGamesBtn->numberOfRunningActions(), 0) << "its idle hop still runs";
         t.ads();
         t.tapAt(t.worldAt({180, 950}));
         EXPECT_TRUE(t.ads().empty());
     }},
};

// Joins the level 1 driver with the table: the fixture passes itself to the row's function, which
// drives it through the driver's public methods.
class FrameRules : public Level1Test, public ::testing::WithParamInterface<Rule> {};

TEST_P(FrameRules, Hold) {
    GetParam().run(*this);
}

INSTANTIATE_TEST_SUITE_P(Level1, FrameRules, ::testing::ValuesIn(kRules),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Back pushes the ad prompt in every state, and the level is found as it was --------------------

struct BackCase {
    const char* name;
    // Brings the level to the state in which Back is pressed. It must end with View1 on show,
    // since the test asserts that before going on.
    Check reach;
    Check kept;  // what must still hold when the prompt is gone again
};

const BackCase kBackCases[] = {
    {"locked_before_the_first_arming", [](Level1Test& t) { t.start(); },
     [](Level1Test& t) {
         // Nothing has run since the start, so the lock is still on. The 0.75 s counts from the
         // return, which shows that the level's timers stood still under the prompt.
         EXPECT_TRUE(t.level().TouchLock);
         t.runFor(0.75);
         EXPECT_EQ(t.level().Tool1->opacity(), TreatmentLevel::kArmed) << "the arming waited";
     }},
    {"armed", armedAtStart,
     [](Level1Test& t) { EXPECT_EQ(t.level().Tool1->opacity(), TreatmentLevel::kArmed); }},
    {"holding_a_tool",
     [](Level1Test& t) {
         armedAtStart(t);
         t.grab(t.level().Tool1);
     },
     [](Level1Test& t) {
         // Let go as the prompt came: back on the tray and offered again.
         EXPECT_FALSE(t.level().dragging());
         // Letting go starts the usual way back, so the tool needs the full 0.7 s of level time
         // before it is offered again.
         t.runFor(0.75);
         EXPECT_TRUE(t.level().Tool1->visible());
         EXPECT_EQ(t.level().Tool1->opacity(), TreatmentLevel::kArmed);
     }},
    {"rubbing",
     [](Level1Test& t) {
         t.start();
         t.playToStep(3);
         t.down(t.worldOf(t.level().CutInjCream[0]));
         t.wiggle(t.worldOf(t.level().CutInjCream[0]), 5);
     },
     [](Level1Test& t) {
         // Five moves at 4 each: the rub's progress outlives the prompt, though its sound doesn't.
         EXPECT_EQ(t.level().CutInjCream[0]->opacity(), 20);
         EXPECT_FALSE(t.level().RubSoundOn());
         t.runFor(0.75);
         EXPECT_TRUE(t.level().drags()[View1::CutsRubDrag].on) << "the rub is offered again";
     }},
    {"a_finger_rub_armed_with_no_finger_on_it",
     [](Level1Test& t) {
         // With no finger down there is nothing to let go, so this drag must still be on at the
         // return, without the wait that the rubbing case needs.
         t.start();
         t.playToStep(3);
     },
     [](Level1Test& t) { EXPECT_TRUE(t.level().drags()[View1::CutsRubDrag].on) << "still armed, at once"; }},
    {"complete",
     [](Level1Test& t) {
         t.start();
         t.playToEnd();
         ASSERT_TRUE(t.runUntil([&] { return t.nextShown(); }));
     },
     [](Level1Test& t) { EXPECT_TRUE(t.nextShown()); }},
};

// Must stand in BackCase's namespace for GoogleTest to find it, as with Rule above.
void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

class BackKey : public Level1Test, public ::testing::WithParamInterface<BackCase> {};

// One path for every state: reach it, send a key that isn't Back, then Back to bring the prompt
// and Back again to leave it, and last check what was kept. The case's own checks come after the
// return, so they see the level as the player would find it.
TEST_P(BackKey, PushesTheAdPrompt) {
    GetParam().reach(*this);
    // A failed ASSERT inside reach doesn't stop this function, so the scene is checked here before
    // any key is sent.
    ASSERT_EQ(sceneName(), "View1");
    // Drops the calls made on the way to the state, which may hold a pause of their own; the pause
    // looked for below must come from Back.
    audioCalls();
    director().dispatcher().keyReleased(scene(), 7);  // not Back
    tick();
    EXPECT_EQ(sceneName(), "View1");
    back();
    EXPECT_TRUE(hasOp(audioCalls(), "pause"));
    EXPECT_EQ(sceneName(), "Ad_Popup");
    // The level stays on the stack beneath the prompt, which is what lets the next Back find it as
    // it was.
    EXPECT_EQ(director().stackDepth(), 2u);
    back();
    // One frame is run after the prompt's Back before the scene is read, as in the rules above.
    tick();
    ASSERT_EQ(sceneName(), "View1");
    GetParam().kept(*this);
}

INSTANTIATE_TEST_SUITE_P(States, BackKey, ::testing::ValuesIn(kBackCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
