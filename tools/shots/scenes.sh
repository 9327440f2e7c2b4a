#!/usr/bin/env bash
# Pictures of every scene at several moments, for checking the game by eye:
#   tools/shots/scenes.sh OUTDIR [game arguments...]      e.g. --phone --banner 90 --size 720x1280
# Runs the release program (built already; LEGDOCTOR=path picks another) on each command script here
# (frontend.cmd: loading, title, level selection, X-ray room; level1.cmd: level 1 step by step, its ad
# prompt and the way back through the loading screen; adprompt.cmd: the prompt's Yes) and writes the
# named PNGs into OUTDIR. Touches in the scripts are in the scene layer's coordinates; expand.py maps
# them for the game arguments given (tall screen, banner, window size). Builds nothing.
set -euo pipefail
if [ $# -lt 1 ]; then
    echo "usage: $0 OUTDIR [game arguments...]" >&2
    exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out=$1
shift
bin="${LEGDOCTOR:-}"
if [ -z "$bin" ]; then
    for candidate in "$root/build/release/app/legdoctor" "$root/build/release/legdoctor"; do
        if [ -x "$candidate" ]; then
            bin=$candidate
            break
        fi
    done
fi
[ -n "$bin" ] && [ -x "$bin" ] || { echo "scenes: no release program; build it (cmake --preset release && cmake --build --preset release) or set LEGDOCTOR" >&2; exit 2; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# One patient for every run unless the arguments choose another.
seed=(--seed 7)
for a in "$@"; do [ "$a" = --seed ] && seed=(); done
status=0
for script in frontend level1 adprompt; do
    python3 "$here/expand.py" "$here/$script.cmd" "$@" > "$tmp/$script.cmd"
    "$here/shots.sh" "$bin" "$out" "$tmp/$script.cmd" "${seed[@]}" "$@" || status=1
done
exit $status
