// A scene's pictures on the way in and out: decoded off the frame while the fade runs, let go once no
// scene uses them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/platform/host.h"
#include "engine/render/renderer.h"
#include "engine/runtime/director.h"
#include "engine/scene/images.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

using namespace eng;
using namespace eng::platform;

namespace {
void writePng(const std::filesystem::path& file, int w, int h, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

class ScenePictures : public ::testing::Test {
  protected:
    // Long enough for any busy machine; only a frame that waited for the decoder would sit it out.
    static constexpr auto kPatience = std::chrono::seconds(10);

    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("ld-scene-pictures-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        writePng(dir_ / "a1.png", 200, 100, 0xffff0000);
        writePng(dir_ / "a2.png", 100, 100, 0xff00ff00);
        writePng(dir_ / "b1.png", 300, 200, 0xff0000ff);
        writePng(dir_ / "b2.png", 50, 40, 0xffffffff);
        // A PNG header the scene graph accepts over data no decoder can read.
        std::ofstream(dir_ / "bad.png", std::ios::binary)
            << std::string_view("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10garbage", 31);
        assets::setRoot(dir_.string());
        images::reset();
        log::setQuiet(true);
        log::takeMissing();
        Director::instance().reset();
        hooks.start = [] {
            Director::instance().setDesignResolution({768, 1024});
            Director::instance().runWithScene(sceneA());
        };
        Options o;
        o.headless = true;
        o.frame = {384, 512};
        std::string error;
        ASSERT_TRUE(host.open(o, hooks, &error)) << error;
        host.setPrefetching(true);  // as in a window
        // A decoder held at a gate while the test says, as a large picture on a small phone is slow: what
        // the frames do meanwhile does not hang on the machine's speed.
        host.renderer().textures().setDecoder([this](const std::string& name, std::string* why) {
            {
                std::unique_lock lock(gateMutex_);
                gateMoved_.wait_for(lock, kPatience, [this] { return gateOpen_; });
            }
            SDL_Surface* s = IMG_Load((dir_ / name).c_str());
            if (!s) *why = std::string("cannot be decoded: ") + IMG_GetError();
            decoded_.fetch_add(1);
            return s;
        });
    }
    void TearDown() override {
        setGate(true);
        host.close();
        images::reset();
        log::setQuiet(false);
        std::filesystem::remove_all(dir_);
    }

    static std::unique_ptr<Scene> scene(const std::vector<const char*>& files) {
        auto s = Scene::create();
        Layer* layer = s->addChild(Layer::create());
        float x = 150;
        for (const char* f : files) {
            Sprite* sprite = layer->addChild(Sprite::create(f));
            sprite->setPosition(x, 500);
            x += 300;
        }
        return s;
    }
    static std::unique_ptr<Scene> sceneA() { return scene({"a1.png", "a2.png"}); }
    static std::unique_ptr<Scene> sceneB() { return scene({"b1.png", "bad.png", "b2.png"}); }

    void setGate(bool open) {
        {
            std::lock_guard lock(gateMutex_);
            gateOpen_ = open;
        }
        gateMoved_.notify_all();
    }
    // What a window's frames do between them: pump what has come, here until nothing is on its way.
    bool pumpUntilAllCame() {
        render::TextureCache& textures = host.renderer().textures();
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (textures.pump(std::chrono::milliseconds(50)) > 0) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::vector<Uint8> pixels() {
        host.draw();
        auto s = host.renderer().capture();
        const auto* p = static_cast<const Uint8*>(s->pixels);
        return {p, p + static_cast<std::ptrdiff_t>(s->pitch) * s->h};
    }
    static std::size_t bytesOf(std::initializer_list<std::pair<int, int>> sizes) {
        std::size_t n = 0;
        for (auto [w, h] : sizes) n += static_cast<std::size_t>(w * h * 4);
        return n;
    }

    std::filesystem::path dir_;
    AppHooks hooks;
    Host host;
    std::atomic<int> decoded_{0};
    std::mutex gateMutex_;
    std::condition_variable gateMoved_;
    bool gateOpen_ = true;
};
}  // namespace

TEST_F(ScenePictures, AreDecodedOffTheFrameByTheEndOfTheFade) {
    host.runFrames(1);
    host.renderer().textures().finish();
    const std::vector<Uint8> before = pixels();
    EXPECT_EQ(host.renderer().textures().size(), 2u);
    const int decodedA = decoded_.load();

    Director& d = Director::instance();
    setGate(false);
    d.replaceScene(sceneB(), 0.5);
    host.runFrames(1);
    // Building the scene and starting the fade did not wait for the decoder: it is still at its gate.
    EXPECT_EQ(decoded_.load(), decodedA);
    EXPECT_EQ(host.renderer().textures().inFlight(), 3u);
    ASSERT_NE(d.fade(), nullptr);
    // Nor do the fade's frames while the pictures are on their way.
    for (int i = 0; i < 10; ++i) {
        host.runFrames(1);
        EXPECT_EQ(host.renderer().textures().pump(std::chrono::milliseconds(4)), 3u);
    }
    EXPECT_EQ(decoded_.load(), decodedA);
    setGate(true);
    // While the old scene shows they wait on what it holds; once it no longer does, they come, the fade
    // still running.
    for (int frames = 0; d.sceneToDraw() != d.runningScene() && frames < 30; ++frames) host.runFrames(1);
    ASSERT_TRUE(pumpUntilAllCame());
    EXPECT_NE(d.fade(), nullptr) << "they came while the fade still runs";
    for (int frames = 0; d.fade() != nullptr && frames < 30; ++frames) host.runFrames(1);
    ASSERT_EQ(d.fade(), nullptr) << "the fade has ended";
    EXPECT_EQ(host.renderer().textures().inFlight(), 0u);
    EXPECT_EQ(decoded_.load(), decodedA + 3);

    // The broken picture was reported once, and drawing more frames neither decodes nor reports again.
    const std::vector<std::string> missing = log::takeMissing();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("bad.png"), std::string::npos);
    const std::vector<Uint8> shown = pixels();
    host.runFrames(5);
    EXPECT_EQ(pixels(), shown);
    EXPECT_EQ(decoded_.load(), decodedA + 3);
    EXPECT_TRUE(log::takeMissing().empty());
    EXPECT_NE(shown, before);
}

TEST_F(ScenePictures, LeavingAScenePicturesGoAndComeBackTheSame) {
    host.runFrames(1);
    const std::vector<Uint8> first = pixels();
    render::TextureCache& textures = host.renderer().textures();
    EXPECT_EQ(textures.bytes(), bytesOf({{200, 100}, {100, 100}}));

    Director& d = Director::instance();
    d.replaceScene(sceneB(), 0.5);
    host.runFrames(1);
    // While the old scene shows, the new one's pictures may add a tenth to what it holds: these wait.
    textures.finish();
    EXPECT_EQ(textures.heldBytes(), bytesOf({{200, 100}, {100, 100}}));
    EXPECT_EQ(textures.inFlight(), 3u);
    // Once it no longer shows (the fade still runs), its pictures go, and the new ones come.
    int frames = 0;
    while (d.sceneToDraw() != d.runningScene() && frames++ < 40) host.runFrames(1);
    ASSERT_NE(d.fade(), nullptr);
    EXPECT_LE(textures.heldBytes(), bytesOf({{300, 200}, {50, 40}}));
    textures.finish();
    EXPECT_EQ(textures.bytes(), bytesOf({{300, 200}, {50, 40}}));
    host.runFrames(40);
    ASSERT_EQ(d.fade(), nullptr);
    EXPECT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures.bytes(), bytesOf({{300, 200}, {50, 40}}));

    // Back to the first scene, at once: its pictures are decoded again and draw the same pixels.
    const int before = decoded_.load();
    d.replaceScene(sceneA(), 0);
    host.runFrames(1);
    EXPECT_EQ(pixels(), first);
    EXPECT_EQ(decoded_.load(), before + 2);
    EXPECT_EQ(textures.bytes(), bytesOf({{200, 100}, {100, 100}}));
}

TEST_F(ScenePictures, APushedScenesPicturesStayWhileItIsCovered) {
    host.runFrames(1);
    const std::vector<Uint8> first = pixels();
    Director& d = Director::instance();
    d.pushScene(sceneB(), 0);
    host.runFrames(3);
    pixels();
    render::TextureCache& textures = host.renderer().textures();
    EXPECT_EQ(textures.size(), 4u);
    const int before = decoded_.load();
    d.popScene();
    host.runFrames(3);
    EXPECT_EQ(pixels(), first);
    EXPECT_EQ(decoded_.load(), before);  // nothing had to come back
    EXPECT_EQ(textures.size(), 2u);
}
