#!/usr/bin/env bash
# The game in a browser.
#   ./web.sh               sets up what is missing, builds the game for the browser into build/web/
#   ./web.sh serve [PORT]  serves build/web/ on http://127.0.0.1:PORT/ (default 8080) for a local browser
# Everything of this script's own goes to standard error.
set -euo pipefail
cd "$(dirname "$0")"
out=build/web

case "${1:-build}" in
    build) ;;
    serve)
        port="${2:-8080}"
        [ -f "$out/index.html" ] || { echo "web: nothing built yet; run ./web.sh first" >&2; exit 1; }
        echo "web: serving $out on http://127.0.0.1:$port/" >&2
        exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
        ;;
    *)
        echo "usage: ./web.sh [serve [PORT]]" >&2
        exit 2
        ;;
esac

{
    # cmake, ninja and the content tools, then the browser toolchain and its SDL.
    tools/setup.sh
    prefix="$(tools/web/deps.sh)"
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
    emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLD_WEB_DEPS_PREFIX="$prefix" \
        -DLD_BUILD_TESTS=OFF -DLD_BUILD_BENCH=OFF -DLD_SANITIZE=OFF -DLD_FUZZ=OFF
    cmake --build "$out"
} >&2

missing=()
for f in index.html shell.js shell.css legdoctor.js legdoctor.wasm; do
    [ -f "$out/$f" ] || missing+=("$f")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "web: the build made no ${missing[*]} in $out (the game target calls ld_web_game(legdoctor ...))" >&2
    exit 1
fi
echo "web: built $out/index.html; ./web.sh serve to play it" >&2
