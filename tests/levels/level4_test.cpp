// Level 4 played by touches only, as a child follows the hint hand, on a plain screen and on a tall one
// with a banner; the state each step leaves; its counted rubs; the shower's loop; the pop-ups' edge cases.
#include <functional>

#include "engine/scene/particle_system.h"
#include "level4_driver.h"
#include "step_witness.h"

namespace {

using eng::Vec2;

// Step 12 comes because the finger lets go while a splinter is held; 15 re-arms per bone, 20 per plaster.
const std::vector<int> kArmings = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                   14, 15, 15, 15, 15, 16, 17, 18, 19, 20, 20, 20, 20, 20};

// Each name must turn up at least once in what the play-through gathers as `heard`; order and
// number of plays are not checked, so a sound shared by several steps needs only one entry.
const char* const kLevelSounds[] = {
    "QRV_120521_V4Shower.mp3",
    "QRV_120521_V3TowelrubSFX.mp3",
    "QRV_120521_V2InjectionSnd.mp3",
    "QRV_120521_V2SpraySingleSfx.mp3",
    "QRV_120521_V2GermKillSnd.mp3",
    "Qrv_120521_V1_RollSfx.mp3",
    "QRV_120521_V1PluckerSnd.mp3",
    "QRV_120521_V3Bone_MatchSFX.mp3",
    "QRV_120521_V1CreamDropSFX.mp3",
    "QRV_120521_V2BandageSnd.mp3",
    "QRV_120521_V1PatoSFX.mp3",
    "ZoomIn2.mp3",
    "ZoomOut1.mp3",
    "Tap Button.mp3",
    "entry_sfx.mp3",
    "exit_sfx.mp3",
    "Level Complete particle.mp3",
};

// Tray resting places in the level layer's own coordinates. checkLeft() compares them after
// converting from world space, so the same numbers serve the plain screen and the scaled tall one.
constexpr Vec2 kTrayRight{578, 227};
constexpr Vec2 kTrayLeft{180, 157};
constexpr Vec2 kTrayAway{-320, 157};

// Runs once for each Screen value. The test body drives the steps with the inherited playStep(),
// and checkLeft() holds one row of expectations for each step from 0 to 20, so a new step needs a
// row here as well as a case in the driver.
class Level4PlayThrough : public Level4Test, public ::testing::WithParamInterface<Screen> {
  public:
    /// The state a step leaves, checked when the next arming (or the next button) has come: which
    /// pictures are gone, shown or changed, where the tools and trays came to rest.
    void checkLeft(int step, int nth) {
        // nth counts repeats of the same step from zero: the third bone of step 15 arrives as nth
        // 2, and a step played once arrives as 0.
        View4& v = level();
        // Goes through world space into the level's layer, so nodes with different parents (a
        // tray, a tool, the progress bar) can be compared in one coordinate system. Half a unit of
        // drift is allowed.
        auto at = [&](const eng::Node* n, Vec2 where) {
            const Vec2 is = v.toNodeSpace(worldOf(n));
            EXPECT_TRUE(near(is, where, 0.5f)) << "at " << is.x << ", " << is.y;
        };
        auto parked = [&](const eng::Node* n) { at(n, kParked); };
        // k counts from one while the array counts from zero: onlyTool(2) wants Tool[1] visible
        // and the other fourteen hidden. It looks at visibility only, not at which tool is armed.
        auto onlyTool = [&](int k) {
            for (int j = 1; j <= 15; ++j)
                EXPECT_EQ(v.Tool[j - 1]->visible(), j == k) << "step " << step << " tool " << j;
        };
        SCOPED_TRACE("after step " + std::to_string(step));
        switch (step) {
            case 0:
                EXPECT_EQ(int{v.LegDust->opacity()}, 0) << "no ghost of the dirt";
                EXPECT_TRUE(v.WaterDrops->visible());
                EXPECT_FALSE(v.ShowerSpray->isActive());
                EXPECT_FALSE(v.RubSoundOn());
                EXPECT_FLOAT_EQ(v.ZoneMarker->scale(), 3);
                parked(v.UTool1);
                onlyTool(2);
                at(v.Tray, kTrayRight);
                break;
            case 1:
                EXPECT_FALSE(v.WaterDrops->visible());
                EXPECT_TRUE(v.Leg->visible());
                EXPECT_FLOAT_EQ(v.ZoneMarker->scale(), 3);
                // The towel counts its rubs in DoneCount, and the germs and bones use the same
                // counter later, so it has to be back at zero before another counted step begins.
                EXPECT_EQ(v.DoneCount, 0);
                parked(v.UTool2);
                onlyTool(3);
                at(v.Tray, kTrayAway);
                break;
            case 2:
                EXPECT_FALSE(v.Leg->visible());
                EXPECT_TRUE(v.ZLeg->visible());
                // zoneArmed() compares the marker's opacity for equality with the armed values, so
                // one below marks the tap as spent while the marker looks practically the same.
                // The pop-up steps 7 and 14 follow the same pattern.
                EXPECT_EQ(int{v.ZoneMarker->opacity()}, View4::kZoomInArmed - 1);
                at(v.Tray, kTrayLeft);
                break;
            case 3:
                EXPECT_EQ(v.UTool3->image(), "QRV_120521_V4UTool3A6.png");
                EXPECT_FALSE(v.InjectMark->visible());
                EXPECT_EQ(v.Tool[2]->image(), "QRV_120521_V4Tool31.png");
                parked(v.UTool3);
                onlyTool(4);
                at(v.Tray, kTrayLeft);
                break;
            case 4:
                EXPECT_EQ(int{v.NailDirt->opacity()}, 0);
                parked(v.UTool4);
                onlyTool(5);
                break;
            case 5:
                for (eng::Sprite* line : v.WaterLine) EXPECT_EQ(int{line->opacity()}, 255);
                EXPECT_EQ(v.UTool5->image(), "QRV_120521_V4UTool5.png");
                parked(v.UTool5);
                onlyTool(6);
                break;
            case 6:
                for (eng::Sprite* line : v.WaterLine) EXPECT_EQ(int{line->opacity()}, 0);
                EXPECT_EQ(int{v.NailGerm->opacity()}, 255);
                parked(v.UTool6);
                onlyTool(7);
                at(v.Tray, kTrayAway);
                break;
            case 7:
                // The pop-ups are opened and closed by scale: 1 is fully open, 0 is closed. Exact
                // values here also show that the opening animation has finished before the next
                // step is armed.
                EXPECT_FLOAT_EQ(v.GermPopup->scale(), 1);
                EXPECT_EQ(int{v.BlackBg->opacity()}, 255);
                EXPECT_EQ(int{v.ZoneMarker->opacity()}, View4::kGermPopupArmed - 1);
                at(v.Tray, kTrayLeft);
                break;
            case 8:
                for (eng::Sprite* germ : v.Germ) EXPECT_FLOAT_EQ(germ->scale(), 0);
                EXPECT_FALSE(v.NailGerm->visible());
                EXPECT_FLOAT_EQ(v.GermPopup->scale(), 0);
                EXPECT_EQ(int{v.BlackBg->opacity()}, 0);
                EXPECT_EQ(v.DoneCount, 0);
                parked(v.UTool7);
                onlyTool(8);
                at(v.Tray, kTrayLeft);
                // ToolPosI5 shifts the bar's resting height, so it is added here too instead of
                // being folded into a fixed number. After step 9 the bar rests 900 units higher
                // than after this one.
                at(v.ProgressBack, {474, static_cast<float>(950 + ToolPosI5)});
                break;
            case 9:
                EXPECT_EQ(v.NailB1->image(), "QRV_120521_V4NailB.png");
                // The cloth adds 2 for each accepted rub, so 122 rubs give 244, just under this
                // bound. Reaching 245 therefore takes the last, 123rd rub, which brings it to 246
                // and not to a full 255.
                EXPECT_GE(int{v.UTool8Up->opacity()}, 245);
                parked(v.UTool8);
                onlyTool(9);
                at(v.ProgressBack, {474, static_cast<float>(1850 + ToolPosI5)});
                break;
            case 10:
                EXPECT_EQ(int{v.NailInj->opacity()}, 0);
                parked(v.UTool9);
                onlyTool(10);
                at(v.Tray2, {578, 157});
                break;
            case 11:
                // The driver lets go here with a splinter still held, so the tweezers wait in the
                // open instead of parking. Step 12 then arms UTool10 itself, which is why
                // touchables() lists it beside the tray tools and why Tool[9] stays hidden.
                EXPECT_TRUE(v.Holding);
                EXPECT_FALSE(v.GlassB[0]->visible());
                EXPECT_EQ(v.UTool10->image(), "QRV_120521_V4UTool101.png");
                at(v.UTool10, {425, 699});
                EXPECT_FALSE(v.Tool[9]->visible());
                break;
            case 12:
                for (int k = 0; k < 3; ++k) {
                    EXPECT_FALSE(v.GlassB[k]->visible());
                    EXPECT_TRUE(v.TrayGlass[k]->visible());
                }
                EXPECT_EQ(v.UTool10->image(), "QRV_120521_V4UTool10.png");
                parked(v.UTool10);
                at(v.Tray2, {1478, 157});
                onlyTool(11);
                break;
            case 13:
                EXPECT_FLOAT_EQ(v.XrayPopup->scale(), 1);
                EXPECT_EQ(int{v.BlackBg2->opacity()}, 255);
                at(v.UTool11, {339 - 800, 355});
                at(v.Tray, kTrayAway);
                EXPECT_TRUE(v.Tool[11]->visible());
                break;
            case 14:
                EXPECT_FLOAT_EQ(v.BonePopupLayer->scale(), 1);
                EXPECT_EQ(int{v.ZoneMarker->opacity()}, View4::kBonePopupArmed - 1);
                break;
            case 15:
                // The driver sets the first loose bone still visible, so the bones go in array
                // order. After the second one (nth 1) slots 0 and 1 are filled and bones 2 and 3
                // still lie loose.
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ(v.BoneSlot[k]->visible(), k <= nth) << "bone " << k + 1;
                    EXPECT_EQ(v.LooseBone[k]->visible(), k > nth) << "bone " << k + 1;
                }
                parked(v.HeldBone);
                // Only the fourth bone closes both pop-ups, changes the film's picture and brings
                // the tray back; after the first three the step simply arms again.
                if (nth == 3) {
                    EXPECT_FLOAT_EQ(v.BonePopupLayer->scale(), 0);
                    EXPECT_FLOAT_EQ(v.XrayPopup->scale(), 0);
                    EXPECT_EQ(int{v.BlackBg2->opacity()}, 0);
                    EXPECT_EQ(v.BonePop->image(), CHARACTER_NO == 2 ? "QRV_120521_V4BonePop22.png"
                                                                    : "QRV_120521_V4BonePop12.png");
                    at(v.Tray, kTrayLeft);
                }
                break;
            case 16:
                EXPECT_TRUE(v.Cream1->visible());
                EXPECT_EQ(v.UTool12->image(), "QRV_120521_V4UTool12.png");
                parked(v.UTool12);
                onlyTool(13);
                break;
            case 17:
                EXPECT_TRUE(v.Cream2->visible());
                parked(v.UTool13);
                onlyTool(14);
                break;
            case 18:
                EXPECT_TRUE(v.Bandage->visible());
                EXPECT_EQ(v.DoneCount, 0);
                parked(v.HeldBandage);
                onlyTool(15);
                break;
            case 19:
                // The plaster tool rests here instead of at kParked because step 20 taps it in
                // place, once for each plaster. It parks only after the fifth.
                at(v.UTool14, {293, 685});
                break;
            case 20:
                // Plasters appear one for each tap: with nth 2 the first three are opaque and the
                // last two still fully transparent.
                for (int k = 0; k < 5; ++k)
                    EXPECT_EQ(int{v.Pato[k]->opacity()}, k <= nth ? 255 : 0) << "plaster " << k + 1;
                if (nth == 4) {
                    parked(v.UTool14);
                    onlyTool(15);
                    at(v.Tray, kTrayAway);
                }
                break;
            default:
                ADD_FAILURE() << "no row for step " << step;
        }
    }
};

TEST_P(Level4PlayThrough, FromTheFirstArmingToLevelSelection) {
    useScreen(GetParam());
    start();
    if (GetParam().tall) {
        // The tall screen must give 0.8 - 90/1280 = 0.7296875 as the vertical scale.
        EXPECT_NEAR(level().scaleY(), 0.8 - 90.0 / 1280.0, 1e-5);
    }
    std::vector<std::string> heard;
    std::vector<int> armings;
    // -1 means that nothing has been played yet, so the first arming has no earlier step to check.
    int lastStep = -1;
    int nth = 0;
    // The limit only keeps a level that re-arms the same step forever from hanging the test. A
    // good run needs 29 passes: 28 armings and one more that finds the next button.
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(runUntil([&] { return armed() || nextShown(); })) << "stuck at step " << level().StepNo;
        // This must stay ahead of the break below, or the state left by the last plaster would go
        // unchecked. It also has to run before nth is updated, since nth still belongs to the step
        // just played.
        if (lastStep >= 0) checkLeft(lastStep, nth);
        if (nextShown()) break;
        const int step = level().StepNo;
        // Repeated armings count up and a new step starts again at zero, so four armings of step
        // 15 give 0, 1, 2, 3.
        nth = step == lastStep ? nth + 1 : 0;
        armings.push_back(step);
        lastStep = playStep();
        for (auto& f : playedNow()) heard.push_back(std::move(f));
    }
    EXPECT_EQ(armings, kArmings);
    ASSERT_TRUE(nextShown());

    View4& v = level();
    EXPECT_TRUE(celebrated());
    // Picks up what sounded after the last step's own sounds were collected, such as the effects
    // of the level's completion, before the list is checked.
    for (auto& f : playedNow()) heard.push_back(std::move(f));
    for (const char* sound : kLevelSounds) EXPECT_GT(count(heard, sound), 0) << sound;

    tapAt(worldOf(v.NextBtn));
    EXPECT_EQ(LEVEL_NO, 1);
    runFor(0.6);
    EXPECT_EQ(sceneName(), "LoadingScreen");
    runFor(5.6);
    EXPECT_EQ(sceneName(), "LevelScreen");

    // Only missing files whose name contains this level's prefix fail the test; other names in the
    // log are let through.
    for (const std::string& name : eng::log::takeMissing()) {
        EXPECT_EQ(name.find("QRV_120521_V4"), std::string::npos) << "missing " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Level4PlayThrough, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// --- counted rubs: each stopped one move short (the finger lifts), then finished ---------------------

struct RubCase {
    const char* name;
    int step;
    int moves;  // accepted moves that finish the step
    // Index into the level's drags(), used through dragOn() to see whether the rub is still
    // running.
    int drag;
    Vec2 tip;  // the probe's offset from the finger
    // Percent the bar gains for each accepted move. The product need not reach 100: 82 shower
    // moves make 95.94, and the finished step is expected to show 100 all the same.
    float progress;
};

const RubCase kRubCases[] = {
    {"shower", 0, 82, View4::ShowerDrag, Level4Test::kShowerTip, 1.17f},
    {"towel", 1, 100, View4::TowelDrag, {0, 0}, 1.0f},
    {"cloth", 9, 123, View4::ClothDrag, {0, 0}, 0.78f},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// RubCase. Failures then show the case's name instead of the struct's raw bytes.
void PrintTo(const RubCase& c, std::ostream* os) {
    *os << c.name;
}

class Level4Rubs : public Level4Test, public ::testing::WithParamInterface<RubCase> {};

// Pins the exact count from both sides: one move short the drag must still be on, and after
// letting go and taking the tool again a single move must finish it. A change to how many rubs a
// step needs has to be made in kRubCases too.
TEST_P(Level4Rubs, FinishAfterTheirCountAndNotBefore) {
    const RubCase& c = GetParam();
    start();
    playToStep(c.step);
    ASSERT_EQ(level().StepNo, c.step);
    View4& v = level();
    // The result is dropped on purpose: reading the log empties it, so the loop looked for below
    // can only come from this step.
    audioCalls();
    eng::Sprite* tool = armedTool();
    ASSERT_NE(tool, nullptr);
    const Vec2 place = tipOn(v.ZoneMarker, c.tip);
    grab(tool);
    move(place);  // the first move onto the target is the first rub
    // Together with the move above this makes moves - 1 in all: for the shower, 1 + 80 = 81.
    // Alternating 5 units to either side changes the finger's position every time while keeping
    // the probe near the target. Single move() calls are used because rubUntil() would give no
    // exact count.
    for (int i = 1; i < c.moves - 1; ++i) move(place + Vec2{(i % 2) ? 5.0f : -5.0f, 0});
    EXPECT_TRUE(dragOn(c.drag)) << "done after " << c.moves - 1 << " moves";
    EXPECT_NEAR(v.ProgressBar->percentage(), static_cast<float>(c.moves - 1) * c.progress, 0.05f);
    if (c.step == 0) {
        // 12 is 255 - 81 * 3. One more fade of that size would leave 9, so the zero expected once
        // the step is done is a check of its own.
        EXPECT_EQ(int{v.LegDust->opacity()}, 12);
    }
    if (c.step == 1) {
        EXPECT_EQ(v.DoneCount, c.moves - 1);
    }
    if (c.step == 9) {
        EXPECT_EQ(int{v.UTool8Up->opacity()}, 2 * (c.moves - 1));
    }

    // The finger lifts one move short: the loop stops by its own id, the tool goes back, the step comes
    // again.
    const auto before = audioCalls();
    // Zero stands for no loop found. If several looped plays were logged, the last one wins, being
    // the one that should still sound.
    int loopId = 0;
    for (const auto& call : before) {
        if (call.op == "play" && call.loop) loopId = call.id;
    }
    ASSERT_GT(loopId, 0) << "the step's loop plays";
    up();
    bool stopped = false;
    // The log was read just before the finger lifted, so a matching stop here can only have come
    // from up() itself.
    for (const auto& call : audioCalls()) stopped |= call.op == "stop" && call.id == loopId;
    EXPECT_TRUE(stopped) << "the loop stops when the finger lifts";
    EXPECT_FALSE(v.RubSoundOn());
    ASSERT_TRUE(waitArmed(2.0));
    EXPECT_EQ(armedTool(), tool);

    // Taken again, one more move finishes it: nothing done was lost.
    grab(tool);
    move(place);
    const auto after = audioCalls();
    int secondId = 0;
    bool secondStopped = false;
    // The calls are read in order, and a stop counts only once a looped play has set secondId. A
    // stop logged before the new loop began cannot pass for the one that ends it.
    for (const auto& call : after) {
        if (call.op == "play" && call.loop) secondId = call.id;
        secondStopped |= call.op == "stop" && call.id == secondId && secondId > 0;
    }
    EXPECT_GT(secondId, 0);
    EXPECT_TRUE(secondStopped) << "the loop stops by its own id when the step is done";
    EXPECT_NE(MuteSnd2, secondId) << "the loop never takes the last effect's place";
    // Checked before up(), so it is the finished step and not the lifted finger that has ended the
    // drag.
    EXPECT_FALSE(dragOn(c.drag)) << "the drag ends with the step even while the finger stays down";
    EXPECT_FALSE(v.RubSoundOn());
    EXPECT_FLOAT_EQ(v.ProgressBar->percentage(), 100);
    if (c.step == 0) {
        EXPECT_EQ(int{v.LegDust->opacity()}, 0) << "rubbed clean, not left faint";
        EXPECT_FALSE(v.ShowerSpray->isActive());
    }
    if (c.step == 1) {
        EXPECT_EQ(v.DoneCount, 0);
    }
    up();
    ASSERT_TRUE(waitArmed(4.0));
    EXPECT_EQ(v.StepNo, c.step + 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, Level4Rubs, ::testing::ValuesIn(kRubCases),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the patient's pictures, and the touches the Parts single out ---------------------------------

TEST_F(Level4Test, ThePicturesMatchThePatient) {
    // Patients 1 and 3 share one set of pictures; only patient 2 has its own.
    const struct {
        int character;
        const char* leg;
        const char* closeUp;
        const char* film;
    } cases[] = {{1, "QRV_120521_V4Leg1.png", "QRV_120521_V4ZLeg1.png", "QRV_120521_V4BonePop11.png"},
                 {2, "QRV_120521_V4Leg2.png", "QRV_120521_V4ZLeg2.png", "QRV_120521_V4BonePop21.png"},
                 {3, "QRV_120521_V4Leg1.png", "QRV_120521_V4ZLeg1.png", "QRV_120521_V4BonePop11.png"}};
    for (const auto& c : cases) {
        useScreen(kPlainScreen);
        // Has to be set before start(), because the pictures are checked straight after the scene
        // is created. Each round starts a new scene for the same reason.
        CHARACTER_NO = c.character;
        start();
        EXPECT_EQ(level().Leg->image(), c.leg) << c.character;
        EXPECT_EQ(level().ZLeg->image(), c.closeUp) << c.character;
        EXPECT_EQ(level().BonePop->image(), c.film) << c.character;
    }
}

TEST_F(Level4Test, AHiddenTrayToolAtTheSamePlaceDoesNotAnswer) {
    start();
    playToStep(1);
    View4& v = level();
    // The shower lies hidden where the towel is offered; only the armed towel is taken.
    ASSERT_TRUE(v.Tool[0]->boundingBox().containsPoint(v.Tray->toNodeSpace(worldOf(v.Tool[1]))));
    grab(v.Tool[1]);
    EXPECT_TRUE(dragOn(View4::TowelDrag));
    EXPECT_FALSE(dragOn(View4::ShowerDrag));
    // The tray's picture is hidden while the tool is in hand, so the child never sees the towel
    // twice.
    EXPECT_FALSE(v.Tool[1]->visible());
    up();
}

TEST_F(Level4Test, AGermAlreadyHitIsNotCountedAgain) {
    start();
    playToStep(8);
    View4& v = level();
    grab(armedTool());
    carryTo(tipOn(v.Germ[2], kZapperTip));
    // The count is remembered instead of expected to be 1, since the zapper's tip may touch other
    // germs on its way to this one.
    const int killed = v.DoneCount;
    EXPECT_GE(killed, 1);
    // The driver's step 8 uses the same rule: a germ is a target only while its scale is exactly
    // 1.
    EXPECT_NE(v.Germ[2]->scale(), 1.0f) << "shrinking, marked as hit";
    // Empties the sound log, so the kill sounds already played do not count in the check below.
    audioCalls();
    wiggle(finger(), 6);
    EXPECT_EQ(v.DoneCount, killed);
    EXPECT_EQ(count(playedNow(), "QRV_120521_V2GermKillSnd.mp3"), 0);
    up();
    // Let go, the killer goes back and is offered again, with the hint on the next germ still there.
    ASSERT_TRUE(waitArmed(2.0));
    EXPECT_EQ(armedTool(), v.Tool[6]);
    EXPECT_NE(hint(), nullptr);
}

TEST_F(Level4Test, ABoneLetGoFliesBackAndASetBoneIsNeverTakenAgain) {
    start();
    playToStep(15);
    View4& v = level();
    for (eng::Sprite* b : v.LooseBone)
        EXPECT_EQ(int{b->opacity()}, TreatmentLevel::kArmed) << "all four are armed";

    // Bone 2 let go away from its place: it flies back, shows again, and is armed again after 0.7 s.
    grab(v.LooseBone[1]);
    EXPECT_FALSE(v.LooseBone[1]->visible());
    EXPECT_EQ(v.HeldBone->image(), "QRV_120521_V4Bone2.png");
    carryTo(worldOf(v.BoneSlot[0]));  // another bone's place does not take it
    EXPECT_FALSE(v.BoneSlot[0]->visible());
    up();
    // Stops between two moments: the flight back is over and the bone shows again, but it is not
    // yet armed. The wait below adds up to 0.3 s, 0.85 s in all, which leaves a little room beyond
    // the 0.7 s.
    runFor(0.55);
    EXPECT_TRUE(v.LooseBone[1]->visible());
    EXPECT_TRUE(near(v.HeldBone->position(), kParked));
    ASSERT_TRUE(waitArmed(0.3));
    EXPECT_EQ(int{v.LooseBone[1]->opacity()}, TreatmentLevel::kArmed);

    // Bone 1 set: its old place does nothing any more, and the pop-up stays open.
    grab(v.LooseBone[0]);
    carryTo(worldOf(v.BoneSlot[0]));
    up();
    ASSERT_TRUE(waitArmed(2.0));
    EXPECT_TRUE(v.BoneSlot[0]->visible());
    EXPECT_EQ(v.DoneCount, 1);
    audioCalls();
    // Touches the layer point where bone 1 first lay. No drag and no tap sound may follow, so a
    // hidden bone must not answer a touch although its node is still there.
    down(worldAt({593, 380}));
    EXPECT_FALSE(dragOn(View4::BoneDrag));
    EXPECT_EQ(count(playedNow(), "Tap Button.mp3"), 0);
    up();
    EXPECT_FLOAT_EQ(v.BonePopupLayer->scale(), 1);
    EXPECT_EQ(v.StepNo, 15);
}

}  // namespace

namespace {

// The shower held when Back brings the prompt: the lift is lost under it, so the shower is let go at
// once; its loop stops by its own id and its water stops, and after No it is offered again.
TEST_F(Level4Test, TheShowerHeldUnderThePromptStopsItsLoopAndWater) {
    start();
    playToStep(0);
    View4& v = level();
    audioCalls();
    grab(armedTool());
    slideTo(tipOn(v.ZoneMarker, kShowerTip));
    int loopId = 0;
    // The file name is compared as well as the loop flag, so another looping sound in the level
    // cannot be taken for the shower.
    for (const auto& call : audioCalls()) {
        if (call.op == "play" && call.loop && call.file == "QRV_120521_V4Shower.mp3") loopId = call.id;
    }
    ASSERT_GT(loopId, 0);
    EXPECT_TRUE(v.ShowerSpray->isActive());
    back();
    runFor(0.1);
    ASSERT_EQ(sceneName(), "Ad_Popup");
    // These checks run while the prompt is still open, so the stop has to come when the prompt
    // appears and not on the return to the level.
    bool stopped = false;
    for (const auto& call : audioCalls()) stopped |= call.op == "stop" && call.id == loopId;
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(v.ShowerSpray->isActive());
    EXPECT_FALSE(v.drags()[View4::ShowerDrag].on);
    back();  // the prompt's Back returns to the level
    runFor(0.1);
    ASSERT_EQ(sceneName(), "View4");
    ASSERT_TRUE(waitArmed(2.0));
    EXPECT_EQ(armedTool(), v.Tool[0]);
    EXPECT_FALSE(v.RubSoundOn());
    // The log was last read under the prompt, so it now covers the return and the new arming. A
    // resume with the old id would mean that the loop had only been paused with the rest of the
    // sound.
    for (const auto& call : audioCalls()) {
        EXPECT_FALSE(call.op == "resume" && call.id == loopId) << "a stopped loop never comes back";
    }
}

}  // namespace

namespace {

// --- what a child hears and sees, step by step ---------------------------------------------------------

using seen::Tray;
using Step4 = seen::Step<View4>;
constexpr const char* kTap = "Tap Button.mp3";
constexpr const char* kExit = "exit_sfx.mp3";
constexpr const char* kEntry = "entry_sfx.mp3";
constexpr const char* kTowel = "QRV_120521_V3TowelrubSFX.mp3";
constexpr const char* kCreamDrop = "QRV_120521_V1CreamDropSFX.mp3";
constexpr double kSwap = 1.2;  // the tray's last move (0.5 s) and the arming's delay (0.7 s)

// The tray rests on the right for the first two steps and swaps by going out to the right, is then put on
// the left, and swaps by going out to the left.
// The germs wander about their places, and are cheered where they are hit.
// clang-format off
const Step4 kSeen4[] = {
    // step, one-shot sounds, loop, stars, tray, quiet, tool, home (0: stays at, -1: put away heading for), at, re-armed after
    {0, {{kTap}, {kExit}, {kEntry}}, "QRV_120521_V4Shower.mp3", {{203, 428}}, Tray::AwayAndBack, kSwap, &View4::UTool1, 1},
    {1, {{kTap}, {kExit}}, kTowel, {{203, 428}}, Tray::AwayThenPlaced, kSwap, &View4::UTool2, 2},
    {2, {{kTap}, {kEntry}}, nullptr, {}, Tray::Back, 0.7},
    {3, {{kTap}, {"QRV_120521_V2InjectionSnd.mp3"}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View4::UTool3, 3},
    // The scraper scrapes twice with a tap's sound.
    {4, {{kTap, 3}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View4::UTool4, 4},
    {5, {{kTap}, {"QRV_120521_V2SpraySingleSfx.mp3"}, {kExit}, {kEntry}}, nullptr, {}, Tray::AwayAndBack, kSwap, &View4::UTool5, 5},
    {6, {{kTap}, {"QRV_120521_V2SpraySingleSfx.mp3"}, {kExit}}, nullptr, {}, Tray::Away, kSwap, &View4::UTool6, 6},
    // The pop-up opens at the tap; the tray comes back 0.7 s on, and the arming 1.3 s after the tap.
    {7, {{kTap}, {"ZoomOut1.mp3"}, {kEntry}}, nullptr, {}, Tray::Back, 0.6},
    // The pop-up closes with the tray away, which then comes back eased in.
    {8, {{kTap}, {"QRV_120521_V2GermKillSnd.mp3", 4}, {kExit}, {"ZoomIn2.mp3"}, {kEntry}}, nullptr,
     {{546, 731}, {260, 264}, {418, 480}, {214, 710}}, Tray::AwayAndBackEasedIn, 0.9, &View4::UTool7, 7, {}, -1, 25},
    {9, {{kTap}, {kExit}, {kEntry}}, kTowel, {{393, 700}}, Tray::AwayAndBack, kSwap, &View4::UTool8, 8},
    {10, {{kTap}, {"Qrv_120521_V1_RollSfx.mp3"}, {kExit}, {kEntry, 2}}, nullptr, {{415, 764}}, Tray::AwayAndBack, kSwap, &View4::UTool9, 9},
    // The driver lets go holding the first splinter: the tweezers stay by the toe.
    {11, {{kTap}, {"QRV_120521_V1PluckerSnd.mp3"}}, nullptr, {}, Tray::Still, -1, &View4::UTool10, 0, {425, 699}},
    {12, {{kTap}, {"QRV_120521_V1PluckerSnd.mp3", 5}, {kExit, 2}, {kEntry}}, nullptr, {{578, 157}, {578, 157}, {578, 157}}, Tray::AwayAndBack, kSwap, &View4::UTool10, 10},
    // The scanner goes off the screen and stays there.
    {13, {{kTap}, {"ZoomIn2.mp3"}, {kExit}}, nullptr, {}, Tray::Away, 0.7, &View4::UTool11, 0, {-461, 355}},
    {14, {{kTap}, {"ZoomIn2.mp3"}}, nullptr, {}, Tray::Still, 0.7},
    {15, {{kTap, 4}, {"QRV_120521_V3Bone_MatchSFX.mp3", 4}, {"ZoomOut1.mp3", 2}, {kEntry}}, nullptr,
     {{171, 621}, {303, 630}, {434, 631}, {591, 642}}, Tray::Back, 0.5, nullptr, 0, {}, 0.5},
    {16, {{kTap}, {kCreamDrop}, {kExit}, {kEntry}}, nullptr, {{346, 479}}, Tray::AwayAndBack, kSwap, &View4::UTool12, 12},
    {17, {{kTap}, {kCreamDrop}, {kExit}, {kEntry}}, nullptr, {{396, 696}}, Tray::AwayAndBack, kSwap, &View4::UTool13, 13},
    {18, {{kTap}, {"QRV_120521_V2BandageSnd.mp3"}, {kExit}, {kEntry}}, nullptr, {{396, 696}}, Tray::AwayAndBack, kSwap, &View4::HeldBandage, -1, {396, 696}},
    {19, {{kTap}}, nullptr, {}, Tray::Still, -1, &View4::UTool14, 0, {293, 685}},
    // The plasters go home, the tray leaves, the celebration after 1 s and the next button 0.5 s on.
    {20, {{kTap, 5}, {"QRV_120521_V1PatoSFX.mp3", 5}, {kExit}, {"Level Complete particle.mp3"}}, nullptr, {}, Tray::Away, 0.5, &View4::UTool14, 15, {}, 0.6},
};
// clang-format on

class Level4Seen : public Level4Test, public ::testing::WithParamInterface<Screen> {};

TEST_P(Level4Seen, EachStepSoundsCheersMovesTheTrayAndPutsItsToolWhereItShould) {
    useScreen(GetParam());
    start();
    ASSERT_TRUE(runUntil([&] { return armed(); }));
    View4& l = level();
    StepWitness witness(*this, l.Tray,
                        {l.UTool1, l.UTool2, l.UTool3, l.UTool4, l.UTool5, l.UTool6, l.UTool7, l.UTool8,
                         l.UTool9, l.UTool10, l.UTool11, l.UTool12, l.UTool13, l.HeldBandage, l.UTool14});
    int step = 0;
    auto homeOf = [&](int k) {
        // the slot with the tray at rest (on the right for the first two steps), wherever the tray is now
        const Vec2 home = step < 2 ? Vec2{578, 227} : Vec2{180, 157};
        return seen::TraySlotAtHome(*this, l.Tool[k - 1], l.Tray, home);
    };
    const std::vector<int> expected = seen::StepsOf(kSeen4);
    const std::vector<int> steps = seen::PlayWatched(
        *this, witness, [&] { return l.StepNo; },
        [&](int s, const StepWitness::Window& w) {
            step = s;
            const auto* row = seen::RowFor(kSeen4, s);
            ASSERT_NE(row, nullptr) << "step " << s;
            seen::ExpectStep(*this, l, *row, w,
                             s < 2 ? seen::TrayPlaces{578, 1478} : seen::TrayPlaces{180, -320}, homeOf);
            if (s == 1) {
                EXPECT_EQ(w.trayPath.back(), -320) << "the tray waits on the left";
            }
            if (s == 20) seen::ExpectCelebration(*this, w);
        });
    EXPECT_EQ(steps, expected);
}
INSTANTIATE_TEST_SUITE_P(Screens, Level4Seen, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
