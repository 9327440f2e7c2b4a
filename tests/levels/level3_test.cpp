// Level 3 played by touches only, as a child follows the hint hand, on a plain screen and on a tall one
// with a banner, the bone puzzle included; the state each step leaves; and the edges of its steps.
#include <functional>

#include "level3_driver.h"
#include "step_witness.h"

namespace {

using eng::Vec2;

/// What a step leaves behind, checked when the next step is armed.
struct Left {
    // Doubles as the entry's position: the play-through looks entries up as kLeft[last], so the
    // entry for step n has to stand at index n, with no gap and no reordering.
    int step;
    // Gets the test as well as the view because a check may have to let time run on; step 10 does,
    // to see the tray finish leaving.
    std::function<void(Level3Test&, View3&)> check;
};

// An exact comparison, unlike near(): a tool that stopped a fraction short of kParked counts as
// not parked.
bool parked(const eng::Node* n) {
    return n->position() == kParked;
}
// Takes the tool's number counted from 1, so onTray(v, 2) looks at Tool[1]. The place {573, 79} is
// the tray at rest; 900 further right, at {1473, 79}, it is away.
bool onTray(const View3& v, int k) {
    // a tray tool at rest in the tray, the tray in its place
    return v.Tool[k - 1]->visible() && LevelTest::near(v.Tray->position(), {573, 79});
}

const Left kLeft[] = {
    {0,
     [](Level3Test&, View3& v) {
         EXPECT_EQ(v.LegDrop->opacity(), 255);
         EXPECT_FALSE(v.SprayFx->visible());
         EXPECT_TRUE(parked(v.UTool11));
         // Steps 0 and 3 both put UTool11 in the hand, but each has its own tray tool, Tool[0] and
         // Tool[3]. The first one stays off the tray once it has been used.
         EXPECT_FALSE(v.Tool[0]->visible());
         EXPECT_TRUE(onTray(v, 2));
     }},
    {1,
     [](Level3Test&, View3& v) {
         EXPECT_EQ(v.LegFoam->opacity(), 255);
         EXPECT_TRUE(parked(v.UTool2));
         EXPECT_TRUE(onTray(v, 3));
     }},
    {2,
     [](Level3Test&, View3& v) {
         // The trimmer clears three layers at once: the foam, the drops under it and the hair. The
         // foam alone serves as the gauge for this step in kRubCases.
         EXPECT_EQ(v.LegFoam->opacity(), 0);
         EXPECT_EQ(v.LegDrop->opacity(), 0);
         EXPECT_EQ(v.LegHair->opacity(), 0);
         EXPECT_FALSE(v.TrimmerFx->visible());
         EXPECT_TRUE(onTray(v, 4));
     }},
    {3,
     [](Level3Test&, View3& v) {
         EXPECT_EQ(v.LegDrop->opacity(), 255);
         EXPECT_TRUE(v.WaterDrops->visible());
         EXPECT_TRUE(parked(v.UTool11));
         EXPECT_TRUE(onTray(v, 5));
     }},
    {4,
     [](Level3Test&, View3& v) {
         EXPECT_EQ(v.LegDrop->opacity(), 0);
         EXPECT_FALSE(v.WaterDrops->visible());
         EXPECT_TRUE(onTray(v, 6));
         // While step 5, a drop, is armed, the bar waits 900 above its place. The next entry
         // checks that it has come down again in time for the swab's rub.
         EXPECT_FLOAT_EQ(v.ProgressBack->position().y, static_cast<float>(950 + ToolPosI5) + 900) << "up";
     }},
    {5,
     [](Level3Test&, View3& v) {
         EXPECT_EQ(v.YDrop->opacity(), 255);
         // Whatever the drop did to the held tool has to be undone by now: its own picture is back
         // and it is not turned.
         EXPECT_EQ(v.UTool5->image(), "QRV_120521_V3UTool5.png");
         EXPECT_FLOAT_EQ(v.UTool5->rotation(), 0);
         EXPECT_FALSE(v.Drop->visible());
         EXPECT_TRUE(onTray(v, 7));
         EXPECT_FLOAT_EQ(v.ProgressBack->position().y, static_cast<float>(950 + ToolPosI5)) << "back";
     }},
    {6,
     [](Level3Test&, View3& v) {
         EXPECT_EQ(v.YDrop->opacity(), 0);
         // The swab's rub raises this layer to 255, as its row in kRubCases shows, so 0 here means
         // that it has faded out again before the next step was armed.
         EXPECT_EQ(v.YDropSpread->opacity(), 0);
         EXPECT_EQ(v.Tool[6]->image(), "QRV_120521_V3Tool71.png");
         EXPECT_TRUE(onTray(v, 8));
     }},
    {7,
     [](Level3Test&, View3& v) {
         EXPECT_FALSE(v.InjecRedMark->visible());
         EXPECT_EQ(v.Tool[7]->image(), "QRV_120521_V3Tool81.png");
         EXPECT_TRUE(parked(v.UTool7));
         EXPECT_TRUE(onTray(v, 9));
     }},
    {8,
     [](Level3Test&, View3& v) {
         EXPECT_FLOAT_EQ(v.MarkLine->percentage(), 100);
         EXPECT_TRUE(parked(v.UTool8));
         EXPECT_TRUE(onTray(v, 10));
     }},
    {9,
     [](Level3Test&, View3& v) {
         EXPECT_FLOAT_EQ(v.CutLine->percentage(), 100);
         // The cut replaces the drawn line: CutLine is full while MarkLine, full after step 8, has
         // faded away.
         EXPECT_EQ(v.MarkLine->opacity(), 0);
         EXPECT_TRUE(v.Wound->visible());
         EXPECT_EQ(v.Wound->image(), "QRV_120521_V3Cut1.png");
         EXPECT_TRUE(onTray(v, 11));
     }},
    {10,
     [](Level3Test& t, View3& v) {
         EXPECT_TRUE(LevelTest::near(v.PluckerB->position(), {327, 405}));
         t.runFor(0.35);  // the tray is still on its way out when the handle is offered
         EXPECT_FALSE(v.Tool[10]->visible());
         EXPECT_TRUE(v.Tool[11]->visible());
         EXPECT_TRUE(LevelTest::near(v.Tray->position(), {1473, 79})) << "the tray is away";
     }},
    {11,
     [](Level3Test&, View3& v) {
         // The two halves have moved apart from their closed places, x 167 and 234: the left one
         // by 34 to 133, the right one by 43 to 277. Step 16 brings them back.
         EXPECT_TRUE(LevelTest::near(v.PluckerL->position(), {133, 214}));
         EXPECT_TRUE(LevelTest::near(v.PluckerR->position(), {277, 214}));
         EXPECT_TRUE(v.CutDust->visible());
         EXPECT_TRUE(v.CutCrack->visible());
         EXPECT_EQ(v.Wound->image(), "QRV_120521_V3Cut6.png");
         EXPECT_TRUE(onTray(v, 12));
     }},
    {12,
     [](Level3Test&, View3& v) {
         EXPECT_EQ(v.CutDust->opacity(), 0);
         EXPECT_FALSE(v.LaserFx->visible());
         EXPECT_TRUE(parked(v.UTool10));
         EXPECT_TRUE(v.Tool[12]->visible());
         EXPECT_TRUE(LevelTest::near(v.Tray->position(), {1473, 79})) << "the tray stays out";
     }},
    {13,
     [](Level3Test&, View3& v) {
         EXPECT_FLOAT_EQ(v.PopupLayer->scaleX(), 1);
         EXPECT_EQ(v.BlackBg->opacity(), 255);
         EXPECT_EQ(v.CutCrack->opacity(), TreatmentLevel::kUsed);
     }},
    {14,
     [](Level3Test&, View3& v) {
         for (eng::Sprite* b : v.BoneObj) EXPECT_TRUE(b->visible());
         for (eng::Sprite* p : v.PanObj) EXPECT_FALSE(p->visible());
         EXPECT_FLOAT_EQ(v.PopupLayer->scaleX(), 0);
         EXPECT_EQ(v.BlackBg->opacity(), 0);
         EXPECT_FALSE(v.CutCrack->visible());
         EXPECT_EQ(v.Wound->image(), "QRV_120521_V3CloseA1.png");
         // Still holds the nine placed pieces here. It has to be 0 again by the end of step 17, so
         // that the stitches of step 18 count from one.
         EXPECT_EQ(v.TapCount, 9);
         EXPECT_TRUE(onTray(v, 13));
     }},
    {15,
     [](Level3Test&, View3& v) {
         EXPECT_EQ(v.Wound->image(), "QRV_120521_V3CloseA2.png");
         EXPECT_FALSE(v.CloseCement->visible());
         EXPECT_TRUE(parked(v.UTool11A));
         EXPECT_TRUE(v.Tool[13]->visible());
         EXPECT_TRUE(LevelTest::near(v.Tray->position(), {1473, 79})) << "the tray stays out";
     }},
    {16,
     [](Level3Test&, View3& v) {
         EXPECT_TRUE(LevelTest::near(v.PluckerL->position(), {167, 214}));
         EXPECT_TRUE(LevelTest::near(v.PluckerR->position(), {234, 214}));
         // With y growing upwards, 405 - 1300 = -895 puts the closed retractor far below the leg.
         EXPECT_TRUE(LevelTest::near(v.PluckerB->position(), {327, 405 - 1300})) << "taken away";
         EXPECT_EQ(v.Wound->image(), "QRV_120521_V3CloseA5.png");
         EXPECT_TRUE(onTray(v, 14));
     }},
    {17,
     [](Level3Test&, View3& v) {
         EXPECT_TRUE(LevelTest::near(v.UTool12->position(), {148, 840}));
         EXPECT_EQ(v.TapCount, 0);
     }},
    {18,
     [](Level3Test&, View3& v) {
         EXPECT_EQ(v.Wound->image(), "QRV_120521_V3Stitch8.png");
         EXPECT_TRUE(parked(v.UTool12));
         // Back to 0 after the seventh stitch, so the stitches are not carried over into later
         // steps.
         EXPECT_EQ(v.TapCount, 0);
         EXPECT_TRUE(onTray(v, 15));
     }},
    {19,
     [](Level3Test&, View3& v) {
         EXPECT_TRUE(v.Cream->visible());
         EXPECT_EQ(v.UTool13->image(), "QRV_120521_V3UTool13.png");
         EXPECT_TRUE(parked(v.UTool13));
         EXPECT_TRUE(v.Tool[15]->visible());
         EXPECT_FLOAT_EQ(v.ProgressBack->position().y, static_cast<float>(950 + ToolPosI5)) << "back";
     }},
    {20,
     [](Level3Test&, View3& v) {
         EXPECT_EQ(v.CreamS->opacity(), 255);
         // The rub trades one layer for the other: CreamS comes up to 255 as its gauge, and the
         // lump the finger started on ends at 0.
         EXPECT_EQ(v.Cream->opacity(), 0);
         EXPECT_TRUE(parked(v.TipProbe));
         EXPECT_TRUE(onTray(v, 16));
     }},
    {21,
     [](Level3Test&, View3& v) {
         EXPECT_TRUE(LevelTest::near(v.UTool14->position(), {389, 741}));
     }},
    {22,
     [](Level3Test&, View3& v) {
         for (eng::Sprite* p : v.Pato) EXPECT_EQ(p->opacity(), 255);
         EXPECT_TRUE(parked(v.UTool14));
         EXPECT_TRUE(v.Tool[15]->visible());
         EXPECT_TRUE(LevelTest::near(v.Tray->position(), {1473, 79})) << "the tray has left";
         // This entry is checked when the next button shows, not at an arming. The lock does not
         // hold back that button: the play-through taps it afterwards and leaves the level.
         EXPECT_TRUE(v.TouchLock);
     }},
};

// 14 re-arms after every piece, 18 after every stitch, 22 after every layer.
std::vector<int> ExpectedArmings() {
    std::vector<int> a;
    for (int s = 0; s <= 22; ++s) {
        // Twenty steps are armed once, the other three 9, 7 and 3 times, which makes 20 + 19 = 39
        // armings in the list.
        const int times = s == 14 ? 9 : s == 18 ? 7 : s == 22 ? 3 : 1;
        for (int i = 0; i < times; ++i) a.push_back(s);
    }
    return a;
}

class Level3PlayThrough : public Level3Test, public ::testing::WithParamInterface<Screen> {};

// Each pass of the loop waits for an arming, checks what the previous step left, notes the arming
// and plays it. A step that is skipped, repeated or armed out of order shows up when the noted
// list is compared with ExpectedArmings().
TEST_P(Level3PlayThrough, FromTheFirstArmingToLevelSelection) {
    useScreen(GetParam());
    // Chosen before start(), like the screen, so that the level opens with this patient. Patient 2
    // is the one with the second leg picture.
    CHARACTER_NO = 2;
    start();
    EXPECT_EQ(v().Leg->image(), "QRV_120521_V3Leg2.png");
    std::vector<int> armings;
    int last = -1;
    // Enough for the 39 armings and the final pass that finds the next button, yet bounded, so a
    // level that keeps offering the same step ends the test instead of hanging it.
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(runUntil([&] { return armed() || nextShown(); })) << "stuck at step " << v().StepNo;
        // 23 stands for "past the last step". It differs from 22, so the state left by step 22 is
        // checked too before the loop ends.
        const int step = nextShown() ? 23 : v().StepNo;
        // A step armed again, such as 14 after its first piece, is not finished, so its check
        // waits until another step comes up. The last >= 0 part skips the first arming, which has
        // no step before it.
        if (step != last && last >= 0) {
            SCOPED_TRACE("state left by step " + std::to_string(last));
            kLeft[last].check(*this, v());
        }
        if (nextShown()) break;
        last = step;
        armings.push_back(step);
        // True on the first arming of step 14 alone: playStep() below then fills the first place,
        // and nextPiece() moves on to 2. The detour adds no entry to the armings, since the same
        // pass goes on to play the step.
        if (step == 14 && nextPiece() == 1 && v().PanObj[0]->visible()) {
            // a piece dropped on another piece's place flies back and is offered again (the way there
            // keeps clear of its own place)
            down(worldOf(v().PanObj[0]));
            slideTo(worldAt({150, 144}));
            // The eighth place, while the piece belongs to the first. Coming up along the left
            // edge keeps it away from its own place on the right, where it could be taken as
            // placed.
            carry(worldOf(v().BoneObj[7]));
            // Checked with the finger still down: being held over a foreign place must not fill
            // it.
            EXPECT_FALSE(v().BoneObj[7]->visible());
            up();
            ASSERT_TRUE(waitArmed());
            EXPECT_TRUE(v().PanObj[0]->visible());
            EXPECT_TRUE(near(v().PanObj[0]->position(), {604, 144}));
            EXPECT_EQ(v().PanObj[0]->opacity(), TreatmentLevel::kArmed);
            // After the flight back the piece lies in the pan again, and DragPiece must not be
            // left lying on the panel.
            EXPECT_TRUE(parked(v().DragPiece));
        }
        playStep();
    }
    EXPECT_EQ(armings, ExpectedArmings());
    ASSERT_TRUE(nextShown());
    EXPECT_EQ(worldOf(v().NextBtn), worldAt({700, static_cast<float>(950 + BtnPosI5)}));

    tapAt(worldOf(v().NextBtn));
    // The level number changes with the tap itself, before either of the screen changes checked
    // below.
    EXPECT_EQ(LEVEL_NO, 1);
    runFor(0.6);
    EXPECT_EQ(sceneName(), "LoadingScreen");
    runFor(5.6);
    EXPECT_EQ(sceneName(), "LevelScreen");
    // Fails on missing files of this level alone; names without "V3" in them are let pass.
    for (const std::string& name : eng::log::takeMissing()) {
        EXPECT_EQ(name.find("V3"), std::string::npos) << "missing " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Level3PlayThrough, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// --- rubbing: how many moves each rub takes, what a lifted finger keeps, and what it hides -------------

struct RubCase {
    // Names the test instance, so it has to be unique and made of letters, digits and underscores.
    const char* name;
    int step;
    // Index into View3::drags(), where the test reads whether the rub is still going on.
    int drag;
    eng::Vec2 target;  // where the hint points
    // A pointer to member, because the table is built before any view exists; the test applies it
    // to the running level's view.
    eng::Sprite* View3::*gauge;
    // Change of the gauge's opacity with one counted move; negative where the rub wears a layer
    // off.
    int perMove;
    int moves;  // counted moves to finish
};
// GoogleTest finds this by its name and prints the case with it; otherwise a failure would show
// the struct as raw bytes.
void PrintTo(const RubCase& c, std::ostream* os) {
    *os << c.name;
}

// The last move jumps to the end value. The trimmer starts at 255: 122 moves of -2 leave 11, and
// the 123rd has to give 0, not 9. The second spray climbs from 0 to 244 and then straight to 255,
// not 246. The finger works in steps of 4 and so needs about half as many moves.
const RubCase kRubCases[] = {
    {"spray", 0, View3::SprayDrag, {339, 397}, &View3::LegDrop, 2, 123},
    {"foam", 1, View3::FoamDrag, {339, 397}, &View3::LegFoam, 2, 123},
    {"trimmer", 2, View3::TrimmerDrag, {339, 397}, &View3::LegFoam, -2, 123},
    {"second_spray", 3, View3::SecondSprayDrag, {339, 397}, &View3::LegDrop, 2, 123},
    {"towel", 4, View3::TowelDrag, {339, 397}, &View3::LegDrop, -2, 123},
    {"swab", 6, View3::SwabDrag, {307, 583}, &View3::YDropSpread, 2, 123},
    {"laser", 12, View3::LaserDrag, {322, 653}, &View3::CutDust, -2, 123},
    {"finger", 20, View3::FingerRubDrag, {322, 653}, &View3::CreamS, 4, 63},
};

class Level3Rubs : public Level3Test, public ::testing::WithParamInterface<RubCase> {};

// Rubs to one move before the end, lets go, waits for the step to be offered again and finishes
// with a single move. That proves that the progress lives in the level and not in the touch.
TEST_P(Level3Rubs, StoppedOneMoveShortTheyKeepTheirProgressAndFinishWithTheNext) {
    const RubCase& c = GetParam();
    start();
    ASSERT_TRUE(playUntil(c.step));
    View3& l = v();
    eng::Sprite* gauge = l.*c.gauge;
    // Read from the level and not assumed, since rising gauges and falling ones start from
    // different ends.
    const int from = gauge->opacity();
    eng::Sprite* tool = armedSprite();
    const eng::Vec2 w = at(c.target);
    // Used for both touches. Where no sprite is armed, the finger goes down on the leg itself, 40
    // above the target.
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
    // Swings 5 to either side of the target, so that each move really changes the finger's place
    // while it stays on the spot.
    for (int i = 0; i < c.moves - 1; ++i) move(w + eng::Vec2{i % 2 == 0 ? 5.0f : -5.0f, 0});
    EXPECT_EQ(gauge->opacity(), from + (c.moves - 1) * c.perMove);
    EXPECT_TRUE(l.drags()[c.drag].on) << "not done one move short";
    EXPECT_TRUE(l.RubSoundOn());
    // Kept to compare after the pause: the bar has to stand exactly where it was, not start over.
    const float bar = l.ProgressBar->percentage();
    EXPECT_GT(bar, 90);
    EXPECT_LT(bar, 100);
    up();
    EXPECT_FALSE(l.RubSoundOn());
    EXPECT_FALSE(l.drags()[c.drag].on);
    // Whatever the tool showed while held is hidden again when it is let go.
    for (const eng::Node* fx :
         {static_cast<const eng::Node*>(l.SprayFx), static_cast<const eng::Node*>(l.TrimmerFx),
          static_cast<const eng::Node*>(l.LaserFx)}) {
        EXPECT_FALSE(fx->visible());
    }
    // Long enough for the tool to fly home and for the step to be armed again.
    runFor(0.75);
    EXPECT_EQ(l.StepNo, c.step);
    EXPECT_FALSE(l.TouchLock) << "offered again";
    EXPECT_NE(hint(), nullptr);
    EXPECT_EQ(gauge->opacity(), from + (c.moves - 1) * c.perMove) << "the progress stays";
    EXPECT_FLOAT_EQ(l.ProgressBar->percentage(), bar);

    grab();
    // One move is enough, which also shows that neither putting the finger down nor lifting it
    // counts as a move.
    move(w);
    EXPECT_FALSE(l.drags()[c.drag].on) << "done with the next counted move";
    EXPECT_EQ(gauge->opacity(), c.perMove > 0 ? 255 : 0);
    EXPECT_FLOAT_EQ(l.ProgressBar->percentage(), 100);
    EXPECT_FALSE(l.RubSoundOn());
    up();
}

INSTANTIATE_TEST_SUITE_P(Steps, Level3Rubs, ::testing::ValuesIn(kRubCases),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the level's other edges ---------------------------------------------------------------------------

TEST_F(Level3Test, TheLegMatchesThePatient) {
    // Patients 1 and 3 share a picture. The level is started afresh for each of them, with the
    // number set before start().
    for (const auto& [character, leg] :
         {std::pair{1, "QRV_120521_V3Leg1.png"}, std::pair{2, "QRV_120521_V3Leg2.png"},
          std::pair{3, "QRV_120521_V3Leg1.png"}}) {
        useScreen(kPlainScreen);
        CHARACTER_NO = character;
        start();
        tick();
        EXPECT_EQ(v().Leg->image(), leg) << "character " << character;
    }
}

TEST_F(Level3Test, OnATallScreenTheButtonsAndTheBarSitHigherAndTheTrayStays) {
    useScreen(kTallScreen);
    start();
    runFor(1.0);
    // The button and the bar move up by 120 on this screen, while the tray and the leg keep the
    // places they have on the plain one.
    EXPECT_FLOAT_EQ(v().LevelBtn->position().y, 950 + 120);
    EXPECT_FLOAT_EQ(v().ProgressBack->position().y, 950 + 120);
    EXPECT_TRUE(near(v().Tray->position(), {573, 79}));
    EXPECT_TRUE(near(v().Leg->position(), {384, 512}));
}

TEST_F(Level3Test, ATapOnTheHandleWhileItTurnsIsIgnored) {
    start();
    ASSERT_TRUE(playUntil(11));
    audioCalls();
    tapAt(worldOf(v().PluckerH));
    EXPECT_EQ(v().PluckerH->opacity(), TreatmentLevel::kUsed);
    // Well inside the turn, so the second tap comes while the halves are moving. A second turn
    // would show as a second sound or as halves beyond their open places.
    runFor(0.3);
    tapAt(worldOf(v().PluckerH));
    EXPECT_EQ(count(playedNow(), "QRV_120521_V3HandleOpenSFX.mp3"), 1);
    runFor(1.2);
    EXPECT_TRUE(near(v().PluckerL->position(), {133, 214}));
    EXPECT_TRUE(near(v().PluckerR->position(), {277, 214}));
}

// Tap n leaves picture n + 1: the first gives Stitch2 here, and the seventh gives the Stitch8 that
// the play-through finds.
TEST_F(Level3Test, StitchesFollowEachOtherAfterHalfASecond) {
    start();
    ASSERT_TRUE(playUntil(18));
    tapAt(worldOf(v().UTool12));
    EXPECT_EQ(v().TapCount, 1);
    runFor(0.3);
    tapAt(worldOf(v().UTool12));  // too soon: still moving down the cut
    EXPECT_EQ(v().TapCount, 1);
    // 0.6 s after the tap in all, just past the half second that the needle takes to be offered
    // again.
    runFor(0.3);
    EXPECT_EQ(v().UTool12->opacity(), TreatmentLevel::kArmed);
    EXPECT_EQ(v().Wound->image(), "QRV_120521_V3Stitch2.png");
    tapAt(worldOf(v().UTool12));
    EXPECT_EQ(v().TapCount, 2);
}

TEST_F(Level3Test, TheSecondSprayGoesBackToItsOwnPlace) {
    start();
    ASSERT_TRUE(playUntil(3));
    down(worldOf(v().Tool[3]));
    // A few moves on the skin, far short of the 123 that would finish the rub, so letting go sends
    // the spray home.
    slideTo(at({339, 397}), 4);
    up();
    runFor(0.55);
    EXPECT_TRUE(v().Tool[3]->visible());
    EXPECT_FALSE(v().Tool[0]->visible());
    EXPECT_TRUE(parked(v().UTool11));
}

TEST_F(Level3Test, ARetractorLetGoShortOfTheCutGoesBackClosedAndIsOfferedAgain) {
    start();
    ASSERT_TRUE(playUntil(10));
    down(worldOf(v().Tool[10]));
    slideTo(at({450, 300}), 6);  // below the cut: no hit yet
    EXPECT_TRUE(v().drags()[View3::RetractorDrag].on);
    up();
    runFor(0.55);
    EXPECT_TRUE(parked(v().PluckerB));
    EXPECT_TRUE(v().Tool[10]->visible());
    EXPECT_TRUE(near(v().PluckerL->position(), {167, 214}));
    // Looked at between the tool's return and its next arming: the handle belongs to step 11 and
    // must not be offered while step 10 is open.
    EXPECT_NE(v().PluckerH->opacity(), TreatmentLevel::kArmed) << "the handle waits for the retractor";
    runFor(0.2);
    EXPECT_EQ(v().StepNo, 10);
    EXPECT_EQ(v().Tool[10]->opacity(), TreatmentLevel::kArmed);
}

TEST_F(Level3Test, APenBroughtUpFromBelowStillDrawsTheLineFromTheTopDown) {
    start();
    ASSERT_TRUE(playUntil(8));
    down(worldOf(v().Tool[8]));
    slideTo(at({423, 300}), 6);
    slideTo(at({423, 760}), 12);  // up into the line's box from below: the pen's tip meets it there
    // The hit ends the drag while the finger is still down; from there on the pen moves by itself.
    EXPECT_FALSE(v().drags()[View3::PenDrag].on);
    up();
    // it goes to the top of the line first, and only there does the line start
    EXPECT_TRUE(runUntil([&] { return v().MarkLine->percentage() > 0; }, 0.6));
    // The top of the line, within 6 because the pen may already have moved on a little by the time
    // the fill is first seen above 0.
    EXPECT_TRUE(near(v().UTool8->position(), {489, 828}, 6.0f));
    float lastY = v().UTool8->position().y, lastFill = 0;
    // Four samples reach 1.8 s after the start, and at each the pen must be lower and the line
    // longer than before. The 0.3 s that follow have to complete it, so the drawing takes between
    // 1.8 and about 2.1 s.
    for (int i = 0; i < 4; ++i) {
        runFor(0.45);
        EXPECT_LT(v().UTool8->position().y, lastY) << "the pen goes down the line";
        EXPECT_GT(v().MarkLine->percentage(), lastFill);
        lastY = v().UTool8->position().y;
        lastFill = v().MarkLine->percentage();
    }
    runFor(0.3);
    EXPECT_FLOAT_EQ(v().MarkLine->percentage(), 100);
    // Turned half round, the bar's filled part is its top on the screen.
    EXPECT_FLOAT_EQ(v().MarkLine->rotation(), 180);
}

}  // namespace

namespace {

// --- what a child hears and sees, step by step ---------------------------------------------------------

using seen::Tray;
using Step3 = seen::Step<View3>;
constexpr const char* kTap = "Tap Button.mp3";
constexpr const char* kExit = "exit_sfx.mp3";
constexpr const char* kEntry = "entry_sfx.mp3";
// Also the loop of the foam in step 1, not of the two sprays alone.
constexpr const char* kSpray = "QRV_120521_V3WaterSpraySFX.mp3";
constexpr const char* kCreamRub = "QRV_120521_V1creamRubSFX.mp3";
constexpr const char* kCreamDrop = "QRV_120521_V1CreamDropSFX.mp3";
constexpr const char* kHandle = "QRV_120521_V3HandleOpenSFX.mp3";
// Where the stars appear, which need not be where the hint points: the antiseptic is dropped at
// {307, 583} but cheered at {338, 578}.
constexpr Vec2 kSkin{339, 397}, kAntiseptic{338, 578}, kCut{322, 653};
constexpr double kSwap = 1.2;  // the tray's last move (0.5 s) and the arming's delay (0.7 s)

// clang-format off
const Step3 kSeen3[] = {
    // step, one-shot sounds, loop, stars, tray, quiet, tool, home (0: stays at), at, re-armed after
    {0, {{kTap}, {kExit}, {kEntry}}, kSpray, {kSkin}, Tray::AwayAndBack, kSwap, &View3::UTool11, 1},
    {1, {{kTap}, {kExit}, {kEntry}}, kSpray, {kSkin}, Tray::AwayAndBack, kSwap, &View3::UTool2, 2},
    {2, {{kTap}, {kExit}, {kEntry}}, "QRV_120521_V3TrimmerSFX.mp3", {kSkin}, Tray::AwayAndBack, kSwap, &View3::UTool3, 3},
    {3, {{kTap}, {kExit}, {kEntry}}, kSpray, {kSkin}, Tray::AwayAndBack, kSwap, &View3::UTool11, 4},
    {4, {{kTap}, {kExit}, {kEntry}}, "QRV_120521_V3TowelrubSFX.mp3", {kSkin}, Tray::AwayAndBack, kSwap, &View3::UTool4, 5},
    {5, {{kTap}, {kCreamDrop, 2}, {kExit}, {kEntry}}, nullptr, {kAntiseptic}, Tray::AwayAndBack, kSwap, &View3::UTool5, 6},
    {6, {{kTap}, {kExit}, {kEntry}}, kCreamRub, {kAntiseptic}, Tray::AwayAndBack, kSwap, &View3::UTool6, 7},
    {7, {{kTap}, {"QRV_120521_V2InjectionSnd.mp3"}, {kExit}, {kEntry}}, nullptr, {{315, 477}}, Tray::AwayAndBack, kSwap, &View3::UTool7, 8},
    {8, {{kTap}, {"WQ_020120_V1_PenLineDrawSFX.mp3"}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View3::UTool8, 9},
    {9, {{kTap}, {"QRV_120521_V3CutterSFX.mp3"}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View3::UTool9, 10},
    // Armed 0.7 s after the drop; the tray leaves once the retractor is on the cut (0.5 s), and is still on
    // its way when the handle is offered.
    {10, {{kTap}, {kExit}}, nullptr, {}, Tray::Unchecked, 0.2, &View3::PluckerB, 0, {327, 405}},
    {11, {{kTap}, {kHandle}, {kEntry}}, nullptr, {}, Tray::Back, 0.7},
    {12, {{kTap}, {kExit}}, "QRV_120521_V3LesarLightSFX.mp3", {kCut}, Tray::Away, kSwap, &View3::UTool10, 12},
    {13, {{kTap}, {"ZoomIn2.mp3"}}, nullptr, {}, Tray::Still, 0.7},
    // Nine pieces, each cheered at its place; the panel closes (0.5 s) and the arming follows after 0.5 s.
    {14, {{kTap, 9}, {"WQ_020120_V1_Bone_MatchSFX.mp3", 9}, {"ZoomOut1.mp3"}}, nullptr,
     {{550, 552}, {335, 505}, {174, 552}, {497, 647}, {335, 600}, {550, 742}, {336, 695}, {174, 741}, {335, 790}},
     Tray::BackEasedIn, 1.0, nullptr, 0, {}, 0.5},
    {15, {{kTap}, {"QRV_120521_V3CementGunSFX.mp3"}, {kExit}}, nullptr, {}, Tray::Away, kSwap, &View3::UTool11A, 13},
    {16, {{kTap}, {kHandle}, {kEntry}}, nullptr, {}, Tray::Back, 0.7},
    {17, {{kTap}}, nullptr, {}, Tray::Still, -1, &View3::UTool12, 0, {148, 840}},
    {18, {{"QRV_120521_V1Stichsnd.mp3", 7}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View3::UTool12, 14, {}, 0.51},
    {19, {{kTap}, {kCreamDrop}, {kExit}}, nullptr, {kCut}, Tray::Away, kSwap, &View3::UTool13, 15},
    {20, {{kEntry}}, kCreamRub, {kCut}, Tray::BackEasedIn, 0.7},
    {21, {{kTap}}, nullptr, {}, Tray::Still, -1, &View3::UTool14, 0, {389, 741}},
    // The roll goes home, the tray leaves with it, the celebration after 1 s and the next button 0.5 s on.
    {22, {{kTap, 3}, {"QRV_120521_V1PatoSFX.mp3", 3}, {kExit}, {"Level Complete particle.mp3"}}, nullptr, {}, Tray::Away, 0.5, &View3::UTool14, 16, {}, 0.8},
};
// clang-format on

class Level3Seen : public Level3Test, public ::testing::WithParamInterface<Screen> {};

// Complements the play-through: that one checks the state after each step, this one the sounds,
// stars, tray moves and timing on the way, row by row from kSeen3.
TEST_P(Level3Seen, EachStepSoundsCheersMovesTheTrayAndPutsItsToolWhereItShould) {
    useScreen(GetParam());
    expectEveryStepSeen(kSeen3,
                        [](View3& l) {
                            // The nodes that kSeen3 names as tools, each listed once even where
                            // two steps use it. A tool newly used in the table belongs here as
                            // well. The pair after this function is the tray's x at rest and away,
                            // 573 and 573 + 900.
                            return std::vector<const eng::Node*>{l.UTool11, l.UTool2,   l.UTool3,  l.UTool4,
                                                                 l.UTool5,  l.UTool6,   l.UTool7,  l.UTool8,
                                                                 l.UTool9,  l.PluckerB, l.UTool10, l.UTool11A,
                                                                 l.UTool12, l.UTool13,  l.UTool14};
                        },
                        {573, 1473});
}
INSTANTIATE_TEST_SUITE_P(Screens, Level3Seen, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
