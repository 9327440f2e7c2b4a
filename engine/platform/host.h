#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/platform/app_hooks.h"
#include "engine/platform/control_driver.h"
#include "engine/platform/frame_clock.h"
#include "engine/platform/options.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace eng {
class Node;
}
namespace eng::render {
class Renderer;
}

namespace eng::platform {

/// The view and the frame loop: a desktop window, or (headless) SDL's software renderer drawing into
/// an offscreen picture with a virtual clock. One at a time per process.
///
/// A window (or a browser) calls frame() once per display refresh; a headless run calls runFrames().
/// Touches come from the mouse and from fingers as one touch; Escape and the platform Back key are Back.
/// A window (or page) whose shape the game is not drawn for (AppHooks::canvasAspect) shows the canvas
/// centred in it, drawn through a picture of its own size, and the bars around it continue the canvas's
/// edge pixels outwards. In the browser the canvas is drawn at the device's pixels (as the page reports
/// them).
class Host final : public ControlHost {
  public:
    Host();
    ~Host() override;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    /// Creates the view (Options::frame pixels; a window is scaled down to fit the display), picks the
    /// audio backend (SDL_mixer in a window, silent headless), gives the director the view's pixel size
    /// and calls hooks.start. On failure returns false and says why.
    bool open(const Options& options, AppHooks hooks, std::string* error);
    /// Calls hooks.stop, drops the scenes, releases audio, textures and the view.
    void close();
    bool isOpen() const { return open_; }

    /// One pass of the loop: events, the fixed frames the clock owes (none in the background), draw,
    /// present.
    void frame();
    /// Platform events: input, resizing, background and foreground, the window closing.
    void processEvents();
    /// One fixed frame: the director's tick, then the audio clock.
    void step();
    /// The frame as it would be shown: scene, fade, overlay. Not presented.
    void draw();
    void present();

    /// The game ended, the window was closed, or a quit was asked for.
    bool done() const;
    void requestQuit() { quit_ = true; }
    bool headless() const { return headless_; }
    bool inBackground() const { return background_; }
    /// Presenting waits for the display.
    bool vsync() const { return vsync_; }
    render::Renderer& renderer() { return *renderer_; }
    /// The window; null headless.
    SDL_Window* window() const { return window_; }
    /// Where the canvas sits in the view, in pixels from its top-left corner (all of it headless).
    const Rect& canvasPlace() const { return place_; }
    /// Whether a new scene's pictures are decoded ahead, off the frame. On in a window; off headless,
    /// where pictures are needed only for shots (which decode what they draw).
    void setPrefetching(bool on);

    /// The background and foreground notifications (what a minimised window or the platform sends).
    void enterBackground();
    void enterForeground();

    // ControlHost
    bool realTime() const override { return !headless_; }
    void runFrames(int n) override;
    std::uint64_t framesRun() const override { return framesRun_; }
    double seconds() const override;
    void touch(InputEvent::Type type, Vec2 design) override;
    void back() override;
    bool shot(const std::string& file, std::string* error) override;

  private:
    void fitView();
    void compose();
    void handle(const SDL_Event& e);
    void deliver(const InputEvent& e);
    Vec2 windowToPixels(float x, float y) const;
    void touchAtPixel(InputEvent::Type type, Vec2 pixel);
    void watchScenes();

    AppHooks hooks_;
    bool open_ = false;
    bool headless_ = true;
    bool vsync_ = false;
    bool background_ = false;
    bool quit_ = false;
    std::uint32_t subsystems_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<render::Renderer> renderer_;
    SDL_Texture* canvas_ = nullptr;  // the canvas when it does not fill the window
    Rect place_;
    FrameClock clock_;
    double last_ = 0;
    std::uint64_t framesRun_ = 0;
    std::chrono::steady_clock::time_point epoch_;

    std::uint64_t lastScene_ = 0;  // serial of the running scene whose pictures were asked for
    bool releaseDue_ = false;      // a scene changed: let go of unused textures once no fade runs
    bool prefetching_ = false;
    std::vector<Node*> live_;

    bool mouseDown_ = false;
    std::optional<std::int64_t> finger_;
};

}  // namespace eng::platform
