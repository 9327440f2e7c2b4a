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
///   <= -2           a picture registered from memory with textures::registerEncoded.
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

    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    bool empty() const { return batches_.empty(); }

  private:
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
    return {static_cast<float>(be32(16)), static_cast<float>(be32(20))};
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

}  // namespace textures
}  // namespace eng
