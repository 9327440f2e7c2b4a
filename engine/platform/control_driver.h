#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/vec2.h"
#include "engine/platform/app_hooks.h"

namespace eng::platform {

/// What the control driver drives: the frame loop of a window or of a headless run.
class ControlHost {
  public:
    virtual ~ControlHost() = default;
    /// True in a window: frames follow the clock and the driver waits for them to pass.
    virtual bool realTime() const = 0;
    /// Headless: runs n frames at once.
    virtual void runFrames(int n) = 0;
    /// Frame slots run so far (while the loop is stopped a slot passes without game time).
    virtual std::uint64_t framesRun() const = 0;
    /// The real clock, seconds.
    virtual double seconds() const = 0;
    /// One touch event at a design point, through the same path as a real one.
    virtual void touch(InputEvent::Type type, Vec2 design) = 0;
    /// The Back key released.
    virtual void back() = 0;
    /// Draws the current frame as the window shows it and writes it to a PNG file.
    virtual bool shot(const std::string& file, std::string* error) = 0;
};

/// The text protocol of automated runs: one command a line, one JSON object a line back.
///   wait S | down X Y | move X Y | up X Y | key back | tree | shot FILE | log | quit
/// A malformed or unknown command answers {"ok":false,"error":...} and changes nothing.
class ControlDriver {
  public:
    explicit ControlDriver(ControlHost& host) : host_(host) {}

    /// Runs one line. Returns its answer, or nothing for a blank line and for a command that is still
    /// running in a window (a wait, or the frame after a touch): poll() answers it later.
    std::optional<std::string> execute(std::string_view line);
    /// The answer of the running command once it has finished.
    std::optional<std::string> poll();
    bool busy() const { return pending_ != Pending::None; }
    /// `quit` was given.
    bool quitRequested() const { return quit_; }

    /// The answers, for tests: {"ok":true} and {"ok":false,"error":why}.
    static std::string ok();
    static std::string error(std::string_view why);

  private:
    enum class Pending { None, Seconds, Frame };
    std::string timeAnswer() const;
    std::string treeAnswer() const;
    std::string logAnswer() const;

    ControlHost& host_;
    Pending pending_ = Pending::None;
    double until_ = 0;
    std::uint64_t afterFrame_ = 0;
    bool quit_ = false;
};

}  // namespace eng::platform
