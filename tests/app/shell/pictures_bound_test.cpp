// The pictures the game holds along each road of the screenshot scripts, played headless with every
// frame's pictures made (and frames drawn often enough that pictures shown turned or scaled are made
// whole, as drawing makes them): no scene holds more than its bound, and a change of scene holds little
// more than the larger of its two scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/ad/admob_manager.h"
#include "app/ad/desktop_ad_side.h"
#include "app/app_delegate.h"
#include "engine/platform/control_driver.h"
#include "engine/platform/host.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_walk.h"
#include "tests/support/game_stage.h"
#include "tools/shots/roads.h"

namespace shots {
// A road's name in the test's listing.
void PrintTo(const Road& road, std::ostream* os) {
    *os << road.script;
}
}  // namespace shots

namespace {
using namespace eng;

// 48 MiB, that is 48 x 1,048,576 = 50,331,648 bytes. It is checked against the highest count of
// the whole road, so the frames of a fade, when two scenes may hold pictures at once, must stay
// under it too.
constexpr std::size_t kSceneBound = 48u << 20;
// A factor on the larger of the two scenes: with 20 MiB held before and 30 MiB after, the change
// may reach 33 MiB.
constexpr double kChangeSlack = 1.10;
constexpr int kDrawEvery = 6;  // frames

// One entry into a scene, in bytes of pictures held: `before` is read ahead of the frame that
// brought the scene in, `peak` is the highest count until its fade is over, `after` is the count
// when the scene was last seen running.
struct Change {
    std::string scene;
    std::size_t before = 0, peak = 0, after = 0;
};

// Stands between the script driver and the real host. Input and clocks pass straight through, but
// frames are run here one by one, so that the held bytes can be read around each step.
class CountingHost final : public platform::ControlHost {
  public:
    explicit CountingHost(platform::Host& host) : host_(host) {}

    bool realTime() const override { return false; }
    std::uint64_t framesRun() const override { return host_.framesRun(); }
    double seconds() const override { return host_.seconds(); }
    void touch(platform::InputEvent::Type type, Vec2 design) override { host_.touch(type, design); }
    void back() override { host_.back(); }
    // Reports success without taking a picture, so the scripts' shot commands pass and the road
    // goes on.
    bool shot(const std::string&, std::string*) override { return true; }
    // Stops short of `n` once the host is done, so a script that ends the game does not step it
    // further.
    void runFrames(int n) override {
        for (int i = 0; i < n && !host_.done(); ++i) frame();
    }

    std::vector<Change> changes;
    std::size_t most = 0;
    std::string mostWhere;

  private:
    std::size_t held() const { return host_.renderer().textures().heldBytes(); }

    // Runs one frame: count, step, note a new scene, have the pictures made, count again. The
    // first count must come before the step, since a new scene may already load pictures while it
    // is being built.
    void frame() {
        Director& d = Director::instance();
        const std::size_t before = held();
        host_.processEvents();
        host_.step();
        Scene* top = d.runningScene();
        // Scenes are told apart by serial, not by class name, so going from one scene to another
        // of the same class still counts as a change. So does a return to a scene that was
        // covered.
        if (top && top->serial() != scene_) {
            scene_ = top->serial();
            if (!changes.empty()) changes.back().after = before;
            // The peak starts at `before`, so it can never be lower than what the old scene held.
            changes.push_back({std::string(top->className()), before, before, 0});
            inChange_ = true;
        }
        render::Renderer& r = host_.renderer();
        if (Scene* s = d.sceneToDraw()) {
            // The counter is raised first, so frames 6, 12, 18 and so on are really drawn; the
            // others only gather the batches and ask for their pictures.
            if (++frames_ % kDrawEvery == 0) {
                r.begin(d.visibleSize());
                r.drawScene(*s);
            } else {
                list_.clear();
                // The visible area grown by one unit on each side: the origin moves by -1, so the
                // size needs +2.
                const Rect visible{-1.0f, -1.0f, d.visibleSize().width + 2.0f, d.visibleSize().height + 2.0f};
                render::collect(*s, list_, &visible);
                for (const DrawBatch& b : list_.batches()) {
                    if (b.texture != kNoTexture) r.textures().picture(b.texture);
                }
            }
        }
        // Read after the pictures were asked for, so what this frame made is included.
        const std::size_t now = held();
        if (now > most) {
            most = now;
            mostWhere = top ? top->className() : "";
        }
        // The flag is cleared only after the peak is taken. A change without a fade is therefore
        // measured for its first frame, and one with a fade up to and including the first frame
        // that no longer has it.
        if (!changes.empty() && inChange_) changes.back().peak = std::max(changes.back().peak, now);
        if (!d.fade()) inChange_ = false;
        // Overwritten every frame, so the value left is that of the scene's last frame.
        if (!changes.empty()) changes.back().after = now;
    }

    platform::Host& host_;
    std::uint64_t scene_ = 0;
    std::uint64_t frames_ = 0;
    bool inChange_ = false;
    DrawList list_;
};

using shots::Road;

// Starts the whole game headless for one road and closes it again, so no road inherits pictures or
// state from another.
class PicturesBound : public ::testing::TestWithParam<Road> {
  protected:
    void SetUp() override {
        game_test::ResetGame();
        log::setQuiet(true);
        platform::Options o;
        o.headless = true;
        // A fixed seed, so that each run of a road starts from the same one.
        o.seed = 7;
        platform::setOptions(o);
        app_ = NativeInit();
        platform::AppHooks hooks;
        hooks.start = [this] {
            // The ad side is put in before the launch call and takes its time from the director,
            // so it follows the game's frames and not the wall clock.
            AdmobManager::UseSide(
                std::make_unique<DesktopAdSide>(0, [] { return Director::instance().time(); }));
            app_->applicationDidFinishLaunching();
        };
        std::string error;
        ASSERT_TRUE(host_.open(o, hooks, &error)) << error;
    }
    // The host closes while the app still exists, because the start hook given to it reaches the
    // app through this fixture.
    void TearDown() override {
        host_.close();
        app_.reset();
        log::setQuiet(false);
        game_test::LeaveGame();
    }

    std::unique_ptr<AppDelegate> app_;
    platform::Host host_;
};

TEST_P(PicturesBound, NoSceneHoldsMoreThanItsBoundNorAChangeMoreThanItsLargerScene) {
    const Road& road = GetParam();
    CountingHost counting(host_);
    platform::ControlDriver driver(counting);
    std::vector<std::string> lines = shots::ScriptLines(road.script);
    ASSERT_FALSE(lines.empty()) << "no script " << road.script;
    // A road can go on past its script: its extra commands run in the same game, after the
    // script's own.
    lines.insert(lines.end(), road.after.begin(), road.after.end());
    for (const std::string& line : lines) {
        const auto answer = driver.execute(line);
        // `rfind` from position 0 matches the start of the answer only. A missing answer fails as
        // well and is printed as an empty string.
        ASSERT_TRUE(answer && answer->rfind("{\"ok\":true", 0) == 0) << line << " -> " << answer.value_or("");
    }
    // The first scene makes an entry too, so three entries mean at least two real changes.
    ASSERT_GE(counting.changes.size(), 3u) << "the road went nowhere";
    EXPECT_LE(counting.most, kSceneBound) << "most held in " << counting.mostWhere;
    // Entry 0 is the first scene, which has no scene before it to be compared with.
    for (std::size_t i = 1; i < counting.changes.size(); ++i) {
        const Change& c = counting.changes[i];
        const double larger = static_cast<double>(std::max(c.before, c.after));
        EXPECT_LE(static_cast<double>(c.peak), kChangeSlack * larger)
            << "entering " << c.scene << " (change " << i << "): " << c.peak << " bytes held, " << c.before
            << " before, " << c.after << " after";
    }
}

// The script's name becomes part of the test's name, so it must be unique among the roads and made
// of letters, digits and underscores, as googletest demands.
INSTANTIATE_TEST_SUITE_P(Roads, PicturesBound, ::testing::ValuesIn(shots::Roads()),
                         [](const auto& road) { return std::string(road.param.script); });
}  // namespace
