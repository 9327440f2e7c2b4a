#!/usr/bin/env bash
# The game in a browser.
#   ./web.sh [build] [--out DIR] [--assets DIR]
#                          sets up what is missing, builds the game for the browser into DIR (build/web/);
#                          with --assets, packs that already built assets folder instead of building content
#   ./web.sh serve [PORT]  serves build/web/ on http://127.0.0.1:PORT/ (default 8080) for a local browser
# Everything of this script's own goes to standard error. Exit status 3: the packages the web toolchain
# needs cannot be reached from this machine.
set -euo pipefail
cd "$(dirname "$0")"
out=build/web
assets=""

usage() {
    echo "usage: ./web.sh [build] [--out DIR] [--assets DIR] | ./web.sh serve [PORT]" >&2
    exit 2
}

case "${1:-build}" in
    build) [ $# -gt 0 ] && shift ;;
    --*) ;;
    serve)
        port="${2:-8080}"
        [ -f "$out/index.html" ] || { echo "web: nothing built yet; run ./web.sh first" >&2; exit 1; }
        echo "web: serving $out on http://127.0.0.1:$port/" >&2
        exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
        ;;
    *) usage ;;
esac
while [ $# -gt 0 ]; do
    case "$1" in
        --out) [ $# -ge 2 ] || usage; out="$2"; shift 2 ;;
        --assets) [ $# -ge 2 ] || usage; assets="$(cd "$2" && pwd)"; shift 2 ;;
        *) usage ;;
    esac
done

# A given assets folder is packed as it is: the content build stays out (it would write into that folder).
content_args=()
if [ -n "$assets" ]; then
    content_args=(-DLD_ASSETS_DIR="$assets" -DLD_SKIP=content)
else
    content_args=(-DLD_ASSETS_DIR="$PWD/build/assets" -DLD_SKIP=)
fi

start=$SECONDS
{
    # cmake, ninja and the content tools, then the browser toolchain and its SDL. The web set-up's lock
    # keeps this installer from meeting another web set-up's.
    lockfile="${LD_WEB_SETUP_LOCK:-${TMPDIR:-/tmp}/legdoctor-web-setup.lock}"
    (
        exec 9>>"$lockfile"
        chmod a+rw "$lockfile" 2>/dev/null || true
        flock 9
        tools/setup.sh
    )
    rc=0
    prefix="$(tools/web/deps.sh)" || rc=$?
    [ "$rc" -eq 0 ] || exit "$rc"
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
    emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLD_WEB_DEPS_PREFIX="$prefix" \
        -DLD_BUILD_TESTS=OFF -DLD_BUILD_BENCH=OFF -DLD_SANITIZE=OFF -DLD_FUZZ=OFF "${content_args[@]}"
    cmake --build "$out"
} >&2

missing=()
for f in index.html shell.js shell.css legdoctor.js legdoctor.wasm assets.data assets.js manifest.webmanifest \
    icon-192.png icon-512.png sw.js; do
    [ -f "$out/$f" ] || missing+=("$f")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "web: the build made no ${missing[*]} in $out (the game target calls ld_web_game(legdoctor ...))" >&2
    exit 1
fi
echo "web: built $out/index.html in $((SECONDS - start)) s; ./web.sh serve to play it" >&2
