// Hostile and broken files: each must give an error that says what is wrong, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/formats/atlas.h"
#include "engine/formats/particle_desc.h"
#include "engine/formats/skeleton_data.h"
#include "tests/engine/formats/helpers.h"

namespace eng {
namespace {

using formats_test::base64;
using formats_test::bytes;
using formats_test::deflateBytes;
using formats_test::plistDict;

// Picks the reader that a case's text is handed to. A new value needs its own branch in the switch
// of the first test; without one the error would stay empty and the case would fail on its
// message.
enum class Kind { Particle, Skeleton, Atlas };

// One broken text together with the complaint it must cause. Where the rule lies deep in the file,
// the text is otherwise well formed, since a reader that stops at an earlier error would give
// another message.
struct BadFile {
    const char* what;
    Kind kind;
    std::string text;
    // Searched for anywhere in the message, so an empty string would match everything and check
    // nothing. The pointer is not copied, which suits string literals.
    const char* error;  ///< a part of the expected message
};

// Builds the oversized inputs for the limits on nesting, keys, bones, pages and regions. The
// copies are joined with nothing between them, so a separator has to be part of s: repeat("{},",
// 2) gives {},{}, and the caller adds a last {} to end the JSON list properly.
std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Wraps rest in a skeleton that is sound by itself: the bones root and arm, and the slot s on arm.
// As rest lands between the slots and the closing brace, it must be empty or begin with a comma,
// and it may refer to those names; leg, t and knee are unknown because they are not listed here.
std::string skeleton(const std::string& rest) {
    // The truncated JSON case keeps the first 40 characters of this text, which end just after the
    // a of "arm", hence its message of an unterminated string at offset 40. A change to the start
    // of this line moves that cut and the expected message with it.
    return R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
               "slots": [{"name": "s", "bone": "arm"}])" +
           rest + "}";
}

// Lists the cases, built anew on each call. The expected messages also fix where an error is
// reported: a path such as bones[0].x for a skeleton, a line counted from 1 for an atlas. Some fix
// the order of the checks too: the 1000 bones that share the name b must be refused as too many,
// not as duplicates, so the count has to be checked before the names are compared.
std::vector<BadFile> badFiles() {
    // Some numbers behind the cases: a region at x 60 with width 8 ends at 68 on a page 64 wide.
    // Six uvs make three vertices, so triangle index 3 is one past the last, 2. A vertex list
    // longer than the uvs is weighted, each vertex giving its bone count and then bone, x, y and
    // weight; [1, 7, 0, 0, 1] thus names bone 7 where there are two. A deform key at offset 1 with
    // two values ends at 3 in a mesh of two numbers.
    return {
        // Particle descriptions.
        {"empty particle file", Kind::Particle, "", "empty file"},
        {"not XML", Kind::Particle, "{\"angle\": 3}", "not a property list: offset 0: expected an element"},
        {"non-plist XML", Kind::Particle, "<?xml version=\"1.0\"?><svg width=\"3\"></svg>",
         "unknown element <svg>"},
        {"entity declarations", Kind::Particle,
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;\">]>"
         "<plist><dict><key>textureFileName</key><string>&lol2;</string></dict></plist>",
         "declarations in the document type are not allowed"},
        {"external entity", Kind::Particle,
         "<!DOCTYPE plist SYSTEM \"file:///etc/passwd\" [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><plist/>",
         "declarations in the document type are not allowed"},
        {"truncated plist", Kind::Particle, plistDict("<key>angle</key><real>1</real>").substr(0, 180),
         "not a property list"},
        {"root is not a dict", Kind::Particle, "<plist><array/></plist>", "not a dict"},
        {"deep nesting", Kind::Particle, "<plist>" + repeat("<array>", 10000), "nesting too deep"},
        {"wrong type", Kind::Particle, plistDict("<key>angle</key><string>ninety</string>"),
         "angle: expected a number, found string"},
        {"NaN", Kind::Particle, plistDict("<key>speed</key><real>nan</real>"), "speed: not a finite number"},
        {"infinity", Kind::Particle, plistDict("<key>gravityy</key><real>-inf</real>"),
         "gravityy: not a finite number"},
        {"overflowing real", Kind::Particle, plistDict("<key>gravityy</key><real>1e999</real>"),
         "bad <real> value"},
        {"unknown emitter type", Kind::Particle, plistDict("<key>emitterType</key><real>2</real>"),
         "emitterType: unknown emitter type"},
        {"unknown blend factor", Kind::Particle,
         plistDict("<key>blendFuncSource</key><integer>9999</integer>"),
         "blendFuncSource: unknown blend factor"},
        {"texture name not a string", Kind::Particle, plistDict("<key>textureFileName</key><real>1</real>"),
         "textureFileName: expected a string"},
        {"truncated binary property list", Kind::Particle, "bplist00\xd1\x01\x02",
         "binary property list: too short"},

        // Skeletons.
        {"empty skeleton file", Kind::Skeleton, "", "empty file"},
        {"truncated JSON", Kind::Skeleton, skeleton("").substr(0, 40),
         "not JSON: offset 40: unterminated string"},
        {"deep nesting", Kind::Skeleton, repeat("[", 100000), "nesting too deep"},
        {"top is not an object", Kind::Skeleton, "[1, 2]", "expected an object at the top"},
        {"bones not an array", Kind::Skeleton, R"({"bones": {"root": {}}})",
         "bones: expected array, found object"},
        {"wrong type of number", Kind::Skeleton, R"({"bones": [{"name": "root", "x": "12"}]})",
         "bones[0].x: expected number, found string"},
        {"number out of range", Kind::Skeleton, R"({"bones": [{"name": "root", "y": 1e300}]})",
         "bones[0].y: out of range"},
        {"overflowing number", Kind::Skeleton, R"({"bones": [{"name": "root", "y": 1e999}]})",
         "number out of range"},
        {"bone without a name", Kind::Skeleton, R"({"bones": [{"x": 1}]})", "bones[0].name: missing"},
        {"unknown parent", Kind::Skeleton, R"({"bones": [{"name": "root"}, {"name": "a", "parent": "hip"}]})",
         "bones[1]: unknown parent bone \"hip\""},
        {"child before parent", Kind::Skeleton,
         R"({"bones": [{"name": "a", "parent": "root"}, {"name": "root"}]})",
         "bones[0]: unknown parent bone \"root\""},
        {"duplicate bone", Kind::Skeleton, R"({"bones": [{"name": "root"}, {"name": "root"}]})",
         "duplicate bone"},
        {"too many bones", Kind::Skeleton, "{\"bones\": [" + repeat("{\"name\": \"b\"},", 1000) + "{}]}",
         "bones: too many"},
        {"slot on unknown bone", Kind::Skeleton,
         R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "x"}]})",
         "slots[0]: unknown bone \"x\""},
        {"bad slot colour", Kind::Skeleton,
         R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": "red"}]})",
         "slots[0].color: expected RRGGBBAA"},
        {"skin of unknown slot", Kind::Skeleton,
         skeleton(R"(, "skins": [{"name": "default", "attachments": {"t": {}}}])"),
         "skins[0].attachments.t: unknown slot"},
        {"skins of the wrong type", Kind::Skeleton, skeleton(R"(, "skins": 3)"),
         "skins: expected array or object"},
        {"negative attachment size", Kind::Skeleton,
         skeleton(R"(, "skins": {"default": {"s": {"a": {"width": -4}}}})"),
         "skins.default.s.a: negative size"},
        {"animation of unknown bone", Kind::Skeleton,
         skeleton(R"(, "animations": {"walk": {"bones": {"leg": {"rotate": []}}}})"),
         "animations.walk.bones.leg: unknown bone"},
        {"animation of unknown slot", Kind::Skeleton,
         skeleton(R"(, "animations": {"walk": {"slots": {"t": {"attachment": []}}}})"),
         "animations.walk.slots.t: unknown slot"},
        {"keys out of order", Kind::Skeleton,
         skeleton(R"(, "animations": {"w": {"bones": {"arm": {"rotate": [{"time": 1}, {"time": 0.5}]}}}})"),
         "animations.w.bones.arm.rotate[1].time: keys out of order"},
        {"negative time", Kind::Skeleton,
         skeleton(R"(, "animations": {"w": {"bones": {"arm": {"translate": [{"time": -1}]}}}})"),
         "animations.w.bones.arm.translate[0].time: negative"},
        {"unknown curve", Kind::Skeleton,
         skeleton(R"(, "animations": {"w": {"bones": {"arm": {"scale": [{"curve": "bouncy"}]}}}})"),
         "scale[0].curve: unknown curve"},
        {"short curve", Kind::Skeleton,
         skeleton(R"(, "animations": {"w": {"bones": {"arm": {"rotate": [{"curve": [0.1, 0.2]}]}}}})"),
         "rotate[0].curve: expected 4 numbers"},
        {"keys not an array", Kind::Skeleton,
         skeleton(R"(, "animations": {"w": {"slots": {"s": {"color": {"time": 0}}}}})"),
         "animations.w.slots.s.color: expected array, found object"},
        {"attachment key name not a string", Kind::Skeleton,
         skeleton(R"(, "animations": {"w": {"slots": {"s": {"attachment": [{"name": 4}]}}}})"),
         "attachment[0].name: expected string, found number"},
        {"bone animated twice", Kind::Skeleton,
         skeleton(R"(, "animations": {"w": {"bones": {"arm": {}, "arm": {}}}})"), "bone animated twice"},
        {"too many keys", Kind::Skeleton,
         skeleton(R"(, "animations": {"w": {"bones": {"arm": {"rotate": [)" + repeat("{},", 100000) +
                  "{}]}}}}"),
         "too many keys"},

        {"format version from the future", Kind::Skeleton, R"({"skeleton": {"spine": "5.0.1"}})",
         "skeleton.spine: format version 5.0.1 is not supported (2.x to 4.x are)"},
        {"4.x curve with too few numbers", Kind::Skeleton,
         R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "b"}], "animations": {"a": {"bones": {"b":
             {"translate": [{"curve": [0.1, 0, 0.9, 1]}, {"time": 1}]}}}}})",
         "translate[0].curve: expected 8 numbers"},
        {"unknown inheritance", Kind::Skeleton, R"({"bones": [{"name": "b", "transform": "sideways"}]})",
         "bones[0]: unknown transform inheritance \"sideways\""},
        {"unknown blend", Kind::Skeleton,
         R"({"bones": [{"name": "b"}], "slots": [{"name": "s", "bone": "b", "blend": "burn"}]})",
         "slots[0].blend: unknown blend mode"},
        {"ik chain not parent and child", Kind::Skeleton,
         R"({"bones": [{"name": "a"}, {"name": "b"}, {"name": "t"}],
             "ik": [{"name": "k", "bones": ["a", "b"], "target": "t"}]})",
         "ik[0].bones: the second bone must be the child of the first"},
        {"ik on its own target", Kind::Skeleton,
         R"({"bones": [{"name": "a"}], "ik": [{"name": "k", "bones": ["a"], "target": "a"}]})",
         "a bone cannot reach for itself"},
        {"transform constraint on its own target", Kind::Skeleton,
         R"({"bones": [{"name": "a"}], "transform": [{"name": "k", "bones": ["a"], "target": "a"}]})",
         "a bone cannot follow itself"},
        {"ik keys of an unknown constraint", Kind::Skeleton,
         skeleton(R"(, "animations": {"w": {"ik": {"knee": [{"time": 0}]}}})"),
         "animations.w.ik.knee: unknown constraint"},
        {"mesh triangle out of range", Kind::Skeleton,
         skeleton(R"(, "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1],
             "triangles": [0, 1, 3], "vertices": [0, 0, 1, 0, 1, 1]}}}})"),
         "skins.default.s.m.triangles: index out of range"},
        {"weighted mesh on an unknown bone", Kind::Skeleton,
         skeleton(R"(, "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0, 0],
             "triangles": [], "vertices": [1, 7, 0, 0, 1]}}}})"),
         "skins.default.s.m.vertices: unknown bone"},
        {"weighted mesh cut short", Kind::Skeleton,
         skeleton(R"(, "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0, 0, 1, 1],
             "triangles": [], "vertices": [1, 0, 0, 0, 1, 2, 1]}}}})"),
         "skins.default.s.m.vertices: too few values"},
        {"linked mesh without its parent", Kind::Skeleton,
         skeleton(R"(, "skins": {"default": {"s": {"l": {"type": "linkedmesh", "parent": "m"}}}})"),
         "skins.default.s.l: linked mesh \"m\" not found"},
        {"deform keys of a region", Kind::Skeleton, skeleton(R"(, "skins": {"default": {"s": {"r": {}}}},
             "animations": {"w": {"deform": {"default": {"s": {"r": [{"time": 0}]}}}}})"),
         "animations.w.deform.default.s.r: no mesh of that name in the skin"},
        {"deform keys longer than the mesh", Kind::Skeleton,
         skeleton(
             R"(, "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0, 0], "vertices": [0, 0]}}}},
             "animations": {"w": {"deform": {"default": {"s": {"m": [{"offset": 1, "vertices": [1, 2]}]}}}}})"),
         "more vertices than the mesh has"},
        {"draw order offset outside the slots", Kind::Skeleton,
         skeleton(R"(, "animations": {"w": {"drawOrder": [{"offsets": [{"slot": "s", "offset": 1}]}]}})"),
         "animations.w.drawOrder[0]: offset of \"s\" out of place"},
        {"unknown event", Kind::Skeleton,
         skeleton(R"(, "animations": {"w": {"events": [{"time": 0, "name": "boom"}]}})"),
         "animations.w.events[0]: unknown event \"boom\""},

        // Atlases.
        {"empty atlas", Kind::Atlas, "", "no pages"},
        {"setting before the page", Kind::Atlas, "size: 4, 4\np.png\n",
         "line 1: a setting before any page name"},
        {"negative size", Kind::Atlas, "p.png\nsize: 64, 64\nr\n  xy: 0, 0\n  size: -3, 4\n",
         "line 5: number out of range"},
        {"absurd page size", Kind::Atlas, "p.png\nsize: 100000, 64\n", "line 2: number out of range"},
        {"overflowing number", Kind::Atlas, "p.png\nsize: 99999999999999999999, 64\n",
         "line 2: not a whole number"},
        {"not a number", Kind::Atlas, "p.png\nr\n  xy: one, two\n", "line 3: not a whole number"},
        {"missing number", Kind::Atlas, "p.png\nr\n  size: 4\n", "line 3: expected 2 numbers"},
        {"extra number", Kind::Atlas, "p.png\nr\n  size: 4, 4, 4\n", "line 3: expected 2 numbers"},
        {"unknown rotation", Kind::Atlas, "p.png\nr\n  rotate: 45\n", "line 3: unknown rotation"},
        {"region outside its page", Kind::Atlas, "p.png\nsize: 64, 64\nr\n  xy: 60, 0\n  size: 8, 8\n",
         "line 3: region \"r\" reaches outside its page"},
        {"too many pages", Kind::Atlas, repeat("p.png\n\n", 257), "too many pages"},
        {"too many regions", Kind::Atlas, "p.png\n" + repeat("r\n", 100001), "too many regions"},
    };
}

// Runs every case through its reader with checks that do not stop the loop, so one run shows all
// the cases that fail.
TEST(BadFiles, EachGivesAnErrorAndNothingElse) {
    for (const BadFile& f : badFiles()) {
        const std::vector<unsigned char> data = bytes(f.text);
        // New for each case, so that a message left by the one before cannot satisfy this one's
        // search.
        std::string error;
        bool read = false;
        switch (f.kind) {
            case Kind::Particle:
                read = readParticleDesc(data, &error).has_value();
                break;
            case Kind::Skeleton:
                read = readSkeletonData(data, 1.0f, &error).has_value();
                break;
            case Kind::Atlas:
                read = readAtlas(data, &error).has_value();
                break;
        }
        // Both checks are needed: a reader that refuses the file for another reason passes this
        // one and is caught by the message.
        EXPECT_FALSE(read) << f.what;
        EXPECT_NE(error.find(f.error), std::string::npos) << f.what << ": got \"" << error << "\"";
    }
}

// The embedded picture only stands in for a missing texture file: a broken one leaves the rest readable.
TEST(BadFiles, BrokenEmbeddedTexturesLeaveTheDescriptionReadable) {
    // 1 MiB of zeros; packed 16 times over it unpacks to the 16 MiB noted below, while the packed
    // data stays small, as equal bytes compress very well.
    const std::vector<unsigned char> zeros(1 << 20, 0);
    const std::vector<unsigned char> bomb = deflateBytes(zeros, 15 + 16, 16);  // 16 MiB unpacked
    // In zlib, window bits of 15 plus 16 ask for a gzip wrapper instead of a zlib one. This stream
    // is good as it stands; the truncated and the corrupt case are each spoiled from it.
    std::vector<unsigned char> gz =
        deflateBytes(bytes("\x89PNG\r\n\x1a\n and some more bytes of an image"), 15 + 16);
    // Copied before the byte below is changed, so this half is at fault only for ending early,
    // well before the gzip trailer.
    const std::vector<unsigned char> truncated(gz.begin(),
                                               gz.begin() + static_cast<std::ptrdiff_t>(gz.size() / 2));
    // A plain gzip header takes 10 bytes, so index 12 is the third byte of the compressed data;
    // flipping all its bits damages the stream while the header still names it as gzip.
    gz[12] ^= 0xFF;
    const struct {
        const char* what;
        std::string payload;
        const char* error;
    } cases[] = {
        {"bad base64", "H4sI*AAA", "textureImageData: bad base64"},
        {"gzip bomb", base64(bomb), "unpacked data too large"},
        {"truncated gzip", base64(truncated), "compressed data is truncated"},
        {"corrupt gzip", base64(gz), "compressed data is corrupt"},
        {"neither gzip nor zlib", base64(bytes("plain text, not packed")),
         "textureImageData: embedded texture"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Two good keys stand before the broken picture, and both are read back below to show that
        // its failure does not undo them.
        const std::optional<ParticleDesc> d = readParticleDesc(
            bytes(plistDict(std::string("<key>textureFileName</key><string>dot.png</string>"
                                        "<key>maxParticles</key><real>3</real>") +
                            "<key>textureImageData</key><string>" + c.payload + "</string>")),
            &error);
        ASSERT_TRUE(d) << c.what << ": " << error;
        EXPECT_EQ(d->maxParticles, 3) << c.what;
        EXPECT_EQ(d->textureFileName, "dot.png") << c.what;
        EXPECT_TRUE(d->textureImage.empty()) << c.what;
        EXPECT_NE(d->textureImageError.find(c.error), std::string::npos)
            << c.what << ": got \"" << d->textureImageError << "\"";
    }
}

// Sends files through the loaders, which find them by name below the asset root and report a
// failure to the log's missing list. The good files come first, to show that success leaves that
// list empty; then the bad and absent ones are asked for twice.
TEST(BadFiles, LoadersLogOneLinePerBrokenOrMissingFile) {
    log::setQuiet(true);
    log::takeMissing();
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "formats_loaders";
    std::filesystem::create_directories(dir);
    // A good and a bad file for each of the three formats. The bad ones break one rule each: a
    // dict where a number belongs, a parent bone that does not exist, a negative position.
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"good.plist", plistDict("<key>maxParticles</key><real>7</real>")},
        {"bad.plist", plistDict("<key>angle</key><dict/>")},
        {"good.json", R"({"bones": [{"name": "root"}]})"},
        {"bad.json", R"({"bones": [{"name": "a", "parent": "b"}]})"},
        {"good.atlas", "p.png\nr\n  xy: 1, 2\n"},
        {"bad.atlas", "p.png\nr\n  xy: -1, 2\n"},
    };
    // The temporary stream is closed at the end of the statement, so each file is complete before
    // a loader opens it; binary mode keeps the line ends as written.
    for (const auto& f : files) std::ofstream(dir / f.name, std::ios::binary) << f.text;
    assets::setRoot(dir.string());

    const std::optional<ParticleDesc> particles = loadParticleDesc("good.plist");
    ASSERT_TRUE(particles);
    EXPECT_EQ(particles->maxParticles, 7);
    const std::optional<SkeletonData> skeleton = loadSkeletonData("good.json", 2.0f);
    ASSERT_TRUE(skeleton);
    EXPECT_EQ(skeleton->bones.size(), 1u);
    const std::optional<Atlas> atlas = loadAtlas("good.atlas");
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->findRegion("r"));
    EXPECT_EQ(atlas->findRegion("r")->y, 2);
    EXPECT_TRUE(log::takeMissing().empty());

    for (int pass = 0; pass < 2; ++pass) {  // a second failure of the same file is not logged again
        EXPECT_FALSE(loadParticleDesc("bad.plist"));
        EXPECT_FALSE(loadSkeletonData("bad.json"));
        EXPECT_FALSE(loadAtlas("bad.atlas"));
        EXPECT_FALSE(loadParticleDesc("absent.plist"));
        EXPECT_FALSE(loadSkeletonData("absent.json"));
        // Reported under the name that was asked for, dots included, so it is an entry apart from
        // bad.atlas.
        EXPECT_FALSE(loadAtlas("../bad.atlas"));
    }
    // Twelve failing calls leave six names. Comparing vectors also fixes the order, which is that
    // of the first failures; takeMissing() empties the list for the next test.
    EXPECT_EQ(log::takeMissing(), (std::vector<std::string>{"bad.plist", "bad.json", "bad.atlas",
                                                            "absent.plist", "absent.json", "../bad.atlas"}));
    log::setQuiet(false);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// An attachment type the engine cannot draw is not an error: the skeleton loads without it, and
// one line says what was left out, however often the file is loaded.
TEST(BadFiles, WhatIsLeftOutIsLoggedOnceAFile) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "formats_left_out";
    std::filesystem::create_directories(dir);
    // The name is used by no other test here; as the line is logged once for a file, an earlier
    // load of the same name could leave nothing to capture.
    std::ofstream(dir / "paths.json", std::ios::binary)
        << R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
               "skins": {"default": {"s": {"h": {"type": "hologram"}}}}})";
    assets::setRoot(dir.string());
    // The line has to reach stderr to be captured, so quiet mode is switched off here rather than
    // left to the state of the test before.
    log::setQuiet(false);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(loadSkeletonData("paths.json"));
    const std::string out = testing::internal::GetCapturedStderr();
    log::setQuiet(true);
    // The whole of stderr is compared, so a repeated line or any other output fails the test too.
    EXPECT_EQ(
        out,
        "[skeleton] paths.json: drawn without what this engine does not support: \"hologram\" attachments\n");
    EXPECT_TRUE(log::takeMissing().empty());  // it did load
}

}  // namespace
}  // namespace eng
