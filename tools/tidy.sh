#!/usr/bin/env bash
# Runs clang-tidy (the root .clang-tidy; warnings are errors) over every source of a configured build.
#   tools/tidy.sh [build dir]      (default build/debug, which ./test.sh configures)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json; run ./test.sh first" >&2; exit 2; }
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy) || { echo "tidy: run-clang-tidy not found" >&2; exit 2; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The folders are matched from the repository's root: a clone that itself lies under a folder named like
# one of them must not take in everything else (fuzz/, tools/).
root="$(pwd | sed 's/[][\.*^$+?(){}|]/\\&/g')"
"$tidy" -p "$build" -j "$(nproc)" -quiet "^$root/(engine|app|toolkit|scenes|levels|tests|bench)/" > "$out" 2>/dev/null || true
if grep -qE "(warning|error):" "$out"; then
    sed 's/\x1b\[[0-9;]*m//g' "$out" | grep -E -A3 "(warning|error):" >&2
    echo "tidy: findings above" >&2
    exit 1
fi
echo "tidy: clean" >&2
