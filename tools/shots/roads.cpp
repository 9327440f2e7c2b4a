/*
 * Runs a Python helper to turn a screenshot script into command lines, and lists the scripts to
 * play. For each road, the lines from ScriptLines come first, then its after steps.
 */
#include "tools/shots/roads.h"

#include <cstdio>

namespace shots {

std::vector<std::string> ScriptLines(const std::string& name) {
    const std::string dir = LD_SHOTS_DIR;
    const std::string cmd = "python3 " + dir + "/expand.py " + dir + "/" + name + ".cmd";
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return lines;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        // A prefix match: any line that begins with quit ends the script and is itself left out.
        if (line.rfind("quit", 0) == 0) break;
        lines.push_back(line);
    }
    pclose(p);
    return lines;
}

const std::vector<Road>& Roads() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<Road> all = {
        {"frontend", {}},
        {"level1", {"key back", "wait 2.0"}},
        {"adprompt", {"key back", "wait 2.0"}},
        {"level2", {"wait 1.0"}},
        {"level3", {"key back", "wait 2.0"}},
        {"level4", {"key back", "wait 2.0"}},
        {"to_level5", {"wait 3.0", "shot level5_start.png", "key back", "wait 1.0"}},
        {"level6", {"key back", "wait 2.0"}},
    };
    return all;
}

}  // namespace shots
