#include "levels/germ_shooter/germ_shooter.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/globals.h"
#include "app/sound.h"
#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/scene/layer.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "levels/frame/treatment_level.h"
#include "toolkit/generator_class2.h"

using namespace eng;

namespace {
constexpr float kSpawnY = 1100;
constexpr float kFallToY = -300;
constexpr int kMinX = 100;
constexpr int kMaxX = 703;
// A kill fills a tenth of the bar; the knob rolls and turns with it.
constexpr float kKillProgress = 10;
// Ten kills carry the knob 367 units to the right and, at 36 degrees each, through one full turn.
constexpr float kKillKnobStep = 36.7f;
constexpr float kKillKnobTurn = 36;

struct Eye {
    const char* image;
    Vec2 at;  // in the body's own space
};

/// One kind of falling germ: its body, its eyes, an optional frame loop (on the first eye or on the body)
/// and the blink drawn over it now and then.
struct GermKind {
    const char* body;
    std::array<Eye, 2> eyes;
    int eyeCount;
    std::vector<std::string> frames;
    bool framesOnBody;
    const char* blink;
};

// Built on the first call and kept for the rest of the run. Kind 1 to 5 in DownGerms is index 0 to
// 4 here; eyeCount says how many of the two eye slots are filled, so the empty slot of a one-eyed
// kind makes no sprite.
const std::array<GermKind, 5>& Kinds() {
    // clang-format off
    static const std::array<GermKind, 5> kinds = {{
        {"QRV_120521_V2Germ1.png", {{{"QRV_120521_V2Germ1EB1.png", {31, 97}}, {"QRV_120521_V2Germ1EB2.png", {60, 97}}}}, 2,
         {}, false, "QRV_120521_V2Germ1EB.png"},
        {"QRV_120521_V2Germ2.png", {{{"QRV_120521_V2Germ2EBA1.png", {47, 127}}, {}}}, 1,
         {"QRV_120521_V2Germ2EBA1.png", "QRV_120521_V2Germ2EBA2.png"}, false, "QRV_120521_V2Germ2EB.png"},
        {"QRV_120521_V2Germ3.png", {{{"QRV_120521_V2Germ3EB1.png", {41, 84}}, {"QRV_120521_V2Germ3EB1.png", {82, 84}}}}, 2,
         {"QRV_120521_V2Germ3.png", "QRV_120521_V2Germ31.png"}, true, "QRV_120521_V2Germ3EB.png"},
        {"QRV_120521_V2Germ4.png", {{{"QRV_120521_V2Germ4EB1.png", {57, 59}}, {}}}, 1,
         {}, false, "QRV_120521_V2Germ4EB.png"},
        {"QRV_120521_V2Germ5.png", {{{"QRV_120521_V2Germ5EB1.png", {64, 80}}, {"QRV_120521_V2Germ5EB1.png", {100, 80}}}}, 2,
         {}, false, "QRV_120521_V2Germ5EB.png"},
    }};
    // clang-format on
    return kinds;
}

bool Parked(const Node* n) {
    return n->position() == kParked;
}

// A germ that reached the bottom and a bullet that missed both wait at the parked point; so does anything
// whose flight has been stopped. None of them takes part in a hit.
bool OutOfPlay(const Node* n) {
    // Both tests are needed: the third kind loops its frames on the body itself, so after its fall
    // it still has a running action and only the parked position gives it away.
    return Parked(n) || n->numberOfRunningActions() == 0;
}
}  // namespace

void GermShooter::Build(TreatmentLevel* level, Rules rules, std::function<void()> onEnd) {
    level_ = level;
    rules_ = std::move(rules);
    onEnd_ = std::move(onEnd);
    MiniLayer = level->addChild(Layer::create(), 0);
    // MiniLayer and its picture scale; germs and splashes are added to the level instead, so
    // opening or closing leaves their size alone.
    MiniLayer->setScale(0);
    MiniBack = Gen.GetSprite(MiniLayer, 1, rules_.background, {384, 512});
}

void GermShooter::Open(std::function<void()> then) {
    if (then) {
        MiniLayer->runAction(act::sequence(act::backOut(act::scaleTo(0.5, 1)), act::call(std::move(then))));
    } else {
        MiniLayer->runAction(act::backOut(act::scaleTo(0.5, 1)));
    }
}

void GermShooter::Close(std::function<void()> then) {
    // No germ comes once the close-up is closing, and what is still falling or flying goes with it instead
    // of going on over the leg: each shrinks towards the canvas' middle in step with the close-up (same
    // time, same easing), then waits parked.
    Stop();
    const Vec2 middle{384, 512};
    auto takeAlong = [middle](Sprite* s) {
        if (Parked(s)) return;
        s->stopAllActions();
        s->runAction(act::sequence(
            act::spawn(act::backIn(act::scaleTo(0.5, 0)), act::backIn(act::moveTo(0.5, middle))),
            act::place(kParked)));
    };
    for (Sprite* germ : Germs) takeAlong(germ);
    for (Sprite* bullet : Bullets) takeAlong(bullet);
    MiniLayer->runAction(act::sequence(act::backIn(act::scaleTo(0.5, 0)), act::call(std::move(then))));
}

void GermShooter::Start() {
    level_->schedule([this](float) { update(); }, std::string(kCheckKey), 0);
    level_->schedule([this](float) { DownGerms(); }, std::string(kSpawnerKey), kSpawnInterval);
}

void GermShooter::Stop() {
    level_->unschedule(kCheckKey);
    level_->unschedule(kSpawnerKey);
}

bool GermShooter::IsOpen() const {
    return MiniLayer->scaleX() == 1.0f && MiniLayer->scaleY() == 1.0f;
}

// The bullet's flight must already be running: without a running action it counts as out of play
// and, under dropsFinished, the next check removes it from the list.
void GermShooter::AddBullet(Sprite* bullet) {
    Bullets.push_back(bullet);
}

void GermShooter::DownGerms() {
    const int kind = random::uniformInt(1, 5);
    const int x = random::uniformInt(kMinX, kMaxX);
    const GermKind& k = Kinds()[static_cast<std::size_t>(kind - 1)];
    Sprite* germ = Gen.GetSprite(level_, 1, k.body, {static_cast<float>(x), kSpawnY}, 0);
    // A germ comes into sight just under the progress bar instead of falling in from above the top edge
    // and passing behind the bar; it keeps the speed of the whole fall, so it falls on as before.
    const float startY = std::min(kSpawnY, level_->ProgressShownBottom() - germ->contentSize().height / 2);
    const Vec2 start{static_cast<float>(x), startY};
    germ->setPosition(start);
    const float fallTime = kFallTime * (start.y - kFallToY) / (kSpawnY - kFallToY);
    for (int i = 0; i < k.eyeCount; ++i) {
        Sprite* eye = Gen.GetSprite(germ, 1, k.eyes[static_cast<std::size_t>(i)].image,
                                    k.eyes[static_cast<std::size_t>(i)].at);
        if (i == 0 && !k.frames.empty() && !k.framesOnBody)
            eye->runAction(act::forever(act::animate(k.frames, 0.25)));
    }
    if (!k.frames.empty() && k.framesOnBody) germ->runAction(act::forever(act::animate(k.frames, 0.25)));
    Sprite* blink = Gen.GetSprite(germ, 1, k.blink, Gen.GetCenter(germ));
    blink->setVisible(false);
    blink->runAction(act::forever(act::sequence(act::delay(2.0), act::show(), act::delay(0.5), act::hide())));
    germ->runAction(
        act::sequence(act::moveTo(fallTime, {start.x, kFallToY}), act::place(kParked), act::call([] {})));
    Germs.push_back(germ);
}

bool GermShooter::Hittable(const Sprite* germ) const {
    // A killed germ is still running its shrink action and is not parked yet, so its opacity is
    // what rules it out.
    if (germ->opacity() != TreatmentLevel::kIdle || OutOfPlay(germ)) return false;
    return !rules_.hittableUpToY || germ->position().y <= *rules_.hittableUpToY;
}

void GermShooter::update() {
    if (rules_.dropsFinished) {
        std::erase_if(Bullets, [](const Sprite* b) { return OutOfPlay(b); });
        std::erase_if(Germs, [](const Sprite* g) { return OutOfPlay(g); });
    }
    if (ended_ || Bullets.empty()) return;
    for (Sprite* bullet : Bullets) {
        for (Sprite* germ : Germs) {
            // Asked again for each germ because Kill hides and stops the bullet, which limits a
            // bullet to one kill.
            if (!bullet->visible() || OutOfPlay(bullet) || !Hittable(germ)) continue;
            if (!bullet->boundingBox().intersectsRect(germ->boundingBox())) continue;
            Kill(germ, bullet);
            // onEnd has run by now, so leave before either list is touched again.
            if (ended_) return;
        }
    }
}

void GermShooter::Kill(Sprite* germ, Sprite* bullet) {
    ProgressBar* bar = level_->ProgressBar;
    Sprite* knob = level_->ProgressKnob;
    bar->setPercentage(bar->percentage() + kKillProgress);
    knob->setPosition(knob->position() + Vec2{kKillKnobStep, 0});
    knob->setRotation(knob->rotation() + kKillKnobTurn);

    germ->setOpacity(TreatmentLevel::kUsed);
    germ->stopAllActions();
    PlaySound(kKillSound);

    const Vec2 at = germ->position();
    Sprite* splash = Gen.GetSprite(level_, 0, std::string(kSplash), at);
    splash->runAction(act::sequence(act::backOut(act::scaleTo(0.25, 1)), act::backIn(act::scaleTo(0.25, 0))));
    Gen.PlayCompPar(level_, at, true);
    germ->runAction(act::sequence(act::backIn(act::scaleTo(0.5, 0)), act::place(kParked), act::call([] {})));

    bullet->stopAllActions();
    bullet->setVisible(false);

    // Ended() is already true when onEnd runs. Equality is enough because the count rises by one
    // at a time; killsToEnd has to be 1 or more for the end to come.
    if (++KillCount == rules_.killsToEnd) {
        // The end comes once: the check stops here, so a hit later in this frame or after counts nothing.
        ended_ = true;
        level_->unschedule(kCheckKey);
        if (onEnd_) onEnd_();
    }
}
