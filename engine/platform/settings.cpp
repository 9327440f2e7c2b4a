/*
 * Keeps small key=value settings behind one replaceable store, with a map in memory for values the
 * store did not keep. A lookup tries that map first and then the store; keeping a value tries the
 * store first and falls back on the map. The file store reads its file once, when constructed, and
 * writes all its values again on each change. The statics have no lock.
 */
#include "engine/platform/settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace eng::platform {
namespace {
// A settings file holds a handful of short lines; anything bigger is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = 16 * 1024;

// Kept for the run only: no store set, or a store that could not keep a value.
std::map<std::string, std::string, std::less<>>& runValues() {
    static std::map<std::string, std::string, std::less<>> values;
    return values;
}

std::unique_ptr<SettingsStore>& store() {
    static std::unique_ptr<SettingsStore> s;
    return s;
}

std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}
}  // namespace

// Leaves out '=', '#', blanks and quotes, so a word survives the trip through a key=value line
// unchanged and can stand inside the quoted script text of the page's store.
bool plainSettingWord(std::string_view word) {
    return !word.empty() && word.size() <= 64 && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == '_';
    });
}

// Loads all or nothing: entries gather in a local map, and a malformed line returns before values_
// is assigned. A missing file leaves the store empty too.
SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    if (ec || size > kMaxFileBytes) return;
    std::ifstream in(path_, std::ios::binary);
    std::map<std::string, std::string, std::less<>> read;
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = trim(line);
        if (text.empty() || text.front() == '#') continue;
        const auto eq = text.find('=');
        if (eq == std::string::npos) return;
        std::string key = trim(std::string_view(text).substr(0, eq));
        std::string value = trim(std::string_view(text).substr(eq + 1));
        if (!plainSettingWord(key) || !plainSettingWord(value)) return;
        // For a key that appears twice, the later line wins.
        read[std::move(key)] = std::move(value);
    }
    // getline ends the loop on a read error just as at the end of the file; bad() tells them
    // apart.
    if (in.bad()) return;
    values_ = std::move(read);
}

std::optional<std::string> SettingsFile::get(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool SettingsFile::set(std::string_view key, std::string_view value) {
    if (!plainSettingWord(key) || !plainSettingWord(value)) return false;
    values_[std::string(key)] = std::string(value);
    std::ostringstream text;
    text << "# Leg Doctor's settings, kept between runs\n";
    for (const auto& [k, v] : values_) text << k << '=' << v << '\n';

    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path_);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // Written beside the real file, so the rename stays within one folder and the old settings
    // remain in place until the new text is complete.
    const std::string tmp = path_ + ".new";
    {
        // The inner block closes the stream before the rename. A file that could not be opened
        // shows up at the flush.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text.str();
        if (!out.flush()) return false;
    }
    fs::rename(tmp, file, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

// Only absolute paths count; with neither variable usable the result is empty, and run.cpp then
// sets no store.
std::string userSettingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/legdoctor/settings";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + "/.config/legdoctor/settings";
    return {};
}

std::string settingsPathFor(bool headless, const std::string& configFolder) {
    if (!configFolder.empty()) return configFolder + "/settings";
    return headless ? std::string() : userSettingsPath();
}

void useSettings(std::unique_ptr<SettingsStore> s) {
    store() = std::move(s);
    // Values kept for the previous store would otherwise hide those of the new one.
    runValues().clear();
}

std::optional<std::string> setting(std::string_view key) {
    const auto it = runValues().find(key);
    if (it != runValues().end()) return it->second;
    return store() ? store()->get(key) : std::nullopt;
}

void keepSetting(std::string_view key, std::string_view value) {
    if (!plainSettingWord(key) || !plainSettingWord(value)) return;
    if (store() && store()->set(key, value)) {
        // An older fallback value would hide the one just stored, since setting() looks there
        // first.
        runValues().erase(std::string(key));
        return;
    }
    runValues()[std::string(key)] = std::string(value);
}

}  // namespace eng::platform
