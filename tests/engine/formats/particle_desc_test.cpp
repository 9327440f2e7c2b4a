/*
 * Checks how a particle description is read from XML and binary property lists. One test loads a
 * file from the test data by name and has to set the asset root first; the others build a property
 * list in memory, through read for XML or BinaryList for the binary form. Tables of cases cover
 * the derived emission rate, the caps on values and the ways a texture can be embedded.
 */
#include "engine/formats/particle_desc.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/base/assets.h"
#include "tests/engine/formats/helpers.h"

namespace eng {
namespace {

using formats_test::base64;
using formats_test::bytes;
using formats_test::deflateBytes;
using formats_test::plistDict;

// Turns a file of hex digits into bytes, two digits at a time. The digits must have no gaps, as a
// line break in the middle would shift the pairs. A file that cannot be opened gives an empty
// result.
std::vector<unsigned char> hexFile(const std::string& path) {
    std::ifstream in(path);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string hex((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> out;
    // The bound i + 1 < size drops an unpaired last character, such as a single newline after the
    // digits.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Wraps body in a property list and reads it from memory. Without an error argument the reader is
// passed null, which suits cases that are expected to succeed.
std::optional<ParticleDesc> read(const std::string& body, std::string* error = nullptr) {
    return readParticleDesc(bytes(plistDict(body)), error);
}

void expectColor(const Color4F& got, Color4F want) {
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.a, want.a);
}

TEST(ParticleDesc, ReadsADesignerFileToTheLastField) {
    // The macro is a string literal that joins with "/data". Without this call the loader would
    // look under whatever root an earlier test had left.
    assets::setRoot(LD_TEST_DATA "/data");
    const std::optional<ParticleDesc> d = loadParticleDesc("sparkle.plist");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->maxParticles, 200);
    EXPECT_EQ(d->angle, 90.0f);
    EXPECT_EQ(d->angleVariance, 10.0f);
    EXPECT_EQ(d->duration, -1.0f);
    EXPECT_EQ(d->blendSource, 770);
    EXPECT_EQ(d->blendDestination, 1);
    expectColor(d->startColor, {1.0f, 0.75f, 0.2f, 1.0f});
    expectColor(d->startColorVariance, {0.0f, 0.1f, 0.05f, 0.1f});
    expectColor(d->finishColor, {1.0f, 0.25f, 0.1f, 0.0f});
    expectColor(d->finishColorVariance, {0.0f, 0.05f, 0.0f, 0.0f});
    EXPECT_EQ(d->startSize, 32.0f);
    EXPECT_EQ(d->startSizeVariance, 8.0f);
    EXPECT_EQ(d->finishSize, ParticleDesc::kSizeSameAsStart);
    EXPECT_EQ(d->finishSizeVariance, 0.0f);
    EXPECT_EQ(d->sourcePosition, Vec2(160, 240));
    EXPECT_EQ(d->sourcePositionVariance, Vec2(12, 4));
    EXPECT_EQ(d->rotationStart, 0.0f);
    EXPECT_EQ(d->rotationStartVariance, 20.0f);
    EXPECT_EQ(d->rotationEnd, 270.0f);
    EXPECT_EQ(d->rotationEndVariance, 30.0f);
    EXPECT_EQ(d->emitterType, EmitterType::Gravity);
    EXPECT_EQ(d->gravity, Vec2(0, -120.5f));
    EXPECT_EQ(d->speed, 150.0f);
    EXPECT_EQ(d->speedVariance, 30.0f);
    EXPECT_EQ(d->radialAcceleration, -12.0f);
    EXPECT_EQ(d->radialAccelVariance, 3.0f);
    EXPECT_EQ(d->tangentialAcceleration, 6.0f);
    EXPECT_EQ(d->tangentialAccelVariance, 2.0f);
    EXPECT_TRUE(d->rotationIsDir);
    EXPECT_EQ(d->maxRadius, 80.0f);
    EXPECT_EQ(d->maxRadiusVariance, 5.0f);
    EXPECT_EQ(d->minRadius, 2.0f);
    EXPECT_EQ(d->minRadiusVariance, 1.0f);
    EXPECT_EQ(d->rotatePerSecond, 45.0f);
    EXPECT_EQ(d->rotatePerSecondVariance, 15.0f);
    EXPECT_EQ(d->particleLifespan, 1.6f);
    EXPECT_EQ(d->particleLifespanVariance, 0.4f);
    // 200 particles over a lifespan of 1.6 give 125. As 1.6 has no exact float, the value is
    // compared with a small tolerance, unlike the fields around it.
    EXPECT_FLOAT_EQ(d->emissionRate, 125.0f);
    EXPECT_EQ(d->textureFileName, "sparkle.png");
    EXPECT_EQ(d->textureImage, hexFile(LD_TEST_DATA "/data/sparkle_png.hex"));
}

TEST(ParticleDesc, EmissionRate) {
    struct Case {
        const char* body;
        float rate;
    };
    // The rate is maxParticles / particleLifespan, as in 100 / 2 = 50, unless emissionRate is
    // given, which wins even without a lifespan. An empty pool gives 0 and not kEmitAll. In the
    // capped row 9000 becomes 5000 and 120 becomes 60 before the division, so the result is about
    // 83.3 and not 75.
    const Case cases[] = {
        {"<key>maxParticles</key><real>100</real><key>particleLifespan</key><real>2</real>", 50.0f},
        {"<key>maxParticles</key><integer>90</integer><key>particleLifespan</key><real>0.5</real>", 180.0f},
        {"<key>maxParticles</key><real>100</real><key>particleLifespan</key><real>2</real>"
         "<key>emissionRate</key><real>30</real>",
         30.0f},
        // No lifespan: the whole pool at once (an explosion's burst), whatever the variance.
        {"<key>maxParticles</key><real>100</real><key>particleLifespan</key><real>0</real>"
         "<key>particleLifespanVariance</key><real>0.5</real>",
         ParticleDesc::kEmitAll},
        {"<key>maxParticles</key><real>100</real>", ParticleDesc::kEmitAll},
        {"<key>maxParticles</key><real>0</real>", 0.0f},
        {"<key>maxParticles</key><real>100</real><key>emissionRate</key><real>20</real>", 20.0f},
        // Both capped before dividing.
        {"<key>maxParticles</key><real>9000</real><key>particleLifespan</key><real>120</real>",
         5000.0f / 60.0f},
        {"<key>emissionRate</key><real>-4</real>", 0.0f},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<ParticleDesc> d = read(c.body, &error);
        ASSERT_TRUE(d) << c.body << ": " << error;
        // EXPECT_FLOAT_EQ measures distance in representable values and would accept the largest
        // finite float as infinity, so an infinite rate is compared exactly.
        if (std::isinf(c.rate))
            EXPECT_EQ(d->emissionRate, c.rate) << c.body;
        else
            EXPECT_FLOAT_EQ(d->emissionRate, c.rate) << c.body;
    }
}

TEST(ParticleDesc, ValuesAreCappedAndMissingKeysReadAsZero) {
    struct Case {
        const char* body;
        // Picks the field to check. Integers, flags and enums are turned into float so that one
        // table serves them all.
        std::function<float(const ParticleDesc&)> field;
        float want;
    };
    // Values out of range are pulled to the nearest end without an error: 99999 particles become
    // 5000 and -5 become 0, while 12.6 is rounded to 13. For finishParticleSize -1 is kept and -5
    // becomes 0, whereas a start size of -1 becomes 0. A duration of -3 becomes -1.
    const Case cases[] = {
        {"", [](const ParticleDesc& d) { return static_cast<float>(d.maxParticles); }, 0},
        {"", [](const ParticleDesc& d) { return d.startColor.a; }, 0},
        {"", [](const ParticleDesc& d) { return static_cast<float>(d.blendSource); }, 0},
        {"<key>maxParticles</key><real>-5</real>",
         [](const ParticleDesc& d) { return static_cast<float>(d.maxParticles); }, 0},
        {"<key>maxParticles</key><real>99999</real>",
         [](const ParticleDesc& d) { return static_cast<float>(d.maxParticles); }, 5000},
        {"<key>maxParticles</key><real>12.6</real>",
         [](const ParticleDesc& d) { return static_cast<float>(d.maxParticles); }, 13},
        {"<key>startParticleSize</key><real>10000</real>", [](const ParticleDesc& d) { return d.startSize; },
         4096},
        {"<key>startParticleSize</key><real>-1</real>", [](const ParticleDesc& d) { return d.startSize; }, 0},
        {"<key>finishParticleSize</key><real>-1</real>", [](const ParticleDesc& d) { return d.finishSize; },
         -1},
        {"<key>finishParticleSize</key><real>-5</real>", [](const ParticleDesc& d) { return d.finishSize; },
         0},
        {"<key>finishParticleSize</key><real>5000</real>", [](const ParticleDesc& d) { return d.finishSize; },
         4096},
        {"<key>finishParticleSizeVariance</key><real>3</real>",
         [](const ParticleDesc& d) { return d.finishSizeVariance; }, 3},
        {"<key>particleLifespan</key><real>100</real>",
         [](const ParticleDesc& d) { return d.particleLifespan; }, 60},
        {"<key>particleLifespanVariance</key><real>-2</real>",
         [](const ParticleDesc& d) { return d.particleLifespanVariance; }, 0},
        {"<key>duration</key><real>-3</real>", [](const ParticleDesc& d) { return d.duration; }, -1},
        {"<key>duration</key><real>2.5</real>", [](const ParticleDesc& d) { return d.duration; }, 2.5f},
        {"<key>startColorRed</key><real>2</real>", [](const ParticleDesc& d) { return d.startColor.r; }, 1},
        {"<key>finishColorVarianceBlue</key><real>-1</real>",
         [](const ParticleDesc& d) { return d.finishColorVariance.b; }, 0},
        {"<key>speed</key><real>1e30</real>", [](const ParticleDesc& d) { return d.speed; }, 1e6f},
        {"<key>rotationIsDir</key><true/>",
         [](const ParticleDesc& d) { return d.rotationIsDir ? 1.0f : 0.0f; }, 1},
        {"<key>rotationIsDir</key><real>0</real>",
         [](const ParticleDesc& d) { return d.rotationIsDir ? 1.0f : 0.0f; }, 0},
        {"<key>emitterType</key><real>1</real>",
         [](const ParticleDesc& d) { return static_cast<float>(d.emitterType); }, 1},
        {"<key>blendFuncDestination</key><integer>771</integer>",
         [](const ParticleDesc& d) { return static_cast<float>(d.blendDestination); }, 771},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<ParticleDesc> d = read(c.body, &error);
        ASSERT_TRUE(d) << c.body << ": " << error;
        EXPECT_EQ(c.field(*d), c.want) << c.body;
    }
}

TEST(ParticleDesc, EmbeddedTextureRoundTrip) {
    // Only the signature and the start of a header, not a whole picture: the reader must hand the
    // bytes over without decoding them. The signature matters for the case that is not packed,
    // since plain text in the same place is refused as a texture.
    const std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,
                                            0,    0,   13,  'I', 'H',  'D',  'R',  7};
    struct Case {
        const char* what;
        std::string element;
    };
    const Case cases[] = {
        {"gzip", "<string>" + base64(deflateBytes(png, 15 + 16)) + "</string>"},
        {"zlib", "<string>" + base64(deflateBytes(png, 15)) + "</string>"},
        {"not packed", "<string>" + base64(png) + "</string>"},
        {"as data", "<data>" + base64(deflateBytes(png, 15 + 16)) + "</data>"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<ParticleDesc> d = read("<key>textureImageData</key>" + c.element, &error);
        ASSERT_TRUE(d) << c.what << ": " << error;
        EXPECT_EQ(d->textureImage, png) << c.what;
    }
    // An empty element means there is no picture, and the description is still read.
    const std::optional<ParticleDesc> none = read("<key>textureImageData</key><string></string>");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->textureImage.empty());
}

// What Xcode saves: the same keys in a binary property list.
TEST(ParticleDesc, ReadsBinaryPropertyLists) {
    formats_test::BinaryList b;
    // Declarators are evaluated from left to right, so the keys and values get indices 0 to 5. The
    // key names have 12, 16 and 15 characters, which covers both length forms in ascii.
    const int k1 = b.ascii("maxParticles"), v1 = b.add({0x10, 30});
    const int k2 = b.ascii("particleLifespan"), v2 = b.add({0x23, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0});  // 0.5
    const int k3 = b.ascii("textureFileName"), v3 = b.ascii("dot.png");
    // Added last because it refers to the others by index. 0xD3 is a dict of 3 entries, followed
    // by all key references and then the values in the same order.
    const int top = b.add({0xD3, static_cast<unsigned char>(k1), static_cast<unsigned char>(k2),
                           static_cast<unsigned char>(k3), static_cast<unsigned char>(v1),
                           static_cast<unsigned char>(v2), static_cast<unsigned char>(v3)});
    std::string error;
    // The objects end at byte 84, so their offsets fit in the single bytes that BinaryList uses.
    const std::optional<ParticleDesc> d = readParticleDesc(b.finish(top), &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->maxParticles, 30);
    EXPECT_EQ(d->particleLifespan, 0.5f);
    EXPECT_EQ(d->emissionRate, 60.0f);  // 30 / 0.5
    EXPECT_EQ(d->textureFileName, "dot.png");
}

}  // namespace
}  // namespace eng
