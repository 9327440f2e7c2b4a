#!/usr/bin/env python3
"""Composes level 3's screen from the built pictures to judge placement by eye:

    compose.py ASSETS_DIR OUT.png [STAGE]

STAGE "start" (default) shows the leg as the level opens; "tools" shows each held tool with the finger at its
hint's end and its probe box (40 x 40) in red, over the picture it must hit (box in blue); "open" the opened
cut with the retractor, dust and crack; "puzzle" the bone panel with the loose pieces; "done" the bandaged leg.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from composing import H, box, png_size, sprite, write_png  # noqa: E402

P = "QRV_120521_V3"


def pic_box(assets, name, x, y, colour="#0000FF"):
    w, h = png_size(os.path.join(assets, name + ".png"))
    return box(x, y, w, h, colour)


# held tool, finger (hint end), rotation, anchor, probe offset, target picture and its place
TOOLS = [
    ("UTool11", (339, 397), 0, (0.5, 0.5), (-108, 149), "LegDrop", (339, 397)),
    ("UTool2", (339, 397), 0, (0.5, 0.5), (-83, 140), "LegFoam", (339, 397)),
    ("UTool3", (339, 397), 0, (0.5, 0.5), (-14, 152), "LegFoam", (339, 397)),
    ("UTool5", (307, 583), 0, (0.5, 0.5), (0, 0), "YDrop", (307, 583)),
    ("UTool7Anim1", (315, 477), 30, (0.5, 0.5), None, "InjecRedMark", (315, 477)),
    ("UTool8", (323, 660), 0, (0.5, 0.5), (-100, 0), "MarkLine", (323, 660)),
    ("UTool9", (323, 660), 0, (0.5, 0.5), (-120, 0), "MarkLine", (323, 660)),
    ("UTool10", (322, 653), 0, (0.35, 0.954), (185, 30), "CutDust", (322, 653)),
    ("UTool11A1", (322, 653), 0, (0.5, 0.5), (-170, 0), "CloseCement", (324, 656)),
]


def main():
    assets, out = sys.argv[1], sys.argv[2]
    stage = sys.argv[3] if len(sys.argv) > 3 else "start"
    s = lambda name, *a, **k: sprite(assets, P + name, *a, **k)  # noqa: E731
    parts = [s("BG", 384, 512), s("Leg1" if stage != "leg2" else "Leg2", 384, 512)]
    if stage in ("start", "leg2"):
        parts += [s("LegHair", 339, 397), s("LegFoam", 339, 397, opacity=0.5), s("YDrop", 307, 583),
                  s("MarkLine", 323, 660)]
    if stage == "tools":
        for name, (x, y), rot, anchor, probe, target, (tx, ty) in TOOLS:
            one = [s("BG", 384, 512), s("Leg1", 384, 512), s(target, tx, ty, opacity=0.8),
                   pic_box(assets, P + target, tx, ty), s(name, x, y, rot=rot, anchor=anchor, opacity=0.9)]
            if probe:
                one.append(box(x + probe[0], y + probe[1], 40, 40, "#FF0000"))
            one.append(f'<circle cx="{x}" cy="{H - y}" r="8" fill="#FF00FF"/>')
            write_png(one, out.replace(".png", f"_{name}.png"))
        return
    if stage == "open":
        parts += [s("Cut6", 323, 660), s("CutDust", 322, 653), s("CutCreck", 322, 653),
                  s("PluckerB", 327, 405)]
        bx, by = 327 - 205, 405 - 150
        parts += [s("PluckerL", bx + 133, by + 214), s("PluckerR", bx + 277, by + 214)]
        lx, ly = bx + 133 - 35, by + 214 - 220
        parts += [s("PluckerH", lx + 20, ly + 49, anchor=(0.5, 0.9))]
    if stage == "closed":
        parts += [s("Stitch8", 323, 660), s("CreamS", 334, 661, opacity=0.6), s("Cream", 322, 653)]
    if stage == "done":
        parts += [s("Stitch8", 323, 660), s("CreamS", 334, 661), s("Pato1", 334, 661), s("Pato2", 334, 661),
                  s("Pato3", 334, 661)]
    parts += [s("BGU", 384, 512)]
    if stage == "puzzle":
        parts += [sprite(assets, "BlackBg", 384, 512), s("PopupBG", 384, 512)]
        pans = {1: (604, 144), 2: (372, 114), 3: (147, 144), 4: (145, 321), 5: (427, 290), 6: (608, 342),
                7: (309, 201), 8: (552, 248), 9: (279, 357)}
        bones = {1: (550, 552), 2: (335, 505), 3: (174, 552), 4: (497, 647), 5: (335, 600), 6: (550, 742),
                 7: (336, 695), 8: (174, 741), 9: (335, 790)}
        for k in range(1, 10):
            if k <= 4:
                parts.append(s(f"BoneObj{k}", *bones[k]))
            else:
                parts.append(s(f"PanObj{k}", *pans[k]))
    write_png(parts, out)


if __name__ == "__main__":
    main()
