#!/usr/bin/env bash
# Makes every sound of the game into OUT_DIR: ./build.sh OUT_DIR
# Each recipe in recipes/ names the files it writes in "# out: NAME" lines and any extra sources in
# "# uses: FILE" lines (relative to recipes/). A recipe runs again only when one of its files is missing or
# older than the recipe, one of its sources or lib.sh. Recipes start in name order, two at a time
# (SOUND_JOBS), so the long music render (bg_music.sh) starts first.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:?usage: build.sh OUT_DIR}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
jobs="${SOUND_JOBS:-2}"

outputs() { sed -n 's/^# out: //p' "$1"; }

stale() {
    local recipe="$1" name dep
    local deps=("$recipe" "$here/lib.sh")
    while IFS= read -r dep; do deps+=("$here/recipes/$dep"); done < <(sed -n 's/^# uses: //p' "$recipe")
    while IFS= read -r name; do
        [ -f "$out/$name" ] || return 0
        for dep in "${deps[@]}"; do
            [ "$dep" -nt "$out/$name" ] && return 0
        done
    done < <(outputs "$recipe")
    return 1
}

# run RECIPE: runs it in a scratch folder and moves exactly the files it declares into OUT.
run() {
    local recipe="$1" work name made
    work="$(mktemp -d "${TMPDIR:-/tmp}/sound.XXXXXX")"
    mkdir "$work/dest"
    if ! (cd "$work" && HERE="$here" DEST="$work/dest" \
        bash -c 'set -euo pipefail; shopt -s inherit_errexit; source "$HERE/lib.sh"; source "$1"' recipe "$recipe") > "$work/log" 2>&1; then
        echo "sound: $(basename "$recipe") failed:"
        tail -n 20 "$work/log"
        rm -rf "$work"
        return 1
    fi
    while IFS= read -r name; do
        if [ ! -s "$work/dest/$name" ]; then
            echo "sound: $(basename "$recipe") did not make \"$name\""
            rm -rf "$work"
            return 1
        fi
    done < <(outputs "$recipe")
    made="$(find "$work/dest" -type f | wc -l)"
    if [ "$made" -ne "$(outputs "$recipe" | wc -l)" ]; then
        echo "sound: $(basename "$recipe") made files it does not declare:"
        ls "$work/dest"
        rm -rf "$work"
        return 1
    fi
    while IFS= read -r name; do mv "$work/dest/$name" "$out/$name"; done < <(outputs "$recipe")
    rm -rf "$work"
    echo "sound: $(basename "$recipe") done"
}

todo=()
for recipe in "$here"/recipes/*.sh; do
    if stale "$recipe"; then todo+=("$recipe"); fi
done
[ ${#todo[@]} -eq 0 ] && { echo "sound: all current"; exit 0; }

status_dir="$(mktemp -d "${TMPDIR:-/tmp}/sound-status.XXXXXX")"
trap 'rm -rf "$status_dir"' EXIT
for i in "${!todo[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    (
        rc=0
        run "${todo[$i]}" || rc=$?
        echo "$rc" > "$status_dir/$i"
    ) &
done
wait
failed=0
for i in "${!todo[@]}"; do
    [ "$(cat "$status_dir/$i" 2>/dev/null || echo 1)" = 0 ] || failed=1
done
exit $failed
