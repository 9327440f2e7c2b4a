#!/usr/bin/env python3
"""The whole road through the control driver with the real program: title, level selection, the X-ray
room, level 6 played to its end by touches (level6.cmd, each of its pictures replaced by a node tree), the
next button and back to level selection; on a plain screen and on a tall one with a 90 px banner.

    tools/shots/level6_road_test.py BINARY

Fails when a command is refused, the road ends elsewhere, or a step leaves the wrong pictures.
"""
import sys

import road_trees

for name, args in road_trees.SCREENS:
    t = road_trees.Checks(name, road_trees.play(sys.argv[1], "level6.cmd", name, args))
    shown, check = t.shown, t.check

    def on_leg(label, image):
        return [n for n in shown(label, image) if abs(n["x"]) < 1000]

    start, end = "level6_00_start.png", "level6_27_level_selection.png"
    check(start, t.trees[start]["scene"] == "View6", f"scene {t.trees[start]['scene']}")
    check(start, shown(start, "QRV_120521_V6Leg2.png"), "character 2's leg")
    check("level6_06_cut.png", shown("level6_06_cut.png", "QRV_120521_V6CutO1.png"), "the cut")
    check("level6_06_cut.png", not shown("level6_06_cut.png", "QRV_120521_V6LIne.png"), "the pen's line gone")
    check("level6_09_open.png", shown("level6_09_open.png", "QRV_120521_V6CutO6.png"), "the cut held open")
    holes = shown("level6_14_plate.png", "QRV_120521_V6Hall.png")
    check("level6_14_plate.png", len(holes) == 4 and all(n["scale"] == [1, 1] for n in holes), "four holes drilled")
    check("level6_14_plate.png", on_leg("level6_14_plate.png", "QRV_120521_V6Patti.png"), "the plate in place")
    check("level6_16_screwed.png", len(on_leg("level6_16_screwed.png", "QRV_120521_V6UTool10.png")) == 4,
          "four screws in their holes")
    check("level6_18_fixed.png", shown("level6_18_fixed.png", "QRV_120521_V6CutC1.png"), "the fixed bone")
    check("level6_18_fixed.png", not shown("level6_18_fixed.png", "QRV_120521_V6Hall.png"), "holes under the cut")
    check("level6_18_fixed.png", not on_leg("level6_18_fixed.png", "QRV_120521_V6Patti.png"), "plate under the cut")
    check("level6_22_stitched.png", shown("level6_22_stitched.png", "QRV_120521_V6Stitch7.png"), "seven stitches")
    for k in range(1, 6):
        check("level6_26_done.png",
              any(n["opacity"] == 255 for n in shown("level6_26_done.png", f"QRV_120521_V6Patto{k}.png")),
              f"bandage layer {k}")
    check("level6_26_done.png", any(abs(n["x"] - 700) < 1 for n in shown("level6_26_done.png", "UI_Next.png")),
          "the next button")
    check(end, t.trees[end]["scene"] == "LevelScreen", f"scene {t.trees[end]['scene']}")
    print(f"{name}: the road through level 6 and back")
