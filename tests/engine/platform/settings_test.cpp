/*
 * Checks that settings outlive the object that stored them by going through a file, that a
 * malformed file reads as empty and gets replaced, and which path a run picks. Each test works in
 * its own temp folder, named by process id and test name, so tests running side by side do not
 * meet. The settings file does not exist at the start; a test writes it directly or lets
 * SettingsFile create it. The free functions share one process-wide store, which TearDown takes
 * out before the folder goes.
 */
#include "engine/platform/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using eng::platform::SettingsFile;

namespace {

class Settings : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ld-settings-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left. The folder is not
        // made again here, so the first set() has to create both levels.
        fs::remove_all(dir);
        file = (dir / "legdoctor" / "settings").string();
    }
    void TearDown() override {
        eng::platform::useSettings(nullptr);
        fs::remove_all(dir);
    }
    // Makes the folders first, since an ofstream does not. Binary mode keeps "\r\n" as written.
    void write(const std::string& text) const {
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // A missing file gives an empty string.
    std::string read() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    std::string file;
};

TEST_F(Settings, KeptInTheFileForTheNextRun) {
    {
        // The scope ends this object before the next one opens the path, so the later values can
        // only come from the file.
        SettingsFile first(file);  // no folder yet
        EXPECT_EQ(first.get("sound"), std::nullopt);
        EXPECT_TRUE(first.set("sound", "off"));
        EXPECT_TRUE(first.set("other", "1"));
        EXPECT_EQ(first.get("sound"), "off");
    }
    SettingsFile next(file);
    EXPECT_EQ(next.get("sound"), "off");
    EXPECT_EQ(next.get("other"), "1");
    EXPECT_TRUE(next.set("sound", "on"));
    EXPECT_EQ(SettingsFile(file).get("sound"), "on");
    EXPECT_FALSE(fs::exists(file + ".new"));
}

TEST_F(Settings, ABrokenFileIsIgnoredAndReplaced) {
    // A bad line spoils the whole file: the second text starts with a valid "sound=off", yet get()
    // must find nothing.
    const std::string broken[] = {
        "sound off\n",                   // no '='
        "sound=off\n\x01\x02garbage\n",  // binary junk after a good line
        "sound=o ff\n",                  // not a plain word
        "=off\n",                        // no key
        std::string(20000, 'x'),         // far too big for ours
        "sound=" + std::string(100, 'o') + "\n",
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text.substr(0, 24));
        write(text);
        SettingsFile settings(file);
        EXPECT_EQ(settings.get("sound"), std::nullopt);
        EXPECT_TRUE(settings.set("sound", "on"));
        EXPECT_EQ(SettingsFile(file).get("sound"), "on");
        // Matters for the second text: set() has to rewrite the file, since appending would keep
        // the junk.
        EXPECT_EQ(read().find("garbage"), std::string::npos);
    }
    // Comments, blank lines and spaces are fine.
    write("# mine\n\n  sound = off  \r\n");
    EXPECT_EQ(SettingsFile(file).get("sound"), "off");
}

TEST_F(Settings, OnlyPlainWordsAreKept) {
    SettingsFile settings(file);
    // Written as it is, this value would start a second line that reads as an entry of its own.
    EXPECT_FALSE(settings.set("sound", "on\nevil=1"));
    EXPECT_FALSE(settings.set("a b", "on"));
    EXPECT_FALSE(settings.set("sound", ""));
    EXPECT_EQ(SettingsFile(file).get("evil"), std::nullopt);
}

TEST_F(Settings, ARunKeepsWhatItCannotStore) {
    // No store: the value lasts for the run.
    eng::platform::useSettings(nullptr);
    eng::platform::keepSetting("sound", "off");
    EXPECT_EQ(eng::platform::setting("sound"), "off");
    // A file that cannot be written (its folder is a file): still the run's value, and no file.
    fs::create_directories(dir);
    // A plain file in the folder's place makes creating the folder fail whatever rights the user
    // has.
    std::ofstream(dir / "legdoctor") << "a file, not a folder";
    eng::platform::useSettings(std::make_unique<SettingsFile>(file));
    // The "off" kept while there was no store does not carry over to the newly installed one.
    EXPECT_EQ(eng::platform::setting("sound"), std::nullopt);
    eng::platform::keepSetting("sound", "on");
    EXPECT_EQ(eng::platform::setting("sound"), "on");
    EXPECT_FALSE(fs::is_directory(dir / "legdoctor"));
}

TEST_F(Settings, WhichFileARunUses) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate what getenv returned. The pointers are
    // later only compared with null, so a variable that was unset stays unset.
    const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("HOME", "/home/kid", 1);
    EXPECT_EQ(eng::platform::userSettingsPath(), "/cfg/legdoctor/settings");
    EXPECT_EQ(eng::platform::settingsPathFor(false, ""), "/cfg/legdoctor/settings");
    // Headless runs never use the user's file; a given folder is used either way.
    EXPECT_EQ(eng::platform::settingsPathFor(true, ""), "");
    EXPECT_EQ(eng::platform::settingsPathFor(true, "/tmp/t"), "/tmp/t/settings");
    EXPECT_EQ(eng::platform::settingsPathFor(false, "/tmp/t"), "/tmp/t/settings");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not an absolute path: ignored, as the standard says
    EXPECT_EQ(eng::platform::userSettingsPath(), "/home/kid/.config/legdoctor/settings");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    EXPECT_EQ(eng::platform::userSettingsPath(), "");
    if (xdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    if (home) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
