/*
 * Checks the JSON writer, the frame clock and the command-line parser on plain values, with no
 * window or renderer. The writer's output is compared as exact text, and its numbers are also held
 * against a slow reference that tries one digit count after another. The clock is fed made-up time
 * steps and must hand back the right number of frames, so no test waits for real time. The parser
 * is checked for options given, defaults and refused input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/formats/json.h"
#include "engine/platform/frame_clock.h"
#include "engine/platform/json_writer.h"
#include "engine/platform/options.h"

using namespace eng;
using namespace eng::platform;

// JSON has no text for NaN or the infinities, so the writer must put 0 in their place; control
// bytes must leave as escapes and come back unchanged through the parser.
TEST(JsonWriter, EscapesStringsAndKeepsNumbersFinite) {
    JsonWriter w;
    w.beginObject();
    w.key("s").value(std::string_view("q\"b\\n\n\t\r\x01\x7f end"));
    // 0.3f has to come out as 0.3. Widened to double and printed in full it would read
    // 0.30000001192092896.
    w.key("f").beginArray().value(0.3f).value(100000.0f).value(-0.5f).value(
        std::numeric_limits<float>::quiet_NaN());
    w.value(std::numeric_limits<float>::infinity()).endArray();
    w.key("d").value(1.0 / 3.0).key("inf").value(-std::numeric_limits<double>::infinity());
    // The largest 64-bit value has more digits than a double can hold, so it comes out right only
    // if integers are written as integers.
    w.key("n").null().key("b").value(false).key("i").value(-7).key("u").value(
        std::uint64_t{18446744073709551615u});
    w.key("empty").beginObject().endObject();
    w.endObject();
    EXPECT_EQ(w.str(),
              R"({"s":"q\"b\\n\n\t\r\u0001\u007f end","f":[0.3,100000,-0.5,0,0],"d":0.3333333333333333,)"
              R"("inf":0,"n":null,"b":false,"i":-7,"u":18446744073709551615,"empty":{}})");
    std::string error;
    const auto parsed = json::parse(w.str(), &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->find("s")->string(), "q\"b\\n\n\t\r\x01\x7f end");
    EXPECT_DOUBLE_EQ(parsed->find("d")->number(), 1.0 / 3.0);
}

namespace {
// The text the answers have always carried: the fewest %g digits that read back as the same value.
template <class T>
std::string fewestDigits(T v, int maxDigits) {
    char buf[64];
    // Whole numbers below 1e15 are spelled out, so 100000 does not turn into 1e+05. Negative zero
    // passes here too and gives -0.
    if (v == std::trunc(v) && std::fabs(v) < static_cast<T>(1e15)) {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        return buf;
    }
    // The cast back to T decides when to stop: 0.1f matches at one digit because 0.1 rounds to the
    // same float, though the two differ as doubles. 1.0 / 3.0 goes on to 16 digits.
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (static_cast<T>(std::strtod(buf, nullptr)) == v) break;
    }
    return buf;
}
}  // namespace

TEST(JsonWriter, NumbersKeepTheirShortestFormAcrossMagnitudes) {
    // Positions, sizes and scales as a tree answer has them, and the far ends: tiny, parked, huge.
    std::vector<float> floats = {0.1f,      -0.0f, 1.0f / 3.0f, 2.5e-5f, 1e-4f,  123456.7f,
                                 100000.0f, 1e15f, 3.4e38f,     -7.25f,  1e-38f, 16777217.0f};
    std::vector<double> doubles = {0.1, 1.0 / 3.0, 1e-7, 1e21, 123.456, -2.5e-300, 4503599627370497.5};
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::uint32_t x = 12345;
    for (int k = -3000; k <= 3000; k += 7) {
        // Values with a few decimals, and their neighbours a float apart.
        for (const float scale : {0.1f, 0.01f, 0.125f, 0.001f, 0.0001f}) {
            const float f = static_cast<float>(k) * scale;
            // The neighbours look almost like the short decimal but need more digits, which
            // catches a writer that rounds too early.
            floats.insert(floats.end(), {f, std::nextafter(f, 1e9f), std::nextafter(f, -1e9f)});
            doubles.push_back(static_cast<double>(k) * static_cast<double>(scale));
        }
    }
    for (int i = 0; i < 4000; ++i) {
        x = x * 1664525u + 1013904223u;
        // The top four bits give 0 to 15, so the scale runs from 1e-6 to 1e9.
        const float scale = std::pow(10.0f, static_cast<float>(static_cast<int>(x >> 28) - 6));
        floats.push_back(static_cast<float>(x % 2000003) / 997.0f * scale * ((x & 1) ? -1.0f : 1.0f));
        doubles.push_back(static_cast<double>(x) / 7919.0 * static_cast<double>(scale));
    }
    for (const float f : floats) {
        JsonWriter w;
        w.value(f);
        EXPECT_EQ(w.str(), fewestDigits(f, 9)) << f;
    }
    for (const double d : doubles) {
        JsonWriter w;
        w.value(d);
        EXPECT_EQ(w.str(), fewestDigits(d, 17)) << d;
    }
}

TEST(FrameClock, RunsTheFramesTheClockOwesAndClampsStalls) {
    struct Case {
        const char* name;
        std::vector<double> calls;  // real seconds between calls
        std::vector<int> frames;
    };
    const double f = 1.0 / 60.0;
    const Case cases[] = {
        {"one frame a call", {f, f, f}, {1, 1, 1}},
        {"120 Hz display", {f / 2, f / 2, f / 2, f / 2}, {0, 1, 0, 1}},
        {"a stall runs at most four and forgets the rest", {10.0, f}, {4, 1}},
        {"two frames late", {2 * f}, {2}},
        {"no time or negative time", {0, -1.0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new clock for each case, since time left over from one call counts towards the next:
        // two half frames give 0, then 1.
        FrameClock clock(f, 4);
        std::vector<int> got;
        for (double dt : c.calls) got.push_back(clock.advance(dt));
        EXPECT_EQ(got, c.frames);
    }
    // Ten seconds at a display just below 60 Hz keep pace without drift.
    FrameClock clock(f, 4);
    int total = 0;
    // Each step is about 16.694 ms against a frame of 16.667 ms, so the small surplus has to be
    // carried along to reach 600 frames in 599 calls.
    for (int i = 0; i < 599; ++i) total += clock.advance(10.0 / 599);
    EXPECT_NEAR(total, 600, 1);
}

TEST(Options, ParsesTheCommandLine) {
    std::string error;
    auto o = parseOptions({"--headless", "--control", "--seed", "7", "--phone", "--banner", "90",
                           "--demo-ads", "--assets", "/a", "--size", "300x400", "--frames", "12"},
                          &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->control);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_TRUE(o->phone);
    EXPECT_EQ(o->banner, 90);
    EXPECT_TRUE(o->demoAds);
    EXPECT_EQ(o->assets, "/a");
    EXPECT_EQ(o->frame, (Size{300, 400}));
    EXPECT_EQ(o->frames, 12u);
    // An empty command line is valid and yields the defaults.
    o = parseOptions({}, &error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->frames);
    EXPECT_FALSE(o->demoAds);
    EXPECT_EQ(o->banner, 0);
    EXPECT_EQ(o->frame, (Size{768, 1024}));
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--frames"},
                                                {"--frames", "-1"},
                                                {"--frames", "x"},
                                                {"--size", "10x10"},
                                                {"--seed", "1.5"},
                                                {"--banner", "-3"},
                                                {"--nope"}}) {
        // Emptied first, so a message left by the previous bad input cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(parseOptions(bad, &error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}
