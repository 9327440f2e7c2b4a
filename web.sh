#!/usr/bin/env bash
# The game in a browser.
#   ./web.sh [build] [--out DIR] [--build-dir DIR] [--assets DIR]
#                          sets up what is missing, builds the game for the browser and writes the site
#                          into DIR (build/web/), which then holds only what the page serves; the CMake
#                          build folder is another (--build-dir, build/web-cmake/). With --assets, packs
#                          that already built assets folder instead of building content
#   ./web.sh serve [PORT] [--out DIR]
#                          serves the site (build/web/) on http://127.0.0.1:PORT/ (default 8080)
# Everything of this script's own goes to standard error. Exit status 3: the packages the web toolchain
# needs cannot be reached from this machine.
set -euo pipefail
cd "$(dirname "$0")"
out=build/web
cmake_dir=""
assets=""

usage() {
    echo "usage: ./web.sh [build] [--out DIR] [--build-dir DIR] [--assets DIR] | ./web.sh serve [PORT] [--out DIR]" >&2
    exit 2
}

# What a site holds, and nothing more: the page, its scripts, module, packs, manifest, icons and worker.
site_files() {
    printf '%s\n' index.html shell.js shell.css legdoctor.js legdoctor.wasm packs.json manifest.webmanifest \
        icon-192.png icon-512.png sw.js
    python3 -c 'import json, sys; [print(p["file"]) for p in json.load(open(sys.argv[1]))["packs"].values()]' \
        "$1/packs.json" 2>/dev/null || true
}

case "${1:-build}" in
    build) [ $# -gt 0 ] && shift ;;
    --*) ;;
    serve)
        shift
        port=8080
        if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then port="$1"; shift; fi
        while [ $# -gt 0 ]; do
            case "$1" in
                --out) [ $# -ge 2 ] || usage; out="$2"; shift 2 ;;
                *) usage ;;
            esac
        done
        [ -f "$out/index.html" ] && [ -f "$out/packs.json" ] ||
            { echo "web: no site in $out; run ./web.sh first" >&2; exit 1; }
        [ ! -f "$out/CMakeCache.txt" ] || { echo "web: $out is a build folder, not a site; run ./web.sh" >&2; exit 1; }
        echo "web: serving $out on http://127.0.0.1:$port/" >&2
        exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
        ;;
    *) usage ;;
esac
while [ $# -gt 0 ]; do
    case "$1" in
        --out) [ $# -ge 2 ] || usage; out="$2"; shift 2 ;;
        --build-dir) [ $# -ge 2 ] || usage; cmake_dir="$2"; shift 2 ;;
        --assets) [ $# -ge 2 ] || usage; assets="$(cd "$2" && pwd)"; shift 2 ;;
        *) usage ;;
    esac
done
[ -n "$cmake_dir" ] || cmake_dir="${out%/}-cmake"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
# A site folder from before it had a folder of its own was also the CMake build folder: start it afresh.
if [ -f "$out/CMakeCache.txt" ]; then
    echo "web: $out was a build folder; clearing it for the site" >&2
    rm -rf "$out"
    mkdir -p "$out"
fi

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
    emcmake cmake -S . -B "$cmake_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLD_WEB_DEPS_PREFIX="$prefix" \
        -DLD_WEB_SITE_DIR="$out" -DLD_BUILD_TESTS=OFF -DLD_BUILD_BENCH=OFF -DLD_SANITIZE=OFF -DLD_FUZZ=OFF \
        "${content_args[@]}"
    cmake --build "$cmake_dir"
} >&2

missing=()
while read -r f; do
    [ -f "$out/$f" ] || missing+=("$f")
done < <(site_files "$out")
if [ ${#missing[@]} -gt 0 ]; then
    echo "web: the build made no ${missing[*]} in $out (the game target calls ld_web_game(legdoctor ...))" >&2
    exit 1
fi
# Anything else in the site would be published with it.
extra="$(cd "$out" && comm -23 <(find . -mindepth 1 -printf '%P\n' | sort) <(site_files "$out" | sort))"
if [ -n "$extra" ]; then
    echo "web: the site $out holds more than the page serves:" $extra >&2
    exit 1
fi
echo "web: built $out/index.html in $((SECONDS - start)) s; ./web.sh serve to play it" >&2
