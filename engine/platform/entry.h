#pragma once

// Include in the file that defines main(): where the platform starts the program through SDL (Android),
// SDL renames main to the entry point it calls.
#include <SDL_main.h>  // IWYU pragma: export

#include "engine/platform/app_hooks.h"  // IWYU pragma: export
#include "engine/platform/run.h"        // IWYU pragma: export
