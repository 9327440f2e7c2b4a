/*
 * Tests the application shell from launch to shutdown by driving a real AppDelegate and reading
 * the results back from the director, the globals and the audio journal. The StartUp fixture
 * builds on Stage and silences the log; Launch repeats one test over several screens. Taking the
 * journal also empties it, so the tests drain it before a step whose calls they want to count. The
 * shell's lifetime matters too, since its destructor stops the music.
 */
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include "app/app_delegate.h"
#include "app/sound.h"
#include "engine/audio/audio_engine.h"
#include "engine/platform/settings.h"
#include "shell_stage.h"

namespace {

using shell::Stage;

class StartUp : public Stage {
  protected:
    void SetUp() override {
        Stage::SetUp();
        // Quiet is global state, so TearDown has to restore it for tests outside this fixture.
        eng::log::setQuiet(true);
    }
    void TearDown() override {
        Stage::TearDown();
        eng::log::setQuiet(false);
    }
};

struct LaunchCase {
    const char* name;
    eng::Size frame;  // the screen in pixels
    bool phone;
    int music;  // the sound switch before start: the music starts either way
};

// GoogleTest finds this by its name and signature and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << c.name;
}

class Launch : public StartUp, public testing::WithParamInterface<LaunchCase> {};

TEST_P(Launch, ConfiguresTheViewStartsTheMusicAndRunsTheLoadingScreen) {
    const LaunchCase& c = GetParam();
    eng::Director& d = eng::Director::instance();
    d.setFrameSize(c.frame);
    // Stats and interval are set to values start-up must change, so the later checks for false and
    // 1/60 cannot pass on leftovers.
    d.setDisplayStats(true);
    d.setAnimationInterval(1.0 / 30.0);
    eng::platform::Options options;
    options.phone = c.phone;
    eng::platform::setOptions(options);
    // The case with 0 still expects volume 1: a value set in memory before launch does not mute
    // the music. The silent start tested further down comes from the settings file.
    MUSIC = c.music;

    AppDelegate app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());

    // The screen's pixels, not the design canvas.
    EXPECT_EQ(WinSize, c.frame);
    EXPECT_EQ(ResolutionSize, c.frame);
    EXPECT_EQ(Device_Resosultion_Height, c.frame.height);
    EXPECT_EQ(d.visibleSize(), (eng::Size{768, 1024}));
    EXPECT_EQ(eng::Layer::canvasSize(), (eng::Size{768, 1024}));
    EXPECT_FALSE(d.displayStats());
    EXPECT_DOUBLE_EQ(d.animationInterval(), 1.0 / 60.0);
    EXPECT_EQ(iPhone5, c.phone);

    const std::vector<eng::AudioCall> calls = eng::takeAudioJournal();
    ASSERT_FALSE(calls.empty());
    // The music must be the first audio call of all, ahead of anything the loading screen plays.
    EXPECT_EQ(calls[0].op, "play");
    EXPECT_EQ(calls[0].file, "BG_MUSIC.mp3");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[0].volume, 1.0f);
    EXPECT_GT(soundID, 0);
    EXPECT_EQ(calls[0].id, soundID);
    EXPECT_TRUE(eng::audio().isPlaying(soundID));

    EXPECT_EQ(runningClass(), "LoadingScreen");
    EXPECT_EQ(d.stackDepth(), 1u);
    EXPECT_EQ(LEVEL_NO, 0);
    // The loading screen already follows the tall-screen rule.
    eng::Node* layer = d.runningScene()->childAt(0);
    // The phone flag decides, not the shape of the frame: the 1600 by 900 desktop keeps scale 1,
    // while both phones get 0.8 and an offset of 120.
    EXPECT_FLOAT_EQ(layer->scaleY(), c.phone ? 0.8f : 1.0f);
    EXPECT_EQ(ToolPosI5, c.phone ? 120 : 0);
}

const LaunchCase kLaunches[] = {
    {"desktop", {768, 1024}, false, 1},
    {"phone", {720, 1280}, true, 1},
    {"phone with sound off", {1080, 1920}, true, 0},
    {"wide desktop", {1600, 900}, false, 1},
};

INSTANTIATE_TEST_SUITE_P(Screens, Launch, testing::ValuesIn(kLaunches),
                         [](const testing::TestParamInfo<LaunchCase>& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p; ++p) {
                                 // GoogleTest does not accept spaces in parameter names, so "phone
                                 // with sound off" becomes "phonewithsoundoff".
                                 if (*p != ' ') name += *p;
                             }
                             return name;
                         });

TEST_F(StartUp, BackgroundStopsFramesAndPausesAudioForegroundRestarts) {
    AppDelegate app;
    app.applicationDidFinishLaunching();
    eng::Director& d = eng::Director::instance();
    tick(3);
    // Drops the launch's own calls, so that the single entry expected next can come from the
    // background step alone.
    eng::takeAudioJournal();

    app.applicationDidEnterBackground();
    EXPECT_FALSE(d.animating());
    std::vector<eng::AudioCall> calls = eng::takeAudioJournal();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, "pauseAll");
    const auto frames = d.frames();
    // Sixty ticks must add no frame while in the background; after the return, two ticks must add
    // exactly two.
    tick(60);
    EXPECT_EQ(d.frames(), frames);
    // Paused, not stopped: the music is the same sound when it comes back.
    EXPECT_TRUE(eng::audio().isPlaying(soundID));

    app.applicationWillEnterForeground();
    EXPECT_TRUE(d.animating());
    calls = eng::takeAudioJournal();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, "resumeAll");
    tick(2);
    EXPECT_EQ(d.frames(), frames + 2);
    EXPECT_TRUE(eng::audio().isPlaying(soundID));
}

// The sound switch as the player left it in the last run, from the settings file; a broken file is as none.
TEST_F(StartUp, TheSoundSwitchIsKeptBetweenRuns) {
    namespace fs = std::filesystem;
    // The process id keeps parallel runs apart, and the removal clears what an earlier run with
    // the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("ld-sound-kept-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string file = (dir / "settings").string();
    struct Run {
        int music;     // MUSIC after start-up
        float volume;  // the music's
    };
    // Simulates one run of the game: state is reset and a new SettingsFile opens the same path, so
    // a remembered switch has to come from disk. The result is recorded before the optional press,
    // so a press shows up in the next launch. With no audio call the volume is -1, which fails the
    // checks without indexing an empty list.
    auto launch = [&](bool press) {
        eng::Director::instance().reset();
        game_test::ResetGame();
        eng::platform::useSettings(std::make_unique<eng::platform::SettingsFile>(file));
        eng::takeAudioJournal();
        AppDelegate app;
        app.applicationDidFinishLaunching();
        const std::vector<eng::AudioCall> calls = eng::takeAudioJournal();
        const Run run{MUSIC, calls.empty() ? -1.0f : calls[0].volume};
        if (press) ToggleSound();
        return run;
    };

    const Run first = launch(true);  // nothing kept yet; the player turns the sound off
    EXPECT_EQ(first.music, 1);
    EXPECT_EQ(first.volume, 1.0f);
    const Run second = launch(false);
    EXPECT_EQ(second.music, 0);
    EXPECT_EQ(second.volume, 0.0f) << "the music plays on silently, as after a press of the switch";
    launch(true);  // and on again
    const Run fourth = launch(false);
    EXPECT_EQ(fourth.music, 1);
    EXPECT_EQ(fourth.volume, 1.0f);

    // The junk follows a line reading sound=off. Expecting MUSIC 1 shows that this line is not
    // honoured on its own and the default applies.
    std::ofstream(file, std::ios::trunc) << "sound=off\n\x7f\x45LF junk";
    const Run broken = launch(false);
    EXPECT_EQ(broken.music, 1);
    EXPECT_EQ(broken.volume, 1.0f);

    // Lets go of the settings file before its directory is deleted.
    eng::platform::useSettings(nullptr);
    fs::remove_all(dir);
}

TEST_F(StartUp, ShellShutsTheAudioDownWhenDestroyed) {
    {
        AppDelegate app;
        app.applicationDidFinishLaunching();
        // Shows that the music was playing inside the scope, so the check after it proves that
        // destruction stopped it.
        ASSERT_TRUE(eng::audio().isPlaying(soundID));
    }
    EXPECT_FALSE(eng::audio().isPlaying(soundID));
}

TEST_F(StartUp, ContextAttributes) {
    const AppDelegate::GLContextAttrs a = AppDelegate::initGLContextAttrs();
    EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil, a.multisamplingCount}),
              (std::vector<int>{8, 8, 8, 8, 24, 8, 0}));
}

TEST_F(StartUp, NativeInitWritesOneMainLineAndMakesTheShell) {
    // Undoes the fixture's silence before the capture starts, because this test counts log lines.
    eng::log::setQuiet(false);
    testing::internal::CaptureStderr();
    const std::unique_ptr<AppDelegate> app = NativeInit();
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(app, nullptr);
    // rfind with position 0 matches at the start alone, so the output must begin with the tag; one
    // newline in total means nothing else was logged.
    EXPECT_EQ(out.rfind("[main] ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

}  // namespace
