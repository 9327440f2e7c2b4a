// Level 1 played by touches only, as a child follows the hint hand, on a plain screen and on a tall one
// with a banner; and the counts, places and pictures its steps promise.
#include "engine/scene/particle_system.h"
#include "engine/scene/skeleton_animation.h"
#include "level1_driver.h"
#include "step_witness.h"

namespace {

// Steps 1 and 12 come because the finger lets go while a piece is held; 5, 14 and 18 re-arm per tap.
const std::vector<int> kArmings = {0,  1,  2,  3,  4,  5,  5,  5,  5,  6,  7,  8,  9, 10,
                                   11, 12, 13, 14, 14, 14, 14, 14, 15, 16, 17, 18, 18};

// What each played step leaves, checked when the next step is armed (or the next button shows), row for
// row with kArmings: the pictures gone, shown or changed, and where the tools came to rest. `tray` is the
// dishes' height (207, less 120 on a tall screen).
std::vector<std::vector<Look>> StepEnds(float tray) {
    const char* const stitched[] = {"QRV_120521_V1CuttedInjStich1.png", "QRV_120521_V1CuttedInjStich2.png",
                                    "QRV_120521_V1CuttedInjStich3.png", "QRV_120521_V1CuttedInjStich4.png",
                                    "QRV_120521_V1CuttedInjStich5.png"};
    return {
        // 0: on its way to the upper shard the plucker takes the lower one, and is let go holding it
        {hidden("Glass2"), shown("Glass1"), at("UTool1", 445, 585),
         image("UTool1", "QRV_120521_V1UTool11.png"), hidden("Tool1"), hidden("TrayGlass2")},
        // 1: both shards in the dish, which leaves; the plucker back and away, the first tube in
        {hidden("Glass1"), hidden("Glass2"), shown("TrayGlass1"), shown("TrayGlass2"), at("Tray", -374, tray),
         parked("UTool1"), image("UTool1", "QRV_120521_V1UTool1.png"), shown("Tool1"), at("Tool1", 1468, 233),
         at("Tool2", 569, 231)},
        // 2: a drop on each cut
        {shown("NormalCream1"), shown("NormalCream2"), shown("NormalCream3"), parked("UTool2"),
         image("UTool2", "QRV_120521_V1UTool2.png"), shown("Tool2"), at("Tool2", 1469, 231)},
        // 3: all three cuts rubbed: drops gone, cuts and their cream faded away; the squeezer in
        {opacity("NormalCream1", 0), opacity("NormalCream2", 0), opacity("NormalCream3", 0),
         opacity("CutInjCream1", 0), opacity("CutInjCream2", 0), opacity("CutInjCream3", 0),
         opacity("CutInj1", 0), opacity("CutInj2", 0), opacity("CutInj3", 0), at("Tool3", 573, 234)},
        // 4: the squeezer rests with its cup on the first pimple; the jar rises into view
        {at("UTool3", 287, 216), at("Bottle", 566, -155), opacity("Pimple1", 255), hidden("Tool3")},
        // 5, four presses: each pimple gone, the squeezer on to the next
        {opacity("Pimple1", 0), opacity("Pimple2", 255), at("UTool3", 211, 103),
         image("UTool3", "QRV_120521_V1UTool3.png")},
        {opacity("Pimple2", 0), opacity("Pimple3", 255), at("UTool3", 153, 247)},
        {opacity("Pimple3", 0), opacity("Pimple4", 255), at("UTool3", 225, 494)},
        {opacity("Pimple4", 0), parked("UTool3"), at("Bottle", 566, -1055), shown("Tool3"),
         at("Tool3", 1473, 234), at("Tool4", 587, 230)},
        // 6: cream on the crack
        {shown("Cream2"), parked("UTool4"), image("UTool4", "QRV_120521_V1UTool4.png"),
         at("Tool4", 1487, 230)},
        // 7: the cream rubbed into the crack; the crack still there; the massager in
        {opacity("CrackCream", 255), opacity("Cream2", 0), opacity("LegCrack", 255), at("Tool5", 599, 234)},
        // 8: massaged away, crack and all
        {opacity("CrackCream", 0), opacity("LegCrack", 0), parked("UTool5"), at("Tool5", 1499, 234),
         at("Tool6", 593, 243)},
        // 9: the bruise rolled away
        {opacity("FingInj", 0), parked("UTool6"), at("Tool6", 1493, 243), at("Tool7", 582, 237)},
        // 10: the flap trimmed; the second dish in
        {shown("CuttedInj2"), image("CuttedInj2", "QRV_120521_V1CuttedInj21.png"), at("Tray2", 126, tray),
         parked("UTool7"), at("Tool7", 1482, 237), at("Tool8", 593, 245)},
        // 11: the tweezers took the skin and were let go holding it
        {hidden("CuttedInj2"), at("UTool8", 445, 585), image("UTool8", "QRV_120521_V1UTool81.png"),
         hidden("TraySkin")},
        // 12: the skin in the dish, which leaves; the needle in
        {shown("TraySkin"), at("Tray2", -374, tray), parked("UTool8"),
         image("UTool8", "QRV_120521_V1UTool8.png"), at("Tool8", 1493, 245), at("Tool9", 603, 240)},
        // 13: the needle at the cut
        {at("UTool9", 113, 668), image("CuttedInj1", "QRV_120521_V1CuttedInj1.png")},
        // 14, five stitches
        {image("CuttedInj1", stitched[0]), at("UTool9", 112, 650)},
        {image("CuttedInj1", stitched[1]), at("UTool9", 118, 630)},
        {image("CuttedInj1", stitched[2]), at("UTool9", 117, 613)},
        {image("CuttedInj1", stitched[3]), at("UTool9", 116, 594)},
        {image("CuttedInj1", stitched[4]), parked("UTool9"), at("Tool9", 1503, 240), at("Tool10", 570, 232)},
        // 15: cream on the stitches
        {shown("NormalCream4"), parked("UTool2"), at("Tool10", 1470, 232)},
        // 16: rubbed in
        {opacity("StitchCream", 255), opacity("NormalCream4", 0), at("Tool11", 581, 231)},
        // 17: the plasters at the cut
        {at("UTool10", 168, 554), opacity("Patto1", 0)},
        // 18, two plasters
        {opacity("Patto1", 255), opacity("Patto2", 0), at("UTool10", 167, 471)},
        {opacity("Patto2", 255), parked("UTool10"), at("Tool11", 1481, 231)},
    };
}

const char* const kLevelSounds[] = {
    "QRV_120521_V1PluckerSnd.mp3",
    "QRV_120521_V1CreamDropSFX.mp3",
    "QRV_120521_V1creamRubSFX.mp3",
    "QRV_120521_V1PimpleSFX.mp3",
    "Qrv_120521_V1_RollSfx.mp3",
    "QRV_120521_V1KnifeCuttting.mp3",
    "QRV_120521_V1Stichsnd.mp3",
    "QRV_120521_V1PatoSFX.mp3",
    "entry_sfx.mp3",
    "exit_sfx.mp3",
    "Tap Button.mp3",
    "Level Complete particle.mp3",
};

class Level1PlayThrough : public Level1Test, public ::testing::WithParamInterface<Screen> {};

TEST_P(Level1PlayThrough, FromTheFirstArmingToLevelSelection) {
    useScreen(GetParam());
    start();
    if (GetParam().tall) {
        EXPECT_NEAR(level().scaleY(), 0.8 - 90.0 / 1280.0, 1e-5);
        EXPECT_FLOAT_EQ(level().Tray->position().y, 207 - 120);
    }
    const auto ends = StepEnds(static_cast<float>(207 - ToolPosI5));
    ASSERT_EQ(ends.size(), kArmings.size());
    const auto rootPlaced = [this] {
        eng::SkeletonAnimation* p = level().Patient;
        const auto root = p->boneTransform("root");
        return root ? p->nodeToParent() * *root : eng::Affine{};
    };
    const eng::Affine waiting = rootPlaced();
    std::vector<std::string> heard;
    std::vector<int> armings;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(runUntil([&] { return armed() || nextShown(); })) << "stuck at step " << level().StepNo;
        if (!armings.empty() && armings.size() <= ends.size()) {
            runFor(0.25);  // what moves at the hand-over has come to rest
            const std::size_t played = armings.size() - 1;
            expectLooks(ends[played], "after step " + std::to_string(armings.back()) + " (play " +
                                          std::to_string(played) + ")");
        }
        if (nextShown()) break;
        armings.push_back(level().StepNo);
        if (level().StepNo == 1) {
            // let go while holding a shard: the plucker stays lying on the leg
            EXPECT_EQ(worldOf(level().UTool1), worldAt({445, 585}));
            EXPECT_FALSE(level().Tool1->visible());
        }
        playStep();
        for (auto& f : playedNow()) heard.push_back(std::move(f));
    }
    EXPECT_EQ(armings, kArmings);
    ASSERT_TRUE(nextShown());

    View1& v = level();
    EXPECT_FALSE(v.Glass[0]->visible());
    EXPECT_FALSE(v.Glass[1]->visible());
    EXPECT_TRUE(v.TrayGlass[0]->visible());
    EXPECT_TRUE(v.TrayGlass[1]->visible());
    EXPECT_TRUE(v.TraySkin->visible());
    EXPECT_EQ(v.LegCrack->opacity(), 0);
    EXPECT_EQ(v.FingInj->opacity(), 0);
    for (eng::Sprite* p : v.Pimple) EXPECT_EQ(p->opacity(), 0);
    EXPECT_EQ(v.CuttedInj1->image(), "QRV_120521_V1CuttedInjStich5.png");
    EXPECT_EQ(v.CuttedInj2->image(), "QRV_120521_V1CuttedInj21.png");
    EXPECT_EQ(v.StitchCream->opacity(), 255);
    EXPECT_EQ(v.Patto[0]->opacity(), 255);
    EXPECT_EQ(v.Patto[1]->opacity(), 255);
    EXPECT_EQ(v.Patient->currentAnimation(1), "Idle_eb_happy");
    // The cheering child stays as big as it waited, where it waited but a small step nearer the middle.
    const eng::Affine cheering = rootPlaced();
    EXPECT_LT(waiting.a, 0.9f);
    EXPECT_NEAR(cheering.a, waiting.a, 1e-4);
    EXPECT_NEAR(cheering.d, waiting.d, 1e-4);
    EXPECT_GT(waiting.tx, 384.0f);
    EXPECT_NEAR(cheering.tx, waiting.tx - TreatmentLevel::kCheerStepIn, 1e-2);
    EXPECT_NEAR(cheering.ty, waiting.ty, 1e-2);
    EXPECT_TRUE(celebrated());
    EXPECT_EQ(worldOf(v.NextBtn), worldAt({700, static_cast<float>(950 + BtnPosI5)}));
    for (auto& f : playedNow()) heard.push_back(std::move(f));
    for (const char* sound : kLevelSounds) EXPECT_GT(count(heard, sound), 0) << sound;
    // The celebration's voice comes just before its fanfare; the praise voices of the cheers come too.
    const auto fanfare = std::find(heard.begin(), heard.end(), "Level Complete particle.mp3");
    ASSERT_NE(fanfare, heard.begin());
    ASSERT_NE(fanfare, heard.end());
    EXPECT_TRUE(fanfare[-1] == "vac_snd_8.mp3" || fanfare[-1] == "vac_snd_9.mp3") << fanfare[-1];
    EXPECT_GT(std::count_if(heard.begin(), fanfare - 1,
                            [](const std::string& f) { return f.rfind("vac_snd_", 0) == 0; }),
              0);

    LEVEL_NO = 4;  // whatever it was, the next button routes through the loading screen to level selection
    tapAt(worldOf(v.NextBtn));
    EXPECT_EQ(LEVEL_NO, 1);
    runFor(0.6);
    EXPECT_EQ(sceneName(), "LoadingScreen");
    runFor(5.6);
    EXPECT_EQ(sceneName(), "LevelScreen");

    // The pictures of level 1 are all there (other areas' content is theirs to check).
    for (const std::string& name : eng::log::takeMissing()) {
        EXPECT_EQ(name.find("QRV_120521_V1"), std::string::npos) << "missing " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Level1PlayThrough, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

// --- rubbing: how many moves each sub-target takes, and what a lifted finger keeps -------------------

struct RubCase {
    const char* name;
    int step;
    int moves;  // accepted moves to finish one sub-target
    eng::Sprite* (*target)(View1&);
    eng::Sprite* (*grabbed)(View1&);  // the tool taken first, none for a finger rub
    int drag;
    std::vector<Look> oneMoveShort;  // what the rub has faded in and out, one move before it is done
};

const RubCase kRubCases[] = {
    // the drops start at 254 when the cuts' rub is armed
    {"cuts",
     3,
     62,
     [](View1& v) { return v.CutInjCream[0]; },
     nullptr,
     View1::CutsRubDrag,
     {opacity("NormalCream1", 10), opacity("CutInjCream1", 244), opacity("CutInjCream2", 0)}},
    {"crack_cream",
     7,
     62,
     [](View1& v) { return v.Cream2; },
     nullptr,
     View1::CrackRubDrag,
     {opacity("Cream2", 11), opacity("CrackCream", 244), opacity("LegCrack", 255)}},
    {"massage",
     8,
     62,
     [](View1& v) { return v.Cream2; },
     [](View1& v) { return v.Tool5; },
     View1::MassagerDrag,
     {opacity("CrackCream", 11), opacity("LegCrack", 11)}},
    {"stitch_cream",
     16,
     123,
     [](View1& v) { return v.NormalCream4; },
     nullptr,
     View1::StitchRubDrag,
     {opacity("NormalCream4", 11), opacity("StitchCream", 244)}},
};

void PrintTo(const RubCase& c, std::ostream* os) {
    *os << c.name;
}

class Level1Rubs : public Level1Test, public ::testing::WithParamInterface<RubCase> {};

TEST_P(Level1Rubs, FinishAfterTheirCountAndNotBefore) {
    const RubCase& c = GetParam();
    start();
    playToStep(c.step);
    ASSERT_EQ(level().StepNo, c.step);
    View1& v = level();
    eng::Sprite* target = c.target(v);
    if (c.grabbed) {
        grab(c.grabbed(v));
        move(worldOf(target));  // the first move on the target is the first rub
    } else {
        down(worldOf(target));
        move(worldOf(target));
    }
    EXPECT_TRUE(level().RubSoundOn());
    for (int i = 1; i < c.moves - 1; ++i) move(worldOf(target) + eng::Vec2{(i % 2) ? 5.0f : -5.0f, 0});
    const bool done = c.step == 3 ? v.CutInjCream[0]->opacity() == 255 : !v.drags()[c.drag].on;
    EXPECT_FALSE(done) << "done after " << c.moves - 1 << " moves";
    expectLooks(c.oneMoveShort, std::string(c.name) + ", one move short");
    EXPECT_NEAR(v.ProgressBar->percentage(),
                static_cast<float>(c.moves - 1) * (c.step == 3    ? 0.52f
                                                   : c.step == 16 ? 0.78f
                                                                  : 1.56f),
                0.05f);
    audioCalls();
    move(worldOf(target));
    const auto heard = audioCalls();
    if (c.step == 3) {
        // One cut of three: the loop plays on to the next one.
        EXPECT_FALSE(hasOp(heard, "stop"));
        EXPECT_TRUE(v.RubSoundOn());
    } else {
        EXPECT_TRUE(hasOp(heard, "stop")) << "the rubbing loop stops";
        EXPECT_FALSE(v.RubSoundOn());
    }
    if (c.step == 3) {
        EXPECT_EQ(v.CutInjCream[0]->opacity(), 255);
        EXPECT_EQ(v.NormalCream[0]->opacity(), 0);
        EXPECT_TRUE(v.drags()[View1::CutsRubDrag].on) << "two cuts are left";
    } else {
        EXPECT_FALSE(v.drags()[c.drag].on) << "the drag ends with the step even while the finger stays down";
        EXPECT_FLOAT_EQ(v.ProgressBar->percentage(), 100);
        runFor(0.6);
        EXPECT_EQ(v.StepNo, c.step + 1);
    }
    if (c.step == 8) {
        EXPECT_EQ(v.LegCrack->opacity(), 0);
    }
    up();
}

INSTANTIATE_TEST_SUITE_P(Steps, Level1Rubs, ::testing::ValuesIn(kRubCases),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the leg by character, and the dishes on a tall screen ----------------------------------------

TEST_F(Level1Test, TheLegMatchesThePatient) {
    const std::pair<int, const char*> cases[] = {
        {1, "QRV_120521_V1Leg1.png"}, {2, "QRV_120521_V1Leg2.png"}, {3, "QRV_120521_V1Leg1.png"}};
    for (const auto& [character, image] : cases) {
        useScreen(kPlainScreen);
        CHARACTER_NO = character;
        start();
        EXPECT_EQ(level().Leg->image(), image) << character;
        EXPECT_EQ(level().Patient->currentAnimation(1), "Idle_eb_sad");
    }
}

TEST_F(Level1Test, OnATallScreenTheDishesSitLowerAndTheToolsStay) {
    useScreen(kTallScreen);
    start();
    runFor(0.6);
    EXPECT_EQ(level().Tray->position(), eng::Vec2(126, 87));
    EXPECT_EQ(level().Tray2->position(), eng::Vec2(-374, 87));
    EXPECT_EQ(level().Tool1->position(), eng::Vec2(568, 233));
    EXPECT_EQ(level().LevelBtn->position(), eng::Vec2(60, 1070));
}

// The steps whose drop is the held tool's own box meeting the target's: the pictures' sizes decide how
// near is near enough. Taken up and moved about where it lies on the trolley, no tool may already count.
TEST_F(Level1Test, BoxDropsDoNotHappenAtTheTrolley) {
    for (int step : {6, 10, 13, 15, 17}) {
        useScreen(kPlainScreen);
        start();
        playToStep(step);
        ASSERT_EQ(level().StepNo, step);
        eng::Sprite* tool = armedSprite();
        ASSERT_NE(tool, nullptr) << step;
        const eng::Vec2 rest = worldOf(tool);
        grab(tool);
        wiggle(rest, 8, 20.0f);
        up();
        runFor(0.8);
        EXPECT_EQ(level().StepNo, step) << "the drop of step " << step << " happened on the trolley";
        EXPECT_EQ(armedSprite(), tool) << step;
    }
}

TEST_F(Level1Test, ASqueezerTapDuringItsPressIsIgnored) {
    start();
    playToStep(5);
    View1& v = level();
    tapAt(worldOf(v.UTool3));
    EXPECT_EQ(v.DoneCount, 1);
    runFor(0.4);
    audioCalls();
    tapAt(worldOf(v.UTool3));
    EXPECT_EQ(v.UTool3->opacity(), TreatmentLevel::kUsed);
    EXPECT_EQ(v.DoneCount, 1);
    EXPECT_EQ(count(playedNow(), "Tap Button.mp3"), 0);
}

TEST_F(Level1Test, StitchesFollowEachOtherAfterHalfASecond) {
    start();
    playToStep(14);
    View1& v = level();
    tapAt(worldOf(v.UTool9));
    runFor(0.45);
    EXPECT_EQ(v.UTool9->opacity(), TreatmentLevel::kUsed);
    runFor(0.1);
    EXPECT_EQ(v.UTool9->opacity(), TreatmentLevel::kArmed);
    EXPECT_EQ(v.CuttedInj1->image(), "QRV_120521_V1CuttedInjStich1.png");
}

}  // namespace

namespace {

// --- what a child hears and sees, step by step ---------------------------------------------------------

using seen::Tray;
using Step1 = seen::Step<View1>;
constexpr const char* kTap = "Tap Button.mp3";
constexpr const char* kExit = "exit_sfx.mp3";
constexpr const char* kEntry = "entry_sfx.mp3";
constexpr const char* kPlucker = "QRV_120521_V1PluckerSnd.mp3";
constexpr const char* kCreamDrop = "QRV_120521_V1CreamDropSFX.mp3";
constexpr const char* kCreamRub = "QRV_120521_V1creamRubSFX.mp3";
constexpr eng::Vec2 kCrack{218, 189};
// Where each tool lies when it is in play (its start, less the 900 it comes in by, but the first).
constexpr eng::Vec2 kToolPlace[] = {{568, 233}, {569, 231}, {573, 234}, {587, 230}, {599, 234}, {593, 243},
                                    {582, 237}, {593, 245}, {603, 240}, {570, 232}, {581, 231}};

// The dish sits lower by the tall screen's tool offset, so the table is made once the level is.
std::vector<Step1> Seen1() {
    const eng::Vec2 kDish{126, static_cast<float>(207 - ToolPosI5)};
    // clang-format off
    return {
    // step, one-shot sounds, loop, stars, tray, quiet, tool, home (0: stays at), at, re-armed after
    // The driver lets go holding the first shard: the plucker stays on the leg.
    {0, {{kTap}, {kPlucker}}, nullptr, {}, Tray::Unchecked, -1, &View1::UTool1, 0, {445, 585}},
    {1, {{kTap}, {kPlucker, 3}, {kExit, 2}, {kEntry}}, nullptr, {kDish, kDish}, Tray::Unchecked, 0.7, &View1::UTool1, 1},
    {2, {{kTap}, {kCreamDrop, 3}, {kExit}}, nullptr, {}, Tray::Unchecked, 0.7, &View1::UTool2, 2},
    // The squeezer comes in with a sound of leaving.
    {3, {{kExit}}, kCreamRub, {{317, 782}, {260, 457}, {134, 573}}, Tray::Unchecked, 0.7, nullptr, 0, {}},
    {4, {{kTap}}, nullptr, {}, Tray::Unchecked, -1, &View1::UTool3, 0, {287, 216}},
    {5, {{kTap, 4}, {"QRV_120521_V1PimpleSFX.mp3", 8}, {kEntry, 2}, {kExit}}, nullptr, {}, Tray::Unchecked, 0.7, &View1::UTool3, 3, {}, 1.05},
    {6, {{kTap}, {kCreamDrop}, {kExit}}, nullptr, {}, Tray::Unchecked, 0.7, &View1::UTool4, 4},
    {7, {{kEntry}}, kCreamRub, {kCrack}, Tray::Unchecked, 0.6},
    {8, {{kTap}, {kEntry}, {kExit}}, kCreamRub, {kCrack}, Tray::Unchecked, 0.7, &View1::UTool5, 5},
    {9, {{kTap}, {"Qrv_120521_V1_RollSfx.mp3"}, {kEntry}, {kExit}}, nullptr, {}, Tray::Unchecked, 0.5, &View1::UTool6, 6},
    {10, {{kTap}, {"QRV_120521_V1KnifeCuttting.mp3"}, {kEntry, 2}, {kExit}}, nullptr, {}, Tray::Unchecked, 0.5, &View1::UTool7, 7},
    // The driver lets go holding the skin: the tweezers stay on the leg.
    {11, {{kTap}, {kPlucker}}, nullptr, {}, Tray::Unchecked, -1, &View1::UTool8, 0, {445, 585}},
    {12, {{kTap}, {kPlucker}, {kExit, 2}, {kEntry}}, nullptr, {kDish}, Tray::Unchecked, 0.5, &View1::UTool8, 8},
    {13, {{kTap}}, nullptr, {}, Tray::Unchecked, -1, &View1::UTool9, 0, {113, 668}},
    {14, {{"QRV_120521_V1Stichsnd.mp3", 5}, {kEntry}, {kExit}}, nullptr, {}, Tray::Unchecked, 0.5, &View1::UTool9, 9, {}, 0.51},
    {15, {{kTap}, {kCreamDrop}, {kExit}}, nullptr, {}, Tray::Unchecked, 0.5, &View1::UTool2, 10},
    {16, {{kEntry}}, kCreamRub, {{287, 603}}, Tray::Unchecked, 0.7},
    {17, {{kTap}}, nullptr, {}, Tray::Unchecked, -1, &View1::UTool10, 0, {168, 554}},
    // The plasters go home and leave, the celebration after 1 s and the next button 0.5 s on.
    {18, {{kTap, 2}, {"QRV_120521_V1PatoSFX.mp3", 2}, {kExit}, {"Level Complete particle.mp3"}}, nullptr, {}, Tray::Unchecked, 0.5, &View1::UTool10, 11, {}, 0.81},
    };
    // clang-format on
}

class Level1Seen : public Level1Test, public ::testing::WithParamInterface<Screen> {};

TEST_P(Level1Seen, EachStepSoundsCheersAndPutsItsToolWhereItShould) {
    useScreen(GetParam());
    start();
    ASSERT_TRUE(runUntil([&] { return armed(); }));
    View1& l = level();
    const std::vector<Step1> kSeen1 = Seen1();
    StepWitness witness(*this, nullptr,
                        {l.UTool1, l.UTool2, l.UTool3, l.UTool4, l.UTool5, l.UTool6, l.UTool7, l.UTool8,
                         l.UTool9, l.UTool10});
    auto homeOf = [&](int k) { return worldAt(kToolPlace[k - 1]); };
    const std::vector<int> expected = seen::StepsOf(kSeen1);
    const std::vector<int> steps = seen::PlayWatched(
        *this, witness, [&] { return l.StepNo; },
        [&](int step, const StepWitness::Window& w) {
            const auto* row = seen::RowFor(kSeen1, step);
            ASSERT_NE(row, nullptr) << "step " << step;
            seen::ExpectStep(*this, l, *row, w, {0, 0}, homeOf);
            if (step == 18) seen::ExpectCelebration(*this, w);
        });
    EXPECT_EQ(steps, expected);
}
INSTANTIATE_TEST_SUITE_P(Screens, Level1Seen, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
