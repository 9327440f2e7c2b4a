#pragma once

#include <string_view>

// The sound rule: an effect or voice starts only while MUSIC is 1, at volume 1.0, and its id goes into
// MuteSnd2. Every scene plays its sounds through here.

/// Plays an effect under the sound rule; returns its id, or 0 when sound is off (nothing played).
int PlaySound(std::string_view file, bool loop = false);
/// Stops, pauses or resumes the most recently started effect (MuteSnd2).
void StopLastSound();
void PauseLastSound();
void ResumeLastSound();
/// The title screen's sound switch: flips MUSIC and sets the music and the last effect to the new volume.
void ToggleSound();

/// The shared clicks.
inline constexpr std::string_view kTapSound = "Tap Button.mp3";       // game objects, the play button
inline constexpr std::string_view kButtonSound = "Other button.mp3";  // navigation buttons
