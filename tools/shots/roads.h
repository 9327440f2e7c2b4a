#pragma once

#include <string>
#include <vector>

namespace shots {

/// A screenshot script's commands as the control driver takes them (its macros expanded for the plain
/// screen by expand.py), up to its `quit`; empty when the script cannot be read.
std::vector<std::string> ScriptLines(const std::string& name);

/// The game's roads for benchmarks and tests played in-process: a screenshot script each, and what follows
/// it to reach the title again.
struct Road {
    const char* script;
    std::vector<std::string> after;
};
const std::vector<Road>& Roads();

}  // namespace shots
