// Level 4 played by touches only, as a child follows the hint hand, on a plain screen and on a tall one
// with a banner; the state each step leaves; its counted rubs; the shower's loop; the pop-ups' edge cases.
#include <functional>

#include "engine/scene/particle_system.h"
#include "level4_driver.h"

namespace {

using eng::Vec2;

// Step 12 comes because the finger lets go while a splinter is held; 15 re-arms per bone, 20 per plaster.
const std::vector<int> kArmings = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                   14, 15, 15, 15, 15, 16, 17, 18, 19, 20, 20, 20, 20, 20};

const char* const kLevelSounds[] = {
    "QRV_120521_V4Shower.mp3",         "QRV_120521_V3TowelrubSFX.mp3",    "QRV_120521_V2InjectionSnd.mp3",
    "QRV_120521_V2SpraySingleSfx.mp3", "QRV_120521_V2GermKillSnd.mp3",    "Qrv_120521_V1_RollSfx.mp3",
    "QRV_120521_V1PluckerSnd.mp3",     "QRV_120521_V3Bone_MatchSFX.mp3",  "QRV_120521_V1CreamDropSFX.mp3",
    "QRV_120521_V2BandageSnd.mp3",     "QRV_120521_V1PatoSFX.mp3",        "ZoomIn2.mp3",
    "ZoomOut1.mp3",                    "Tap Button.mp3",                  "entry_sfx.mp3",
    "exit_sfx.mp3",                    "Level Complete particle.mp3",
};

constexpr Vec2 kTrayRight{578, 227};
constexpr Vec2 kTrayLeft{180, 157};
constexpr Vec2 kTrayAway{-320, 157};

class Level4PlayThrough : public Level4Test, public ::testing::WithParamInterface<Screen> {
  public:
    /// The state a step leaves, checked when the next arming (or the next button) has come: which
    /// pictures are gone, shown or changed, where the tools and trays came to rest.
    void checkLeft(int step, int nth) {
        View4& v = level();
        auto at = [&](const eng::Node* n, Vec2 where) {
            const Vec2 is = v.toNodeSpace(worldOf(n));
            EXPECT_TRUE(near(is, where, 0.5f)) << "at " << is.x << ", " << is.y;
        };
        auto parked = [&](const eng::Node* n) { at(n, kParked); };
        auto onlyTool = [&](int k) {
            for (int j = 1; j <= 15; ++j) EXPECT_EQ(v.Tool[j - 1]->visible(), j == k) << "step " << step << " tool " << j;
        };
        SCOPED_TRACE("after step " + std::to_string(step));
        switch (step) {
            case 0:
                EXPECT_EQ(v.LegDust->opacity(), 0) << "no ghost of the dirt";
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
                EXPECT_EQ(v.DoneCount, 0);
                parked(v.UTool2);
                onlyTool(3);
                at(v.Tray, kTrayAway);
                break;
            case 2:
                EXPECT_FALSE(v.Leg->visible());
                EXPECT_TRUE(v.ZLeg->visible());
                EXPECT_EQ(v.ZoneMarker->opacity(), View4::kZoomInArmed - 1);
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
                EXPECT_EQ(v.NailDirt->opacity(), 0);
                parked(v.UTool4);
                onlyTool(5);
                break;
            case 5:
                for (eng::Sprite* line : v.WaterLine) EXPECT_EQ(line->opacity(), 255);
                EXPECT_EQ(v.UTool5->image(), "QRV_120521_V4UTool5.png");
                parked(v.UTool5);
                onlyTool(6);
                break;
            case 6:
                for (eng::Sprite* line : v.WaterLine) EXPECT_EQ(line->opacity(), 0);
                EXPECT_EQ(v.NailGerm->opacity(), 255);
                parked(v.UTool6);
                onlyTool(7);
                at(v.Tray, kTrayAway);
                break;
            case 7:
                EXPECT_FLOAT_EQ(v.GermPopup->scale(), 1);
                EXPECT_EQ(v.BlackBg->opacity(), 255);
                EXPECT_EQ(v.ZoneMarker->opacity(), View4::kGermPopupArmed - 1);
                at(v.Tray, kTrayLeft);
                break;
            case 8:
                for (eng::Sprite* germ : v.Germ) EXPECT_FLOAT_EQ(germ->scale(), 0);
                EXPECT_FALSE(v.NailGerm->visible());
                EXPECT_FLOAT_EQ(v.GermPopup->scale(), 0);
                EXPECT_EQ(v.BlackBg->opacity(), 0);
                EXPECT_EQ(v.DoneCount, 0);
                parked(v.UTool7);
                onlyTool(8);
                at(v.Tray, kTrayLeft);
                at(v.ProgressBack, {474, static_cast<float>(950 + ToolPosI5)});
                break;
            case 9:
                EXPECT_EQ(v.NailB1->image(), "QRV_120521_V4NailB.png");
                EXPECT_GE(v.UTool8Up->opacity(), 245);
                parked(v.UTool8);
                onlyTool(9);
                at(v.ProgressBack, {474, static_cast<float>(1850 + ToolPosI5)});
                break;
            case 10:
                EXPECT_EQ(v.NailInj->opacity(), 0);
                parked(v.UTool9);
                onlyTool(10);
                at(v.Tray2, {578, 157});
                break;
            case 11:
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
                EXPECT_EQ(v.BlackBg2->opacity(), 255);
                at(v.UTool11, {339 - 800, 355});
                at(v.Tray, kTrayAway);
                EXPECT_TRUE(v.Tool[11]->visible());
                break;
            case 14:
                EXPECT_FLOAT_EQ(v.BonePopupLayer->scale(), 1);
                EXPECT_EQ(v.ZoneMarker->opacity(), View4::kBonePopupArmed - 1);
                break;
            case 15:
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ(v.BoneSlot[k]->visible(), k <= nth) << "bone " << k + 1;
                    EXPECT_EQ(v.LooseBone[k]->visible(), k > nth) << "bone " << k + 1;
                }
                parked(v.HeldBone);
                if (nth == 3) {
                    EXPECT_FLOAT_EQ(v.BonePopupLayer->scale(), 0);
                    EXPECT_FLOAT_EQ(v.XrayPopup->scale(), 0);
                    EXPECT_EQ(v.BlackBg2->opacity(), 0);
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
                at(v.UTool14, {293, 685});
                break;
            case 20:
                for (int k = 0; k < 5; ++k) EXPECT_EQ(v.Pato[k]->opacity(), k <= nth ? 255 : 0) << "plaster " << k + 1;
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
        EXPECT_NEAR(level().scaleY(), 0.8 - 90.0 / 1280.0, 1e-5);
    }
    std::vector<std::string> heard;
    std::vector<int> armings;
    int lastStep = -1;
    int nth = 0;
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(runUntil([&] { return armed() || nextShown(); })) << "stuck at step " << level().StepNo;
        if (lastStep >= 0) checkLeft(lastStep, nth);
        if (nextShown()) break;
        const int step = level().StepNo;
        nth = step == lastStep ? nth + 1 : 0;
        armings.push_back(step);
        lastStep = playStep();
        for (auto& f : playedNow()) heard.push_back(std::move(f));
    }
    EXPECT_EQ(armings, kArmings);
    ASSERT_TRUE(nextShown());

    View4& v = level();
    bool celebrated = false;
    for (std::size_t i = 0; i < v.childCount(); ++i) {
        const eng::Node* n = v.childAt(i);
        celebrated |= dynamic_cast<const eng::ParticleSystem*>(n) && n->localZOrder() == 500;
    }
    EXPECT_TRUE(celebrated);
    for (auto& f : playedNow()) heard.push_back(std::move(f));
    for (const char* sound : kLevelSounds) EXPECT_GT(count(heard, sound), 0) << sound;

    tapAt(worldOf(v.NextBtn));
    EXPECT_EQ(LEVEL_NO, 1);
    runFor(0.6);
    EXPECT_EQ(sceneName(), "LoadingScreen");
    runFor(5.6);
    EXPECT_EQ(sceneName(), "LevelScreen");

    for (const std::string& name : eng::log::takeMissing()) {
        EXPECT_EQ(name.find("QRV_120521_V4"), std::string::npos) << "missing " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Level4PlayThrough, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
