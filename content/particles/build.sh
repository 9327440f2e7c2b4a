#!/usr/bin/env bash
# Writes the particle descriptions and renders their textures into OUT_DIR: build.sh OUT_DIR
# Only what is older than its source is made again.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:?usage: build.sh OUT_DIR}"
mkdir -p "$out"
for svg in "$here"/textures/*.svg; do
    png="$out/$(basename "${svg%.svg}").png"
    if [ ! -f "$png" ] || [ "$svg" -nt "$png" ]; then
        rsvg-convert -o "$png.tmp" "$svg"
        mv "$png.tmp" "$png"
        echo "$(basename "$png")"
    fi
done
# Cheap enough to run every time: it rewrites only descriptions whose text changed.
python3 "$here/particles.py" "$out"
