#!/usr/bin/env bash
# Renders the game's pictures: ./build.sh OUT_DIR
# Every SVG under this folder becomes OUT_DIR/<name>.png at 1:1 (its width and height are the picture's size
# in design units). Template scripts in templates/ first write their SVGs into OUT_DIR/.art-svg/, touching only
# files whose text changed, so that a picture is rendered again only when it is older than its source.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:?usage: build.sh OUT_DIR}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
gen="$out/.art-svg"
mkdir -p "$gen"

command -v rsvg-convert >/dev/null || { echo "art: rsvg-convert not found (apt-get install librsvg2-bin)" >&2; exit 1; }

for t in "$here"/templates/*.py; do
    python3 "$t" "$gen"
done

# Hand-written sources, then generated ones; one picture name must come from one source only.
mapfile -t sources < <(find "$here" -name '*.svg' -not -path "$here/tools/*" | sort; find "$gen" -name '*.svg' | sort)
declare -A seen=()
built=0
for svg in "${sources[@]}"; do
    name="$(basename "$svg" .svg)"
    if [ -n "${seen[$name]:-}" ]; then
        echo "art: $name comes from both ${seen[$name]} and $svg" >&2
        exit 1
    fi
    seen[$name]="$svg"
    if grep -q '<text' "$svg"; then
        echo "art: $svg uses <text>; draw letters as paths" >&2
        exit 1
    fi
    png="$out/$name.png"
    if [ ! -f "$png" ] || [ "$png" -ot "$svg" ]; then
        rsvg-convert --format=png --output="$png.tmp" "$svg"
        mv "$png.tmp" "$png"
        built=$((built + 1))
    fi
done
echo "art: ${#sources[@]} pictures, $built rendered"
