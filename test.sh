#!/usr/bin/env bash
# Sets up what is missing, builds the game, its content and its tests, and runs every test.
#   ./test.sh [preset]     preset: debug (default), release or asan-ubsan
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-debug}"

tools/setup.sh
cmake --preset "$preset" >&2
cmake --build --preset "$preset" >&2
ctest --preset "$preset"
