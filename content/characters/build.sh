#!/usr/bin/env bash
# Packs every character (a folder with rig.json and parts/) into OUT_DIR: build.sh OUT_DIR
# A character is packed again when its rig, one of its parts or the packer is newer than an output.
# The parts and rigs themselves are written by kids.py, which the build does not run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:?usage: build.sh OUT_DIR}"
mkdir -p "$out"
for dir in "$here"/*/; do
    dir="${dir%/}"
    [ -f "$dir/rig.json" ] || continue
    name="$(basename "$dir")"
    stale=0
    for f in "$out/$name.json" "$out/$name.atlas" "$out/$name.png"; do
        if [ ! -f "$f" ] || [ -n "$(find "$dir/rig.json" "$dir/parts" "$here/pack.py" "$here/pngio.py" -newer "$f" -print -quit)" ]; then
            stale=1
            break
        fi
    done
    if [ "$stale" = 1 ]; then
        python3 "$here/pack.py" "$dir" "$out"
    else
        echo "$name: up to date"
    fi
done
