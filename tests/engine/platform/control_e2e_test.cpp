// The demo program driven through its standard input, as automation drives the game.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/formats/json.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// `status` keeps its -1 when no child was started, so a failed pipe can't pass for an exit code of
// 0.
struct Outcome {
    std::vector<std::string> lines;  // standard output
    int status = -1;
};

// Runs `argv` with `input` on its standard input; standard error is dropped.
Outcome run(const std::vector<std::string>& argv, const std::string& input) {
    // Two one-way channels: the parent writes the script to in[1] and the child reads it from
    // in[0]; the child prints to out[1] and the parent reads from out[0].
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        std::freopen("/dev/null", "w", stderr);
        // The child must drop its own copy of the writing end, or its standard input would never
        // reach the end: a pipe ends only when all its writers are closed.
        close(in[1]);
        close(out[0]);
        // The dummy drivers let the program open a window and play sound on a machine with neither
        // display nor sound card.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> args;
        // execv wants a null-terminated array of non-const pointers; they point into `argv`, which
        // stays alive up to the call.
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output
        // inherited from the test process, and 127 matches no status the tests expect.
        _exit(127);
    }
    // The parent lets go of the child's ends; with out[1] still open here, the read loop below
    // would never see the end of the output.
    close(in[0]);
    close(out[1]);
    // Small scripts fit the pipe, so writing all first cannot block on a child waiting to be read.
    std::size_t done = 0;
    // write may take only part of the data, so the loop goes on from `done` until everything is
    // sent or a write fails.
    while (done < input.size()) {
        const ssize_t n = write(in[1], input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // This gives the child the end of its input, which is what stops a session whose script has no
    // command to finish it.
    close(in[1]);
    std::string text;
    char buf[65536];
    // Reads until the child's output is closed, and before waitpid: a child with more output than
    // the pipe holds would otherwise block while the parent waits for it.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    Outcome r;
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit gives its own code, a death by signal 128 plus the signal number, as shells
    // report it: an abort (6) becomes 134.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
    return r;
}

// Turns each output line into a value, so that element i answers the i-th command that gets an
// answer. A line that doesn't parse fails the test but is left out, which shifts the later ones;
// callers check the size before they index.
std::vector<json::Value> parseAll(const Outcome& r) {
    std::vector<json::Value> out;
    for (const std::string& line : r.lines) {
        std::string error;
        auto v = json::parse(line, &error);
        EXPECT_TRUE(v && v->isObject()) << line << ": " << error;
        if (v) out.push_back(*v);
        if (v && v->isObject()) {
            EXPECT_TRUE(v->find("ok") && v->find("ok")->isBool()) << line;
        }
    }
    return out;
}

// The first node in tree order that shows `image`, or null. The pointer leads into `tree`, which
// must outlive it.
const json::Value* nodeWithImage(const json::Value& tree, const std::string& image) {
    for (const json::Value& n : tree.find("nodes")->array()) {
        if (n.find("image")->isString() && n.find("image")->string() == image) return &n;
    }
    return nullptr;
}

// These pointers also lead into `tree`, so it has to stay alive and unchanged while they are used.
std::vector<const json::Value*> nodesOfKind(const json::Value& tree, const std::string& kind) {
    std::vector<const json::Value*> out;
    for (const json::Value& n : tree.find("nodes")->array()) {
        if (n.find("kind")->string() == kind) out.push_back(&n);
    }
    return out;
}

// The colour at a pixel of a PNG file, as (r, g, b, a); empty when it does not decode.
struct Png {
    // Rows run from the top down with four bytes a pixel and no padding. In a 768 wide picture
    // (384, 20) starts at byte 4 * (20 * 768 + 384) = 62976. `at` doesn't check its range, so
    // tests assert the size first.
    int w = 0, h = 0;
    std::vector<Uint8> rgba;
    std::vector<int> at(int x, int y) const {
        const std::size_t o =
            4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x));
        return {rgba[o], rgba[o + 1], rgba[o + 2], rgba[o + 3]};
    }
};
Png load(const fs::path& file) {
    Png p;
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return p;
    // RGBA32 means the byte order r, g, b, a on every platform, whatever layout the file decoded
    // to.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    p.w = s->w;
    p.h = s->h;
    for (int y = 0; y < s->h; ++y) {
        // A surface row can be longer than its pixels (pitch above 4 * w), so rows are copied one
        // by one without their padding.
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        p.rgba.insert(p.rgba.end(), row, row + 4 * s->w);
    }
    SDL_FreeSurface(s);
    return p;
}

class Control : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("ld-control-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};
}  // namespace

TEST_F(Control, AHeadlessSessionAnswersEveryCommandWithOneJsonLine) {
    const fs::path shot = dir / "day.png";
    const std::string script =
        "wait 1\n"
        "tree\n"
        "down 384 500\n"
        "up 384 500\n"
        "log\n"
        "shot " +
        shot.string() +
        "\n"
        "down 384 160\n"
        "up 384 160\n"
        "wait 0.1\n"
        "tree\n"
        "log\n"
        "\n"
        "bogus\n"
        "wait x\n"
        "down 1\n"
        "wait 1\n"  // input is off during the fade
        "key back\n"
        "tree\n";
    const Outcome r = run({LD_DEMO, "--headless", "--control", "--seed", "3"}, script);
    EXPECT_EQ(r.status, 0);
    const auto a = parseAll(r);
    // The blank line has no answer; Back ends the demo, so the last tree has none.
    ASSERT_EQ(a.size(), 16u) << (r.lines.empty() ? "" : r.lines.back());

    EXPECT_EQ(a[0].find("t")->number(), 1.0);
    const json::Value& tree = a[1];
    EXPECT_EQ(tree.find("scene")->string(), "DemoDay");
    EXPECT_EQ(tree.find("stack")->number(), 1);
    EXPECT_FALSE(tree.find("fading"));
    const auto& nodes = tree.find("nodes")->array();
    ASSERT_GE(nodes.size(), 8u);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Ids equal positions in the list, so a `parent` number can be used as an index into it;
        // only the root has null there.
        EXPECT_EQ(nodes[i].find("id")->number(), static_cast<double>(i));
        const json::Value* parent = nodes[i].find("parent");
        if (i == 0) {
            EXPECT_TRUE(parent->isNull());
        } else {
            EXPECT_LT(parent->number(), static_cast<double>(nodes.size()));
        }
    }
    const json::Value* star = nodeWithImage(tree, "demo_star.png");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->find("kind")->string(), "sprite");
    EXPECT_EQ(star->find("rotation")->number(), 180);  // a turn every two seconds
    EXPECT_EQ(star->find("actions")->number(), 1);
    const json::Value* bar = nodeWithImage(tree, "demo_bar.png");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->find("kind")->string(), "progress");

    // Compared as raw text, which shows that these answers carry no further fields: 2, 3, 6 and 7
    // are the touches, 5 the shot and 15 the Back key.
    for (int i : {2, 3, 5, 6, 7, 15}) EXPECT_EQ(r.lines[static_cast<std::size_t>(i)], R"({"ok":true})") << i;
    const auto& audio = a[4].find("audio")->array();
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].find("op")->string(), "play");
    EXPECT_EQ(audio[0].find("file")->string(), "demo_beep.mp3");
    EXPECT_GT(audio[0].find("id")->number(), 0);
    EXPECT_FALSE(audio[0].find("loop")->boolean());
    EXPECT_TRUE(a[4].find("ads")->array().empty());
    EXPECT_TRUE(a[4].find("missing")->array().empty());

    const Png png = load(shot);
    ASSERT_EQ(png.w, 768);
    ASSERT_EQ(png.h, 1024);
    const auto sky = png.at(384, 20);  // the top of the sky gradient
    // Row 20 is already a little way down the gradient, hence the tolerance: red may lie from 102
    // to 118 around 0x6e = 110.
    EXPECT_NEAR(sky[0], 0x6e, 8);
    EXPECT_NEAR(sky[1], 0xc6, 8);
    EXPECT_NEAR(sky[2], 0xff, 8);
    EXPECT_EQ(sky[3], 255);

    // The button started a fade: the tree is the incoming scene's.
    EXPECT_EQ(a[9].find("scene")->string(), "DemoNight");
    EXPECT_TRUE(a[9].find("fading")->boolean());
    EXPECT_EQ(a[10].find("audio")->array().size(), 1u);
    // An unknown command, a time that is no number and a missing coordinate each get an error, yet
    // the session goes on and still exits with 0.
    for (int i : {11, 12, 13}) {
        EXPECT_FALSE(a[static_cast<std::size_t>(i)].find("ok")->boolean());
        EXPECT_TRUE(a[static_cast<std::size_t>(i)].find("error")->isString());
    }
}

TEST_F(Control, TheDemoShowsASkeletonAndABurstAtStartAndAtEachTap) {
    const std::string script =
        "wait 0.2\ntree\nlog\n"
        "wait 2\ntree\n"  // the first burst has played out
        "down 100 900\nup 100 900\nwait 0.1\ntree\nlog\n";
    // Ten commands give ten answers: the trees are 1, 4 and 8, the logs 2 and 9.
    const Outcome r = run({LD_DEMO, "--headless", "--control", "--seed", "3"}, script);
    EXPECT_EQ(r.status, 0);
    const auto a = parseAll(r);
    ASSERT_EQ(a.size(), 10u);

    auto bursts = nodesOfKind(a[1], "particles");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->find("x")->number(), 384);
    EXPECT_EQ(bursts[0]->find("y")->number(), 840);
    EXPECT_EQ(nodesOfKind(a[1], "skeleton").size(), 1u);
    EXPECT_TRUE(a[2].find("missing")->array().empty());

    EXPECT_TRUE(nodesOfKind(a[4], "particles").empty());
    EXPECT_EQ(nodesOfKind(a[4], "skeleton").size(), 1u);

    bursts = nodesOfKind(a[8], "particles");
    ASSERT_EQ(bursts.size(), 1u);
    // The burst's node sits at the very coordinates given to the tap.
    EXPECT_EQ(bursts[0]->find("x")->number(), 100);
    EXPECT_EQ(bursts[0]->find("y")->number(), 900);
    EXPECT_TRUE(a[9].find("missing")->array().empty());
}

TEST_F(Control, TheEndOfInputEndsTheProgram) {
    // The script has neither a quit nor a newline after `tree`; the unfinished last line is still
    // answered before the program ends.
    const Outcome r = run({LD_DEMO, "--headless", "--control"}, "wait 0.5\ntree");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0], R"({"ok":true,"t":0.5})");
}

TEST_F(Control, AWindowRunsTheSameCommandsInRealTime) {
    const fs::path shot = dir / "window.png";
    // `quit` is answered itself, but the `tree` after it is not, which makes four answers.
    const Outcome r =
        run({LD_DEMO, "--control"}, "wait 0.3\ndown 10 10\nshot " + shot.string() + "\nquit\ntree\n");
    EXPECT_EQ(r.status, 0);
    const auto a = parseAll(r);
    ASSERT_EQ(a.size(), 4u);
    // Real time passes unevenly, so the clock is only known to have moved, unlike the exact
    // figures of a headless run.
    EXPECT_GT(a[0].find("t")->number(), 0.0);
    EXPECT_EQ(r.lines[1], R"({"ok":true})");
    EXPECT_EQ(r.lines[2], R"({"ok":true})");
    EXPECT_EQ(r.lines[3], R"({"ok":true})");
    const Png png = load(shot);
    EXPECT_GT(png.w, 0);
    EXPECT_GT(png.h, 0);
}

TEST_F(Control, RunsWithoutTheDriverAndRefusesABadCommandLine) {
    // Without --control nothing is printed, and the frame count ends the run.
    Outcome r = run({LD_DEMO, "--headless", "--frames", "90"}, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.lines.empty());
    r = run({LD_DEMO, "--frames", "20"}, "");
    EXPECT_EQ(r.status, 0);
    r = run({LD_DEMO, "--headless", "--control", "--bogus"}, "tree\n");
    // A bad option is refused with status 2 before the waiting `tree` is answered.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.lines.empty());
}

TEST_F(Control, TheShotsToolKeepsTheNamedPictures) {
    const fs::path script = dir / "demo.shots";
    // The temporary stream closes at the end of the statement, so the script is fully on disk
    // before the tool reads it.
    std::ofstream(script) << "# the two scenes\nwait 1\nshot day.png\ndown 384 160\nup 384 160\n\nwait 1\n"
                             "shot night.png\n";
    const fs::path out = dir / "out";
    Outcome r = run({"/bin/bash", LD_SHOTS, LD_DEMO, out.string(), script.string(), "--seed", "1"}, "");
    EXPECT_EQ(r.status, 0);
    // The bare names in the script land in the output folder, and the tool prints their paths in
    // the order they were shot.
    EXPECT_EQ(r.lines, (std::vector<std::string>{(out / "day.png").string(), (out / "night.png").string()}));
    const Png day = load(out / "day.png"), night = load(out / "night.png");
    // The widths are asserted first because a picture that failed to load has no pixels to index.
    ASSERT_EQ(day.w, 768);
    ASSERT_EQ(night.w, 768);
    EXPECT_NE(day.at(384, 20), night.at(384, 20));

    // Opening the file again replaces the first script; one unknown command makes the whole tool
    // fail with status 1.
    std::ofstream(script) << "wait 1\nspin around\nshot x.png\n";
    r = run({"/bin/bash", LD_SHOTS, LD_DEMO, out.string(), script.string()}, "");
    EXPECT_EQ(r.status, 1);
}
