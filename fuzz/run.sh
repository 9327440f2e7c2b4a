#!/usr/bin/env bash
# Builds the fuzz targets with clang (the fuzz preset) and runs each for a bounded time.
# Exits non-zero when any target crashes, leaks, trips a sanitizer or hangs.
#   fuzz/run.sh [seconds per target]      (default 20)
#   FUZZ_BUILD_DIR=dir fuzz/run.sh        builds elsewhere than build/fuzz
#   FUZZ_CMAKE_ARGS="-DX=Y" fuzz/run.sh   extra configure arguments
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
build="${FUZZ_BUILD_DIR:-build/fuzz}"
read -r -a extra <<< "${FUZZ_CMAKE_ARGS:-}"
targets=(particle skeleton skeleton_pose atlas cgbi)

if [[ "$build" == "build/fuzz" ]]; then
    cmake --preset fuzz "${extra[@]}" >&2
    cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}" >&2
else
    cmake --preset fuzz -B "$build" "${extra[@]}" >&2
    cmake --build "$build" --target "${targets[@]/#/fuzz_}" >&2
fi

failed=()
for t in "${targets[@]}"; do
    # New inputs go to a scratch corpus; the committed seeds stay as they are.
    work="$build/fuzz-work/$t"
    mkdir -p "$work/corpus" "$work/artifacts"
    echo "== fuzz_$t for ${seconds}s" >&2
    # The runtime target shares the reader's seeds and words.
    seeds="${t%_pose}"
    if ! "$build/fuzz/fuzz_$t" "$work/corpus" "fuzz/corpus/$seeds" -dict="fuzz/$seeds.dict" \
            -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
            -artifact_prefix="$work/artifacts/" -print_final_stats=1 2> "$work/log.txt"; then
        failed+=("$t")
        tail -n 40 "$work/log.txt" >&2
    else
        grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb)" "$work/log.txt" >&2 || true
    fi
done

if ((${#failed[@]})); then
    echo "fuzzing found problems in: ${failed[*]} (inputs under $build/fuzz-work/*/artifacts)" >&2
    exit 1
fi
echo "fuzzing: no problems found" >&2
