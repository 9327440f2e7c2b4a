/*
 * Writes tagged lines to standard error and gathers missing-asset names in one shared state. The
 * `reported` set lasts for the whole run and blocks repeats, while takeMissing() empties
 * `pending`.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <set>

namespace eng::log {
namespace {
struct State {
    std::set<std::string, std::less<>> reported;
    std::vector<std::string> pending;
    bool quiet = false;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void line(std::string_view tag, std::string_view message) {
    if (state().quiet) return;
    // A string_view need not end in a null character, so the precision limits each print.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

void missingAsset(std::string_view file, std::string_view why) {
    State& s = state();
    if (s.reported.find(file) != s.reported.end()) return;
    s.reported.emplace(file);
    s.pending.emplace_back(file);
    line("asset", std::string(file) + ": " + std::string(why));
}

std::vector<std::string> takeMissing() {
    std::vector<std::string> out;
    out.swap(state().pending);
    return out;
}

void setQuiet(bool quiet) {
    state().quiet = quiet;
}

}  // namespace eng::log
