#pragma once

#include "engine/platform/app_hooks.h"

namespace eng::platform {

/// The program: parses the command line (an error: a message on standard error, exit code 2), seeds the
/// shared random generator (--seed, else at random), sets the assets folder (--assets, else
/// hooks.defaultAssets, else the built game's), opens the view (a window, or --headless) and runs the frame
/// loop until the game ends, the window closes, or (with --control) `quit` or the end of standard input.
/// Returns the process's exit code: 0, 2 for a bad command line, 1 when no view can be made.
///
/// With --control, commands are read from standard input and answered on standard output (one JSON
/// object a line), which then carries nothing else.
int run(int argc, char** argv, const AppHooks& hooks);

}  // namespace eng::platform
