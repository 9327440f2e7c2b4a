#!/usr/bin/env bash
# The whole road through the control driver with the real program: title, level selection, the X-ray room,
# level 3 played to its end by touches (level3.cmd, each of its pictures replaced by a node tree), the next
# button and back to level selection; on a plain screen and on a tall one with a 90 px banner.
#   tools/shots/level3_road_test.sh BINARY
# Fails when a command is refused, the road ends elsewhere, or a step leaves the wrong pictures.
set -euo pipefail
bin=${1:?usage: level3_road_test.sh BINARY}
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

run() {  # run NAME [game arguments...]
    local name=$1
    shift
    python3 "$here/expand.py" "$here/level3.cmd" "$@" > "$tmp/$name.expanded"
    # every picture becomes a look at the node tree, remembered under the picture's name
    sed -E 's/^shot .*$/tree/' "$tmp/$name.expanded" > "$tmp/$name.cmd"
    echo quit >> "$tmp/$name.cmd"
    sed -nE 's/^shot (.*)$/\1/p' "$tmp/$name.expanded" > "$tmp/$name.labels"
    "$bin" --headless --control --seed 4 "$@" < "$tmp/$name.cmd" > "$tmp/$name.out" 2> /dev/null
    python3 - "$tmp/$name.cmd" "$tmp/$name.out" "$tmp/$name.labels" "$name" <<'EOF'
import json, sys

commands = open(sys.argv[1]).read().splitlines()
answers = [json.loads(line) for line in open(sys.argv[2]).read().splitlines()]
labels = open(sys.argv[3]).read().split()
name = sys.argv[4]
if len(answers) != len(commands):
    sys.exit(f"{name}: {len(answers)} answers to {len(commands)} commands")
for c, a in zip(commands, answers):
    if not a.get("ok"):
        sys.exit(f"{name}: '{c}' refused: {a}")
trees = dict(zip(labels, [a for c, a in zip(commands, answers) if c == "tree"]))


def shown(label, image):
    return [n for n in trees[label]["nodes"] if n["image"] == image and n["shown"]]


def check(label, cond, what):
    if not cond:
        sys.exit(f"{name}: at {label}: {what}")


start, end = "level3_00_start.png", "level3_32_level_selection.png"
check(start, trees[start]["scene"] == "View3", f"scene {trees[start]['scene']}")
check(start, shown(start, "QRV_120521_V3Leg2.png"), "character 2's leg")
check("level3_12_cut.png", shown("level3_12_cut.png", "QRV_120521_V3Cut1.png"), "the cut")
check("level3_12_cut.png", all(n["opacity"] == 0 for n in shown("level3_12_cut.png", "QRV_120521_V3MarkLine.png")),
      "the marker's line faded")
check("level3_15_open.png", shown("level3_15_open.png", "QRV_120521_V3Cut6.png"), "the cut held open")
check("level3_15_open.png", shown("level3_15_open.png", "QRV_120521_V3CutCreck.png"), "the crack")
for k in range(1, 10):
    check("level3_22_mended.png", shown("level3_22_mended.png", f"QRV_120521_V3BoneObj{k}.png"),
          f"bone piece {k} in its place")
check("level3_22_mended.png", shown("level3_22_mended.png", "QRV_120521_V3CloseA1.png"), "the mended bone")
check("level3_27_stitched.png", shown("level3_27_stitched.png", "QRV_120521_V3Stitch8.png"), "seven stitches")
for k in (1, 2, 3):
    check("level3_31_done.png", any(n["opacity"] == 255 for n in shown("level3_31_done.png", f"QRV_120521_V3Pato{k}.png")),
          f"bandage layer {k}")
check("level3_31_done.png", any(abs(n["x"] - 700) < 1 for n in shown("level3_31_done.png", "UI_Next.png")),
      "the next button")
check(end, trees[end]["scene"] == "LevelScreen", f"scene {trees[end]['scene']}")
print(f"{name}: the road through level 3 and back")
EOF
}
run plain
run tall --phone --banner 90 --size 720x1280
