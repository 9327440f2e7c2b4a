/*
 * Reads a skeleton from its JSON file into SkeletonData and evaluates the keyed timelines it
 * holds. loadSkeletonData fetches the bytes, readSkeletonData parses them, and a Loader walks the
 * sections in dependency order, turning names into indexes and multiplying lengths by the load
 * scale. The first error stops the load and its message is the one kept, while features that can
 * be left out are listed in `unsupported`. The sample functions keep no state: they find the keys
 * around a time by binary search, which relies on the loader refusing keys out of order, and blend
 * them along the curve of the earlier key.
 */
#include "engine/formats/skeleton_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <span>
#include <unordered_map>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/formats/json.h"

namespace eng {

// ---- evaluation ----------------------------------------------------------------------------------------

namespace {

// The curve's parameter s where x(s) = t, x(s) = 3(1-s)^2 s cx1 + 3(1-s) s^2 cx2 + s^3 being
// non-decreasing because cx1, cx2 lie in [0, 1]. Bisection always converges; 40 halvings leave s within
// 1e-12.
double bezierAt(const Curve& curve, double target) {
    // Both callers pass a target strictly between 0 and 1, so x(lo) < target <= x(hi) holds from
    // the start and after each halving. With cx1 0, cx2 1 and target 0.25, the first middle gives
    // x = 0.5, which is not below the target, so hi drops to 0.5.
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (lo + hi);
        const double u = 1.0 - mid;
        if (3.0 * u * u * mid * curve.cx1 + 3.0 * u * mid * mid * curve.cx2 + mid * mid * mid < target)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

// The height of a cubic that starts at 0, which is why there is no term for the first point. `y3`
// is the end height: 1 for a normalised curve, or the real change of value when curveMix works in
// the value's own units.
double bezierY(double s, double y1, double y2, double y3) {
    const double u = 1.0 - s;
    return 3.0 * u * u * s * y1 + 3.0 * u * s * s * y2 + s * s * s * y3;
}

}  // namespace

// The share of the way to the next key, for a time share `t` between the two. A Bezier may leave
// the 0 to 1 range between its ends, so the result can overshoot. Offset Bezier curves are blended
// by curveMix itself, which does not come here for them.
float curveValue(const Curve& curve, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    switch (curve.type) {
        case Curve::Type::Linear:
            return t;
        case Curve::Type::Stepped:
            // Holds the earlier key's value until t reaches 1, where the test above lets the next
            // key take over.
            return 0.0f;
        case Curve::Type::Bezier:
            break;
    }
    return static_cast<float>(bezierY(bezierAt(curve, t), curve.cy1, curve.cy2, curve.offset ? 0.0 : 1.0));
}

// Blends two key values along a curve. A share of 0.25 between 10 and 30 gives 15. An offset curve
// can't be expressed as a share, since its two values may be equal, so its control heights are
// added to `from` directly: from 5 to 5 with both heights 2, halfway along the curve gives 5 +
// 1.5.
float curveMix(const Curve& curve, float from, float to, float t) {
    if (!curve.offset || curve.type != Curve::Type::Bezier) return from + (to - from) * curveValue(curve, t);
    if (!(t > 0.0f)) return from;
    if (t >= 1.0f) return to;
    return from + static_cast<float>(bezierY(bezierAt(curve, t), curve.cy1, curve.cy2, to - from));
}

namespace {

// Where `time` falls: the last key at or before it (-1 before the first) and the fraction of the way to
// the next key (0 at or after the last).
template <class Key>
std::pair<std::ptrdiff_t, float> locate(std::span<const Key> keys, float time) {
    // The first key later than `time`; the one before it is the last at or before. Of several keys
    // at one time the last wins: for keys at 0, 1, 1 and 2, time 1 gives index 2 with fraction 0.
    const auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const std::ptrdiff_t i = (it - keys.begin()) - 1;
    if (i < 0) return {-1, 0.0f};
    const auto n = static_cast<std::ptrdiff_t>(keys.size());
    // There is no next key to move towards, so the last value holds from here on.
    if (i >= n - 1) return {n - 1, 0.0f};
    const Key& a = keys[static_cast<std::size_t>(i)];
    const Key& b = keys[static_cast<std::size_t>(i + 1)];
    const float span = b.time - a.time;
    // Keeps a zero span out of the division. With keys in order the next key lies after `time`, so
    // the span is normally positive.
    if (!(span > 0.0f)) return {i + 1, 0.0f};
    return {i, (time - a.time) / span};
}

// The pair of keys around `time` and the fraction between them; null `a` before the first key, null `b`
// at or after the last.
template <class Key>
struct Around {
    const Key* a = nullptr;
    const Key* b = nullptr;
    float t = 0;
};
template <class Key>
Around<Key> around(std::span<const Key> keys, float time) {
    // An empty timeline looks the same as a time before the first key, so the samplers need just
    // one test for both.
    if (keys.empty()) return {};
    const auto [i, t] = locate(keys, time);
    if (i < 0) return {};
    const auto u = static_cast<std::size_t>(i);
    // `b` is null on a key's exact time too, not just past the last one. The samplers then return
    // the key's stored value as it is, without evaluating a curve.
    return {&keys[u], u + 1 < keys.size() && t > 0.0f ? &keys[u + 1] : nullptr, t};
}

}  // namespace

// Angles are blended as plain numbers, without wrapping to the shorter way round: halfway from 350
// to 10 on a linear curve is 180. Before the first key the result is 0.
float sampleRotate(std::span<const RotateKey> keys, float time) {
    const Around<RotateKey> k = around(keys, time);
    if (!k.a) return 0.0f;
    if (!k.b) return k.a->angle;
    return curveMix(k.a->curve, k.a->angle, k.b->angle, k.t);
}

namespace {
// Each axis has its own curve, so x may ease while y steps. The curves come from the earlier key
// `a`; the later key gives just its value. `neutral` stands in until the first key is reached.
Vec2 sampleVec2(std::span<const Vec2Key> keys, float time, Vec2 neutral) {
    const Around<Vec2Key> k = around(keys, time);
    if (!k.a) return neutral;
    if (!k.b) return k.a->value;
    return {curveMix(k.a->curve, k.a->value.x, k.b->value.x, k.t),
            curveMix(k.a->curveY, k.a->value.y, k.b->value.y, k.t)};
}
}  // namespace

Vec2 sampleTranslate(std::span<const Vec2Key> keys, float time) {
    return sampleVec2(keys, time, {0, 0});
}

// Scale rests at 1 on both axes where translation rests at 0, so a timeline that has not begun
// does not collapse the bone.
Vec2 sampleScale(std::span<const Vec2Key> keys, float time) {
    return sampleVec2(keys, time, {1, 1});
}

// Opaque white before the first key. The four channels are blended apart, with `curve` serving red
// and the named curves green, blue and alpha.
Color4F sampleColor(std::span<const ColorKey> keys, float time) {
    const Around<ColorKey> k = around(keys, time);
    if (!k.a) return {1, 1, 1, 1};
    if (!k.b) return k.a->color;
    const Color4F& x = k.a->color;
    const Color4F& y = k.b->color;
    return {curveMix(k.a->curve, x.r, y.r, k.t), curveMix(k.a->curveG, x.g, y.g, k.t),
            curveMix(k.a->curveB, x.b, y.b, k.t), curveMix(k.a->curveA, x.a, y.a, k.t)};
}

// The caller chooses `neutral`, since the same key type serves values that rest at 0 and others
// that rest at 1.
float sampleScalar(std::span<const ScalarKey> keys, float time, float neutral) {
    const Around<ScalarKey> k = around(keys, time);
    if (!k.a) return neutral;
    if (!k.b) return k.a->value;
    return curveMix(k.a->curve, k.a->value, k.b->value, k.t);
}

// Attachments switch and do not blend, so the last key reached gives the answer. Nothing is
// returned before the first key, which differs from a key whose name is -1: the loader stores that
// for a key that names no attachment.
std::optional<int> sampleAttachment(std::span<const AttachmentKey> keys, float time) {
    if (keys.empty()) return std::nullopt;
    const auto it = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AttachmentKey& k) { return t < k.time; });
    if (it == keys.begin()) return std::nullopt;
    return std::prev(it)->name;
}

// Works out which frame of a sequence shows at `time`. The result is -1 if no key has been reached
// or there are no frames, and otherwise lies within 0 to count - 1.
int sampleSequence(std::span<const SequenceKey> keys, float time, int count) {
    const auto it = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const SequenceKey& k) { return t < k.time; });
    if (it == keys.begin() || count <= 0) return -1;
    const SequenceKey& k = *std::prev(it);
    using Mode = SequenceKey::Mode;
    // Without a positive delay there is no rate to advance at, so the key's own index is shown,
    // held within the frames there are.
    if (k.mode == Mode::Hold || !(k.delay > 0)) return std::clamp(k.index, 0, count - 1);
    // Frames passed since the key (a hair over, so that a key's own time counts as reached).
    const double passed = std::floor(static_cast<double>(time - k.time) / k.delay + 1e-4);
    // Capped at 1e9 before the cast, as a tiny delay could give a number too big for the integer.
    const auto index = static_cast<long long>(std::min(passed + k.index, 1e9));
    // `bounce` is the length of one trip there and back, with neither end shown twice: four frames
    // give 6, for 0 1 2 3 2 1.
    const long long n = count, bounce = 2 * n - 2;
    long long i = index;
    switch (k.mode) {
        case Mode::Hold:
            break;
        case Mode::Once:
            i = std::min(n - 1, index);
            break;
        case Mode::Loop:
            i = index % n;
            break;
        case Mode::PingPong:
            // With one frame `bounce` is 0 and must not be a divisor. With four frames, index 4 is
            // past the end and is mirrored to 6 - 4 = 2.
            i = bounce == 0 ? 0 : index % bounce;
            if (i >= n) i = bounce - i;
            break;
        case Mode::OnceReverse:
            // Counts down from the last frame and then stays on frame 0.
            i = std::max(n - 1 - index, 0LL);
            break;
        case Mode::LoopReverse:
            // Four frames run 3 2 1 0 and then start at 3 again.
            i = n - 1 - index % n;
            break;
        case Mode::PingPongReverse:
            // The same trip as PingPong entered at the far end. With four frames index 0 gives 3,
            // index 1 gives 4 mirrored to 2, and index 3 gives 0.
            i = bounce == 0 ? 0 : (index + n - 1) % bounce;
            if (i >= n) i = bounce - i;
            break;
    }
    // A key's index may be negative, and % keeps the sign in C++, so index -1 of four looping
    // frames is still -1 here and becomes 0.
    return static_cast<int>(std::clamp<long long>(i, 0, n - 1));
}

// ---- lookups -------------------------------------------------------------------------------------------

namespace {
// A plain scan that returns the first match, or -1 for an unknown name. It serves any list whose
// items have a `name`.
template <class T>
int findByName(const std::vector<T>& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

// The outer list is indexed by slot and the inner one holds that slot's few attachments. A slot
// out of range or a negative name gives null, so an empty slot with name -1 can be passed without
// a test first.
const AttachmentData* SkinData::find(int slot, int nameIndex) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size() || nameIndex < 0) return nullptr;
    for (const AttachmentData& a : slots[static_cast<std::size_t>(slot)]) {
        if (a.name == nameIndex) return &a;
    }
    return nullptr;
}

// Like the lookups after it, this scans by name on each call and gives -1 when nothing matches.
// The result is an index into the list and stays right as long as that list keeps its order.
int SkeletonData::findBone(std::string_view name) const {
    return findByName(bones, name);
}
int SkeletonData::findSlot(std::string_view name) const {
    return findByName(slots, name);
}
int SkeletonData::findSkin(std::string_view name) const {
    return findByName(skins, name);
}
int SkeletonData::findAnimation(std::string_view name) const {
    return findByName(animations, name);
}
int SkeletonData::findIk(std::string_view name) const {
    return findByName(ik, name);
}
int SkeletonData::findTransform(std::string_view name) const {
    return findByName(transform, name);
}
int SkeletonData::findPath(std::string_view name) const {
    return findByName(path, name);
}
int SkeletonData::findPhysics(std::string_view name) const {
    return findByName(physics, name);
}
int SkeletonData::findEvent(std::string_view name) const {
    return findByName(events, name);
}

// These items are bare strings without a `name` member, so findByName does not fit.
int SkeletonData::findAttachmentName(std::string_view name) const {
    for (std::size_t i = 0; i < attachmentNames.size(); ++i) {
        if (attachmentNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// The chosen skin comes first, and what it lacks falls back to the default skin. The fallback
// looks just at the front of the list, which works because Loader::skins moves the skin named
// "default" there. The pointer leads into this object's own lists.
const AttachmentData* SkeletonData::attachment(int skin, int slot, int nameIndex) const {
    if (skin >= 0 && static_cast<std::size_t>(skin) < skins.size()) {
        if (const AttachmentData* a = skins[static_cast<std::size_t>(skin)].find(slot, nameIndex)) return a;
    }
    if (!skins.empty() && skins.front().name == "default") return skins.front().find(slot, nameIndex);
    return nullptr;
}

int SkeletonData::initialSkin() const {
    return skins.empty() ? -1 : 0;  // "default" is moved to the front when there is one
}

// ---- reading -------------------------------------------------------------------------------------------

namespace {

// Beyond any sensible rig, yet far from float overflow even after scaling.
constexpr double kMaxMagnitude = 1e6;
// With values limited to kMaxMagnitude, the largest scaled length is 1e6 * 1000 = 1e9, which a
// float holds with plenty of room.
constexpr double kMaxScale = 1000.0;
// The largest control height kept as a share of the change between two keys. Beyond it finishCurve
// stores a 4.x curve in the value's own units, while older curves are clamped to it.
constexpr float kMaxCurveY = 100.0f;
// readVersion refuses files whose major number is above this, as their layout is not known here.
constexpr int kNewestMajor = 4;
// The dark colour draws as a second, added pass, which sums to the right colour only under normal and
// additive blending; other slots draw without it.
constexpr const char* kDarkTint = "the dark colour of two-colour tint under multiply or screen blending";

using json::Value;

// A key's curve as the file writes it, before the next key is known: from 4.x on the control points are
// absolute (time, value) pairs, four numbers per channel; before, four normalised numbers for all.
struct RawCurve {
    Curve::Type type = Curve::Type::Linear;
    // Empty unless the type is Bezier. Otherwise it holds groups of x1, y1, x2, y2: one per
    // channel from 4.x on, or a single group before.
    std::vector<float> points;
};

// Builds one SkeletonData from parsed JSON. The reading methods return false once something is
// wrong, having put the reason in error_, and callers pass that false straight up. A Loader is
// good for one run, since run moves the result out and the name maps and counters are not reset.
class Loader {
  public:
    // `error` is kept by reference, so it must outlive the Loader. An empty string means that
    // nothing has failed yet.
    Loader(float scale, std::string& error) : scale_(scale), error_(error) {}

    // Reads the version first, since later sections choose their field names by it, and then the
    // sections in the order in which they refer to each other.
    std::optional<SkeletonData> run(const Value& root) {
        if (!root.isObject()) return fail("", "expected an object at the top");
        if (const Value* sk = root.find("skeleton")) {
            if (!expect(*sk, Value::Type::Object, "skeleton")) return std::nullopt;
            float w = 0, h = 0;
            if (!number(*sk, "width", w, 0, "skeleton") || !number(*sk, "height", h, 0, "skeleton")) {
                return std::nullopt;
            }
            // The size is a length in the file's units, so it takes the load scale like positions
            // do.
            d_.size = {w * scale_, h * scale_};
            const std::string* version = nullptr;
            if (!optString(*sk, "spine", version, "skeleton")) return std::nullopt;
            // A file without a version skips this and keeps the majorVersion that SkeletonData
            // starts with.
            if (version && !readVersion(*version)) return std::nullopt;
            if (!number(*sk, "referenceScale", d_.referenceScale, 100, "skeleton")) return std::nullopt;
            d_.referenceScale *= scale_;
        }
        // The order matters because names are resolved at once. Slots name bones, constraints name
        // bones and slots, and skins name slots and constraints. Linked meshes need all the skins
        // to be read, and animations refer to nearly everything before them. The || stops at the
        // first section that fails.
        if (!bones(root.find("bones")) || !slots(root.find("slots")) || !ik(root.find("ik")) ||
            !transforms(root.find("transform")) || !paths(root.find("path")) ||
            !physics(root.find("physics")) || !events(root.find("events")) || !skins(root.find("skins")) ||
            !linkMeshes() || !animations(root.find("animations"))) {
            return std::nullopt;
        }
        // Runs after the animations, as a dark colour may appear in keys alone.
        noteDarkUnderBlend();
        // Leaves d_ moved from, so nothing may use this Loader afterwards.
        return std::move(d_);
    }

  private:
    bool v4() const { return d_.majorVersion >= 4; }

    // Reports dark colours that will not be drawn under the slot's blend mode. Black is left out,
    // because a black dark colour adds nothing to the picture and so nothing is lost.
    void noteDarkUnderBlend() {
        auto black = [](const Color4F& c) { return c.r == 0 && c.g == 0 && c.b == 0; };
        // Indexes the slots without a range check; callers must pass a valid slot, as the loop
        // over timelines makes sure before it asks.
        auto lost = [&](int slot) {
            const SlotBlend b = d_.slots[static_cast<std::size_t>(slot)].blend;
            return b == SlotBlend::Multiply || b == SlotBlend::Screen;
        };
        for (std::size_t i = 0; i < d_.slots.size(); ++i) {
            if (lost(static_cast<int>(i)) && !black(d_.slots[i].dark)) note(kDarkTint);
        }
        for (const AnimationData& a : d_.animations) {
            for (const SlotTimeline& t : a.slots) {
                if (t.slot < 0 || static_cast<std::size_t>(t.slot) >= d_.slots.size() || !lost(t.slot))
                    continue;
                for (const ColorKey& k : t.dark) {
                    if (!black(k.color)) note(kDarkTint);
                }
            }
        }
    }

    // Adds a feature to the list of things left out, once, however many bones or keys use it.
    // Unlike failBool it lets the load go on.
    void note(const std::string& what) {
        if (std::find(d_.unsupported.begin(), d_.unsupported.end(), what) == d_.unsupported.end())
            d_.unsupported.push_back(what);
    }

    // Takes the leading number as the major version, so "4.1.24" gives 4. The full text is kept in
    // d_.version before any check.
    bool readVersion(const std::string& text) {
        d_.version = text;
        std::size_t i = 0;
        int major = 0;
        // The bound stops a long run of digits before the int can overflow: "99999" is read as
        // 9999, which is refused below as too new.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && major < 1000) {
            major = major * 10 + (text[i] - '0');
            ++i;
        }
        // Editor builds of the 2.x years wrote a word ("Dev") where later ones write the number.
        if (i == 0) {
            // Text without a leading digit, the empty string among it, is read as 2.x.
            d_.majorVersion = 2;
            return true;
        }
        if (major > kNewestMajor) {
            return failBool("skeleton.spine",
                            "format version " + text + " is not supported (2.x to 4.x are)");
        }
        // Versions below 2 are read by the 2.x rules, so the stored number lies between 2 and 4.
        d_.majorVersion = std::max(major, 2);
        return true;
    }

    // Keeps the first message and ignores later ones. The innermost reader knows the exact place,
    // so a caller that also reports a failure on the way out cannot blur it. nullopt_t converts to
    // any optional, which lets run return the call directly.
    std::nullopt_t fail(const std::string& where, std::string_view why) {
        if (error_.empty()) error_ = where.empty() ? std::string(why) : where + ": " + std::string(why);
        return std::nullopt;
    }

    // The same as fail, for readers that return bool.
    bool failBool(const std::string& where, std::string_view why) {
        fail(where, why);
        return false;
    }

    // Names both the wanted and the found type in the message. It must come before any access to
    // the value's contents.
    bool expect(const Value& v, Value::Type type, const std::string& where) {
        if (v.type() == type) return true;
        return failBool(where, "expected " + std::string(json::typeName(type)) + ", found " +
                                   std::string(json::typeName(v.type())));
    }

    // A bounded number member; `def` when missing or null.
    bool number(const Value& obj, std::string_view key, float& out, float def, const std::string& where) {
        // A missing member and an explicit null mean the same, and `out` is written in both cases.
        // On failure `out` keeps what it had.
        const Value* v = obj.find(key);
        if (!v || v->isNull()) {
            out = def;
            return true;
        }
        if (!expect(*v, Value::Type::Number, where + "." + std::string(key))) return false;
        // Tested on the double before it is narrowed, so the float conversion gets a value of at
        // most 1e6 in size.
        if (std::fabs(v->number()) > kMaxMagnitude)
            return failBool(where + "." + std::string(key), "out of range");
        out = static_cast<float>(v->number());
        return true;
    }

    // Reads through number and so shares its bound. Whole numbers up to 1e6 pass through a float
    // exactly, as it holds whole numbers up to 2^24 without gaps. A value such as 2.5 is refused.
    bool integer(const Value& obj, std::string_view key, int& out, int def, const std::string& where) {
        float f = 0;
        if (!number(obj, key, f, static_cast<float>(def), where)) return false;
        if (f != std::floor(f)) return failBool(where + "." + std::string(key), "expected a whole number");
        out = static_cast<int>(f);
        return true;
    }

    bool boolean(const Value& obj, std::string_view key, bool& out, bool def, const std::string& where) {
        const Value* v = obj.find(key);
        if (!v || v->isNull()) {
            out = def;
            return true;
        }
        if (!expect(*v, Value::Type::Bool, where + "." + std::string(key))) return false;
        out = v->boolean();
        return true;
    }

    // An optional string member: absent and null give nothing, anything but a string is an error.
    bool optString(const Value& obj, std::string_view key, const std::string*& out,
                   const std::string& where) {
        // `out` points at the string inside the parsed JSON, so nothing is copied and the pointer
        // lives as long as the root value. It is cleared first, which lets callers test it for
        // null after a success.
        out = nullptr;
        const Value* v = obj.find(key);
        if (!v || v->isNull()) return true;
        if (!expect(*v, Value::Type::String, where + "." + std::string(key))) return false;
        out = &v->string();
        return true;
    }

    bool requiredString(const Value& obj, std::string_view key, const std::string*& out,
                        const std::string& where) {
        if (!optString(obj, key, out, where)) return false;
        // An empty string counts as missing, so callers may dereference `out` after a success
        // without a test.
        if (!out || out->empty()) return failBool(where + "." + std::string(key), "missing");
        return true;
    }

    // An array of numbers, each within the magnitude bound, at most `limit` of them.
    bool numbers(const Value& obj, std::string_view key, std::vector<float>& out, std::size_t limit,
                 const std::string& where) {
        // A missing array gives an empty list and true. Callers that need a certain number of
        // values must check the size themselves, as mesh and vertexList do.
        out.clear();
        const Value* v = obj.find(key);
        if (!v || v->isNull()) return true;
        const std::string w = where + "." + std::string(key);
        if (!expect(*v, Value::Type::Array, w)) return false;
        // Tested before the reserve, so a huge array is refused before memory is set aside for it.
        if (v->array().size() > limit) return failBool(w, "too many values");
        out.reserve(v->array().size());
        for (const Value& n : v->array()) {
            if (!expect(n, Value::Type::Number, w)) return false;
            if (std::fabs(n.number()) > kMaxMagnitude) return failBool(w, "out of range");
            out.push_back(static_cast<float>(n.number()));
        }
        return true;
    }

    // Takes six or eight hex digits. Six leave alpha at 1: "ff8000" gives red 1, green 128/255
    // (about 0.5) and blue 0. Callers that want just one of the two lengths check it themselves.
    bool color(const std::string& hex, Color4F& out, const std::string& where) {
        if (hex.size() != 8 && hex.size() != 6) return failBool(where, "expected RRGGBBAA");
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < hex.size() / 2; ++i) {
            int v = 0;
            for (std::size_t j = 0; j < 2; ++j) {
                const char ch = hex[i * 2 + j];
                int digit;
                if (ch >= '0' && ch <= '9')
                    digit = ch - '0';
                else if (ch >= 'a' && ch <= 'f')
                    digit = ch - 'a' + 10;
                else if (ch >= 'A' && ch <= 'F')
                    digit = ch - 'A' + 10;
                else
                    return failBool(where, "expected RRGGBBAA");
                // The first digit weighs 16: for "80" v goes from 8 to 8 * 16 + 0 = 128.
                v = v * 16 + digit;
            }
            c[i] = static_cast<float>(v) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }

    // Gives an attachment name its index in d_.attachmentNames, adding it when new. Slots, skins
    // and keys all go through here or findName, so equal names have equal indexes and can be
    // compared as ints.
    int internName(const std::string& name) {
        const auto [it, added] = names_.try_emplace(name, static_cast<int>(d_.attachmentNames.size()));
        if (added) d_.attachmentNames.push_back(name);
        return it->second;
    }

    // ---- setup ----

    bool inheritMode(const Value& b, BoneData& bone, const std::string& where) {
        // Tries the spellings from newest to oldest: "inherit", then "transform", then the two 2.x
        // switches. A word outside the table fails the load. A bone with none of them ends up
        // Normal, because both switches default to true.
        const std::string* mode = nullptr;
        if (!optString(b, "inherit", mode, where)) return false;  // 4.2
        if (!mode && !optString(b, "transform", mode, where)) return false;
        if (mode) {
            static constexpr std::pair<std::string_view, Inherit> kModes[] = {
                {"normal", Inherit::Normal},
                {"onlyTranslation", Inherit::OnlyTranslation},
                {"noRotationOrReflection", Inherit::NoRotationOrReflection},
                {"noScale", Inherit::NoScale},
                {"noScaleOrReflection", Inherit::NoScaleOrReflection},
            };
            for (const auto& [name, value] : kModes) {
                if (*mode == name) {
                    bone.inherit = value;
                    return true;
                }
            }
            return failBool(where, "unknown transform inheritance \"" + *mode + "\"");
        }
        // 2.x: two switches, mapped onto the later modes.
        bool rotation = true, scale = true;
        if (!boolean(b, "inheritRotation", rotation, true, where) ||
            !boolean(b, "inheritScale", scale, true, where)) {
            return false;
        }
        // With rotation on and scale off this gives NoScale; with rotation off and scale on,
        // NoRotationOrReflection; with both off, OnlyTranslation.
        bone.inherit = rotation && scale ? Inherit::Normal
                       : rotation        ? Inherit::NoScale
                       : scale           ? Inherit::NoRotationOrReflection
                                         : Inherit::OnlyTranslation;
        return true;
    }

    // Reads the bones in file order and insists that a parent is listed before its children. A
    // bone's index is therefore higher than its parent's, which the sort in transforms relies on
    // to put parents first.
    bool bones(const Value* list) {
        if (!list) return true;
        if (!expect(*list, Value::Type::Array, "bones")) return false;
        if (list->array().size() > SkeletonData::kMaxBones) return failBool("bones", "too many");
        for (std::size_t i = 0; i < list->array().size(); ++i) {
            const Value& b = list->array()[i];
            const std::string where = "bones[" + std::to_string(i) + "]";
            if (!expect(b, Value::Type::Object, where)) return false;
            BoneData bone;
            const std::string* name = nullptr;
            const std::string* parent = nullptr;
            if (!requiredString(b, "name", name, where) || !optString(b, "parent", parent, where))
                return false;
            bone.name = *name;
            if (parent) {
                // bones_ holds just the bones read so far, so a parent listed later, or the bone
                // itself, is reported as unknown. This also makes loops impossible.
                const auto it = bones_.find(*parent);
                if (it == bones_.end()) return failBool(where, "unknown parent bone \"" + *parent + "\"");
                bone.parent = it->second;
            }
            // Flips are not applied; they are put on the list of unsupported features and the bone
            // is loaded without them.
            if (b.find("flipX") || b.find("flipY")) note("bone flips");
            if (!number(b, "x", bone.x, 0, where) || !number(b, "y", bone.y, 0, where) ||
                !number(b, "rotation", bone.rotation, 0, where) ||
                !number(b, "scaleX", bone.scaleX, 1, where) || !number(b, "scaleY", bone.scaleY, 1, where) ||
                !number(b, "shearX", bone.shearX, 0, where) || !number(b, "shearY", bone.shearY, 0, where) ||
                !number(b, "length", bone.length, 0, where) || !inheritMode(b, bone, where) ||
                !boolean(b, "skin", bone.skinRequired, false, where)) {
                return false;
            }
            // Positions and lengths take the load scale. Rotation, scale and shear are angles or
            // ratios and must stay as they are, or the scale would be applied twice down the
            // chain.
            bone.x *= scale_;
            bone.y *= scale_;
            bone.length *= scale_;
            // Refusing duplicates keeps name lookups clear, and i equals the bone's index in
            // d_.bones since each pass adds one bone or fails.
            if (!bones_.try_emplace(bone.name, static_cast<int>(i)).second) {
                return failBool(where, "duplicate bone \"" + bone.name + "\"");
            }
            d_.bones.push_back(std::move(bone));
        }
        return true;
    }

    // Each slot hangs from a bone that must already be in bones_. The list order gives the slot
    // indexes used by skins, timelines and the drawing order.
    bool slots(const Value* list) {
        if (!list) return true;
        if (!expect(*list, Value::Type::Array, "slots")) return false;
        if (list->array().size() > SkeletonData::kMaxSlots) return failBool("slots", "too many");
        for (std::size_t i = 0; i < list->array().size(); ++i) {
            const Value& s = list->array()[i];
            const std::string where = "slots[" + std::to_string(i) + "]";
            if (!expect(s, Value::Type::Object, where)) return false;
            SlotData slot;
            const std::string *name = nullptr, *bone = nullptr, *hex = nullptr, *att = nullptr,
                              *blend = nullptr, *dark = nullptr;
            if (!requiredString(s, "name", name, where) || !requiredString(s, "bone", bone, where) ||
                !optString(s, "color", hex, where) || !optString(s, "attachment", att, where) ||
                !optString(s, "blend", blend, where) || !optString(s, "dark", dark, where)) {
                return false;
            }
            slot.name = *name;
            const auto it = bones_.find(*bone);
            if (it == bones_.end()) return failBool(where, "unknown bone \"" + *bone + "\"");
            slot.bone = it->second;
            if (hex && !color(*hex, slot.color, where + ".color")) return false;
            // The name is interned before any skin is read. It need not exist in a skin; a lookup
            // for it then finds nothing and the slot stays empty.
            if (att) slot.attachment = internName(*att);
            if (blend) {
                if (*blend == "additive")
                    slot.blend = SlotBlend::Additive;
                else if (*blend == "multiply")
                    slot.blend = SlotBlend::Multiply;
                else if (*blend == "screen")
                    slot.blend = SlotBlend::Screen;
                else if (*blend != "normal")
                    return failBool(where + ".blend", "unknown blend mode \"" + *blend + "\"");
            }
            if (dark) {
                slot.hasDark = true;
                // Eight digits are accepted too, but the alpha they carry is replaced by 1 below.
                if (dark->size() != 6 && dark->size() != 8)
                    return failBool(where + ".dark", "expected RRGGBB");
                if (!color(*dark, slot.dark, where + ".dark")) return false;
                slot.dark.a = 1;
            }
            // Skins, clipping ends, path targets and animations find slots through this map, so a
            // name may stand for one slot only.
            if (!slots_.try_emplace(slot.name, static_cast<int>(i)).second) {
                return failBool(where, "duplicate slot \"" + slot.name + "\"");
            }
            d_.slots.push_back(std::move(slot));
        }
        return true;
    }

    // A list of constraints of one kind: each object read by `read` into a new entry, the whole list then in
    // the order the file asks for (ties keep the file's order).
    template <class T, class Read>
    bool constraintList(const Value* list, const std::string& key, std::vector<T>& out, Read read) {
        // Shared by the four kinds of constraint; `read` fills one item and reports its own
        // errors. Null is accepted like a missing list.
        if (!list || list->isNull()) return true;
        if (!expect(*list, Value::Type::Array, key)) return false;
        if (list->array().size() > SkeletonData::kMaxConstraints) return failBool(key, "too many");
        for (std::size_t i = 0; i < list->array().size(); ++i) {
            const Value& c = list->array()[i];
            const std::string where = key + "[" + std::to_string(i) + "]";
            if (!expect(c, Value::Type::Object, where)) return false;
            T item;
            if (!read(c, where, item)) return false;
            // Added right after it is read, so that the duplicate check inside `read` can see the
            // earlier items of this list.
            out.push_back(std::move(item));
        }
        // Sorting changes the indexes, so nothing may store a constraint's index before this
        // point. Skins and animations look constraints up by name later. Orders 2, 0, 2 become 0,
        // 2, 2, with the two equal ones as in the file.
        std::stable_sort(out.begin(), out.end(), [](const T& a, const T& b) { return a.order < b.order; });
        return true;
    }

    // A constraint's "bones": the names of bones the file has, as their indexes.
    bool boneNames(const Value& c, const std::string& where, std::vector<int>& out) {
        // A missing list is an error, but an empty one passes; ik checks the count itself. Indexes
        // are added in the order in which the file names the bones.
        const Value* names = c.find("bones");
        if (!names) return failBool(where + ".bones", "missing");
        if (!expect(*names, Value::Type::Array, where + ".bones")) return false;
        for (const Value& b : names->array()) {
            if (!expect(b, Value::Type::String, where + ".bones")) return false;
            const auto it = bones_.find(b.string());
            if (it == bones_.end()) return failBool(where, "unknown bone \"" + b.string() + "\"");
            out.push_back(it->second);
        }
        return true;
    }

    // An IK constraint moves one or two bones towards a target bone. The checks after the fields
    // make sure that the indexes form a chain that can be solved.
    bool ik(const Value* list) {
        return constraintList(list, "ik", d_.ik, [this](const Value& c, const std::string& where, IkData& k) {
            const std::string *name = nullptr, *target = nullptr;
            if (!requiredString(c, "name", name, where) || !requiredString(c, "target", target, where) ||
                !integer(c, "order", k.order, 0, where) || !number(c, "mix", k.mix, 1, where) ||
                !number(c, "softness", k.softness, 0, where) ||
                !boolean(c, "bendPositive", k.bendPositive, true, where) ||
                !boolean(c, "compress", k.compress, false, where) ||
                !boolean(c, "stretch", k.stretch, false, where) ||
                !boolean(c, "uniform", k.uniform, false, where) ||
                !boolean(c, "skin", k.skinRequired, false, where)) {
                return false;
            }
            k.name = *name;
            // Softness is a distance, so it scales with the skeleton.
            k.softness *= scale_;
            if (d_.findIk(k.name) >= 0) return failBool(where, "duplicate constraint \"" + k.name + "\"");
            const auto t = bones_.find(*target);
            if (t == bones_.end()) return failBool(where, "unknown target bone \"" + *target + "\"");
            k.target = t->second;
            if (!boneNames(c, where, k.bones)) return false;
            if (k.bones.empty() || k.bones.size() > 2)
                return failBool(where + ".bones", "expected 1 or 2 bones");
            // With two bones, the first must be the direct parent of the second; a longer gap in
            // the chain is refused.
            if (k.bones.size() == 2 && d_.bones[static_cast<std::size_t>(k.bones[1])].parent != k.bones[0])
                return failBool(where + ".bones", "the second bone must be the child of the first");
            // If the target were part of the chain, moving the bone would move its own goal.
            for (const int b : k.bones) {
                if (b == k.target) return failBool(where, "a bone cannot reach for itself");
            }
            return true;
        });
    }

    // Reads constraints that make bones follow a target bone. mixes handles the naming differences
    // between versions, so the rest is the same for all files.
    bool transforms(const Value* list) {
        return constraintList(
            list, "transform", d_.transform,
            [this](const Value& c, const std::string& where, TransformData& t) {
                const std::string *name = nullptr, *target = nullptr;
                if (!requiredString(c, "name", name, where) || !requiredString(c, "target", target, where) ||
                    !integer(c, "order", t.order, 0, where) || !boolean(c, "local", t.local, false, where) ||
                    !boolean(c, "relative", t.relative, false, where) ||
                    !boolean(c, "skin", t.skinRequired, false, where) ||
                    !number(c, "rotation", t.offsetRotation, 0, where) ||
                    !number(c, "x", t.offsetX, 0, where) || !number(c, "y", t.offsetY, 0, where) ||
                    !number(c, "scaleX", t.offsetScaleX, 0, where) ||
                    !number(c, "scaleY", t.offsetScaleY, 0, where) ||
                    !number(c, "shearY", t.offsetShearY, 0, where)) {
                    return false;
                }
                // Kept apart from the long condition above because the mix names depend on the
                // version, which mixes sorts out for setup values and keys alike.
                if (!mixes(c, t.mixRotate, t.mixX, t.mixY, t.mixScaleX, t.mixScaleY, t.mixShearY, where))
                    return false;
                t.name = *name;
                // Only the offsets in x and y are lengths; those for rotation, scale and shear are
                // left alone.
                t.offsetX *= scale_;
                t.offsetY *= scale_;
                if (d_.findTransform(t.name) >= 0)
                    return failBool(where, "duplicate constraint \"" + t.name + "\"");
                const auto tb = bones_.find(*target);
                if (tb == bones_.end()) return failBool(where, "unknown target bone \"" + *target + "\"");
                t.target = tb->second;
                if (!boneNames(c, where, t.bones)) return false;
                for (const int b : t.bones) {
                    if (b == t.target) return failBool(where, "a bone cannot follow itself");
                }
                // Parents before children, so that each is pulled before what hangs from it is posed again.
                std::sort(t.bones.begin(), t.bones.end());
                // unique removes neighbours that are equal, so it needs the sort before it.
                // Without this a bone named twice would be moved twice.
                t.bones.erase(std::unique(t.bones.begin(), t.bones.end()), t.bones.end());
                return true;
            });
    }

    // One of a few names, as an index into `names`; `def` when absent.
    bool choice(const Value& c, std::string_view key, std::span<const std::string_view> names, int def,
                int& out, const std::string& where) {
        // Callers cast the index to an enum, so the order of `names` must match the order of that
        // enum's values. An unknown word fails and does not fall back to `def`.
        const std::string* v = nullptr;
        if (!optString(c, key, v, where)) return false;
        out = def;
        if (!v) return true;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (*v == names[i]) {
                out = static_cast<int>(i);
                return true;
            }
        }
        return failBool(where + "." + std::string(key), "unknown mode \"" + *v + "\"");
    }

    // Reads constraints that place bones along a path. Unlike the IK and transform kinds, the
    // target is a slot, as the path is an attachment shown in it.
    bool paths(const Value* list) {
        // The order of the words in these three tables must match the PathData enums, because the
        // index found is cast to them below. The defaults are percent for position, length for
        // spacing and tangent for rotation.
        static constexpr std::string_view kPositions[] = {"fixed", "percent"};
        static constexpr std::string_view kSpacings[] = {"length", "fixed", "percent", "proportional"};
        static constexpr std::string_view kRotates[] = {"tangent", "chain", "chainScale"};
        return constraintList(
            list, "path", d_.path, [this](const Value& c, const std::string& where, PathData& p) {
                const std::string *name = nullptr, *target = nullptr;
                int position = 1, spacing = 0, rotate = 0;
                if (!requiredString(c, "name", name, where) || !requiredString(c, "target", target, where) ||
                    !integer(c, "order", p.order, 0, where) ||
                    !boolean(c, "skin", p.skinRequired, false, where) ||
                    !choice(c, "positionMode", kPositions, 1, position, where) ||
                    !choice(c, "spacingMode", kSpacings, 0, spacing, where) ||
                    !choice(c, "rotateMode", kRotates, 0, rotate, where) ||
                    !number(c, "rotation", p.offsetRotation, 0, where) ||
                    !number(c, "position", p.position, 0, where) ||
                    !number(c, "spacing", p.spacing, 0, where)) {
                    return false;
                }
                // From 4.x on mixY defaults to the mixX of the same constraint. That works because
                // || runs left to right, so mixX has been read when it is passed as the default.
                if (v4()) {
                    if (!number(c, "mixRotate", p.mixRotate, 1, where) ||
                        !number(c, "mixX", p.mixX, 1, where) || !number(c, "mixY", p.mixY, p.mixX, where)) {
                        return false;
                    }
                } else if (!number(c, "rotateMix", p.mixRotate, 1, where) ||
                           !number(c, "translateMix", p.mixX, 1, where)) {
                    return false;
                } else {
                    // Before 4.x one translate mix stood for both axes.
                    p.mixY = p.mixX;
                }
                p.name = *name;
                p.positionMode = static_cast<PathData::Position>(position);
                p.spacingMode = static_cast<PathData::Spacing>(spacing);
                p.rotateMode = static_cast<PathData::Rotate>(rotate);
                // A fixed position is a distance along the path and takes the scale. A percent
                // position is a fraction of the path and must not.
                if (p.positionMode == PathData::Position::Fixed) p.position *= scale_;
                // The same split for spacing: length and fixed are distances, while percent and
                // proportional are ratios. pathTimelines repeats these tests for the keys, so the
                // two must change together.
                if (p.spacingMode == PathData::Spacing::Length || p.spacingMode == PathData::Spacing::Fixed)
                    p.spacing *= scale_;
                if (d_.findPath(p.name) >= 0)
                    return failBool(where, "duplicate constraint \"" + p.name + "\"");
                const auto slot = slots_.find(*target);
                if (slot == slots_.end()) return failBool(where, "unknown target slot \"" + *target + "\"");
                p.target = slot->second;
                return boneNames(c, where, p.bones);
            });
    }

    // Reads spring constraints. The file's frame rate and mass are turned into the step and
    // inverse mass that are stored.
    bool physics(const Value* list) {
        return constraintList(
            list, "physics", d_.physics, [this](const Value& c, const std::string& where, PhysicsData& p) {
                const std::string *name = nullptr, *bone = nullptr;
                // These two are read into locals because they are stored as reciprocals: 60 steps
                // a second become a step of 1/60 s, and a mass of 2 becomes 0.5.
                float fps = 60, mass = 1;
                if (!requiredString(c, "name", name, where) || !requiredString(c, "bone", bone, where) ||
                    !integer(c, "order", p.order, 0, where) ||
                    !boolean(c, "skin", p.skinRequired, false, where) || !number(c, "x", p.x, 0, where) ||
                    !number(c, "y", p.y, 0, where) || !number(c, "rotate", p.rotate, 0, where) ||
                    !number(c, "scaleX", p.scaleX, 0, where) || !number(c, "shearX", p.shearX, 0, where) ||
                    !number(c, "limit", p.limit, 5000, where) || !number(c, "fps", fps, 60, where) ||
                    !number(c, "inertia", p.inertia, 1, where) ||
                    !number(c, "strength", p.strength, 100, where) ||
                    !number(c, "damping", p.damping, 1, where) || !number(c, "mass", mass, 1, where) ||
                    !number(c, "wind", p.wind, 0, where) || !number(c, "gravity", p.gravity, 0, where) ||
                    !number(c, "mix", p.mix, 1, where)) {
                    return false;
                }
                // The position of a name here is its index in p.global, so this order must match
                // what the users of that array expect.
                static constexpr const char* kGlobal[7] = {"inertiaGlobal", "strengthGlobal", "dampingGlobal",
                                                           "massGlobal",    "windGlobal",     "gravityGlobal",
                                                           "mixGlobal"};
                for (int g = 0; g < 7; ++g) {
                    if (!boolean(c, kGlobal[g], p.global[g], false, where)) return false;
                }
                // Below one step a second, or beyond a thousand, the springs would stall or eat the frame.
                if (!(fps >= 1 && fps <= 1000)) return failBool(where + ".fps", "out of range");
                // A mass of zero would make the division below infinite.
                if (!(mass > 0)) return failBool(where + ".mass", "must be above 0");
                p.name = *name;
                p.step = 1.0f / fps;
                p.massInverse = 1.0f / mass;
                // The limit is a distance and takes the scale.
                p.limit *= scale_;
                if (d_.findPhysics(p.name) >= 0)
                    return failBool(where, "duplicate constraint \"" + p.name + "\"");
                const auto it = bones_.find(*bone);
                if (it == bones_.end()) return failBool(where, "unknown bone \"" + *bone + "\"");
                p.bone = it->second;
                return true;
            });
    }

    // The six mixes under their 4.x names, or the four of the earlier files (translate and scale
    // standing for both axes). Missing ones are 1.
    bool mixes(const Value& c, float& rotate, float& x, float& y, float& scaleX, float& scaleY, float& shearY,
               const std::string& where) {
        // Used for a constraint's setup and for its keys, so both follow the same naming and
        // defaults. The outputs are written in place, and some may already be set when a later one
        // fails.
        if (v4()) {
            // mixY falls back to mixX and mixScaleY to mixScaleX. && runs left to right, so the x
            // value is there before it serves as a default: a file with just "mixX" 0.5 gets 0.5
            // on both axes.
            return number(c, "mixRotate", rotate, 1, where) && number(c, "mixX", x, 1, where) &&
                   number(c, "mixY", y, x, where) && number(c, "mixScaleX", scaleX, 1, where) &&
                   number(c, "mixScaleY", scaleY, scaleX, where) && number(c, "mixShearY", shearY, 1, where);
        }
        if (!number(c, "rotateMix", rotate, 1, where) || !number(c, "translateMix", x, 1, where) ||
            !number(c, "scaleMix", scaleX, 1, where) || !number(c, "shearMix", shearY, 1, where)) {
            return false;
        }
        y = x;
        scaleY = scaleX;
        return true;
    }

    // Reads the events that animations can fire. The values stored here are also the defaults for
    // keys that leave a field out, so this must run before the animations.
    bool events(const Value* map) {
        if (!map || map->isNull()) return true;
        if (!expect(*map, Value::Type::Object, "events")) return false;
        for (const json::Member& m : map->object()) {
            const std::string where = "events." + m.key;
            if (!expect(m.value, Value::Type::Object, where)) return false;
            if (d_.findEvent(m.key) >= 0) return failBool(where, "duplicate event");
            EventData e;
            e.name = m.key;
            const std::string *text = nullptr, *audio = nullptr;
            if (!integer(m.value, "int", e.intValue, 0, where) ||
                !number(m.value, "float", e.floatValue, 0, where) ||
                !optString(m.value, "string", text, where) || !optString(m.value, "audio", audio, where)) {
                return false;
            }
            if (text) e.stringValue = *text;
            if (audio) e.audioPath = *audio;
            d_.events.push_back(std::move(e));
        }
        return true;
    }

    // Accepts two layouts: an array of objects with "name" and "attachments", or an object from
    // skin name to slots. Only the array form can list bones and constraints that belong to a
    // skin.
    bool skins(const Value* list) {
        if (!list) return true;
        if (list->isArray()) {
            if (list->array().size() > SkeletonData::kMaxSkins) return failBool("skins", "too many");
            for (std::size_t i = 0; i < list->array().size(); ++i) {
                const Value& s = list->array()[i];
                const std::string where = "skins[" + std::to_string(i) + "]";
                if (!expect(s, Value::Type::Object, where)) return false;
                const std::string* name = nullptr;
                if (!requiredString(s, "name", name, where)) return false;
                const Value* atts = s.find("attachments");
                // skin adds the finished skin to d_.skins, so back() is the one just read. The ||
                // makes sure that back() is not touched if skin failed.
                if (!skin(*name, atts, where + ".attachments") || !skinMembers(s, d_.skins.back(), where))
                    return false;
            }
        } else if (list->isObject()) {
            if (list->object().size() > SkeletonData::kMaxSkins) return failBool("skins", "too many");
            for (const json::Member& m : list->object()) {
                if (!skin(m.key, &m.value, "skins." + m.key)) return false;
            }
        } else {
            return failBool("skins",
                            "expected array or object, found " + std::string(json::typeName(list->type())));
        }
        // The fallback skin goes first.
        const auto def = std::find_if(d_.skins.begin(), d_.skins.end(),
                                      [](const SkinData& s) { return s.name == "default"; });
        // Moves one skin to the front and keeps the others in order: a, b, default becomes
        // default, a, b. SkeletonData::attachment and initialSkin expect it there. Skin indexes
        // change here, which is why linked meshes remember skins by name.
        if (def != d_.skins.end()) std::rotate(d_.skins.begin(), def, def + 1);
        return true;
    }

    // The bones and constraints a skin brings, by name.
    bool skinMembers(const Value& s, SkinData& into, const std::string& where) {
        // Ties a JSON key to the list it fills and to the lookup that resolves its names, so that
        // one loop serves the five kinds.
        struct List {
            const char* key;
            std::vector<int>* out;
            std::function<int(const std::string&)> find;
        };
        const List lists[] = {
            {"bones", &into.bones, [&](const std::string& n) { return d_.findBone(n); }},
            {"ik", &into.ik, [&](const std::string& n) { return d_.findIk(n); }},
            {"transform", &into.transform, [&](const std::string& n) { return d_.findTransform(n); }},
            {"path", &into.path, [&](const std::string& n) { return d_.findPath(n); }},
            {"physics", &into.physics, [&](const std::string& n) { return d_.findPhysics(n); }},
        };
        for (const List& l : lists) {
            // Leaving a list out is fine, but an unknown name fails the load. The constraint lists
            // have been sorted by now, so the stored indexes are final.
            const Value* v = s.find(l.key);
            if (!v || v->isNull()) continue;
            const std::string w = where + "." + l.key;
            if (!expect(*v, Value::Type::Array, w)) return false;
            for (const Value& n : v->array()) {
                if (!expect(n, Value::Type::String, w)) return false;
                const int i = l.find(n.string());
                if (i < 0) return failBool(w, "unknown \"" + n.string() + "\"");
                l.out->push_back(i);
            }
        }
        return true;
    }

    // Reads one skin's attachments, grouped by slot. A skin without attachments is valid and gets
    // empty lists.
    bool skin(const std::string& name, const Value* slotMap, const std::string& where) {
        if (name.empty()) return failBool(where, "skin without a name");
        for (const SkinData& s : d_.skins) {
            if (s.name == name) return failBool(where, "duplicate skin \"" + name + "\"");
        }
        SkinData made;
        made.name = name;
        // One list per slot, also for slots this skin does not mention, so that a valid slot index
        // can be used on `slots` in any skin.
        made.slots.resize(d_.slots.size());
        if (slotMap && !slotMap->isNull()) {
            if (!expect(*slotMap, Value::Type::Object, where)) return false;
            for (const json::Member& sm : slotMap->object()) {
                const std::string slotWhere = where + "." + sm.key;
                const auto it = slots_.find(sm.key);
                if (it == slots_.end()) return failBool(slotWhere, "unknown slot");
                if (!expect(sm.value, Value::Type::Object, slotWhere)) return false;
                for (const json::Member& am : sm.value.object()) {
                    if (!attachment(am, name, it->second, made.slots[static_cast<std::size_t>(it->second)],
                                    slotWhere + "." + am.key)) {
                        return false;
                    }
                }
            }
        }
        // Added after the whole skin has been read; while attachments are read, d_.skins holds
        // just the finished skins.
        d_.skins.push_back(std::move(made));
        return true;
    }

    // Reads a mesh's own geometry. The number of vertices comes from the uvs, two numbers each,
    // and the other lists are checked against it.
    bool mesh(const Value& a, MeshData& m, const std::string& where) {
        std::vector<float> vertices, triangles;
        if (!numbers(a, "uvs", m.uvs, SkeletonData::kMaxVertices * 2, where) ||
            !numbers(a, "triangles", triangles, SkeletonData::kMaxVertices * 6, where) ||
            !numbers(a, "vertices", vertices, SkeletonData::kMaxVertices * 4 * 20, where)) {
            return false;
        }
        if (m.uvs.size() % 2 != 0) return failBool(where + ".uvs", "expected pairs of numbers");
        const std::size_t n = m.uvs.size() / 2;
        m.vertexCount = static_cast<int>(n);
        if (triangles.size() % 3 != 0) return failBool(where + ".triangles", "expected threes of indices");
        for (const float t : triangles) {
            // Three indexes make a triangle, and each must be a whole number below the vertex
            // count. This lets later code index the vertices without checking again.
            if (t < 0 || t != std::floor(t) || static_cast<std::size_t>(t) >= n)
                return failBool(where + ".triangles", "index out of range");
            m.triangles.push_back(static_cast<int>(t));
        }
        return vertexList(vertices, n, m, where);
    }

    // A mesh's or clipping polygon's "vertices": two numbers per vertex, or the weighted form.
    bool vertexList(std::vector<float>& vertices, std::size_t n, MeshData& m, const std::string& where) {
        // The length tells the forms apart. A weighted vertex takes at least five numbers (a count
        // and four for one bone), so a weighted list is longer than the two per vertex of the
        // plain form. `vertices` may be scaled and moved from here.
        if (vertices.size() == n * 2) {
            for (float& v : vertices) v *= scale_;
            m.vertices = std::move(vertices);
            return true;
        }
        // Weighted: per vertex a bone count, then bone index, x, y and weight per bone.
        std::size_t i = 0;
        for (std::size_t v = 0; v < n; ++v) {
            if (i >= vertices.size()) return failBool(where + ".vertices", "too few values");
            // Reads one vertex. At scale 1, the numbers 2, 2, 10, 0, 0.5, 5, 4, 0, 0.5 mean two
            // bones, 2 and 5. They add 2, 2, 5 to `bones`, 10, 0, 4, 0 to `vertices` and 0.5, 0.5
            // to `weights`.
            const float count = vertices[i++];
            if (count < 1 || count != std::floor(count) || count > 64)
                return failBool(where + ".vertices", "bad bone count");
            m.bones.push_back(static_cast<int>(count));
            for (int k = 0; k < static_cast<int>(count); ++k) {
                // Four values must remain for each bone, or the reads below would run past the
                // end.
                if (i + 4 > vertices.size()) return failBool(where + ".vertices", "too few values");
                const float bone = vertices[i];
                // Checked here so that whoever poses the mesh can use the index directly.
                if (bone < 0 || bone != std::floor(bone) || static_cast<std::size_t>(bone) >= d_.bones.size())
                    return failBool(where + ".vertices", "unknown bone");
                m.bones.push_back(static_cast<int>(bone));
                m.vertices.push_back(vertices[i + 1] * scale_);
                m.vertices.push_back(vertices[i + 2] * scale_);
                // A weight is a ratio and takes no scale, unlike the x and y before it.
                m.weights.push_back(vertices[i + 3]);
                i += 4;
            }
        }
        // Leftover values mean that the bone counts and the vertex count disagree, so the list
        // cannot be trusted as read.
        if (i != vertices.size()) return failBool(where + ".vertices", "more values than vertices");
        return true;
    }

    // Reads one attachment into the list of its slot. Kinds that are not drawn, or not known, are
    // left out and the load goes on; a known kind with bad contents fails it.
    bool attachment(const json::Member& m, const std::string& skinName, int slot,
                    std::vector<AttachmentData>& into, const std::string& where) {
        const Value& a = m.value;
        if (!expect(a, Value::Type::Object, where)) return false;
        const std::string *type = nullptr, *name = nullptr, *path = nullptr, *hex = nullptr;
        if (!optString(a, "type", type, where) || !optString(a, "name", name, where) ||
            !optString(a, "path", path, where) || !optString(a, "color", hex, where)) {
            return false;
        }
        // An attachment without a type is a plain picture.
        const std::string kind = type ? *type : "region";
        const int skinIndex = static_cast<int>(d_.skins.size());
        // Bounding boxes and points are never drawn.
        if (kind == "boundingbox" || kind == "point") {
            skipped_.try_emplace(skipKey(skinIndex, slot, internName(m.key)), kind);
            return true;
        }
        // Older files name weighted meshes apart.
        const bool linked = kind == "linkedmesh" || kind == "weightedlinkedmesh";
        if (kind != "region" && kind != "mesh" && !linked && kind != "skinnedmesh" &&
            kind != "weightedmesh" && kind != "clipping" && kind != "path") {
            // The name of the kind goes on the unsupported list once, however many attachments
            // have it.
            note("\"" + kind + "\" attachments");
            skipped_.try_emplace(skipKey(skinIndex, slot, internName(m.key)), "\"" + kind + "\"");
            return true;
        }
        // Counts across all skins, so the limit holds for the whole file. The count also gives the
        // ids below, which start at 1 and do not repeat.
        if (++attachmentCount_ > SkeletonData::kMaxAttachments)
            return failBool(where, "too many attachments");
        AttachmentData att;
        att.name = internName(m.key);
        att.id = static_cast<int>(attachmentCount_);
        // Deform keys are first tied to the attachment's own id. linkMeshes may replace this with
        // the id of the mesh it borrows from.
        att.deformId = att.id;
        // The picture's name is "path" if given, else "name", else the key in the skin. The key
        // alone identifies the attachment in lookups.
        att.region = path ? *path : name ? *name : m.key;
        if (hex && !color(*hex, att.color, where + ".color")) return false;
        // Must follow the line that sets att.region, because the frame names are built from it.
        if (const Value* seq = a.find("sequence");
            seq && !seq->isNull() && !sequence(*seq, att, where + ".sequence"))
            return false;
        if (!number(a, "x", att.x, 0, where) || !number(a, "y", att.y, 0, where) ||
            !number(a, "rotation", att.rotation, 0, where) || !number(a, "scaleX", att.scaleX, 1, where) ||
            !number(a, "scaleY", att.scaleY, 1, where) || !number(a, "width", att.width, 0, where) ||
            !number(a, "height", att.height, 0, where)) {
            return false;
        }
        if (att.width < 0 || att.height < 0) return failBool(where, "negative size");
        // Position and size are lengths; rotation and the scale factors are not. For kinds other
        // than pictures these fields are read the same way and checked alike.
        att.x *= scale_;
        att.y *= scale_;
        att.width *= scale_;
        att.height *= scale_;
        if (kind == "path") {
            att.kind = AttachmentData::Kind::Path;
            int count = 0;
            std::vector<float> vertices;
            if (!integer(a, "vertexCount", count, 0, where) ||
                !boolean(a, "closed", att.closed, false, where) ||
                !boolean(a, "constantSpeed", att.constantSpeed, true, where) ||
                !numbers(a, "lengths", att.lengths, SkeletonData::kMaxVertices, where) ||
                !numbers(a, "vertices", vertices, SkeletonData::kMaxVertices * 4 * 20, where)) {
                return false;
            }
            // A point with its two handles per curve end: at least two points when open, one when closed.
            if (count % 3 != 0 || count < (att.closed ? 3 : 6) ||
                static_cast<std::size_t>(count) > SkeletonData::kMaxVertices)
                return failBool(where + ".vertexCount", "out of range");
            // Three vertices make one point of the path. Nine vertices are three points: two
            // curves when open, or three when closed, as the last point then joins the first.
            const std::size_t curves = static_cast<std::size_t>(count / 3) - (att.closed ? 0 : 1);
            // One length per curve is expected. The list may be absent when constantSpeed is on,
            // but a list of the wrong length is refused in either case.
            if (att.lengths.size() != curves && (!att.constantSpeed || !att.lengths.empty()))
                return failBool(where + ".lengths", "expected one per curve");
            for (float& l : att.lengths) l *= scale_;
            att.mesh.vertexCount = count;
            // The path's points use the same plain or weighted form as a mesh and so can follow
            // bones.
            if (!vertexList(vertices, static_cast<std::size_t>(count), att.mesh, where)) return false;
        } else if (kind == "clipping") {
            att.kind = AttachmentData::Kind::Clipping;
            int count = 0;
            std::vector<float> vertices;
            const std::string* end = nullptr;
            if (!integer(a, "vertexCount", count, 0, where) || !optString(a, "end", end, where) ||
                !numbers(a, "vertices", vertices, SkeletonData::kMaxVertices * 4 * 20, where)) {
                return false;
            }
            // A clipping polygon needs at least three corners.
            if (count < 3 || static_cast<std::size_t>(count) > SkeletonData::kMaxVertices)
                return failBool(where + ".vertexCount", "out of range");
            // Without "end" the attachment keeps the endSlot it starts with. A name that is given
            // must be a known slot.
            if (end) {
                const auto it = slots_.find(*end);
                if (it == slots_.end()) return failBool(where + ".end", "unknown slot \"" + *end + "\"");
                att.endSlot = it->second;
            }
            att.mesh.vertexCount = count;
            if (!vertexList(vertices, static_cast<std::size_t>(count), att.mesh, where)) return false;
        } else if (kind != "region") {
            att.kind = AttachmentData::Kind::Mesh;
            if (linked) {
                const std::string *parent = nullptr, *parentSkin = nullptr;
                bool inherit = true;
                // The flag for sharing deform keys is called "timelines" from 4.x on and "deform"
                // before. It is on when absent.
                if (!requiredString(a, "parent", parent, where) || !optString(a, "skin", parentSkin, where) ||
                    !boolean(a, v4() ? "timelines" : "deform", inherit, true, where)) {
                    return false;
                }
                // The parent may sit in a skin that has not been read yet, so the link is put
                // aside for linkMeshes. Without a "skin" the parent is looked for in "default".
                links_.push_back({skinName, slot, att.name, parentSkin ? *parentSkin : "default", *parent,
                                  inherit, where});
            } else if (!mesh(a, att.mesh, where)) {
                return false;
            }
        }
        for (const AttachmentData& other : into) {
            if (other.name == att.name) return true;  // the first of two equal keys wins
        }
        into.push_back(std::move(att));
        return true;
    }

    // The frames of a sequence: the region's name followed by start, start + 1, ... (zero-padded to
    // `digits`).
    bool sequence(const Value& seq, AttachmentData& att, const std::string& where) {
        if (!expect(seq, Value::Type::Object, where)) return false;
        int count = 0, start = 1, digits = 0;
        if (!integer(seq, "count", count, 0, where) || !integer(seq, "start", start, 1, where) ||
            !integer(seq, "digits", digits, 0, where) || !integer(seq, "setup", att.setupFrame, 0, where)) {
            return false;
        }
        // Bounded because a small file could otherwise ask for a huge list of names.
        if (count < 1 || static_cast<std::size_t>(count) > SkeletonData::kMaxVertices)
            return failBool(where + ".count", "out of range");
        if (start < 0 || start > 1000000 || digits < 0 || digits > 20) return failBool(where, "out of range");
        // The setup frame must be one of the frames, so it can index att.frames directly.
        if (att.setupFrame < 0 || att.setupFrame >= count) return failBool(where + ".setup", "out of range");
        for (int i = 0; i < count; ++i) {
            std::string number = std::to_string(start + i);
            // Only short numbers are padded; 100 with digits 2 stays "100".
            if (number.size() < static_cast<std::size_t>(digits))
                number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
            att.frames.push_back(att.region + number);
        }
        return true;
    }

    // A linked mesh borrows the geometry of a mesh in another skin (and, if it says so, its deform keys).
    bool linkMeshes() {
        // Fills in the meshes put aside while the skins were read. It must run after all skins are
        // in d_ and before the animations, since deform keys are measured against the finished
        // geometry.
        for (const Link& l : links_) {
            AttachmentData* self = findAttachment(l.skin, l.slot, l.name);
            const int parentName = findName(l.parent);
            const AttachmentData* parent =
                parentName < 0 ? nullptr : findAttachment(l.parentSkin, l.slot, parentName);
            if (!self) continue;  // a duplicate key that lost
            // The parent must have its geometry by now. Links are handled in the order they were
            // read, so a parent that is itself linked has to come earlier.
            if (!parent || parent->kind != AttachmentData::Kind::Mesh || parent->mesh.vertexCount == 0)
                return failBool(l.where, "linked mesh \"" + l.parent + "\" not found");
            // Copies the geometry alone; the linked mesh keeps its own picture, colour and size.
            self->mesh = parent->mesh;
            // Takes the parent's deformId and not its id, so that a chain of inheriting meshes
            // ends up sharing the keys of the first one.
            if (l.inheritDeform) self->deformId = parent->deformId;
        }
        return true;
    }

    // Unlike internName this adds nothing, so asking for an unknown name leaves the list of names
    // as it was.
    int findName(const std::string& name) const {
        const auto it = names_.find(name);
        return it == names_.end() ? -1 : it->second;
    }

    // Gives a pointer that can be written through, which linkMeshes uses. `slot` is not checked:
    // it comes from slots_, and each skin has a list for every slot.
    AttachmentData* findAttachment(const std::string& skin, int slot, int name) {
        const int s = d_.findSkin(skin);
        if (s < 0) return nullptr;
        for (AttachmentData& a :
             d_.skins[static_cast<std::size_t>(s)].slots[static_cast<std::size_t>(slot)]) {
            if (a.name == name) return &a;
        }
        return nullptr;
    }

    // ---- animations ----

    // Reads a key's curve: "stepped", "linear", or control points (see RawCurve) for `channels` values.
    bool rawCurve(const Value& key, std::size_t channels, RawCurve& out, const std::string& where) {
        // Reads the curve as written. It can't be normalised yet, as 4.x points are absolute and
        // need the next key's time and value; finishCurve does that in a second pass.
        const Value* c = key.find("curve");
        out = RawCurve{};
        if (!c || c->isNull()) return true;
        if (c->isString()) {
            if (c->string() == "stepped")
                out.type = Curve::Type::Stepped;
            else if (c->string() != "linear")
                return failBool(where + ".curve", "unknown curve");
            return true;
        }
        // From 4.x on each channel has its own four numbers, so a two-channel key needs 8. Older
        // files have four in total.
        const std::size_t want = v4() ? 4 * channels : 4;
        if (c->isArray()) {
            if (c->array().size() != want)
                return failBool(where + ".curve", "expected " + std::to_string(want) + " numbers");
            if (!numbers(key, "curve", out.points, want, where)) return false;
        } else if (c->isNumber() && !v4()) {
            // The older split form: "curve": cx1, "c2": cy1, "c3": cx2, "c4": cy2.
            out.points.resize(4);
            // The missing ones default to the points (0, 0) and (1, 1), with which the curve is a
            // straight line.
            if (!number(key, "curve", out.points[0], 0, where) ||
                !number(key, "c2", out.points[1], 0, where) || !number(key, "c3", out.points[2], 1, where) ||
                !number(key, "c4", out.points[3], 1, where)) {
                return false;
            }
        } else {
            return failBool(where + ".curve", "expected string, array or number, found " +
                                                  std::string(json::typeName(c->type())));
        }
        out.type = Curve::Type::Bezier;
        return true;
    }

    // The normalised curve of one channel from time t0 and value v0 to the next key's t1 and v1.
    Curve finishCurve(const RawCurve& raw, std::size_t channel, float t0, float t1, float v0,
                      float v1) const {
        // Turns control points into shares of the step from one key to the next. Types other than
        // Bezier pass through with no points.
        Curve out;
        out.type = raw.type;
        if (raw.type != Curve::Type::Bezier) return out;
        // These four are used as they are for files before 4.x, where one set serves all channels.
        // For 4.x they are replaced below.
        float p[4] = {raw.points[0], raw.points[1], raw.points[2], raw.points[3]};
        if (v4()) {
            const float* q = raw.points.data() + channel * 4;
            const float dt = t1 - t0, dv = v1 - v0;
            // Two keys at the same time have nothing between them, and the division would fail, so
            // the curve becomes linear.
            if (!(dt > 0.0f)) return Curve{};
            // Between times 1 and 3, a point at 1.5 becomes 0.25. Between values 10 and 20, a
            // height of 15 becomes 0.5. If the two values are equal, dv is 0 and the heights
            // become infinite or NaN, which the test below is written to catch.
            p[0] = (q[0] - t0) / dt;
            p[2] = (q[2] - t0) / dt;
            p[1] = (q[1] - v0) / dv;
            p[3] = (q[3] - v0) / dv;
            // Between equal (or all but equal) values the curve keeps its swing in the value's units.
            if (!(std::fabs(p[1]) <= kMaxCurveY && std::fabs(p[3]) <= kMaxCurveY)) {
                // curveMix checks this flag and then adds the heights to the earlier value,
                // without multiplying by the change between the keys.
                out.offset = true;
                // Keeping x within 0 to 1 makes time run forward along the curve, which the
                // bisection in bezierAt depends on.
                out.cx1 = std::clamp(p[0], 0.0f, 1.0f);
                out.cx2 = std::clamp(p[2], 0.0f, 1.0f);
                out.cy1 = q[1] - v0;
                out.cy2 = q[3] - v0;
                return out;
            }
        }
        out.cx1 = std::clamp(p[0], 0.0f, 1.0f);
        out.cy1 = std::clamp(p[1], -kMaxCurveY, kMaxCurveY);
        out.cx2 = std::clamp(p[2], 0.0f, 1.0f);
        out.cy2 = std::clamp(p[3], -kMaxCurveY, kMaxCurveY);
        return out;
    }

    // One overload per key type, so that keysOf can store the curve of channel `ch` without
    // knowing the key. Types with a single curve ignore the channel. A new key type used with
    // keysOf needs its own overload.
    static void setCurve(RotateKey& k, std::size_t, const Curve& c) { k.curve = c; }
    static void setCurve(ScalarKey& k, std::size_t, const Curve& c) { k.curve = c; }
    static void setCurve(DeformKey& k, std::size_t, const Curve& c) { k.curve = c; }
    // The min keeps a channel past the end inside the array of six.
    static void setCurve(TransformKey& k, std::size_t ch, const Curve& c) {
        k.curve[std::min<std::size_t>(ch, 5)] = c;
    }
    static void setCurve(IkKey& k, std::size_t ch, const Curve& c) {
        (ch == 0 ? k.curve : k.curveSoftness) = c;
    }
    static void setCurve(Vec2Key& k, std::size_t ch, const Curve& c) { (ch == 0 ? k.curve : k.curveY) = c; }
    static void setCurve(ColorKey& k, std::size_t ch, const Curve& c) {
        Curve* curves[4] = {&k.curve, &k.curveG, &k.curveB, &k.curveA};
        *curves[std::min<std::size_t>(ch, 3)] = c;
    }

    // Checks a key's object and time (non-negative, never going back), and counts it.
    bool keyTime(const Value& key, float& time, float previous, float& duration, const std::string& where) {
        if (!expect(key, Value::Type::Object, where)) return false;
        // Counts keys over the whole file and not per timeline, so that many small timelines
        // cannot get past the limit together.
        if (++keyCount_ > SkeletonData::kMaxKeys) return failBool(where, "too many keys");
        if (!number(key, "time", time, 0, where)) return false;
        if (time < 0) return failBool(where + ".time", "negative");
        // Equal times are allowed, and the later key then wins in locate. Going back is refused,
        // because the samplers search the keys with upper_bound, which needs them in order.
        if (time < previous) return failBool(where + ".time", "keys out of order");
        // Each timeline reports here, so an animation lasts until its latest key of any kind.
        duration = std::max(duration, time);
        return true;
    }

    // Null means either that there is no such list or that it has the wrong type. In the second
    // case error_ is set, so callers must look at error_ after they have handled the keys.
    const Value::Array* keyList(const Value& timelines, std::string_view name, const std::string& where) {
        const Value* v = timelines.find(name);
        if (!v || v->isNull()) return nullptr;
        if (!expect(*v, Value::Type::Array, where + "." + std::string(name))) return nullptr;
        return &v->array();
    }

    // The keys of one timeline with N interpolated channels. `values(json, key, channelValues, where)`
    // reads a key's payload; with `unit`, the channels run from 0 to 1 between keys (deform keys).
    template <std::size_t N, class Key, class Values>
    bool timeline(const Value& owner, std::string_view name, std::vector<Key>& out, float& duration,
                  const std::string& where, Values values, bool unit = false) {
        // An absent timeline is a success and leaves `out` untouched, so callers tell by whether
        // `out` is empty.
        const Value* v = owner.find(name);
        if (!v || v->isNull()) return true;
        return keysOf<N>(*v, out, duration, where + "." + std::string(name), values, unit);
    }

    // The keys of one timeline with N interpolated channels. `values(json, key, channelValues, where)`
    // reads a key's payload; with `unit`, the channels run from 0 to 1 between keys (deform keys).
    template <std::size_t N, class Key, class Values>
    bool keysOf(const Value& list, std::vector<Key>& out, float& duration, const std::string& where,
                Values values, bool unit = false) {
        if (!expect(list, Value::Type::Array, where)) return false;
        const Value::Array& keys = list.array();
        // The channel values are kept beside the keys because the second pass needs both ends of
        // each step, whatever the key type calls its fields.
        std::vector<std::array<float, N>> vals(keys.size());
        std::vector<RawCurve> raws(keys.size());
        // `out` may already hold keys, so the second pass counts from here.
        const std::size_t first = out.size();
        float previous = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const Value& k = keys[i];
            const std::string kw = where + "[" + std::to_string(i) + "]";
            Key key;
            // The order counts: keyTime makes sure that the key is an object before `values` and
            // rawCurve look into it.
            if (!keyTime(k, key.time, previous, duration, kw) || !values(k, key, vals[i], kw) ||
                !rawCurve(k, N, raws[i], kw)) {
                return false;
            }
            previous = key.time;
            out.push_back(std::move(key));
        }
        // Second pass: with all times and values known, the curve from each key to the next can be
        // normalised.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Key& key = out[first + i];
            for (std::size_t ch = 0; ch < N; ++ch) {
                if (i + 1 == keys.size()) {
                    // Nothing follows the last key, so whatever curve the file gives it is dropped
                    // for the default one.
                    setCurve(key, ch, Curve{});
                    continue;
                }
                // A deform key holds a whole list of offsets that share one curve, so the curve is
                // measured as a share from 0 to 1 and not against any one number.
                const float v0 = unit ? 0.0f : vals[i][ch], v1 = unit ? 1.0f : vals[i + 1][ch];
                setCurve(key, ch, finishCurve(raws[i], ch, key.time, out[first + i + 1].time, v0, v1));
            }
        }
        return true;
    }

    // Reads keys with an x and a y. `def` is what a missing axis means: 0 for translation and
    // shear, 1 for scale.
    bool vec2Keys(const Value& owner, std::string_view name, float def, float mul, std::vector<Vec2Key>& out,
                  float& duration, const std::string& where) {
        return timeline<2>(
            owner, name, out, duration, where,
            [&](const Value& k, Vec2Key& key, std::array<float, 2>& v, const std::string& kw) {
                if (!number(k, "x", key.value.x, def, kw) || !number(k, "y", key.value.y, def, kw))
                    return false;
                key.value = key.value * mul;
                v = {key.value.x, key.value.y};
                return true;
            });
    }

    // The counterpart of vec2Keys for the timelines that key a single axis, such as "translatex",
    // and for a slot's alpha.
    bool scalarKeys(const Value& owner, std::string_view name, float def, float mul,
                    std::vector<ScalarKey>& out, float& duration, const std::string& where) {
        return timeline<1>(
            owner, name, out, duration, where,
            [&](const Value& k, ScalarKey& key, std::array<float, 1>& v, const std::string& kw) {
                if (!number(k, "value", key.value, def, kw)) return false;
                key.value *= mul;
                v = {key.value};
                return true;
            });
    }

    // Reads what one animation does to one bone. `seen` is shared by the whole animation.
    bool boneTimeline(const json::Member& m, AnimationData& anim, std::vector<bool>& seen,
                      const std::string& where) {
        const auto it = bones_.find(m.key);
        if (it == bones_.end()) return failBool(where, "unknown bone");
        // A JSON object may repeat a key. Two entries for one bone would give two competing
        // timelines, so the second is refused.
        if (seen[static_cast<std::size_t>(it->second)]) return failBool(where, "bone animated twice");
        seen[static_cast<std::size_t>(it->second)] = true;
        if (!expect(m.value, Value::Type::Object, where)) return false;
        BoneTimeline t;
        t.bone = it->second;
        // The && chain stops at the first timeline that fails. The scale is passed for
        // translations alone; scale and shear keys are used as written.
        const bool ok =
            timeline<1>(m.value, "rotate", t.rotate, anim.duration, where,
                        [&](const Value& k, RotateKey& key, std::array<float, 1>& v, const std::string& kw) {
                            // 4.x calls the angle "value"; some older writers did too.
                            const char* field =
                                v4() ? (k.find("value") || !k.find("angle") ? "value" : "angle")
                                     : (k.find("angle") || !k.find("value") ? "angle" : "value");
                            // A key that has neither name is read as 0, since number uses its
                            // default for the missing field.
                            if (!number(k, field, key.angle, 0, kw)) return false;
                            v = {key.angle};
                            return true;
                        }) &&
            vec2Keys(m.value, "translate", 0, scale_, t.translate, anim.duration, where) &&
            vec2Keys(m.value, "scale", 1, 1, t.scale, anim.duration, where) &&
            vec2Keys(m.value, "shear", 0, 1, t.shear, anim.duration, where) &&
            scalarKeys(m.value, "translatex", 0, scale_, t.translateX, anim.duration, where) &&
            scalarKeys(m.value, "translatey", 0, scale_, t.translateY, anim.duration, where) &&
            scalarKeys(m.value, "scalex", 1, 1, t.scaleX, anim.duration, where) &&
            scalarKeys(m.value, "scaley", 1, 1, t.scaleY, anim.duration, where) &&
            scalarKeys(m.value, "shearx", 0, 1, t.shearX, anim.duration, where) &&
            scalarKeys(m.value, "sheary", 0, 1, t.shearY, anim.duration, where);
        if (!ok) return false;
        // These timelines are reported and ignored; the rest of the bone's keys still play.
        if (m.value.find("inherit")) note("transform inheritance timelines");
        if (m.value.find("flipX") || m.value.find("flipY")) note("flip timelines");
        const bool any = !t.rotate.empty() || !t.translate.empty() || !t.scale.empty() || !t.shear.empty() ||
                         !t.translateX.empty() || !t.translateY.empty() || !t.scaleX.empty() ||
                         !t.scaleY.empty() || !t.shearX.empty() || !t.shearY.empty();
        // A bone entry whose timelines are all empty is dropped, so no empty timeline reaches the
        // player.
        if (any) anim.bones.push_back(std::move(t));
        return true;
    }

    // Reads colour keys with three or four channels. With three the alpha is not part of the keys.
    bool colorKeys(const Value& owner, std::string_view name, std::size_t channels,
                   std::vector<ColorKey>& out, float& duration, const std::string& where) {
        // `v` is auto because its length differs: the generic lambda fits both array sizes, and
        // v.size() decides how many channels are copied.
        auto read = [&](const Value& k, ColorKey& key, auto& v, const std::string& kw) {
            const std::string* hex = nullptr;
            if (!optString(k, "color", hex, kw)) return false;
            if (hex) {
                // color takes six or eight digits, so the exact length for this timeline has to be
                // checked here. Without it an "rgb" key could carry an alpha that has no curve.
                if (hex->size() != channels * 2)
                    return failBool(kw + ".color", channels == 4 ? "expected RRGGBBAA" : "expected RRGGBB");
                if (!color(*hex, key.color, kw + ".color")) return false;
            }
            const float c[4] = {key.color.r, key.color.g, key.color.b, key.color.a};
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = c[i];
            return true;
        };
        // The number of channels is a template argument and must be known at compile time, hence
        // one call for each.
        if (channels == 3) return timeline<3>(owner, name, out, duration, where, read);
        return timeline<4>(owner, name, out, duration, where, read);
    }

    // Holds a key only while it is being read. The seven curves are for light r, g, b, a and dark
    // r, g, b, or with one fewer when the light has no alpha.
    struct TwoColorKey {
        float time = 0;
        Color4F light, dark;
        Curve curve[7];
    };
    static void setCurve(TwoColorKey& k, std::size_t ch, const Curve& c) {
        k.curve[std::min<std::size_t>(ch, 6)] = c;
    }

    // Light and dark colours keyed together ("light" RRGGBB(AA), "dark" RRGGBB): the light goes to the
    // slot's colour keys, the dark to its own.
    bool twoColorKeys(const Value& owner, std::string_view name, bool withAlpha, SlotTimeline& t,
                      float& duration, const std::string& where) {
        // Reads the pairs into a temporary list first, because the curve of each channel is known
        // only after keysOf has seen all the keys.
        std::vector<TwoColorKey> keys;
        auto read = [&](const Value& k, TwoColorKey& key, auto& v, const std::string& kw) {
            const std::string *light = nullptr, *dark = nullptr;
            if (!optString(k, "light", light, kw) || !optString(k, "dark", dark, kw)) return false;
            if (light && (light->size() != (withAlpha ? 8u : 6u) || !color(*light, key.light, kw + ".light")))
                return failBool(kw + ".light", withAlpha ? "expected RRGGBBAA" : "expected RRGGBB");
            if (dark && (dark->size() != 6 || !color(*dark, key.dark, kw + ".dark")))
                return failBool(kw + ".dark", "expected RRGGBB");
            // Always laid out for seven channels; the loop below leaves out the light's alpha at
            // index 3 when there is none.
            const float c[7] = {key.light.r, key.light.g, key.light.b, key.light.a,
                                key.dark.r,  key.dark.g,  key.dark.b};
            const std::size_t lightChannels = withAlpha ? 4 : 3;
            // Without alpha, channel 3 must be the dark red: 4 + 3 - 3 gives c[4].
            for (std::size_t i = 0; i < v.size(); ++i)
                v[i] = i < lightChannels ? c[i] : c[4 + i - lightChannels];
            return true;
        };
        const bool ok = withAlpha ? timeline<7>(owner, name, keys, duration, where, read)
                                  : timeline<6>(owner, name, keys, duration, where, read);
        if (!ok) return false;
        // Channels in the file's order: light r, g, b (, a), then dark r, g, b.
        const std::size_t d0 = withAlpha ? 4 : 3;
        for (const TwoColorKey& k : keys) {
            // Both lists get the same times, so light and dark stay in step when they are sampled
            // apart. Without alpha the light's last curve is the default one.
            ColorKey light{k.time,     k.light,    k.curve[0],
                           k.curve[1], k.curve[2], withAlpha ? k.curve[3] : Curve{}};
            // The dark colour has no alpha of its own, so it is fixed at 1.
            ColorKey dark{k.time,          {k.dark.r, k.dark.g, k.dark.b, 1},
                          k.curve[d0],     k.curve[d0 + 1],
                          k.curve[d0 + 2], Curve{}};
            t.color.push_back(light);
            t.dark.push_back(dark);
        }
        return true;
    }

    // Reads what one animation does to one slot: which attachment it shows, its colour and alpha,
    // and its dark colour.
    bool slotTimeline(const json::Member& m, AnimationData& anim, std::vector<bool>& seen,
                      const std::string& where) {
        const auto it = slots_.find(m.key);
        if (it == slots_.end()) return failBool(where, "unknown slot");
        if (seen[static_cast<std::size_t>(it->second)]) return failBool(where, "slot animated twice");
        seen[static_cast<std::size_t>(it->second)] = true;
        if (!expect(m.value, Value::Type::Object, where)) return false;
        SlotTimeline t;
        t.slot = it->second;
        if (const Value::Array* keys = keyList(m.value, "attachment", where)) {
            float previous = 0;
            for (std::size_t i = 0; i < keys->size(); ++i) {
                const Value& k = (*keys)[i];
                const std::string kw = where + ".attachment[" + std::to_string(i) + "]";
                AttachmentKey key;
                const std::string* name = nullptr;
                if (!keyTime(k, key.time, previous, anim.duration, kw) || !optString(k, "name", name, kw)) {
                    return false;
                }
                // A key without a name empties the slot and is stored as -1. A name that no skin
                // has is interned all the same and simply finds no attachment later.
                key.name = name ? internName(*name) : -1;
                previous = key.time;
                t.attachment.push_back(key);
            }
        }
        // keyList returns null for an absent list and for one of the wrong type alike, so the
        // error text is what tells them apart.
        if (!error_.empty()) return false;
        bool ok = true;
        if (v4()) {
            // 4.x keys colour with alpha, colour alone, or alpha alone. The forms are tried in
            // that order, and "rgb" is read only when "rgba" gave no keys.
            ok = colorKeys(m.value, "rgba", 4, t.color, anim.duration, where);
            if (ok && t.color.empty()) {
                ok = colorKeys(m.value, "rgb", 3, t.color, anim.duration, where);
                // With colorSetsAlpha false, the alpha in the colour keys is just a filler and is
                // not meant to replace the slot's own.
                t.colorSetsAlpha = false;
            }
            ok = ok && scalarKeys(m.value, "alpha", 0, 1, t.alpha, anim.duration, where);
            // A two-colour timeline is read when there are no plain colour keys, since both kinds
            // fill t.color and would otherwise mix their keys in one list.
            if (ok && t.color.empty() && m.value.find("rgba2")) {
                ok = twoColorKeys(m.value, "rgba2", true, t, anim.duration, where);
                t.colorSetsAlpha = true;
            } else if (ok && t.color.empty() && m.value.find("rgb2")) {
                ok = twoColorKeys(m.value, "rgb2", false, t, anim.duration, where);
                t.colorSetsAlpha = false;
            }
        } else {
            // Before 4.x colour and alpha come together in one "color" timeline. A key without a
            // colour keeps the one that ColorKey starts with.
            ok = timeline<4>(
                m.value, "color", t.color, anim.duration, where,
                [&](const Value& k, ColorKey& key, std::array<float, 4>& v, const std::string& kw) {
                    const std::string* hex = nullptr;
                    if (!optString(k, "color", hex, kw) || (hex && !color(*hex, key.color, kw + ".color")))
                        return false;
                    v = {key.color.r, key.color.g, key.color.b, key.color.a};
                    return true;
                });
            if (ok && t.color.empty() && m.value.find("twoColor"))
                ok = twoColorKeys(m.value, "twoColor", true, t, anim.duration, where);
        }
        if (!ok) return false;
        // A slot entry that ends up with no keys is not stored.
        if (!t.attachment.empty() || !t.color.empty() || !t.alpha.empty() || !t.dark.empty())
            anim.slots.push_back(std::move(t));
        return true;
    }

    // Reads the IK keys of one animation. Constraints are found by name, which gives their place
    // after the sorting by order.
    bool ikTimelines(const Value& map, AnimationData& anim, const std::string& where) {
        if (!expect(map, Value::Type::Object, where)) return false;
        for (const json::Member& m : map.object()) {
            const std::string w = where + "." + m.key;
            const int c = d_.findIk(m.key);
            if (c < 0) return failBool(w, "unknown constraint");
            IkTimeline t;
            t.constraint = c;
            // The keys sit directly under the constraint's name.
            const bool ok = keysOf<2>(
                m.value, t.keys, anim.duration, w,
                [&](const Value& k, IkKey& key, std::array<float, 2>& v, const std::string& kw) {
                    // Mix and softness are the two channels that get curves. The three switches
                    // are stored with the key but are not channels, as there is nothing between on
                    // and off.
                    if (!number(k, "mix", key.mix, 1, kw) || !number(k, "softness", key.softness, 0, kw) ||
                        !boolean(k, "bendPositive", key.bendPositive, true, kw) ||
                        !boolean(k, "compress", key.compress, false, kw) ||
                        !boolean(k, "stretch", key.stretch, false, kw)) {
                        return false;
                    }
                    key.softness *= scale_;
                    v = {key.mix, key.softness};
                    return true;
                });
            if (!ok) return false;
            if (!t.keys.empty()) anim.ik.push_back(std::move(t));
        }
        return true;
    }

    // Reads the transform keys of one animation. Each key holds the six mixes in the order rotate,
    // x, y, scale x, scale y, shear y, which is also the order of its curves.
    bool transformTimelines(const Value& map, AnimationData& anim, const std::string& where) {
        if (!expect(map, Value::Type::Object, where)) return false;
        for (const json::Member& m : map.object()) {
            const std::string w = where + "." + m.key;
            const int c = d_.findTransform(m.key);
            if (c < 0) return failBool(w, "unknown constraint");
            TransformTimeline t;
            t.constraint = c;
            const bool ok = keysOf<6>(
                m.value, t.keys, anim.duration, w,
                [&](const Value& k, TransformKey& key, std::array<float, 6>& v, const std::string& kw) {
                    float* x = key.mix;
                    // The same defaults as for the constraint apply, so a key that leaves a mix
                    // out means 1 and not the previous key's value.
                    if (!mixes(k, x[0], x[1], x[2], x[3], x[4], x[5], kw)) return false;
                    std::copy(x, x + 6, v.begin());
                    return true;
                });
            if (!ok) return false;
            if (!t.keys.empty()) anim.transform.push_back(std::move(t));
        }
        return true;
    }

    // Keys of one number each, under `field` ("value" from 4.x).
    bool valueKeys(const Value& owner, std::string_view name, const char* field, float def, float mul,
                   std::vector<ScalarKey>& out, float& duration, const std::string& where) {
        return timeline<1>(
            owner, name, out, duration, where,
            [&](const Value& k, ScalarKey& key, std::array<float, 1>& v, const std::string& kw) {
                // `field` is the name used before 4.x. Later files call it "value" in all these
                // timelines.
                if (!number(k, v4() ? "value" : field, key.value, def, kw)) return false;
                key.value *= mul;
                v = {key.value};
                return true;
            });
    }

    // Reads position, spacing and mix keys for path constraints. The constraints themselves must
    // be loaded, because their modes decide whether a number is a length.
    bool pathTimelines(const Value& map, AnimationData& anim, const std::string& where) {
        if (!expect(map, Value::Type::Object, where)) return false;
        for (const json::Member& m : map.object()) {
            const std::string w = where + "." + m.key;
            const int c = d_.findPath(m.key);
            if (c < 0) return failBool(w, "unknown constraint");
            if (!expect(m.value, Value::Type::Object, w)) return false;
            const PathData& data = d_.path[static_cast<std::size_t>(c)];
            // These must match the tests in paths, so that keys and setup values are in the same
            // units.
            const bool fixedPosition = data.positionMode == PathData::Position::Fixed;
            const bool fixedSpacing =
                data.spacingMode == PathData::Spacing::Length || data.spacingMode == PathData::Spacing::Fixed;
            PathTimeline t;
            t.constraint = c;
            // TransformKey is borrowed here because it has room for several mixes and curves; the
            // first three places are used for rotate, x and y.
            std::vector<TransformKey> mixes;
            bool ok =
                valueKeys(m.value, "position", "position", 0, fixedPosition ? scale_ : 1, t.position,
                          anim.duration, w) &&
                valueKeys(m.value, "spacing", "spacing", 0, fixedSpacing ? scale_ : 1, t.spacing,
                          anim.duration, w) &&
                timeline<3>(
                    m.value, "mix", mixes, anim.duration, w,
                    [&](const Value& k, TransformKey& key, std::array<float, 3>& v, const std::string& kw) {
                        float* x = key.mix;
                        if (v4()) {
                            if (!number(k, "mixRotate", x[0], 1, kw) || !number(k, "mixX", x[1], 1, kw) ||
                                !number(k, "mixY", x[2], x[1], kw))
                                return false;
                        } else if (!number(k, "rotateMix", x[0], 1, kw) ||
                                   !number(k, "translateMix", x[1], 1, kw)) {
                            return false;
                        } else {
                            // One "translateMix" serves both axes in the older files.
                            x[2] = x[1];
                        }
                        v = {x[0], x[1], x[2]};
                        return true;
                    });
            if (!ok) return false;
            // Splits the joint keys into three timelines of single numbers, which sampleScalar can
            // then read one by one.
            for (const TransformKey& k : mixes) {
                t.mixRotate.push_back({k.time, k.mix[0], k.curve[0]});
                t.mixX.push_back({k.time, k.mix[1], k.curve[1]});
                // Older files have one mix for both axes, so y takes the curve of x as well.
                t.mixY.push_back({k.time, k.mix[2], k.curve[v4() ? 2 : 1]});
            }
            // Testing mixRotate is enough for the mixes, since the three lists are filled
            // together.
            if (!t.position.empty() || !t.spacing.empty() || !t.mixRotate.empty())
                anim.path.push_back(std::move(t));
        }
        return true;
    }

    // Keyed per constraint, or under "" for all of them at once.
    bool physicsTimelines(const Value& map, AnimationData& anim, const std::string& where) {
        if (!expect(map, Value::Type::Object, where)) return false;
        for (const json::Member& m : map.object()) {
            const std::string w = where + "." + m.key;
            PhysicsTimeline t;
            if (!m.key.empty()) {
                t.constraint = d_.findPhysics(m.key);
                if (t.constraint < 0) return failBool(w, "unknown constraint");
            }
            if (!expect(m.value, Value::Type::Object, w)) return false;
            const bool ok = valueKeys(m.value, "inertia", "value", 0, 1, t.inertia, anim.duration, w) &&
                            valueKeys(m.value, "strength", "value", 0, 1, t.strength, anim.duration, w) &&
                            valueKeys(m.value, "damping", "value", 0, 1, t.damping, anim.duration, w) &&
                            valueKeys(m.value, "mass", "value", 0, 1, t.mass, anim.duration, w) &&
                            valueKeys(m.value, "wind", "value", 0, 1, t.wind, anim.duration, w) &&
                            valueKeys(m.value, "gravity", "value", 0, 1, t.gravity, anim.duration, w) &&
                            valueKeys(m.value, "mix", "value", 0, 1, t.mix, anim.duration, w);
            if (!ok) return false;
            // The constraint's own mass is held to the same rule in physics, where it is inverted,
            // so a key may not bring in a zero.
            for (const ScalarKey& k : t.mass) {
                if (!(k.value > 0)) return failBool(w + ".mass", "must be above 0");
            }
            if (const Value::Array* keys = keyList(m.value, "reset", w)) {
                float previous = 0;
                for (std::size_t i = 0; i < keys->size(); ++i) {
                    // A reset has a time and no value, so a list of times is all that is stored.
                    float time = 0;
                    if (!keyTime((*keys)[i], time, previous, anim.duration,
                                 w + ".reset[" + std::to_string(i) + "]"))
                        return false;
                    previous = time;
                    t.resets.push_back(time);
                }
            }
            // As in slotTimeline, this catches a "reset" of the wrong type, for which keyList
            // returned null.
            if (!error_.empty()) return false;
            anim.physics.push_back(std::move(t));
        }
        return true;
    }

    // One mesh's deform keys: offsets to its vertex values, "offset" values in, the rest zero.
    bool deformKeys(const Value& keys, int slot, const AttachmentData& mesh, AnimationData& anim,
                    const std::string& where) {
        DeformTimeline t;
        t.slot = slot;
        t.attachmentId = mesh.id;
        // Counted in numbers and not in vertices: two per vertex in a plain mesh, or two per bone
        // of each vertex in a weighted one.
        const std::size_t length = mesh.mesh.vertices.size();
        const bool ok = keysOf<1>(
            keys, t.keys, anim.duration, where,
            [&](const Value& k, DeformKey& key, std::array<float, 1>& v, const std::string& kw) {
                int offset = 0;
                std::vector<float> values;
                if (!integer(k, "offset", offset, 0, kw) || !numbers(k, "vertices", values, length, kw)) {
                    return false;
                }
                // With 8 numbers in the mesh, an offset of 4 and 6 values would reach 10 and is
                // refused. The sum is made in size_t after the sign test, so a negative offset
                // cannot wrap round.
                if (offset < 0 || static_cast<std::size_t>(offset) + values.size() > length)
                    return failBool(kw, "more vertices than the mesh has");
                // Filled out to the full length, so that any two keys can be blended number by
                // number without looking at their offsets.
                key.offsets.assign(length, 0.0f);
                for (std::size_t i = 0; i < values.size(); ++i)
                    key.offsets[static_cast<std::size_t>(offset) + i] = values[i] * scale_;
                // Not used for the curve: the `true` passed to keysOf makes it run from 0 to 1.
                v = {0};
                return true;
            },
            true);
        if (!ok) return false;
        if (!t.keys.empty()) anim.deform.push_back(std::move(t));
        return true;
    }

    bool sequenceKeys(const Value& keys, int slot, const AttachmentData& att, AnimationData& anim,
                      const std::string& where) {
        // The index is cast to SequenceKey::Mode, so this order must match that enum. "hold" comes
        // first and is the default.
        static constexpr std::string_view kModes[] = {
            "hold", "once", "loop", "pingpong", "onceReverse", "loopReverse", "pingpongReverse"};
        if (!expect(keys, Value::Type::Array, where)) return false;
        SequenceTimeline t;
        t.slot = slot;
        t.attachmentId = att.deformId;
        float previous = 0;
        for (std::size_t i = 0; i < keys.array().size(); ++i) {
            const Value& k = keys.array()[i];
            const std::string kw = where + "[" + std::to_string(i) + "]";
            SequenceKey key;
            int mode = 0;
            if (!keyTime(k, key.time, previous, anim.duration, kw) ||
                !choice(k, "mode", kModes, 0, mode, kw) || !integer(k, "index", key.index, 0, kw) ||
                !number(k, "delay", key.delay, 0, kw)) {
                return false;
            }
            previous = key.time;
            key.mode = static_cast<SequenceKey::Mode>(mode);
            // The delay is 0 when missing, and sampleSequence then shows the key's index as a
            // still frame.
            t.keys.push_back(key);
        }
        if (!t.keys.empty()) anim.sequence.push_back(std::move(t));
        return true;
    }

    // skin -> slot -> attachment -> keys; `nested` (4.1 on): -> {"deform": keys, "sequence": keys}.
    bool deformTimelines(const Value& map, AnimationData& anim, const std::string& where, bool nested) {
        // Walks three levels of names down to the attachments and hands each one's keys to
        // deformKeys or sequenceKeys. The attachments must be loaded and linked by now.
        if (!expect(map, Value::Type::Object, where)) return false;
        for (const json::Member& sk : map.object()) {
            const std::string ws = where + "." + sk.key;
            const int skin = d_.findSkin(sk.key);
            if (skin < 0) return failBool(ws, "unknown skin");
            if (!expect(sk.value, Value::Type::Object, ws)) return false;
            for (const json::Member& sl : sk.value.object()) {
                const std::string wl = ws + "." + sl.key;
                const auto slot = slots_.find(sl.key);
                if (slot == slots_.end()) return failBool(wl, "unknown slot");
                if (!expect(sl.value, Value::Type::Object, wl)) return false;
                for (const json::Member& at : sl.value.object()) {
                    const std::string wa = wl + "." + at.key;
                    // Looks the name up without adding it. An attachment that no skin or slot has
                    // mentioned gives -1 and so a null `mesh`.
                    const int name = findName(at.key);
                    const AttachmentData* mesh =
                        name < 0 ? nullptr
                                 : d_.skins[static_cast<std::size_t>(skin)].find(slot->second, name);
                    const Value* keys = &at.value;
                    if (nested) {
                        if (!expect(at.value, Value::Type::Object, wa)) return false;
                        if (const Value* seq = at.value.find("sequence"); seq && !seq->isNull()) {
                            // Only an attachment with frames can play a sequence. Regions are fine
                            // here, as it is the picture that changes and not the shape.
                            if (!mesh || mesh->frames.empty())
                                return failBool(wa, "sequence keys for an attachment without a sequence");
                            if (!sequenceKeys(*seq, slot->second, *mesh, anim, wa + ".sequence"))
                                return false;
                        }
                        keys = at.value.find("deform");
                        // An entry may hold sequence keys alone; there is then nothing more to
                        // read for this attachment.
                        if (!keys) continue;
                    }
                    if (const auto left = skipped_.find(skipKey(skin, slot->second, name));
                        !mesh && name >= 0 && left != skipped_.end()) {
                        // Keys of an attachment left out at load go with it; those of shapes that are
                        // never drawn change nothing on screen.
                        if (left->second != "boundingbox" && left->second != "point")
                            note(left->second + " attachments' deform keys");
                        continue;
                    }
                    // A region has no vertices to move. Meshes, paths and clipping polygons have
                    // them and are accepted.
                    if (!mesh || mesh->kind == AttachmentData::Kind::Region)
                        return failBool(wa, "no mesh of that name in the skin");
                    if (!deformKeys(*keys, slot->second, *mesh, anim, wa + (nested ? ".deform" : "")))
                        return false;
                }
            }
        }
        return true;
    }

    // Each key moves some slots by an offset in the drawing order; the others keep their order around them.
    bool drawOrderKeys(const Value& keys, AnimationData& anim, const std::string& where) {
        // Turns a short list of moves into a complete order of slots for each key. With four slots
        // and slot 0 moved by 2, slot 0 takes place 2 and slots 1, 2 and 3 fill the gaps, giving
        // 1, 2, 0, 3.
        if (!expect(keys, Value::Type::Array, where)) return false;
        const std::size_t n = d_.slots.size();
        float previous = 0;
        for (std::size_t i = 0; i < keys.array().size(); ++i) {
            const Value& k = keys.array()[i];
            const std::string kw = where + "[" + std::to_string(i) + "]";
            DrawOrderKey key;
            if (!keyTime(k, key.time, previous, anim.duration, kw)) return false;
            previous = key.time;
            // A key without offsets keeps an empty `order`; the full list is written out just for
            // keys that have some.
            const Value* offsets = k.find("offsets");
            if (offsets && !offsets->isNull()) {
                if (!expect(*offsets, Value::Type::Array, kw + ".offsets")) return false;
                // Indexed by place in the drawing order and holding the slot drawn there; -1 marks
                // a place still free.
                std::vector<int> order(n, -1);
                std::vector<int> unchanged;
                // The next slot not yet dealt with. Slots it passes over were not named and go to
                // `unchanged`.
                std::size_t original = 0;
                for (const Value& o : offsets->array()) {
                    if (!expect(o, Value::Type::Object, kw + ".offsets")) return false;
                    const std::string* slotName = nullptr;
                    int offset = 0;
                    if (!requiredString(o, "slot", slotName, kw + ".offsets") ||
                        !integer(o, "offset", offset, 0, kw + ".offsets")) {
                        return false;
                    }
                    const auto slot = slots_.find(*slotName);
                    if (slot == slots_.end()) return failBool(kw, "unknown slot \"" + *slotName + "\"");
                    const auto s = static_cast<std::size_t>(slot->second);
                    // Moves must be listed by rising slot index. A slot named twice is caught here
                    // as well, because `original` has already gone past it.
                    if (s < original) return failBool(kw, "offsets out of slot order");
                    while (original != s) unchanged.push_back(static_cast<int>(original++));
                    // The target place is the slot's own index plus the offset, and must be inside
                    // the list and still free.
                    const long long at = static_cast<long long>(original) + offset;
                    if (at < 0 || at >= static_cast<long long>(n) ||
                        order[static_cast<std::size_t>(at)] != -1)
                        return failBool(kw, "offset of \"" + *slotName + "\" out of place");
                    order[static_cast<std::size_t>(at)] = static_cast<int>(original++);
                }
                while (original < n) unchanged.push_back(static_cast<int>(original++));
                // Fills the free places from the back with the last unmoved slots, which keeps
                // those slots in their original order.
                for (std::size_t j = n; j-- > 0;) {
                    if (order[j] != -1) continue;
                    if (unchanged.empty()) return failBool(kw, "offsets out of place");
                    order[j] = unchanged.back();
                    unchanged.pop_back();
                }
                key.order = std::move(order);
            }
            anim.drawOrder.push_back(std::move(key));
        }
        return true;
    }

    // Reads the moments at which events fire. Keys may share a time and stay in file order.
    bool eventKeys(const Value& keys, AnimationData& anim, const std::string& where) {
        if (!expect(keys, Value::Type::Array, where)) return false;
        float previous = 0;
        for (std::size_t i = 0; i < keys.array().size(); ++i) {
            const Value& k = keys.array()[i];
            const std::string kw = where + "[" + std::to_string(i) + "]";
            EventKey key;
            const std::string *name = nullptr, *text = nullptr;
            if (!keyTime(k, key.time, previous, anim.duration, kw) || !requiredString(k, "name", name, kw))
                return false;
            previous = key.time;
            key.event = d_.findEvent(*name);
            if (key.event < 0) return failBool(kw, "unknown event \"" + *name + "\"");
            // The event's own values are the defaults, so a key needs to state just what differs
            // from them.
            const EventData& e = d_.events[static_cast<std::size_t>(key.event)];
            if (!integer(k, "int", key.intValue, e.intValue, kw) ||
                !number(k, "float", key.floatValue, e.floatValue, kw) || !optString(k, "string", text, kw)) {
                return false;
            }
            key.stringValue = text ? *text : e.stringValue;
            anim.events.push_back(std::move(key));
        }
        return true;
    }

    // Reads the animations one by one. The order of the parts inside an animation does not matter,
    // as each refers to the skeleton and not to the other parts.
    bool animations(const Value* map) {
        if (!map) return true;
        if (!expect(*map, Value::Type::Object, "animations")) return false;
        if (map->object().size() > SkeletonData::kMaxAnimations) return failBool("animations", "too many");
        for (const json::Member& am : map->object()) {
            const std::string where = "animations." + am.key;
            if (!expect(am.value, Value::Type::Object, where)) return false;
            if (d_.findAnimation(am.key) >= 0) return failBool(where, "duplicate animation");
            AnimationData anim;
            anim.name = am.key;
            if (const Value* boneMap = am.value.find("bones")) {
                if (!expect(*boneMap, Value::Type::Object, where + ".bones")) return false;
                // Fresh for each animation, as the same bone may of course move in several of
                // them.
                std::vector<bool> seen(d_.bones.size());
                for (const json::Member& bm : boneMap->object()) {
                    if (!boneTimeline(bm, anim, seen, where + ".bones." + bm.key)) return false;
                }
            }
            if (const Value* slotMap = am.value.find("slots")) {
                if (!expect(*slotMap, Value::Type::Object, where + ".slots")) return false;
                std::vector<bool> seen(d_.slots.size());
                for (const json::Member& sm : slotMap->object()) {
                    if (!slotTimeline(sm, anim, seen, where + ".slots." + sm.key)) return false;
                }
            }
            if (const Value* v = am.value.find("ik"); v && !ikTimelines(*v, anim, where + ".ik"))
                return false;
            if (const Value* v = am.value.find("transform");
                v && !transformTimelines(*v, anim, where + ".transform")) {
                return false;
            }
            // Each name is tried in turn, so the files of different years need no test of the
            // version here.
            for (const char* key : {"deform", "ffd", "attachments"}) {
                // 4.1 on keeps deform keys under "attachments"; before, under "deform" (2.x: "ffd").
                const bool nested = std::string_view(key) == "attachments";
                if (const Value* v = am.value.find(key);
                    v && !deformTimelines(*v, anim, where + "." + key, nested)) {
                    return false;
                }
            }
            // The name has been spelt in two ways, and both lead to the same reader.
            for (const char* key : {"drawOrder", "draworder"}) {
                if (const Value* v = am.value.find(key); v && !drawOrderKeys(*v, anim, where + "." + key))
                    return false;
            }
            if (const Value* v = am.value.find("events"); v && !eventKeys(*v, anim, where + ".events"))
                return false;
            for (const char* key : {"path", "paths"}) {
                if (const Value* v = am.value.find(key); v && !pathTimelines(*v, anim, where + "." + key))
                    return false;
            }
            if (const Value* v = am.value.find("physics");
                v && !physicsTimelines(*v, anim, where + ".physics"))
                return false;
            // Added when complete; an animation that fails part of the way ends the whole load.
            d_.animations.push_back(std::move(anim));
        }
        return true;
    }

    // A linked mesh waiting for its parent. Skins are kept by name because their indexes change
    // when "default" moves to the front, and `where` is kept so that a late error can still point
    // at the right place.
    struct Link {
        std::string skin;
        int slot;
        int name;
        std::string parentSkin, parent;
        bool inheritDeform;
        std::string where;
    };

    // Packs three indexes into one map key: the name from bit 0, the slot from bit 20 and the skin
    // from bit 40. The parts stay apart as long as slot and name are below 2^20.
    static std::uint64_t skipKey(int skin, int slot, int name) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(skin)) << 40) ^
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(slot)) << 20) ^
               static_cast<std::uint32_t>(name);
    }

    // Applied to lengths as they are read, so nothing after the load needs to know about it.
    float scale_;
    std::string& error_;
    // Attachments read and left out (never drawn, or of a kind not known here), with their kind.
    std::unordered_map<std::uint64_t, std::string> skipped_;
    // Filled section by section. Lookups during the load go through it, so a section can use what
    // the earlier ones have added.
    SkeletonData d_;
    // From name to index. bones_ and slots_ also guard against duplicates, and names_ mirrors
    // d_.attachmentNames.
    std::unordered_map<std::string, int> bones_, slots_, names_;
    std::vector<Link> links_;
    std::size_t keyCount_ = 0;
    std::size_t attachmentCount_ = 0;
};

}  // namespace

// Reads a skeleton from memory and logs nothing; a caller that wants the reason for a failure
// passes `error`.
std::optional<SkeletonData> readSkeletonData(std::span<const unsigned char> bytes, float scale,
                                             std::string* error) {
    std::string why;
    // The single way out: it copies the reason to the caller on failure and leaves `error` alone
    // on success.
    auto done = [&](std::optional<SkeletonData> result) {
        if (!result && error) *error = why.empty() ? "unreadable skeleton" : why;
        return result;
    };
    // Written as a negated test so that NaN is refused along with zero and negative scales.
    if (!(scale > 0.0f) || scale > kMaxScale) {
        why = "load scale out of range";
        return done(std::nullopt);
    }
    if (bytes.empty()) {
        why = "empty file";
        return done(std::nullopt);
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The Loader keeps pointers to strings inside this value while it runs, so the root has to
    // stay alive until run returns.
    const std::optional<json::Value> root = json::parse(text, &why);
    if (!root) {
        why = "not JSON: " + why;
        return done(std::nullopt);
    }
    // The Loader writes its error into `why`. Its run is finished before the body of `done` looks
    // at that string.
    return done(Loader(scale, why).run(*root));
}

// Reads a skeleton by asset name and reports problems to the log, so callers only need to test the
// result.
std::optional<SkeletonData> loadSkeletonData(const std::string& name, float scale) {
    const std::optional<std::vector<unsigned char>> bytes = assets::read(name);
    if (!bytes) return std::nullopt;  // already reported by the asset reader
    std::string why;
    std::optional<SkeletonData> data = readSkeletonData(*bytes, scale, &why);
    if (!data) {
        log::missingAsset(name, why);
        return data;
    }
    // Remembers the names already reported, so that loading the same file again does not repeat
    // the line. The set lasts as long as the program runs.
    static std::set<std::string, std::less<>> told;
    if (!data->unsupported.empty() && told.insert(name).second) {
        std::string line = name + ": drawn without what this engine does not support: ";
        for (std::size_t i = 0; i < data->unsupported.size(); ++i)
            line += (i ? ", " : "") + data->unsupported[i];
        log::line("skeleton", line);
    }
    return data;
}

}  // namespace eng
