// Level 5's close-up gun as a child meets it: its hint shows a press held while sliding sideways, a tap on
// it shoots at once, and a hold shoots at once and then every 0.3 s, the shots following the slid gun.

#include <string>

#include "level5_driver.h"

namespace {

using Hint = TreatmentLevel::Hint;

constexpr std::string_view kGunSound = "QRV_120521_V5MLaserGunSFX.mp3";

class GunByHand : public Level5Test, public ::testing::WithParamInterface<Screen> {
  public:
    /// Level 5 played up to its armed gun, the spawner stopped so that no germ takes a shot.
    void armGun() {
        useScreen(GetParam());
        start5();
        playToStep(View5::kGunStep);
        ASSERT_EQ(v5().StepNo, View5::kGunStep);
        ASSERT_EQ(v5().MiniGun->opacity(), TreatmentLevel::kArmed);
        v5().unschedule(GermShooter::kSpawnerKey);
        audioCalls();
    }
    int shots() { return count(playedNow(), kGunSound); }
    /// The bullets flying now (not yet parked).
    int flying() {
        int n = 0;
        for (const eng::Sprite* b : v5().Mini.Bullets) {
            if (b->position() != kParked && b->numberOfRunningActions() > 0) ++n;
        }
        return n;
    }
};

TEST_P(GunByHand, ItsHintPressesAndSlidesSidewaysOnTheGunInsideTheScreen) {
    armGun();
    View5& v = v5();
    const Hint& h = v.shownHint();
    ASSERT_EQ(h.kind, Hint::Kind::HoldSlide);
    // The press starts on the gun's seen part, and the slide goes both ways along the bottom.
    const eng::Vec2 from = worldAt(h.from);
    EXPECT_TRUE(v.Mini.MiniLayer->toWorldSpace(v.MiniGun->position()).x == from.x);
    const float bottom = layer().toWorldSpace({0, 0}).y;
    for (const eng::Vec2 p : {h.from, h.via, h.to}) {
        const eng::Vec2 w = worldAt(p);
        EXPECT_GT(w.x, 0);
        EXPECT_LT(w.x, 768);
        EXPECT_GT(w.y, bottom);
        EXPECT_FLOAT_EQ(p.y, h.from.y) << "sideways";
    }
    EXPECT_GT(h.to.x, h.from.x);
    EXPECT_LT(h.via.x, h.from.x);
    const eng::Size size = v.MiniGun->contentSize();
    EXPECT_TRUE(v.MiniGun->nodeToWorld().applyToRect({0, 0, size.width, size.height}).containsPoint(from))
        << "on the gun";
    // The hand on screen presses all along its slide.
    eng::Node* hand = hint();
    ASSERT_NE(hand, nullptr);
    runFor(0.45);
    EXPECT_LT(hand->scale(), 1.0f);
    EXPECT_GT(hand->position().x, h.from.x);
    EXPECT_FLOAT_EQ(hand->position().y, h.from.y);
}

TEST_P(GunByHand, LetGoAtTheSideItsNextHintStillSlidesOnTheScreen) {
    armGun();
    View5& v = v5();
    down(worldAt(v.shownHint().from));
    slideTo({30, finger().y}, 8);
    up();
    ASSERT_TRUE(runUntil([&] { return v.MiniGun->opacity() == TreatmentLevel::kArmed; }, 1.0));
    const Hint& h = v.shownHint();
    ASSERT_EQ(h.kind, Hint::Kind::HoldSlide);
    for (const eng::Vec2 p : {h.from, h.via, h.to}) {
        EXPECT_GT(worldAt(p).x, 0);
        EXPECT_LT(worldAt(p).x, 768);
    }
    EXPECT_GT(h.to.x - h.via.x, 100) << "still a slide";
}

TEST_P(GunByHand, ATapShootsAtOnce) {
    armGun();
    View5& v = v5();
    const eng::Vec2 from = worldAt(v.shownHint().from);
    const eng::Vec2 gun = v.MiniGun->position();
    tapAt(from);
    EXPECT_EQ(shots(), 1) << "the tap's shot";
    ASSERT_EQ(flying(), 1);
    const eng::Sprite* bullet = v.Mini.Bullets.back();
    EXPECT_FLOAT_EQ(bullet->position().x, gun.x - 5) << "from the muzzle";
    runFor(0.5);
    EXPECT_EQ(shots(), 0) << "let go, the gun is silent";
    // Offered again: the next tap shoots too.
    EXPECT_EQ(v.MiniGun->opacity(), TreatmentLevel::kArmed);
    tapAt(from);
    EXPECT_EQ(shots(), 1);
}

TEST_P(GunByHand, AHoldShootsAtOnceThenEveryThirdOfASecondWhereTheGunIsSlid) {
    armGun();
    View5& v = v5();
    const Hint h = v.shownHint();
    const eng::Vec2 gun = v.MiniGun->position();
    down(worldAt(h.from));
    const double taken = now();
    int total = shots();
    EXPECT_EQ(total, 1) << "the first shot as it is taken";
    // Slid as the hand shows, to the right end of its slide.
    slideTo(worldAt(h.to), 6);
    const float slid = v.MiniGun->position().x - gun.x;
    EXPECT_NEAR(slid, h.to.x - h.from.x, 0.5f);
    runUntil([&] { return v.Mini.Bullets.back()->position().x != gun.x - 5; }, 0.4);
    EXPECT_FLOAT_EQ(v.Mini.Bullets.back()->position().x, gun.x + slid - 5) << "shots follow the gun";
    // Held 1.25 s: shots at 0, 0.3, 0.6, 0.9 and 1.2 s.
    runFor(1.25 - (now() - taken));
    total += shots();
    EXPECT_EQ(total, 5);
    up();
    runFor(0.35);
    EXPECT_EQ(shots(), 0) << "let go, the gun is silent";
}

INSTANTIATE_TEST_SUITE_P(Screens, GunByHand, ::testing::Values(kPlainScreen, kTallScreen),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
