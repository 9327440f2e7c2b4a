#!/usr/bin/env bash
# Formats every C++ source with the root .clang-format:  tools/format.sh          (in place)
#                                                        tools/format.sh --check  (fail on a difference)
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    bad=()
    for f in "${files[@]}"; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f"); done
    if ((${#bad[@]})); then
        printf 'format: not formatted: %s\n' "${bad[@]}" >&2
        exit 1
    fi
    echo "format: clean" >&2
else
    clang-format -i "${files[@]}"
fi
