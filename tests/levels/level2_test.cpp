// Level 2 played by touches only, as a child follows the hint hand, on a plain screen and on a tall one
// with a banner; the state each step leaves; and the rules of its germ close-up.
#include <functional>
#include <map>

#include "engine/scene/particle_system.h"
#include "level2_driver.h"

namespace {

// Step 3 comes because the finger lets go while the plucker holds a shard; the tap steps re-arm per tap.
const std::vector<int> kArmings = {0,  1,  1,  1,  1,  1,  2,  3,  4,  5,  5,  5,  6,  7,  8,  8,  8,  9,  10, 10, 11,
                                   12, 13, 14, 15, 16, 17, 17, 17, 17, 17, 17, 18, 19, 20, 21, 22, 22, 22, 22};

const char* const kLevelSounds[] = {
    "QRV_120521_V2ScissorSfx.mp3",    "QRV_120521_V1PluckerSnd.mp3",   "QRV_120521_V2SpraySingleSfx.mp3",
    "QRV_120521_V2SpraySnd.mp3",      "QRV_120521_V1PimpleSFX.mp3",    "QRV_120521_V1CreamDropSFX.mp3",
    "QRV_120521_V1creamRubSFX.mp3",   "QRV_120521_V2InjectionSnd.mp3", "QRV_120521_V2MiniCannonSnd.mp3",
    "QRV_120521_V2GermKillSnd.mp3",   "QRV_120521_V1Stichsnd.mp3",     "QRV_120521_V2BandageSnd.mp3",
    "QRV_120521_V1PatoSFX.mp3",       "Tap Button.mp3",                "Level Complete particle.mp3",
};

bool parked(const eng::Node* n) {
    return n->position() == kParked;
}

/// What a step leaves behind, checked when the level has moved on to the next step (or is complete).
struct StepEnd {
    int step;
    std::function<void(Level2Test&, View2&)> check;
};

// clang-format off
const StepEnd kStepEnds[] = {
    {0, [](Level2Test& t, View2& v) {
        EXPECT_TRUE(t.near(v.UTool1->position(), {187, 676})) << "the scissors rest by the first hair";
        EXPECT_FALSE(v.Tool1->visible());
        for (eng::Sprite* h : v.Hair) EXPECT_GT(h->position().y, 500);
    }},
    {1, [](Level2Test&, View2& v) {
        for (eng::Sprite* h : v.Hair) EXPECT_EQ(h->position().y, -500) << "every hair cut and fallen";
        EXPECT_EQ(v.Hair[0]->position().x, 88);
        for (int k = 1; k < 5; ++k) EXPECT_EQ(v.Hair[k]->position().x, 188);
        EXPECT_TRUE(parked(v.UTool1));
        EXPECT_FALSE(v.Tool1->visible());
        EXPECT_TRUE(v.Tool2->visible());
        EXPECT_EQ(v.ShardTray->position(), eng::Vec2(112, 229)) << "the dish came in";
    }},
    {2, [](Level2Test& t, View2& v) {
        EXPECT_TRUE(v.Holding);
        EXPECT_TRUE(t.near(v.UTool2->position(), {541, 442})) << "let go with a shard, the plucker lies on the leg";
        EXPECT_EQ(v.UTool2->image(), "QRV_120521_V2UTool21.png");
        EXPECT_FALSE(v.Glass[0]->visible());
    }},
    {3, [](Level2Test&, View2& v) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_FALSE(v.Glass[k]->visible());
            EXPECT_TRUE(v.TrayGlass[k]->visible()) << "shard " << k + 1 << " in the dish";
        }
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
        EXPECT_FALSE(v.RubSoundOn());
        EXPECT_TRUE(parked(v.UTool4));
        EXPECT_TRUE(v.Tool5->visible());
        EXPECT_FLOAT_EQ(v.ProgressBar->percentage(), 0);
    }},
    {7, [](Level2Test& t, View2& v) {
        EXPECT_TRUE(t.near(v.UTool5->position(), {254, 441}));
        EXPECT_EQ(v.Bottle->position(), eng::Vec2(566, -155)) << "the jar rose";
    }},
    {8, [](Level2Test&, View2& v) {
        for (eng::Sprite* p : v.Pimple) EXPECT_EQ(p->scaleX(), 0) << "every pimple pressed out";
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
        EXPECT_TRUE(v.Tool8->visible());
    }},
    {11, [](Level2Test&, View2& v) { EXPECT_EQ(v.Tool7->image(), "QRV_120521_V2Tool71.png"); }},
    {12, [](Level2Test& t, View2& v) {
        EXPECT_TRUE(t.near(v.UTool8->position(), {551, 480}));
        EXPECT_EQ(v.UTool8->image(), "QRV_120521_V2Tool81.png");
        EXPECT_FALSE(v.Tool7Up->visible());
    }},
    {13, [](Level2Test&, View2& v) {
        EXPECT_EQ(v.CutPurple->opacity(), 0) << "the wound rubbed clean";
        EXPECT_EQ(v.CutLiquid->opacity(), 0);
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
        EXPECT_EQ(v.Mini.KillCount, 10);
        EXPECT_EQ(v.Mini.MiniLayer->scaleX(), 0) << "the close-up closed";
        EXPECT_EQ(v.GunBack->scaleX(), 0);
        EXPECT_FALSE(v.CutGerm2->visible());
        EXPECT_FALSE(v.CutGerm3->visible());
        EXPECT_FALSE(v.isScheduled(GermShooter::kCheckKey));
        EXPECT_FALSE(v.isScheduled(GermShooter::kSpawnerKey));
        EXPECT_EQ(v.UTool10->position().x, -1200) << "the close-up tool left for good";
        EXPECT_TRUE(v.Tool11->visible());
        EXPECT_EQ(v.Tray->position(), eng::Vec2(578, 225));
    }},
    {16, [](Level2Test& t, View2& v) { EXPECT_TRUE(t.near(v.UTool11->position(), {382, 350})); }},
    {17, [](Level2Test&, View2& v) {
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
        EXPECT_TRUE(v.Tool14->visible());
        EXPECT_EQ(v.Tray->position(), eng::Vec2(1478, 225)) << "the tray left with the last tool";
    }},
};
// clang-format on

class Level2PlayThrough : public Level2Test, public ::testing::WithParamInterface<Screen> {};

TEST_P(Level2PlayThrough, FromTheFirstArmingToLevelSelection) {
    useScreen(GetParam());
    start2();
    if (GetParam().tall) {
        EXPECT_NEAR(v2().scaleY(), 0.8 - 90.0 / 1280.0, 1e-5);
    }
    std::map<int, const StepEnd*> ends;
    for (const StepEnd& e : kStepEnds) ends[e.step] = &e;
    std::vector<std::string> heard;
    std::vector<int> armings;
    int last = -1;
    auto stepEnded = [&](int step) {
        SCOPED_TRACE("after step " + std::to_string(step));
        ASSERT_TRUE(ends.count(step)) << "no row for step " << step;
        ends[step]->check(*this, v2());
        ends.erase(step);
    };
    for (int i = 0; i < 80; ++i) {
        ASSERT_TRUE(runUntil([&] { return armed() || nextShown() || closeUpRunning(); }, 40))
            << "stuck at step " << v2().StepNo;
        if (closeUpRunning()) {
            EXPECT_EQ(v2().StepNo, View2::kCloseUpStep);
            EXPECT_GT(shootGerms(), 0);
            continue;
        }
        const int step = nextShown() ? View2::kLastStep + 1 : v2().StepNo;
        if (last >= 0 && step != last) stepEnded(last);
        if (nextShown()) break;
        armings.push_back(step);
        last = step;
        playStep();
        for (auto& f : playedNow()) heard.push_back(std::move(f));
    }
    EXPECT_EQ(armings, kArmings);
    EXPECT_TRUE(ends.empty()) << ends.size() << " step ends not reached";
    ASSERT_TRUE(nextShown());

    View2& v = v2();
    bool celebrated = false;
    for (std::size_t i = 0; i < v.childCount(); ++i) {
        const eng::Node* n = v.childAt(i);
        celebrated |= dynamic_cast<const eng::ParticleSystem*>(n) && n->localZOrder() == 500;
    }
    EXPECT_TRUE(celebrated);
    for (auto& f : playedNow()) heard.push_back(std::move(f));
    for (const char* sound : kLevelSounds) EXPECT_GT(count(heard, sound), 0) << sound;
    EXPECT_EQ(count(heard, "QRV_120521_V2GermKillSnd.mp3"), 10) << "one kill sound per kill, ten kills";
    EXPECT_EQ(count(heard, "exit_sfx.mp3") + count(heard, "entry_sfx.mp3"), 0) << "the tray swaps are silent";

    tapAt(worldOf(v.NextBtn));
    EXPECT_EQ(LEVEL_NO, 1);
    runFor(0.6);
    EXPECT_EQ(sceneName(), "LoadingScreen");
    runFor(5.6);
    EXPECT_EQ(sceneName(), "LevelScreen");

    for (const std::string& name : eng::log::takeMissing()) {
        EXPECT_EQ(name.find("V2"), std::string::npos) << "missing " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Level2PlayThrough, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
