/*
 * Turns text commands into calls on a host and answers them in JSON. execute() splits a line into
 * words, checks them and acts; a headless host runs the frames at once and the answer comes
 * straight back. With a real-time host a wait or a touch is left pending, and the caller keeps
 * calling poll() until it yields the answer. Until then further commands are refused, so answers
 * stay in the order of the commands.
 */
#include "engine/platform/control_driver.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/audio_journal.h"
#include "engine/base/log.h"
#include "engine/platform/json_writer.h"
#include "engine/platform/log_sources.h"
#include "engine/platform/tree_dump.h"
#include "engine/runtime/director.h"

namespace eng::platform {
namespace {
// Also bounds the headless frame count: 3600 s at 60 frames a second is 216000, well within an
// int.
constexpr double kMaxWait = 3600;

// The pieces are views into `line`, so they are valid only as long as its characters are.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A decimal number, all of the word. (strtod, not std::from_chars: the browser build's library has no
// floating-point version of it.)
std::optional<double> number(std::string_view s) {
    if (s.empty() || s.size() > 64) return std::nullopt;
    const std::string text(s);
    const char c = text[0];
    // strtod alone would also take leading blanks, a plus sign, "inf" and "nan"; the first
    // character rules these out. "-inf" gets past here and fails the isfinite test.
    if (!(c == '-' || c == '.' || (c >= '0' && c <= '9'))) return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // Stopping short of the end means trailing characters, as in "12abc". A lone "-" converts
    // nothing, leaves `end` at the start and fails here too.
    if (end != text.c_str() + text.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}
}  // namespace

std::string ControlDriver::ok() {
    return R"({"ok":true})";
}

std::string ControlDriver::error(std::string_view why) {
    // The message may quote the command; bytes that might not be UTF-8 would make the line unreadable.
    std::string text(why);
    // Works byte by byte, so a two-byte UTF-8 character becomes two question marks.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    JsonWriter w;
    w.beginObject().key("ok").value(false).key("error").value(text).endObject();
    return w.str();
}

std::string ControlDriver::timeAnswer() const {
    JsonWriter w;
    w.beginObject().key("ok").value(true).key("t").value(Director::instance().time()).endObject();
    return w.str();
}

std::string ControlDriver::treeAnswer() const {
    JsonWriter w;
    w.reserve(std::size_t{1} << 16);
    w.beginObject().key("ok").value(true);
    writeTree(w, Director::instance());
    w.endObject();
    return w.str();
}

std::string ControlDriver::logAnswer() const {
    JsonWriter w;
    w.beginObject().key("ok").value(true);
    w.key("audio").beginArray();
    for (const AudioCall& c : takeAudioJournal()) {
        w.beginObject().key("op").value(c.op);
        if (c.op == "play") {
            w.key("file").value(c.file).key("id").value(c.id).key("loop").value(c.loop).key("volume").value(
                c.volume);
        } else if (c.op == "volume") {
            w.key("id").value(c.id).key("volume").value(c.volume);
        } else if (c.op == "stop" || c.op == "pause" || c.op == "resume") {
            w.key("id").value(c.id);
        }
        w.endObject();
    }
    w.endArray();
    bool ads = false;
    for (const auto& [key, take] : logSources()) {
        // These keys are written by this function itself; a source using one would put the same
        // key in the object twice.
        if (key == "ok" || key == "audio" || key == "missing") continue;
        ads = ads || key == "ads";
        w.key(key).beginArray();
        if (take) {
            for (const std::string& e : take()) w.value(e);
        }
        w.endArray();
    }
    // Readers find an "ads" array in every answer, empty when no source has that key.
    if (!ads) w.key("ads").beginArray().endArray();
    w.key("missing").beginArray();
    for (const std::string& m : log::takeMissing()) w.value(m);
    w.endArray();
    w.endObject();
    return w.str();
}

std::optional<std::string> ControlDriver::execute(std::string_view raw) {
    const std::string_view line = trim(raw);
    if (line.empty()) return std::nullopt;
    // Comes before the command is looked at, so even quit is refused while another is pending.
    // Blank lines have already returned without an answer.
    if (busy()) return error("busy: the previous command is still running");
    const auto w = words(line);
    const std::string_view cmd = w[0];

    if (cmd == "wait") {
        const auto s = w.size() == 2 ? number(w[1]) : std::nullopt;
        if (!s || *s < 0 || *s > kMaxWait) return error("wait takes seconds, 0 to 3600: wait S");
        if (host_.realTime()) {
            pending_ = Pending::Seconds;
            until_ = host_.seconds() + *s;
            return poll();
        }
        // Time becomes frames at 60 a second, rounded to the nearest: 0.5 s runs 30 frames, 0.008
        // s (0.48 of a frame) runs none.
        host_.runFrames(static_cast<int>(std::lround(*s * 60.0)));
        return timeAnswer();
    }
    if (cmd == "down" || cmd == "move" || cmd == "up") {
        const auto x = w.size() == 3 ? number(w[1]) : std::nullopt;
        const auto y = w.size() == 3 ? number(w[2]) : std::nullopt;
        if (!x || !y) return error(std::string(cmd) + " takes a design point: " + std::string(cmd) + " X Y");
        const auto type = cmd == "down"   ? InputEvent::Type::TouchBegan
                          : cmd == "move" ? InputEvent::Type::TouchMoved
                                          : InputEvent::Type::TouchEnded;
        host_.touch(type, {static_cast<float>(*x), static_cast<float>(*y)});
    } else if (cmd == "key") {
        if (w.size() != 2 || w[1] != "back") return error("key takes back: key back");
        host_.back();
    } else if (cmd == "tree") {
        if (w.size() != 1) return error("tree takes nothing");
        return treeAnswer();
    } else if (cmd == "log") {
        if (w.size() != 1) return error("log takes nothing");
        return logAnswer();
    } else if (cmd == "shot") {
        // Takes the rest of the line rather than the second word, so a file name may contain
        // spaces.
        const std::string_view file = trim(line.substr(cmd.size()));
        if (file.empty()) return error("shot takes a file name: shot FILE");
        std::string why;
        if (!host_.shot(std::string(file), &why)) return error("shot: " + why);
        return ok();
    } else if (cmd == "quit") {
        if (w.size() != 1) return error("quit takes nothing");
        // Only raises the flag; whoever runs the loop reads quitRequested() and ends it after
        // sending this answer.
        quit_ = true;
        return ok();
    } else {
        return error("unknown command: " + std::string(cmd.substr(0, 40)));
    }

    // A touch or the Back key: one frame follows.
    if (host_.realTime()) {
        pending_ = Pending::Frame;
        // Counted after the touch was handed over, so the frame waited for is a later one: with
        // 100 frames run, the answer comes once the count reaches 101.
        afterFrame_ = host_.framesRun();
        return poll();
    }
    host_.runFrames(1);
    return ok();
}

// Checks the pending command without blocking. The pending state is cleared before an answer is
// returned, so an answer is given once and the next command is accepted.
std::optional<std::string> ControlDriver::poll() {
    switch (pending_) {
        case Pending::None:
            return std::nullopt;
        case Pending::Seconds:
            if (host_.seconds() < until_) return std::nullopt;
            pending_ = Pending::None;
            return timeAnswer();
        case Pending::Frame:
            if (host_.framesRun() <= afterFrame_) return std::nullopt;
            pending_ = Pending::None;
            return ok();
    }
    return std::nullopt;
}

}  // namespace eng::platform
