/*
 * These tests drive a Host the way a running app would, by pushing SDL events or calling its
 * methods, and check what reaches the game. The Headless fixture's start hook builds a small scene
 * whose listeners write into `seen`, so a test opens the host, feeds it input or frames, and
 * compares the record. Windowed adds a real window and a picture to read back as pixels, and a
 * separate table test checks the arithmetic of fitCanvas alone. Director is a singleton shared by
 * all of them, so each fixture resets it first, and hooks have to be set before the host is
 * opened.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/audio/audio_journal.h"
#include "engine/base/assets.h"
#include "engine/platform/canvas_fit.h"
#include "engine/platform/host.h"
#include "engine/render/canvas.h"
#include "engine/render/renderer.h"
#include "engine/runtime/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

using namespace eng;
using namespace eng::platform;

namespace {
// Opening is left to each test, so it can still replace or wrap hooks after SetUp. The scene
// exists only once the start hook has run, which happens inside open.
class Headless : public ::testing::Test {
  protected:
    // Counts and lists filled by the callbacks. `started` and `stopped` are counted by the default
    // hooks; `background` and `foreground` stay 0 unless a test installs hooks that raise them.
    struct Seen {
        std::vector<std::string> touches;
        std::vector<int> keys;
        int started = 0, background = 0, foreground = 0, stopped = 0;
    };

    void SetUp() override {
        Director::instance().reset();
        hooks.start = [this] {
            ++seen.started;
            Director& d = Director::instance();
            // The design is 768 x 1024 and the default frame 384 x 512, so one view pixel is
            // exactly two design units and expected coordinates come out whole.
            d.setDesignResolution({768, 1024});
            auto scene = Scene::create();
            Layer* layer = scene->addChild(Layer::create());
            layer->setTouchListener({[this](const Touch& t) { return record("began", t); },
                                     [this](const Touch& t) { record("moved", t); },
                                     [this](const Touch& t) { record("ended", t); }, true});
            layer->setKeyListener({[this](int code) { seen.keys.push_back(code); }});
            mover = layer->addChild(std::make_unique<Node>());
            // 600 units in 10 seconds is 60 units a second. At 60 frames a second that is one unit
            // per frame, so the mover's x doubles as a count of frames that really advanced.
            mover->runAction(act::moveBy(10.0, {600, 0}));
            d.runWithScene(std::move(scene));
        };
        hooks.stop = [this] { ++seen.stopped; };
    }
    // Tests that closed the host themselves reach this as a second close, so close has to accept a
    // host that is already closed.
    void TearDown() override { host.close(); }

    // ASSERT_TRUE returns from this helper only, not from the test that called it. A failed open
    // is reported, but the test body carries on.
    void open(Size frame = {384, 512}) {
        Options o;
        o.headless = true;
        o.frame = frame;
        std::string error;
        ASSERT_TRUE(host.open(o, hooks, &error)) << error;
    }
    // Coordinates are cut towards zero, giving entries such as "began 200 768". The result is
    // there for the began listener, which returns it; the moved and ended listeners drop it.
    bool record(const char* what, const Touch& t) {
        seen.touches.push_back(std::string(what) + " " + std::to_string(static_cast<int>(t.location.x)) +
                               " " + std::to_string(static_cast<int>(t.location.y)));
        return true;
    }
    // Takes the event by value because SDL_PushEvent wants a pointer and copies what it points at.
    // It returns 1 when queued, 0 when filtered out and a negative number on error, so only 1
    // passes.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Motion and button events use different members of the SDL_Event union, hence the branch.
    // Motion events carry no button state here, so a drag is recognised only from the press that
    // came before it.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels like the
    // mouse.
    static SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.fingerId = id;
        return e;
    }
    static SDL_Event simple(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    static SDL_Event keyUp(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = k;
        return e;
    }

    AppHooks hooks;
    Host host;
    Seen seen;
    // Not owned: the layer holds the node, so this is null before the start hook runs and must not
    // be used once the scene is gone.
    Node* mover = nullptr;
};
}  // namespace

TEST_F(Headless, StartsOnceWithTheViewsSizeAndStopsBeforeShutdown) {
    // The init-capture copies the fixture's hook before the assignment replaces it. Calling
    // hooks.start from inside the lambda instead would call itself without end. The check comes
    // before start() to prove that the frame size is known before the game builds its scene.
    hooks.start = [this, start = hooks.start] {
        EXPECT_EQ(Director::instance().frameSize(), (Size{384, 512}));
        start();
    };
    open();
    EXPECT_EQ(seen.started, 1);
    EXPECT_EQ(host.renderer().outputSize(), (Size{384, 512}));
    host.close();
    EXPECT_EQ(seen.stopped, 1);
    EXPECT_EQ(Director::instance().runningScene(), nullptr);
}

TEST_F(Headless, MouseAndFingersAreOneTouchInDesignUnits) {
    open();
    // View pixels (origin top-left) to design units: x * 2, 1024 - y * 2.
    push(mouse(SDL_MOUSEBUTTONDOWN, 100, 128));
    push(mouse(SDL_MOUSEMOTION, 110, 130));
    push(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 9));  // ignored: the mouse is down
    push(mouse(SDL_MOUSEBUTTONUP, 120, 140));
    push(mouse(SDL_MOUSEMOTION, 5, 5));  // no button: nothing
    // A mouse event SDL made from a finger must not arrive a second time.
    push(mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID));
    // 0.25 of the 384 x 512 view is pixel (96, 128), which becomes 96 * 2 = 192 and 1024 - 128 * 2
    // = 768. This finger begins a touch because the mouse was released earlier in the queue.
    push(finger(SDL_FINGERDOWN, 0.25f, 0.25f, 3));
    push(finger(SDL_FINGERDOWN, 0.75f, 0.75f, 4));  // a second finger is ignored
    push(finger(SDL_FINGERMOTION, 0.75f, 0.75f, 4));
    push(finger(SDL_FINGERMOTION, 0.5f, 0.25f, 3));
    push(finger(SDL_FINGERUP, 0.75f, 0.75f, 4));
    push(finger(SDL_FINGERUP, 0.5f, 0.5f, 3));
    // One frame is enough to deliver the whole queue, in the order it was pushed.
    host.runFrames(1);
    EXPECT_EQ(seen.touches, (std::vector<std::string>{"began 200 768", "moved 220 764", "ended 240 744",
                                                      "began 192 768", "moved 384 768", "ended 384 512"}));
}

TEST_F(Headless, EscapeAndTheBackKeyAreKeySixOnRelease) {
    open();
    push(keyUp(SDLK_ESCAPE));
    push(keyUp(SDLK_AC_BACK));
    push(keyUp(SDLK_a));
    // Built as a release and then turned into a press, to show that pressing Escape adds no third
    // 6.
    SDL_Event down = keyUp(SDLK_ESCAPE);
    down.type = SDL_KEYDOWN;
    push(down);
    host.runFrames(1);
    EXPECT_EQ(seen.keys, (std::vector<int>{6, 6}));
}

TEST_F(Headless, TheInterceptorSeesInputFirstAndCanKeepIt) {
    std::vector<InputEvent::Type> intercepted;
    hooks.intercept = [&](const InputEvent& e) {
        // Recorded before deciding, so the list also counts input that is passed on: two kept
        // touches, one delivered touch and one Back make four.
        intercepted.push_back(e.type);
        // Keep touches in the top tenth of the canvas (say, a banner) and the Back key.
        return e.type == InputEvent::Type::Back || e.design.y > 920;
    };
    open();
    // touch takes design units directly, without the SDL queue or the pixel conversion, so y =
    // 1000 lies above the limit of 920 and y = 100 below it.
    host.touch(InputEvent::Type::TouchBegan, {100, 1000});
    host.touch(InputEvent::Type::TouchEnded, {100, 1000});
    host.touch(InputEvent::Type::TouchBegan, {100, 100});
    host.back();
    EXPECT_EQ(intercepted.size(), 4u);
    EXPECT_EQ(seen.touches, (std::vector<std::string>{"began 100 100"}));
    EXPECT_TRUE(seen.keys.empty());
}

TEST_F(Headless, NothingAdvancesInTheBackground) {
    // With hooks of its own the app must stop and restart the animation itself, as these two do.
    // The counters show that each pair of events leads to a single call.
    hooks.background = [this] {
        ++seen.background;
        Director::instance().stopAnimation();
    };
    hooks.foreground = [this] {
        ++seen.foreground;
        Director::instance().startAnimation();
    };
    open();
    host.runFrames(60);
    const float x = mover->position().x;
    EXPECT_FLOAT_EQ(x, 60.0f);
    // Android sends both; the app hears it once.
    push(simple(SDL_APP_WILLENTERBACKGROUND));
    push(window(SDL_WINDOWEVENT_MINIMIZED));
    host.runFrames(120);
    EXPECT_EQ(seen.background, 1);
    EXPECT_TRUE(host.inBackground());
    EXPECT_FLOAT_EQ(mover->position().x, x);
    // 60 frames of 1/60 second make 1.0; the 120 frames run in the background add nothing. The
    // mover therefore continues at 60 and reaches 120 after the next 60 frames, without a jump.
    EXPECT_DOUBLE_EQ(Director::instance().time(), 1.0);
    push(simple(SDL_APP_DIDENTERFOREGROUND));
    push(window(SDL_WINDOWEVENT_RESTORED));
    host.runFrames(60);
    EXPECT_EQ(seen.foreground, 1);
    EXPECT_FLOAT_EQ(mover->position().x, 120.0f);
}

TEST_F(Headless, WithoutHooksTheBackgroundStopsTheLoopAndPausesAudio) {
    open();
    // Empties the journal of whatever opening the host logged, so that the count of two below
    // covers just the pause and the resume.
    takeAudioJournal();
    host.enterBackground();
    host.runFrames(30);
    EXPECT_FLOAT_EQ(mover->position().x, 0.0f);
    host.enterForeground();
    host.runFrames(30);
    EXPECT_FLOAT_EQ(mover->position().x, 30.0f);
    const auto calls = takeAudioJournal();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "pauseAll");
    EXPECT_EQ(calls[1].op, "resumeAll");
}

TEST_F(Headless, ShotsShowTheOverlayOverTheSceneAndTheFade) {
    // The two calls use different units. fillRect works in design units, where 384 is half of 768
    // and so ends at pixel column 192; fillPixels works in output pixels, where 384 is the full
    // width.
    hooks.overlay = [](render::Canvas& c) {
        c.fillRect({0, 0, 384, 1024}, {255, 0, 0, 255});  // the left half of the canvas
        c.fillPixels({0, 0, 384, 8}, {0, 0, 255, 255});   // the top eight pixel rows
    };
    open();
    const auto file =
        std::filesystem::temp_directory_path() / ("ld-host-shot-" + std::to_string(getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(host.shot(file.string(), &error)) << error;
    SDL_Surface* raw = IMG_Load(file.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // RGBA32 fixes the byte order as red, green, blue, alpha on every platform, which lets px read
    // the bytes by index. Rows are stepped by pitch, since a surface may pad them.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    EXPECT_EQ(s->w, 384);
    EXPECT_EQ(s->h, 512);
    auto px = [&](int x, int y) {
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + 4 * x;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(px(10, 100), (std::vector<int>{255, 0, 0, 255}));
    // Right of the red half and below the blue rows nothing is drawn, so the empty scene shows as
    // opaque black.
    EXPECT_EQ(px(300, 100), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(px(300, 4), (std::vector<int>{0, 0, 255, 255}));
    SDL_FreeSurface(s);
    std::filesystem::remove(file);
    EXPECT_FALSE(host.shot("/no/such/folder/x.png", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(Headless, EndsWhenTheGameEnds) {
    open();
    EXPECT_FALSE(host.done());
    Director::instance().end();
    EXPECT_TRUE(host.done());
    // Asks for ten frames after the end; the frame count stays at 0, so runFrames has to check for
    // the end before the first step. It also shows that open runs no frame.
    host.runFrames(10);
    EXPECT_EQ(Director::instance().frames(), 0u);
}

namespace {
// A real window (SDL's dummy video driver) of another shape than the canvas's 3 : 4. The scene is one
// picture over the whole canvas, green on its left half and yellow on its right.
class Windowed : public Headless {
  protected:
    void SetUp() override {
        // Must be set before the host is opened, because SDL reads these variables when it starts
        // its video and audio. The 1 overwrites existing values, and they stay set for the rest of
        // the process.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Headless::SetUp();
        dir = std::filesystem::temp_directory_path() / ("ld-host-window-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(pic, nullptr);
        const SDL_Rect left{0, 0, 4, 8}, right{4, 0, 4, 8};
        SDL_FillRect(pic, &left, SDL_MapRGBA(pic->format, 0, 160, 0, 255));
        SDL_FillRect(pic, &right, SDL_MapRGBA(pic->format, 250, 210, 0, 255));
        ASSERT_EQ(IMG_SavePNG(pic, (dir / "halves.png").c_str()), 0);
        SDL_FreeSurface(pic);
        assets::setRoot(dir.string());
        hooks.start = [start = hooks.start] {
            // Has to come first, since it creates the running scene that the picture is added to.
            start();
            auto picture = Sprite::create("halves.png");
            picture->setPosition(384, 512);
            // The picture is 8 x 8, so 96 and 128 stretch it to 768 x 1024, the whole design. The
            // order -1 below puts it behind the layer.
            picture->setScale(96.0f, 128.0f);
            Director::instance().runningScene()->addChild(std::move(picture), -1);
        };
        hooks.canvasAspect = [] { return 0.75f; };
    }
    void TearDown() override {
        // The host is closed before the folder with its pictures is deleted.
        Headless::TearDown();
        std::filesystem::remove_all(dir);
    }
    void openWindow(Size frame) {
        Options o;
        o.frame = frame;
        std::string error;
        ASSERT_TRUE(host.open(o, hooks, &error)) << error;
        ASSERT_NE(host.window(), nullptr);
    }
    // The window as shown, as RGB.
    std::vector<int> shown(int x, int y) {
        // Each call takes a new shot and also stores its dimensions in `size`, so a check of
        // `size` refers to the latest call. The point must lie inside the image, as it is not
        // checked.
        const auto file = dir / "shown.png";
        std::string error;
        EXPECT_TRUE(host.shot(file.string(), &error)) << error;
        SDL_Surface* raw = IMG_Load(file.c_str());
        EXPECT_NE(raw, nullptr);
        if (!raw) return {};
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + 4 * x;
        std::vector<int> rgb{p[0], p[1], p[2]};
        size = {static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_FreeSurface(s);
        return rgb;
    }

    std::filesystem::path dir;
    Size size;
    // `green` and `yellow` must match the colours SetUp paints, because pixels are compared
    // exactly.
    const std::vector<int> green{0, 160, 0}, yellow{250, 210, 0}, blue{0, 60, 250}, red{230, 30, 30};
};
}  // namespace

TEST(CanvasFit, KeepsTheShapeWithinTheStretchAndCentres) {
    struct Case {
        Size view;
        float aspect;
        Rect want;
    };
    // The third row worked through: 500 x 500 is wider than 0.6, so the width may grow to 500 *
    // 0.6 * 1.05 = 315. The remaining 185 pixels are split, and the left offset of 92.5 becomes
    // 92.
    const Case cases[] = {
        {{768, 1024}, 0.75f, {0, 0, 768, 1024}},  // the canvas's own shape
        {{780, 1024}, 0.75f, {0, 0, 780, 1024}},  // within the stretch: filled
        {{500, 500}, 0.6f, {92, 0, 315, 500}},
        {{1024, 768}, 0.75f, {209, 0, 605, 768}},  // landscape: 0.75 x 1.05 wide, bars left and right
        {{1920, 1080}, 0.75f, {535, 0, 850, 1080}},
        {{390, 844}, 0.6f, {0, 80, 390, 683}},    // a tall phone: 0.6 / 1.05, bars above and below
        {{720, 1280}, 0.6f, {0, 10, 720, 1260}},  // 16 : 9 is 6.7 % off the tall layout: thin bars
        {{500, 500}, 0.0f, {0, 0, 500, 500}},     // no shape: filled
        {{0, 0}, 0.75f, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.view.width) + "x" + std::to_string(c.view.height));
        const Rect r = fitCanvas(c.view, c.aspect, 1.05f);
        EXPECT_EQ(r, c.want);
        // Skips the rows without a shape or a size, which would divide by zero. The limit is
        // slightly above the 5 % stretch because results are whole pixels: 605 / 768 is 5.03 % off
        // 0.75.
        if (c.aspect > 0 && r.size.height > 0) {
            EXPECT_LE(std::abs(r.size.width / r.size.height / c.aspect - 1.0f), 0.052f);
        }
    }
}

TEST_F(Windowed, AWindowOfAnotherShapeShowsTheCanvasWholeBetweenBarsThatContinueItsEdges) {
    openWindow({900, 600});
    // 600 high, 0.75 x 1.05 wide: 472 pixels in the middle.
    EXPECT_EQ(host.canvasPlace(), (Rect{214, 0, 472, 600}));
    EXPECT_EQ(Director::instance().frameSize(), (Size{472, 600}));
    host.frame();
    EXPECT_EQ(shown(5, 300), green);     // the left bar
    EXPECT_EQ(shown(895, 300), yellow);  // the right bar
    EXPECT_EQ(shown(220, 300), green);   // the canvas's left edge
    EXPECT_EQ(shown(680, 590), yellow);
    EXPECT_EQ(size, (Size{900, 600}));
    // A tap in the middle of the canvas is the middle of the design; one on a bar lies off it.
    push(mouse(SDL_MOUSEBUTTONDOWN, 214 + 236, 300));
    push(mouse(SDL_MOUSEBUTTONUP, 10, 300));
    host.processEvents();
    ASSERT_EQ(seen.touches.size(), 2u);
    EXPECT_EQ(seen.touches[0], "began 384 512");
    // "ended " is six characters long, so the number after it is x. Pixel 10 is 204 left of the
    // canvas, about -332 design units: the release is still delivered, with its true position
    // instead of one clamped to the edge.
    EXPECT_LT(std::stoi(seen.touches[1].substr(6)), 0);

    // Resized to a tall window: bars above and below, the canvas as wide as the window.
    SDL_SetWindowSize(host.window(), 600, 1000);
    // The resize reaches the host as a window event, so the new placement holds only after events
    // are processed. The width of 600 allows a height of 600 / (0.75 / 1.05) = 840, leaving 80
    // above and below.
    host.processEvents();
    EXPECT_EQ(host.canvasPlace(), (Rect{0, 80, 600, 840}));
    EXPECT_EQ(Director::instance().frameSize(), (Size{600, 840}));
    host.frame();
    EXPECT_EQ(shown(150, 40), green);
    EXPECT_EQ(shown(450, 960), yellow);
    EXPECT_EQ(shown(5, 500), green);
    EXPECT_EQ(shown(595, 500), yellow);
    EXPECT_EQ(size, (Size{600, 1000}));
}

// Each bar draws on the canvas's edge beside it, row by row (or column by column), so where the picture
// changes along its edge the bar changes with it; one flat colour per bar would leave a seam.
TEST_F(Windowed, EachBarContinuesTheEdgeBesideItAlongItsLength) {
    // The picture: green above blue on the left, yellow above red on the right.
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(pic, nullptr);
    const SDL_Rect quarters[4] = {{0, 0, 4, 4}, {4, 0, 4, 4}, {0, 4, 4, 4}, {4, 4, 4, 4}};
    const std::vector<int> colours[4] = {green, yellow, blue, red};
    for (int i = 0; i < 4; ++i) {
        SDL_FillRect(pic, &quarters[i],
                     SDL_MapRGBA(pic->format, static_cast<Uint8>(colours[i][0]),
                                 static_cast<Uint8>(colours[i][1]), static_cast<Uint8>(colours[i][2]), 255));
    }
    // Overwrites the fixture's picture under the same name. This has to happen before openWindow,
    // whose start hook creates the sprite from the file.
    ASSERT_EQ(IMG_SavePNG(pic, (dir / "halves.png").c_str()), 0);
    SDL_FreeSurface(pic);

    struct Point {
        int x, y;
        const std::vector<int>* want;
    };
    struct Case {
        const char* name;
        Size window;
        std::vector<Point> points;
    };
    // The points sit near both sides of a bar. In the 900 x 600 window the left bar ends at 214
    // and the right one starts at 686, so 210 and 690 are just inside them, while y = 100 and y =
    // 500 fall on either side of the colour change at 300.
    const Case cases[] = {
        {"bars left and right",
         {900, 600},
         {{5, 100, &green},
          {5, 500, &blue},
          {210, 100, &green},
          {210, 500, &blue},  // the left bar
          {895, 100, &yellow},
          {895, 500, &red},
          {690, 100, &yellow},
          {690, 500, &red}}},
        {"bars above and below",
         {600, 1000},
         {{100, 5, &green},
          {500, 5, &yellow},
          {100, 75, &green},
          {500, 75, &yellow},  // the top bar
          {100, 995, &blue},
          {500, 995, &red},
          {100, 925, &blue},
          {500, 925, &red}}},
        {"bars all round",
         {300, 200},  // wider than it may stretch, then no higher: the corners too
         {{2, 2, &green}, {297, 2, &yellow}, {2, 197, &blue}, {297, 197, &red}}},
    };
    openWindow({900, 600});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_SetWindowSize(host.window(), static_cast<int>(c.window.width), static_cast<int>(c.window.height));
        host.processEvents();
        host.frame();
        for (const Point& p : c.points) EXPECT_EQ(shown(p.x, p.y), *p.want) << "at " << p.x << ", " << p.y;
        EXPECT_EQ(size, c.window);
    }
}

TEST_F(Windowed, AWindowOfTheCanvasShapeAndHeadlessViewsAreFilled) {
    openWindow({480, 640});
    EXPECT_EQ(host.canvasPlace(), (Rect{0, 0, 480, 640}));
    host.close();
    hooks.canvasAspect = [] { return 0.75f; };
    // The same 900 x 600 that gets bars in a window. The aspect hook is set here too, so it is
    // headless mode that makes the canvas fill the view.
    open({900, 600});
    EXPECT_EQ(host.canvasPlace(), (Rect{0, 0, 900, 600}));
    EXPECT_EQ(Director::instance().frameSize(), (Size{900, 600}));
}
