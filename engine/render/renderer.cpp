/*
 * Draws scenes through an SDL renderer and manages which textures they need. A frame starts with
 * begin, which fixes the view that all later coordinate conversion uses; drawScene then collects
 * the tree into a list of batches and submit draws them in order. A hardware renderer gets each
 * batch as one geometry call. The software one gets upright quads as plain copies or fills and the
 * rest as triangles cut small enough for it. The working vectors are members, so their storage is
 * reused from frame to frame.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include <SDL_image.h>

#include "engine/render/scene_walk.h"
#include "engine/scene/images.h"

namespace eng::render {
namespace {
// The factors passed in apply to colour only. Alpha is always source plus what the source leaves
// of the destination: 0.5 over 0.5 gives 0.75.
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
            // Source plus destination times one minus source, so 0.5 on 0.5 gives 0.75 and the sum
            // never passes 1.
            return custom(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR);
        case BlendMode::PremultipliedNormal:
            return custom(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA);
        case BlendMode::PremultipliedAdditive:
            return custom(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE);
    }
    // Reached only for a value outside the enumerators.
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
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

// Triangles whose pixel area times the texture's size stays below this are placed exactly by SDL 2.26's
// software rasteriser (it fails from about 2^28, by measurement; half the margin again for safety).
constexpr float kSoftwareTriangleLimit = 67108864.0f;  // 2^26

// Lets a thousandth of a pixel pass as equal, so that rounding in the transforms does not push an
// upright quad onto the triangle path.
bool same(float a, float b) {
    return std::fabs(a - b) < 1e-3f;
}
bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
// The midpoint of an edge, with colour and texture position averaged too. The order of a and b
// makes no difference, so two triangles sharing an edge split it at the same point.
SDL_Vertex mid(const SDL_Vertex& a, const SDL_Vertex& b) {
    // The sum is done in int, so it cannot overflow a byte. Halves round up: 10 and 13 give 12.
    auto avg = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x + y + 1) / 2); };
    return {{(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f},
            {avg(a.color.r, b.color.r), avg(a.color.g, b.color.g), avg(a.color.b, b.color.b),
             avg(a.color.a, b.color.a)},
            {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f}};
}
}  // namespace

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl), textures_(sdl) {
    SDL_RendererInfo info;
    // If SDL cannot describe the renderer, it is treated as a hardware one.
    software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Size Renderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Renderer::begin(Size design) {
    // The output size is read anew each frame, so a resized window takes effect here.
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
    submit(list_);
}

// Gathers the textures the scene's nodes use now, plus images registered since the last call, and
// loads them ahead of drawing. The set is remembered for releaseUnused, so this has to run for a
// new scene before that does.
void Renderer::prefetchScene(Node& scene) {
    ids_.clear();
    usedTextures(scene, ids_, scratch_);
    // Pictures the scene's code has named while building it, for what it will show later.
    const int registered = images::count();
    // imagesSeen_ marks how far the registry has been read: after 10 images, a count of 14 adds
    // ids 10 to 13. A smaller count means the registry started over, so reading begins again at 0.
    if (registered < imagesSeen_) imagesSeen_ = 0;
    for (int id = imagesSeen_; id < registered; ++id) ids_.push_back(id);
    imagesSeen_ = registered;
    textures_.prefetch(ids_);
    prefetched_ = ids_;
}

void Renderer::releaseUnused(std::span<Node* const> live) {
    // What the running scene was built with stays too: it named those pictures for later.
    ids_ = prefetched_;
    for (Node* root : live) {
        // Null roots are allowed and skipped. The list ends up holding the textures to keep, not
        // those to drop.
        if (root) usedTextures(*root, ids_, scratch_);
    }
    textures_.release(ids_);
}

void Renderer::submit(const DrawList& list) {
    // The figures cover one list only. A batch is counted even when it is empty or its texture is
    // missing, but calls and triangles count only what is drawn.
    stats_ = {};
    const float sx = view_.scaleX(), sy = view_.scaleY(), h = view_.pixels.height;
    const auto& src = list.vertices();
    const auto& indices = list.indices();
    for (const DrawBatch& b : list.batches()) {
        ++stats_.batches;
        if (b.indexCount == 0) continue;
        SDL_Texture* tex = nullptr;
        if (b.texture != kNoTexture) {
            tex = textures_.get(b.texture);
            if (!tex) continue;
            // A nonzero result means the renderer does not support the mode, and the nearest
            // built-in one is set instead.
            if (SDL_SetTextureBlendMode(tex, sdlBlend(b.blend)) != 0)
                SDL_SetTextureBlendMode(tex, fallback(b.blend));
        } else if (SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(b.blend)) != 0) {
            SDL_SetRenderDrawBlendMode(sdl_, fallback(b.blend));
        }
        // Only this batch's vertices are copied, so its indices must count from the batch's first
        // vertex, not from the start of the list.
        vertices_.resize(b.vertexCount);
        for (std::uint32_t i = 0; i < b.vertexCount; ++i) {
            const DrawVertex& v = src[b.firstVertex + i];
            SDL_Vertex& o = vertices_[i];
            // Design y points up and pixel y down, hence the subtraction: at scale 2 and 2048
            // pixels high, y = 100 lands at 1848.
            o.position = {v.position.x * sx, h - v.position.y * sy};
            o.color = {v.color.r, v.color.g, v.color.b, v.color.a};
            // SDL refuses a whole call for a coordinate a rounding error outside 0..1.
            o.tex_coord = {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)};
        }
        if (software_) {
            submitSoftware(list, b, tex);
            continue;
        }
        SDL_RenderGeometry(sdl_, tex, vertices_.data(), static_cast<int>(b.vertexCount),
                           indices.data() + b.firstIndex, static_cast<int>(b.indexCount));
        ++stats_.calls;
        stats_.triangles += static_cast<int>(b.indexCount / 3);
    }
}

void Renderer::submitSoftware(const DrawList& list, const DrawBatch& b, SDL_Texture* tex) {
    const int* idx = list.indices().data() + b.firstIndex;
    const int n = static_cast<int>(b.indexCount);
    const int nv = static_cast<int>(b.vertexCount);
    float limit = kSoftwareTriangleLimit;
    if (tex) {
        int tw = 1, th = 1;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // The larger side counts: a 1024 by 512 texture allows triangles of up to 65536 square
        // pixels. The 1 guards against dividing by zero.
        limit /= static_cast<float>(std::max({tw, th, 1}));
    } else {
        // Without a texture the limit comes to 262144 square pixels.
        limit /= 256.0f;
    }
    const SDL_BlendMode blend = sdlBlend(b.blend);
    loose_.clear();
    looseIndices_.clear();
    // Walks the indices, taking six at a time where they form a quad that can be copied and three
    // otherwise. A quad that copyQuad refuses falls through, and its two triangles are added on
    // separate rounds.
    for (int k = 0; k + 2 < n;) {
        const int a = idx[k];
        // A quad as DrawList::addQuad lays it out: (a, a+1, a+2), (a, a+2, a+3).
        if (k + 5 < n && idx[k + 1] == a + 1 && idx[k + 2] == a + 2 && idx[k + 3] == a &&
            idx[k + 4] == a + 2 && idx[k + 5] == a + 3 && a + 3 < nv) {
            const auto ua = static_cast<std::size_t>(a);
            const SDL_Vertex q[4] = {vertices_[ua], vertices_[ua + 1], vertices_[ua + 2], vertices_[ua + 3]};
            if (copyQuad(q, tex, blend)) {
                k += 6;
                continue;
            }
        }
        // An index past the batch's vertices would read beyond the array, so such a triangle is
        // skipped.
        if (idx[k] < nv && idx[k + 1] < nv && idx[k + 2] < nv) {
            addTriangle(vertices_[static_cast<std::size_t>(idx[k])],
                        vertices_[static_cast<std::size_t>(idx[k + 1])],
                        vertices_[static_cast<std::size_t>(idx[k + 2])], limit, 0);
        }
        k += 3;
    }
    // Triangles still waiting must go out now, because the next batch may have another texture or
    // blend mode.
    flushTriangles(tex);
}

// Draws the quad as a rectangle copy or fill if it qualifies. On false nothing has been drawn or
// flushed, and the caller goes on with triangles.
bool Renderer::copyQuad(const SDL_Vertex (&q)[4], SDL_Texture* tex, SDL_BlendMode blend) {
    // Upright: bottom and top edges level, sides plumb, the picture not turned or mirrored, one colour.
    const auto& p0 = q[0].position;
    const auto& p1 = q[1].position;
    const auto& p2 = q[2].position;
    const auto& p3 = q[3].position;
    if (!same(p0.y, p1.y) || !same(p2.y, p3.y) || !same(p0.x, p3.x) || !same(p1.x, p2.x)) return false;
    // Corners run bottom left, bottom right, top right, top left. Pixel y grows downwards, so the
    // top edge must have the smaller y; mirrored and zero-size quads are refused here.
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
    // The rectangle starts at the top left, which takes x from corner 0 and y from corner 3.
    const SDL_FRect dst{p0.x, p3.y, p1.x - p0.x, p0.y - p3.y};
    const SDL_Color& c = q[0].color;
    if (tex) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        const auto fw = static_cast<float>(tw), fh = static_cast<float>(th);
        // SDL takes the source in whole texels, so the edges are rounded: 0.25 to 0.5 of a 128
        // wide texture becomes 32 to 64.
        const int x0 = static_cast<int>(std::lround(t0.x * fw)),
                  x1 = static_cast<int>(std::lround(t1.x * fw));
        const int y0 = static_cast<int>(std::lround(t3.y * fh)),
                  y1 = static_cast<int>(std::lround(t0.y * fh));
        // A strip from texel 10.1 to 10.4 rounds to no width at all. True tells the caller the
        // quad is dealt with, so it is not drawn again as triangles.
        if (x1 <= x0 || y1 <= y0) return true;  // nothing of the picture shows
        const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
        SDL_SetTextureBlendMode(tex, blend);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_RenderCopyF(sdl_, tex, &src, &dst);
        // The tint would otherwise stay on the texture and colour later copies that do not set
        // their own, such as Canvas::drawImagePixels.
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

void Renderer::addTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float limit,
                           int depth) {
    // Half the absolute cross product of two edges, so the winding does not matter.
    const float area = 0.5f * std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                        (c.position.x - a.position.x) * (b.position.y - a.position.y));
    // Each split makes four triangles of a quarter of the area. With a limit of 65536, one of
    // 524288 goes to 131072 and then 32768, giving 16 pieces. The depth cap ends the recursion for
    // huge areas.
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

// Sends the gathered triangles in one call and empties the lists, so calling it with nothing
// waiting costs no draw. The blend mode is the one already set for the batch.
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
    // Written as a negation so that NaN returns here too, before it reaches the rounding.
    if (!(blackness > 0)) return;
    // Values above 1 count as fully black; 0.5 gives 127.5, which rounds to an alpha of 128.
    const auto a = static_cast<std::uint8_t>(std::lround(std::min(blackness, 1.0f) * 255.0f));
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, a);
    SDL_RenderFillRect(sdl_, nullptr);
}

// Reads back what has been drawn so far, so it must be called before the frame is presented. The
// result is null if the surface cannot be made or the pixels cannot be read.
Renderer::SurfacePtr Renderer::capture() const {
    const Size out = outputSize();
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(out.width), static_cast<int>(out.height),
                                                32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    // Reading in the surface's own format lets the bytes go straight in, and the pitch covers any
    // padding at the end of a row.
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) return nullptr;
    return s;
}

bool Renderer::savePng(const std::string& file, std::string* error) const {
    SurfacePtr s = capture();
    if (!s) {
        // SDL keeps only its latest message, so it is copied before any further SDL call. The
        // error pointer may be null.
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
