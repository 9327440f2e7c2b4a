/*
 * Finds upright opaque quads in a draw list and copies the list without what they cover.
 * dropHidden() first gathers the covers, then looks for one hidden thing, and copies only when
 * there is one, so a frame with nothing to gain costs no copy. Quads are judged one by one, other
 * triangles by the bounds of their whole batch. Covers are taken a little too small and hidden
 * things by their full bounds, so that doubt falls on the side of drawing.
 */
#include "engine/render/occlusion.h"

#include <algorithm>

namespace eng::render {
namespace {
// Pictures smaller than this hide too little to be worth looking behind.
constexpr float kLeastCover = 96.0f * 96.0f;

// Every index group of the batch is a quad of four fresh vertices as DrawList::addQuad lays it out.
bool quads(const DrawList& l, const DrawBatch& b) {
    // Six indices go with four vertices, so 12 indices need exactly 8 vertices. Indices count from
    // the batch's first vertex, which is why the expected value starts at 0 in each batch.
    if (b.indexCount % 6 != 0 || b.vertexCount * 6 != b.indexCount * 4) return false;
    const int* idx = l.indices().data() + b.firstIndex;
    for (std::uint32_t k = 0, a = 0; k < b.indexCount; k += 6, a += 4) {
        const int s = static_cast<int>(a);
        if (idx[k] != s || idx[k + 1] != s + 1 || idx[k + 2] != s + 2 || idx[k + 3] != s ||
            idx[k + 4] != s + 2 || idx[k + 5] != s + 3) {
            return false;
        }
    }
    return true;
}

Rect bounds(const DrawVertex* v, std::size_t n) {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (std::size_t k = 1; k < n; ++k) {
        x0 = std::min(x0, v[k].position.x);
        x1 = std::max(x1, v[k].position.x);
        y0 = std::min(y0, v[k].position.y);
        y1 = std::max(y1, v[k].position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool inside(const Rect& r, const Rect& cover) {
    return r.minX() >= cover.minX() && r.maxX() <= cover.maxX() && r.minY() >= cover.minY() &&
           r.maxY() <= cover.maxY();
}

// The world rectangle a quad (bottom-left, bottom-right, top-right, top-left) paints opaque, if any.
bool opaquePart(const DrawVertex* q, const TextureCache::Picture& p, Vec2 pixel, Rect& out) {
    // A texel is taken off each side below, so a part 2 wide or less would leave nothing.
    if (p.opaque.w <= 2 || p.opaque.h <= 2) return false;
    const Vec2 &p0 = q[0].position, &p1 = q[1].position, &p2 = q[2].position, &p3 = q[3].position;
    if (p0.y != p1.y || p2.y != p3.y || p0.x != p3.x || p1.x != p2.x || !(p1.x > p0.x) || !(p3.y > p0.y))
        return false;
    const Vec2 &t0 = q[0].uv, &t1 = q[1].uv, &t2 = q[2].uv, &t3 = q[3].uv;
    if (t0.y != t1.y || t2.y != t3.y || t0.x != t3.x || t1.x != t2.x || !(t1.x > t0.x) || !(t0.y > t3.y))
        return false;
    for (int k = 0; k < 4; ++k) {
        if (q[k].color.a != 255) return false;
    }
    const auto w = static_cast<float>(p.width), h = static_cast<float>(p.height);
    // A texel in from each side of the opaque part, and within what the quad shows.
    const float u0 = std::max(t0.x, static_cast<float>(p.opaque.x + 1) / w);
    const float u1 = std::min(t1.x, static_cast<float>(p.opaque.x + p.opaque.w - 1) / w);
    const float v0 = std::max(t3.y, static_cast<float>(p.opaque.y + 1) / h);
    const float v1 = std::min(t0.y, static_cast<float>(p.opaque.y + p.opaque.h - 1) / h);
    if (!(u1 > u0) || !(v1 > v0)) return false;
    // Design units per unit of texture coordinate. With u running 0 to 1 over 200 units, sx is
    // 200; a picture 100 texels wide and opaque from 10 to 90 gives u0 0.11 and u1 0.89, so the
    // cover runs from 22 to 178 units past p0.x, less two pixels at each end.
    const float sx = (p1.x - p0.x) / (t1.x - t0.x), sy = (p3.y - p0.y) / (t0.y - t3.y);
    const float x0 = p0.x + (u0 - t0.x) * sx + 2 * pixel.x, x1 = p0.x + (u1 - t0.x) * sx - 2 * pixel.x;
    const float y1 = p3.y - (v0 - t3.y) * sy - 2 * pixel.y, y0 = p3.y - (v1 - t3.y) * sy + 2 * pixel.y;
    // Two negative sides multiply to a positive area, so the sides are tested as well.
    if ((x1 - x0) * (y1 - y0) < kLeastCover || !(x1 > x0) || !(y1 > y0)) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}
}  // namespace

bool Occlusion::dropHidden(const DrawList& in, DrawList& out, TextureCache& textures, Vec2 pixel) {
    covers_.clear();
    const auto& batches = in.batches();
    const auto& vertices = in.vertices();
    const auto& indices = in.indices();
    for (std::size_t bi = 0; bi < batches.size(); ++bi) {
        const DrawBatch& b = batches[bi];
        if (b.texture == kNoTexture || b.blend != BlendMode::Normal || !quads(in, b)) continue;
        const TextureCache::Picture* p = textures.picture(b.texture);
        if (!p) continue;
        for (std::uint32_t k = 0; k < b.vertexCount / 4; ++k) {
            Rect r;
            // Batches and quads are visited in order, so covers_ is in drawing order and its back
            // is the last one drawn.
            if (opaquePart(&vertices[b.firstVertex + 4 * k], *p, pixel, r)) covers_.push_back({bi, k, r});
        }
    }
    if (covers_.empty()) return false;
    // Only a cover drawn later counts. A cover may be dropped itself: its rectangle lies within
    // its quad, and so within the one that hides it, which then hides the same things.
    auto hidden = [&](std::size_t bi, std::size_t quad, const Rect& r) {
        for (const Cover& c : covers_) {
            if ((c.batch > bi || (c.batch == bi && c.quad > quad)) && inside(r, c.rect)) return true;
        }
        return false;
    };
    // Anything before the last cover may be hidden: look for one thing at least before copying.
    const Cover& last = covers_.back();
    bool some = false;
    for (std::size_t bi = 0; bi <= last.batch && !some; ++bi) {
        const DrawBatch& b = batches[bi];
        if (b.vertexCount == 0) continue;
        if (quads(in, b)) {
            for (std::uint32_t k = 0; k < b.vertexCount / 4 && !some; ++k)
                some = hidden(bi, k, bounds(&vertices[b.firstVertex + 4 * k], 4));
        } else {
            // SIZE_MAX - 1 is above any real quad number, so only covers of later batches can hide
            // these triangles.
            some = hidden(bi, SIZE_MAX - 1, bounds(&vertices[b.firstVertex], b.vertexCount));
        }
    }
    if (!some) return false;

    // Reached only with something to leave out, so that `out` is untouched on a false return.
    out.clear();
    for (std::size_t bi = 0; bi < batches.size(); ++bi) {
        const DrawBatch& b = batches[bi];
        if (b.vertexCount == 0) continue;
        const DrawVertex* v = &vertices[b.firstVertex];
        if (quads(in, b)) {
            for (std::uint32_t k = 0; k < b.vertexCount / 4; ++k) {
                if (bi <= last.batch && hidden(bi, k, bounds(v + 4 * k, 4))) continue;
                DrawList::Slots s = out.append(b.texture, b.blend, 4, 6);
                std::copy(v + 4 * k, v + 4 * k + 4, s.vertices.begin());
                const int ix[6] = {s.base, s.base + 1, s.base + 2, s.base, s.base + 2, s.base + 3};
                std::copy(ix, ix + 6, s.indices.begin());
            }
            continue;
        }
        // Other triangles go as a whole; a cover in the same batch cannot be among them.
        if (bi < last.batch && hidden(bi, SIZE_MAX - 1, bounds(v, b.vertexCount))) continue;
        DrawList::Slots s = out.append(b.texture, b.blend, b.vertexCount, b.indexCount);
        std::copy(v, v + b.vertexCount, s.vertices.begin());
        // Indices are stored relative to their batch; s.base moves them to where the vertices were
        // put.
        for (std::uint32_t i = 0; i < b.indexCount; ++i) s.indices[i] = s.base + indices[b.firstIndex + i];
    }
    return true;
}

}  // namespace eng::render
