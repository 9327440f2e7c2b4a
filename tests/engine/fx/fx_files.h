/*
 * Builds the input files for the effect tests in memory and gives those tests a clean engine to
 * run in. A test changes a few entries of plainEmitter, turns them into XML with plist, and saves
 * the text through FxStage::write, where the engine's asset root points. Pictures take the same
 * way from pngHeader, or go through gzip and base64 to be embedded in a description. SetUp resets
 * the engine's global state and starts a scene, and frames then moves time on, so files must be
 * written before the node that reads them is created.
 */
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/runtime/director.h"
#include "engine/scene/images.h"
#include "engine/scene/layer.h"

namespace fx_test {

// Length of one frame in seconds, for working out expected positions; it has to agree with the
// time that one Director tick advances.
constexpr float kDt = 1.0f / 60.0f;

/// The start of a PNG (signature and header chunk): all that a picture's size needs.
inline std::vector<unsigned char> pngHeader(std::uint32_t w, std::uint32_t h) {
    // The eight signature bytes are followed by the header chunk's length, 13, as four big-endian
    // bytes, and then its type.
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (std::uint32_t v : {w, h}) {
        // PNG numbers are big-endian, so the high byte goes first: a width of 4 becomes 0, 0, 0,
        // 4.
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
    }
    // Bit depth 8, colour type 6 (RGBA) and three zero method bytes complete the 13 bytes of
    // header data; four zeros fill the place of the checksum. The whole is 16 + 8 + 9 = 33 bytes.
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

inline std::string base64(const std::vector<unsigned char>& in) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        // Up to three bytes are packed into 24 bits and read back as four 6-bit indices. Absent
        // bytes count as zero and their characters become '=': the single byte 0x4D gives "TQ==".
        // Empty input gives an empty string.
        unsigned v = unsigned{in[i]} << 16;
        if (i + 1 < in.size()) v |= unsigned{in[i + 1]} << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

inline std::vector<unsigned char> gzip(const std::vector<unsigned char>& in) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the whole result, so the single deflate call with Z_FINISH can
    // complete without a loop.
    std::vector<unsigned char> out(deflateBound(&z, static_cast<uLong>(in.size())) + 64);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // The buffer was sized for the worst case; cut it to the bytes really written, or the padding
    // would end up in the embedded data.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

/// Particle description keys with their values; numbers are written as reals, the rest as strings.
using Keys = std::map<std::string, std::string>;

/// One particle, emitted on the first frame, straight up at 100 points per second, no gravity or variance,
/// ten seconds of life.
inline Keys plainEmitter() {
    // A rate of 60 makes one particle due per frame, and the cap of 1 holds the count there while
    // it lives. With duration -1 emission has no end of its own; tests that need an end set
    // another value.
    return {{"maxParticles", "1"},
            {"emissionRate", "60"},
            {"particleLifespan", "10"},
            {"angle", "90"},
            {"speed", "100"},
            {"duration", "-1"},
            {"startParticleSize", "10"},
            {"finishParticleSize", "-1"},
            {"startColorRed", "1"},
            {"startColorGreen", "1"},
            {"startColorBlue", "1"},
            {"startColorAlpha", "1"},
            {"finishColorRed", "1"},
            {"finishColorGreen", "1"},
            {"finishColorBlue", "1"},
            {"finishColorAlpha", "1"},
            {"blendFuncSource", "770"},
            {"blendFuncDestination", "771"}};
}

inline std::string plist(const Keys& keys) {
    std::string body;
    for (const auto& [k, v] : keys) {
        // Only these two keys hold text. Values go in unescaped, so they must not contain '<' or
        // '&'; file names and base64 meet that.
        const bool text = k == "textureFileName" || k == "textureImageData";
        body +=
            "<key>" + k + "</key>" + (text ? "<string>" + v + "</string>" : "<real>" + v + "</real>") + "\n";
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
)" + body + "</dict></plist>\n";
}

/// A fresh asset folder per test, a running scene with one layer, the random generator seeded.
struct FxStage : ::testing::Test {
    std::filesystem::path dir;
    // Borrowed: the layer belongs to the scene that SetUp hands to the director, so it must not be
    // used after TearDown has reset the director.
    eng::Layer* layer = nullptr;

    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("ld_fx_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // TearDown leaves the folder behind, so files of an earlier run are removed here;
        // otherwise a test that expects a file to be absent could find it.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        eng::assets::setRoot(dir.string());
        // Tests use the same picture names with different sizes, such as dot.png, so image state
        // must not carry over.
        eng::images::reset();
        eng::log::setQuiet(true);
        // Reports left by earlier tests are dropped, since tests compare the exact number of
        // entries.
        eng::log::takeMissing();
        // A fixed seed makes the random variances, and so the particle counts, repeat from run to
        // run.
        eng::random::seed(7);
        eng::Director::instance().reset();
        auto scene = eng::Scene::create();
        layer = scene->addChild(eng::Layer::create());
        eng::Director::instance().runWithScene(std::move(scene));
    }
    void TearDown() override {
        eng::Director::instance().reset();
        eng::log::setQuiet(false);
    }

    void write(const std::string& name, std::string_view text) const {
        // Binary mode keeps line ends as given. The temporary stream closes at the end of the
        // statement, so the file is complete before the engine opens it.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    void write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static void frames(int n) {
        // Tests measure time in these ticks: 60 of them make one second.
        for (int i = 0; i < n; ++i) eng::Director::instance().tick();
    }
};

}  // namespace fx_test
