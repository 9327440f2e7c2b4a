#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Appends one ad-bridge call (its platform method name) to the journal the control driver's `log` reads.
/// Main thread only, like every ad call.
void recordAdCall(std::string_view method);

/// The calls recorded since the last take, oldest first; the journal is empty afterwards.
std::vector<std::string> takeAdJournal();
