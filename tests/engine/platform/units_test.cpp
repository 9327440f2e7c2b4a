#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/formats/json.h"
#include "engine/platform/frame_clock.h"
#include "engine/platform/json_writer.h"
#include "engine/platform/options.h"

using namespace eng;
using namespace eng::platform;

TEST(JsonWriter, EscapesStringsAndKeepsNumbersFinite) {
    JsonWriter w;
    w.beginObject();
    w.key("s").value(std::string_view("q\"b\\n\n\t\r\x01\x7f end"));
    w.key("f").beginArray().value(0.3f).value(100000.0f).value(-0.5f).value(
        std::numeric_limits<float>::quiet_NaN());
    w.value(std::numeric_limits<float>::infinity()).endArray();
    w.key("d").value(1.0 / 3.0).key("inf").value(-std::numeric_limits<double>::infinity());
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
        FrameClock clock(f, 4);
        std::vector<int> got;
        for (double dt : c.calls) got.push_back(clock.advance(dt));
        EXPECT_EQ(got, c.frames);
    }
    // Ten seconds at a display just below 60 Hz keep pace without drift.
    FrameClock clock(f, 4);
    int total = 0;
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
        error.clear();
        EXPECT_FALSE(parseOptions(bad, &error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}
