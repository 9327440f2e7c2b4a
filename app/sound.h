#pragma once

#include <string_view>

#include "engine/scene/node.h"

// The sound rule, in one place for every scene:
// - A sound starts only while MUSIC is 1, at volume 1.0.
// - One-shot effects and voices go through PlaySound; the id of the most recent one is MuteSnd2, the
//   "last effect" that buttons stop, pause and resume.
// - A looping sound belongs to the scene that starts it, as a SoundLoop member under its own id: started
//   once, stopped by that id at its stop points, paused while a prompt covers its scene and resumed after,
//   stopped when its scene goes. A loop never goes into MuteSnd2, so a click can never take its place.
// - The sound switch reaches the music, the last effect and every loop that is playing.

/// Plays a one-shot effect or voice under the sound rule; returns its id, or 0 when sound is off.
int PlaySound(std::string_view file);
/// Stops, pauses or resumes the most recently started effect (MuteSnd2).
void StopLastSound();
void PauseLastSound();
void ResumeLastSound();

/// Pauses the most recent effect and holds it paused for a prompt (returns its id): until the prompt gives it
/// back, the app's return from the background leaves it paused too.
int HoldLastSound();
/// The held effect resumes, or stops, and is let go.
void ResumeHeldSound(int id);
void StopHeldSound(int id);
/// Lets a held effect go without touching it (something else has resumed it).
void ForgetHeldSound(int id);
/// The app's return from the background: every paused sound resumes, but held effects and the loops of a
/// scene covered by another stay paused.
void ResumeAllButHeld();
/// The title screen's sound switch: flips MUSIC and sets every playing sound to the new volume. The new
/// state is kept for the next run (eng::platform settings, key "sound").
void ToggleSound();
/// At start-up: MUSIC as the switch was left in an earlier run; false (MUSIC unchanged) when nothing
/// was kept.
bool RestoreSoundSwitch();

/// A looping sound under its own id, kept as an invisible node of the scene that owns it, so that it
/// pauses when a scene is pushed over its own, resumes when that one pops, and stops when its scene goes.
/// With sound off, Start still marks it on (the game's logic runs the same), but nothing plays.
class SoundLoop : public eng::Node {
  public:
    /// A new loop in owner's subtree.
    static SoundLoop* AddTo(eng::Node* owner);
    ~SoundLoop() override;

    /// Starts the loop unless it is already on.
    void Start(std::string_view file);
    /// Stops it; nothing happens when it is off.
    void Stop();
    bool on() const { return on_; }
    /// The audio id, 0 while off or silent.
    int id() const { return id_; }

  protected:
    SoundLoop();
    void onEnter() override;
    void onExit() override;
    void onCleanup() override { Stop(); }

  private:
    friend void ToggleSound();
    friend void ResumeAllButHeld();
    int id_ = 0;
    bool on_ = false;
    bool paused_ = false;
};

/// The shared clicks.
inline constexpr std::string_view kTapSound = "Tap Button.mp3";       // game objects, the play button
inline constexpr std::string_view kButtonSound = "Other button.mp3";  // navigation buttons
