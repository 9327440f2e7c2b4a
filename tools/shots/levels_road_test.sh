#!/usr/bin/env bash
# Every playable level in turn in one run of the real program: from the title into the first level, each
# level played to its end by touches (its levelN.cmd), the next button, and from level selection into the
# next level, and so on; plain and on a tall screen with a 90 px banner. Catches what one level leaves for
# the next: the level routed to, a loop still playing when the level ends, assets that fail to load.
#   tools/shots/levels_road_test.sh BINARY [LEVEL...]     (default: every level with a levelN.cmd here)
set -euo pipefail
bin=${1:?usage: levels_road_test.sh BINARY [LEVEL...]}
shift
here="$(cd "$(dirname "$0")" && pwd)"
levels=("$@")
if [ ${#levels[@]} -eq 0 ]; then
    for n in 1 2 3 4 5 6; do [ -r "$here/level$n.cmd" ] && levels+=("$n"); done
fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# One script for the whole run: each level's own script, its way in from the title replaced (after the first
# level) by the way in from level selection; no pictures; a look at the log just before each next button
# and at the scene and the log after it.
python3 - "$here" "$tmp/road.cmd" "${levels[@]}" <<'PYEOF'
import os, sys

here, out, levels = sys.argv[1], sys.argv[2], sys.argv[3:]


def lines(name):
    result = []
    for line in open(os.path.join(here, name)).read().splitlines():
        s = line.strip()
        if s.startswith("@include "):
            result += lines(s.split(None, 1)[1])
        else:
            result.append(line)
    return result


def from_selection(n):
    """The way into level n from level selection: its way in after the title's play button."""
    way = lines(f"to_level{n}.cmd")
    play = next(i for i, l in enumerate(way) if l.strip() == "@tap 239 115")
    return ["@layer fit"] + way[play + 1:]


road = []
for i, n in enumerate(levels):
    road.append(f"# level {n}")
    for line in open(os.path.join(here, f"level{n}.cmd")).read().splitlines():
        s = line.strip()
        if s == f"@include to_level{n}.cmd":
            road += lines(s.split(None, 1)[1]) if i == 0 else from_selection(n)
        elif s.startswith("@include "):
            road += lines(s.split(None, 1)[1])
        elif s.startswith("shot "):
            continue
        elif s == "@tap 700 950+B":
            road += [f"# before the next button of level {n}", "log", line]
        else:
            road.append(line)
    road += [f"# after level {n}", "tree", "log"]
open(out, "w").write("\n".join(road) + "\n")
PYEOF

run() {  # run NAME [game arguments...]
    local name=$1
    shift
    python3 "$here/expand.py" "$tmp/road.cmd" "$@" > "$tmp/$name.cmd"
    echo quit >> "$tmp/$name.cmd"
    "$bin" --headless --control --seed 4 "$@" < "$tmp/$name.cmd" > "$tmp/$name.out" 2> /dev/null
    python3 - "$tmp/$name.cmd" "$tmp/$name.out" "$name" "${levels[@]}" <<'PYEOF'
import json, sys

commands = open(sys.argv[1]).read().splitlines()
answers = [json.loads(line) for line in open(sys.argv[2]).read().splitlines()]
name, levels = sys.argv[3], sys.argv[4:]
if len(answers) != len(commands):
    sys.exit(f"{name}: {len(answers)} answers to {len(commands)} commands")
for c, a in zip(commands, answers):
    if not a.get("ok"):
        sys.exit(f"{name}: '{c}' refused: {a}")
looks = [a for c, a in zip(commands, answers) if c in ("tree", "log")]
if len(looks) != 3 * len(levels):
    sys.exit(f"{name}: {len(looks)} looks for {len(levels)} levels")
loops = {}  # the loops started and not yet stopped: id -> file


def heard(log, n):
    if log["missing"]:
        sys.exit(f"{name}: in level {n}, assets that did not load: {log['missing']}")
    for call in log["audio"]:
        if call["op"] == "play" and call.get("loop"):
            loops[call["id"]] = call["file"]
        elif call["op"] == "stop":
            loops.pop(call["id"], None)


for i, n in enumerate(levels):
    before, tree, after = looks[3 * i : 3 * i + 3]
    heard(before, n)
    left = sorted(f for f in loops.values() if f != "BG_MUSIC.mp3")
    if left:
        sys.exit(f"{name}: level {n} ends with loops still playing: {left}")
    if tree["scene"] != "LevelScreen":
        sys.exit(f"{name}: after level {n} the scene is {tree['scene']}, not level selection")
    heard(after, n)
print(f"{name}: levels {' '.join(levels)} in one run")
PYEOF
}
run plain
run tall --phone --banner 90 --size 720x1280
