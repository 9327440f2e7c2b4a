#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/vec2.h"

namespace eng::platform {

/// The program's command line, shared by the window, headless and control-driver runs.
struct Options {
    bool headless = false;
    bool control = false;
    std::optional<unsigned> seed;
    bool phone = false;     // behave as the phone build (the game's tall-screen rule applies)
    int banner = 0;         // banner height in pixels reported by the desktop ad side
    bool demoAds = false;   // the desktop ad side shows its marked stand-in cards and banners
    std::string assets;     // asset folder; empty: the built-in default
    std::string config;     // folder of the settings file; empty: the user's (a window) or none (headless)
    Size frame{768, 1024};  // the view's pixels (--size WxH); a window is shrunk to fit the display
    std::optional<std::uint64_t> frames;  // run this many frames, then end (--frames N)
};

/// Parses argv[1..]; on an error returns nothing and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);

/// The options of this run (defaults until set).
const Options& options();
void setOptions(const Options& o);

/// Whether the game runs as on a phone: always on Android, on the desktop with --phone.
bool isPhone();
/// The banner height the desktop ad side reports (--banner).
int bannerHeight();
/// Whether the desktop ad side shows its stand-in ads (--demo-ads); off, nothing is shown.
bool demoAds();

}  // namespace eng::platform
