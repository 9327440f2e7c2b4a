#include "engine/platform/host.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/audio/audio_engine.h"
#include "engine/audio/sdl_mixer_audio.h"
#include "engine/audio/silent_audio.h"
#include "engine/platform/canvas_fit.h"
#include "engine/render/renderer.h"
#include "engine/runtime/director.h"

namespace eng::platform {
namespace {
// Returns false so that callers can fail in one statement. SDL's message is read here, so call it
// before any further SDL call that could replace the message.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why + ": " + SDL_GetError();
    return false;
}

void setContextAttributes(const ContextAttributes& a) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamplingCount);
}

// The wanted size, shrunk (keeping its shape) to fit the display's usable area.
void fitToDisplay(int& w, int& h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    // Room for the window's frame and title bar.
    const double s = std::min({1.0, 0.95 * usable.w / w, 0.92 * usable.h / h});
    // One factor for both sides keeps the shape: 1080 by 1920 on a usable 1920 by 1040 gives s =
    // 956.8 / 1920, about 0.498, hence 538 by 957.
    w = std::max(1, static_cast<int>(std::lround(w * s)));
    h = std::max(1, static_cast<int>(std::lround(h * s)));
}
}  // namespace

Host::Host() : epoch_(std::chrono::steady_clock::now()) {}

Host::~Host() {
    close();
}

double Host::seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

bool Host::open(const Options& options, AppHooks hooks, std::string* error) {
    if (open_) close();
    hooks_ = std::move(hooks);
    headless_ = options.headless;
    prefetching_ = !headless_;
    background_ = false;
    quit_ = false;
    framesRun_ = 0;
    mouseDown_ = false;
    finger_.reset();

    // One tap must arrive once: neither fingers nor the mouse may stand in for the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    subsystems_ = headless_ ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(subsystems_) != 0) {
        subsystems_ = 0;
        return fail(error, "SDL cannot start");
    }
    IMG_Init(IMG_INIT_PNG);

    auto bail = [&](const char* why) {
        fail(error, why);
        close();
        return false;
    };
    const int w = static_cast<int>(options.frame.width), h = static_cast<int>(options.frame.height);
    if (headless_) {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!target_) return bail("no offscreen picture");
        sdl_ = SDL_CreateSoftwareRenderer(target_);
        if (!sdl_) return bail("no software renderer");
    } else {
#ifdef __EMSCRIPTEN__
        // The page gives the canvas the whole window; the bars are drawn here (compose()).
        emscripten_run_script(
            "window.legdoctorShell && window.legdoctorShell.drawRoom && window.legdoctorShell.drawRoom()");
#endif
        setContextAttributes(hooks_.contextAttributes ? hooks_.contextAttributes() : ContextAttributes{});
        int ww = w, wh = h;
        fitToDisplay(ww, wh);
        const std::string title = hooks_.title.empty() ? "Leg Doctor" : hooks_.title;
#ifdef __EMSCRIPTEN__
        // A phone's screen has two or three device pixels to a CSS pixel: drawn at CSS pixels every picture
        // is soft. SDL draws at the ratio the page reports (which the page caps, platform/web/shell.js).
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#else
        const Uint32 flags = SDL_WINDOW_RESIZABLE;
#endif
        window_ =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
        if (!window_) return bail("no window");
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!sdl_) return bail("no renderer");
        SDL_RendererInfo info;
        vsync_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    renderer_ = std::make_unique<render::Renderer>(sdl_);
    renderer_->textures().setPatient(!prefetching_);
    fitView();

    if (headless_) {
        setAudio(std::make_unique<SilentAudio>());
    } else {
        setAudio(std::make_unique<SdlMixerAudio>());
    }
    open_ = true;
    clock_ = FrameClock(Director::instance().animationInterval());
    if (hooks_.start) hooks_.start();
    last_ = seconds();
    return true;
}

void Host::setPrefetching(bool on) {
    prefetching_ = on;
    // Off the frame's clock a picture may be made whole at once.
    if (renderer_) renderer_->textures().setPatient(!on);
}

// Can be called at any stage, including after a partly failed open() or twice. The order matters:
// the stop hook runs while the scenes exist, then scenes and audio go, then the things built on
// the SDL renderer, then the renderer itself and what it draws to.
void Host::close() {
    if (open_) {
        // Cleared before the hook, so a nested or later close() does not run stop again.
        open_ = false;
        if (hooks_.stop) hooks_.stop();
        Director::instance().reset();
        setAudio(nullptr);
    }
    // Our renderer was built on sdl_ and the canvas is a texture of it, so both go before
    // SDL_DestroyRenderer.
    renderer_.reset();
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = nullptr;
    lastScene_ = 0;
    releaseDue_ = false;
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (target_) SDL_FreeSurface(target_);
    if (window_) SDL_DestroyWindow(window_);
    sdl_ = nullptr;
    target_ = nullptr;
    window_ = nullptr;
    if (subsystems_) {
        IMG_Quit();
        SDL_QuitSubSystem(subsystems_);
        SDL_Quit();
        subsystems_ = 0;
    }
}

bool Host::done() const {
    return quit_ || Director::instance().ended();
}

// --- the loop -------------------------------------------------------------------------------------

void Host::frame() {
    const double now = seconds();
    const double dt = now - last_;
    last_ = now;
    processEvents();
    if (done()) return;
    // Nothing is stepped or drawn in the background, and dropping the owed time keeps the game
    // from catching up afterwards.
    if (background_) {
        clock_.reset();
        return;
    }
    const int n = clock_.advance(dt);
    // May run no step at all, for instance on a display faster than the game; the picture is still
    // drawn. done() is asked again because a step can end the game.
    for (int i = 0; i < n && !done(); ++i) step();
    draw();
    present();
}

// Runs steps back to back without clock or drawing, so the result does not depend on the machine's
// speed. Stops early when the game ends.
void Host::runFrames(int n) {
    for (int i = 0; i < n && !done(); ++i) {
        processEvents();
        if (done()) break;
        step();
    }
}

void Host::step() {
    ++framesRun_;
    Director& d = Director::instance();
    const std::uint64_t before = d.frames();
    d.tick();
    // A stopped director does not count the tick as a frame; the audio clock then stands still too
    // and stays in step with game time, while framesRun_ still counts the slot.
    if (d.frames() != before) audio().advance(d.animationInterval());
    watchScenes();
}

// A new scene's pictures are decoded off the frame as soon as it exists (during a fade, while the old
// scene still shows), yet while the old scene shows they may add only a tenth to what it holds. Once the
// old scene no longer shows, what no scene on the stack uses is let go, and the rest of the new one's
// pictures may come: a change holds little more than the larger of its two scenes.
void Host::watchScenes() {
    Director& d = Director::instance();
    Scene* top = d.runningScene();
    if (!top || !renderer_) return;
    render::TextureCache& textures = renderer_->textures();
    if (top->serial() != lastScene_) {
        lastScene_ = top->serial();
        if (prefetching_) {
            const bool leaving = d.sceneToDraw() != top;
            textures.setPrefetchBound(leaving ? textures.heldBytes() / 10 * 11 : SIZE_MAX);
            renderer_->prefetchScene(*top);
        }
        releaseDue_ = true;
    }
    if (releaseDue_ && d.sceneToDraw() == top) {
        releaseDue_ = false;
        live_.clear();
        for (std::size_t i = 0; i < d.stackDepth(); ++i) live_.push_back(d.sceneAt(i));
        renderer_->releaseUnused(live_);
        textures.setPrefetchBound(SIZE_MAX);
    }
}

void Host::draw() {
    Director& d = Director::instance();
    watchScenes();
    render::TextureCache& textures = renderer_->textures();
    if (headless_) {
        // A picture of the frame shows everything, as it would once its pictures have come.
        textures.finish();
    } else {
        textures.beginFrame();
    }
    if (canvas_) SDL_SetRenderTarget(sdl_, canvas_);
    renderer_->begin(d.visibleSize());
    if (Scene* s = d.sceneToDraw()) renderer_->drawScene(*s);
    renderer_->fade(d.blackness());
    if (hooks_.overlay) {
        render::Canvas c = renderer_->canvas();
        hooks_.overlay(c);
    }
    if (canvas_) compose();
}

// --- the canvas in a window of another shape ---------------------------------------------------------

void Host::fitView() {
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = nullptr;
    SDL_SetRenderTarget(sdl_, nullptr);
    const Size out = renderer_->outputSize();
    const float aspect = headless_ || !hooks_.canvasAspect ? 0.0f : hooks_.canvasAspect();
    place_ = fitCanvas(out, aspect, hooks_.canvasStretch);
    if (place_.size != out) {
        canvas_ =
            SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET,
                              static_cast<int>(place_.size.width), static_cast<int>(place_.size.height));
        if (canvas_) {
            SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
        } else {
            place_ = {0, 0, out.width, out.height};  // stretched rather than nothing
        }
    }
    Director::instance().setFrameSize(place_.size);
}

// The bars continue the picture: each takes a row or column of pixels just inside the canvas's edge beside
// it and draws it on outwards to the window's edge, and each corner a pixel near the canvas's corner, so
// that floors, rails and walls run on into the bars without a seam. Just inside, not the outermost: art
// that stops at the edge often closes there with an outline, which stretched would become a dark band.
void Host::compose() {
    SDL_SetRenderTarget(sdl_, nullptr);
    const Size out = renderer_->outputSize();
    const auto x = static_cast<int>(place_.origin.x), y = static_cast<int>(place_.origin.y);
    const auto w = static_cast<int>(place_.size.width), h = static_cast<int>(place_.size.height);
    const int right = static_cast<int>(out.width) - x - w, below = static_cast<int>(out.height) - y - h;
    const int ix = std::clamp(static_cast<int>(std::lround(w * 0.006)), 0, w - 1);
    const int iy = std::clamp(static_cast<int>(std::lround(h * 0.006)), 0, h - 1);
    struct Piece {
        SDL_Rect from, to;
    };
    const Piece pieces[] = {
        {{ix, 0, 1, h}, {0, y, x, h}},                  // left
        {{w - 1 - ix, 0, 1, h}, {x + w, y, right, h}},  // right
        {{0, iy, w, 1}, {x, 0, w, y}},                  // top
        {{0, h - 1 - iy, w, 1}, {x, y + h, w, below}},  // bottom
        {{ix, iy, 1, 1}, {0, 0, x, y}},                 // the corners
        {{w - 1 - ix, iy, 1, 1}, {x + w, 0, right, y}},
        {{ix, h - 1 - iy, 1, 1}, {0, y + h, x, below}},
        {{w - 1 - ix, h - 1 - iy, 1, 1}, {x + w, y + h, right, below}},
        {{0, 0, w, h}, {x, y, w, h}},  // the canvas itself
    };
    for (const Piece& p : pieces) {
        if (p.to.w > 0 && p.to.h > 0) SDL_RenderCopy(sdl_, canvas_, &p.from, &p.to);
    }
}

// Kept apart from draw() so that shot() can draw and save a frame without showing it.
void Host::present() {
    SDL_RenderPresent(sdl_);
}

bool Host::shot(const std::string& file, std::string* error) {
    // A picture of the frame shows everything, even right after a change of scene in a window.
    watchScenes();
    render::TextureCache& textures = renderer_->textures();
    textures.finish();
    textures.setPatient(true);  // pictures drawn turned or scaled are made whole at once
    draw();
    textures.setPatient(!prefetching_);
    return renderer_->savePng(file, error);
}

// --- events ---------------------------------------------------------------------------------------

void Host::processEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void Host::enterBackground() {
    // One switch can bring several events (will enter, did enter, minimised, hidden); only the
    // first acts, so hooks and audio pauses are not repeated.
    if (background_) return;
    background_ = true;
    // A press held now is forgotten: its later moves and release are ignored, and a new press can
    // begin on return.
    mouseDown_ = false;
    finger_.reset();
    // A hook replaces the default behaviour entirely, so it has to stop the director and the audio
    // itself if it wants that.
    if (hooks_.background) {
        hooks_.background();
    } else {
        Director::instance().stopAnimation();
        audio().pauseAll();
    }
}

void Host::enterForeground() {
    if (!background_) return;
    background_ = false;
    clock_.reset();
    // Without this the next frame() would count the whole time spent away as elapsed.
    last_ = seconds();
    if (hooks_.foreground) {
        hooks_.foreground();
    } else {
        Director::instance().startAnimation();
        audio().resumeAll();
    }
}

// Mouse events come in window units, which on a high-density display are larger than pixels: with
// a window 800 wide and 1600 pixels of output, x 100 becomes 200.
Vec2 Host::windowToPixels(float x, float y) const {
    if (!window_) return {x, y};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size out = renderer_->outputSize();
    return {ww > 0 ? x * out.width / static_cast<float>(ww) : x,
            wh > 0 ? y * out.height / static_cast<float>(wh) : y};
}

void Host::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (renderer_) fitView();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events made from touches are dropped, as the finger events already report
            // them, and a press is ignored while a finger or the button is down.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ ||
                mouseDown_)
                break;
            mouseDown_ = true;
            touchAtPixel(InputEvent::Type::TouchBegan,
                         windowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Movement counts only as a drag; hovering without a press sends nothing.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touchAtPixel(InputEvent::Type::TouchMoved,
                         windowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            mouseDown_ = false;
            touchAtPixel(InputEvent::Type::TouchEnded,
                         windowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Size out = renderer_ ? renderer_->outputSize() : Size{};
            // SDL gives finger positions as fractions from 0 to 1, so the output size alone turns
            // them into pixels; 0.25 of 1600 is 400.
            const Vec2 pixel{e.tfinger.x * out.width, e.tfinger.y * out.height};
            const std::int64_t id = e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN) {
                // Further fingers are ignored while one is down: the game knows one touch.
                if (finger_ || mouseDown_) break;
                finger_ = id;
                touchAtPixel(InputEvent::Type::TouchBegan, pixel);
            } else if (finger_ && *finger_ == id) {
                // Cleared before the event goes out, so the finger no longer counts as down while
                // the game handles the release.
                if (e.type == SDL_FINGERUP) finger_.reset();
                touchAtPixel(
                    e.type == SDL_FINGERUP ? InputEvent::Type::TouchEnded : InputEvent::Type::TouchMoved,
                    pixel);
            }
            break;
        }
        case SDL_KEYUP:
            // Escape stands in for Back on a keyboard. Acting on release sends one event a press,
            // since a held key repeats only its key-down.
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) back();
            break;
        default:
            break;
    }
}

// --- input ----------------------------------------------------------------------------------------

void Host::touchAtPixel(InputEvent::Type type, Vec2 pixel) {
    // Moves the origin from the window's corner to the canvas's: x 300 with the canvas at 212
    // becomes 88. A touch on the left or top bar gives a negative coordinate and is still
    // delivered.
    const Vec2 onCanvas{pixel.x - place_.origin.x, pixel.y - place_.origin.y};
    deliver({type, Director::instance().frameToDesign(onCanvas), onCanvas});
}

void Host::touch(InputEvent::Type type, Vec2 design) {
    const Director& d = Director::instance();
    // The reverse of touchAtPixel(): the design point is given and the pixel worked out, so the
    // intercept hook sees both for scripted touches as well.
    const render::View view{d.visibleSize(), d.frameSize()};
    deliver({type, design, view.toPixel(design)});
}

void Host::back() {
    deliver({InputEvent::Type::Back, {}, {}});
}

// The single way into the game for mouse, finger, Back key and scripted input.
void Host::deliver(const InputEvent& e) {
    if (hooks_.intercept && hooks_.intercept(e)) return;
    Director& d = Director::instance();
    // Looked up after the intercept hook, which may have changed the running scene.
    Scene* scene = d.runningScene();
    EventDispatcher& events = d.dispatcher();
    switch (e.type) {
        case InputEvent::Type::TouchBegan:
            events.touchBegan(scene, e.design);
            break;
        case InputEvent::Type::TouchMoved:
            events.touchMoved(scene, e.design);
            break;
        case InputEvent::Type::TouchEnded:
            events.touchEnded(scene, e.design);
            break;
        case InputEvent::Type::Back:
            events.keyReleased(scene, static_cast<int>(KeyCode::Back));
            break;
    }
}

}  // namespace eng::platform
