#pragma once

#include <SDL.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/occlusion.h"
#include "engine/render/texture_cache.h"
#include "engine/render/view.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/node.h"

namespace eng::render {

/// Draws scenes through an SDL renderer (a window's, or a software one over an offscreen surface).
/// A frame is: begin(), drawScene(), fade(), overlays through canvas(); presenting is the caller's.
/// Each draw-list batch becomes one SDL_RenderGeometry call. Warm frames allocate nothing here (SDL's
/// software turned copies make scratch surfaces of their own).
///
/// SDL's software rasteriser (SDL 2.26) misplaces texels in large triangles, and its shortcut that turns
/// triangle pairs into rectangle copies ignores quarter turns and can crash. With a software renderer,
/// plain upright quads are therefore drawn as rectangle copies, textured rectangles turned or mirrored as
/// SDL's turned copies (smoothed, as its triangles are not; smoothed they cost about what the triangles
/// cost, unsmoothed a quarter), and every other triangle is sent with vertices of its own (so SDL cannot
/// pair it), cut into smaller ones where it is large. Other renderers get one geometry call a batch: their
/// triangles are filtered and cheap, and a call per sprite would only undo the batching.
///
/// What an opaque picture drawn later hides wholly is left out (Occlusion). Textures may hold only part
/// of their picture (TextureCache::Picture): quads and triangles are cut to that part, which draws the
/// same.
class Renderer {
  public:
    /// Does not take ownership; `sdl` must outlive this renderer.
    explicit Renderer(SDL_Renderer* sdl);

    SDL_Renderer* sdl() const { return sdl_; }
    /// The size drawn to in pixels.
    Size outputSize() const;

    /// Clears to black and maps the `design` canvas over the whole output (exact fit).
    void begin(Size design);
    const View& view() const { return view_; }

    /// The tree under `root` in drawing order.
    void drawScene(Node& root);
    /// A filled draw list (in design units, through the current view).
    void submit(const DrawList& list);
    /// Black over everything drawn so far, 0 (none) to 1 (all black).
    void fade(float blackness);

    Canvas canvas() { return Canvas(*this); }

    struct SurfaceDeleter {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
    /// What has been drawn so far, as 32-bit RGBA pixels (SDL_PIXELFORMAT_RGBA32); null on failure.
    SurfacePtr capture() const;
    /// capture() written to a PNG file.
    bool savePng(const std::string& file, std::string* error) const;
    TextureCache& textures() { return textures_; }

    /// Starts decoding every picture the scene shows or could show, and the images registered since the
    /// last call, off the main thread.
    void prefetchScene(Node& scene);
    /// Lets go of every texture that no node under these roots uses, and that the last prefetchScene()
    /// did not ask for.
    void releaseUnused(std::span<Node* const> live);

    /// What the last drawScene() / submit() sent: batches of the draw list, SDL calls made, triangles
    /// (a quad drawn as a rectangle copy counts two).
    struct Stats {
        int batches = 0;
        int calls = 0;
        int triangles = 0;
    };
    bool software() const { return software_; }
    const Stats& stats() const { return stats_; }

  private:
    void submitSoftware(const DrawList& list, const DrawBatch& b, const TextureCache::Picture* pic);
    bool copyQuad(const SDL_Vertex (&q)[4], int texture, const TextureCache::Picture* pic,
                  SDL_BlendMode blend);
    // A rectangle turned, mirrored or stretched as SDL's own turned copy; may change `pic` to the whole.
    bool copyTurned(const SDL_Vertex (&q)[4], int texture, const TextureCache::Picture*& pic,
                    SDL_BlendMode blend);
    void addTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float limit, int depth);
    // A triangle of the whole picture, cut to what the texture holds, to loose_ (software) or clipped_.
    void addCut(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                const TextureCache::Picture& pic, float limit);
    void flushTriangles(SDL_Texture* tex);

    SDL_Renderer* sdl_;
    bool software_ = false;
    std::vector<SDL_Vertex> loose_;  // software path: triangles with vertices of their own
    std::vector<int> looseIndices_;
    bool cutToLoose_ = true;
    std::vector<SDL_Vertex> clipped_;  // the other renderers: a batch cut to its texture's part
    std::vector<int> clippedIndices_;
    Occlusion occlusion_;
    DrawList unhidden_;
    TextureCache textures_;
    DrawList list_;
    DrawList scratch_;
    std::vector<int> ids_;
    std::vector<int> prefetched_;  // asked for when the running scene came
    int imagesSeen_ = 0;
    std::vector<SDL_Vertex> vertices_;
    View view_;
    Stats stats_;
};

}  // namespace eng::render
