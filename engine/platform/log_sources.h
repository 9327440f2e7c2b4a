#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng::platform {

/// A journal the control driver's `log` reports under `key` (for example the game's ad-bridge calls
/// under "ads"). `take` returns the entries since its last call and forgets them.
using LogSource = std::function<std::vector<std::string>()>;

/// Registers (or, for a key in use, replaces) a source.
void addLogSource(std::string key, LogSource take);
void removeLogSource(const std::string& key);

/// The registered sources in the order they were first added.
const std::vector<std::pair<std::string, LogSource>>& logSources();

}  // namespace eng::platform
