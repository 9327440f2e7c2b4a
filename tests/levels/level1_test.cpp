// Level 1 played by touches only, as a child follows the hint hand, on a plain screen and on a tall one
// with a banner; and the counts, places and pictures its steps promise.
#include "engine/scene/particle_system.h"
#include "engine/scene/skeleton_animation.h"
#include "level1_driver.h"

namespace {

// Steps 1 and 12 come because the finger lets go while a piece is held; 5, 14 and 18 re-arm per tap.
const std::vector<int> kArmings = {0,  1,  2,  3,  4,  5,  5,  5,  5,  6,  7,  8,  9, 10,
                                   11, 12, 13, 14, 14, 14, 14, 14, 15, 16, 17, 18, 18};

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
    std::vector<std::string> heard;
    std::vector<int> armings;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(runUntil([&] { return armed() || nextShown(); })) << "stuck at step " << level().StepNo;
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
    bool celebrated = false;
    for (std::size_t i = 0; i < v.childCount(); ++i) {
        const eng::Node* n = v.childAt(i);
        celebrated |= dynamic_cast<const eng::ParticleSystem*>(n) && n->localZOrder() == 500 &&
                      n->position() == eng::Vec2(384, 512);
    }
    EXPECT_TRUE(celebrated);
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
};

const RubCase kRubCases[] = {
    {"cuts", 3, 62, [](View1& v) { return v.CutInjCream[0]; }, nullptr, View1::CutsRubDrag},
    {"crack_cream", 7, 62, [](View1& v) { return v.Cream2; }, nullptr, View1::CrackRubDrag},
    {"massage", 8, 62, [](View1& v) { return v.Cream2; }, [](View1& v) { return v.Tool5; },
     View1::MassagerDrag},
    {"stitch_cream", 16, 123, [](View1& v) { return v.NormalCream4; }, nullptr, View1::StitchRubDrag},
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
    EXPECT_NEAR(v.ProgressBar->percentage(),
                static_cast<float>(c.moves - 1) * (c.step == 3    ? 0.52f
                                                   : c.step == 16 ? 0.78f
                                                                  : 1.56f),
                0.05f);
    audioCalls();
    move(worldOf(target));
    const auto heard = audioCalls();
    EXPECT_TRUE(hasOp(heard, "stop")) << "the rubbing loop stops";
    EXPECT_FALSE(v.RubSoundOn());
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
