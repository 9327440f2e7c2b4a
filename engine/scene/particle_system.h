#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/node.h"

namespace eng {

/// A particle system read from a particle description (".plist"). A description that cannot be read
/// gives an empty system that draws nothing (reported once).
class ParticleSystem : public Node {
public:
    enum class PositionType {
        Free,      // emitted particles stay where they were emitted in the world
        Relative,  // particles follow the emitter when it is repositioned
        Grouped,   // particles move with the emitter as one group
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
    /// Starts emitting again from the beginning.
    void resetSystem();
    /// Still emitting.
    bool isActive() const;
    int particleCount() const;

    ~ParticleSystem() override;

private:
    ParticleSystem();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct ParticleAccess;
};

}  // namespace eng
