/*
 * Turns the argument list into an Options value and holds the one copy the rest of the program
 * reads. Parsing fills a local value and touches no shared state, so a failed parse leaves the
 * current options as they were. run() hands the result to setOptions before it opens the host, and
 * the accessors at the end read that copy.
 */
#include "engine/platform/options.h"

#include <charconv>
#include <cstdio>

namespace eng::platform {
namespace {
Options g_options;

// Succeeds only when the whole text is the number: "12px" stops short of the end and "" gives an
// error code. Unsigned types refuse a minus sign as well.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}
}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
    Options o;
    auto fail = [&](const std::string& why) -> std::optional<Options> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop's own index on, so the argument taken here is not read again as an
        // option. It is taken whatever it looks like: in "--seed --phone" the number fails to
        // parse.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--control") {
            o.control = true;
        } else if (a == "--phone") {
            o.phone = true;
        } else if (a == "--demo-ads") {
            o.demoAds = true;
        } else if (a == "--seed") {
            unsigned s = 0;
            if (!value(v) || !parseNumber(v, s)) return fail("--seed takes a whole number");
            o.seed = s;
        } else if (a == "--banner") {
            int px = 0;
            if (!value(v) || !parseNumber(v, px) || px < 0 || px > 10000)
                return fail("--banner takes pixels, 0 to 10000");
            o.banner = px;
        } else if (a == "--frames") {
            std::uint64_t n = 0;
            if (!value(v) || !parseNumber(v, n)) return fail("--frames takes a whole number");
            o.frames = n;
        } else if (a == "--assets") {
            if (!value(v) || v.empty()) return fail("--assets takes a folder");
            o.assets = v;
        } else if (a == "--config") {
            if (!value(v) || v.empty()) return fail("--config takes a folder");
            o.config = v;
        } else if (a == "--size") {
            int w = 0, h = 0;
            // "800x600" splits at index 3 into 800 and 600. A missing argument counts as a missing
            // x, which is tested first, so substr never starts from npos.
            const auto x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !parseNumber(v.substr(0, x), w) ||
                !parseNumber(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192) {
                return fail("--size takes WIDTHxHEIGHT in pixels");
            }
            o.frame = {static_cast<float>(w), static_cast<float>(h)};
        } else {
            return fail("unknown option: " + a);
        }
    }
    return o;
}

const Options& options() {
    return g_options;
}
void setOptions(const Options& o) {
    g_options = o;
}

bool isPhone() {
#ifdef __ANDROID__
    return true;
#else
    return g_options.phone;
#endif
}

int bannerHeight() {
    return g_options.banner;
}

bool demoAds() {
    return g_options.demoAds;
}

}  // namespace eng::platform
