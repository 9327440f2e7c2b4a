#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/affine.h"
#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/base/vec2.h"

namespace eng {

/// A 0..1 value (opacity, colour channel) as the byte a vertex carries, rounded to nearest.
inline std::uint8_t unitToByte(float unit) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

/// How a batch is laid over what is already drawn. Colours are straight (not premultiplied) alpha, except
/// in the two Premultiplied modes, whose pictures and vertex colours carry rgb already multiplied by a.
enum class BlendMode : std::uint8_t {
    Normal,                 ///< src * a + dst * (1 - a)
    Additive,               ///< src * a + dst
    Multiply,               ///< src * dst + dst * (1 - a)
    Screen,                 ///< src + dst * (1 - src)
    PremultipliedNormal,    ///< src + dst * (1 - a)
    PremultipliedAdditive,  ///< src + dst
};

/// A texture as the draw list names it:
///   >= 0            an image of eng::images (its id: images::get(file).id, Sprite::imageId());
///   kNoTexture      plain coloured triangles;
///   <= -2           a picture registered from memory with textures::registerEncoded;
///   <= kInvertedBase the inverted variant of one of those (textures::inverted).
inline constexpr int kNoTexture = -1;

/// One corner of a triangle. `position` in world design units (origin bottom-left, y up); `uv` in 0..1
/// of the picture with (0, 0) its top-left corner; the picture is multiplied by `color`.
struct DrawVertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

/// Consecutive triangles of one texture and blend mode: the renderer draws each batch with one call.
/// Indices are relative to the batch's first vertex.
struct DrawBatch {
    int texture = kNoTexture;
    BlendMode blend = BlendMode::Normal;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

/// What one frame draws, in drawing order: nodes append their triangles from Node::draw, the renderer
/// walks the scene, then sends the batches to the screen. Triangles appended with the texture and blend
/// of the last batch join it. clear() keeps the storage, so a warm frame allocates nothing.
class DrawList {
  public:
    void clear() {
        vertices_.clear();
        indices_.clear();
        batches_.clear();
    }

    /// Room for `vertexCount` vertices and `indexCount` indices at the end of a batch of (texture, blend).
    /// Fill every slot; an index names a vertex of the batch, so the first returned vertex is `base`.
    struct Slots {
        std::span<DrawVertex> vertices;
        std::span<int> indices;
        int base = 0;
    };
    Slots append(int texture, BlendMode blend, std::size_t vertexCount, std::size_t indexCount) {
        DrawBatch& b = batchFor(texture, blend);
        const std::size_t v0 = vertices_.size(), i0 = indices_.size();
        vertices_.resize(v0 + vertexCount);
        indices_.resize(i0 + indexCount);
        const int base = static_cast<int>(b.vertexCount);
        b.vertexCount += static_cast<std::uint32_t>(vertexCount);
        b.indexCount += static_cast<std::uint32_t>(indexCount);
        return {std::span<DrawVertex>(vertices_.data() + v0, vertexCount),
                std::span<int>(indices_.data() + i0, indexCount), base};
    }

    /// A quad as two triangles; corners in order bottom-left, bottom-right, top-right, top-left.
    void addQuad(int texture, BlendMode blend, const DrawVertex (&corners)[4]) {
        DrawBatch& b = batchFor(texture, blend);
        const int base = static_cast<int>(b.vertexCount);
        vertices_.insert(vertices_.end(), corners, corners + 4);
        const int q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        indices_.insert(indices_.end(), q, q + 6);
        b.vertexCount += 4;
        b.indexCount += 6;
    }

    /// The rectangle [0, w] x [0, h] of a node's space through `world`, showing the part `uv` of a
    /// picture (x: u from left to right, y: v from top to bottom), tinted by `color`.
    void addRect(int texture, BlendMode blend, const Affine& world, Size size, Color4B color, float u0 = 0,
                 float v0 = 0, float u1 = 1, float v1 = 1) {
        addRect(texture, blend, world, {0, 0, size.width, size.height}, color, u0, v0, u1, v1);
    }
    void addRect(int texture, BlendMode blend, const Affine& world, const Rect& local, Color4B color,
                 float u0, float v0, float u1, float v1) {
        const float x0 = local.minX(), y0 = local.minY(), x1 = local.maxX(), y1 = local.maxY();
        const DrawVertex q[4] = {
            {world.apply({x0, y0}), color, {u0, v1}},
            {world.apply({x1, y0}), color, {u1, v1}},
            {world.apply({x1, y1}), color, {u1, v0}},
            {world.apply({x0, y1}), color, {u0, v0}},
        };
        addQuad(texture, blend, q);
    }

    /// Where the list stands now: what cullSince() looks at comes after it.
    struct Mark {
        std::size_t batches = 0, vertices = 0, indices = 0;
        std::uint32_t lastVertexCount = 0, lastIndexCount = 0;  // of the batch that was last then
    };
    Mark mark() const {
        Mark m{batches_.size(), vertices_.size(), indices_.size(), 0, 0};
        if (!batches_.empty()) {
            m.lastVertexCount = batches_.back().vertexCount;
            m.lastIndexCount = batches_.back().indexCount;
        }
        return m;
    }
    /// Drops the quads appended since `m` that nobody could see: all four corners fully transparent, or
    /// (with an `area`) lying wholly outside it. Batches left empty go, and neighbours of one texture and
    /// blend join again. Only quads laid out as addQuad lays them are culled: if anything else was
    /// appended, everything since `m` stays. Allocates nothing.
    void cullSince(const Mark& m, const Rect* area) {
        if (vertices_.size() == m.vertices || !someHiddenSince(m, area)) return;
        std::size_t wb = m.batches, wv = m.vertices, wi = m.indices;
        auto emit = [&](int texture, BlendMode blend, const DrawVertex(&q)[4]) {
            if (wb == 0 || batches_[wb - 1].texture != texture || batches_[wb - 1].blend != blend) {
                batches_[wb] = {
                    texture, blend, static_cast<std::uint32_t>(wv), 0, static_cast<std::uint32_t>(wi), 0};
                ++wb;
            }
            DrawBatch& b = batches_[wb - 1];
            const int base = static_cast<int>(b.vertexCount);
            std::copy(q, q + 4, vertices_.begin() + static_cast<std::ptrdiff_t>(wv));
            const int ix[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            std::copy(ix, ix + 6, indices_.begin() + static_cast<std::ptrdiff_t>(wi));
            wv += 4;
            wi += 6;
            b.vertexCount += 4;
            b.indexCount += 6;
        };
        // What each batch had before the mark stays; its later quads, and the later batches', are replayed
        // through emit, whose writing never overtakes the reading.
        const std::size_t first = m.batches > 0 ? m.batches - 1 : 0;
        const std::size_t count = batches_.size();
        for (std::size_t bi = first; bi < count; ++bi) {
            const DrawBatch old = batches_[bi];
            std::size_t from = old.firstIndex;
            if (bi + 1 == m.batches) {
                from += m.lastIndexCount;
                batches_[bi].vertexCount = m.lastVertexCount;
                batches_[bi].indexCount = m.lastIndexCount;
            }
            for (std::size_t k = from; k < old.firstIndex + old.indexCount; k += 6) {
                const std::size_t v = old.firstVertex + static_cast<std::size_t>(indices_[k]);
                const DrawVertex q[4] = {vertices_[v], vertices_[v + 1], vertices_[v + 2], vertices_[v + 3]};
                if (!hidden(q, area)) emit(old.texture, old.blend, q);
            }
        }
        batches_.resize(wb);
        vertices_.resize(wv);
        indices_.resize(wi);
    }

    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    bool empty() const { return batches_.empty(); }

  private:
    static bool hidden(const DrawVertex* q, const Rect* area) {
        if (q[0].color.a == 0 && q[1].color.a == 0 && q[2].color.a == 0 && q[3].color.a == 0) return true;
        if (!area) return false;
        float x0 = q[0].position.x, x1 = x0, y0 = q[0].position.y, y1 = y0;
        for (int k = 1; k < 4; ++k) {
            x0 = std::min(x0, q[k].position.x);
            x1 = std::max(x1, q[k].position.x);
            y0 = std::min(y0, q[k].position.y);
            y1 = std::max(y1, q[k].position.y);
        }
        return x1 < area->minX() || x0 > area->maxX() || y1 < area->minY() || y0 > area->maxY();
    }
    // Every index group since the mark is one quad of four fresh vertices (a, a+1, a+2), (a, a+2, a+3),
    // and one of them at least is hidden.
    bool someHiddenSince(const Mark& m, const Rect* area) const {
        bool some = false;
        const std::size_t first = m.batches > 0 ? m.batches - 1 : 0;
        for (std::size_t bi = first; bi < batches_.size(); ++bi) {
            const DrawBatch& b = batches_[bi];
            std::size_t from = b.firstIndex;
            int next = 0;  // quads take their vertices in order, each four of its own
            if (bi + 1 == m.batches) {
                from += m.lastIndexCount;
                next = static_cast<int>(m.lastVertexCount);
            }
            const std::size_t end = b.firstIndex + b.indexCount;
            if ((end - from) % 6 != 0) return false;
            for (std::size_t k = from; k < end; k += 6, next += 4) {
                const int a = indices_[k];
                if (a != next || indices_[k + 1] != a + 1 || indices_[k + 2] != a + 2 ||
                    indices_[k + 3] != a || indices_[k + 4] != a + 2 || indices_[k + 5] != a + 3) {
                    return false;
                }
                some = some || hidden(&vertices_[b.firstVertex + static_cast<std::size_t>(a)], area);
            }
            if (static_cast<std::uint32_t>(next) != b.vertexCount) return false;
        }
        return some;
    }

    DrawBatch& batchFor(int texture, BlendMode blend) {
        if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend) {
            batches_.push_back({texture, blend, static_cast<std::uint32_t>(vertices_.size()), 0,
                                static_cast<std::uint32_t>(indices_.size()), 0});
        }
        return batches_.back();
    }
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawBatch> batches_;
};

/// Pictures that come as bytes rather than as asset files (a particle description may embed its PNG).
/// Register once, then draw with the returned texture id (<= -2); the renderer decodes it on first use.
/// The same name gives the same id (the bytes of the first registration are kept). Main thread only.
namespace textures {

struct Encoded {
    std::string name;
    std::vector<unsigned char> bytes;
    Size size;  ///< from the PNG header; (0, 0) when the bytes are no PNG
};

namespace detail {
inline std::deque<Encoded>& encoded() {
    static std::deque<Encoded> all;
    return all;
}
inline Size pngSize(const std::vector<unsigned char>& b) {
    static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 24) return {};
    for (int i = 0; i < 8; ++i) {
        if (b[static_cast<std::size_t>(i)] != kSig[i]) return {};
    }
    auto be32 = [&](std::size_t o) {
        return (std::uint32_t{b[o]} << 24) | (std::uint32_t{b[o + 1]} << 16) |
               (std::uint32_t{b[o + 2]} << 8) | std::uint32_t{b[o + 3]};
    };
    auto is = [&](std::size_t o, const char* type) { return std::equal(type, type + 4, b.begin() + o); };
    std::size_t at = 8;
    // A phone-optimised PNG has its own chunk before the header.
    if (is(at + 4, "CgBI")) at += 12 + std::size_t{be32(at)};
    if (at + 16 > b.size() || !is(at + 4, "IHDR")) return {};
    return {static_cast<float>(be32(at + 8)), static_cast<float>(be32(at + 12))};
}
}  // namespace detail

inline int registerEncoded(std::string_view name, std::vector<unsigned char> bytes) {
    auto& all = detail::encoded();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == name) return -2 - static_cast<int>(i);
    }
    const Size size = detail::pngSize(bytes);
    all.push_back({std::string(name), std::move(bytes), size});
    return -2 - static_cast<int>(all.size() - 1);
}

/// The registered picture behind a texture id <= -2, or null.
inline const Encoded* encoded(int texture) {
    auto& all = detail::encoded();
    if (texture > -2) return nullptr;
    const auto i = static_cast<std::size_t>(-2 - texture);
    return i < all.size() ? &all[i] : nullptr;
}

/// Ids at or below this name the "inverted" variant of a picture, which two-colour tint draws additively
/// over the picture: each texel's straight colour turned to its complement (255 - c), alpha kept. For a
/// picture whose texels are premultiplied the variant is of its straight colour, so that it too draws
/// with plain straight-alpha blending. The renderer makes a variant on first use and frees it with its
/// picture.
inline constexpr int kInvertedBase = -(1 << 28);

/// The inverted variant of `texture` (an image id or a registered picture, never kNoTexture).
inline int inverted(int texture, bool premultiplied) {
    const int source = texture >= 0 ? 2 * texture : 2 * (-2 - texture) + 1;
    return kInvertedBase - (2 * source + (premultiplied ? 1 : 0));
}

/// What an inverted variant's id is made of.
struct InvertedOf {
    int texture = kNoTexture;
    bool premultiplied = false;
};
inline bool isInverted(int texture) {
    return texture <= kInvertedBase;
}
inline InvertedOf invertedOf(int texture) {
    const int k = kInvertedBase - texture;
    const int source = k >> 1;
    return {(source & 1) != 0 ? -2 - (source >> 1) : source >> 1, (k & 1) != 0};
}

}  // namespace textures
}  // namespace eng
