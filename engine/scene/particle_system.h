#pragma once

#include <memory>
#include <string_view>

#include "engine/base/affine.h"
#include "engine/base/color.h"
#include "engine/base/vec2.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/node.h"

namespace eng {

/// A particle system read from a particle description (".plist"). A description that cannot be read
/// gives an empty system that draws nothing (reported once).
///
/// The system simulates once per frame through its own schedule, so it pauses with its scene. The
/// node starts at the description's source position; particles are emitted at the node's origin.
/// Once it has stopped emitting and its last particle has died it drops its schedule and draws nothing.
class ParticleSystem : public Node {
  public:
    enum class PositionType {
        Free,      // emitted particles stay where they were emitted in the world
        Relative,  // particles follow the emitter when it is repositioned
        Grouped,   // particles move with the emitter as one group
    };

    /// One living particle as drawn: world position (design units), size (diameter), colour, and
    /// rotation in degrees clockwise.
    struct ParticleView {
        Vec2 position;
        float size = 0;
        Color4F color;
        float rotation = 0;
    };

    static std::unique_ptr<ParticleSystem> create(std::string_view file);
    std::string_view kind() const override { return "particles"; }

    /// Emission time in seconds; -1 is endless.
    void setDuration(float seconds);
    float duration() const;
    void setPositionType(PositionType t);
    PositionType positionType() const;
    /// Stops emitting; living particles play out.
    void stopSystem();
    /// Starts emitting again from the beginning (living particles are dropped).
    void resetSystem();
    /// Still emitting.
    bool isActive() const;
    int particleCount() const;

    /// The description was read: false for the empty system of a bad file.
    bool loaded() const;
    /// Emitting or still showing particles: false once everything has played out.
    bool alive() const;
    /// Particle `i` of particleCount(), in world space as the current transforms place it.
    ParticleView particle(int i) const;
    /// The texture id as the draw list names it (kNoTexture when the description has none).
    int texture() const;
    BlendMode blendMode() const;

    /// Advances the simulation by dt seconds. The per-frame schedule calls it; tests and benchmarks may too.
    void step(float dt);

    void draw(DrawList& list, const Affine& world, float alpha) const override;

    ~ParticleSystem() override;

  private:
    ParticleSystem();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct ParticleAccess;
};

}  // namespace eng
