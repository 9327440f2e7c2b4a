// Level 5 played by touches only, as a child follows the hint hand, on a plain screen and on a tall one
// with a banner; the state each step leaves; and the rules of its close-up with the sliding gun.
#include <functional>
#include <map>

#include "close_up_checker.h"
#include "engine/action/actions.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/skeleton_animation.h"
#include "level5_driver.h"
#include "step_witness.h"

namespace {

// The tap steps re-arm per tap; the gun is held once, until the tenth germ.
const std::vector<int> kArmings = {0,  1,  1,  1,  2,  3,  3,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                   12, 13, 14, 15, 15, 15, 15, 15, 15, 15, 16, 17, 18, 19, 19, 19};

// The play-through needs every one of these to be heard at least once between the first arming and
// the celebration. Only presence is asked here, so a sound that plays many times still counts as
// one entry; the exact number per step is held by the kSeen5 table.
const char* const kLevelSounds[] = {
    "QRV_120521_V4LaserSfx.mp3",
    "QRV_120521_V1CreamDropSFX.mp3",
    "QRV_120521_V1creamRubSFX.mp3",
    "QRV_120521_V2InjectionSnd.mp3",
    "QRV_120521_V3PenLineDrawSFX.mp3",
    "QRV_120521_V3CutterSFX.mp3",
    "QRV_120521_V3TowelrubSFX.mp3",
    "QRV_120521_V5MLaserGunSFX.mp3",
    "QRV_120521_V2GermKillSnd.mp3",
    "Qrv_120521_V1_RollSfx.mp3",
    "QRV_120521_V1Stichsnd.mp3",
    "QRV_120521_V1PatoSFX.mp3",
    "Tap Button.mp3",
    "Level Complete particle.mp3",
};

// Compares exactly, without tolerance, so a sprite that is merely close to the parking spot counts
// as still in play.
bool parked(const eng::Node* n) {
    return n->position() == kParked;
}

// Exact rest position of the tray. The step checks compare with it directly, so a tray still
// gliding home when the next step is armed fails them.
const eng::Vec2 kTrayRest{578, 225};

/// What a step leaves behind, checked when the level has moved on to the next step (or is complete).
struct StepEnd {
    // The step just finished. The table needs exactly one row per step, because the play-through
    // looks rows up by this number and removes them once used.
    int step;
    // Runs when the following step is already armed, not at the moment the step's action ends, so
    // it sees the tray swap finished and the next tool laid out.
    std::function<void(Level5Test&, View5&)> check;
};

// clang-format off
const StepEnd kStepEnds[] = {
    {0, [](Level5Test& t, View5& v) {
        // Step 0 only brings the laser to the leg. The marks must still be fully opaque here,
        // since it is the three taps of step 1 that take them away.
        EXPECT_TRUE(t.near(v.UTool1->position(), {527, 671})) << "the laser rests by the first mark";
        EXPECT_FALSE(v.Tool1->visible());
        for (eng::Sprite* s : v.Sojo) EXPECT_EQ(s->opacity(), 255);
    }},
    {1, [](Level5Test&, View5& v) {
        // Runs after the third tap only: step 1 is armed three times in a row, and a repeated
        // arming of the same step does not trigger the row.
        for (eng::Sprite* s : v.Sojo) EXPECT_EQ(s->opacity(), 0) << "every mark lasered";
        EXPECT_FALSE(v.Beam->visible());
        EXPECT_TRUE(parked(v.UTool1));
        EXPECT_FALSE(v.Tool1->visible());
        EXPECT_TRUE(v.Tool2->visible());
        EXPECT_EQ(v.Tray->position(), kTrayRest);
    }},
    {2, [](Level5Test& t, View5& v) {
        EXPECT_TRUE(t.near(v.UTool2->position(), {437, 745}));
        EXPECT_FLOAT_EQ(v.UTool2->rotation(), -90) << "the dropper stands nozzle down";
    }},
    {3, [](Level5Test&, View5& v) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(v.DropSkin[k]->opacity(), 0) << "flap " << k + 1 << " treated";
            // A used drop is hidden by its opacity alone and stays visible to the scene, so both
            // properties are checked; the falling Drop below is hidden by its flag instead and put
            // back at its start.
            EXPECT_EQ(v.DropCream[k]->opacity(), 0);
            EXPECT_TRUE(v.DropCream[k]->visible());
        }
        EXPECT_FALSE(v.Drop->visible());
        EXPECT_EQ(v.Drop->position(), eng::Vec2(60, 233));
        EXPECT_TRUE(parked(v.UTool2));
        EXPECT_FALSE(v.Tool2->visible());
        EXPECT_TRUE(v.Tool3->visible());
        EXPECT_TRUE(v.Tool4->visible());
    }},
    {4, [](Level5Test&, View5& v) {
        EXPECT_EQ(v.Tool3->image(), "QRV_120521_V5Tool31.png") << "the jar open";
        EXPECT_TRUE(v.Tool3Up->visible());
    }},
    {5, [](Level5Test& t, View5& v) {
        EXPECT_TRUE(t.near(v.UTool4->position(), {517, 488})) << "the dipped tool waits over the jar";
        EXPECT_EQ(v.UTool4->image(), "QRV_120521_V5Tool41.png");
        EXPECT_FALSE(v.Tool3Up->visible());
        // The bar's resting height follows the screen through ToolPosI5: 950 on the plain screen,
        // 950 + 120 = 1070 on the tall one. The cast gives both sides of the comparison the same
        // type.
        EXPECT_EQ(v.ProgressBack->position().y, static_cast<float>(950 + ToolPosI5)) << "the bar came for the rub";
    }},
    {6, [](Level5Test&, View5& v) {
        EXPECT_EQ(v.Cream2->opacity(), 0) << "the cream rubbed in and faded";
        EXPECT_TRUE(parked(v.UTool4));
        EXPECT_FLOAT_EQ(v.UTool4->rotation(), 0);
        EXPECT_FALSE(v.Tool3->visible());
        EXPECT_FALSE(v.Tool4->visible());
        EXPECT_TRUE(v.Tool5->visible());
        EXPECT_FALSE(v.RubSoundOn());
        // The bar has to be back at zero before the next rub, because the same bar serves the
        // later steps too.
        EXPECT_FLOAT_EQ(v.ProgressBar->percentage(), 0);
    }},
    {7, [](Level5Test&, View5& v) {
        EXPECT_FALSE(v.RedMark->visible());
        EXPECT_TRUE(parked(v.UTool5));
        // Both pictures change, the one in hand and the one on the tray.
        EXPECT_EQ(v.UTool5->image(), "QRV_120521_V5UTool4A6.png");
        EXPECT_EQ(v.Tool5->image(), "QRV_120521_V5Tool51.png");
        EXPECT_FALSE(v.Tool5->visible());
        EXPECT_TRUE(v.Tool6->visible());
    }},
    {8, [](Level5Test&, View5& v) {
        EXPECT_FLOAT_EQ(v.LineBar->percentage(), 100) << "the line drawn";
        EXPECT_TRUE(parked(v.UTool6));
        EXPECT_TRUE(v.Tool7->visible());
    }},
    {9, [](Level5Test&, View5& v) {
        EXPECT_TRUE(v.CutPicture->visible()) << "the cut made";
        EXPECT_FALSE(v.CutBar->visible());
        // The line is gone twice over, by flag and by opacity, now that the cut picture has taken
        // its place.
        EXPECT_FALSE(v.LineBar->visible());
        EXPECT_EQ(v.LineBar->opacity(), 0);
        EXPECT_EQ(v.Blood->opacity(), 255);
        EXPECT_TRUE(parked(v.UTool7));
        EXPECT_TRUE(v.Tool8->visible());
        EXPECT_EQ(v.ProgressBack->position().y, static_cast<float>(950 + ToolPosI5));
    }},
    {10, [](Level5Test&, View5& v) {
        EXPECT_EQ(v.Blood->opacity(), 0) << "the blood wiped";
        EXPECT_EQ(v.UTool8->image(), "QRV_120521_V5UTool71.png");
        EXPECT_EQ(v.Tool8->image(), "QRV_120521_V5Tool81.png");
        EXPECT_TRUE(parked(v.UTool8));
        EXPECT_TRUE(v.Tool9->visible());
        EXPECT_FALSE(v.RubSoundOn());
    }},
    {11, [](Level5Test& t, View5& v) {
        EXPECT_TRUE(t.near(v.UTool9->position(), {133, 349})) << "the close-up tool lies over the cut";
        EXPECT_TRUE(v.Mini.IsOpen());
        // The spawner has to be running as soon as the gun is offered; it is what the gun tests
        // stop when they want germs only on request.
        EXPECT_TRUE(v.isScheduled(GermShooter::kSpawnerKey));
        EXPECT_EQ(v.ProgressBack->position().y, static_cast<float>(950 + ToolPosI5));
    }},
    {12, [](Level5Test&, View5& v) {
        // Exactly ten, not at least ten: germs met after the tenth kill must not raise the count.
        EXPECT_EQ(v.Mini.KillCount, 10);
        // The close-up closes by shrinking its layer, so a horizontal scale of exactly zero means
        // that the closing has run to its end. All three schedules of the close-up must be gone by
        // then, or germs and shots would go on behind the next step.
        EXPECT_EQ(v.Mini.MiniLayer->scaleX(), 0) << "the close-up closed";
        EXPECT_FALSE(v.isScheduled(GermShooter::kCheckKey));
        EXPECT_FALSE(v.isScheduled(GermShooter::kSpawnerKey));
        EXPECT_FALSE(v.isScheduled(View5::kFireKey)) << "the gun stopped firing";
        EXPECT_EQ(v.MiniGun->opacity(), TreatmentLevel::kUsed);
        EXPECT_TRUE(parked(v.UTool9));
        EXPECT_FALSE(v.Tool9->visible());
        EXPECT_TRUE(v.Tool10->visible());
        EXPECT_EQ(v.Tray->position(), kTrayRest);
    }},
    {13, [](Level5Test&, View5& v) {
        EXPECT_EQ(v.ExtSkin->opacity(), 0) << "the skin piece rolled away";
        EXPECT_TRUE(parked(v.UTool10));
        EXPECT_TRUE(v.Tool11->visible());
    }},
    {14, [](Level5Test& t, View5& v) { EXPECT_TRUE(t.near(v.UTool11->position(), {286, 647})); }},
    {15, [](Level5Test&, View5& v) {
        // The picture itself carries the count: seven taps, one arming per tap, end on the seventh
        // stitch image.
        EXPECT_EQ(v.CutPicture->image(), "QRV_120521_V5Stitch7.png") << "seven stitches";
        EXPECT_TRUE(parked(v.UTool11));
        EXPECT_TRUE(v.Tool12->visible());
        EXPECT_FALSE(v.Tool11->visible());
    }},
    {16, [](Level5Test&, View5& v) {
        EXPECT_TRUE(v.WoundCream1->visible());
        EXPECT_EQ(v.WoundCream1->opacity(), 255);
        EXPECT_TRUE(parked(v.UTool12));
        EXPECT_EQ(v.UTool12->image(), "QRV_120521_V5UTool11.png");
        EXPECT_TRUE(v.Tool13->visible());
        EXPECT_EQ(v.ProgressBack->position().y, static_cast<float>(950 + ToolPosI5));
    }},
    {17, [](Level5Test&, View5& v) {
        EXPECT_EQ(v.WoundCream1->opacity(), 0) << "the cream rubbed in";
        EXPECT_EQ(v.WoundCream2->opacity(), 255);
        // The probe is parked together with the end of the rub, and the loop sound has to stop
        // with it.
        EXPECT_TRUE(parked(v.TipProbe));
        EXPECT_FALSE(v.RubSoundOn());
    }},
    {18, [](Level5Test& t, View5& v) { EXPECT_TRUE(t.near(v.UTool13->position(), {159, 564})); }},
    {19, [](Level5Test&, View5& v) {
        for (eng::Sprite* p : v.Pato) EXPECT_EQ(p->opacity(), 255) << "every patch on";
        EXPECT_TRUE(parked(v.UTool13));
        // Unlike the earlier tools, the last one is still visible in the tray; it goes out of
        // sight with the tray, which moves from x 578 to 1478.
        EXPECT_TRUE(v.Tool13->visible());
        EXPECT_EQ(v.Tray->position(), eng::Vec2(1478, 225)) << "the tray left with the last tool";
    }},
};
// clang-format on

class Level5PlayThrough : public Level5Test, public ::testing::WithParamInterface<Screen> {};

// Plays the whole level arming by arming. A step's end is checked only when a different step is
// armed, so for the armings 0, 1, 1, 1, 2 the row of step 0 runs at the second arming and the row
// of step 1 at the fifth. Sounds are gathered along the way and judged after the celebration.
TEST_P(Level5PlayThrough, FromTheFirstArmingToLevelSelection) {
    useScreen(GetParam());
    start5();
    if (GetParam().tall) {
        // On the tall screen the level is squeezed to leave room for the banner: 0.8 - 90 / 1280 =
        // 0.7296875.
        EXPECT_NEAR(v5().scaleY(), 0.8 - 90.0 / 1280.0, 1e-5);
    }
    std::map<int, const StepEnd*> ends;
    // The map holds pointers into the constant table, which outlives the test, and lets rows be
    // struck off while the table stays untouched for the next screen.
    for (const StepEnd& e : kStepEnds) ends[e.step] = &e;
    std::vector<std::string> heard;
    std::vector<int> armings;
    int last = -1;
    // A fatal assertion in here leaves only the lambda, not the test. It comes first because
    // looking up an absent step with the index operator would insert a null row and then call
    // through it. Erasing the row means that a step reached a second time fails as having no row.
    auto stepEnded = [&](int step) {
        SCOPED_TRACE("after step " + std::to_string(step));
        ASSERT_TRUE(ends.count(step)) << "no row for step " << step;
        ends[step]->check(*this, v5());
        ends.erase(step);
    };
    // The bound keeps a level that never advances from looping for ever; a normal run needs 32
    // armings plus the pass that finds the next button.
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(waitArmed(10)) << "stuck at step " << v5().StepNo;
        // Once the next button shows, the step number is taken as one past the last. It then
        // differs from the step just played, so the last row is checked before the loop ends.
        const int step = nextShown() ? View5::kLastStep + 1 : v5().StepNo;
        if (last >= 0 && step != last) stepEnded(last);
        if (nextShown()) break;
        armings.push_back(step);
        last = step;
        playStep();
        // Reading the sounds also consumes them, so what plays while waiting for the next arming
        // is picked up by the reading after the next step. The rest, from the last step to the
        // celebration, is collected after the loop.
        for (auto& f : playedNow()) heard.push_back(std::move(f));
    }
    // Compares the order as well as the number: a tap step armed once too often or a skipped step
    // shows up here.
    EXPECT_EQ(armings, kArmings);
    EXPECT_TRUE(ends.empty()) << ends.size() << " step ends not reached";
    ASSERT_TRUE(nextShown());

    View5& v = v5();
    EXPECT_TRUE(celebrated());
    for (auto& f : playedNow()) heard.push_back(std::move(f));
    for (const char* sound : kLevelSounds) EXPECT_GT(count(heard, sound), 0) << sound;
    // The number is exact, so neither a silent kill nor a doubled sound passes.
    EXPECT_EQ(count(heard, "QRV_120521_V2GermKillSnd.mp3"), 10) << "one kill sound per kill, ten kills";
    EXPECT_EQ(count(heard, "exit_sfx.mp3") + count(heard, "entry_sfx.mp3"), 0) << "the tray swaps are silent";

    tapAt(worldOf(v.NextBtn));
    EXPECT_EQ(LEVEL_NO, 1);
    EXPECT_TRUE(director().dispatcher().enabled()) << "level 5's next button leaves input on";
    // The two waits look at two different moments: after 0.6 s the loading screen must be up, and
    // 5.6 s later it must have given way to level selection.
    runFor(0.6);
    EXPECT_EQ(sceneName(), "LoadingScreen");
    runFor(5.6);
    EXPECT_EQ(sceneName(), "LevelScreen");

    // Only missing files with V5 in their name fail the test; other names in the log are let
    // through.
    for (const std::string& name : eng::log::takeMissing()) {
        EXPECT_EQ(name.find("V5"), std::string::npos) << "missing " << name;
    }
}

// The screen's own name becomes the suffix of the test's name, so it must be unique among the
// screens and made of characters that the test framework accepts.
INSTANTIATE_TEST_SUITE_P(Screens, Level5PlayThrough, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the close-up and its gun ----------------------------------------------------------------------

/// Level 5 played up to its gun, armed, with the spawner stopped so that germs come only when asked.
class Level5Gun : public Level5Test {
  public:
    // Starts the level afresh, so one test may call it several times. The spawner is still running
    // on return; a test that wants no stray germs calls stopSpawner afterwards. It returns void
    // because the fatal assertions can only be used in such a function.
    void armGun(const Screen& screen = kPlainScreen) {
        useScreen(screen);
        start5();
        playToStep(View5::kGunStep);
        ASSERT_EQ(v5().StepNo, View5::kGunStep);
        ASSERT_EQ(v5().MiniGun->opacity(), TreatmentLevel::kArmed);
        audioCalls();
    }
    GermShooter& mini() { return v5().Mini; }
    void stopSpawner() { v5().unschedule(GermShooter::kSpawnerKey); }
    /// The shared checks, the gun fired as its schedule does.
    CloseUpChecker<View5> checker() {
        // Makes a new checker per call, so nothing kept in the checker itself carries over between
        // germAt, bulletAt and kill. The firing callback asks for the running level when it is
        // called rather than keeping a reference to it.
        return CloseUpChecker<View5>(*this, v5(), [this] { v5().Bullet(); });
    }
    eng::Sprite* germAt(eng::Vec2 at) { return checker().germAt(at); }
    eng::Sprite* bulletAt(eng::Vec2 at) { return checker().bulletAt(at); }
    void kill(int n) { checker().kill(n); }
    // Counts the shots since the sounds were last read, not since the start, which is why the
    // tests read it after each wait.
    int shots() { return count(playedNow(), "QRV_120521_V5MLaserGunSFX.mp3"); }
};

TEST_F(Level5Gun, HeldItSlidesAlongTheBottomAndFiresEveryThirdOfASecond) {
    armGun();
    stopSpawner();
    View5& v = v5();
    const eng::Vec2 rest = v.MiniGun->position();
    down(gunGrip());
    EXPECT_EQ(v.MiniGun->position(), rest) << "taken where it is";
    EXPECT_EQ(v.MiniGun->opacity(), TreatmentLevel::kUsed);
    EXPECT_EQ(hint(), nullptr);
    EXPECT_EQ(shots(), 1) << "the first shot as it is taken";
    // Stops short of the 0.3 s interval; the further 0.1 s brings the hold to about 0.35 s, just
    // past the second shot.
    runFor(0.25);
    EXPECT_EQ(shots(), 0) << "the next one 0.3 s later";
    runFor(0.1);
    EXPECT_EQ(shots(), 1);
    ASSERT_FALSE(mini().Bullets.empty());
    // The newest bullet is at the back of the list. Two shots have been fired by now, so this is
    // the second one, only about 0.05 s old, which is why it may be at most 150 above the muzzle.
    eng::Sprite* first = mini().Bullets.back();
    EXPECT_FLOAT_EQ(first->position().x, rest.x - 5) << "from the muzzle";
    EXPECT_GE(first->position().y, rest.y + 281);
    EXPECT_LE(first->position().y, rest.y + 281 + 150);
    // sliding moves the gun's x only, and the next shots with it, not those in flight
    move(gunGrip() + eng::Vec2{-200, 300});
    EXPECT_FLOAT_EQ(v.MiniGun->position().x, rest.x - 200);
    EXPECT_FLOAT_EQ(v.MiniGun->position().y, rest.y);
    EXPECT_FLOAT_EQ(first->position().x, rest.x - 5);
    // The hold reaches about 0.65 s, past the shot due at 0.6 s. It starts from the slid gun, 200
    // + 5 left of the old rest. The next 0.6 s cover the shots at 0.9 and 1.2 s.
    runFor(0.3);
    EXPECT_EQ(shots(), 1);
    EXPECT_FLOAT_EQ(mini().Bullets.back()->position().x, rest.x - 205);
    runFor(0.6);
    EXPECT_EQ(shots(), 2);
    EXPECT_EQ(first->position(), kParked) << "a shot that flew its course waits parked";
    // let go: the gun stays, stops firing, and is offered again 0.4 s later
    up();
    EXPECT_FLOAT_EQ(v.MiniGun->position().x, rest.x - 200);
    // Two looks around the 0.4 s delay: at 0.3 s the gun is not yet offered, at 0.45 s it is.
    runFor(0.3);
    EXPECT_EQ(v.MiniGun->opacity(), TreatmentLevel::kUsed);
    runFor(0.15);
    EXPECT_EQ(v.MiniGun->opacity(), TreatmentLevel::kArmed);
    EXPECT_EQ(v.StepNo, View5::kGunStep);
    runFor(1.0);
    EXPECT_EQ(shots(), 0);
}

TEST_F(Level5Gun, GermsHighUpCannotBeHitAndParkedOnesNever) {
    struct Case {
        const char* what;
        eng::Vec2 at;  // on the plain screen; a tall one adds 120 to the height
        bool killed;
    };
    // The limit is inclusive: a pair meeting at a height of 850 is a kill, one at 851 is not. On
    // the tall screen the same two heights become 970 and 971.
    const Case cases[] = {
        {"at the line", {300, 850}, true},
        {"above the line", {400, 851}, false},
        {"parked", kParked, false},
        {"low", {500, 320}, true},
    };
    for (const Screen& screen : {kPlainScreen, kTallScreen}) {
        SCOPED_TRACE(screen.name);
        armGun(screen);
        stopSpawner();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The parking spot is an exact marker and must not be shifted; moved by the screen's
            // offset, it would no longer be recognised as parked.
            const eng::Vec2 at =
                c.at == kParked ? kParked : c.at + eng::Vec2{0, static_cast<float>(ToolPosI5)};
            // Kills add up over the cases of one screen, so the count is compared with its value
            // just before the pair is placed.
            const int before = mini().KillCount;
            eng::Sprite* b = bulletAt(at);
            eng::Sprite* g = germAt(at);
            tick();
            EXPECT_EQ(mini().KillCount, before + (c.killed ? 1 : 0));
            EXPECT_EQ(b->visible(), !c.killed);
            EXPECT_EQ(g->opacity(), c.killed ? TreatmentLevel::kUsed : TreatmentLevel::kIdle);
            // A pair that missed is still in play and could meet the next case's pair, so both are
            // taken out by hand.
            b->setVisible(false);  // out of the next case
            g->setOpacity(TreatmentLevel::kUsed);
        }
    }
}

// Let go just before the end, the gun's re-arming is pending (or has just shown its hint) when a shot
// already flying makes the tenth kill: the gun must not be armed over a closed close-up, no stale hint may
// stay, and the level goes on with the roller even if the finger takes the gun's place again meanwhile.
TEST_F(Level5Gun, TheTenthKillInsideTheRearmWindowLeavesNothingArmed) {
    struct Case {
        const char* what;
        double afterLetGo;
    };
    // The delay after letting go is 0.4 s, so 0.1 s falls before the re-arming and 0.5 s after it.
    const Case cases[] = {{"re-arming pending", 0.1}, {"just re-armed", 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        armGun();
        stopSpawner();
        View5& v = v5();
        // Leaves one kill to go, so that the single kill further down ends the close-up at a
        // chosen moment.
        kill(9);
        down(gunGrip());
        runFor(0.1);
        up();
        runFor(c.afterLetGo);
        kill(1);
        ASSERT_TRUE(mini().Ended());
        EXPECT_EQ(hint(), nullptr) << "no hint over the closing close-up";
        // In the pending case this brings the time since letting go to 0.1 + 0.45 = 0.55 s, past
        // the 0.4 s at which the gun would have been armed again.
        runFor(0.45);  // past the re-arming
        EXPECT_NE(v.MiniGun->opacity(), TreatmentLevel::kArmed);
        EXPECT_EQ(hint(), nullptr);
        EXPECT_EQ(v.StepNo, View5::kGunStep);
        // a finger where the gun was, during the closing, held past the tray swap
        down(gunGrip());
        // The touch must not start a drag: the gun is no longer armed, even though the finger is
        // at its old place.
        EXPECT_FALSE(v.dragging());
        ASSERT_TRUE(runUntil([&] { return v.Tool10->opacity() == TreatmentLevel::kArmed; }, 5));
        up();
        // Longer than the 0.4 s re-arming delay, so a gun wrongly let go by this finger would have
        // had time to be armed beside the roller.
        runFor(0.5);
        EXPECT_EQ(v.StepNo, 13);
        EXPECT_EQ(v.MiniGun->opacity(), TreatmentLevel::kUsed);
        ASSERT_NE(hint(), nullptr);
        EXPECT_EQ(armedSprite(), v.Tool10);
        // and the roller works
        playStep();
        ASSERT_TRUE(waitArmed());
        EXPECT_EQ(v.StepNo, 14);
    }
}

TEST_F(Level5Gun, HeldLongTheListsStayShort) {
    armGun();
    View5& v = v5();
    // the gun at the screen's edge, where few germs fall; the spawner runs as in play
    down(gunGrip());
    // The spawner is left on here, unlike in the other tests of the gun, because the lists only
    // grow while germs and shots keep coming.
    slideTo(gunGrip() + eng::Vec2{330, 0});
    int fired = 0;
    for (int s = 0; s < 20; ++s) {
        runFor(1.0);
        fired += shots();
        // Shots come 0.3 s apart and leave the list when their course is over, so only a few can
        // be in it at once, however long the hold lasts.
        EXPECT_LE(mini().Bullets.size(), 4u) << "at " << s + 1 << " s";
        EXPECT_LE(mini().Germs.size(), 3u) << "at " << s + 1 << " s";
    }
    // Twenty seconds at one shot every 0.3 s make about 66; the bound leaves some slack for frame
    // timing.
    EXPECT_GE(fired, 60) << "it fired all along";
    up();
    // Fewer than ten germs were hit, so the close-up was open for the whole hold and the limits
    // were tested throughout.
    EXPECT_EQ(v.StepNo, View5::kGunStep);
}

TEST_F(Level5Gun, KillsAfterTheTenthEndNothingASecondTime) {
    armGun();
    stopSpawner();
    View5& v = v5();
    // the tenth and an eleventh pair meet in the same frame, and a twelfth comes later in the closing
    eng::Sprite* eleventh = checker().expectTenthEndsItOnce({300, 700}, {500, 700});
    bulletAt({600, 500});
    germAt({600, 500});
    runFor(0.3);
    EXPECT_EQ(mini().KillCount, 10);
    // The eleventh germ stays fully opaque, which shows that the pair was ignored once the
    // close-up had ended.
    EXPECT_EQ(eleventh->opacity(), 255);
    EXPECT_EQ(count(playedNow(), "QRV_120521_V2GermKillSnd.mp3"), 0);
    ASSERT_TRUE(runUntil([&] { return v.StepNo == 13 && armed(); }, 5));
    EXPECT_EQ(v.Tray->position(), kTrayRest);
    // Longer than a whole tray swap (about 2 s), so a second one started by the late pairs would
    // be seen.
    runFor(3.0);
    EXPECT_EQ(v.Tray->position(), kTrayRest) << "one tray swap only";
    EXPECT_EQ(v.StepNo, 13);
    EXPECT_TRUE(v.Tool10->visible());
    EXPECT_EQ(v.Tool10->opacity(), TreatmentLevel::kArmed);
    EXPECT_FLOAT_EQ(v.ProgressBar->percentage(), 0);
}

TEST_F(Level5Gun, ThePromptDuringAHoldStopsTheFire) {
    armGun();
    stopSpawner();
    View5& v = v5();
    down(gunGrip());
    runFor(0.7);
    // Shots at 0, 0.3 and 0.6 s fit into the 0.7 s hold.
    EXPECT_EQ(shots(), 3) << "one as it is taken, then one every 0.3 s";
    back();
    runFor(0.1);
    ASSERT_EQ(sceneName(), "Ad_Popup");
    // The drag has to end without the finger being lifted, since the prompt takes over while it is
    // still down; the firing schedule must end with it.
    EXPECT_FALSE(v.drags()[View5::GunDrag].on);
    EXPECT_FALSE(v.isScheduled(View5::kFireKey));
    back();  // the prompt's Back returns to the level, no finger down
    runFor(0.1);
    ASSERT_EQ(sceneName(), "View5");
    audioCalls();
    // Time for five more shots at 0.3 s each, had the schedule survived the prompt.
    runFor(1.5);
    EXPECT_EQ(shots(), 0) << "no shot without a finger on the gun";
    EXPECT_EQ(v.MiniGun->opacity(), TreatmentLevel::kArmed) << "offered again";
    EXPECT_EQ(v.StepNo, View5::kGunStep);
}

// --- the leg, the dipped tool -----------------------------------------------------------------------

TEST_F(Level5Test, TheLegAndItsMarksMatchThePatient) {
    struct Case {
        int character;
        const char* leg;
        const char* mark;
        const char* mark3;
        const char* skin;
    };
    // The third patient shares every picture with the first; only the second has a set of its own.
    const Case cases[] = {
        {1, "QRV_120521_V1Leg1.png", "QRV_120521_V5C1Sojo1.png", "QRV_120521_V5C1Sojo3.png",
         "QRV_120521_V5C1ExtSkin.png"},
        {2, "QRV_120521_V1Leg2.png", "QRV_120521_V5C2Sojo1.png", "QRV_120521_V5C2Sojo3.png",
         "QRV_120521_V5C2ExtSkin.png"},
        {3, "QRV_120521_V1Leg1.png", "QRV_120521_V5C1Sojo1.png", "QRV_120521_V5C1Sojo3.png",
         "QRV_120521_V5C1ExtSkin.png"},
    };
    for (const Case& c : cases) {
        useScreen(kPlainScreen);
        // Set before the scene is created, because the pictures are checked right after the start.
        CHARACTER_NO = c.character;
        start5();
        View5& v = v5();
        EXPECT_EQ(v.Leg->image(), c.leg) << c.character;
        EXPECT_EQ(v.Sojo[0]->image(), c.mark) << c.character;
        EXPECT_EQ(v.Sojo[2]->image(), c.mark3) << c.character;
        EXPECT_EQ(v.ExtSkin->image(), c.skin) << c.character;
        EXPECT_NE(v.Patient, nullptr);
    }
}

TEST_F(Level5Test, TheDippedToolLetGoStandsOverTheJarAndTurnsAgainWhenTaken) {
    start5();
    playToStep(6);
    View5& v = v5();
    // The second round takes the tool from where letting go has put it, with the cream already
    // partly rubbed in.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(waitArmed());
        ASSERT_EQ(v.UTool4->opacity(), TreatmentLevel::kArmed);
        const eng::Vec2 lying = v.UTool4->position();
        grab(v.UTool4);
        EXPECT_EQ(v.UTool4->position(), lying) << "taken where it lies, it stays until the finger moves";
        EXPECT_TRUE(v.TouchLock);
        runFor(0.25);
        EXPECT_FLOAT_EQ(v.UTool4->rotation(), 90) << "held, it lies turned";
        slideTo(worldOf(v.Cream2));
        // Stops rubbing at an opacity of 20, well before the step is complete, so that letting go
        // interrupts it instead of finishing it.
        rubUntil(worldOf(v.Cream2), [&] { return v.Cream2->opacity() >= 20; });
        EXPECT_TRUE(v.RubSoundOn());
        EXPECT_TRUE(near(v.TipProbe->position(), v.UTool4->position() + eng::Vec2{-76, 0}));
        // Read while the tool is still held, then compared after the tool has gone back, so any
        // fading or resetting on release would show.
        const int kept = v.Cream2->opacity();
        up();
        EXPECT_FALSE(v.RubSoundOn());
        runFor(0.6);
        EXPECT_FLOAT_EQ(v.UTool4->rotation(), 0);
        EXPECT_TRUE(near(v.UTool4->position(), {517, 488}));
        EXPECT_EQ(v.Cream2->opacity(), kept) << "the cream keeps what was rubbed";
        EXPECT_EQ(v.StepNo, 6);
    }
}

// The tray leaves eased (it backs up a little first) except where a step has it leave straight away.
TEST_F(Level5Test, TheTrayLeavesEasedOrStraightAsTheStepSays) {
    start5();
    View5& v = v5();
    // Returns the sideways move of the first frame in which the tray is no longer at rest. The
    // tray leaves to the right, so a negative value means that it backed up first. It must be
    // called before the tray starts, or the rest position is taken in mid-move.
    auto firstMove = [&] {
        const eng::Vec2 rest = v.Tray->position();
        EXPECT_TRUE(runUntil([&] { return v.Tray->position() != rest; }, 6));
        return v.Tray->position().x - rest.x;
    };
    // Stops with the first laser shot armed but not played; the loop then plays all three and
    // returns before the tray has left.
    playToStep(1);
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(waitArmed());
        playStep();
    }
    EXPECT_LT(firstMove(), 0) << "after the laser: eased, it backs up first";
    playToStep(6);
    grab(v.UTool4);
    slideTo(worldOf(v.Cream2));
    rubUntil(worldOf(v.Cream2), dragEnded(View5::DippedDrag));
    up();
    // This step's swap is linear, so the very first frame already goes to the right.
    EXPECT_GT(firstMove(), 0) << "after the jar's cream: straight out";
}

}  // namespace

namespace {

// --- what a child hears and sees, step by step ---------------------------------------------------------

using seen::kAnyTimes;
using seen::Tray;
using Step5 = seen::Step<View5>;
// Shared by several rows of the table below, which needs the exact file name for counting.
constexpr const char* kTap = "Tap Button.mp3";
constexpr const char* kCreamRub = "QRV_120521_V1creamRubSFX.mp3";
// Where the stars are expected for all steps that work on the cut.
constexpr eng::Vec2 kCut{114, 540};
// The tray swaps in silence: 0.2 s, out 0.5 s, 0.2 s, back 0.5 s and the arming's delay, counted from the
// tool put away.
constexpr double kSwap5 = 2.0;

// clang-format off
const Step5 kSeen5[] = {
    // step, one-shot sounds, loop, stars, tray, quiet, tool, home (0: stays at), at, re-armed after
    {0, {{kTap}}, nullptr, {}, Tray::Still, -1, &View5::UTool1, 0, {527, 671}},
    // Each shot is cheered 0.7 s on and the next offered 0.6 s after that.
    {1, {{kTap, 3}, {"QRV_120521_V4LaserSfx.mp3", 3}}, nullptr, {{309, 667}, {292, 398}, {120, 244}}, Tray::AwayAndBack, 1.9, &View5::UTool1, 1, {}, 0.6},
    {2, {{kTap}}, nullptr, {}, Tray::Still, -1, &View5::UTool2, 0, {437, 745}},
    {3, {{kTap, 3}, {"QRV_120521_V1CreamDropSFX.mp3", 3}}, nullptr, {{315, 667}, {290, 398}, {120, 244}}, Tray::AwayAndBack, 2.11, &View5::UTool2, 2, {}, 0.4},
    {4, {{kTap}}, nullptr, {}, Tray::Still, 0.5},
    {5, {{kTap}}, nullptr, {{519, 302}}, Tray::Still, 0.6, &View5::UTool4, 0, {517, 488}},
    // This swap goes both ways without easing.
    {6, {{kTap}}, kCreamRub, {{85, 532}}, Tray::AwayAndBackLinear, kSwap5, &View5::UTool4, 4},
    {7, {{kTap}, {"QRV_120521_V2InjectionSnd.mp3"}}, nullptr, {{67, 573}}, Tray::AwayAndBackPlain, kSwap5, &View5::UTool5, 5},
    {8, {{kTap}, {"QRV_120521_V3PenLineDrawSFX.mp3"}}, nullptr, {kCut}, Tray::AwayAndBackPlain, kSwap5, &View5::UTool6, 6},
    {9, {{kTap}, {"QRV_120521_V3CutterSFX.mp3"}}, nullptr, {kCut}, Tray::AwayAndBackPlain, kSwap5, &View5::UTool7, 7},
    // The blood wiped away is cheered twice.
    {10, {{kTap}}, "QRV_120521_V3TowelrubSFX.mp3", {kCut, kCut}, Tray::AwayAndBackPlain, kSwap5, &View5::UTool8, 8},
    {11, {{kTap}}, nullptr, {}, Tray::Still, -1, &View5::UTool9, 0, {133, 349}},
    // The close-up: ten kills, each cheered where it happened; the close-up tool goes home when it closes.
    {12, {{kTap, kAnyTimes}, {"QRV_120521_V5MLaserGunSFX.mp3", kAnyTimes}, {"QRV_120521_V2GermKillSnd.mp3", 10}}, nullptr, std::vector<eng::Vec2>(10), Tray::AwayAndBackPlain, kSwap5, &View5::UTool9, 9, {}, -1, -1},
    {13, {{kTap}, {"Qrv_120521_V1_RollSfx.mp3"}}, nullptr, {{78, 536}}, Tray::AwayAndBackPlain, kSwap5, &View5::UTool10, 10},
    {14, {{kTap}}, nullptr, {}, Tray::Still, -1, &View5::UTool11, 0, {286, 647}},
    // Seven stitches, cheered at the last; this swap goes both ways without easing.
    {15, {{"QRV_120521_V1Stichsnd.mp3", 7}}, nullptr, {kCut}, Tray::AwayAndBackLinear, kSwap5, &View5::UTool11, 11, {}, 0.51},
    {16, {{kTap}, {"QRV_120521_V1CreamDropSFX.mp3"}}, nullptr, {kCut}, Tray::AwayAndBackPlain, kSwap5, &View5::UTool12, 12},
    {17, {}, kCreamRub, {kCut}, Tray::Still, 0.6},
    {18, {{kTap}}, nullptr, {}, Tray::Still, -1, &View5::UTool13, 0, {159, 564}},
    // Three patches without a cheer; the tray leaves in silence, the celebration after 1 s, the next button
    // 0.5 s on.
    {19, {{kTap, 3}, {"QRV_120521_V1PatoSFX.mp3", 3}, {"Level Complete particle.mp3"}}, nullptr, {}, Tray::Away, 0.5, &View5::UTool13, 13, {}, 0.61},
};
// clang-format on

class Level5Seen : public Level5Test, public ::testing::WithParamInterface<Screen> {};

// Plays the level once more, this time with a witness recording what happens in the window of each
// step, and compares every window with the row of that step in kSeen5.
TEST_P(Level5Seen, EachStepSoundsCheersMovesTheTrayAndPutsItsToolWhereItShould) {
    useScreen(GetParam());
    start5();
    ASSERT_TRUE(runUntil([&] { return armed(); }));
    View5& l = v5();
    // Built only after the first arming, since it is handed sprites of the running level. It
    // follows the tray and the tools in hand, not their pictures in the tray.
    StepWitness witness(*this, l.Tray,
                        {l.UTool1, l.UTool2, l.UTool4, l.UTool5, l.UTool6, l.UTool7, l.UTool8, l.UTool9,
                         l.UTool10, l.UTool11, l.UTool12, l.UTool13});
    eng::Sprite* const tools[] = {l.Tool1, l.Tool2, l.Tool3,  l.Tool4,  l.Tool5,  l.Tool6, l.Tool7,
                                  l.Tool8, l.Tool9, l.Tool10, l.Tool11, l.Tool12, l.Tool13};
    // Tray slots are numbered from 1, so 4 means Tool4 at index 3. The slot is worked out for the
    // tray at its home x of 578 even if the tray is away, as it is after step 19.
    auto homeOf = [&](int k) {
        return seen::TraySlotAtHome(*this, tools[k - 1], l.Tray, {578, l.Tray->position().y});
    };
    const std::vector<int> expected = seen::StepsOf(kSeen5);
    const std::vector<int> steps = seen::PlayWatched(
        *this, witness, [&] { return l.StepNo; },
        [&](int step, const StepWitness::Window& w) {
            const auto* row = seen::RowFor(kSeen5, step);
            ASSERT_NE(row, nullptr) << "step " << step;
            // The pair gives the tray's x at home and away, 900 apart.
            seen::ExpectStep(*this, l, *row, w, {578, 1478}, homeOf);
            if (step == 19) seen::ExpectCelebration(*this, w);
        });
    // Checked last: rows are only compared for steps that were played, so a step left out would
    // otherwise go unnoticed.
    EXPECT_EQ(steps, expected);
}
INSTANTIATE_TEST_SUITE_P(Screens, Level5Seen, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
