// Level 2 played by touches only, as a child follows the hint hand, on a plain screen and on a tall one
// with a banner; the state each step leaves; and the rules of its germ close-up.
#include <functional>
#include <map>

#include <cmath>

#include "close_up_checker.h"
#include "engine/action/actions.h"
#include "engine/scene/particle_system.h"
#include "level2_driver.h"
#include "step_witness.h"
#include "toolkit/asset_names.h"

namespace {

// Step 3 comes because the finger lets go while the plucker holds a shard; the tap steps re-arm per tap.
const std::vector<int> kArmings = {0,  1,  1,  1,  1,  1,  2,  3,  4,  5,  5,  5,  6,  7,
                                   8,  8,  8,  9,  10, 10, 11, 12, 13, 14, 15, 16, 17, 17,
                                   17, 17, 17, 17, 18, 19, 20, 21, 22, 22, 22, 22};

// Names the play-through must find at least once in what it heard. Order and repeats do not matter
// here; the exact counts per step are checked against kSeen2 further down.
const char* const kLevelSounds[] = {
    "QRV_120521_V2ScissorSfx.mp3",     "QRV_120521_V1PluckerSnd.mp3",
    "QRV_120521_V2SpraySingleSfx.mp3", "QRV_120521_V2SpraySnd.mp3",
    "QRV_120521_V1PimpleSFX.mp3",      "QRV_120521_V1CreamDropSFX.mp3",
    "QRV_120521_V1creamRubSFX.mp3",    "QRV_120521_V2InjectionSnd.mp3",
    "QRV_120521_V2MiniCannonSnd.mp3",  "QRV_120521_V2GermKillSnd.mp3",
    "QRV_120521_V1Stichsnd.mp3",       "QRV_120521_V2BandageSnd.mp3",
    "QRV_120521_V1PatoSFX.mp3",        "Tap Button.mp3",
    "Level Complete particle.mp3",
};

// Compares with kParked exactly and looks at the position alone. A parked sprite can still be
// visible, so tests that care about visibility ask for it separately.
bool parked(const eng::Node* n) {
    return n->position() == kParked;
}

/// What a step leaves behind, checked when the level has moved on to the next step (or is complete).
struct StepEnd {
    // The key under which the play-through files the row. A second row for the same step would
    // replace the first one in its map.
    int step;
    // Takes the test and the level as arguments because the table is built before any level runs,
    // so a row cannot capture them.
    std::function<void(Level2Test&, View2&)> check;
};

// clang-format off
const StepEnd kStepEnds[] = {
    {0, [](Level2Test& t, View2& v) {
        EXPECT_TRUE(t.near(v.UTool1->position(), {187, 676})) << "the scissors rest by the first hair";
        EXPECT_FALSE(v.Tool1->visible());
        // No hair has been cut yet: a fallen one ends at y -500, as the next row checks, so any
        // height above 500 means it is still in place.
        for (eng::Sprite* h : v.Hair) EXPECT_GT(h->position().y, 500);
    }},
    {1, [](Level2Test&, View2& v) {
        for (eng::Sprite* h : v.Hair) EXPECT_EQ(h->position().y, -500) << "every hair cut and fallen";
        // The hairs all fall to the same height but not to the same x: the first ends at 88, the
        // other four at 188.
        EXPECT_EQ(v.Hair[0]->position().x, 88);
        for (int k = 1; k < 5; ++k) EXPECT_EQ(v.Hair[k]->position().x, 188);
        EXPECT_TRUE(parked(v.UTool1));
        EXPECT_FALSE(v.Tool1->visible());
        EXPECT_TRUE(v.Tool2->visible());
        EXPECT_EQ(v.ShardTray->position(), eng::Vec2(112, 229)) << "the dish came in";
    }},
    {2, [](Level2Test& t, View2& v) {
        // playStep lifts the finger in step 2 while a shard is in hand, and step 3 begins from
        // exactly this state: a plucker lying on the leg that still holds its shard.
        EXPECT_TRUE(v.Holding);
        EXPECT_TRUE(t.near(v.UTool2->position(), {541, 442})) << "let go with a shard, the plucker lies on the leg";
        EXPECT_EQ(v.UTool2->image(), "QRV_120521_V2UTool21.png");
        // The driver goes for the first shard still visible, which is number 0 at the start, so
        // this is the one that has left the leg.
        EXPECT_FALSE(v.Glass[0]->visible());
    }},
    {3, [](Level2Test&, View2& v) {
        // A shard is drawn by two sprites, one in the leg and one in the dish. Both are checked,
        // since a shard that only vanished from the leg would otherwise pass.
        for (int k = 0; k < 3; ++k) {
            EXPECT_FALSE(v.Glass[k]->visible());
            EXPECT_TRUE(v.TrayGlass[k]->visible()) << "shard " << k + 1 << " in the dish";
        }
        // The dish leaves by 500 to the left of where step 1 brought it: 112 - 500 = -388.
        EXPECT_EQ(v.ShardTray->position(), eng::Vec2(-388, 229)) << "the dish went back";
        EXPECT_TRUE(parked(v.UTool2));
        EXPECT_TRUE(v.Tool3->visible());
        EXPECT_FALSE(v.Tool2->visible());
    }},
    {4, [](Level2Test& t, View2& v) { EXPECT_TRUE(t.near(v.UTool3->position(), {430, 252})); }},
    {5, [](Level2Test&, View2& v) {
        for (eng::Sprite* c : v.GlassCut) EXPECT_EQ(c->opacity(), 0) << "every glass cut sprayed";
        EXPECT_TRUE(parked(v.UTool3));
        EXPECT_TRUE(v.Tool4->visible());
        EXPECT_EQ(v.ProgressBack->position().y, static_cast<float>(950 + ToolPosI5)) << "the bar came for the rashes";
    }},
    {6, [](Level2Test&, View2& v) {
        for (eng::Sprite* r : v.Rash) EXPECT_EQ(r->opacity(), 0) << "every rash sprayed away";
        EXPECT_FALSE(v.SprayMist->visible());
        // The spray sound is a loop, so it must have been stopped along with the mist; nothing
        // else would end it when the tool is put away.
        EXPECT_FALSE(v.RubSoundOn());
        EXPECT_TRUE(parked(v.UTool4));
        EXPECT_TRUE(v.Tool5->visible());
        // The bar is emptied again when the rashes are done, so that the next step that uses it
        // does not start part-filled.
        EXPECT_FLOAT_EQ(v.ProgressBar->percentage(), 0);
    }},
    {7, [](Level2Test& t, View2& v) {
        EXPECT_TRUE(t.near(v.UTool5->position(), {254, 441}));
        EXPECT_EQ(v.Bottle->position(), eng::Vec2(566, -155)) << "the jar rose";
    }},
    {8, [](Level2Test&, View2& v) {
        for (eng::Sprite* p : v.Pimple) EXPECT_EQ(p->scaleX(), 0) << "every pimple pressed out";
        // The jar sinks by 900 from where step 7 raised it: -155 - 900 = -1055.
        EXPECT_EQ(v.Bottle->position(), eng::Vec2(566, -1055));
        EXPECT_TRUE(parked(v.UTool5));
        EXPECT_TRUE(v.Tool6->visible());
    }},
    {9, [](Level2Test& t, View2& v) { EXPECT_TRUE(t.near(v.UTool6->position(), {450, 254})); }},
    {10, [](Level2Test&, View2& v) {
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(v.CutRash[k]->opacity(), 0);
            EXPECT_EQ(v.HealCream[k]->opacity(), 0);
        }
        EXPECT_TRUE(parked(v.UTool6));
        EXPECT_TRUE(v.Tool7->visible());
        // Two tools come in on the same tray, because the next two steps use one each: step 11
        // changes the picture of Tool7, and step 12 leaves UTool8 lying out.
        EXPECT_TRUE(v.Tool8->visible());
    }},
    {11, [](Level2Test&, View2& v) { EXPECT_EQ(v.Tool7->image(), "QRV_120521_V2Tool71.png"); }},
    {12, [](Level2Test& t, View2& v) {
        // This resting place matters to step 13, which arms UTool8 where it lies instead of a tool
        // on the tray.
        EXPECT_TRUE(t.near(v.UTool8->position(), {551, 480}));
        EXPECT_EQ(v.UTool8->image(), "QRV_120521_V2Tool81.png");
        EXPECT_FALSE(v.Tool7Up->visible());
    }},
    {13, [](Level2Test&, View2& v) {
        EXPECT_EQ(v.CutPurple->opacity(), 0) << "the wound rubbed clean";
        EXPECT_EQ(v.CutLiquid->opacity(), 0);
        // The tool is turned by 90 degrees while it is held, so it has to be back upright by the
        // time it is parked.
        EXPECT_EQ(v.UTool8->rotation(), 0);
        EXPECT_TRUE(parked(v.UTool8));
        EXPECT_EQ(v.Tool8->image(), "QRV_120521_V2Tool81.png");
        EXPECT_TRUE(v.Tool9->visible());
        EXPECT_FALSE(v.Tool7->visible());
    }},
    {14, [](Level2Test&, View2& v) {
        EXPECT_FALSE(v.RedMark->visible());
        EXPECT_EQ(v.ZoneMarker->scaleX(), 3);
        EXPECT_TRUE(parked(v.UTool9));
        EXPECT_EQ(v.UTool9->image(), "QRV_120521_V2UTool9A6.png");
        EXPECT_TRUE(v.Tool10->visible());
    }},
    {15, [](Level2Test&, View2& v) {
        // Exactly ten, not at least ten: hits that come after the tenth must not be counted while
        // the close-up is closing.
        EXPECT_EQ(v.Mini.KillCount, 10);
        EXPECT_EQ(v.Mini.MiniLayer->scaleX(), 0) << "the close-up closed";
        EXPECT_EQ(v.GunBack->scaleX(), 0);
        EXPECT_FALSE(v.CutGerm2->visible());
        EXPECT_FALSE(v.CutGerm3->visible());
        // Both schedules have to be gone. A check or a spawner left running would go on working on
        // germs behind the later steps.
        EXPECT_FALSE(v.isScheduled(GermShooter::kCheckKey));
        EXPECT_FALSE(v.isScheduled(GermShooter::kSpawnerKey));
        // This tool ends off to the left and not at kParked, so parked() would fail for it.
        EXPECT_EQ(v.UTool10->position().x, -1200) << "the close-up tool left for good";
        EXPECT_TRUE(v.Tool11->visible());
        EXPECT_EQ(v.Tray->position(), eng::Vec2(578, 225));
    }},
    {16, [](Level2Test& t, View2& v) { EXPECT_TRUE(t.near(v.UTool11->position(), {382, 350})); }},
    {17, [](Level2Test&, View2& v) {
        // The stitches take six taps, one arming each, and the overlay ends on its sixth picture,
        // which then stands in for the open wound.
        EXPECT_FALSE(v.CutBack->visible()) << "the open wound is stitched";
        EXPECT_TRUE(v.StitchOverlay->visible());
        EXPECT_EQ(v.StitchOverlay->image(), "QRV_120521_V2Stich6.png");
        EXPECT_TRUE(parked(v.UTool11));
        EXPECT_TRUE(v.Tool12->visible());
    }},
    {18, [](Level2Test&, View2& v) {
        EXPECT_TRUE(v.Cream1->visible());
        EXPECT_TRUE(parked(v.UTool12));
        EXPECT_EQ(v.UTool12->image(), "QRV_120521_V2UTool121.png");
    }},
    {19, [](Level2Test&, View2& v) {
        // The rub swaps two sprites: the first cream fades to 0 while the second ends fully
        // opaque.
        EXPECT_EQ(v.Cream1->opacity(), 0) << "the cream rubbed in";
        EXPECT_EQ(v.Cream2->opacity(), 255);
        EXPECT_TRUE(parked(v.TipProbe));
    }},
    {20, [](Level2Test&, View2& v) {
        EXPECT_TRUE(v.BandageOnLeg->visible());
        EXPECT_TRUE(parked(v.UTool13));
        EXPECT_TRUE(v.Tool14->visible());
        EXPECT_FALSE(v.Tool13->visible());
    }},
    {21, [](Level2Test& t, View2& v) { EXPECT_TRUE(t.near(v.UTool14->position(), {156, 542})); }},
    {22, [](Level2Test&, View2& v) {
        for (eng::Sprite* p : v.Pato) EXPECT_EQ(p->opacity(), 255) << "every patch on";
        EXPECT_TRUE(parked(v.UTool14));
        // The tool is still visible because it leaves on the tray and is not hidden. The tray goes
        // 900 to the right, from 578 to 1478.
        EXPECT_TRUE(v.Tool14->visible());
        EXPECT_EQ(v.Tray->position(), eng::Vec2(1478, 225)) << "the tray left with the last tool";
    }},
};
// clang-format on

class Level2PlayThrough : public Level2Test, public ::testing::WithParamInterface<Screen> {};

// Plays one arming after another and checks a step's row only once a different step is armed. Step
// 1, for example, is armed five times, and its row is checked once, when step 2 is armed. The
// sounds heard are gathered along the way and judged at the end.
TEST_P(Level2PlayThrough, FromTheFirstArmingToLevelSelection) {
    useScreen(GetParam());
    start2();
    if (GetParam().tall) {
        // On the tall screen the layer's height is scaled by 0.8 - 0.0703125 = 0.7296875; the
        // tolerance only absorbs float rounding.
        EXPECT_NEAR(v2().scaleY(), 0.8 - 90.0 / 1280.0, 1e-5);
    }
    // Points into the static table, so the pointers stay good for the whole test. A row is taken
    // out once it is checked, and what remains at the end are the steps that were never reached.
    std::map<int, const StepEnd*> ends;
    for (const StepEnd& e : kStepEnds) ends[e.step] = &e;
    std::vector<std::string> heard;
    std::vector<int> armings;
    // -1 means that no step has been played yet, so the first arming has no earlier step to check.
    int last = -1;
    auto stepEnded = [&](int step) {
        SCOPED_TRACE("after step " + std::to_string(step));
        // Stops before ends[step] can insert a null pointer for an unknown step and then call
        // through it. A fatal assertion leaves only this lambda; the play-through itself goes on.
        ASSERT_TRUE(ends.count(step)) << "no row for step " << step;
        ends[step]->check(*this, v2());
        // With the row gone, a step that came back after it had ended would fail as having no row.
        ends.erase(step);
    };
    // An upper bound against a level that never finishes. A good run needs 40 passes for the
    // armings in kArmings, and a few more for the close-up and the next button.
    for (int i = 0; i < 80; ++i) {
        ASSERT_TRUE(runUntil([&] { return armed() || nextShown() || closeUpRunning(); }, 40))
            << "stuck at step " << v2().StepNo;
        // Neither armings nor last is touched here, so the step that opened the close-up stays the
        // last one played, and its row is checked when the next step is armed, after the close-up
        // has closed.
        if (closeUpRunning()) {
            EXPECT_EQ(v2().StepNo, View2::kCloseUpStep);
            EXPECT_GT(shootGerms(), 0);
            continue;
        }
        // Once the next button shows, no further step will be armed. One past kLastStep stands in
        // for it, so that the last step also sees a change and gets its row checked.
        const int step = nextShown() ? View2::kLastStep + 1 : v2().StepNo;
        // This has to come before playStep, which would already change the state that the finished
        // step left behind.
        if (last >= 0 && step != last) stepEnded(last);
        if (nextShown()) break;
        armings.push_back(step);
        last = step;
        playStep();
        // Each call hands over only what was played since the last one. The sounds of the
        // close-up, whose branch skips this line, are therefore picked up by the next call.
        for (auto& f : playedNow()) heard.push_back(std::move(f));
    }
    // Compares the order and the number of armings at once, so a step that re-arms once too often
    // fails here even if its end state is right.
    EXPECT_EQ(armings, kArmings);
    EXPECT_TRUE(ends.empty()) << ends.size() << " step ends not reached";
    ASSERT_TRUE(nextShown());

    View2& v = v2();
    EXPECT_TRUE(celebrated());
    // Picks up what came after the last playStep, such as the sound of the celebration.
    for (auto& f : playedNow()) heard.push_back(std::move(f));
    for (const char* sound : kLevelSounds) EXPECT_GT(count(heard, sound), 0) << sound;
    EXPECT_EQ(count(heard, "QRV_120521_V2GermKillSnd.mp3"), 10) << "one kill sound per kill, ten kills";
    EXPECT_EQ(count(heard, "exit_sfx.mp3") + count(heard, "entry_sfx.mp3"), 0) << "the tray swaps are silent";

    tapAt(worldOf(v.NextBtn));
    EXPECT_EQ(LEVEL_NO, 1);
    EXPECT_TRUE(director().dispatcher().enabled()) << "level 2's next button leaves input on";
    // The way out has two stages: the loading screen is there within 0.6 s of the tap, and the
    // level selection within 5.6 s after that.
    runFor(0.6);
    EXPECT_EQ(sceneName(), "LoadingScreen");
    runFor(5.6);
    EXPECT_EQ(sceneName(), "LevelScreen");

    // Only names containing "V2" fail the test; other names on the list of missing files are let
    // through.
    for (const std::string& name : eng::log::takeMissing()) {
        EXPECT_EQ(name.find("V2"), std::string::npos) << "missing " << name;
    }
}

// The screen's name becomes the end of each test's name, so it has to be unique and made of
// letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Screens, Level2PlayThrough, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the close-up's rules ----------------------------------------------------------------------------

/// Level 2 played up to its close-up, open and running (no germ yet: the first comes 3 s after opening).
class Level2CloseUp : public Level2Test {
  public:
    // The screen is set before the level is started. Playing stops with the close-up's step armed
    // but not played, then playStep carries the tool over and the wait lasts until the close-up is
    // open. A fatal assertion in here ends only this helper, not the test that called it.
    void openCloseUp(const Screen& screen = kPlainScreen) {
        useScreen(screen);
        start2();
        playToStep(View2::kCloseUpStep);
        ASSERT_EQ(v2().StepNo, View2::kCloseUpStep);
        playStep();
        ASSERT_TRUE(runUntil([&] { return v2().Mini.IsOpen(); }, 3));
        // Throws away the sounds of the steps before, so that a test's first count starts from
        // zero.
        audioCalls();
    }
    GermShooter& mini() { return v2().Mini; }
    eng::Vec2 gunAt() { return v2().GunBack->position(); }
    // Where a bullet begins its flight, in the layer's coordinates. It lies below y 0 and shifts
    // with ToolPosI5, just as the progress bar does.
    eng::Vec2 bulletStart() { return {384, static_cast<float>(-70 - ToolPosI5)}; }
    /// A shot as a child gives it: a tap at a point of the layer.
    void shootAt(eng::Vec2 layerPoint) { tapAt(worldAt(layerPoint)); }
    /// The shared checks, the gun fired by a tap once it has cooled down.
    CloseUpChecker<View2> checker() {
        // The pause comes before the shot, because a tap within the cool-down is ignored. The
        // point (384, 600) lies above the height of 300 that a shot needs, and in the middle band,
        // where a bullet gets no sideways push.
        return CloseUpChecker<View2>(*this, v2(), [this] {
            runFor(GermShooterCooldown());
            shootAt({384, 600});
        });
    }
    // The checker is a temporary here; the tests go on using the sprite after it is gone.
    eng::Sprite* germAt(eng::Vec2 at) { return checker().germAt(at); }
    eng::Sprite* bulletAt(eng::Vec2 at) { return checker().bulletAt(at); }
    // The extra 0.02 s is a little more than one tick of 1/60 s, so a shot never falls right on
    // the end of the cool-down.
    static double GermShooterCooldown() { return View2::kShotCooldown + 0.02; }
};

TEST_F(Level2CloseUp, TheGunCoolsDownAndTurnsOnlyForShotsTaken) {
    openCloseUp();
    View2& v = v2();
    EXPECT_TRUE(v.isScheduled(GermShooter::kCheckKey)) << "the check runs as its own schedule";
    EXPECT_TRUE(v.isScheduled(GermShooter::kSpawnerKey));
    shootAt({600, 700});
    ASSERT_EQ(mini().Bullets.size(), 1u);
    // The arguments are x first, then y, so the angle is measured from straight up and grows to
    // the right; the factor turns radians into degrees. A point 100 to the right of the gun and
    // 100 above it gives 45.
    const float turned = std::atan2(600 - gunAt().x, 700 - gunAt().y) * 57.29578f;
    EXPECT_FLOAT_EQ(v.GunBack->rotation(), turned);
    EXPECT_FLOAT_EQ(v.GunTop->rotation(), turned);
    EXPECT_EQ(count(playedNow(), "QRV_120521_V2MiniCannonSnd.mp3"), 1);
    // within the cool-down: nothing fires, the gun stays
    runFor(0.1);
    shootAt({150, 500});
    EXPECT_EQ(mini().Bullets.size(), 1u);
    EXPECT_FLOAT_EQ(v.GunBack->rotation(), turned);
    EXPECT_EQ(count(playedNow(), "QRV_120521_V2MiniCannonSnd.mp3"), 0);
    // below y 300 nothing fires either, however long the gun has rested
    runFor(0.2);
    shootAt({384, 250});
    EXPECT_EQ(mini().Bullets.size(), 1u);
    EXPECT_FLOAT_EQ(v.GunBack->rotation(), turned);
    // That this tap fires right after the refused one shows two things: the low tap was refused
    // for its height and not for the cool-down, and a refused tap does not start a new cool-down.
    shootAt({150, 500});
    EXPECT_EQ(mini().Bullets.size(), 2u);
    EXPECT_LT(v.GunBack->rotation(), 0) << "turned to the left";
}

struct Direction {
    // Where the tap lands across the layer; this alone selects the sideways push.
    float x;
    // How far to the side of the tapped point the bullet's course is aimed, negative for the left.
    float dx;
};

class Level2CloseUpCells : public Level2CloseUp, public ::testing::WithParamInterface<Screen> {};

// The drifting blood cells keep inside the close-up's rim (its white inner line runs 18 in from the
// picture's sides) for as long as they fall.
TEST_P(Level2CloseUpCells, DriftInsideTheRim) {
    openCloseUp(GetParam());
    const eng::ParticleSystem* cells = v2().BloodCells;
    ASSERT_TRUE(cells->loaded());
    const eng::Sprite* back = mini().MiniBack;
    const float inside = 18;
    int seen = 0;
    // Thirty samples, half a second apart, cover 15 s of drifting.
    for (int k = 0; k < 30; ++k) {
        runFor(0.5);
        // Taken anew for each sample, since the picture may have moved or been squeezed in the
        // meantime. It brings a cell's world position into the picture's own coordinates, in which
        // the rim is given.
        const eng::Affine toBack = back->worldToNode();
        const float across = back->nodeToWorld().a;  // the layer only ever squeezes the height
        for (int i = 0; i < cells->particleCount(); ++i) {
            const auto cell = cells->particle(i);
            const float x = toBack.apply(cell.position).x;
            // The cell's size is in world units, so it is divided by the picture's horizontal
            // scale. With a scale of 0.5, a cell 20 wide has a half width of 10 in the world and
            // 20 in the picture.
            const float half = cell.size / 2 / across;
            EXPECT_GE(x - half, inside) << "cell " << i << " at " << k * 0.5 << " s";
            EXPECT_LE(x + half, back->contentSize().width - inside)
                << "cell " << i << " at " << k * 0.5 << " s";
            ++seen;
        }
    }
    // Without cells the loops above would check nothing and still pass. More than 100 over 30
    // samples means over three cells in sight on average.
    EXPECT_GT(seen, 100);
}

INSTANTIATE_TEST_SUITE_P(Screens, Level2CloseUpCells, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

class Level2Shots : public Level2CloseUp, public ::testing::WithParamInterface<Screen> {};

TEST_P(Level2Shots, EachShotFliesAlongItsDirection) {
    openCloseUp(GetParam());
    v2().unschedule(GermShooter::kSpawnerKey);  // no germ in the way
    // Taps at both edges of each band, so a limit that is off by one shows up: 134 still gets -400
    // and 135 already -300, 304 gets -200 and 305 none. The outermost bands are tried at 100 and
    // 700 on their open sides.
    const Direction table[] = {{100, -400}, {134, -400}, {135, -300}, {186, -300}, {187, -200}, {304, -200},
                               {305, 0},    {480, 0},    {481, 300},  {634, 300},  {635, 400},  {700, 400}};
    for (const Direction& d : table) {
        SCOPED_TRACE(d.x);
        // Bullets that have flown stay in the list, so the count is taken anew before each shot.
        const std::size_t before = mini().Bullets.size();
        const eng::Vec2 p{d.x, 500};
        shootAt(p);
        ASSERT_EQ(mini().Bullets.size(), before + 1) << "one bullet per shot taken";
        eng::Sprite* b = mini().Bullets.back();
        runFor(0.3);
        const eng::Vec2 flown = b->position() - bulletStart();
        // The course runs from the start through a point 800 above the tap and dx to its side. A
        // tap at x 135 is pushed by -300, so it aims at (-165, 1300), which is 549 to the left of
        // the start at x 384.
        const eng::Vec2 aim = p + eng::Vec2{d.dx, 800} - bulletStart();
        // Only the direction is compared, so the distance flown in 0.3 s does not matter. The
        // tolerance is in radians, about 0.11 degrees.
        EXPECT_NEAR(std::atan2(flown.x, flown.y), std::atan2(aim.x, aim.y), 2e-3);
        // Together with the 0.3 s above this outlasts the flight, and it also lets the gun cool
        // down for the next row's tap.
        runFor(0.75);
        EXPECT_EQ(b->position(), kParked) << "a bullet that flew its course waits parked";
        EXPECT_TRUE(b->visible());
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Level2Shots, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

class Level2Germs : public Level2CloseUp, public ::testing::WithParamInterface<Screen> {};

TEST_P(Level2Germs, GermsComeFromTheSharedSeededRandomEngineJustUnderTheBar) {
    openCloseUp(GetParam());
    runFor(0.2);  // the bar has come down
    View2& v = v2();
    // From here on germs come only from the direct calls below, so no timed one can use up random
    // numbers or end up last in the list.
    v.unschedule(GermShooter::kSpawnerKey);
    const eng::Rect bar = v.ProgressBack->boundingBox();
    for (std::uint32_t seed : {1u, 2u, 99u, 7u, 12u}) {
        eng::random::seed(seed);
        // Repeats the draws that DownGerms makes, in the same order: first the kind, then x.
        // Swapping the two, or adding a draw before them, would give other values from the same
        // seed.
        const int kind = eng::random::uniformInt(1, 5);
        const int x = eng::random::uniformInt(100, 703);
        // Sets the engine back to the start of the sequence, so that DownGerms draws the very
        // numbers predicted above.
        eng::random::seed(seed);
        v.DownGerms();
        eng::Sprite* g = mini().Germs.back();
        EXPECT_EQ(g->image(), NumberedName("QRV_120521_V2Germ%d.png", kind)) << seed;
        EXPECT_EQ(g->position().x, static_cast<float>(x)) << seed;
        // it comes into sight whole, its top edge on the bar's bottom edge, never behind the bar
        const eng::Rect box = g->boundingBox();
        // y grows upwards, so the germ's top edge is its origin plus its height, while the bar's
        // bottom edge is its origin alone.
        EXPECT_NEAR(box.origin.y + box.size.height, bar.origin.y, 0.5f) << seed << " kind " << kind;
    }
    // the fall: straight down at 400 a second (1400 in 3.5 s) to y -300, then parked
    eng::Sprite* g = mini().Germs.back();
    const eng::Vec2 from = g->position();
    runFor(1.0);
    // A tolerance of 8 is 0.02 s of falling at 400 a second, a little over one tick.
    EXPECT_NEAR(g->position().y, from.y - 400, 8);
    EXPECT_EQ(g->position().x, from.x);
    // The rest of the fall, from the height after one second down to -300, divided by the speed. A
    // germ that began at 900 is at 500 by now and has 800 to go, which takes 2 s; the 0.05 s is a
    // margin.
    runFor((from.y - 400 + 300) / 400 + 0.05f);
    EXPECT_EQ(g->position(), kParked);
    EXPECT_EQ(g->opacity(), 255);
    // and the spawner, running, makes one every 3 s
    const std::size_t before = mini().Germs.size();
    // Puts the spawner back after it was unscheduled above. Its first germ comes after a full
    // interval, not at once.
    mini().Start();
    runFor(3.05);
    EXPECT_EQ(mini().Germs.size(), before + 1);
    runFor(3.0);
    EXPECT_EQ(mini().Germs.size(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, Level2Germs, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Level2CloseUp, AGermIsKilledOnceAndTheKillFillsATenth) {
    openCloseUp();
    View2& v = v2();
    const eng::Vec2 at{400, 650};
    // Both bullets and the germ are put on the same point, so a single check finds two hits on one
    // germ and may count only one.
    eng::Sprite* first = bulletAt(at);
    eng::Sprite* second = bulletAt(at);
    eng::Sprite* g = germAt(at);
    const float knobX = v.ProgressKnob->position().x;
    audioCalls();
    // One tick is one run of the check, so everything below is the result of a single pass.
    tick();
    EXPECT_EQ(mini().KillCount, 1);
    EXPECT_EQ(g->opacity(), TreatmentLevel::kUsed);
    EXPECT_FALSE(first->visible()) << "the bullet that hit is spent";
    EXPECT_TRUE(second->visible()) << "the second finds the germ already hit";
    EXPECT_FLOAT_EQ(v.ProgressBar->percentage(), 10);
    // The knob rolls along with the bar: each kill moves it by 36.7 and turns it by 36 degrees,
    // which over ten kills comes to 367 and one full turn.
    EXPECT_NEAR(v.ProgressKnob->position().x, knobX + 36.7f, 1e-3);
    EXPECT_FLOAT_EQ(v.ProgressKnob->rotation(), 36);
    EXPECT_EQ(count(playedNow(), "QRV_120521_V2GermKillSnd.mp3"), 1);
    // The splash is looked for among the level's children by its picture and its place. Children
    // that are not sprites give null from the cast and are passed over.
    bool splashed = false;
    for (std::size_t i = 0; i < v.childCount(); ++i) {
        const auto* s = dynamic_cast<const eng::Sprite*>(v.childAt(i));
        splashed |= s && s->image() == "QRV_120521_V4GermPar.png" && s->position() == at;
    }
    EXPECT_TRUE(splashed);
    // Many more checks run in this time while the second bullet is still about, and the count must
    // stay at one.
    runFor(0.6);
    EXPECT_EQ(mini().KillCount, 1);
    EXPECT_EQ(g->position(), kParked) << "the hit germ shrinks away";
}

TEST_F(Level2CloseUp, AMissedBulletAndAGermThatGotAwayNeverCount) {
    openCloseUp();
    View2& v = v2();
    v.unschedule(GermShooter::kSpawnerKey);
    v.DownGerms();
    eng::Sprite* g = mini().Germs.back();
    // far from the germ's path: towards the other side of the screen
    shootAt(g->position().x > 384 ? eng::Vec2{150, 700} : eng::Vec2{700, 900});
    ASSERT_EQ(mini().Bullets.size(), 1u);
    eng::Sprite* b = mini().Bullets.back();
    // Longer than the 3.5 s in which a germ falls 1400, so by now both the germ and the bullet
    // have finished their course.
    runFor(3.7);
    // both wait at the parking point, the bullet still visible, the germ still whole
    ASSERT_EQ(g->position(), kParked);
    // Bullet and germ now lie on the very same point, and neither has been marked as hit. Together
    // with the running check, these assertions make sure that the zero kills below mean something:
    // the check must leave out what is parked.
    ASSERT_EQ(b->position(), kParked);
    ASSERT_TRUE(b->visible());
    ASSERT_EQ(g->opacity(), 255);
    ASSERT_TRUE(v.isScheduled(GermShooter::kCheckKey));
    audioCalls();
    runFor(0.5);
    EXPECT_EQ(mini().KillCount, 0);
    EXPECT_FLOAT_EQ(v.ProgressBar->percentage(), 0);
    EXPECT_EQ(count(playedNow(), "QRV_120521_V2GermKillSnd.mp3"), 0);
    EXPECT_TRUE(b->visible());
}

TEST_F(Level2CloseUp, TheTenthKillEndsItOnceAndLaterHitsChangeNothing) {
    openCloseUp();
    View2& v = v2();
    // The helper plays up to the tenth kill and hands back the germ of one more pair, which has
    // not been hit.
    eng::Sprite* eleventh = checker().expectTenthEndsItOnce({300, 800}, {500, 800});
    // the eleventh pair still meets while the close-up closes: no count, no sound, the bar and knob as the
    // end left them
    const float knobX = v.ProgressKnob->position().x;
    runFor(0.3);
    EXPECT_EQ(mini().KillCount, 10);
    EXPECT_EQ(eleventh->opacity(), 255);
    EXPECT_EQ(v.ProgressKnob->position().x, knobX);
    EXPECT_FLOAT_EQ(v.ProgressKnob->rotation(), 0);
    EXPECT_FLOAT_EQ(v.ProgressBar->percentage(), 100);
    EXPECT_EQ(count(playedNow(), "QRV_120521_V2GermKillSnd.mp3"), 0);
    // closed: the spawner stops with it, and the stitches come next
    runFor(0.3);
    EXPECT_EQ(mini().MiniLayer->scaleX(), 0);
    EXPECT_FALSE(v.isScheduled(GermShooter::kSpawnerKey));
    EXPECT_TRUE(v.Tool11->visible());
    // Time for the next step to be armed. The bar, still full 0.3 s after the tenth kill, is empty
    // by then.
    runFor(1.0);
    EXPECT_EQ(v.StepNo, 16);
    EXPECT_EQ(v.Tool11->opacity(), TreatmentLevel::kArmed);
    EXPECT_FLOAT_EQ(v.ProgressBar->percentage(), 0) << "the next rub starts from an empty bar";
}

// --- the leg, and the tools with their own pick-up and release --------------------------------------

TEST_F(Level2Test, TheLegMatchesThePatient) {
    // Only the second patient has a leg picture of their own; the first and the third share one.
    const std::pair<int, const char*> cases[] = {
        {1, "QRV_120521_V2Leg1.png"}, {2, "QRV_120521_V2Leg2.png"}, {3, "QRV_120521_V2Leg1.png"}};
    for (const auto& [character, image] : cases) {
        useScreen(kPlainScreen);
        // Has to be set before the level starts, because the picture is compared right after the
        // start.
        CHARACTER_NO = character;
        start2();
        EXPECT_EQ(v2().Leg->image(), image) << character;
    }
}

TEST_F(Level2Test, EveryMoreGamesTapCounts) {
    IS_MORE_GAMES = true;
    start2();
    ASSERT_TRUE(runUntil([&] { return armed(); }));
    // Empties the record of ad calls, so that the two entries expected below can only come from
    // the two taps.
    ads();
    tapAt(worldOf(v2().MoreGamesBtn));
    runFor(0.1);
    tapAt(worldOf(v2().MoreGamesBtn));
    EXPECT_EQ(ads(), (std::vector<std::string>{"showMoreGames", "showMoreGames"}))
        << "no gate during the press";
    EXPECT_EQ(v2().Tool1->opacity(), TreatmentLevel::kArmed) << "a button tap takes no tool";
}

TEST_F(Level2Test, TheDippedToolLetGoQuicklyNeverStaysTilted) {
    start2();
    // In this step the tool is not taken from the tray but from where step 12 left it, lying at
    // (551, 480).
    playToStep(13);
    View2& v = v2();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(runUntil([&] { return armed(); }));
        ASSERT_EQ(v.UTool8->opacity(), TreatmentLevel::kArmed);
        const eng::Vec2 lying = v.UTool8->position();
        grab(v.UTool8);
        EXPECT_EQ(v.UTool8->position(), lying) << "taken where it lies, it stays until the finger moves";
        tick(6);  // 0.1 s: the turn is half done
        // Lets go in the middle of the turn. The turn still under way must not win over the way
        // back, or the tool would come to rest at some angle; three tries show that nothing adds
        // up from one to the next.
        up();
        runFor(0.6);
        EXPECT_FLOAT_EQ(v.UTool8->rotation(), 0) << "try " << i;
        EXPECT_TRUE(near(v.UTool8->position(), {551, 480}));
    }
    ASSERT_TRUE(runUntil([&] { return armed(); }));
    grab(v.UTool8);
    // The full turn of 90 degrees takes about 0.2 s, as half of it is done after 0.1 s, so it is
    // finished here.
    runFor(0.3);
    EXPECT_FLOAT_EQ(v.UTool8->rotation(), 90) << "held, it lies turned";
    move(wound());
    EXPECT_TRUE(near(worldOf(v.UTool8), wound(), 0.05f));
    // The point that does the rubbing is 85 to the left of the turned tool: with the tool at (300,
    // 400) it is at (215, 400).
    EXPECT_TRUE(near(v.TipProbe->position(), v.UTool8->position() + eng::Vec2{-85, 0}));
}

TEST_F(Level2Test, TheRashSprayLetGoStopsItsMistAndLoop) {
    start2();
    playToStep(6);
    View2& v = v2();
    // The finger takes Tool4 on the tray, but it is UTool4 whose picture shows whether the spray
    // is working.
    grab(v.Tool4);
    slideTo(worldOf(v.Rash[0]));
    // Stops partway on purpose, with the rash faded but not gone, so that there is something to
    // keep after letting go.
    rubUntil(worldOf(v.Rash[0]), [&] { return v.Rash[0]->opacity() < 200; });
    EXPECT_TRUE(v.SprayMist->visible());
    EXPECT_EQ(v.UTool4->image(), "QRV_120521_V2UTool41.png");
    EXPECT_TRUE(v.RubSoundOn());
    const int kept = v.Rash[0]->opacity();
    // Clears the record, so that the "stop" found below can only come from lifting the finger.
    audioCalls();
    up();
    EXPECT_TRUE(hasOp(audioCalls(), "stop"));
    EXPECT_FALSE(v.RubSoundOn());
    EXPECT_FALSE(v.SprayMist->visible());
    EXPECT_EQ(v.UTool4->image(), "QRV_120521_V2UTool4.png");
    runFor(0.8);
    // Neither faded further nor restored after 0.8 s. The step stays the same and its tool is
    // armed again, so the child carries on from here.
    EXPECT_EQ(v.Rash[0]->opacity(), kept) << "the rash keeps what was sprayed";
    EXPECT_EQ(v.StepNo, 6);
    EXPECT_EQ(v.Tool4->opacity(), TreatmentLevel::kArmed);
}

}  // namespace

namespace {

// --- what a child hears and sees, step by step ---------------------------------------------------------

using seen::kAnyTimes;
using seen::Tray;
using Step2 = seen::Step<View2>;
// The sound that goes with taking up a tool, which is why most rows of the table below begin with
// it.
constexpr const char* kTap = "Tap Button.mp3";
constexpr const char* kPlucker = "QRV_120521_V1PluckerSnd.mp3";
constexpr const char* kCreamRub = "QRV_120521_V1creamRubSFX.mp3";
// The two places where the late steps are cheered: the wound for the cream, stitch and bandage
// steps, the patch point for all four patches of the last step.
constexpr eng::Vec2 kWound{205, 448}, kPatch{223, 453};
// The tray swaps in silence: 0.2 s, out 0.5 s, 0.2 s, back 0.5 s, and the arming 0.5 s on, counted from
// the tool put away.
constexpr double kSwap2 = 1.9;

// clang-format off
const Step2 kSeen2[] = {
    // step, one-shot sounds, loop, stars, tray, quiet, tool, home (0: stays at, -1: put away heading for), at, re-armed after
    {0, {{kTap}}, nullptr, {}, Tray::Still, -1, &View2::UTool1, 0, {187, 676}},
    {1, {{kTap, 5}, {"QRV_120521_V2ScissorSfx.mp3", 5}}, nullptr, {{88, 701}, {188, 708}, {263, 683}, {332, 643}, {384, 604}}, Tray::AwayAndBackPlain, kSwap2, &View2::UTool1, 1, {}, 0.85},
    // The driver lets go holding a shard, and picks the plucker up again where it lies: how many shards go in
    // before that is the leg's geometry, so the two are heard as one.
    {3, {{kTap, 2}, {kPlucker, 6}}, nullptr, {{112, 229}, {112, 229}, {112, 229}}, Tray::AwayAndBackPlain, kSwap2, &View2::UTool2, 2},
    {4, {{kTap}}, nullptr, {}, Tray::Still, -1, &View2::UTool3, 0, {430, 252}},
    // Each spray is cheered 1 s on and the next offered 0.7 s after that.
    {5, {{kTap, 3}, {"QRV_120521_V2SpraySingleSfx.mp3", 3}}, nullptr, {{339, 361}, {108, 566}, {260, 138}}, Tray::AwayAndBackPlain, kSwap2, &View2::UTool3, 3, {}, 0.7},
    {6, {{kTap}}, "QRV_120521_V2SpraySnd.mp3", {{163, 208}, {89, 646}, {327, 497}}, Tray::AwayAndBackPlain, kSwap2, &View2::UTool4, 4},
    {7, {{kTap}}, nullptr, {}, Tray::Still, -1, &View2::UTool5, 0, {254, 441}},
    {8, {{kTap, 3}, {"QRV_120521_V1PimpleSFX.mp3", 3}}, nullptr, {{249, 607}, {124, 372}, {289, 398}}, Tray::AwayAndBackPlain, kSwap2, &View2::UTool5, 5, {}, 0.7},
    {9, {{kTap}}, nullptr, {}, Tray::Still, -1, &View2::UTool6, 0, {450, 254}},
    {10, {{kTap, 2}, {"QRV_120521_V1CreamDropSFX.mp3", 2}}, nullptr, {{285, 254}, {116, 466}}, Tray::AwayAndBackPlain, kSwap2, &View2::UTool6, 6, {}, 0.65},
    {11, {{kTap}}, nullptr, {}, Tray::Still, 0.85},
    {12, {{kTap}}, nullptr, {{555, 397}}, Tray::Still, 1.2, &View2::UTool8, 0, {551, 480}},
    {13, {{kTap}}, kCreamRub, {kWound}, Tray::AwayAndBackPlain, kSwap2, &View2::UTool8, 8},
    {14, {{kTap}, {"QRV_120521_V2InjectionSnd.mp3"}}, nullptr, {{249, 536}}, Tray::AwayAndBackPlain, kSwap2, &View2::UTool9, 9},
    // The close-up: ten kills, each cheered where it happened; the tool leaves to the left for good.
    {15, {{kTap}, {"QRV_120521_V2MiniCannonSnd.mp3", kAnyTimes}, {"QRV_120521_V2GermKillSnd.mp3", 10}}, nullptr, std::vector<eng::Vec2>(10), Tray::Unchecked, -1, &View2::UTool10, 0, {-1200, 432}, -1, -1},
    {16, {{kTap}}, nullptr, {}, Tray::Still, -1, &View2::UTool11, 0, {382, 350}},
    {17, {{"QRV_120521_V1Stichsnd.mp3", 6}}, nullptr, {kWound, kWound, kWound, kWound, kWound, kWound}, Tray::AwayAndBack, kSwap2, &View2::UTool11, 11, {}, 0.61},
    // The swaps after the cream and the bandage start without their first 0.2 s.
    {18, {{kTap}, {"QRV_120521_V1CreamDropSFX.mp3"}}, nullptr, {kWound}, Tray::AwayAndBackPlain, 1.7, &View2::UTool12, 12},
    {19, {}, kCreamRub, {kWound}, Tray::Still, 0.5},
    {20, {{kTap}, {"QRV_120521_V2BandageSnd.mp3"}}, nullptr, {kWound}, Tray::AwayAndBackPlain, 1.7, &View2::UTool13, -1, {205, 448}},
    {21, {{kTap}}, nullptr, {}, Tray::Still, -1, &View2::UTool14, 0, {156, 542}},
    // The last patch goes home, the tray leaves in silence, the celebration after 1 s, the next button 0.5 s on.
    {22, {{kTap, 4}, {"QRV_120521_V1PatoSFX.mp3", 4}, {"Level Complete particle.mp3"}}, nullptr, {kPatch, kPatch, kPatch, kPatch}, Tray::Away, 0.5, &View2::UTool14, 14, {}, 0.45},
};
// clang-format on

class Level2Seen : public Level2Test, public ::testing::WithParamInterface<Screen> {};

// Plays the level once more under a witness that records what is heard and seen during each step,
// and compares each record with its row in kSeen2. Step 2 has no row: its record is kept and
// joined to that of step 3.
TEST_P(Level2Seen, EachStepSoundsCheersMovesTheTrayAndPutsItsToolWhereItShould) {
    useScreen(GetParam());
    start2();
    // The witness is made only once the first tool is armed, so that the level's entrance does not
    // count towards step 0.
    ASSERT_TRUE(runUntil([&] { return armed(); }));
    View2& l = v2();
    StepWitness witness(*this, l.Tray,
                        {l.UTool1, l.UTool2, l.UTool3, l.UTool4, l.UTool5, l.UTool6, l.UTool8, l.UTool9,
                         l.UTool10, l.UTool11, l.UTool12, l.UTool13, l.UTool14});
    // Tray tool k stands at index k - 1, and the rows of kSeen2 give a tool's home as that k.
    eng::Sprite* const tools[] = {l.Tool1, l.Tool2, l.Tool3,  l.Tool4,  l.Tool5,  l.Tool6,  l.Tool7,
                                  l.Tool8, l.Tool9, l.Tool10, l.Tool11, l.Tool12, l.Tool13, l.Tool14};
    auto homeOf = [&](int k) {
        // The tray's home x of 578 is passed in because the tray may be elsewhere when this is
        // asked: after step 22 it stands at 1478.
        return seen::TraySlotAtHome(*this, tools[k - 1], l.Tray, {578, l.Tray->position().y});
    };
    std::vector<int> expected = seen::StepsOf(kSeen2);
    // The rows begin with steps 0, 1 and 3, so inserting at index 2 puts the missing step 2 in its
    // place.
    expected.insert(expected.begin() + 2, 2);
    StepWitness::Window plucked;
    const std::vector<int> steps = seen::PlayWatched(
        *this, witness, [&] { return l.StepNo; },
        [&](int step, const StepWitness::Window& got) {
            if (step == 2) {
                EXPECT_TRUE(near(worldOf(l.UTool2), worldAt({541, 442}))) << "the plucker lies on the leg";
                plucked = got;
                return;
            }
            // How many shards are in the dish before the finger lets go may vary, so the sounds
            // and stars of the two steps are only compared as a sum.
            const StepWitness::Window w = step == 3 ? seen::Joined(plucked, got) : got;
            const auto* row = seen::RowFor(kSeen2, step);
            // Keeps the null from being dereferenced below. It leaves only this callback, so the
            // remaining steps are still played and checked.
            ASSERT_NE(row, nullptr) << "step " << step;
            // The pair gives the tray's x at home and away, 900 apart.
            seen::ExpectStep(*this, l, *row, w, {578, 1478}, homeOf);
            if (step == 22) seen::ExpectCelebration(*this, w);
        },
        [&] { return closeUpRunning(); }, [&] { shootGerms(); });
    // Each step appears once here, however many taps it took, unlike in kArmings, which lists each
    // arming.
    EXPECT_EQ(steps, expected);
}
INSTANTIATE_TEST_SUITE_P(Screens, Level2Seen, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
