#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng::platform {

/// The few small values a game keeps between runs, by key. Keys and values are plain words (letters,
/// digits, '.', '-', '_'); anything else is refused.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual std::optional<std::string> get(std::string_view key) const = 0;
    /// Keeps the value; false when it could not be kept (it is still what get() answers in this run).
    virtual bool set(std::string_view key, std::string_view value) = 0;
};

/// Settings in one text file of `key=value` lines. A file that cannot be read as such (or is far too big
/// for one) is ignored as a whole, and replaced at the next set(). Writing goes through a file beside it,
/// so a crash never leaves half a file; the folder is made when missing.
class SettingsFile final : public SettingsStore {
  public:
    explicit SettingsFile(std::string path);
    std::optional<std::string> get(std::string_view key) const override;
    bool set(std::string_view key, std::string_view value) override;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::map<std::string, std::string, std::less<>> values_;
};

/// Whether a key or a value is a plain word.
bool plainSettingWord(std::string_view word);

/// The user's settings file for this game: $XDG_CONFIG_HOME/legdoctor/settings, else
/// ~/.config/legdoctor/settings; empty when neither folder is known.
std::string userSettingsPath();

/// The settings file of a run: --config's folder when given, else the user's file in a window, and none
/// (empty: nothing kept) for a headless run, so that tests and automation never touch the user's file.
std::string settingsPathFor(bool headless, const std::string& configFolder);

/// The store the game's settings go to for this run. Null (the default): kept for the run only.
void useSettings(std::unique_ptr<SettingsStore> store);
std::optional<std::string> setting(std::string_view key);
void keepSetting(std::string_view key, std::string_view value);

}  // namespace eng::platform
