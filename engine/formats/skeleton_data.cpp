#include "engine/formats/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/formats/json.h"

namespace eng {

// ---- evaluation ----------------------------------------------------------------------------------------

float curveValue(const Curve& curve, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    switch (curve.type) {
        case Curve::Type::Linear:
            return t;
        case Curve::Type::Stepped:
            return 0.0f;
        case Curve::Type::Bezier:
            break;
    }
    // B(s) = 3(1-s)^2 s P1 + 3(1-s) s^2 P2 + s^3, with x(s) non-decreasing because cx1, cx2 lie in [0, 1].
    // Bisection on x(s) = t always converges; 40 halvings leave s within 1e-12.
    const double x1 = curve.cx1, y1 = curve.cy1, x2 = curve.cx2, y2 = curve.cy2;
    auto bez = [](double s, double p1, double p2) {
        const double u = 1.0 - s;
        return 3.0 * u * u * s * p1 + 3.0 * u * s * s * p2 + s * s * s;
    };
    double lo = 0.0, hi = 1.0;
    const double target = t;
    for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (bez(mid, x1, x2) < target)
            lo = mid;
        else
            hi = mid;
    }
    return static_cast<float>(bez(0.5 * (lo + hi), y1, y2));
}

namespace {

float mix(float a, float b, float p) {
    return a + (b - a) * p;
}
Vec2 mix(Vec2 a, Vec2 b, float p) {
    return {mix(a.x, b.x, p), mix(a.y, b.y, p)};
}
Color4F mix(Color4F a, Color4F b, float p) {
    return {mix(a.r, b.r, p), mix(a.g, b.g, p), mix(a.b, b.b, p), mix(a.a, b.a, p)};
}

// The pair of keys around `time`: index of the last key at or before it (-1 before the first), and the
// progress towards the next key after the earlier key's curve.
template <class Key>
std::pair<std::ptrdiff_t, float> locate(std::span<const Key> keys, float time) {
    const auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const std::ptrdiff_t i = (it - keys.begin()) - 1;
    if (i < 0) return {-1, 0.0f};
    const auto n = static_cast<std::ptrdiff_t>(keys.size());
    if (i >= n - 1) return {n - 1, 0.0f};
    const Key& a = keys[static_cast<std::size_t>(i)];
    const Key& b = keys[static_cast<std::size_t>(i + 1)];
    const float span = b.time - a.time;
    if (!(span > 0.0f)) return {i + 1, 0.0f};
    return {i, curveValue(a.curve, (time - a.time) / span)};
}

template <class Key, class Get, class Value>
Value sample(std::span<const Key> keys, float time, Get get, Value neutral) {
    if (keys.empty()) return neutral;
    const auto [i, p] = locate(keys, time);
    if (i < 0) return get(keys.front());
    const Value a = get(keys[static_cast<std::size_t>(i)]);
    if (static_cast<std::size_t>(i) + 1 >= keys.size() || p == 0.0f) return a;
    const Value b = get(keys[static_cast<std::size_t>(i) + 1]);
    return mix(a, b, p);
}

}  // namespace

float sampleRotate(std::span<const RotateKey> keys, float time) {
    return sample(
        keys, time, [](const RotateKey& k) { return k.angle; }, 0.0f);
}

Vec2 sampleTranslate(std::span<const Vec2Key> keys, float time) {
    return sample(
        keys, time, [](const Vec2Key& k) { return k.value; }, Vec2{0, 0});
}

Vec2 sampleScale(std::span<const Vec2Key> keys, float time) {
    return sample(
        keys, time, [](const Vec2Key& k) { return k.value; }, Vec2{1, 1});
}

Color4F sampleColor(std::span<const ColorKey> keys, float time) {
    return sample(
        keys, time, [](const ColorKey& k) { return k.color; }, Color4F{1, 1, 1, 1});
}

std::optional<int> sampleAttachment(std::span<const AttachmentKey> keys, float time) {
    if (keys.empty()) return std::nullopt;
    const auto it = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AttachmentKey& k) { return t < k.time; });
    return it == keys.begin() ? keys.front().name : std::prev(it)->name;
}

// ---- lookups -------------------------------------------------------------------------------------------

namespace {
template <class T>
int findByName(const std::vector<T>& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

const AttachmentData* SkinData::find(int slot, int nameIndex) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size() || nameIndex < 0) return nullptr;
    for (const AttachmentData& a : slots[static_cast<std::size_t>(slot)]) {
        if (a.name == nameIndex) return &a;
    }
    return nullptr;
}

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

int SkeletonData::findAttachmentName(std::string_view name) const {
    for (std::size_t i = 0; i < attachmentNames.size(); ++i) {
        if (attachmentNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

const AttachmentData* SkeletonData::attachment(int skin, int slot, int nameIndex) const {
    if (skin >= 0 && static_cast<std::size_t>(skin) < skins.size()) {
        if (const AttachmentData* a = skins[static_cast<std::size_t>(skin)].find(slot, nameIndex)) return a;
    }
    if (!skins.empty() && skins.front().name == "default") return skins.front().find(slot, nameIndex);
    return nullptr;
}

// ---- reading -------------------------------------------------------------------------------------------

namespace {

// Beyond any sensible rig, yet far from float overflow even after scaling.
constexpr double kMaxMagnitude = 1e6;
constexpr double kMaxScale = 1000.0;
constexpr double kMaxCurveY = 100.0;

using json::Value;

class Loader {
  public:
    Loader(float scale, std::string& error) : scale_(scale), error_(error) {}

    std::optional<SkeletonData> run(const Value& root) {
        if (!root.isObject()) return fail("", "expected an object at the top");
        if (const Value* sk = root.find("skeleton")) {
            if (!expect(*sk, Value::Type::Object, "skeleton")) return std::nullopt;
            float w = 0, h = 0;
            if (!number(*sk, "width", w, 0, "skeleton") || !number(*sk, "height", h, 0, "skeleton")) {
                return std::nullopt;
            }
            d_.size = {w * scale_, h * scale_};
        }
        if (!bones(root.find("bones")) || !slots(root.find("slots")) || !skins(root.find("skins")) ||
            !animations(root.find("animations"))) {
            return std::nullopt;
        }
        return std::move(d_);
    }

  private:
    std::nullopt_t fail(const std::string& where, std::string_view why) {
        if (error_.empty()) error_ = where.empty() ? std::string(why) : where + ": " + std::string(why);
        return std::nullopt;
    }

    bool failBool(const std::string& where, std::string_view why) {
        fail(where, why);
        return false;
    }

    bool expect(const Value& v, Value::Type type, const std::string& where) {
        if (v.type() == type) return true;
        return failBool(where, "expected " + std::string(json::typeName(type)) + ", found " +
                                   std::string(json::typeName(v.type())));
    }

    // A bounded number member; `def` when missing or null.
    bool number(const Value& obj, std::string_view key, float& out, float def, const std::string& where) {
        const Value* v = obj.find(key);
        if (!v || v->isNull()) {
            out = def;
            return true;
        }
        if (!expect(*v, Value::Type::Number, where + "." + std::string(key))) return false;
        if (std::fabs(v->number()) > kMaxMagnitude)
            return failBool(where + "." + std::string(key), "out of range");
        out = static_cast<float>(v->number());
        return true;
    }

    // An optional string member: absent and null give nothing, anything but a string is an error.
    bool optString(const Value& obj, std::string_view key, const std::string*& out,
                   const std::string& where) {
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
        if (!out || out->empty()) return failBool(where + "." + std::string(key), "missing");
        return true;
    }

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
                v = v * 16 + digit;
            }
            c[i] = static_cast<float>(v) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }

    int internName(const std::string& name) {
        const auto [it, added] = names_.try_emplace(name, static_cast<int>(d_.attachmentNames.size()));
        if (added) d_.attachmentNames.push_back(name);
        return it->second;
    }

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
                const auto it = bones_.find(*parent);
                if (it == bones_.end()) return failBool(where, "unknown parent bone \"" + *parent + "\"");
                bone.parent = it->second;
            }
            if (!number(b, "x", bone.x, 0, where) || !number(b, "y", bone.y, 0, where) ||
                !number(b, "rotation", bone.rotation, 0, where) ||
                !number(b, "scaleX", bone.scaleX, 1, where) || !number(b, "scaleY", bone.scaleY, 1, where) ||
                !number(b, "length", bone.length, 0, where)) {
                return false;
            }
            bone.x *= scale_;
            bone.y *= scale_;
            bone.length *= scale_;
            if (!bones_.try_emplace(bone.name, static_cast<int>(i)).second) {
                return failBool(where, "duplicate bone \"" + bone.name + "\"");
            }
            d_.bones.push_back(std::move(bone));
        }
        return true;
    }

    bool slots(const Value* list) {
        if (!list) return true;
        if (!expect(*list, Value::Type::Array, "slots")) return false;
        if (list->array().size() > SkeletonData::kMaxSlots) return failBool("slots", "too many");
        for (std::size_t i = 0; i < list->array().size(); ++i) {
            const Value& s = list->array()[i];
            const std::string where = "slots[" + std::to_string(i) + "]";
            if (!expect(s, Value::Type::Object, where)) return false;
            SlotData slot;
            const std::string *name = nullptr, *bone = nullptr, *hex = nullptr, *att = nullptr;
            if (!requiredString(s, "name", name, where) || !requiredString(s, "bone", bone, where) ||
                !optString(s, "color", hex, where) || !optString(s, "attachment", att, where)) {
                return false;
            }
            slot.name = *name;
            const auto it = bones_.find(*bone);
            if (it == bones_.end()) return failBool(where, "unknown bone \"" + *bone + "\"");
            slot.bone = it->second;
            if (hex && !color(*hex, slot.color, where + ".color")) return false;
            if (att) slot.attachment = internName(*att);
            if (!slots_.try_emplace(slot.name, static_cast<int>(i)).second) {
                return failBool(where, "duplicate slot \"" + slot.name + "\"");
            }
            d_.slots.push_back(std::move(slot));
        }
        return true;
    }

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
                if (!skin(*name, atts, where + ".attachments")) return false;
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
        if (def != d_.skins.end()) std::rotate(d_.skins.begin(), def, def + 1);
        return true;
    }

    bool skin(const std::string& name, const Value* slotMap, const std::string& where) {
        if (name.empty()) return failBool(where, "skin without a name");
        for (const SkinData& s : d_.skins) {
            if (s.name == name) return failBool(where, "duplicate skin \"" + name + "\"");
        }
        SkinData made;
        made.name = name;
        made.slots.resize(d_.slots.size());
        if (slotMap && !slotMap->isNull()) {
            if (!expect(*slotMap, Value::Type::Object, where)) return false;
            for (const json::Member& sm : slotMap->object()) {
                const std::string slotWhere = where + "." + sm.key;
                const auto it = slots_.find(sm.key);
                if (it == slots_.end()) return failBool(slotWhere, "unknown slot");
                if (!expect(sm.value, Value::Type::Object, slotWhere)) return false;
                for (const json::Member& am : sm.value.object()) {
                    if (!attachment(am, made.slots[static_cast<std::size_t>(it->second)],
                                    slotWhere + "." + am.key)) {
                        return false;
                    }
                }
            }
        }
        d_.skins.push_back(std::move(made));
        return true;
    }

    bool attachment(const json::Member& m, std::vector<AttachmentData>& into, const std::string& where) {
        const Value& a = m.value;
        if (!expect(a, Value::Type::Object, where)) return false;
        const std::string *type = nullptr, *name = nullptr, *path = nullptr;
        if (!optString(a, "type", type, where) || !optString(a, "name", name, where) ||
            !optString(a, "path", path, where)) {
            return false;
        }
        // Meshes, bounding boxes and the like are not drawn by this runtime.
        if (type && *type != "region") return true;
        if (++attachmentCount_ > SkeletonData::kMaxAttachments)
            return failBool(where, "too many attachments");
        AttachmentData att;
        att.name = internName(m.key);
        att.region = path ? *path : name ? *name : m.key;
        if (!number(a, "x", att.x, 0, where) || !number(a, "y", att.y, 0, where) ||
            !number(a, "rotation", att.rotation, 0, where) || !number(a, "scaleX", att.scaleX, 1, where) ||
            !number(a, "scaleY", att.scaleY, 1, where) || !number(a, "width", att.width, 0, where) ||
            !number(a, "height", att.height, 0, where)) {
            return false;
        }
        if (att.width < 0 || att.height < 0) return failBool(where, "negative size");
        att.x *= scale_;
        att.y *= scale_;
        att.width *= scale_;
        att.height *= scale_;
        for (const AttachmentData& other : into) {
            if (other.name == att.name) return true;  // the first of two equal keys wins
        }
        into.push_back(std::move(att));
        return true;
    }

    bool curve(const Value& key, Curve& out, const std::string& where) {
        const Value* c = key.find("curve");
        out = Curve{};
        if (!c || c->isNull()) return true;
        float p[4] = {0, 0, 1, 1};
        if (c->isString()) {
            if (c->string() == "stepped")
                out.type = Curve::Type::Stepped;
            else if (c->string() != "linear")
                return failBool(where + ".curve", "unknown curve");
            return true;
        }
        if (c->isArray()) {
            if (c->array().size() != 4) return failBool(where + ".curve", "expected 4 numbers");
            for (std::size_t i = 0; i < 4; ++i) {
                const Value& n = c->array()[i];
                if (!expect(n, Value::Type::Number, where + ".curve")) return false;
                if (std::fabs(n.number()) > kMaxMagnitude) return failBool(where + ".curve", "out of range");
                p[i] = static_cast<float>(n.number());
            }
        } else if (c->isNumber()) {
            // The older split form: "curve": cx1, "c2": cy1, "c3": cx2, "c4": cy2.
            if (!number(key, "curve", p[0], 0, where) || !number(key, "c2", p[1], 0, where) ||
                !number(key, "c3", p[2], 1, where) || !number(key, "c4", p[3], 1, where)) {
                return false;
            }
        } else {
            return failBool(where + ".curve", "expected string, array or number, found " +
                                                  std::string(json::typeName(c->type())));
        }
        out.type = Curve::Type::Bezier;
        out.cx1 = std::clamp(p[0], 0.0f, 1.0f);
        out.cy1 = std::clamp(p[1], static_cast<float>(-kMaxCurveY), static_cast<float>(kMaxCurveY));
        out.cx2 = std::clamp(p[2], 0.0f, 1.0f);
        out.cy2 = std::clamp(p[3], static_cast<float>(-kMaxCurveY), static_cast<float>(kMaxCurveY));
        return true;
    }

    // Checks a key's object and time (non-negative, never going back), and counts it.
    bool keyTime(const Value& key, float& time, float previous, float& duration, const std::string& where) {
        if (!expect(key, Value::Type::Object, where)) return false;
        if (++keyCount_ > SkeletonData::kMaxKeys) return failBool(where, "too many keys");
        if (!number(key, "time", time, 0, where)) return false;
        if (time < 0) return failBool(where + ".time", "negative");
        if (time < previous) return failBool(where + ".time", "keys out of order");
        duration = std::max(duration, time);
        return true;
    }

    const Value::Array* keyList(const Value& timelines, std::string_view name, const std::string& where) {
        const Value* v = timelines.find(name);
        if (!v || v->isNull()) return nullptr;
        if (!expect(*v, Value::Type::Array, where + "." + std::string(name))) return nullptr;
        return &v->array();
    }

    bool vec2Keys(const Value& timelines, std::string_view kind, float def, float mul,
                  std::vector<Vec2Key>& out, float& duration, const std::string& where) {
        const Value::Array* keys = keyList(timelines, kind, where);
        if (!error_.empty()) return false;
        if (!keys) return true;
        float previous = 0;
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const Value& k = (*keys)[i];
            const std::string kw = where + "." + std::string(kind) + "[" + std::to_string(i) + "]";
            Vec2Key key;
            if (!keyTime(k, key.time, previous, duration, kw) || !number(k, "x", key.value.x, def, kw) ||
                !number(k, "y", key.value.y, def, kw) || !curve(k, key.curve, kw)) {
                return false;
            }
            key.value = key.value * mul;
            previous = key.time;
            out.push_back(key);
        }
        return true;
    }

    bool boneTimeline(const json::Member& m, AnimationData& anim, std::vector<bool>& seen,
                      const std::string& where) {
        const auto it = bones_.find(m.key);
        if (it == bones_.end()) return failBool(where, "unknown bone");
        if (seen[static_cast<std::size_t>(it->second)]) return failBool(where, "bone animated twice");
        seen[static_cast<std::size_t>(it->second)] = true;
        if (!expect(m.value, Value::Type::Object, where)) return false;
        BoneTimeline t;
        t.bone = it->second;
        if (const Value::Array* keys = keyList(m.value, "rotate", where)) {
            float previous = 0;
            for (std::size_t i = 0; i < keys->size(); ++i) {
                const Value& k = (*keys)[i];
                const std::string kw = where + ".rotate[" + std::to_string(i) + "]";
                RotateKey key;
                // Newer files call the angle "value".
                const char* field = k.find("angle") || !k.find("value") ? "angle" : "value";
                if (!keyTime(k, key.time, previous, anim.duration, kw) ||
                    !number(k, field, key.angle, 0, kw) || !curve(k, key.curve, kw)) {
                    return false;
                }
                previous = key.time;
                t.rotate.push_back(key);
            }
        }
        if (!error_.empty()) return false;
        if (!vec2Keys(m.value, "translate", 0, scale_, t.translate, anim.duration, where) ||
            !vec2Keys(m.value, "scale", 1, 1, t.scale, anim.duration, where)) {
            return false;
        }
        if (!t.rotate.empty() || !t.translate.empty() || !t.scale.empty()) anim.bones.push_back(std::move(t));
        return true;
    }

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
                key.name = name ? internName(*name) : -1;
                previous = key.time;
                t.attachment.push_back(key);
            }
        }
        if (!error_.empty()) return false;
        if (const Value::Array* keys = keyList(m.value, "color", where)) {
            float previous = 0;
            for (std::size_t i = 0; i < keys->size(); ++i) {
                const Value& k = (*keys)[i];
                const std::string kw = where + ".color[" + std::to_string(i) + "]";
                ColorKey key;
                const std::string* hex = nullptr;
                if (!keyTime(k, key.time, previous, anim.duration, kw) || !optString(k, "color", hex, kw) ||
                    (hex && !color(*hex, key.color, kw + ".color")) || !curve(k, key.curve, kw)) {
                    return false;
                }
                previous = key.time;
                t.color.push_back(key);
            }
        }
        if (!error_.empty()) return false;
        if (!t.attachment.empty() || !t.color.empty()) anim.slots.push_back(std::move(t));
        return true;
    }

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
            d_.animations.push_back(std::move(anim));
        }
        return true;
    }

    float scale_;
    std::string& error_;
    SkeletonData d_;
    std::unordered_map<std::string, int> bones_, slots_, names_;
    std::size_t keyCount_ = 0;
    std::size_t attachmentCount_ = 0;
};

}  // namespace

std::optional<SkeletonData> readSkeletonData(std::span<const unsigned char> bytes, float scale,
                                             std::string* error) {
    std::string why;
    auto done = [&](std::optional<SkeletonData> result) {
        if (!result && error) *error = why.empty() ? "unreadable skeleton" : why;
        return result;
    };
    if (!(scale > 0.0f) || scale > kMaxScale) {
        why = "load scale out of range";
        return done(std::nullopt);
    }
    if (bytes.empty()) {
        why = "empty file";
        return done(std::nullopt);
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::optional<json::Value> root = json::parse(text, &why);
    if (!root) {
        why = "not JSON: " + why;
        return done(std::nullopt);
    }
    return done(Loader(scale, why).run(*root));
}

std::optional<SkeletonData> loadSkeletonData(const std::string& name, float scale) {
    const std::optional<std::vector<unsigned char>> bytes = assets::read(name);
    if (!bytes) return std::nullopt;  // already reported by the asset reader
    std::string why;
    std::optional<SkeletonData> data = readSkeletonData(*bytes, scale, &why);
    if (!data) log::missingAsset(name, why);
    return data;
}

}  // namespace eng
