// The engine on its own: two scenes of moving pictures and a waving skeleton. A tap plays a beep and a
// particle burst where it lands; a tap on the button fades to the other scene; Back ends the demo.
#include <memory>
#include <string_view>

#include "engine/action/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/platform/entry.h"
#include "engine/runtime/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/skeleton_animation.h"
#include "engine/scene/sprite.h"

namespace {
using namespace eng;

class DemoLayer : public Layer {
  public:
    static std::unique_ptr<Scene> scene(bool day);
    std::string_view className() const override { return day_ ? "DemoDay" : "DemoNight"; }

  private:
    explicit DemoLayer(bool day) : day_(day) {}
    void build();
    bool onTouch(const Touch& t);
    void burst(Vec2 at);

    bool day_;
    Sprite* button_ = nullptr;
};

std::unique_ptr<Scene> DemoLayer::scene(bool day) {
    auto s = Scene::create();
    auto* layer = s->addChild(std::unique_ptr<DemoLayer>(new DemoLayer(day)));
    layer->build();
    return s;
}

void DemoLayer::build() {
    addChild(Sprite::create(day_ ? "demo_sky.png" : "demo_night.png"), -1)->setPosition(384, 512);

    Sprite* star = addChild(Sprite::create("demo_star.png"));
    star->setPosition(200, 760);
    star->runAction(act::forever(act::rotateBy(2.0, 360)));

    Sprite* ball = addChild(Sprite::create("demo_ball.png"));
    ball->setPosition(560, 760);
    ball->runAction(act::forever(act::sequence(act::scaleTo(0.6, 1.5f), act::scaleTo(0.6, 1.0f))));

    Sprite* box = addChild(Sprite::create("demo_box.png"));
    box->setPosition(200, 520);
    box->runAction(act::forever(act::sequence(act::fadeTo(0.8, 40), act::fadeTo(0.8, 255))));

    Sprite* arrow = addChild(Sprite::create("demo_arrow.png"));
    arrow->setPosition(560, 520);
    arrow->setFlippedX(!day_);
    arrow->runAction(act::forever(act::sequence(act::moveBy(1.0, {60, 0}), act::moveBy(1.0, {-60, 0}))));
    // A child drawn behind its parent, turning with it.
    Sprite* dot = arrow->addChild(Sprite::create("demo_ball.png"), -1);
    dot->setScale(0.4f);
    dot->setPosition(0, 80);

    ProgressBar* bar = addChild(ProgressBar::create(Sprite::create("demo_bar.png")));
    bar->setPosition(384, 330);
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->runAction(
        act::forever(act::sequence(act::progressTo(3.0, 100), act::delay(0.5), act::progressTo(0, 0))));

    button_ = addChild(Sprite::create("demo_button.png"));
    button_->setPosition(384, 160);

    SkeletonAnimation* rig = addChild(SkeletonAnimation::create("demo_rig.json", "demo_rig.atlas", 2.0f));
    rig->setPosition(360, 560);
    rig->setAnimation(0, "wave", true);

    // One burst straight away, so that a picture of the first second shows one.
    burst({384, 840});

    setTouchListener({[this](const Touch& t) { return onTouch(t); }, nullptr, nullptr, true});
    setKeyListener({[](int code) {
        if (code == static_cast<int>(KeyCode::Back)) Director::instance().end();
    }});
}

bool DemoLayer::onTouch(const Touch& t) {
    audio().play("demo_beep.mp3", false, 1.0f);
    if (button_->boundingBox().containsPoint(t.location)) {
        button_->runAction(act::sequence(act::scaleTo(0.1, 0.8f), act::scaleTo(0.1, 1.0f)));
        Director::instance().replaceScene(scene(!day_), 0.5);
    }
    burst(t.location);
    return true;
}

void DemoLayer::burst(Vec2 at) {
    ParticleSystem* p = addChild(ParticleSystem::create("demo_burst.plist"), 5);
    p->setPosition(at);
    p->setDuration(0.5f);
    // Gone once its last particle has died (0.5 s of emission, lives under 1.2 s), so taps do not pile up.
    p->runAction(act::sequence(act::delay(2.0), act::call([p] { p->removeFromParent(); })));
}
}  // namespace

int main(int argc, char** argv) {
    eng::platform::AppHooks hooks;
    hooks.title = "Engine demo";
    hooks.defaultAssets = LD_DEMO_ASSETS;
    hooks.start = [] {
        eng::Director& d = eng::Director::instance();
        d.setDesignResolution({768, 1024});
        d.runWithScene(DemoLayer::scene(true));
    };
    return eng::platform::run(argc, argv, hooks);
}
