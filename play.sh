#!/usr/bin/env bash
# Sets up what is missing, builds the game and its content, and starts it. Arguments go to the game.
# Everything of this script's own goes to standard error; standard output is the game's.
set -euo pipefail
cd "$(dirname "$0")"
{
    tools/setup.sh
    cmake --preset release
    cmake --build --preset release --target legdoctor assets
} >&2
exec build/release/app/legdoctor "$@"
