#!/usr/bin/env bash
# Screenshots of a program's scenes: runs BINARY --headless --control on the commands of SCRIPT and keeps
# the pictures its `shot NAME` lines take as OUTDIR/NAME. Lines starting with # are comments.
#   tools/shots/shots.sh BINARY OUTDIR SCRIPT [program arguments...]
# Prints the pictures written, one a line. Fails (status 1) when a command is refused or the program
# stops early; status 2 for a bad command line.
set -euo pipefail
if [ $# -lt 3 ]; then
    echo "usage: $0 BINARY OUTDIR SCRIPT [program arguments...]" >&2
    exit 2
fi
bin=$1 out=$2 script=$3
shift 3
[ -x "$bin" ] || { echo "shots: $bin is not a program" >&2; exit 2; }
[ -r "$script" ] || { echo "shots: cannot read $script" >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

commands=()
shots=()
while IFS= read -r line || [ -n "$line" ]; do
    line="${line%$'\r'}"
    trimmed="${line#"${line%%[![:space:]]*}"}"
    [ -z "$trimmed" ] && continue
    [ "${trimmed:0:1}" = "#" ] && continue
    if [[ "$trimmed" =~ ^shot[[:space:]]+(.+)$ ]]; then
        name="${BASH_REMATCH[1]}"
        [ "${name:0:1}" = "/" ] || name="$out/$name"
        trimmed="shot $name"
        shots+=("$name")
    fi
    commands+=("$trimmed")
done < "$script"
commands+=("quit")

mapfile -t answers < <(printf '%s\n' "${commands[@]}" | "$bin" --headless --control "$@")

status=0
for i in "${!commands[@]}"; do
    if [ "$i" -ge "${#answers[@]}" ]; then
        echo "shots: no answer to '${commands[$i]}' (the program ended)" >&2
        status=1
        break
    fi
    case "${answers[$i]}" in
        '{"ok":true'*) ;;
        *) echo "shots: '${commands[$i]}' -> ${answers[$i]}" >&2; status=1 ;;
    esac
done
for s in "${shots[@]}"; do
    if [ -s "$s" ]; then echo "$s"; else echo "shots: $s was not written" >&2; status=1; fi
done
exit $status
