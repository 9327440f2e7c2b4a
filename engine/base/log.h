#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng::log {

/// One line to standard error: "[tag] message".
void line(std::string_view tag, std::string_view message);

/// An asset that failed to load: logged once per file, and kept for the control driver's `log`.
void missingAsset(std::string_view file, std::string_view why);

/// The missing-asset reports since the last call (each file reported once per run).
std::vector<std::string> takeMissing();

/// Silences the standard-error output (tests that provoke failures on purpose); reports are still kept.
void setQuiet(bool quiet);

}  // namespace eng::log
