#!/usr/bin/env python3
"""Composes the main screens of levels 5 and 6 from the built pictures and checks their hit boxes:

    compose56.py ASSETS_DIR OUT_DIR [--check]

Writes OUT_DIR/level5_*.png and OUT_DIR/level6_*.png (768 x 1024, the level's layout, origin bottom-left):
the opening screen for each skin, the tools in their rest poses with the finished pictures, the tray with
every tool shown, the mini-game. Pictures not made here (level 3's dropper, level 2's germs, the patient)
are grey stand-ins. Then, for every drag step, the finger is put where the hint hand ends and the step's
probe box is tested against its target's box, as the level does; the table is printed and any miss makes
the exit status 1. With --check only the table is made.
"""
import base64
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from composing import H, W, png_size, write_png  # noqa: E402

P5, P6 = "QRV_120521_V5", "QRV_120521_V6"
ASSETS = "."


def built_size(name):
    """The built picture's size, or None where it is not built."""
    path = os.path.join(ASSETS, name + ".png")
    if not os.path.exists(path):
        return None
    return png_size(path)


class S:
    """A sprite: picture, position in its parent (the parent's bottom-left is the origin for children),
    clockwise rotation, anchor, opacity, vertical fill (0..1) for progress bars, children."""

    def __init__(self, name, x, y, rot=0.0, anchor=(0.5, 0.5), opacity=1.0, fill=None, kids=(), stand_in=None,
                 scale=1.0):
        self.name, self.x, self.y, self.rot, self.anchor = name, x, y, rot, anchor
        self.opacity, self.fill, self.kids, self.stand_in, self.scale = opacity, fill, list(kids), stand_in, scale

    def size(self):
        return built_size(self.name) or self.stand_in or (60, 60)

    def svg(self, clip_ids):
        w, h = self.size()
        ax, ay = self.anchor
        path = os.path.join(ASSETS, self.name + ".png")
        if os.path.exists(path) and not self.stand_in:
            with open(path, "rb") as fh:
                data = base64.b64encode(fh.read()).decode("ascii")
            img = (f'<image x="{-w * ax}" y="{-h * (1 - ay)}" width="{w}" height="{h}" '
                   f'xlink:href="data:image/png;base64,{data}"')
            if self.fill is not None:
                cid = f"c{len(clip_ids)}"
                clip_ids.append(cid)
                keep = h * self.fill
                img = (f'<clipPath id="{cid}"><rect x="{-w * ax}" y="{-h * (1 - ay) + h - keep}" width="{w}" '
                       f'height="{keep}"/></clipPath>' + img + f' clip-path="url(#{cid})"')
            img += "/>"
        else:
            img = (f'<rect x="{-w * ax}" y="{-h * (1 - ay)}" width="{w}" height="{h}" rx="20" fill="#808080" '
                   f'fill-opacity="0.5" stroke="#404040" stroke-width="3"/>')
        kids = "".join(f'<g transform="translate({-w * ax},{h * ay})">{k.svg_local(clip_ids)}</g>' for k in self.kids)
        return f'<g opacity="{self.opacity}">{img}{kids}</g>'

    def svg_local(self, clip_ids):
        # y up in the parent's frame: the parent's group has its bottom-left at the origin
        return (f'<g transform="translate({self.x},{-self.y}) rotate({self.rot}) scale({self.scale})">'
                f'{self.svg(clip_ids)}</g>')

    def box(self):
        """World axis-aligned box (only for sprites placed on the layer)."""
        w, h = self.size()
        w, h = w * self.scale, h * self.scale
        ax, ay = self.anchor
        corners = [(-w * ax, -h * ay), (w * (1 - ax), -h * ay), (w * (1 - ax), h * (1 - ay)), (-w * ax, h * (1 - ay))]
        pts = []
        a = math.radians(self.rot)
        for cx, cy in corners:
            pts.append((self.x + cx * math.cos(a) + cy * math.sin(a), self.y - cx * math.sin(a) + cy * math.cos(a)))
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        return min(xs), min(ys), max(xs), max(ys)


def render(sprites, out, marks=()):
    clip_ids = []
    body = "".join(f'<g transform="translate(0,{H})">{s.svg_local(clip_ids)}</g>' for s in sprites)
    for x0, y0, x1, y1, colour in marks:
        body += (f'<rect x="{x0}" y="{H - y1}" width="{x1 - x0}" height="{y1 - y0}" fill="none" stroke="{colour}" '
                 f'stroke-width="2" stroke-dasharray="6 4"/>')
    write_png([f'<rect width="{W}" height="{H}" fill="#000"/>', body], out)


def buttons():
    return [S("UI_Level", 60, 950), S("UI_MoreGames", 180, 950)]


def tray_with(tray_xy, prefix, shown, slots, extra=None):
    kids = []
    for k in shown:
        name = (extra or {}).get(k, f"{prefix}Tool{k}")
        kids.append(S(name, *slots[k]))
    return S("QRV_120521_CommonTray", *tray_xy, kids=kids)


def probe(x, y, scale=1.0):
    return S("CloseNormal", x, y, scale=scale)


def overlap(a, b):
    return min(a[2], b[2]) - max(a[0], b[0]), min(a[3], b[3]) - max(a[1], b[1])


# --- level 5 --------------------------------------------------------------------------------------

SLOTS5 = {1: (213, 114), 2: (195, 138), 3: (136, 147), 4: (201, 139), 5: (194, 82), 6: (193, 83), 7: (194, 74),
          8: (181, 97), 9: (180, 78), 10: (167, 108), 11: (217, 138), 12: (190, 111), 13: (176, 123)}


def tray5(k):
    x, y = SLOTS5[k]
    return 578 - 200 + x, 225 - 85 + y


def level5_base(c):
    # the leg's shade is its child at z -1 (under the leg, over the table)
    return [S("QRV_120521_V1BG", 384, 512), S("QRV_120521_Char", 576, -250, anchor=(0.5, 0.0), stand_in=(420, 1000)),
            S("QRV_120521_V1Table", 384, 512), S("QRV_120521_V1LegS", 276, 488),
            S(f"QRV_120521_V1Leg{2 if c == 2 else 1}", 276, 488)]


def level5_screens(out):
    for c in (1, 2):
        sp = level5_base(c)
        sp += [S(f"{P5}DropSkin", *xy) for xy in ((315, 667), (290, 398), (120, 244))]
        sp += [S(f"{P5}C{c}Sojo{k}", *xy) for k, xy in ((1, (309, 667)), (2, (292, 398)), (3, (120, 244)))]
        sp += [S(f"{P5}C{c}ExtSkin", 78, 536)]
        sp += [tray_with((578, 225), P5, [1], SLOTS5)] + buttons()
        render(sp, os.path.join(out, f"level5_start_c{c}.png"))

        # steps 0 to 6: laser, dropper and dipping tool in their rest poses
        sp = level5_base(c)
        sp += [S(f"{P5}DropSkin", 290, 398), S(f"{P5}DropSkin", 120, 244), S(f"{P5}Cream1", 315, 667)]
        sp += [S(f"{P5}C{c}Sojo{k}", *xy, opacity=0.5) for k, xy in ((1, (309, 667)), (2, (292, 398)), (3, (120, 244)))]
        sp += [S(f"{P5}C{c}ExtSkin", 78, 536), S(f"{P5}Cream2", 85, 532, opacity=0.6)]
        sp += [tray_with((578, 225), P5, [3], SLOTS5, {3: f"{P5}Tool31"})]
        beam = S(f"{P5}UTool1L", -43, 1233, rot=-120)
        sp += [S(f"{P5}UTool1", x, y, anchor=(0.79, 0.91), kids=[beam]) for x, y in ((527, 671), (495, 387))]
        sp += [S(f"{P5}UTool1", 305, 227, anchor=(0.79, 0.91))]
        drop = S(f"{P5}UTool2Drop", 60, 233, rot=90)
        sp += [S(f"{P5}UTool2", 411, 471, rot=-90, kids=[drop])]
        sp += [S(f"{P5}Tool41", 517, 388), S(f"{P5}Tool3U", 519, 302)]
        sp += [S(f"{P5}Tool4", 200, 532, rot=90, opacity=0.9)]
        render(sp, os.path.join(out, f"level5_steps0to6_c{c}.png"))

    # steps 7 to 11: syringe, pen, cutter, towel, close-up tool
    sp = level5_base(1)
    sp += [S(f"{P5}C1ExtSkin", 78, 536), S(f"{P5}UTool4RedMark", 67, 573), S(f"{P5}Line", 114, 540, rot=-180, fill=0.6),
           S(f"{P5}Blood", 114, 540, opacity=0.6), S(f"{P5}Cut", 114, 540, rot=-180, fill=0.4)]
    sp += [S(f"{P5}UTool4A3", 184, 779, rot=30), S(f"{P5}UTool5", 276, 540, rot=-90), S(f"{P5}UTool6", 270, 614),
           S(f"{P5}UTool8", 133, 349, anchor=(0.61, 0.85)), S(f"{P5}UTool7", 420, 420)]
    sp += [tray_with((578, 225), P5, [8], SLOTS5, {8: f"{P5}Tool81"})]
    render(sp, os.path.join(out, "level5_steps7to11.png"))

    # steps 13 to 19 and the end
    for c in (1, 2):
        sp = level5_base(c)
        sp += [S(f"{P5}Stitch7", 114, 540), S(f"{P5}UTool11Cream2", 114, 540, opacity=0.8)]
        sp += [S(f"{P5}Pato{k}", 204, 514) for k in (1, 2)]
        sp += [S(f"{P5}UTool9", 127, 549, opacity=0.5), S(f"{P5}UTool10", 254, 646), S(f"{P5}UTool11", 288, 700),
               S(f"{P5}UTool12", 168, 408)]
        sp += [tray_with((578, 225), P5, [13], SLOTS5)] + buttons()
        render(sp, os.path.join(out, f"level5_steps13to19_c{c}.png"))
        sp = level5_base(c) + [S(f"{P5}Stitch7", 114, 540), S(f"{P5}UTool11Cream2", 114, 540)]
        sp += [S(f"{P5}Pato{k}", 204, 514) for k in (1, 2, 3)] + buttons()
        render(sp, os.path.join(out, f"level5_done_c{c}.png"))

    # every tray tool shown, in three groups that do not overlap much
    for i, group in enumerate(([1, 3, 4], [2, 5, 7], [6, 8, 9], [10, 11], [12, 13])):
        sp = level5_base(1) + [tray_with((578, 225), P5, group, SLOTS5)]
        sp += [S(f"{P5}Tool{k}", 150, 150 + 110 * j) for j, k in enumerate(group)]
        render(sp, os.path.join(out, f"level5_tray{i + 1}.png"))

    # the mini-game
    sp = level5_base(1) + [S(f"{P5}UTool8", 133, 349, anchor=(0.61, 0.85))]
    sp += [S(f"{P5}MiniBG", 384, 512), S(f"{P5}MiniGun", 392, 29)]
    sp += [S(f"{P5}MiniBullet", 387, 310 + 150 * k) for k in range(4)]
    sp += [S("QRV_120521_V2Germ1", 380, 780, stand_in=(130, 130)), S("QRV_120521_V2Germ3", 600, 620, stand_in=(130, 130))]
    sp += buttons()
    render(sp, os.path.join(out, "level5_mini.png"))


def level5_checks():
    site = (114, 540)

    def at(name, x, y, **kw):
        return S(name, x, y, **kw)

    rows = [
        ("0 laser", probe(309 - 110, 667 + 79), at(f"{P5}C1Sojo1", 309, 667)),
        ("2 dropper", at(f"{P5}UTool2", 309, 667), at(f"{P5}C1Sojo1", 309, 667)),
        ("5 dipping tool", probe(517, 387), probe(517, 387, 3)),
        ("6 dipped tool rub", probe(85 - 76, 532), at(f"{P5}Cream2", 85, 532)),
        ("7 injection", probe(67, 573), at(f"{P5}UTool4RedMark", 67, 573)),
        ("8 pen", probe(site[0] - 100, site[1]), at(f"{P5}Line", 114, 540, rot=-180)),
        ("9 cutter", probe(site[0] - 120, site[1]), at(f"{P5}Cut", 114, 540, rot=-180)),
        ("10 towel rub", probe(*site), at(f"{P5}Blood", 114, 540)),
        ("11 close-up tool", probe(site[0] - 10, site[1] + 193), at(f"{P5}Cut", 114, 540, rot=-180)),
        ("13 roller", probe(*site), at(f"{P5}Cut", 114, 540)),
        ("14 stitcher", at(f"{P5}UTool10", *site), at(f"{P5}Cut", 114, 540)),
        ("16 cream tube", probe(site[0] - 100, site[1]), at(f"{P5}UTool11Cream1", 114, 540)),
        ("17 finger rub", probe(114, 550), at(f"{P5}UTool11Cream1", 114, 540)),
        ("18 patch tool", probe(204, 514), at(f"{P5}Pato1", 204, 514)),
    ]
    return rows


# --- level 6 --------------------------------------------------------------------------------------

SLOTS6 = {1: (200, 166), 2: (196, 111), 3: (203, 78), 4: (198, 83), 5: (191, 76), 6: (190, 117), 7: (192, 86),
          8: (209, 136), 9: (188, 79), 10: (193, 80), 11: (208, 83), 12: (203, 137), 13: (206, 93), 14: (206, 101)}
HOLES = [(384, 788), (384, 709), (384, 358), (385, 279)]
SCREWS = [(388, 749), (388, 668), (388, 323), (388, 240)]


def level6_base(c):
    return [S("QRV_120521_V3BG", 384, 512), S(f"{P6}Leg{2 if c == 2 else 1}", 384, 512)]


def top6():
    return [S("QRV_120521_V3BGU", 384, 512)]


def retractor(l_x, r_x, at=(364, 191)):
    handle = S(f"{P6}PluckerH", 34, 59, anchor=(0.49, 0.74))
    return S(f"{P6}PluckerB", *at, kids=[S(f"{P6}PluckerL", l_x, 328, kids=[handle]), S(f"{P6}PluckerR", r_x, 328)])


def level6_screens(out):
    for c in (1, 2):
        sp = level6_base(c) + top6() + [tray_with((578, 37), P6, [1], SLOTS6)] + buttons()
        sp += [S("QRV_120521_V3UTool5", 557, 511, rot=-30, stand_in=(110, 300))]
        sp += [S(f"{P6}ALOnLeg1", 394, 505)]
        render(sp, os.path.join(out, f"level6_start_c{c}.png"))

        sp = level6_base(c) + [S(f"{P6}ALOnLeg2", 394, 505, opacity=0.8), S(f"{P6}LIne", 387, 531, rot=180, fill=0.7),
                               S(f"{P6}UTool3Red", 384, 584)]
        sp += top6() + [S(f"{P6}UTool3A2", 496, 775, rot=30), S(f"{P6}UTool4", 550, 400), S(f"{P6}UTool5", 586, 700),
                        S(f"{P6}UTool2", 250, 250)]
        sp += [tray_with((578, 37), P6, [5], SLOTS6)] + buttons()
        render(sp, os.path.join(out, f"level6_steps0to4_c{c}.png"))

        # the opened cut with cement, holes, plate and screws, the drill, cement gun and screwdriver
        sp = level6_base(c) + [S(f"{P6}CutO6", 387, 531), S(f"{P6}CutCement", 388, 531, fill=0.8)]
        sp += [S(f"{P6}Hall", *xy) for xy in HOLES]
        sp += [S(f"{P6}Patti", 387, 531)]
        sp += [S(f"{P6}UTool10", *SCREWS[0]), S(f"{P6}UTool101", 388, 735), S(f"{P6}UTool102", 388, 372)]
        sp += top6() + [retractor(171, 513)]
        sp += [S(f"{P6}UTool8", 209, 283, anchor=(0.41, 0.94), kids=[S(f"{P6}UTool8A2", 165, 305)])]
        sp += [S(f"{P6}UTool11A1", 545, 793), S(f"{P6}UTool7A4", 575, 572)]
        sp += [tray_with((578, 37), P6, [9], SLOTS6)] + buttons()
        render(sp, os.path.join(out, f"level6_fixation_c{c}.png"))

        # retractor set on the cut, closed; the closing frames side by side are in a sheet of their own
        sp = level6_base(c) + [S(f"{P6}CutO1", 387, 531)] + top6() + [retractor(291, 393)] + buttons()
        sp += [S(f"{P6}UTool7A1", 650, 420)]
        render(sp, os.path.join(out, f"level6_retractor_c{c}.png"))

        sp = level6_base(c) + [S(f"{P6}Stitch7", 387, 531), S(f"{P6}Cream2", 387, 531, opacity=0.8)]
        sp += [S(f"{P6}Patto{k}", 405, 506) for k in (1, 2)] + top6()
        sp += [S(f"{P6}UTool12", 254, 870), S(f"{P6}UTool13", 531, 527), S(f"{P6}UTool14", 456, 501)]
        sp += [tray_with((578, 37), P6, [14], SLOTS6)] + buttons()
        render(sp, os.path.join(out, f"level6_closing_c{c}.png"))
        sp = level6_base(c) + [S(f"{P6}Stitch7", 387, 531), S(f"{P6}Cream2", 387, 531)]
        sp += [S(f"{P6}Patto{k}", 405, 506) for k in range(1, 6)] + top6() + buttons()
        render(sp, os.path.join(out, f"level6_done_c{c}.png"))

    for name, frames in (("open", [f"{P6}CutO{k}" for k in range(1, 7)]),
                         ("close", [f"{P6}CutC{k}" for k in range(1, 7)]),
                         ("stitch", [f"{P6}Stitch{k}" for k in (1, 3, 5, 7)])):
        sp = [S("QRV_120521_V3BG", 384, 512)]
        n = len(frames)
        for i, fr in enumerate(frames):
            sp.append(S(fr, 64 + 128 * i if n == 6 else 96 + 192 * i, 512, scale=0.4 if n == 6 else 0.5))
        render(sp, os.path.join(out, f"level6_frames_{name}.png"))

    for i, group in enumerate(([1, 2, 3], [4, 5, 6], [7, 8, 9], [10, 11, 12], [13, 14])):
        sp = level6_base(1) + top6() + [tray_with((578, 37), P6, group, SLOTS6)]
        sp += [S(f"{P6}Tool{k}", 190, 300 + 130 * j) for j, k in enumerate(group)]
        render(sp, os.path.join(out, f"level6_tray{i + 1}.png"))


def level6_checks():
    def at(name, x, y, **kw):
        return S(name, x, y, **kw)

    hole = S(f"{P6}Hall", 384, 788, scale=0.0)
    return [
        ("0 dropper", probe(394, 505), at(f"{P6}ALOnLeg1", 394, 505)),
        ("1 swab rub", probe(394, 505), at(f"{P6}ALOnLeg1", 394, 505)),
        ("2 syringe", at(f"{P6}UTool3A1", 384, 584, rot=30), at(f"{P6}UTool3Red", 384, 584)),
        ("3 pen", probe(387 - 100, 531), at(f"{P6}LIne", 387, 531, rot=180)),
        ("4 cutter", probe(387 - 120, 531), at(f"{P6}LIne", 387, 531, rot=180)),
        ("5 retractor", probe(387, 531), at(f"{P6}LIne", 387, 531, rot=180)),
        ("7 cement gun", probe(388 - 150, 531), at(f"{P6}CutCement", 388, 531)),
        ("8 drill", at(f"{P6}UTool8", 384, 788, anchor=(0.41, 0.94)), hole),
        ("10 plate", probe(387, 531), at(f"{P6}Patti", 387, 531)),
        ("11 screw 1", probe(*SCREWS[0]), at(f"{P6}UTool10", *SCREWS[0])),
        ("11 screw 4", probe(*SCREWS[3]), at(f"{P6}UTool10", *SCREWS[3])),
        ("12 screwdriver", at(f"{P6}UTool11A1", *SCREWS[0]), at(f"{P6}UTool10", *SCREWS[0])),
        ("15 stitcher", probe(387, 531), at(f"{P6}CutC6", 387, 531)),
        ("17 cream tube", at(f"{P6}UTool13", 387, 531), at(f"{P6}Cream1", 387, 531)),
        ("18 finger rub", probe(387, 541), at(f"{P6}Cream1", 387, 531)),
        ("19 bandage roll", probe(387, 531), at(f"{P6}CutC6", 387, 531)),
    ]


def check(rows, label):
    bad = 0
    print(f"{label}: step, overlap of the probe box with the target box at the hint's end (x, y)")
    for name, a, b in rows:
        ox, oy = overlap(a.box(), b.box())
        if b.scale == 0:  # a picture at scale 0 is a point: how far inside the tool's box it lies
            x0, y0, x1, y1 = a.box()
            ox, oy = min(b.x - x0, x1 - b.x), min(b.y - y0, y1 - b.y)
        ok = ox >= 0 and oy >= 0
        bad += not ok
        print(f"  {name:22s} {ox:7.1f} {oy:7.1f}  {'ok' if ok else 'MISS'}")
    return bad


def main():
    global ASSETS
    args = [a for a in sys.argv[1:] if a != "--check"]
    if len(args) != 2:
        sys.exit(__doc__)
    ASSETS, out = args
    os.makedirs(out, exist_ok=True)
    have6 = built_size(f"{P6}Leg1") is not None
    bad = check(level5_checks(), "level 5") + (check(level6_checks(), "level 6") if have6 else 0)
    if "--check" not in sys.argv:
        level5_screens(out)
        if have6:
            level6_screens(out)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
