// Particle descriptions (and through them the property-list reader) from arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/formats/particle_desc.h"
#include "fuzz/fuzz_check.h"

namespace {

// One infinite or NaN channel is enough to fail the colour.
bool finite(const eng::Color4F& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    std::string error;
    const std::optional<eng::ParticleDesc> d = eng::readParticleDesc(bytes, &error);
    if (!d) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    using eng::ParticleDesc;
    // Comparisons with NaN are false, so the range checks here reject it without a separate
    // isfinite.
    FUZZ_CHECK(d->maxParticles >= 0 && d->maxParticles <= ParticleDesc::kMaxParticles);
    FUZZ_CHECK(d->startSize >= 0 && d->startSize <= ParticleDesc::kMaxSize);
    // The same-as-start marker is accepted as it is, outside the range test.
    FUZZ_CHECK(d->finishSize == ParticleDesc::kSizeSameAsStart ||
               (d->finishSize >= 0 && d->finishSize <= ParticleDesc::kMaxSize));
    FUZZ_CHECK(d->particleLifespan >= 0 && d->particleLifespan <= ParticleDesc::kMaxLifespan);
    // -1 itself passes, and there is no upper limit.
    FUZZ_CHECK(d->duration >= -1);
    // The rate is normally finite and not negative. The second arm admits kEmitAll only with a
    // lifespan of 0, so it does not excuse a particle that lives for a while.
    FUZZ_CHECK((std::isfinite(d->emissionRate) && d->emissionRate >= 0) ||
               (d->emissionRate == ParticleDesc::kEmitAll && d->particleLifespan == 0));
    FUZZ_CHECK(std::isfinite(d->speed) && std::isfinite(d->angle) && std::isfinite(d->gravity.x) &&
               std::isfinite(d->gravity.y) && std::isfinite(d->rotatePerSecond));
    FUZZ_CHECK(finite(d->startColor) && finite(d->finishColor) && finite(d->startColorVariance));
    FUZZ_CHECK(d->textureImage.size() <= ParticleDesc::kMaxTextureBytes);
    // Image bytes and an image error exclude each other; both may be empty.
    FUZZ_CHECK(d->textureImage.empty() || d->textureImageError.empty());
    return 0;
}
