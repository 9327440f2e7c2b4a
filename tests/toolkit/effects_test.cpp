/*
 * Checks two effects of the toolkit's generator: the completion burst, with its random particle,
 * sound and voice, and a particle system placed with given settings. Random choices are tested by
 * replay: the burst runs from a seed, the same draws are then made by hand from that seed, and
 * files and next value must agree. The voice depends on the node's running actions, so tests
 * control what runs on the target before each burst. The audio journal is emptied before a burst
 * to show only its own sounds.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/random.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "toolkit_stage.h"

namespace {

using toolkit::Stage;

class CompletionBurst : public Stage {
  protected:
    // The base set-up runs first, because the layer that the target is added to comes from it. The
    // target starts with no action of its own.
    void SetUp() override {
        Stage::SetUp();
        target = Gen.GetSprite(layer, 1, "Indication.png", {384, 512});
    }
    eng::Sprite* target = nullptr;
};

class VoiceGate : public CompletionBurst, public testing::WithParamInterface<bool> {};

// The same draws the burst makes, made directly: the particle choice, then the sound, then the voice;
// `after` is the generator's next value, to show that nothing more was drawn.
struct Draws {
    int n = 0, k = 0, v = 0, after = 0;
};
// A value that is not drawn stays 0 and shifts the ones after it. With the sound off, `after` is
// the second value of the sequence; with sound and voice it is the fourth. The particle choice is
// drawn in both cases.
Draws drawsFor(std::uint32_t seed, bool sound, bool voice) {
    eng::random::seed(seed);
    Draws d;
    d.n = eng::random::uniformInt(1, 2);
    if (sound) d.k = eng::random::uniformInt(1, 12);
    if (voice) d.v = eng::random::uniformInt(1, 16);
    d.after = eng::random::uniformInt(1, 1000000);
    return d;
}

std::string sfx(int k) {
    return "EventCompleteSFX" + std::to_string(k) + ".mp3";
}
std::string voice(int v) {
    return "vac_snd_" + std::to_string(v) + ".mp3";
}

TEST_F(CompletionBurst, DrawsParticleSoundAndVoiceInThatOrder) {
    struct Case {
        const char* name;
        int music;
        bool withVoice;
        enum { Idle, Busy, Endless } node;
        bool sound, voice;  // what is drawn and played
        // Includes the action the case itself put there. An accepted voice request adds one more,
        // so the endless case ends with 2 and the busy case keeps its 1.
        int actionsAfter;   // on the node
    };
    // A voice needs three things: it is asked for, the sound is on, and the node is not busy. With
    // the sound off an idle node still gains its action, although nothing is drawn or played for
    // the voice.
    const Case cases[] = {
        {"idle node, voice asked", 1, true, Case::Idle, true, true, 1},
        {"voice not asked", 1, false, Case::Idle, true, false, 0},
        {"busy node", 1, true, Case::Busy, true, false, 1},
        // An endless repeat (every layer's banner-fit retry) does not count as busy.
        {"node with an endless repeat", 1, true, Case::Endless, true, true, 2},
        {"sound off, idle node", 0, true, Case::Idle, false, false, 1},
        {"sound off, no voice", 0, false, Case::Idle, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several seeds make it unlikely that a wrong order of draws gives the right files by
        // chance.
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(seed);
            // The action left by the round before would make the node busy. The bursts themselves
            // stay, which is why children are counted from `before`.
            target->stopAllActions();
            if (c.node == Case::Busy) target->runAction(eng::act::rotateBy(1, 90));
            if (c.node == Case::Endless) target->runAction(eng::act::forever(eng::act::rotateBy(1, 90)));
            MUSIC = c.music;
            eng::takeAudioJournal();
            const std::size_t before = target->childCount();

            // Seeded right before the burst, so that nothing done while preparing the case can
            // shift the sequence.
            eng::random::seed(seed);
            Gen.PlayCompPar(target, {12, 34}, c.withVoice);
            // Has to be drawn before drawsFor, which seeds the generator again.
            const int after = eng::random::uniformInt(1, 1000000);
            const Draws d = drawsFor(seed, c.sound, c.voice);
            EXPECT_EQ(after, d.after) << "the burst drew a different number of values";

            std::vector<std::string> expected;
            if (c.sound) expected.push_back(sfx(d.k));
            if (c.voice) expected.push_back(voice(d.v));
            const std::vector<eng::AudioCall> calls = eng::takeAudioJournal();
            std::vector<std::string> files;
            for (const eng::AudioCall& call : calls) {
                EXPECT_EQ(call.op, "play");
                EXPECT_FALSE(call.loop);
                EXPECT_EQ(call.volume, 1.0f);
                files.push_back(call.file);
            }
            EXPECT_EQ(files, expected);
            // The last sound started is the one the scenes can stop.
            if (!calls.empty()) {
                EXPECT_EQ(MuteSnd2, calls.back().id);
            }
            EXPECT_EQ(target->numberOfRunningActions(), c.actionsAfter);

            ASSERT_EQ(target->childCount(), before + 1);
            // The burst was added last, but its position among the children is only that of the
            // newest node if the order puts it there; its z of 50 is checked below.
            eng::Node* burst = target->childAt(target->childCount() - 1);
            EXPECT_NE(dynamic_cast<eng::ParticleSystem*>(burst), nullptr);
            EXPECT_EQ(burst->localZOrder(), 50);
            EXPECT_EQ(burst->position(), (eng::Vec2{12, 34}));
            EXPECT_EQ(burst->tag(), -1);
        }
    }
}

// The bursts fall at 0, 2.9, 3.1 and 4.1 s. The first speaks and blocks the second; the third
// speaks because 3 s have passed since the first, which shows that a refused burst does not extend
// the wait. The fourth comes 1 s after the third and is silent again.
TEST_P(VoiceGate, OneVoicePerNodeWithinThreeSeconds) {
    struct Step {
        double waitBefore;
        bool voice;
    };
    // The same with an endless repeat on the node, as every level layer runs (the banner-fit retry).
    const bool endless = GetParam();
    if (endless) target->runAction(eng::act::forever(eng::act::rotateBy(1, 90)));
    for (const Step& s : {Step{0, true}, Step{2.9, false}, Step{0.2, true}, Step{1.0, false}}) {
        SCOPED_TRACE(s.waitBefore);
        wait(s.waitBefore);
        eng::takeAudioJournal();
        Gen.PlayCompPar(target, {0, 0}, true);
        const std::vector<std::string> files = played();
        // The sound comes with each burst; only the voice is held back, so the list has two files
        // or one.
        ASSERT_EQ(files.size(), s.voice ? 2u : 1u);
        // rfind with position 0 can match only at the start, so 0 means that the name begins with
        // this text, whatever number was drawn.
        EXPECT_EQ(files[0].rfind("EventCompleteSFX", 0), 0u);
        if (s.voice) {
            EXPECT_EQ(files[1].rfind("vac_snd_", 0), 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndWithAnEndlessRepeat, VoiceGate, testing::Bool());

// After a second the three bursts are still children of the node: a new one does not replace the
// one before.
TEST_F(CompletionBurst, BurstsAccumulateOnTheNode) {
    for (int i = 0; i < 3; ++i) Gen.PlayCompPar(target, {0, 0}, false);
    wait(1);
    int bursts = 0;
    for (std::size_t i = 0; i < target->childCount(); ++i) {
        bursts += dynamic_cast<eng::ParticleSystem*>(target->childAt(i)) ? 1 : 0;
    }
    EXPECT_EQ(bursts, 3);
}

class AnyParticles : public Stage {};

TEST_F(AnyParticles, PlacedRotatedTaggedAndTimed) {
    struct Case {
        bool relative;
        int z;
        float duration;
        int rotation;
    };
    const char* file = "EventParticle1.plist";
    // The type that the file itself sets, read from a separate copy. It is what must remain when
    // `relative` is false.
    const eng::ParticleSystem::PositionType fileType = eng::ParticleSystem::create(file)->positionType();
    for (const Case& c : {Case{true, -1, -1.0f, 45}, Case{false, 7, 2.5f, -30}, Case{true, 0, 0.3f, 0}}) {
        SCOPED_TRACE(testing::Message() << "z " << c.z);
        // A new parent for each case, so that its only child is the system just placed.
        eng::Node* parent = layer->addChild(std::make_unique<eng::Node>());
        Gen.PlayParAny(parent, file, {100, 200}, c.relative, c.z, c.duration, c.rotation);
        ASSERT_EQ(parent->childCount(), 1u);
        auto* p = dynamic_cast<eng::ParticleSystem*>(parent->childAt(0));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->tag(), GeneratorClass2::kParticleTag);
        EXPECT_EQ(p->tag(), 369);
        EXPECT_EQ(p->localZOrder(), c.z);
        EXPECT_EQ(p->position(), (eng::Vec2{100, 200}));
        EXPECT_EQ(p->rotation(), static_cast<float>(c.rotation));
        // The duration passed in must come through unchanged, including the negative one.
        EXPECT_EQ(p->duration(), c.duration);
        EXPECT_EQ(p->positionType(), c.relative ? eng::ParticleSystem::PositionType::Relative : fileType);
    }
    // Placing particles this way plays nothing, unlike the completion burst.
    EXPECT_TRUE(eng::takeAudioJournal().empty());
}

}  // namespace
