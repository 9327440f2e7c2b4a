#include "engine/scene/particle_system.h"

namespace eng {

// Placeholder body until the simulation lands: an empty system.
struct ParticleSystem::Impl {
    float duration = -1;
    PositionType type = PositionType::Free;
    bool active = false;
};

ParticleSystem::ParticleSystem() : impl_(std::make_unique<Impl>()) {}
ParticleSystem::~ParticleSystem() = default;

std::unique_ptr<ParticleSystem> ParticleSystem::create(std::string_view) {
    return std::unique_ptr<ParticleSystem>(new ParticleSystem());
}
void ParticleSystem::setDuration(float s) { impl_->duration = s; }
float ParticleSystem::duration() const { return impl_->duration; }
void ParticleSystem::setPositionType(PositionType t) { impl_->type = t; }
ParticleSystem::PositionType ParticleSystem::positionType() const { return impl_->type; }
void ParticleSystem::stopSystem() { impl_->active = false; }
void ParticleSystem::resetSystem() { impl_->active = true; }
bool ParticleSystem::isActive() const { return impl_->active; }
int ParticleSystem::particleCount() const { return 0; }

}  // namespace eng
