#include "engine/platform/run.h"

#include <SDL.h>

#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/asset_packs.h"
#include "engine/base/assets.h"
#include "engine/base/random.h"
#include "engine/platform/control_driver.h"
#include "engine/platform/host.h"
#include "engine/platform/options.h"
#include "engine/platform/settings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifndef LD_ASSETS_DIR
#ifdef __EMSCRIPTEN__
// Where the page writes the packs' files (platform/web/shell.js).
#define LD_ASSETS_DIR "/assets"
#else
#define LD_ASSETS_DIR "assets"
#endif
#endif

namespace eng::platform {
namespace {

#ifndef __EMSCRIPTEN__
// Before the first answer: a buffer that holds a whole tree answer, so that each leaves in one write.
void bufferAnswers() {
    // Static because the stream keeps using the buffer after this returns. setvbuf has to come
    // before any other use of stdout.
    static char buffer[1 << 17];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

void answer(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // The stream is fully buffered, so without the flush an answer would sit here while the other
    // side waits for it.
    std::fflush(stdout);
}

// A window keeps drawing while a command is typed, so standard input is read on a thread of its own.
struct LineQueue {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool closed = false;

    // The thread may be blocked in getline when the window closes, so it is detached, not joined.
    // Its own shared pointer keeps the queue alive after the loop has let go of it.
    static std::shared_ptr<LineQueue> readStdin() {
        auto q = std::make_shared<LineQueue>();
        std::thread([q] {
            std::string line;
            while (std::getline(std::cin, line)) {
                std::lock_guard lock(q->mutex);
                q->lines.push_back(std::move(line));
            }
            std::lock_guard lock(q->mutex);
            q->closed = true;
        }).detach();
        return q;
    }
    // The next line; false when there is none yet (`ended` tells whether more may come).
    bool pop(std::string& out, bool& ended) {
        std::lock_guard lock(mutex);
        // Taking the last line still reports false; only the next call, finding the queue empty
        // and closed, sets it. No line is lost when input ends early.
        ended = closed && lines.empty();
        if (lines.empty()) return false;
        out = std::move(lines.front());
        lines.pop_front();
        return true;
    }
};

// Paces a window whose presenting does not wait for the display.
void pace(Host& host, double frameStart) {
    // A frame that took 10 ms leaves about 6.67 ms of the 16.67, and the cast makes that a 6 ms
    // delay. A late frame gives a negative rest and no delay.
    const double left = 1.0 / 60.0 - (host.seconds() - frameStart);
    if (left > 0.0005) SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

void runHeadless(Host& host, const Options& o) {
    std::uint64_t limit = o.frames.value_or(0);
    // Without a frame limit the first test short-circuits and the counter is never touched. With
    // --frames 0 no step is run.
    while (!host.done() && (!o.frames || limit-- > 0)) {
        host.processEvents();
        // Handling events can end the host, so it is asked again before stepping.
        if (!host.done()) host.step();
    }
}

void runHeadlessControlled(Host& host) {
    bufferAnswers();
    ControlDriver driver(host);
    std::string line;
    while (!host.done() && std::getline(std::cin, line)) {
        // The answer goes out before the quit test, so the command that quits is answered as well.
        if (auto a = driver.execute(line)) answer(*a);
        if (driver.quitRequested()) break;
    }
}

void runWindow(Host& host, const Options& o) {
    if (o.control) bufferAnswers();
    std::shared_ptr<LineQueue> input = o.control ? LineQueue::readStdin() : nullptr;
    ControlDriver driver(host);
    const std::uint64_t limit = o.frames.value_or(0);
    while (!host.done() && (!o.frames || host.framesRun() < limit)) {
        const double start = host.seconds();
        if (input) {
            if (auto a = driver.poll()) answer(*a);
            std::string line;
            bool ended = false;
            while (!driver.busy() && !driver.quitRequested() && input->pop(line, ended)) {
                if (auto a = driver.execute(line)) answer(*a);
            }
            if (driver.quitRequested() || (ended && !driver.busy())) break;
        }
        if (host.inBackground()) {
            SDL_WaitEventTimeout(nullptr, 100);
            host.processEvents();
            continue;
        }
        host.frame();
        if (!host.vsync()) pace(host, start);
    }
}

void chooseSettings(const Options& o) {
#ifdef __ANDROID__
    // An app there has no home folder of its own, only its private storage.
    const char* own = SDL_AndroidGetInternalStoragePath();
    std::string file =
        o.config.empty() && own ? std::string(own) + "/settings" : settingsPathFor(o.headless, o.config);
#else
    std::string file = settingsPathFor(o.headless, o.config);
#endif
    useSettings(file.empty() ? nullptr : std::make_unique<SettingsFile>(std::move(file)));
}

#else
Host* g_webHost = nullptr;

// The page's storage (platform/web/shell.js), which falls back on something smaller where the browser
// refuses it. Keys and values are plain words, so they go into the script as they are.
class PageSettings final : public SettingsStore {
  public:
    std::optional<std::string> get(std::string_view key) const override {
        if (!plainSettingWord(key)) return std::nullopt;
        const std::string js =
            "(window.legdoctorShell && window.legdoctorShell.setting && "
            "window.legdoctorShell.setting('" +
            std::string(key) + "')) || ''";
        std::string value = emscripten_run_script_string(js.c_str());
        if (!plainSettingWord(value)) return std::nullopt;
        return value;
    }
    bool set(std::string_view key, std::string_view value) override {
        if (!plainSettingWord(key) || !plainSettingWord(value)) return false;
        const std::string js =
            "window.legdoctorShell && window.legdoctorShell.keepSetting && "
            "window.legdoctorShell.keepSetting('" +
            std::string(key) + "', '" + std::string(value) + "') ? 1 : 0";
        return emscripten_run_script_int(js.c_str()) == 1;
    }
};

// The page fetches packs that come late and says when one is in place (ld_pack_arrived). A page
// without that (the probe's) has written everything before the program starts.
void usePagePacks() {
    if (emscripten_run_script_int("window.legdoctorShell && window.legdoctorShell.fetchPack ? 1 : 0") == 0)
        return;
    assets::setPackFetcher([](const std::string& pack) {
        // Pack names are the build's own plain words (tools/web/packs.py).
        const std::string js = "window.legdoctorShell.fetchPack('" + pack + "')";
        emscripten_run_script(js.c_str());
    });
}

void webFrame() {
    g_webHost->frame();
    if (g_webHost->done()) {
        emscripten_cancel_main_loop();
        g_webHost->close();
    }
}
#endif
}  // namespace

int run(int argc, char** argv, const AppHooks& hooks) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    std::string error;
    const auto o = parseOptions(args, &error);
    if (!o) {
        std::fprintf(stderr,
                     "%s\nusage: %s [--headless] [--control] [--seed N] [--phone] [--banner PX] "
                     "[--demo-ads] [--assets DIR] [--config DIR] [--size WxH] [--frames N]\n",
                     error.c_str(), argc > 0 ? argv[0] : "game");
        return 2;
    }
    setOptions(*o);
    random::seed(o->seed ? *o->seed : std::random_device{}());
    assets::setRoot(!o->assets.empty()             ? o->assets
                    : !hooks.defaultAssets.empty() ? hooks.defaultAssets
                                                   : LD_ASSETS_DIR);

#ifdef __EMSCRIPTEN__
    usePagePacks();
    useSettings(std::make_unique<PageSettings>());
    static Host host;
    if (!host.open(*o, hooks, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    g_webHost = &host;
    emscripten_set_main_loop(webFrame, 0, 1);
    return 0;
#else
    chooseSettings(*o);
    Host host;
    if (!host.open(*o, hooks, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (o->headless && o->control) {
        runHeadlessControlled(host);
    } else if (o->headless) {
        runHeadless(host, *o);
    } else {
        runWindow(host, *o);
    }
    host.close();
    return 0;
#endif
}

}  // namespace eng::platform

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE void ld_pack_arrived(const char* pack) {
    eng::assets::packArrived(pack);
}
#endif
