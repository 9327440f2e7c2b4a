#pragma once

#include "engine/base/vec2.h"

// The game's shared state: plain globals for the life of the process, never saved.

extern int LEVEL_NO;      // routing selector: 0 at start, 1..6 the chosen level; a level's next button sets 1
extern int CHARACTER_NO;  // patient character 1..3, drawn anew each time level selection is created
extern int MUSIC;         // the one sound switch: 1 on, 0 off
extern int MuteSnd2;      // audio id of the most recently started effect
extern int soundID;       // audio id of the looping background music
extern bool iPhone5;      // tall-screen flag
extern int BtnPosI5;      // tall-screen offset of top-bar buttons (0 or 120)
extern int ToolPosI5;     // tall-screen offset of trays and tools (0 or 120)
extern eng::Size WinSize;  // screen size in pixels at start-up
extern eng::Size ResolutionSize;
extern float Device_Resosultion_Height;  // screen height in pixels, for the banner fit
extern bool IS_MORE_GAMES;               // whether more-games buttons are placed on screen

/// The parked position: far off-screen, where nodes wait out of play.
inline constexpr eng::Vec2 kParked{100000.0f, 100000.0f};
