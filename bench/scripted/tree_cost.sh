#!/usr/bin/env bash
# What the control driver's `tree` answers cost a scripted run: level 1 played through by its screenshot
# script (without the screenshots), once as it stands and once with a `tree` after every command, as a
# test that checks the state after each input does; answers read through a pipe. Prints both times and
# their ratio (the best of three runs each).
#   bench/scripted/tree_cost.sh [program]      (default: the release build's)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${1:-$root/build/release/app/legdoctor}"
[ -x "$bin" ] || { echo "tree_cost: no program at $bin (build the release preset)" >&2; exit 2; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
python3 "$root/tools/shots/expand.py" "$root/tools/shots/level1.cmd" | grep -v '^shot ' > "$tmp/plain.cmd"
awk '{ print; print "tree" }' "$tmp/plain.cmd" > "$tmp/tree.cmd"
echo quit >> "$tmp/plain.cmd"
echo quit >> "$tmp/tree.cmd"
best() {
    local script=$1 best=""
    for _ in 1 2 3; do
        local t0 t1 ms
        t0=$(date +%s%N)
        # Answers go down a pipe, as to a test that reads them.
        "$bin" --headless --control --seed 7 --assets "$root/build/assets" < "$script" 2>/dev/null | wc -c > "$tmp/bytes"
        t1=$(date +%s%N)
        ms=$(( (t1 - t0) / 1000000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}
plain=$(best "$tmp/plain.cmd")
tree=$(best "$tmp/tree.cmd")
answers=$(grep -c '^tree$' "$tmp/tree.cmd")
bytes=$(cat "$tmp/bytes")
echo "level 1 scripted run: without tree ${plain} ms; with ${answers} tree answers (${bytes} bytes) ${tree} ms"
awk -v a="$tree" -v b="$plain" 'BEGIN { printf "ratio with / without: %.2f\n", a / b }'
