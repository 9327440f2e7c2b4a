/*
 * Runs a particle effect as a scene node, from a loaded description to the triangles of a frame.
 * create() reads the description, settles the texture and calls resetSystem(), which schedules
 * step(). Each step emits what is due, advances the emission clock, then ages and moves the pool;
 * draw() only reads that pool. The position type decides which coordinate frame a particle is
 * stored in, so emit(), move(), worldPosition() and draw() must agree on it. Once emission has
 * stopped and the pool is empty, step() unschedules itself, and resetSystem() starts it again.
 */
#include "engine/scene/particle_system.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/formats/particle_desc.h"
#include "engine/scene/images.h"

namespace eng {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr const char* kStepKey = "particles.step";
// Emission counts and the end of the emission time are compared with this slack so that sixty steps
// of 1/60 s make exactly one second.
constexpr double kTimeSlack = 1e-6;

// The part of a transform that acts on directions, without the translation. scale() is the square
// root of the area factor, so scales of 2 and 8 on the two axes count as 4; rotationCcw() is the
// angle, in degrees, to which the x axis is turned.
struct Linear {
    float a = 1, b = 0, c = 0, d = 1;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    float scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
    float rotationCcw() const { return std::atan2(b, a) / kDegToRad; }
};
Linear linearOf(const Affine& m) {
    return {m.a, m.b, m.c, m.d};
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Each channel varies on its own and is clamped to 0..1. Separate statements fix the order in
// which the generator is called: r, g, b, a.
Color4F varied(const Color4F& base, const Color4F& var) {
    const float r = clamp01(base.r + var.r * random::minus1To1());
    const float g = clamp01(base.g + var.g * random::minus1To1());
    const float b = clamp01(base.b + var.b * random::minus1To1());
    const float a = clamp01(base.a + var.a * random::minus1To1());
    return {r, g, b, a};
}

std::uint8_t byte(float v) {
    return unitToByte(clamp01(v));
}

}  // namespace

struct ParticleSystem::Impl {
    // Positions live in a frame that depends on the position type: grouped particles in the node's own
    // space; free ones in world space (origin is where they were emitted); relative ones in world
    // orientation with their origin as an offset from the emitter's current world position.
    struct Particle {
        // In gravity mode pos is the distance travelled since emission; in radius mode it is the
        // offset on the circle, recomputed from angle and radius at each move.
        Vec2 origin, pos;
        Vec2 start;  // where it was emitted from the emitter's centre: radial pulls are measured from there
        Vec2 velocity;
        float radialAccel = 0, tangentialAccel = 0;
        // Both angle and degreesPerSecond are held in radians: emit() converts them once, so
        // move() can use them directly.
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };

    std::optional<ParticleDesc> desc;
    std::vector<Particle> pool;  // reserved to maxParticles at load, never grown
    // In seconds; negative means emission has no time limit.
    float duration = -1;
    PositionType type = PositionType::Free;
    // Tells whether emission is on; living particles can outlast it.
    bool active = false;
    double elapsed = 0;
    double emitCounter = 0;  // particles owed, in particles
    int texture = kNoTexture;
    BlendMode blend = BlendMode::Normal;

    // Adds one particle. The caller must have a loaded description and a free place in the pool.
    // The order of the random calls is part of the result: moving one changes every value drawn
    // after it for the same generator state.
    void emit(const Affine& world) {
        const ParticleDesc& d = *desc;
        const bool local = type == PositionType::Grouped;
        // Grouped particles stay in node space and meet the node's transform when drawn. The
        // others take its rotation and scale here, at birth, so turning the node later does not
        // bend their paths.
        const Linear lin = local ? Linear{} : linearOf(world);
        Particle p;
        p.timeToLive = std::max(0.0f, d.particleLifespan + d.particleLifespanVariance * random::minus1To1());
        // Radius mode circles the emitter itself; the draws are still made so that both modes take the
        // same numbers from the generator.
        const float spread = d.emitterType == EmitterType::Gravity ? 1.0f : 0.0f;
        const float vx = d.sourcePositionVariance.x * random::minus1To1() * spread;
        const float vy = d.sourcePositionVariance.y * random::minus1To1() * spread;
        p.origin = lin.apply({vx, vy});
        // Taken before the world translation is added, so that the radial direction points away
        // from the emitter and not from the world origin.
        p.start = p.origin;
        // Relative particles skip this: worldPosition() adds the emitter's current translation,
        // which makes them follow it.
        if (type == PositionType::Free) p.origin += Vec2{world.tx, world.ty};

        const Color4F start = varied(d.startColor, d.startColorVariance);
        const Color4F end = varied(d.finishColor, d.finishColorVariance);
        const float startSize = std::max(0.0f, d.startSize + d.startSizeVariance * random::minus1To1());
        float endSize = startSize;
        // With the marker value the end size equals the start size, so deltaSize becomes 0 and the
        // size holds for life.
        if (d.finishSize != ParticleDesc::kSizeSameAsStart) {
            endSize = std::max(0.0f, d.finishSize + d.finishSizeVariance * random::minus1To1());
        }
        const float startSpin = d.rotationStart + d.rotationStartVariance * random::minus1To1();
        const float endSpin = d.rotationEnd + d.rotationEndVariance * random::minus1To1();
        // Turns whole-life changes into rates per second: size 10 to 4 over 2 seconds gives -3. A
        // lifetime of 0 gives rates of 0 instead of a division by zero, and step() drops that
        // particle before it moves.
        const float inv = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
        p.color = start;
        p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                        (end.a - start.a) * inv};
        p.size = startSize;
        p.deltaSize = (endSize - startSize) * inv;
        p.rotation = startSpin;
        p.deltaRotation = (endSpin - startSpin) * inv;

        const float angle = d.angle + d.angleVariance * random::minus1To1();
        if (d.emitterType == EmitterType::Gravity) {
            const float speed = d.speed + d.speedVariance * random::minus1To1();
            // The node's scale changes speed as well as direction: angle 90 and speed 100 under a
            // scale of 2 give about (0, 200).
            p.velocity = lin.apply(Vec2{std::cos(angle * kDegToRad), std::sin(angle * kDegToRad)} * speed);
            p.radialAccel = d.radialAcceleration + d.radialAccelVariance * random::minus1To1();
            p.tangentialAccel = d.tangentialAcceleration + d.tangentialAccelVariance * random::minus1To1();
            // atan2 measures counter-clockwise while rotation is clockwise, hence the minus: a
            // particle heading straight up gets -90. This is set at birth only; move() goes on
            // adding deltaRotation and does not follow later turns of the path.
            if (d.rotationIsDir) p.rotation = -std::atan2(p.velocity.y, p.velocity.x) / kDegToRad;
        } else {
            const float s = lin.scale();
            // The circle runs from maxRadius at birth to minRadius at death. Both take the single
            // scale factor, so an unevenly scaled node still gives a round path for particles that
            // are not grouped.
            const float startRadius = (d.maxRadius + d.maxRadiusVariance * random::minus1To1()) * s;
            const float endRadius = (d.minRadius + d.minRadiusVariance * random::minus1To1()) * s;
            p.radius = startRadius;
            p.deltaRadius = (endRadius - startRadius) * inv;
            p.angle = (angle + (local ? 0.0f : lin.rotationCcw())) * kDegToRad;
            p.degreesPerSecond =
                (d.rotatePerSecond + d.rotatePerSecondVariance * random::minus1To1()) * kDegToRad;
            // The negated terms put the particle opposite its angle: angle 0 and radius 50 place
            // it at (-50, 0). move() uses the same formula, so the two must change together.
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        pool.push_back(p);
    }

    // Advances one particle by dt seconds. The gravity passed in must already be in the frame the
    // particle is stored in.
    void move(Particle& p, float dt, Vec2 gravity) const {
        if (desc->emitterType == EmitterType::Gravity) {
            Vec2 radial;
            const Vec2 fromCentre = p.start + p.pos;
            const float len = fromCentre.length();
            // A particle exactly on the centre has no outward direction, and the test avoids
            // dividing by zero.
            if (len > 0) radial = fromCentre * (1.0f / len);
            // The outward direction turned a quarter counter-clockwise: (1, 0) with an
            // acceleration of 10 pulls along (0, 10).
            const Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
            const Vec2 accel = radial * p.radialAccel + tangential + gravity;
            // Velocity changes before position, so the new speed already counts in this step: from
            // rest, acceleration 10 over 0.1 s gives speed 1 and a move of 0.1.
            p.velocity += accel * dt;
            p.pos += p.velocity * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Size is held at 0 or above here; colour is left unclamped until draw() converts it to
        // bytes.
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }

    /// Where a particle's centre is in world space, given the node's current world transform.
    Vec2 worldPosition(const Particle& p, const Affine& world) const {
        switch (type) {
            case PositionType::Free:
                return p.origin + p.pos;
            case PositionType::Relative:
                return Vec2{world.tx, world.ty} + p.origin + p.pos;
            case PositionType::Grouped:
                break;
        }
        // Only grouped particles get here, and they need the whole transform because nothing of it
        // was applied at emission.
        return world.apply(p.origin + p.pos);
    }
};

ParticleSystem::ParticleSystem() : impl_(std::make_unique<Impl>()) {}
ParticleSystem::~ParticleSystem() = default;

std::unique_ptr<ParticleSystem> ParticleSystem::create(std::string_view file) {
    auto sys = std::unique_ptr<ParticleSystem>(new ParticleSystem());
    Impl& m = *sys->impl_;
    m.desc = loadParticleDesc(std::string(file));
    // The caller gets a node even when the description cannot be loaded: it has no step scheduled,
    // draws nothing, and loaded() returns false.
    if (!m.desc) return sys;
    const ParticleDesc& d = *m.desc;
    m.pool.reserve(static_cast<std::size_t>(std::max(0, d.maxParticles)));
    m.duration = d.duration < 0 ? -1.0f : d.duration;
    m.blend = d.blendDestination == 1 ? BlendMode::Additive : BlendMode::Normal;
    // The named file first; the embedded picture stands in only for a file that is not there.
    bool fileThere = false;
    if (!d.textureFileName.empty()) {
        const std::optional<std::string> path = assets::path(d.textureFileName);
        // Passing an error code selects the overload that reports file system errors there instead
        // of throwing.
        std::error_code ec;
        fileThere = path && std::filesystem::is_regular_file(*path, ec);
    }
    // A named file that is absent is still looked up when there is no embedded picture, so that
    // images::get() reports it.
    if ((fileThere || d.textureImage.empty()) && !d.textureFileName.empty()) {
        const images::Info& info = images::get(d.textureFileName);
        m.texture = info.ok ? info.id : kNoTexture;
    }
    if (m.texture == kNoTexture && !d.textureImage.empty()) {
        // The key joins the description's file name and the texture name, so two descriptions
        // using the same texture name register under different keys.
        m.texture = textures::registerEncoded(std::string(file) + "#" + d.textureFileName, d.textureImage);
    } else if (m.texture == kNoTexture && !d.textureImageError.empty()) {
        log::missingAsset(file, d.textureImageError);
    }
    sys->setPosition(d.sourcePosition);
    sys->resetSystem();
    return sys;
}

// Does not restart the clock: during emission, a limit at or below the time already elapsed ends
// it at the next step.
void ParticleSystem::setDuration(float s) {
    impl_->duration = s < 0 ? -1.0f : s;
}
float ParticleSystem::duration() const {
    return impl_->duration;
}
// Particles already in the pool are not converted and would be read in the wrong frame, so set the
// type while the pool is empty, for instance right after create().
void ParticleSystem::setPositionType(PositionType t) {
    impl_->type = t;
}
ParticleSystem::PositionType ParticleSystem::positionType() const {
    return impl_->type;
}

// Ends emission only. Living particles play out their time, and the fraction of a particle still
// owed is dropped.
void ParticleSystem::stopSystem() {
    impl_->active = false;
    impl_->emitCounter = 0;
}

// Starts over from an empty pool, whether the effect is running, draining or finished. The
// schedule is added only when absent, since step() removes it after the last particle dies.
void ParticleSystem::resetSystem() {
    Impl& m = *impl_;
    if (!m.desc) return;
    m.active = true;
    m.elapsed = 0;
    m.emitCounter = 0;
    m.pool.clear();
    if (!isScheduled(kStepKey)) {
        schedule([this](float dt) { step(dt); }, kStepKey, 0.0f);
    }
}

bool ParticleSystem::isActive() const {
    return impl_->active;
}
int ParticleSystem::particleCount() const {
    return static_cast<int>(impl_->pool.size());
}
bool ParticleSystem::loaded() const {
    return impl_->desc.has_value();
}
bool ParticleSystem::alive() const {
    return impl_->active || !impl_->pool.empty();
}
int ParticleSystem::texture() const {
    return impl_->texture;
}
BlendMode ParticleSystem::blendMode() const {
    return impl_->blend;
}

// The index holds only until the next step, because removal reorders the pool; at() throws for an
// index out of range.
ParticleSystem::ParticleView ParticleSystem::particle(int i) const {
    const Impl::Particle& p = impl_->pool.at(static_cast<std::size_t>(i));
    return {impl_->worldPosition(p, nodeToWorld()), p.size, p.color, p.rotation};
}

void ParticleSystem::step(float dt) {
    Impl& m = *impl_;
    if (!m.desc) return;
    const ParticleDesc& d = *m.desc;
    const Affine world = nodeToWorld();
    const auto maxCount = static_cast<std::size_t>(d.maxParticles);

    // Refills the pool to its maximum at every step while active. With a duration of 0 this makes
    // a single burst: the first step fills the pool, then the clock check below stops emission.
    if (m.active && d.emissionRate == ParticleDesc::kEmitAll) {
        while (m.pool.size() < maxCount) m.emit(world);
    } else if (m.active && d.emissionRate > 0) {
        // A full pool adds nothing to the debt, so time spent full does not come out as a burst
        // later. At a rate of 30 and steps of 1/60 s the counter gains 0.5, which gives one
        // particle every second step.
        if (m.pool.size() < maxCount)
            m.emitCounter += static_cast<double>(dt) * static_cast<double>(d.emissionRate);
        while (m.pool.size() < maxCount && m.emitCounter >= 1.0 - kTimeSlack) {
            m.emit(world);
            m.emitCounter -= 1.0;
        }
    }
    // The clock advances after emission, so the step that reaches the duration still emits its
    // share.
    if (m.active) {
        m.elapsed += static_cast<double>(dt);
        if (m.duration >= 0 && m.elapsed + kTimeSlack >= static_cast<double>(m.duration)) stopSystem();
    }

    // Free and relative particles move in world axes, so gravity is turned and scaled with the
    // node; grouped ones get the same effect when their corners are transformed.
    const Vec2 gravity = m.type == PositionType::Grouped ? d.gravity : linearOf(world).apply(d.gravity);
    for (std::size_t i = 0; i < m.pool.size();) {
        Impl::Particle& p = m.pool[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            m.move(p, dt, gravity);
            ++i;
        } else {
            // The last particle fills the gap, so removal costs the same at any index. i stays put
            // because the particle moved in has not been stepped yet.
            p = m.pool.back();
            m.pool.pop_back();
        }
    }

    if (!m.active && m.pool.empty() && isScheduled(kStepKey)) {
        unschedule(kStepKey);
    }
}

void ParticleSystem::draw(DrawList& list, const Affine& world, float alpha) const {
    const Impl& m = *impl_;
    if (m.pool.empty()) return;
    const std::size_t n = m.pool.size();
    // Four vertices and six indices per particle are claimed at once, and the loop below must fill
    // all of them.
    DrawList::Slots slots = list.append(m.texture, m.blend, n * 4, n * 6);
    const bool local = m.type == PositionType::Grouped;
    // Grouped corners pass through the full world transform, which already scales them; applying
    // the factor here too would scale them twice.
    const float sizeScale = local ? 1.0f : linearOf(world).scale();
    // Paired with kCorner by index: v is 1 at the bottom corners because picture rows run from the
    // top.
    static constexpr Vec2 kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static constexpr Vec2 kCorner[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (std::size_t i = 0; i < n; ++i) {
        const Impl::Particle& p = m.pool[i];
        const float half = p.size * 0.5f * sizeScale;
        const float rad = p.rotation * kDegToRad;  // clockwise
        const float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
        // The node's opacity scales only the alpha channel, and byte() brings values that drifted
        // outside 0..1 back into range.
        const Color4B color{byte(p.color.r), byte(p.color.g), byte(p.color.b), byte(p.color.a * alpha)};
        const Vec2 centre = local ? p.origin + p.pos : m.worldPosition(p, world);
        for (std::size_t k = 0; k < 4; ++k) {
            const Vec2 c = kCorner[k];
            // A clockwise turn with y up: at 90 degrees the top right corner (1, 1) lands at
            // (half, -half), the bottom right.
            const Vec2 corner = centre + Vec2{c.x * cs + c.y * sn, -c.x * sn + c.y * cs};
            slots.vertices[i * 4 + k] = {local ? world.apply(corner) : corner, color, kUv[k]};
        }
        const int base = slots.base + static_cast<int>(i * 4);
        // Two triangles share the diagonal from corner 0 to corner 2. If slots.base is 100, the
        // particle at i = 2 uses 108, 109, 110 and 108, 110, 111.
        const int q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        std::copy(q, q + 6, slots.indices.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
}

}  // namespace eng
