#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/assets.h"
#include "engine/runtime/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/node.h"

namespace stage {

/// A node that tells when it is destroyed, and can run code then.
class Watched : public eng::Node {
  public:
    explicit Watched(bool* destroyed) : destroyed_(destroyed) {}
    ~Watched() override {
        if (destroyed_) *destroyed_ = true;
    }

  private:
    bool* destroyed_;
};

/// A scene that tells when it is destroyed.
class WatchedScene : public eng::Scene {
  public:
    static std::unique_ptr<WatchedScene> create(bool* destroyed) {
        auto s = std::unique_ptr<WatchedScene>(new WatchedScene());
        s->destroyed_ = destroyed;
        return s;
    }
    ~WatchedScene() override {
        if (destroyed_) *destroyed_ = true;
    }

  private:
    WatchedScene() = default;
    bool* destroyed_ = nullptr;
};

/// Points the asset folder at a fresh temporary folder of this test's own (tests may run in parallel)
/// and returns its path.
inline std::filesystem::path useTempAssets() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::path(::testing::TempDir()) /
               (std::string("ld_core_") + test->test_suite_name() + "_" + test->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    eng::assets::setRoot(dir.string());
    return dir;
}

/// Writes the start of a PNG file (signature and header chunk), which is all a picture's size needs.
inline void writePng(const std::filesystem::path& dir, const std::string& name, std::uint32_t w,
                     std::uint32_t h) {
    std::ofstream out(dir / name, std::ios::binary);
    const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.write(reinterpret_cast<const char*>(sig), sizeof sig);
    auto be32 = [&](std::uint32_t v) {
        const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
        out.write(b, 4);
    };
    be32(13);
    out.write("IHDR", 4);
    be32(w);
    be32(h);
    const char rest[5] = {8, 6, 0, 0, 0};  // 8-bit RGBA, no interlace
    out.write(rest, sizeof rest);
    be32(0);  // the size reader does not check the CRC
}

/// A running scene with one full-screen layer, rebuilt for every test; frames are 1/60 s.
struct Stage : ::testing::Test {
    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;

    void SetUp() override {
        eng::Director::instance().reset();
        auto s = eng::Scene::create();
        layer = s->addChild(eng::Layer::create());
        scene = s.get();
        eng::Director::instance().runWithScene(std::move(s));
    }
    void TearDown() override { eng::Director::instance().reset(); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::instance().tick();
    }
    static eng::Director& director() { return eng::Director::instance(); }

    /// A plain node of the given size on the layer.
    eng::Node* addNode(eng::Size size = {}, eng::Vec2 pos = {}) {
        auto n = std::make_unique<eng::Node>();
        n->setContentSize(size);
        n->setPosition(pos);
        return layer->addChild(std::move(n));
    }
};

}  // namespace stage
