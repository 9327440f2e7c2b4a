#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/vec2.h"

namespace eng {

/// How particles move: under gravity from the source, or circling it.
enum class EmitterType { Gravity = 0, Radius = 1 };

/// A particle emitter as the common particle-designer property list describes it. Angles are in
/// degrees counter-clockwise with y up, as the format has them; times in seconds; lengths in points.
/// Every "...Variance" is a +/- range around its value. Keys missing from the file read as 0.
struct ParticleDesc {
    /// "Same size as at the start": the only negative value a finish size may have.
    static constexpr float kSizeSameAsStart = -1.0f;
    static constexpr int kMaxParticles = 5000;
    static constexpr float kMaxSize = 4096.0f;
    static constexpr float kMaxLifespan = 60.0f;
    static constexpr std::size_t kMaxTextureBytes = 8u * 1024u * 1024u;

    int maxParticles = 0;  ///< [0, kMaxParticles]
    float angle = 0, angleVariance = 0;
    float duration = 0;  ///< seconds of emission; -1 emits without end

    int blendSource = 0;       ///< GL blend factor enum: 0, 1 or 768..776 (e.g. 770 source alpha)
    int blendDestination = 0;  ///< likewise (e.g. 771 one minus source alpha, 1 one)

    Color4F startColor{0, 0, 0, 0}, startColorVariance{0, 0, 0, 0};    ///< channels in [0, 1]
    Color4F finishColor{0, 0, 0, 0}, finishColorVariance{0, 0, 0, 0};  ///< channels in [0, 1]

    float startSize = 0, startSizeVariance = 0;    ///< [0, kMaxSize]
    float finishSize = 0, finishSizeVariance = 0;  ///< [0, kMaxSize] or kSizeSameAsStart

    Vec2 sourcePosition, sourcePositionVariance;

    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;

    EmitterType emitterType = EmitterType::Gravity;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    bool rotationIsDir = false;  ///< particles face their direction of travel

    // Radius mode.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;  ///< degrees per second

    float particleLifespan = 0, particleLifespanVariance = 0;  ///< [0, kMaxLifespan]
    /// Particles per second: the file's "emissionRate" when present, else maxParticles / lifespan; a
    /// zero lifespan makes that kEmitAll (the whole pool at once, as explosions are written).
    float emissionRate = 0;
    static constexpr float kEmitAll = std::numeric_limits<float>::infinity();

    std::string textureFileName;
    /// The embedded image, decompressed (a PNG as the tools write it); empty when the file has none or
    /// it cannot be unpacked. The named file comes first: the embedded picture is only the stand-in
    /// for a file that is not there, so a broken one is no error here.
    std::vector<unsigned char> textureImage;
    /// Why the embedded image could not be unpacked; empty when it could or there is none.
    std::string textureImageError;
};

/// Reads a description from the bytes of a property-list file (XML, or binary as Xcode saves it). Values are
/// clamped to the ranges above; a value of the wrong type, a non-finite number, an unknown emitter type or
/// blend factor is an error: nothing is returned and `error` says why. An embedded texture that is not valid
/// base64 of gzip or zlib data (or is larger than kMaxTextureBytes unpacked) only sets textureImageError.
std::optional<ParticleDesc> readParticleDesc(std::span<const unsigned char> bytes,
                                             std::string* error = nullptr);

/// Reads the named asset; on any failure logs one missing-asset line naming it and returns nothing.
std::optional<ParticleDesc> loadParticleDesc(const std::string& name);

}  // namespace eng
