#!/usr/bin/env python3
"""The whole road through the control driver with the real program: title, level selection, the X-ray
room, level 4 played through both pop-ups to its end (level4.cmd, each of its pictures replaced by a node
tree), the next button and back to level selection; on a plain screen and on a tall one with a 90 px banner.

    tools/shots/level4_road_test.py BINARY

Fails when a command is refused, the road ends elsewhere, a step leaves the wrong pictures, or a picture of
the level was missing.
"""
import sys

import road_trees

for name, args in road_trees.SCREENS:
    missing = []
    t = road_trees.Checks(name, road_trees.play(sys.argv[1], "level4.cmd", name, args, missing))
    shown, check = t.shown, t.check
    first, done, end = "level4_01_armed.png", "level4_35_done.png", "level4_37_level_selection.png"
    check(first, t.trees[first]["scene"] == "View4", f"scene {t.trees[first]['scene']}")
    check(first, [n for n in shown(first, "QRV_120521_V4Tool1.png") if n["opacity"] == 254],
          "the shower armed at the start")
    check(done, t.trees[done]["scene"] == "View4", f"scene {t.trees[done]['scene']}")
    check(done, any(n["x"] <= 768 for n in shown(done, "UI_Next.png")), "the next button")
    plasters = [n for n in t.trees[done]["nodes"] if (n["image"] or "").startswith("QRV_120521_V4Pato")]
    check(done, len(plasters) == 5 and all(n["opacity"] == 255 for n in plasters), "the five plasters on")
    check(end, t.trees[end]["scene"] == "LevelScreen", f"scene {t.trees[end]['scene']}")
    check(end, not [m for m in missing if "V4" in m], f"missing: {missing}")
    print(f"{name}: the road through level 4 and back")
