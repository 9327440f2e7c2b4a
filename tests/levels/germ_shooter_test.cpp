// The germ close-up on its own, hosted by a small level made for the test, with the values a level may
// choose: germs that cannot be hit near the top, and how many kills end it.
#include "levels/germ_shooter/germ_shooter.h"
#include "engine/action/actions.h"
#include "engine/scene/layer.h"
#include "engine/scene/progress_bar.h"
#include "level_fixture.h"

namespace {

// A minimal host level owns one close-up, and the fixture drives it frame by frame: a test places
// germs and bullets, advances the clock, then reads KillCount, Ends and the host's schedules.
// SetUp opens and starts the close-up but removes its spawner, leaving the kill check to run
// alone. A pair counts only while both sprites have a running action and are away from the parking
// point, so the helpers hold sprites still with an action that goes nowhere.
class ShooterLevel : public TreatmentLevel {
  public:
    static std::unique_ptr<eng::Scene> createScene() {
        auto scene = eng::Scene::create();
        // The scene owns the layer and the returned pointer is only borrowed. The private
        // constructor rules out make_unique, hence the plain new.
        auto* layer = scene->addChild(std::unique_ptr<ShooterLevel>(new ShooterLevel()));
        layer->BuildFrame();
        return scene;
    }
    std::string_view className() const override { return "ShooterLevel"; }

    GermShooter Mini;
    // Runs of the end callback, kept as a count so that a second run would show.
    int Ends = 0;

  private:
    ShooterLevel() : TreatmentLevel(Rules{}) {}
    void BuildLayout() override {
        Background = Gen.GetSprite(this, 1, "QRV_120521_V2BG.png", {384, 512});
        GermShooter::Rules rules;
        rules.background = "QRV_120521_V2MiniBG.png";
        rules.hittableUpToY = 850;
        rules.killsToEnd = 3;
        Mini.Build(this, rules, [this] { ++Ends; });
    }
    std::optional<Arming> StepArming(int) override { return std::nullopt; }
};

class GermShooterTest : public LevelTest {
  public:
    void SetUp() override {
        LevelTest::SetUp();
        startScene(ShooterLevel::createScene());
        host().Mini.Open();
        host().Mini.Start();
        // Well short of the 3 s before the first germ, so none exists when the spawner is removed.
        runFor(0.6);
        host().unschedule(GermShooter::kSpawnerKey);  // germs only where the test puts them
    }
    ShooterLevel& host() { return *levelAs<ShooterLevel>(); }
    GermShooter& mini() { return host().Mini; }
    /// Something in play held still at a point (moving in place).
    static void pin(eng::Sprite* s, eng::Vec2 at) {
        // An earlier fall or flight would otherwise go on moving the sprite away from the point.
        s->stopAllActions();
        s->setPosition(at);
        s->runAction(eng::act::moveBy(30, {0, 0}));
    }
    eng::Sprite* germAt(eng::Vec2 at) {
        mini().DownGerms();
        pin(mini().Germs.back(), at);
        return mini().Germs.back();
    }
    eng::Sprite* bulletAt(eng::Vec2 at) {
        eng::Sprite* b = Gen.GetSprite(&host(), 1, "QRV_120521_V2GunBullet.png", at, 1);
        pin(b, at);
        mini().AddBullet(b);
        return b;
    }
};

TEST_F(GermShooterTest, OpensOnItsOwnAndRunsItsNamedSchedules) {
    EXPECT_TRUE(mini().IsOpen());
    EXPECT_TRUE(host().isScheduled(GermShooter::kCheckKey));
    mini().Start();
    runFor(3.05);
    EXPECT_EQ(mini().Germs.size(), 1u) << "the first germ 3 s after the start";
    mini().Stop();
    EXPECT_FALSE(host().isScheduled(GermShooter::kCheckKey));
    EXPECT_FALSE(host().isScheduled(GermShooter::kSpawnerKey));
}

TEST_F(GermShooterTest, GermsNearTheTopCannotBeHitYet) {
    eng::Sprite* g = germAt({300, 900});
    bulletAt({300, 900});
    runFor(0.2);
    EXPECT_EQ(mini().KillCount, 0);
    // Only the germ moves: the bullet stays at y 900, 50 above it, and they still meet. The limit
    // is therefore tested on the germ's y, with 850 itself included.
    pin(g, {300, 850});
    tick();
    EXPECT_EQ(mini().KillCount, 1) << "at the limit it can";
}

TEST_F(GermShooterTest, NothingOutOfPlayTakesPart) {
    // parked, or stopped where it is: neither a bullet nor a germ counts
    eng::Sprite* g = germAt({200, 500});
    eng::Sprite* b = bulletAt({200, 500});
    b->stopAllActions();
    runFor(0.2);
    EXPECT_EQ(mini().KillCount, 0) << "a bullet whose flight was stopped";
    pin(b, {200, 500});
    g->stopAllActions();
    runFor(0.2);
    EXPECT_EQ(mini().KillCount, 0) << "a germ whose fall was stopped";
    // Both have running actions here and overlap, so only their position keeps them from counting.
    pin(g, kParked);
    pin(b, kParked);
    runFor(0.2);
    EXPECT_EQ(mini().KillCount, 0) << "a pair waiting at the parking point";
    pin(g, {200, 500});
    pin(b, {200, 500});
    tick();
    EXPECT_EQ(mini().KillCount, 1) << "both in play again";
}

TEST_F(GermShooterTest, EndsOnceAtItsOwnCount) {
    for (int k = 0; k < 2; ++k) {
        bulletAt({200.0f + 100.0f * static_cast<float>(k), 400});
        germAt({200.0f + 100.0f * static_cast<float>(k), 400});
        tick();
    }
    EXPECT_EQ(host().Ends, 0);
    // With two kills made, two pairs meet in one frame: the pair at x 500 is the third kill, and
    // the one at 600 must be left alone.
    bulletAt({500, 400});
    bulletAt({600, 400});
    germAt({500, 400});
    eng::Sprite* late = germAt({600, 400});
    tick();
    EXPECT_EQ(mini().KillCount, 3);
    EXPECT_EQ(host().Ends, 1);
    EXPECT_TRUE(mini().Ended());
    EXPECT_EQ(late->opacity(), 255);
    // Each kill adds 10 whatever killsToEnd is, so three kills end it at 30, not 100.
    EXPECT_FLOAT_EQ(host().ProgressBar->percentage(), 30);
    // The late pair still overlaps, so a check that kept running would raise the count to 4.
    runFor(1.0);
    EXPECT_EQ(host().Ends, 1);
    EXPECT_EQ(mini().KillCount, 3);
    EXPECT_FALSE(host().isScheduled(GermShooter::kCheckKey));
}

TEST_F(GermShooterTest, ClosingTakesWhatFallsAndFliesWithItAndNoGermComesAfter) {
    mini().DownGerms();
    eng::Sprite* germ = mini().Germs.back();
    eng::Sprite* bullet = Gen.GetSprite(&host(), 1, "QRV_120521_V2GunBullet.png", {384, 100}, 1);
    // At 0.8 s of this 1 s flight the bullet is still moving when the close begins.
    bullet->runAction(eng::act::moveTo(1.0, {384, 1300}));
    mini().AddBullet(bullet);
    mini().Start();  // the spawner runs again, due in 3 s
    runFor(0.8);
    ASSERT_LT(germ->position().y, 1000.0f) << "the germ falls in view";
    bool closed = false;
    mini().Close([&] { closed = true; });
    runFor(0.25);
    EXPECT_NE(germ->scale(), 1.0f) << "shrinking with the close-up";
    runFor(0.3);
    ASSERT_TRUE(closed);
    for (const eng::Sprite* s : {germ, bullet}) EXPECT_EQ(s->position(), kParked);
    const std::size_t germs = mini().Germs.size();
    // By now 5.35 s have passed since Start, beyond the 3 s at which a live spawner would have
    // added a germ.
    runFor(4.0);
    EXPECT_EQ(mini().Germs.size(), germs) << "the spawner stopped with the close";
}

}  // namespace
