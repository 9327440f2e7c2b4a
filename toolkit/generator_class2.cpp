/*
 * Builds nodes, attaches them to the caller's parent and hands back plain pointers that last only
 * as long as the parent keeps the node. Hint hands share one tag and loop endlessly, so a hint
 * stays until ClearInstruction takes it off or its parent goes. The effects return nothing and run
 * on by themselves. No state is kept here: whether a hint is present or a voice was recent is read
 * from the node's own tags and running actions.
 */
#include "toolkit/generator_class2.h"

#include "app/globals.h"
#include "app/sound.h"
#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/skeleton_animation.h"
#include "engine/scene/sprite.h"
#include "toolkit/asset_names.h"

using namespace eng;

GeneratorClass2 Gen;

namespace {
constexpr const char* kHandImage = "Indication.png";
constexpr int kHintZ = 100;
// Lower than kHintZ, so a hint hand on the same parent draws over the burst.
constexpr int kCheerZ = 50;

// The hint hand, parked until its first cycle, with its fingertip at the anchor.
Sprite* newHand(Node* parent, Vec2 anchor) {
    Sprite* hand = parent->addChild(Sprite::create(kHandImage), kHintZ);
    hand->setScale(1.0f);
    // The hand stays here through the caller's delay; the place step that opens each cycle brings
    // it in.
    hand->setPosition(kParked);
    // Fractions of the image, y upwards: {0.1, 0.9} is a tenth in from the left and a tenth down
    // from the top.
    hand->setAnchorPoint(anchor);
    hand->setTag(GeneratorClass2::kHintTag);
    hand->stopAllActions();
    return hand;
}

ProgressBar* newBar(Node* parent, float scale, const std::string& file, Vec2 pos, Vec2 midpoint, Vec2 rates) {
    auto bar = ProgressBar::create(Sprite::create(file));
    bar->setType(ProgressBar::Type::Bar);
    bar->setMidpoint(midpoint);
    // A rate of 1 lets that axis follow the percentage and 0 keeps it full: {1, 0} at 25 percent
    // shows a quarter of the width at full height.
    bar->setBarChangeRate(rates);
    bar->setPercentage(0);
    bar->setPosition(pos);
    bar->setScale(scale);
    return parent->addChild(std::move(bar));
}
}  // namespace

Sprite* GeneratorClass2::GetSprite(Node* parent) {
    return parent->addChild(Sprite::create());
}

Sprite* GeneratorClass2::GetSprite(Node* parent, float scale, const std::string& file, Vec2 pos) {
    Sprite* s = parent->addChild(Sprite::create(file));
    s->setScale(scale);
    s->setPosition(pos);
    return s;
}

Sprite* GeneratorClass2::GetSprite(Node* parent, float scale, const std::string& file, Vec2 pos, int z) {
    Sprite* s = parent->addChild(Sprite::create(file), z);
    s->setScale(scale);
    s->setPosition(pos);
    return s;
}

Vec2 GeneratorClass2::GetCenter(Node* node) {
    const Size s = node->contentSize();
    return {s.width * 0.5f, s.height * 0.5f};
}

SkeletonAnimation* GeneratorClass2::GetSkeletonAnimation(Node* parent, float scale, const std::string& name,
                                                         Vec2 pos, const std::string& animation) {
    auto skeleton = SkeletonAnimation::create(name + ".json", name + ".atlas", 1.0f);
    // A later change of animation must name track 1 too; one set on track 0 would play beneath
    // this loop, not replace it.
    skeleton->setAnimation(1, animation, true);
    skeleton->setScale(scale);
    skeleton->setPosition(pos);
    return parent->addChild(std::move(skeleton));
}

ProgressBar* GeneratorClass2::GetHorizontalProgress(Node* parent, float scale, const std::string& file,
                                                    Vec2 pos) {
    return newBar(parent, scale, file, pos, {0.0f, 0.5f}, {1.0f, 0.0f});
}

ProgressBar* GeneratorClass2::GetVerticalProgress(Node* parent, float scale, const std::string& file,
                                                  Vec2 pos) {
    return newBar(parent, scale, file, pos, {0.5f, 0.0f}, {0.0f, 1.0f});
}

void GeneratorClass2::SetScaleInstruction(Node* parent, Vec2 pos, float delay) {
    Sprite* hand = newHand(parent, {0.1f, 0.9f});
    // The first delay stands outside the repeat, so it is waited once; each pulse then takes 0.3 +
    // 0.3 + 0.2 = 0.8 s.
    hand->runAction(
        act::sequence(act::delay(delay), act::repeat(act::sequence(act::place(pos), act::scaleTo(0.3, 1.1f),
                                                                   act::scaleTo(0.3, 1.0f), act::delay(0.2)),
                                                     act::kEndless)));
}

void GeneratorClass2::SetMoveInstruction(Node* parent, Vec2 from, Vec2 to, float delay) {
    Sprite* hand = newHand(parent, {0.2f, 0.9f});
    // The slide takes 0.8 s whatever the distance, and place jumps the hand back to the start for
    // each cycle.
    hand->runAction(act::sequence(
        act::delay(delay),
        act::repeat(act::sequence(act::place(from), act::moveTo(0.8, to), act::delay(0.3)), act::kEndless)));
}

void GeneratorClass2::SetDoubleMoveInstruction(Node* parent, Vec2 p1, Vec2 p2, Vec2 p3, float delay) {
    Sprite* hand = newHand(parent, {0.2f, 0.9f});
    // The hand always travels at 600 units per second.
    const double leg1 = p1.distance(p2) / 600.0;
    // Each leg is timed by its own length, so the hand keeps its pace through p2: 300 units take
    // 0.5 s.
    const double leg2 = p2.distance(p3) / 600.0;
    hand->runAction(act::sequence(
        act::delay(delay), act::repeat(act::sequence(act::place(p1), act::delay(0.1), act::moveTo(leg1, p2),
                                                     act::moveTo(leg2, p3), act::delay(0.2)),
                                       act::kEndless)));
}

void GeneratorClass2::SetHoldSlideInstruction(Node* parent, Vec2 pos, Vec2 one, Vec2 other, float delay) {
    Sprite* hand = newHand(parent, {0.2f, 0.9f});
    // Slower than a drag's hand, so that the press is seen to last the whole slide.
    constexpr double kSpeed = 300.0;
    // The hand stays at 0.9 until the slide is over, which shows the press as held. With ends 150
    // units either side of pos, the slide takes 0.5 + 1.0 + 0.5 s and a cycle 2.7 s.
    hand->runAction(act::sequence(act::delay(delay),
                                  act::repeat(act::sequence(act::place(pos), act::scaleTo(0.2, 0.9f),
                                                            act::moveTo(pos.distance(one) / kSpeed, one),
                                                            act::moveTo(one.distance(other) / kSpeed, other),
                                                            act::moveTo(other.distance(pos) / kSpeed, pos),
                                                            act::scaleTo(0.2, 1.0f), act::delay(0.3)),
                                              act::kEndless)));
}

void GeneratorClass2::ClearInstruction(Node* parent) {
    // Takes off one hand per call, so a parent given two hints needs two calls.
    if (Node* hand = parent->childByTag(kHintTag)) parent->removeChild(hand, true);
}

void GeneratorClass2::PlayCompPar(Node* node, Vec2 pos, bool withVoice) {
    const int n = random::uniformInt(1, 2);
    auto burst = ParticleSystem::create(NumberedName("EventParticle%d.plist", n));
    burst->setPosition(pos);
    node->addChild(std::move(burst), kCheerZ);
    if (MUSIC == 1) PlaySound(NumberedName("EventCompleteSFX%d.mp3", random::uniformInt(1, 12)));
    // One voice per node within 3 s: the delay keeps the node busy, and a busy node gets no voice. An
    // endless repeat (the banner-fit retry every layer runs) would keep it busy for ever, so it does not
    // count.
    if (withVoice && node->numberOfEndingActions() == 0) {
        // This only starts the quiet time; the voice plays at once. Calls at 0, 2 and 3.5 s speak
        // at 0 and 3.5, as a refused call does not extend it. It runs with sound off too.
        node->runAction(act::delay(3.0));
        if (MUSIC == 1) PlaySound(NumberedName("vac_snd_%d.mp3", random::uniformInt(1, 16)));
    }
}

void GeneratorClass2::PlayParAny(Node* parent, const std::string& file, Vec2 pos, bool relative, int z,
                                 float duration, int rotation) {
    auto system = ParticleSystem::create(file);
    system->setPosition(pos);
    system->setDuration(duration);
    // The move leaves system empty, so later settings go through placed.
    ParticleSystem* placed = parent->addChild(std::move(system), z);
    placed->setRotation(static_cast<float>(rotation));
    placed->setTag(kParticleTag);
    if (relative) placed->setPositionType(ParticleSystem::PositionType::Relative);
}
