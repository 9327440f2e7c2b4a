#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/action/actions.h"
#include "engine/scene/sprite.h"
#include "level_fixture.h"
#include "levels/germ_shooter/germ_shooter.h"

/// What the germ close-ups of levels 2 and 5 share in their tests: germs and bullets held where a test
/// wants them meet there, n kills as such pairs, and the end at the tenth kill. Each level says how its gun
/// fires one bullet.
template <class V>
class CloseUpChecker {
  public:
    CloseUpChecker(LevelTest& t, V& v, std::function<void()> fire) : t_(t), v_(v), fire_(std::move(fire)) {}

    GermShooter& mini() { return v_.Mini; }

    /// Holds a germ or bullet still at a point of the layer while keeping it in play (moving in place).
    static void Pin(eng::Sprite* s, eng::Vec2 at) {
        s->stopAllActions();
        s->setPosition(at);
        s->runAction(eng::act::moveBy(30, {0, 0}));
    }
    /// A germ from the spawner, pinned at a point; the spawner itself is stopped so that none comes unasked.
    eng::Sprite* germAt(eng::Vec2 at) {
        v_.unschedule(GermShooter::kSpawnerKey);
        v_.DownGerms();
        eng::Sprite* g = mini().Germs.back();
        Pin(g, at);
        return g;
    }
    /// A bullet of the level's gun, pinned at a point.
    eng::Sprite* bulletAt(eng::Vec2 at) {
        const std::size_t before = mini().Bullets.size();
        fire_();
        EXPECT_EQ(mini().Bullets.size(), before + 1) << "the gun fired one bullet";
        eng::Sprite* b = mini().Bullets.back();
        Pin(b, at);
        return b;
    }
    /// n kills, one frame each, each a pinned bullet meeting a pinned germ.
    void kill(int n) {
        for (int k = 0; k < n; ++k) {
            const eng::Vec2 at{200.0f + 40.0f * static_cast<float>(k % 10), 600};
            bulletAt(at);
            germAt(at);
            const int before = mini().KillCount;
            t_.tick();
            ASSERT_EQ(mini().KillCount, before + 1);
        }
    }

    /// After nine kills, the tenth and an eleventh pair meet in the same frame: the tenth ends the close-up
    /// (one kill, its sound, the bar full, the check stopped) and the eleventh is not a kill. Gives the
    /// eleventh germ.
    eng::Sprite* expectTenthEndsItOnce(eng::Vec2 tenthAt, eng::Vec2 eleventhAt) {
        kill(9);
        EXPECT_FALSE(mini().Ended());
        bulletAt(tenthAt);
        bulletAt(eleventhAt);
        eng::Sprite* tenth = germAt(tenthAt);
        eng::Sprite* eleventh = germAt(eleventhAt);
        t_.audioCalls();
        t_.tick();
        EXPECT_EQ(mini().KillCount, 10);
        EXPECT_TRUE(mini().Ended());
        EXPECT_EQ(tenth->opacity(), TreatmentLevel::kUsed);
        EXPECT_EQ(eleventh->opacity(), 255) << "no kill after the tenth";
        EXPECT_FALSE(v_.isScheduled(GermShooter::kCheckKey)) << "the check stops at once";
        EXPECT_FLOAT_EQ(v_.ProgressBar->percentage(), 100);
        EXPECT_FLOAT_EQ(v_.ProgressKnob->rotation(), 0);
        EXPECT_EQ(LevelTest::count(t_.playedNow(), "QRV_120521_V2GermKillSnd.mp3"), 1);
        return eleventh;
    }

  private:
    LevelTest& t_;
    V& v_;
    std::function<void()> fire_;
};
