#include "engine/formats/particle_desc.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/formats/inflate.h"
#include "engine/formats/plist.h"

namespace eng {
namespace {

// Far beyond any sensible emitter, yet small enough that the runtime's arithmetic stays finite.
constexpr double kMaxMagnitude = 1e6;

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Typed access to the root dict with one sticky error, so the long list of reads needs no check
// after each one. It keeps references to the tree and to the caller's error string, and both must
// outlive it.
class Reader {
  public:
    Reader(const plist::Value& root, std::string& error) : root_(root), error_(error) {}

    bool failed() const { return failed_; }

    // Keeps the first message only, prefixed with the key it concerns.
    bool fail(std::string_view key, std::string_view why) {
        if (!failed_) error_ = std::string(key) + ": " + std::string(why);
        failed_ = true;
        return false;
    }

    // A number, a boolean as 0 or 1, or 0 for a missing key; clamped to [lo, hi].
    double number(std::string_view key, double lo = -kMaxMagnitude, double hi = kMaxMagnitude) {
        const std::optional<double> v = raw(key);
        return v ? std::clamp(*v, lo, hi) : 0.0;
    }

    // Narrows to float after clamping, so the conversion cannot overflow with the limits used
    // here.
    float real(std::string_view key, double lo = -kMaxMagnitude, double hi = kMaxMagnitude) {
        return static_cast<float>(number(key, lo, hi));
    }

    bool has(std::string_view key) const { return root_.find(key) != nullptr; }

    // The unclamped value behind number() and blendFactor(). A missing key gives 0, while an empty
    // optional means that an error has been recorded.
    std::optional<double> raw(std::string_view key) {
        const plist::Value* v = root_.find(key);
        if (!v) return 0.0;
        if (v->type() == plist::Value::Type::Bool) return v->boolean() ? 1.0 : 0.0;
        const std::optional<double> n = v->number();
        if (!n) {
            fail(key, "expected a number, found " + std::string(plist::typeName(v->type())));
            return std::nullopt;
        }
        // Must come before any clamping: std::clamp would let a NaN through and turn an infinity
        // into an ordinary limit.
        if (!std::isfinite(*n)) {
            fail(key, "not a finite number");
            return std::nullopt;
        }
        return n;
    }

    // Builds four keys from the prefix, so "startColor" reads "startColorRed" through
    // "startColorAlpha". Missing channels become 0.
    Color4F color(std::string_view prefix) {
        const std::string p(prefix);
        return {real(p + "Red", 0, 1), real(p + "Green", 0, 1), real(p + "Blue", 0, 1),
                real(p + "Alpha", 0, 1)};
    }

    int blendFactor(std::string_view key) {
        const std::optional<double> v = raw(key);
        if (!v) return 0;
        const double f = *v;
        // The value is checked as a double, before the cast: 770.5 is refused here instead of
        // being cut to 770.
        const bool known = f == 0 || f == 1 || (f >= 768 && f <= 776 && f == std::floor(f));
        if (!known) {
            fail(key, "unknown blend factor");
            return 0;
        }
        return static_cast<int>(f);
    }

    // Null stands for a missing key as well as for a wrong type, but the latter also records an
    // error. The pointer refers into the property-list tree.
    const std::string* string(std::string_view key) {
        const plist::Value* v = root_.find(key);
        if (!v) return nullptr;
        if (!v->isString()) {
            fail(key, "expected a string, found " + std::string(plist::typeName(v->type())));
            return nullptr;
        }
        return &v->string();
    }

    // The embedded picture; a broken one leaves `why` set and gives nothing.
    std::vector<unsigned char> texture(std::string_view key, std::string& why) {
        // Accepts raw data or base64 text, holding either a plain PNG or a packed image. Failures
        // go to why and not through fail(), so they leave failed_ untouched and the description
        // stays usable. A missing key or empty data gives an empty result with no message.
        const plist::Value* v = root_.find(key);
        if (!v) return {};
        std::vector<unsigned char> packed;
        if (v->type() == plist::Value::Type::Data) {
            packed = v->data();
        } else if (v->isString()) {
            std::optional<std::vector<unsigned char>> decoded = plist::decodeBase64(v->string());
            if (!decoded) {
                why = std::string(key) + ": bad base64";
                return {};
            }
            packed = std::move(*decoded);
        } else {
            why = std::string(key) + ": expected a string, found " + std::string(plist::typeName(v->type()));
            return {};
        }
        if (packed.empty()) return {};
        // Some tools store the image without packing it.
        if (packed.size() >= sizeof kPngSignature &&
            std::equal(kPngSignature, kPngSignature + 8, packed.begin())) {
            // This path bypasses inflateAuto, which enforces the limit for packed images, so the
            // size has to be checked here.
            if (packed.size() > ParticleDesc::kMaxTextureBytes) {
                why = std::string(key) + ": embedded texture too large";
                return {};
            }
            return packed;
        }
        std::string inflateWhy;
        std::optional<std::vector<unsigned char>> image =
            inflateAuto(packed, ParticleDesc::kMaxTextureBytes, &inflateWhy);
        if (!image) {
            why = std::string(key) + ": embedded texture: " + inflateWhy;
            return {};
        }
        return std::move(*image);
    }

  private:
    const plist::Value& root_;
    std::string& error_;
    bool failed_ = false;
};

}  // namespace

// Parses the bytes, copies the fields over one by one, then decides once at the end whether the
// result may be returned.
std::optional<ParticleDesc> readParticleDesc(std::span<const unsigned char> bytes, std::string* error) {
    // Filled by the property-list parser first and later, through the Reader, by the first bad
    // key. The second use starts only if parsing succeeded.
    std::string why;
    auto fail = [&](std::string message) -> std::optional<ParticleDesc> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("empty file");
    const std::optional<plist::Value> root =
        plist::isBinary(bytes) ? plist::parseBinary(bytes, &why) : plist::parse(bytes, &why);
    if (!root) return fail("not a property list: " + why);
    if (!root->isDict()) return fail("the property list is not a dict");

    Reader r(*root, why);
    ParticleDesc d;
    // Clamping comes before rounding, so the result fits an int: 12.6 becomes 13 and 9000 becomes
    // kMaxParticles.
    d.maxParticles = static_cast<int>(std::lround(r.number("maxParticles", 0, ParticleDesc::kMaxParticles)));
    d.angle = r.real("angle");
    d.angleVariance = r.real("angleVariance");
    {
        const double duration = r.number("duration");
        // Folds every negative duration into the single "endless" value, so -0.5 is stored as -1.
        d.duration = duration < 0 ? -1.0f : static_cast<float>(duration);
    }
    d.blendSource = r.blendFactor("blendFuncSource");
    d.blendDestination = r.blendFactor("blendFuncDestination");

    d.startColor = r.color("startColor");
    d.startColorVariance = r.color("startColorVariance");
    d.finishColor = r.color("finishColor");
    d.finishColorVariance = r.color("finishColorVariance");

    d.startSize = r.real("startParticleSize", 0, ParticleDesc::kMaxSize);
    d.startSizeVariance = r.real("startParticleSizeVariance", 0, ParticleDesc::kMaxSize);
    {
        // The marker is tested before clamping, which would otherwise turn it into 0. Other
        // negative sizes do become 0: -1 is kept, -1.5 is not.
        const double finish = r.number("finishParticleSize");
        d.finishSize = finish == ParticleDesc::kSizeSameAsStart
                           ? ParticleDesc::kSizeSameAsStart
                           : static_cast<float>(std::clamp(finish, 0.0, double{ParticleDesc::kMaxSize}));
    }
    // The tools spell this one key with a capital letter.
    d.finishSizeVariance = r.real(
        r.has("finishParticleSizeVariance") ? "finishParticleSizeVariance" : "FinishParticleSizeVariance", 0,
        ParticleDesc::kMaxSize);

    d.sourcePosition = {r.real("sourcePositionx"), r.real("sourcePositiony")};
    d.sourcePositionVariance = {r.real("sourcePositionVariancex"), r.real("sourcePositionVariancey")};

    d.rotationStart = r.real("rotationStart");
    d.rotationStartVariance = r.real("rotationStartVariance");
    d.rotationEnd = r.real("rotationEnd");
    d.rotationEndVariance = r.real("rotationEndVariance");

    {
        // Uses raw() so that a value such as 2 is seen as it stands and refused. A missing key
        // reads as 0 and selects Gravity; after a type error Gravity is merely a filler, as the
        // result is dropped.
        const std::optional<double> type = r.raw("emitterType");
        if (type && *type != 0 && *type != 1) r.fail("emitterType", "unknown emitter type");
        d.emitterType = type && *type == 1 ? EmitterType::Radius : EmitterType::Gravity;
    }

    d.gravity = {r.real("gravityx"), r.real("gravityy")};
    d.speed = r.real("speed");
    d.speedVariance = r.real("speedVariance");
    d.radialAcceleration = r.real("radialAcceleration");
    d.radialAccelVariance = r.real("radialAccelVariance");
    d.tangentialAcceleration = r.real("tangentialAcceleration");
    d.tangentialAccelVariance = r.real("tangentialAccelVariance");
    d.rotationIsDir = r.number("rotationIsDir") != 0;

    d.maxRadius = r.real("maxRadius");
    d.maxRadiusVariance = r.real("maxRadiusVariance");
    d.minRadius = r.real("minRadius");
    d.minRadiusVariance = r.real("minRadiusVariance");
    d.rotatePerSecond = r.real("rotatePerSecond");
    d.rotatePerSecondVariance = r.real("rotatePerSecondVariance");

    d.particleLifespan = r.real("particleLifespan", 0, ParticleDesc::kMaxLifespan);
    d.particleLifespanVariance = r.real("particleLifespanVariance", 0, ParticleDesc::kMaxLifespan);
    // Needs has() because a missing key reads as 0, the same as a rate explicitly set to 0, and
    // only the missing one should be derived.
    if (r.has("emissionRate")) {
        d.emissionRate = r.real("emissionRate", 0, kMaxMagnitude);
    } else if (d.particleLifespan > 0) {
        // 500 particles living 2 seconds give 250 per second, which keeps the pool about full. The
        // cap matters for tiny lifespans: 5000 / 0.001 would be 5,000,000 and is held at
        // kMaxMagnitude.
        d.emissionRate = static_cast<float>(std::min(
            static_cast<double>(d.maxParticles) / static_cast<double>(d.particleLifespan), kMaxMagnitude));
    } else if (d.maxParticles > 0) {
        // Reached when the lifespan is 0 too. With no particles either, the rate stays at its
        // default of 0 and not infinity.
        d.emissionRate = ParticleDesc::kEmitAll;
    }

    if (const std::string* file = r.string("textureFileName")) d.textureFileName = *file;
    // Comes last and is skipped after an error, so no decoding is spent on a description about to
    // be dropped.
    if (!r.failed()) d.textureImage = r.texture("textureImageData", d.textureImageError);

    if (r.failed()) return fail(why);
    return d;
}

// Joins the asset reader to readParticleDesc and logs parse failures under the asset's name. Read
// failures return early without logging, which keeps it to one line per failure.
std::optional<ParticleDesc> loadParticleDesc(const std::string& name) {
    const std::optional<std::vector<unsigned char>> bytes = assets::read(name);
    if (!bytes) return std::nullopt;  // already reported by the asset reader
    std::string why;
    std::optional<ParticleDesc> desc = readParticleDesc(*bytes, &why);
    if (!desc) log::missingAsset(name, why);
    return desc;
}

}  // namespace eng
