#!/usr/bin/env bash
# Builds every asset from its sources into one folder: ./build.sh OUT_DIR
# Each area (art, sound, particles, characters, ...) has a build.sh of its own that takes OUT_DIR and
# rebuilds only what is older than its sources. Areas run in parallel; any failure fails the build.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:?usage: build.sh OUT_DIR}"
mkdir -p "$out"
pids=()
names=()
for script in "$here"/*/build.sh; do
    [ -f "$script" ] || continue
    area="$(basename "$(dirname "$script")")"
    bash "$script" "$out" > "$out/.build-$area.log" 2>&1 &
    pids+=("$!")
    names+=("$area")
done
status=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        echo "content: ${names[$i]} failed:" >&2
        tail -n 30 "$out/.build-${names[$i]}.log" >&2
        status=1
    fi
done
exit $status
