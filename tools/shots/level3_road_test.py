#!/usr/bin/env python3
"""The whole road through the control driver with the real program: title, level selection, the X-ray
room, level 3 played to its end by touches (level3.cmd, each of its pictures replaced by a node tree), the
next button and back to level selection; on a plain screen and on a tall one with a 90 px banner.

    tools/shots/level3_road_test.py BINARY

Fails when a command is refused, the road ends elsewhere, or a step leaves the wrong pictures.
"""
import sys

import road_trees

for name, args in road_trees.SCREENS:
    t = road_trees.Checks(name, road_trees.play(sys.argv[1], "level3.cmd", name, args))
    shown, check = t.shown, t.check
    start, end = "level3_00_start.png", "level3_32_level_selection.png"
    check(start, t.trees[start]["scene"] == "View3", f"scene {t.trees[start]['scene']}")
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
        check("level3_31_done.png",
              any(n["opacity"] == 255 for n in shown("level3_31_done.png", f"QRV_120521_V3Pato{k}.png")),
              f"bandage layer {k}")
    check("level3_31_done.png", any(abs(n["x"] - 700) < 1 for n in shown("level3_31_done.png", "UI_Next.png")),
          "the next button")
    check(end, t.trees[end]["scene"] == "LevelScreen", f"scene {t.trees[end]['scene']}")
    print(f"{name}: the road through level 3 and back")
