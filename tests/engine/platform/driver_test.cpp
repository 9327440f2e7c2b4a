/*
 * Sends command lines to ControlDriver::execute() and checks the JSON that comes back, at once or
 * later from poll(). A fake host records what the driver asks for and ticks the real Director when
 * frames are requested, so game time and the scene tree in the answers are genuine. Headless, a
 * command runs its own frames; in a window the driver stays busy until the host's clock or frame
 * count has moved on. The Director, audio journal, missing-asset list and log sources outlive a
 * test, so they are reset, drained or removed around it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/audio/audio_journal.h"
#include "engine/base/log.h"
#include "engine/formats/json.h"
#include "engine/platform/control_driver.h"
#include "engine/platform/log_sources.h"
#include "engine/runtime/director.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"

using namespace eng;
using namespace eng::platform;

namespace {
// Records what the driver asks for; headless frames tick the real director.
struct FakeHost : ControlHost {
    // False lets the driver ask for frames itself; true makes it wait until clock or frames has
    // moved, which the test then does by hand.
    bool window = false;
    double clock = 0;
    std::uint64_t frames = 0;
    std::vector<std::string> calls;
    // False makes shot() report "disk full"; the request is recorded all the same.
    bool shotWorks = true;

    bool realTime() const override { return window; }
    void runFrames(int n) override {
        calls.push_back("frames " + std::to_string(n));
        // These ticks advance the game time that a wait answers as "t". The clock member is left
        // alone, so a windowed test sets it explicitly.
        for (int i = 0; i < n; ++i) Director::instance().tick();
        frames += static_cast<std::uint64_t>(n);
    }
    std::uint64_t framesRun() const override { return frames; }
    double seconds() const override { return clock; }
    void touch(InputEvent::Type type, Vec2 p) override {
        // std::to_string prints six decimals, so 10.5 is recorded as "10.500000" and the expected
        // strings are spelled that way.
        calls.push_back("touch " + std::to_string(static_cast<int>(type)) + " " + std::to_string(p.x) + " " +
                        std::to_string(p.y));
    }
    void back() override { calls.emplace_back("back"); }
    bool shot(const std::string& file, std::string* error) override {
        calls.push_back("shot " + file);
        if (!shotWorks) *error = "disk full";
        return shotWorks;
    }
};

// A bad answer is recorded as a failure and yields a default value. It uses EXPECT because the
// ASSERT macros cannot be used in a function that returns a value.
json::Value parse(const std::string& s) {
    std::string error;
    auto v = json::parse(s, &error);
    EXPECT_TRUE(v) << s << ": " << error;
    return v ? *v : json::Value();
}

class Driver : public ::testing::Test {
  protected:
    // The Director is a singleton: without a reset, frames and scenes of one test would show up in
    // the next one's "t" and tree.
    void SetUp() override { Director::instance().reset(); }
    void TearDown() override { Director::instance().reset(); }
    // Must stay declared before driver, which is constructed from it; members are built in this
    // order and destroyed in reverse.
    FakeHost host;
    ControlDriver driver{host};
};

class NamedLayer : public Layer {
  public:
    static std::unique_ptr<NamedLayer> create(std::string name) {
        auto l = std::unique_ptr<NamedLayer>(new NamedLayer());
        l->name_ = std::move(name);
        return l;
    }
    // The view points into name_, so it is valid only as long as the layer lives and keeps its
    // name.
    std::string_view className() const override { return name_; }

  private:
    std::string name_;
};
}  // namespace

TEST_F(Driver, MalformedAndUnknownCommandsAnswerAnErrorAndChangeNothing) {
    // Covers missing, extra and non-numeric arguments, negative and non-finite numbers (1e999
    // overflows a double), a wait above the accepted range, a blank path, wrong case, and bytes
    // that are not UTF-8.
    for (const char* line :
         {"wait",    "wait -1",  "wait abc",     "wait 1 2",   "wait nan",   "wait inf",     "wait 3601",
          "wait 1s", "down",     "down 1",       "down 1 2 3", "down x 2",   "move 1e999 0", "up 1,2",
          "key",     "key home", "key back now", "tree 1",     "log x",      "quit now",     "shot",
          "shot   ", "WAIT 1",   "bogus",        "\x80\xff",   "{\"cmd\":1}"}) {
        SCOPED_TRACE(line);
        const auto a = driver.execute(line);
        ASSERT_TRUE(a);
        // Parsing proves that the answer stays valid JSON even when the command itself was
        // unreadable.
        const json::Value v = parse(*a);
        ASSERT_TRUE(v.isObject());
        EXPECT_FALSE(v.find("ok")->boolean());
        ASSERT_TRUE(v.find("error") && v.find("error")->isString());
        EXPECT_FALSE(v.find("error")->string().empty());
    }
    // A refused line must fail before anything reaches the host: not even a frame is run.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(Director::instance().frames(), 0u);
    EXPECT_FALSE(driver.quitRequested());
}

TEST_F(Driver, BlankLinesAreNoCommand) {
    // An empty optional means there is nothing to send back, unlike an error, which is an answer.
    EXPECT_FALSE(driver.execute(""));
    EXPECT_FALSE(driver.execute("  \t\r"));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(Driver, HeadlessCommandsRunTheirFramesAtOnce) {
    struct Case {
        const char* line;
        std::vector<std::string> calls;
        double t;  // the answer's game time, or -1 for {"ok":true}
    };
    // The cases share one Director, so their order matters: "wait 0.5" runs 30 frames at 60 per
    // second, "wait 0" still answers 0.5, and "wait 0.01" needs one whole frame, which gives
    // 31/60. The path in the shot case keeps its inner space.
    const Case cases[] = {
        {"wait 0.5", {"frames 30"}, 0.5},
        {"wait 0", {"frames 0"}, 0.5},
        {"  wait 0.01  ", {"frames 1"}, 31.0 / 60.0},
        {"down 10.5 20", {"touch 0 10.500000 20.000000", "frames 1"}, -1},
        {"move -5 1e3", {"touch 1 -5.000000 1000.000000", "frames 1"}, -1},
        {"up 0 0\r", {"touch 2 0.000000 0.000000", "frames 1"}, -1},
        {"key back", {"back", "frames 1"}, -1},
        {"shot /tmp/x y.png", {"shot /tmp/x y.png"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        host.calls.clear();
        const auto a = driver.execute(c.line);
        ASSERT_TRUE(a);
        EXPECT_EQ(host.calls, c.calls);
        const json::Value v = parse(*a);
        EXPECT_TRUE(v.find("ok")->boolean());
        if (c.t >= 0) {
            EXPECT_DOUBLE_EQ(v.find("t")->number(), c.t);
        } else {
            EXPECT_EQ(*a, R"({"ok":true})");
        }
    }
    host.shotWorks = false;
    const json::Value failed = parse(*driver.execute("shot /nowhere/a.png"));
    EXPECT_FALSE(failed.find("ok")->boolean());
    EXPECT_NE(failed.find("error")->string().find("disk full"), std::string::npos);
    // Quitting is merely flagged; the command is answered like the others.
    EXPECT_EQ(*driver.execute("quit"), R"({"ok":true})");
    EXPECT_TRUE(driver.quitRequested());
}

TEST_F(Driver, InAWindowWaitsAndTouchesAnswerOnceTheirTimeHasPassed) {
    host.window = true;
    // The wait is due at 10 + 1.5 = 11.5 on the host's clock: at 11.4 poll() still has nothing, at
    // exactly 11.5 it answers.
    host.clock = 10;
    EXPECT_FALSE(driver.execute("wait 1.5"));
    EXPECT_TRUE(driver.busy());
    EXPECT_FALSE(driver.poll());
    // A second command during a wait is refused with an error instead of being queued, and the
    // wait goes on undisturbed.
    const auto busy = driver.execute("tree");
    ASSERT_TRUE(busy);
    EXPECT_FALSE(parse(*busy).find("ok")->boolean());
    host.clock = 11.4;
    EXPECT_FALSE(driver.poll());
    host.clock = 11.5;
    const auto done = driver.poll();
    ASSERT_TRUE(done);
    EXPECT_TRUE(parse(*done).find("t"));
    EXPECT_FALSE(driver.busy());

    EXPECT_FALSE(driver.execute("down 1 2"));
    EXPECT_FALSE(driver.poll());
    // A windowed touch is answered after the host has run one more frame; here the clock plays no
    // part.
    host.frames += 1;
    EXPECT_EQ(driver.poll(), R"({"ok":true})");
    // No "frames" entry: in a window the driver never asked the host to run any.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"touch 0 1.000000 2.000000"}));
}

TEST_F(Driver, LogReportsAudioSourcesAndMissingAssetsSinceTheLastLog) {
    // Empties what earlier tests may have left, since the answer is compared as a whole string.
    takeAudioJournal();
    log::takeMissing();
    recordAudioCall({"play", "a \"b\".mp3", 3, true, 0.5f});
    recordAudioCall({"volume", "", 3, false, 0.25f});
    recordAudioCall({"stop", "", 3, false, 0});
    recordAudioCall({"pauseAll", "", 0, false, 0});
    // Quiet silences the message, yet the name must still land in the missing list.
    log::setQuiet(true);
    log::missingAsset("driver-test-missing.png", "cannot be opened");
    log::setQuiet(false);
    int asked = 0;
    // Returns names on the first call and nothing afterwards, so the two answers show that the
    // source is asked afresh for each log.
    addLogSource("ads", [&] {
        ++asked;
        return asked == 1 ? std::vector<std::string>{"ShowBanner", "HideBanner"} : std::vector<std::string>{};
    });
    addLogSource("notes", [] { return std::vector<std::string>{"x\ny"}; });

    const std::string first = *driver.execute("log");
    // Entries carry just the fields that fit the operation: "volume" has no file, "stop" no
    // volume, "pauseAll" not even an id. In the raw string, \n is the two-character JSON escape.
    EXPECT_EQ(first,
              R"({"ok":true,"audio":[{"op":"play","file":"a \"b\".mp3","id":3,"loop":true,"volume":0.5},)"
              R"({"op":"volume","id":3,"volume":0.25},{"op":"stop","id":3},{"op":"pauseAll"}],)"
              R"("ads":["ShowBanner","HideBanner"],"notes":["x\ny"],"missing":["driver-test-missing.png"]})");
    parse(first);
    // Audio and missing names were handed over by the first log and are gone; "notes" reappears
    // because its source returns the same text again.
    EXPECT_EQ(*driver.execute("log"), R"({"ok":true,"audio":[],"ads":[],"notes":["x\ny"],"missing":[]})");
    // The lambda refers to the local counter, so it has to be unregistered before the test
    // returns.
    removeLogSource("ads");
    removeLogSource("notes");
    // Without a source the ads list is still there.
    EXPECT_EQ(*driver.execute("log"), R"({"ok":true,"audio":[],"ads":[],"missing":[]})");
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(Driver, TreeDescribesTheRunningSceneInDrawingOrder) {
    EXPECT_EQ(*driver.execute("tree"), R"({"ok":true,"scene":null,"stack":0,"nodes":[]})");

    auto scene = Scene::create();
    Layer* layer = scene->addChild(NamedLayer::create("View3"));
    layer->setScale(1.0f, 0.8f);
    // A negative z draws the sprite before its own parent, which is what puts it ahead of the
    // layer in the list.
    Sprite* back = layer->addChild(Sprite::create(), -1);
    back->setTag(7);
    Node* group = layer->addChild(std::make_unique<Node>(), 2);
    group->setPosition(100, 200);
    group->setVisible(false);
    ProgressBar* bar = group->addChild(ProgressBar::create(Sprite::create()));
    bar->setContentSize({40, 20});
    bar->setPosition(10, 10);
    bar->setRotation(90);
    bar->setOpacity(254);
    bar->setScale(2.0f, 0.5f);
    Director::instance().runWithScene(std::move(scene));
    bar->runAction(act::delay(5.0));

    const json::Value v = parse(*driver.execute("tree"));
    EXPECT_TRUE(v.find("ok")->boolean());
    EXPECT_EQ(v.find("scene")->string(), "View3");
    EXPECT_EQ(v.find("stack")->number(), 1);
    EXPECT_FALSE(v.find("fading"));
    const auto& nodes = v.find("nodes")->array();
    ASSERT_EQ(nodes.size(), 5u);
    const char* kinds[] = {"scene", "sprite", "layer", "node", "progress"};
    // Ids follow drawing order, so a parent can have the higher id: the sprite is node 1 and its
    // layer node 2. The bar's inner sprite is not listed.
    const double parents[] = {-1, 2, 0, 2, 3};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodes[i].find("id")->number(), static_cast<double>(i));
        EXPECT_EQ(nodes[i].find("kind")->string(), kinds[i]);
        if (parents[i] < 0) {
            EXPECT_TRUE(nodes[i].find("parent")->isNull());
        } else {
            EXPECT_EQ(nodes[i].find("parent")->number(), parents[i]);
        }
        EXPECT_TRUE(nodes[i].find("image")->isNull());
        EXPECT_EQ(nodes[i].find("box")->array().size(), 4u);
    }
    EXPECT_EQ(nodes[1].find("tag")->number(), 7);
    EXPECT_EQ(nodes[1].find("z")->number(), -1);
    // The layer, scaled 0.8 about its centre, has its anchor point in the middle of the screen.
    EXPECT_EQ(nodes[2].find("x")->number(), 384);
    EXPECT_EQ(nodes[2].find("y")->number(), 512);
    // 0.8f widened to double is about 0.8000000119 and would fail here, so the answer has to hold
    // the float's short decimal.
    EXPECT_DOUBLE_EQ(nodes[2].find("scale")->array()[1].number(), 0.8);
    const json::Value& p = nodes[4];
    EXPECT_TRUE(p.find("visible")->boolean());
    // "visible" is the node's own flag, while "shown" also depends on its ancestors: the hidden
    // group hides the bar.
    EXPECT_FALSE(p.find("shown")->boolean());
    EXPECT_EQ(p.find("opacity")->number(), 254);
    EXPECT_EQ(p.find("rotation")->number(), 90);
    EXPECT_EQ(p.find("actions")->number(), 1);
    // 40 x 20, scaled (2, 0.5) and turned a quarter: 10 wide and 80 tall around (110, 210), in a layer
    // squeezed to 0.8 about y 512.
    const auto& box = p.find("box")->array();
    EXPECT_NEAR(box[0].number(), 105, 1e-3);
    EXPECT_NEAR(box[2].number(), 10, 1e-3);
    EXPECT_NEAR(box[3].number(), 80 * 0.8, 1e-3);
    // 512 - 302 * 0.8 = 270.4.
    EXPECT_NEAR(p.find("y")->number(), 512 + (210 - 512) * 0.8, 1e-3);
    EXPECT_FALSE(nodes[3].find("visible")->boolean());
    EXPECT_FALSE(nodes[3].find("shown")->boolean());
}

TEST_F(Driver, TreeDuringAFadeDescribesTheIncomingScene) {
    auto first = Scene::create();
    first->addChild(NamedLayer::create("MainScreen"));
    Director::instance().runWithScene(std::move(first));
    auto next = Scene::create();
    log::setQuiet(true);
    next->addChild(NamedLayer::create("LevelScreen"))->addChild(Sprite::create("no-such-picture.png"));
    log::setQuiet(false);
    // The fade lasts 1 s. The first wait stops 0.1 s into it, and the second brings the total to
    // 1.1 s, past its end.
    Director::instance().replaceScene(std::move(next), 1.0);
    driver.execute("wait 0.1");
    json::Value v = parse(*driver.execute("tree"));
    EXPECT_EQ(v.find("scene")->string(), "LevelScreen");
    EXPECT_TRUE(v.find("fading")->boolean());
    ASSERT_EQ(v.find("nodes")->array().size(), 3u);
    // The requested name is reported even though no such picture could be loaded.
    EXPECT_EQ(v.find("nodes")->array()[2].find("image")->string(), "no-such-picture.png");
    driver.execute("wait 1");
    v = parse(*driver.execute("tree"));
    EXPECT_FALSE(v.find("fading"));
}
