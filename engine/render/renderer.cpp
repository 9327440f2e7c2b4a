/*
 * Draws a scene's draw list through SDL, a batch at a time. A frame starts with begin(), which
 * sets the view that drawScene() relies on; drawScene() collects the list, leaves out what is
 * hidden and hands the rest to submit(). Hardware renderers get each batch as geometry, cut first
 * when the texture holds only part of the picture. The software renderer gets quads as plain or
 * turned copies where it can and the rest as small triangles, which wait in loose_ and must be
 * flushed before anything else is drawn or the texture changes.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <SDL_image.h>

#include "engine/render/picture_clip.h"
#include "engine/render/scene_walk.h"
#include "engine/render/turned_copy.h"
#include "engine/scene/images.h"

namespace eng::render {
namespace {
// Colours blend with the given factors; alpha is the same for each caller: the source's plus what
// the source leaves of the target's.
SDL_BlendMode custom(SDL_BlendFactor src, SDL_BlendFactor dst) {
    return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode sdlBlend(BlendMode b) {
    switch (b) {
        case BlendMode::Normal:
            return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply:
            return SDL_BLENDMODE_MUL;
        case BlendMode::Screen:
            // Source + target * (1 - source): 0.5 over 0.5 gives 0.75, and the sum cannot pass 1.
            return custom(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR);
        case BlendMode::PremultipliedNormal:
            return custom(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA);
        case BlendMode::PremultipliedAdditive:
            return custom(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE);
    }
    return SDL_BLENDMODE_BLEND;
}

// A renderer that cannot compose a blend (SDL's software one takes only its own modes) draws it as the
// nearest mode it has.
SDL_BlendMode fallback(BlendMode b) {
    switch (b) {
        case BlendMode::Additive:
        case BlendMode::PremultipliedAdditive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply:
            return SDL_BLENDMODE_MUL;
        // Screen and PremultipliedNormal end up here, drawn as ordinary alpha blending.
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

// Triangles whose pixel area times the texture's size stays below this are placed exactly by SDL 2.26's
// software rasteriser (it fails from about 2^28, by measurement; half the margin again for safety).
constexpr float kSoftwareTriangleLimit = 67108864.0f;  // 2^26

// For positions in pixels, which the scaling in submit() may leave a rounding error apart.
bool same(float a, float b) {
    return std::fabs(a - b) < 1e-3f;
}
bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
// Gives the same point whichever way round a and b come, so triangles that share an edge split it
// at one place. Halves of a colour step round up: 10 and 13 give 12.
SDL_Vertex mid(const SDL_Vertex& a, const SDL_Vertex& b) {
    auto avg = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x + y + 1) / 2); };
    return {{(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f},
            {avg(a.color.r, b.color.r), avg(a.color.g, b.color.g), avg(a.color.b, b.color.b),
             avg(a.color.a, b.color.a)},
            {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f}};
}
}  // namespace

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl), textures_(sdl) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Size Renderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Renderer::begin(Size design) {
    view_ = View{design, outputSize()};
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
}

void Renderer::drawScene(Node& root) {
    list_.clear();
    // A margin of a unit keeps every quad that could touch an edge pixel through filtering.
    const Rect visible{-1.0f, -1.0f, view_.design.width + 2.0f, view_.design.height + 2.0f};
    collect(root, list_, &visible);
    // A pixel in design units: at a scale of 2 it is 0.5 units.
    const Vec2 pixel{1.0f / view_.scaleX(), 1.0f / view_.scaleY()};
    // dropHidden() leaves unhidden_ alone when it finds nothing, so it may still hold an earlier
    // frame's list then and must not be drawn.
    submit(occlusion_.dropHidden(list_, unhidden_, textures_, pixel) ? unhidden_ : list_);
}

void Renderer::prefetchScene(Node& scene) {
    // What shows turned or scaled now is kept whole from the first, rather than made twice.
    ids_.clear();
    // Asked from SDL rather than taken from view_, whose pixels are those of the last begin(). A
    // design width or height of 0 gives a scale of 1 instead of a division by 0.
    const Size out = outputSize();
    const Vec2 viewScale{view_.design.width > 0 ? out.width / view_.design.width : 1.0f,
                         view_.design.height > 0 ? out.height / view_.design.height : 1.0f};
    stretchedImages(scene, viewScale, ids_, scratch_);
    // Comes before prefetch(), so that the cache knows which pictures to keep whole before it
    // makes them.
    textures_.keepWhole(ids_);
    ids_.clear();
    usedTextures(scene, ids_, scratch_);
    // Pictures the scene's code has named while building it, for what it will show later.
    const int registered = images::count();
    // A count below the last one cannot continue the old numbering, so the ids are taken again
    // from 0. Otherwise only the new ones are added: 40 seen and 45 registered adds 40 to 44.
    if (registered < imagesSeen_) imagesSeen_ = 0;
    for (int id = imagesSeen_; id < registered; ++id) ids_.push_back(id);
    imagesSeen_ = registered;
    textures_.prefetch(ids_);
    prefetched_ = ids_;
}

// ids_ becomes the list of pictures to keep: those of the last prefetchScene() and those in use
// under each live root. Null roots are allowed.
void Renderer::releaseUnused(std::span<Node* const> live) {
    // What the running scene was built with stays too: it named those pictures for later.
    ids_ = prefetched_;
    for (Node* root : live) {
        if (root) usedTextures(*root, ids_, scratch_);
    }
    textures_.release(ids_);
}

void Renderer::submit(const DrawList& list) {
    stats_ = {};
    const float sx = view_.scaleX(), sy = view_.scaleY(), h = view_.pixels.height;
    const auto& src = list.vertices();
    const auto& indices = list.indices();
    for (const DrawBatch& b : list.batches()) {
        ++stats_.batches;
        if (b.indexCount == 0) continue;
        SDL_Texture* tex = nullptr;
        const TextureCache::Picture* pic = nullptr;
        if (b.texture != kNoTexture) {
            pic = textures_.picture(b.texture);
            if (!pic) continue;
            tex = pic->texture;
            if (SDL_SetTextureBlendMode(tex, sdlBlend(b.blend)) != 0)
                SDL_SetTextureBlendMode(tex, fallback(b.blend));
        } else if (SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(b.blend)) != 0) {
            SDL_SetRenderDrawBlendMode(sdl_, fallback(b.blend));
        }
        // vertices_ holds this batch alone, from 0, because the batch's indices count from its
        // first vertex.
        vertices_.resize(b.vertexCount);
        for (std::uint32_t i = 0; i < b.vertexCount; ++i) {
            const DrawVertex& v = src[b.firstVertex + i];
            SDL_Vertex& o = vertices_[i];
            // Design y runs up and SDL's runs down: at a height of 720 and a scale of 1, y 100
            // lands at 620.
            o.position = {v.position.x * sx, h - v.position.y * sy};
            o.color = {v.color.r, v.color.g, v.color.b, v.color.a};
            // SDL refuses a whole call for a coordinate a rounding error outside 0..1.
            o.tex_coord = {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)};
        }
        if (software_) {
            submitSoftware(list, b, pic);
            continue;
        }
        if (pic && pic->trimmed()) {
            clipped_.clear();
            clippedIndices_.clear();
            // Sends addCut() to clipped_, where its limit goes unused; it is set back to true
            // after the loop because submitSoftware() expects loose_.
            cutToLoose_ = false;
            const int* idx = indices.data() + b.firstIndex;
            for (std::uint32_t k = 0; k + 2 < b.indexCount; k += 3) {
                addCut(vertices_[static_cast<std::size_t>(idx[k])],
                       vertices_[static_cast<std::size_t>(idx[k + 1])],
                       vertices_[static_cast<std::size_t>(idx[k + 2])], *pic, 0);
            }
            cutToLoose_ = true;
            SDL_RenderGeometry(sdl_, tex, clipped_.data(), static_cast<int>(clipped_.size()),
                               clippedIndices_.data(), static_cast<int>(clippedIndices_.size()));
            ++stats_.calls;
            stats_.triangles += static_cast<int>(clippedIndices_.size() / 3);
            continue;
        }
        SDL_RenderGeometry(sdl_, tex, vertices_.data(), static_cast<int>(b.vertexCount),
                           indices.data() + b.firstIndex, static_cast<int>(b.indexCount));
        ++stats_.calls;
        stats_.triangles += static_cast<int>(b.indexCount / 3);
    }
}

// Walks the batch's indices in order, taking six at a time for a quad that can be copied and three
// otherwise, so drawing order holds.
void Renderer::submitSoftware(const DrawList& list, const DrawBatch& b, const TextureCache::Picture* pic) {
    // `pic` may turn whole on the way (copyQuad): its texture is read afresh.
    SDL_Texture* tex = pic ? pic->texture : nullptr;
    const int* idx = list.indices().data() + b.firstIndex;
    const int n = static_cast<int>(b.indexCount);
    const int nv = static_cast<int>(b.vertexCount);
    float limit = kSoftwareTriangleLimit;
    if (tex) {
        int tw = 1, th = 1;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // A texture 1024 on its longer side allows triangles of 65536 pixels.
        limit /= static_cast<float>(std::max({tw, th, 1}));
    } else {
        limit /= 256.0f;
    }
    const SDL_BlendMode blend = sdlBlend(b.blend);
    loose_.clear();
    looseIndices_.clear();
    for (int k = 0; k + 2 < n;) {
        const int a = idx[k];
        // A quad as DrawList::addQuad lays it out: (a, a+1, a+2), (a, a+2, a+3).
        if (k + 5 < n && idx[k + 1] == a + 1 && idx[k + 2] == a + 2 && idx[k + 3] == a &&
            idx[k + 4] == a + 2 && idx[k + 5] == a + 3 && a + 3 < nv) {
            const auto ua = static_cast<std::size_t>(a);
            const SDL_Vertex q[4] = {vertices_[ua], vertices_[ua + 1], vertices_[ua + 2], vertices_[ua + 3]};
            // True means the quad is dealt with, even if nothing of it showed. When both refuse,
            // its first triangle is added below and the second comes round after k += 3.
            if (copyQuad(q, b.texture, pic, blend) || copyTurned(q, b.texture, pic, blend)) {
                k += 6;
                continue;
            }
        }
        if (idx[k] < nv && idx[k + 1] < nv && idx[k + 2] < nv) {
            const SDL_Vertex& va = vertices_[static_cast<std::size_t>(idx[k])];
            const SDL_Vertex& vb = vertices_[static_cast<std::size_t>(idx[k + 1])];
            const SDL_Vertex& vc = vertices_[static_cast<std::size_t>(idx[k + 2])];
            // SDL rasterises a cut triangle a little differently: the whole picture, once it is there.
            if (pic && pic->trimmed()) {
                // Triangles waiting may have been cut to the part this texture holds, so they go
                // out with it before whole() can put another in its place.
                flushTriangles(pic->texture);
                pic = textures_.whole(b.texture);
                if (!pic) break;
                SDL_SetTextureBlendMode(pic->texture, blend);
            }
            // whole() may still give only the part; then the triangle is cut as well as split.
            if (pic && pic->trimmed()) {
                addCut(va, vb, vc, *pic, limit);
            } else {
                addTriangle(va, vb, vc, limit, 0);
            }
        }
        k += 3;
    }
    flushTriangles(pic ? pic->texture : nullptr);
}

// Draws an upright quad as one copy or fill, its corners in the order bottom-left, bottom-right,
// top-right, top-left. False is given only before anything is flushed or drawn, so the caller can
// still try another way; true also covers a quad of which nothing shows.
bool Renderer::copyQuad(const SDL_Vertex (&q)[4], int texture, const TextureCache::Picture* pic,
                        SDL_BlendMode blend) {
    SDL_Texture* tex = pic ? pic->texture : nullptr;
    // Upright: bottom and top edges level, sides plumb, the picture not turned or mirrored, one colour.
    const auto& p0 = q[0].position;
    const auto& p1 = q[1].position;
    const auto& p2 = q[2].position;
    const auto& p3 = q[3].position;
    if (!same(p0.y, p1.y) || !same(p2.y, p3.y) || !same(p0.x, p3.x) || !same(p1.x, p2.x)) return false;
    if (!(p1.x > p0.x) || !(p3.y < p0.y)) return false;
    const auto& t0 = q[0].tex_coord;
    const auto& t1 = q[1].tex_coord;
    const auto& t2 = q[2].tex_coord;
    const auto& t3 = q[3].tex_coord;
    if (tex &&
        (t0.y != t1.y || t2.y != t3.y || t0.x != t3.x || t1.x != t2.x || !(t1.x > t0.x) || !(t3.y < t0.y))) {
        return false;
    }
    if (!sameColor(q[0].color, q[1].color) || !sameColor(q[0].color, q[2].color) ||
        !sameColor(q[0].color, q[3].color)) {
        return false;
    }
    // Triangles waiting go first, so that drawing order holds across the two ways of drawing.
    flushTriangles(tex);
    SDL_FRect dst{p0.x, p3.y, p1.x - p0.x, p0.y - p3.y};
    const SDL_Color& c = q[0].color;
    if (tex) {
        const auto fw = static_cast<float>(pic->width), fh = static_cast<float>(pic->height);
        // The part of the picture the quad asks for, in picture pixels: 0.25 to 0.75 of a width of
        // 200 is 50 to 150.
        const int x0 = static_cast<int>(std::lround(t0.x * fw)),
                  x1 = static_cast<int>(std::lround(t1.x * fw));
        const int y0 = static_cast<int>(std::lround(t3.y * fh)),
                  y1 = static_cast<int>(std::lround(t0.y * fh));
        if (x1 <= x0 || y1 <= y0) return true;  // nothing of the picture shows
        // Only the texture's part of the picture, on its part of the rectangle. SDL places a copy on
        // whole pixels (truncating); drawn pixel for pixel the part lands where the whole would. A
        // scaled copy must be of the whole picture to be stretched alike.
        if (pic->trimmed() && (static_cast<int>(dst.w) != x1 - x0 || static_cast<int>(dst.h) != y1 - y0)) {
            pic = textures_.whole(texture);
            if (!pic) return true;
            tex = pic->texture;
            SDL_SetTextureBlendMode(tex, blend);  // for the batch's triangles after this quad
        }
        const SDL_Rect& a = pic->area;
        // What the quad asks for and the texture also holds: 0 to 100 asked and 10 to 70 held
        // gives 10 to 70. With no overlap the quad shows only blank border.
        const int cx0 = std::max(x0, a.x), cx1 = std::min(x1, a.x + a.w);
        const int cy0 = std::max(y0, a.y), cy1 = std::min(y1, a.y + a.h);
        if (cx1 <= cx0 || cy1 <= cy0) return true;
        if (cx0 != x0 || cx1 != x1 || cy0 != y0 || cy1 != y1) {
            if (static_cast<int>(dst.w) == x1 - x0 && static_cast<int>(dst.h) == y1 - y0) {
                // Truncates first, as SDL would for the whole picture, then steps in by whole
                // pixels: x 30.7 with 10 pixels cut on the left lands at 40.
                dst = {static_cast<float>(static_cast<int>(dst.x) + cx0 - x0),
                       static_cast<float>(static_cast<int>(dst.y) + cy0 - y0), static_cast<float>(cx1 - cx0),
                       static_cast<float>(cy1 - cy0)};
            } else {  // the part still, until the whole comes
                // The offset is stretched too: 100 picture pixels over 200 on screen make kx 2, so
                // a part from 10 to 70 starts 20 in and is 120 wide.
                const float kx = dst.w / static_cast<float>(x1 - x0),
                            ky = dst.h / static_cast<float>(y1 - y0);
                dst = {dst.x + static_cast<float>(cx0 - x0) * kx, dst.y + static_cast<float>(cy0 - y0) * ky,
                       static_cast<float>(cx1 - cx0) * kx, static_cast<float>(cy1 - cy0) * ky};
            }
        }
        // The texture begins at the area's corner, so its own coordinates are the picture's less
        // a.x and a.y.
        const SDL_Rect src{cx0 - a.x, cy0 - a.y, cx1 - cx0, cy1 - cy0};
        SDL_SetTextureBlendMode(tex, blend);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_RenderCopyF(sdl_, tex, &src, &dst);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, blend);
        SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(sdl_, &dst);
    }
    ++stats_.calls;
    stats_.triangles += 2;
    return true;
}

// Draws the quad as a rotated copy when turnedCopy() finds one that fits. `pic` is pointed
// elsewhere only once the copy is settled, so after a false return the caller goes on with the
// pointer it had.
bool Renderer::copyTurned(const SDL_Vertex (&q)[4], int texture, const TextureCache::Picture*& pic,
                          SDL_BlendMode blend) {
    if (!pic) return false;
    // A copy of a part stops hard at the part's edge where the whole fades out over its blank border.
    const TextureCache::Picture* use = pic;
    if (use->trimmed()) {
        use = textures_.whole(texture);
        if (!use) return false;
    }
    const std::optional<TurnedCopy> copy = turnedCopy(q, use->width, use->height, use->area);
    if (!copy) return false;
    // SDL turns the whole stretched picture in memory, however little of it shows.
    if (copy->dst.w * copy->dst.h > 4.0f * view_.pixels.width * view_.pixels.height) return false;
    // Triangles waiting go first, so that drawing order holds across the ways of drawing.
    flushTriangles(pic->texture);
    pic = use;
    SDL_Texture* tex = pic->texture;
    SDL_SetTextureBlendMode(tex, blend);  // also for the batch's triangles after this quad
    if (copy->src.w <= 0 || copy->src.h <= 0) return true;
    const SDL_Color& c = q[0].color;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyExF(sdl_, tex, &copy->src, &copy->dst, copy->angle, &copy->center, copy->flip);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    ++stats_.calls;
    stats_.triangles += 2;
    return true;
}

// Splits a triangle at the middles of its sides into four of a quarter the area until each is
// within the limit. With a limit of 65536, 500000 pixels become 125000 and then 31250, 16 pieces
// in all. Depth 8 stops the recursion at 65536 pieces, whatever their size then.
void Renderer::addTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float limit,
                           int depth) {
    const float area = 0.5f * std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                        (c.position.x - a.position.x) * (b.position.y - a.position.y));
    if (area > limit && depth < 8) {
        const SDL_Vertex ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
        addTriangle(a, ab, ca, limit, depth + 1);
        addTriangle(ab, b, bc, limit, depth + 1);
        addTriangle(ca, bc, c, limit, depth + 1);
        addTriangle(ab, bc, ca, limit, depth + 1);
        return;
    }
    const int base = static_cast<int>(loose_.size());
    loose_.push_back(a);
    loose_.push_back(b);
    loose_.push_back(c);
    looseIndices_.push_back(base);
    looseIndices_.push_back(base + 1);
    looseIndices_.push_back(base + 2);
}

// The cut polygon is convex, so a fan from its first corner covers it: 5 corners give 3 triangles,
// fewer than 3 give none. cutToLoose_ chooses where they go; only those for loose_ are split by
// the limit.
void Renderer::addCut(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                      const TextureCache::Picture& pic, float limit) {
    const SDL_Vertex tri[3] = {a, b, c};
    SDL_Vertex poly[7];
    const int n = clipToArea(tri, pic.width, pic.height, pic.area, poly);
    for (int i = 1; i + 1 < n; ++i) {
        if (cutToLoose_) {
            addTriangle(poly[0], poly[i], poly[i + 1], limit, 0);
            continue;
        }
        const int base = static_cast<int>(clipped_.size());
        clipped_.push_back(poly[0]);
        clipped_.push_back(poly[i]);
        clipped_.push_back(poly[i + 1]);
        clippedIndices_.push_back(base);
        clippedIndices_.push_back(base + 1);
        clippedIndices_.push_back(base + 2);
    }
}

// Draws what waits in loose_ and empties it, or does nothing when none waits. `tex` must be the
// texture the waiting coordinates were made for.
void Renderer::flushTriangles(SDL_Texture* tex) {
    if (looseIndices_.empty()) return;
    SDL_RenderGeometry(sdl_, tex, loose_.data(), static_cast<int>(loose_.size()), looseIndices_.data(),
                       static_cast<int>(looseIndices_.size()));
    ++stats_.calls;
    stats_.triangles += static_cast<int>(looseIndices_.size() / 3);
    loose_.clear();
    looseIndices_.clear();
}

void Renderer::fade(float blackness) {
    // Written this way round, the test turns away NaN as well as 0 and below. Half blackness is
    // 127.5, rounded to 128.
    if (!(blackness > 0)) return;
    const auto a = static_cast<std::uint8_t>(std::lround(std::min(blackness, 1.0f) * 255.0f));
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, a);
    SDL_RenderFillRect(sdl_, nullptr);
}

// Reads the frame back as drawn so far, so it belongs before the frame is presented. Null when the
// surface cannot be made or the read fails, with SDL's error left for savePng() to report.
Renderer::SurfacePtr Renderer::capture() const {
    const Size out = outputSize();
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(out.width), static_cast<int>(out.height),
                                                32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) return nullptr;
    return s;
}

// `error` may be null, and is written only on failure.
bool Renderer::savePng(const std::string& file, std::string* error) const {
    SurfacePtr s = capture();
    if (!s) {
        if (error) *error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    if (IMG_SavePNG(s.get(), file.c_str()) != 0) {
        if (error) *error = "cannot write " + file + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace eng::render
