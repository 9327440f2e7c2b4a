/*
 * Keeps the process-wide list of log sources as key and callback pairs in a single vector. Lookup
 * is a linear scan by key, and adding under a key already present swaps the callback but keeps its
 * place in the order.
 */
#include "engine/platform/log_sources.h"

#include <algorithm>

namespace eng::platform {
namespace {
// Built on first use, so registering during static initialisation works too.
std::vector<std::pair<std::string, LogSource>>& sources() {
    static std::vector<std::pair<std::string, LogSource>> all;
    return all;
}
}  // namespace

void addLogSource(std::string key, LogSource take) {
    auto& all = sources();
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s.first == key; });
    if (it != all.end()) {
        it->second = std::move(take);
    } else {
        all.emplace_back(std::move(key), std::move(take));
    }
}

void removeLogSource(const std::string& key) {
    std::erase_if(sources(), [&](const auto& s) { return s.first == key; });
}

const std::vector<std::pair<std::string, LogSource>>& logSources() {
    return sources();
}

}  // namespace eng::platform
