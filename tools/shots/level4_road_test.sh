#!/usr/bin/env bash
# The whole road into level 4 and back, with the real program under the control driver:
#   tools/shots/level4_road_test.sh BINARY
# Plays level4.cmd (title, level selection, the X-ray room, level 4 through both pop-ups, the next button,
# the loading screen) on a plain screen and on a tall one with a 90 px banner, and checks where it is at
# the level's first arming, at its end and after the next button, and that no picture of it was missing.
set -euo pipefail
bin=${1:?usage: level4_road_test.sh BINARY}
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

run() {  # run NAME [game arguments...]: the script, with a tree where it takes its first, last but two and last pictures
    local name=$1
    shift
    { python3 "$here/expand.py" "$here/level4.cmd" "$@" |
        sed -e 's/^shot .*level4_01_armed.png$/tree/' -e 's/^shot .*level4_35_done.png$/tree/' \
            -e 's/^shot .*level4_37_level_selection.png$/tree/' -e '/^shot /d'
      echo log; echo quit; } |
        "$bin" --headless --control --seed 4 "$@" > "$tmp/$name.out" 2> /dev/null
}
run plain
run tall --phone --banner 90 --size 720x1280

python3 - "$tmp" <<'EOF'
import json, sys

failed = False
for name in ("plain", "tall"):
    answers = [json.loads(line) for line in open(f"{sys.argv[1]}/{name}.out")]
    refused = [a for a in answers if not a.get("ok")]
    trees = [a for a in answers if "scene" in a]
    log = [a for a in answers if "missing" in a][-1]
    problems = []
    if refused:
        problems.append(f"{len(refused)} commands refused: {refused[:2]}")
    if len(trees) != 3:
        problems.append(f"{len(trees)} trees")
    else:
        first, done, after = trees
        if first["scene"] != "View4":
            problems.append(f"the level did not start: {first['scene']}")
        armed = [n for n in first["nodes"] if n["image"] == "QRV_120521_V4Tool1.png" and n["opacity"] == 254]
        if len(armed) != 1:
            problems.append("the shower is not armed at the start")
        nxt = [n for n in done["nodes"] if n["image"] == "UI_Next.png"]
        if done["scene"] != "View4" or not nxt or not nxt[0]["shown"] or nxt[0]["x"] > 768:
            problems.append("no next button at the level's end")
        pato = [n for n in done["nodes"] if (n["image"] or "").startswith("QRV_120521_V4Pato")]
        if len(pato) != 5 or any(n["opacity"] != 255 for n in pato):
            problems.append("the five plasters are not all on")
        if after["scene"] != "LevelScreen":
            problems.append(f"not back at level selection: {after['scene']}")
    missing = [m for m in log["missing"] if "V4" in m]
    if missing:
        problems.append(f"missing: {missing}")
    for p in problems:
        print(f"level4 road ({name}): {p}")
    failed |= bool(problems)
sys.exit(1 if failed else 0)
EOF
