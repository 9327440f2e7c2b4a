#!/usr/bin/env python3
"""Writes the SVG sources of level 6's pictures into this folder: python3 make_level6.py

Level 6 is an operation in level 3's room: the shin fills the screen (at (384, 512)), the cut runs down the
middle of it at x 387 from y 860 to 202, the bone lies under it. The sizes and the drawn tips follow the
level's probes and rest poses; README.md gives the reason for every size. Positions in this file are the
level's layout coordinates (origin bottom-left, y up) unless a function says it works relative to the
finger.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from toolart import (  # noqa: E402
    BLOOD, BLUE, BONE, BONE_SHADE, CORAL, CREAM_SHADE, G, INK, ORANGE, ORANGE_DARK, PURPLE, PURPLE_DARK, RAW, SKIN,
    STEEL, STEEL_DARK, STEEL_LIGHT, TEAL, TEAL_DARK, WHITE, YELLOW, YELLOW_DARK, Pic, along, band, capsule, f,
    needle_holder_body, pen_body, save as save_in, scalpel_body, shine, smooth, sparkle, syringe_body, tube_body)

import overleg  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
P = "QRV_120521_V6"

CUT_X, CUT_TOP, CUT_BOTTOM = 387, 860, 202
CUT_MID = (CUT_TOP + CUT_BOTTOM) / 2  # 531
BONE_X, BONE_HALF = 388, 54
HOLES = [(384, 788), (384, 709), (384, 358), (385, 279)]
CRACK_Y = 540

# The stitcher's needle point from its finger, and where the stitcher stands at each tap (A) and after it (B).
STITCH_TIP = (158, -12)
STITCH_A = [(254, 870), (255, 767), (253, 663), (257, 559), (255, 455), (254, 351), (256, 247)]
STITCH_B = [(203, 767), (204, 663), (207, 559), (206, 455), (208, 351), (207, 247), (207, 170)]

# Opening of the cut, half widths for the six opening frames and the six closing ones. Fully open the
# edges lie at 251 and 523, along the retractor's blades (70 wide, at 216 and 558).
OPEN_HALF = [0, 28, 56, 84, 112, 136]
CLOSE_HALF = [136, 105, 75, 45, 18, 0]


def save(name, w, h, body, defs=""):
    save_in(HERE, name, w, h, body, defs)


# --- the leg --------------------------------------------------------------------------------------

def leg_edges(y):
    """Left and right edge of the shin at height y: the knee below the screen, the calf swelling out on
    the right, the leg narrowing towards the ankle at the top."""
    t = max(0.0, (y + 256) / 1536)
    knee = 16 * math.exp(-((t - 0.02) / 0.07) ** 2)
    calf = 40 * math.exp(-((t - 0.36) / 0.17) ** 2)
    inner = 14 * math.exp(-((t - 0.3) / 0.2) ** 2)
    left = 150 - knee - inner + 70 * t ** 1.8
    right = 626 + knee + calf - 96 * t ** 1.5
    return left, right


def bruise(pic, cx, cy):
    """The swollen, bruised place over the break: see-through bruise colours with soft edges, so that it
    reads on either skin."""
    blob = [pic.at(cx + 96 * math.cos(a) * (1 + 0.14 * math.sin(3 * a + 1)), cy + 70 * math.sin(a) * (1 + 0.1 * math.cos(2 * a)))
            for a in [k * math.pi / 9 for k in range(18)]]
    core = [pic.at(cx + 6 + 54 * math.cos(a) * (1 + 0.18 * math.sin(4 * a)), cy - 4 + 38 * math.sin(a))
            for a in [k * math.pi / 8 for k in range(16)]]
    scrape = [pic.at(cx - 40 + 16 * k, cy + 8 - 6 * (k % 2)) for k in range(6)]
    return (f'<g filter="url(#soft)"><path d="{smooth(blob)}" fill="#8E6CB0" fill-opacity="0.45"/>'
            f'<path d="{smooth(core)}" fill="#6A3F8E" fill-opacity="0.45"/></g>'
            f'<path d="{smooth(scrape, closed=False)}" fill="none" stroke="{BLOOD}" stroke-opacity="0.7" stroke-width="5" '
            f'stroke-linecap="round" stroke-dasharray="10 9"/>')


SOFT = '<filter id="soft" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="7"/></filter>'


def make_leg():
    # 768 x 1536 like every full-screen picture: a tall screen shows the leg running on.
    pic = Pic(768, 1536, 384, 512)
    ys = [-270 + 1566 * k / 24 for k in range(25)]
    outline = [pic.at(leg_edges(y)[0], y) for y in ys] + [pic.at(leg_edges(y)[1], y) for y in reversed(ys)]
    # one darker shape down the far side, following the calf; a lighter inner side is the skin itself
    shade = [pic.at(leg_edges(y)[1] - 50 - 22 * math.exp(-(((y + 256) / 1536 - 0.36) / 0.17) ** 2), y) for y in ys] + \
        [pic.at(leg_edges(y)[1] + 10, y) for y in reversed(ys)]
    near = [pic.at(leg_edges(y)[0] - 10, y) for y in ys] + \
        [pic.at(leg_edges(y)[0] + 16, y) for y in reversed(ys)]
    clip = f'<clipPath id="leg"><path d="{smooth(outline)}"/></clipPath>'
    knee = pic.at(392, -170)
    for c in (1, 2):
        skin, dark = SKIN[c]
        body = (f'<path d="{smooth(outline)}" fill="{skin}" stroke="none"/>'
                f'<g clip-path="url(#leg)"><path d="{smooth(shade)}" fill="{dark}" stroke="none"/>'
                f'<path d="{smooth(near)}" fill="{dark}" stroke="none"/>'
                # the knee cap below the screen (a tall screen shows it)
                f'<ellipse cx="{f(knee[0])}" cy="{f(knee[1])}" rx="96" ry="70" fill="none" stroke="{dark}" stroke-width="7"/>'
                '</g>'
                f'<path d="{smooth(outline)}" fill="none" stroke="{INK}" stroke-width="4"/>'
                # the ankle's bumps near the top
                f'<path d="{smooth([pic.at(252, 1110), pic.at(240, 1160), pic.at(258, 1208)], closed=False)}" fill="none" '
                f'stroke="{dark}" stroke-width="6" stroke-linecap="round"/>'
                f'<path d="{smooth([pic.at(512, 1100), pic.at(526, 1150), pic.at(508, 1200)], closed=False)}" fill="none" '
                f'stroke="{dark}" stroke-width="6" stroke-linecap="round"/>')
        save(f"{P}Leg{c}", pic.w, pic.h, body, clip)


def make_bruise():
    # A layer of its own over either leg, so that it can go once the bone is fixed and the cut closed:
    # drawn into the leg it would show round the stitches until the bandage covers them.
    pic = Pic(300, 240, 388, CRACK_Y)
    save(f"{P}Bruise", pic.w, pic.h, bruise(pic, 388, CRACK_Y), SOFT)


# --- antiseptic, line, cut, bone ---------------------------------------------------------------------

def make_antiseptic():
    # The spot (360 x 520 round (394, 505)): the swab rubs with its probe at the finger, so the box is
    # wide; the spread antiseptic (360 x 720) covers the whole field of the cut.
    a = Pic(360, 520, 394, 505)
    spot = [a.at(394 + 86 * math.cos(t) * (1 + 0.12 * math.sin(3 * t)), 505 + 66 * math.sin(t) * (1 + 0.1 * math.cos(4 * t)))
            for t in [k * math.pi / 8 for k in range(16)]]
    save(f"{P}ALOnLeg1", a.w, a.h,
         f'<path d="{smooth(spot)}" fill="{ORANGE}" fill-opacity="0.8" stroke="{ORANGE_DARK}" stroke-width="4"/>'
         f'<path d="M{f(a.w / 2 - 50)},{f(a.h / 2 - 14)} q16,-16 40,-18" fill="none" stroke="#FFFFFF" '
         f'stroke-opacity="0.6" stroke-width="4" stroke-linecap="round"/>')
    s = Pic(360, 720, 394, 505)
    area = [s.at(394 + 150 * math.cos(t) * (1 + 0.05 * math.sin(5 * t)), 505 + 330 * math.sin(t)) for t in
            [k * math.pi / 10 for k in range(20)]]
    # a wet film soaking into the skin: soft at its edge, no outline
    save(f"{P}ALOnLeg2", s.w, s.h,
         f'<path d="{smooth(area)}" fill="{ORANGE}" fill-opacity="0.4" filter="url(#soft)"/>'
         f'<path d="{smooth([s.at(300, 700), s.at(294, 640), s.at(292, 590)], closed=False)}" fill="none" stroke="#FFFFFF" '
         f'stroke-opacity="0.6" stroke-width="5" stroke-linecap="round"/>'
         f'<path d="{smooth([s.at(292, 540), s.at(294, 490), s.at(300, 440)], closed=False)}" fill="none" stroke="#FFFFFF" '
         f'stroke-opacity="0.5" stroke-width="4" stroke-linecap="round"/>', SOFT)


def make_line():
    # 240 x 700 round (387, 531): the pen's probe (100 left of the finger) and the cutter's (120 left)
    # meet it with the finger on the line; the drawn line is symmetric, as the bar is turned 180.
    pic = Pic(240, 700, CUT_X, CUT_MID)
    a, b = pic.at(CUT_X, CUT_TOP), pic.at(CUT_X, CUT_BOTTOM)
    # a pale edge under the dashes keeps the line clear on both skins
    line = f"M{f(a[0])},{f(a[1])} L{f(b[0])},{f(b[1])}"
    save(f"{P}LIne", pic.w, pic.h,
         f'<path d="{line}" stroke="#FFFFFF" stroke-opacity="0.75" stroke-width="14" stroke-linecap="round" stroke-dasharray="16 12"/>'
         f'<path d="{line}" stroke="{PURPLE_DARK}" stroke-width="8" stroke-linecap="round" stroke-dasharray="16 12"/>')


WOUND = Pic(320, 760, CUT_X, CUT_MID)


def opening(half):
    """The opening's outline at a half width (0: a slit), picture coordinates."""
    top, bottom = CUT_TOP, CUT_BOTTOM
    if half <= 0:
        half = 7
    right = [(CUT_X + half * math.sin(math.pi * k / 12) ** 0.6, top - (top - bottom) * k / 12) for k in range(13)]
    left = [(CUT_X - half * math.sin(math.pi * k / 12) ** 0.6, top - (top - bottom) * k / 12) for k in range(12, -1, -1)]
    return [WOUND.at(*p) for p in right[:-1] + left[:-1]]


def bone(fixed):
    """The shin bone seen in the cut: a crack across it, or (fixed) cement, the plate and four screws."""
    x0, x1 = WOUND.at(BONE_X - BONE_HALF, 0)[0], WOUND.at(BONE_X + BONE_HALF, 0)[0]
    out = [f'<rect x="{f(x0)}" y="-10" width="{f(x1 - x0)}" height="{WOUND.h + 20}" fill="{BONE}" stroke="{INK}" stroke-width="4"/>',
           f'<rect x="{f(x1 - 26)}" y="-10" width="22" height="{WOUND.h + 20}" fill="{BONE_SHADE}" stroke="none"/>',
           f'<path d="M{f(x0 + 14)},-10 V{WOUND.h + 10}" stroke="#FFFFFF" stroke-width="8" stroke-opacity="0.8"/>']
    cy = WOUND.at(0, CRACK_Y)[1]
    zig = " ".join(f"{f(x0 + (x1 - x0) * k / 6)},{f(cy + (9 if k % 2 else -9))}" for k in range(7))
    if not fixed:
        out.append(f'<polyline points="{zig}" fill="none" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
        return "".join(out)
    out.append(cement_shape(WOUND, 0.95))
    out.append(plate_shape(WOUND))
    for hx, hy in HOLES:
        out.append(screw_head(*WOUND.at(hx, hy)))
    return "".join(out)


def wound_picture(half, fixed=False, closed_seam=False):
    if half <= 0:
        ring = opening(0)
        seam = (f'<path d="{smooth(ring)}" fill="{RAW}" stroke="{INK}" stroke-width="3"/>'
                f'<path d="M{f(WOUND.at(CUT_X, CUT_TOP - 10)[0])},{f(WOUND.at(CUT_X, CUT_TOP - 10)[1])} '
                f'V{f(WOUND.at(CUT_X, CUT_BOTTOM + 10)[1])}" stroke="{BLOOD}" stroke-width="3"/>')
        if closed_seam:
            seam = (f'<path d="{smooth(ring)}" fill="#F3B8B0" stroke="{INK}" stroke-width="3"/>'
                    f'<path d="M{f(WOUND.at(CUT_X, CUT_TOP - 14)[0])},{f(WOUND.at(CUT_X, CUT_TOP - 14)[1])} '
                    f'V{f(WOUND.at(CUT_X, CUT_BOTTOM + 14)[1])}" stroke="#D98C84" stroke-width="3"/>')
        return seam
    ring = opening(half)
    clip = f'<clipPath id="open"><path d="{smooth(ring)}"/></clipPath>'
    inner = bone(fixed) if half > 40 else ""
    return (f'<path d="{smooth(ring)}" fill="{RAW}" stroke="none"/>'
            f'<g clip-path="url(#open)">{inner}</g>'
            f'<path d="{smooth(ring)}" fill="none" stroke="{BLOOD}" stroke-width="8"/>'
            f'<path d="{smooth(ring)}" fill="none" stroke="{INK}" stroke-width="4"/>'), clip


def save_wound(name, content):
    if isinstance(content, tuple):
        body, clip = content
        save(name, WOUND.w, WOUND.h, body, clip)
    else:
        save(name, WOUND.w, WOUND.h, content)


def stitches(n):
    out = []
    for k in range(n):
        ax, ay = STITCH_A[k][0] + STITCH_TIP[0], STITCH_A[k][1] + STITCH_TIP[1]
        bx, by = STITCH_B[k][0] + STITCH_TIP[0], STITCH_B[k][1] + STITCH_TIP[1]
        if k == 6:
            bx, by = ax - 48, max(CUT_BOTTOM - 4, ay - 50)
        a, b = WOUND.at(ax, ay), WOUND.at(bx, by)
        seg = f"M{f(a[0])},{f(a[1])} L{f(b[0])},{f(b[1])}"
        out.append(f'<path d="{seg}" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>'
                   f'<path d="{seg}" stroke="{BLUE}" stroke-width="5" stroke-linecap="round"/>')
    return "".join(out)


def make_wound():
    # 320 x 760 round (387, 531) for every picture the wound shows. The first (the plain cut) is also the
    # cut's progress bar, turned 180: it is symmetric. The retractor's probe, the stitcher's and the
    # bandage roll's are the finger, so the box takes them anywhere along the cut.
    for k, half in enumerate(OPEN_HALF, start=1):
        save_wound(f"{P}CutO{k}", wound_picture(half))
    for k, half in enumerate(CLOSE_HALF, start=1):
        save_wound(f"{P}CutC{k}", wound_picture(half, fixed=True, closed_seam=True))
    for n in range(1, 8):
        save_wound(f"{P}Stitch{n}", wound_picture(0, closed_seam=True) + stitches(n))


def cement_shape(pic, reach=1.0):
    top = 330 + (740 - 330) * reach
    pts = []
    for k in range(9):
        y = 320 + (top - 320) * k / 8
        pts.append(pic.at(BONE_X + 44 + 6 * math.sin(k * 1.7), y))
    for k in range(8, -1, -1):
        y = 320 + (top - 320) * k / 8
        pts.append(pic.at(BONE_X - 44 - 6 * math.cos(k * 1.3), y))
    dots = "".join(f'<circle cx="{f(pic.at(BONE_X + dx, y)[0])}" cy="{f(pic.at(BONE_X + dx, y)[1])}" r="4" fill="{STEEL_DARK}"/>'
                   for dx, y in ((-20, 380), (14, 450), (-8, 530), (22, 600), (-18, 670)))
    return f'<path d="{smooth(pts)}" fill="#DCE3EC" stroke="{INK}" stroke-width="3"/>{dots}'


def plate_shape(pic):
    x0, y0 = pic.at(CUT_X - 26, CUT_MID + 290)
    x1, y1 = pic.at(CUT_X + 26, CUT_MID - 290)
    out = (f'<rect x="{f(x0)}" y="{f(y0)}" width="{f(x1 - x0)}" height="{f(y1 - y0)}" rx="24" fill="{STEEL}" stroke="{INK}" stroke-width="4"/>'
           f'<rect x="{f(x1 - 16)}" y="{f(y0 + 20)}" width="10" height="{f(y1 - y0 - 40)}" rx="5" fill="{STEEL_DARK}"/>'
           f'<path d="M{f(x0 + 10)},{f(y0 + 26)} V{f(y1 - 26)}" stroke="#FFFFFF" stroke-width="5" stroke-opacity="0.8"/>')
    for hx, hy in HOLES:
        cx, cy = pic.at(hx, hy)
        out += f'<circle cx="{f(cx)}" cy="{f(cy)}" r="15" fill="{STEEL_DARK}" stroke="{INK}" stroke-width="3"/>'
    return out


def screw_head(cx, cy, r=14, turn=0):
    a = math.radians(45 + turn)
    dx, dy = r * 0.6 * math.cos(a), r * 0.6 * math.sin(a)
    return (f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{r}" fill="{STEEL_LIGHT}" stroke="{INK}" stroke-width="3"/>'
            f'<path d="M{f(cx - dx)},{f(cy - dy)} L{f(cx + dx)},{f(cy + dy)} M{f(cx + dy)},{f(cy - dx)} L{f(cx - dy)},{f(cy + dx)}" '
            f'stroke="{INK}" stroke-width="3" stroke-linecap="round"/>')


def make_fixation():
    # Cement (300 x 520 round (388, 531)), filled from the bottom up: the gun's probe, 150 left of the
    # finger, meets the box with the finger on the bone.
    c = Pic(300, 520, 388, 531)
    save(f"{P}CutCement", c.w, c.h, cement_shape(c))
    # A drilled hole (44 x 44), grown from scale 0.
    save(f"{P}Hall", 44, 44, f'<circle cx="22" cy="22" r="18" fill="#5C3A2E" stroke="{INK}" stroke-width="3"/>'
                             f'<circle cx="22" cy="22" r="9" fill="#2B1A14"/>')
    # The plate (100 x 620 round (387, 531)), its holes on the drilled ones.
    p = Pic(100, 620, 387, 531)
    save(f"{P}Patti", p.w, p.h, plate_shape(p))
    # A screw (100 x 110): placed 40 below its hole it stands in it, its point in the hole and its head
    # towards the viewer; the two driving frames sink it until only the head shows, on the hole, when the
    # screw has moved to 13 above the hole.
    s = Pic(100, 110)
    tip, head = (-4, 39), (0, -28)

    def shaft(t0, t1):
        a, b = s.at(*t0), s.at(*t1)
        return (f'<path d="M{f(a[0])},{f(a[1])} L{f(b[0])},{f(b[1])}" stroke="{INK}" stroke-width="18" stroke-linecap="round"/>'
                f'<path d="M{f(a[0])},{f(a[1])} L{f(b[0])},{f(b[1])}" stroke="{STEEL}" stroke-width="11" stroke-linecap="round"/>'
                + "".join(f'<path d="M{f(a[0] + (b[0] - a[0]) * k / 5 - 7)},{f(a[1] + (b[1] - a[1]) * k / 5 - 2)} l14,4" '
                          f'stroke="{STEEL_DARK}" stroke-width="3" stroke-linecap="round"/>' for k in range(1, 5)))
    save(f"{P}UTool10", s.w, s.h, shaft(tip, head) + screw_head(*s.at(*head), r=20))
    save(f"{P}UTool101", s.w, s.h, shaft((-4, 20), (-1, -20)) + screw_head(*s.at(-1, -20), r=20, turn=30))
    save(f"{P}UTool102", s.w, s.h, screw_head(*s.at(-4, -13), r=20, turn=60))


def make_creams_and_bandage():
    # Cream on the stitched cut (220 x 440): the finger rub's probe (the finger) tests it, so it reaches
    # well round the cream; the tube's own box tests it too, so it is no larger than that.
    c = Pic(220, 440, CUT_X, CUT_MID)
    # faded out while rubbed in: dabs along the seam in a sheen, cream at every step of the fade
    (tx, ty), (bx, by) = c.at(CUT_X, 700), c.at(CUT_X, 350)
    defs, body = overleg.cream("cut", (tx + bx) / 2, (ty + by) / 2, 30, (by - ty) / 2 + 16)
    save(f"{P}Cream1", c.w, c.h, body, defs)
    # the cream rubbed in: a thin shine along the seam, soft at its edges, the skin showing through
    lens = [c.at(CUT_X + 46 * math.sin(math.pi * k / 12) ** 0.8, 740 - 418 * k / 12) for k in range(13)] + \
        [c.at(CUT_X - 46 * math.sin(math.pi * k / 12) ** 0.8, 740 - 418 * k / 12) for k in range(12, 0, -1)]
    top, bottom = c.at(CUT_X, 740), c.at(CUT_X, 322)
    save(f"{P}Cream2", c.w, c.h,
         f'<path d="{smooth(lens)}" fill="#FFFFFF" fill-opacity="0.16" filter="url(#soft)"/>'
         f'<path d="M{f(top[0] - 20)},{f(top[1] + 60)} q-6,{f((bottom[1] - top[1]) * 0.2)} 0,{f((bottom[1] - top[1]) * 0.32)}" '
         f'fill="none" stroke="#FFFFFF" stroke-opacity="0.75" stroke-width="5" stroke-linecap="round"/>'
         f'<path d="M{f(top[0] + 18)},{f(top[1] + 150)} q5,40 0,80" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" '
         f'stroke-width="4" stroke-linecap="round"/>'
         + sparkle(top[0] + 24, top[1] + 50, 9) + sparkle(bottom[0] - 20, bottom[1] - 80, 7), SOFT)
    # Bandage layers (560 x 760 round (405, 506)): five turns from the top down, each round the leg at its
    # height: its ends on the leg's edges, its edges bowed as they go round, the next turn over the last.
    b = Pic(560, 760, 405, 506)
    ys = [90 + 840 * k / 30 for k in range(31)]
    leg = [b.at(leg_edges(y)[0], y) for y in ys] + [b.at(leg_edges(y)[1], y) for y in reversed(ys)]
    clip = f'<clipPath id="leg"><path d="{smooth(leg)}"/></clipPath>'
    for k, y in enumerate((800, 670, 540, 410, 280), start=1):
        hh, sag, tilt = 80, 16, (-10, 8, -8, 10, -6)[k - 1]

        def edge(yy, sign):
            xs = [leg_edges(yy)[0] - 20 + (leg_edges(yy)[1] - leg_edges(yy)[0] + 40) * i / 10 for i in range(11)]
            mid = (xs[0] + xs[-1]) / 2
            half = (xs[-1] - xs[0]) / 2
            return [b.at(x, yy + tilt * (x - mid) / half - sag * (1 - ((x - mid) / half) ** 2)) for x in xs]

        top_e, bot_e = edge(y + hh, 1), edge(y - hh, -1)
        band_d = "M" + " L".join(f"{f(x)},{f(yy)}" for x, yy in top_e + list(reversed(bot_e))) + " Z"
        folds = "".join(
            f'<path d="M' + " L".join(f"{f(x)},{f(yy)}" for x, yy in edge(y + d, 1)) + f'" fill="none" stroke="{CREAM_SHADE}" '
            f'stroke-width="3"/>' for d in (-40, 0, 40))
        left, right = leg_edges(y)
        lx, rx = b.at(left, y)[0], b.at(right, y)[0]
        ends = (f'<rect x="{f(lx - 10)}" y="0" width="40" height="{b.h}" fill="{CREAM_SHADE}" fill-opacity="0.9" stroke="none"/>'
                f'<rect x="{f(rx - 46)}" y="0" width="56" height="{b.h}" fill="{CREAM_SHADE}" fill-opacity="0.9" stroke="none"/>')
        save(f"{P}Patto{k}", b.w, b.h,
             f'<g clip-path="url(#leg)" {G}>'
             f'<path d="{band_d}" fill="{CREAM_SHADE}" stroke="none" transform="translate(0,6)"/>'
             f'<clipPath id="band{k}"><path d="{band_d}"/></clipPath>'
             f'<path d="{band_d}" fill="{WHITE}" stroke="none"/>'
             f'<g clip-path="url(#band{k})">{ends}{folds}</g>'
             f'<path d="{band_d}" fill="none" stroke-width="4"/>'
             f'<path d="{smooth(leg)}" fill="none" stroke-width="8" clip-path="url(#band{k})"/>'
             '</g>', clip)


def make_red_mark():
    # The numbing spot (100 x 100 at (384, 584)): the syringe's own box tests it.
    save(f"{P}UTool3Red", 100, 100,
         f'<circle cx="50" cy="50" r="24" fill="{CORAL}" fill-opacity="0.4"/>'
         f'<circle cx="50" cy="50" r="11" fill="{BLOOD}" stroke="{INK}" stroke-width="3"/>')


# --- the retractor -------------------------------------------------------------------------------

def make_retractor():
    # The rack (638 x 80) rests at (364, 191); its blades are children at (291, 328) and (393, 328): closed
    # they stand at 336 and 438 either side of the cut, open at 216 and 558, on the opening's edges.
    w, h = 638, 80
    teeth = "".join(f'<path d="M{x},22 l8,-12 l8,12" fill="{STEEL_DARK}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>'
                    for x in range(60, 580, 22))
    save(f"{P}PluckerB", w, h, f'''
<g {G}>
  {teeth}
  <rect x="20" y="22" width="{w - 40}" height="34" rx="14" fill="{STEEL}" stroke-width="4"/>
  <path d="M36,32 H{w - 40}" stroke="#FFFFFF" stroke-width="5" stroke-opacity="0.8"/>
  <rect x="4" y="14" width="36" height="54" rx="12" fill="{TEAL}" stroke-width="4"/>
  <rect x="{w - 40}" y="14" width="36" height="54" rx="12" fill="{TEAL}" stroke-width="4"/>
</g>''')
    # A blade (70 x 660) rides on the rack at its foot and holds the cut's edge with its inner lip.
    for side, name in ((1, f"{P}PluckerL"), (-1, f"{P}PluckerR")):
        bw, bh = 70, 660
        lip_x = 58 if side == 1 else 12
        body = (f'<g {G}>'
                f'<rect x="17" y="10" width="36" height="{bh - 90}" rx="18" fill="{STEEL}" stroke-width="4"/>'
                f'<path d="M{lip_x},{30} V{bh - 110}" stroke-width="12"/>'
                f'<path d="M{lip_x},{30} V{bh - 110}" stroke="{STEEL_DARK}" stroke-width="6"/>'
                f'<path d="M28,24 V{bh - 100}" stroke="#FFFFFF" stroke-width="5" stroke-opacity="0.8"/>'
                f'<rect x="3" y="{bh - 96}" width="64" height="90" rx="14" fill="{TEAL}" stroke-width="4"/>'
                f'<rect x="14" y="{bh - 70}" width="42" height="16" rx="6" fill="{TEAL_DARK}" stroke="none"/>'
                '</g>')
        save(name, bw, bh, body)
    # The handle (110 x 110) turns about its anchor (0.49, 0.74): a wing knob there and a crank stem below.
    hw, hh = 110, 110
    px, py = 0.49 * hw, (1 - 0.74) * hh
    save(f"{P}PluckerH", hw, hh, f'''
<g {G}>
  <path d="M{f(px)},{f(py)} L{f(px)},{hh - 16}" stroke-width="14"/>
  <path d="M{f(px)},{f(py)} L{f(px)},{hh - 16}" stroke="{STEEL}" stroke-width="8"/>
  <circle cx="{f(px)}" cy="{hh - 14}" r="11" fill="{YELLOW}" stroke-width="3"/>
  <path d="M{f(px - 50)},{f(py - 12)} Q{f(px)},{f(py - 2)} {f(px + 50)},{f(py - 12)} Q{f(px + 54)},{f(py + 2)} {f(px + 50)},{f(py + 14)} Q{f(px)},{f(py + 4)} {f(px - 50)},{f(py + 14)} Q{f(px - 54)},{f(py + 2)} {f(px - 50)},{f(py - 12)} Z" fill="{YELLOW}" stroke-width="4"/>
  <circle cx="{f(px)}" cy="{f(py)}" r="14" fill="{YELLOW_DARK}" stroke-width="3"/>
</g>''')


# --- held tools -------------------------------------------------------------------------------------

def make_swab():
    # A sponge in a clamp, the sponge under the finger (the swab's probe is the finger): 150 x 200.
    pic = Pic(150, 200)
    sx, sy = pic.at(0, 0)
    h0, h1 = pic.at(10, 20), pic.at(60, 95)
    save(f"{P}UTool2", pic.w, pic.h,
         f'<g {G}><path d="M{f(h0[0])},{f(h0[1])} L{f(h1[0])},{f(h1[1])}" stroke-width="20"/>'
         f'<path d="M{f(h0[0])},{f(h0[1])} L{f(h1[0])},{f(h1[1])}" stroke="{STEEL}" stroke-width="13"/>'
         f'<circle cx="{f(h1[0])}" cy="{f(h1[1])}" r="12" fill="{TEAL}" stroke-width="4"/>'
         f'<path d="{smooth([(sx - 40, sy - 4), (sx - 26, sy - 34), (sx + 6, sy - 38), (sx + 38, sy - 22), (sx + 42, sy + 12), (sx + 16, sy + 34), (sx - 20, sy + 32), (sx - 42, sy + 18)])}" '
         f'fill="#FFFFFF" stroke-width="4"/>'
         f'<path d="M{f(sx - 20)},{f(sy - 10)} q10,-8 22,-2 M{f(sx - 6)},{f(sy + 12)} q10,-6 20,0" fill="none" stroke="{CREAM_SHADE}" stroke-width="4"/>'
         f'<ellipse cx="{f(sx + 10)}" cy="{f(sy + 14)}" rx="18" ry="10" fill="{ORANGE}" fill-opacity="0.6" stroke="none"/></g>')


def make_syringe():
    # Turned 30 at rest (496, 775), the needle reaches the numbing spot (384, 584): 221 below the finger
    # in the upright picture (110 x 460). Six frames push the plunger in.
    pic = Pic(110, 460)
    for k in range(1, 7):
        t = (k - 1) / 5
        save(f"{P}UTool3A{k}", pic.w, pic.h, along(pic, (-1.5, -221), (-1.5, 226), syringe_body(447, 1 - t, t)))


def make_pen_and_cutter():
    # The pen's point 163 left of the finger (360 x 80): at x 550 it draws the line at 387.
    pic = Pic(360, 80)
    save(f"{P}UTool4", pic.w, pic.h, along(pic, (-163, 0), (176, 0), pen_body(336, PURPLE, PURPLE_DARK)))
    # The cutter's point 199 left and 71 below the finger (420 x 170): it follows the line while the
    # cutter moves from (586, 933) to (586, 275).
    pic = Pic(420, 170)
    save(f"{P}UTool5", pic.w, pic.h, along(pic, (-199, -71), (196, 72), scalpel_body(410)))


def cement_gun(k):
    """Frame k (1 .. 7): the trigger squeezes on even frames, the rod goes in, paste comes out."""
    push = (k - 1) / 6
    squeeze = k % 2 == 0
    tube_end = 250
    rod = 110 - 70 * push
    paste = (f'<ellipse cx="-6" cy="0" rx="{8 + 6 * push}" ry="{7 + 3 * push}" fill="#EDE8F2" stroke-width="3"/>'
             if k > 1 else "")
    trig = 16 if squeeze else 0
    return (f'<g {G}>'
            + paste
            + f'<path d="M0,-5 L44,-12 L44,12 L0,5 Z" fill="#EDE8F2" stroke-width="3"/>'
            + capsule(40, tube_end, 30, "#EDE8F2")
            + f'<rect x="{f(60 + 160 * push)}" y="-24" width="{f(tube_end - 66 - 160 * push)}" height="48" rx="12" fill="{STEEL_DARK}" fill-opacity="0.35" stroke="none"/>'
            + band(tube_end - 8, tube_end + 40, 36, ORANGE)
            + f'<path d="M{tube_end + 40},-4 H{f(tube_end + 40 + rod)}" stroke-width="12"/>'
            + f'<path d="M{tube_end + 40},-4 H{f(tube_end + 40 + rod)}" stroke="{STEEL}" stroke-width="6"/>'
            + f'<circle cx="{f(tube_end + 52 + rod)}" cy="-4" r="14" fill="none" stroke-width="9"/>'
            + f'<circle cx="{f(tube_end + 52 + rod)}" cy="-4" r="14" fill="none" stroke="{STEEL}" stroke-width="4"/>'
            + f'<path d="M{tube_end + 6},30 L{tube_end - 6},100 Q{tube_end},108 {tube_end + 14},104 L{tube_end + 36},34 Z" fill="{ORANGE}" stroke-width="4"/>'
            + f'<path d="M{f(tube_end - 26 + trig)},30 Q{f(tube_end - 40 + trig)},66 {f(tube_end - 16 + trig)},90" fill="none" stroke-width="10"/>'
            + f'<path d="M{f(tube_end - 26 + trig)},30 Q{f(tube_end - 40 + trig)},66 {f(tube_end - 16 + trig)},90" fill="none" stroke="{STEEL}" stroke-width="5"/>'
            + shine(60, tube_end - 20, -18)
            + '</g>')


def make_cement_gun():
    # The nozzle 190 left of the finger (420 x 220): on the bone while the gun climbs from (529, 358) to
    # (633, 662). Seven frames squeeze the paste out.
    pic = Pic(420, 220)
    for k in range(1, 8):
        save(f"{P}UTool7A{k}", pic.w, pic.h, along(pic, (-190, 0), (200, 0), cement_gun(k)))


DRILL_H = 600
DRILL = Pic(330, DRILL_H, 0, 0, 0.41, 0.94)   # finger at (135.3, 564)
BIT = Pic(330, DRILL_H, 0, 0, 0.41, (0.94 * DRILL_H - 5) / DRILL_H)  # the bit sits at the drill's centre + (0, 5)
BIT_TIP = (182, -5)


def make_drill():
    # Anchor (0.41, 0.94): the finger on top of the body. The bit's point is 182 right and 5 below the
    # finger, which is where the holes are from the drilling places ((207, 793) for (384, 788), ...);
    # the drill pushes 8 further in while a hole grows. The picture (330 x 600, clear below the grip)
    # also covers the point (384, 788), the first hit while the hole is at scale 0, from a finger 36 below
    # it to one 564 above it.
    a = DRILL
    body = (f'<g {G}>'
            + along(a, (-118, -5), (130, -5), capsule(0, 236, 20, CORAL) + band(226, 250, 16, STEEL_DARK)
                    + shine(20, 200, -9) + f'<circle cx="40" cy="0" r="7" fill="#FFFFFF" stroke-width="2"/>')
            + along(a, (-20, -22), (-74, -230), capsule(0, 214, 28, CORAL)
                    + f'<path d="M30,14 H190" stroke="#D9534F" stroke-width="7" fill="none"/>')
            + f'<rect x="{f(a.at(-126, -228)[0])}" y="{f(a.at(-126, -228)[1])}" width="112" height="46" rx="12" fill="{INK}" stroke-width="4"/>'
            + f'<rect x="{f(a.at(-116, -236)[0])}" y="{f(a.at(-116, -236)[1])}" width="92" height="22" rx="7" fill="{YELLOW}" stroke="none"/>'
            + f'<path d="M{f(a.at(4, -30)[0])},{f(a.at(4, -30)[1])} q14,14 8,34" fill="none" stroke-width="10"/>'
            + f'<path d="M{f(a.at(4, -30)[0])},{f(a.at(4, -30)[1])} q14,14 8,34" fill="none" stroke="{STEEL}" stroke-width="5"/>'
            + '</g>')
    save(f"{P}UTool8", a.w, a.h, body)
    # The bit: a child drawn behind the drill, as large as it, only the bit drawn; three turning frames.
    for k in range(1, 4):
        x0, x1 = 124, BIT_TIP[0]
        y = BIT_TIP[1]
        p0, p1 = BIT.at(x0, y), BIT.at(x1, y)
        stripes = "".join(f'<path d="M{f(p0[0] + 10 + 12 * j + 4 * k)},{f(p0[1] - 7)} l-6,14" stroke="{STEEL_DARK}" stroke-width="3" stroke-linecap="round"/>'
                          for j in range(4))
        save(f"{P}UTool8A{k}", BIT.w, BIT.h,
             f'<g {G}><path d="M{f(p0[0])},{f(p0[1] - 8)} L{f(p1[0] - 10)},{f(p1[1] - 7)} L{f(p1[0])},{f(p1[1])} '
             f'L{f(p1[0] - 10)},{f(p1[1] + 7)} L{f(p0[0])},{f(p0[1] + 8)} Z" fill="{STEEL_LIGHT}" stroke-width="3"/>'
             f'{stripes}</g>')


def make_screwdriver():
    # The blade 157 left and 10 above the finger (340 x 110): on the screw while the screwdriver moves up
    # with it; two turning frames.
    pic = Pic(340, 110)
    for k in (1, 2):
        grooves = "".join(f'<path d="M{x + (8 if k == 2 else 0)},-17 V17" stroke="{YELLOW_DARK}" stroke-width="5"/>'
                          for x in (190, 214, 238, 262, 286))
        body = (f'<g {G}>'
                f'<path d="M0,-5 L12,-7 L12,7 L0,5 Z" fill="{STEEL_DARK}" stroke-width="3"/>'
                + capsule(10, 170, 7, STEEL) + band(160, 178, 14, STEEL_DARK)
                + capsule(174, 318, 24, YELLOW) + grooves + shine(184, 300, -12)
                + '</g>')
        save(f"{P}UTool11A{k}", pic.w, pic.h, along(pic, (-157, 10), (170, 10), body))


def make_closing_tools():
    # Stitcher: the needle's point 158 right and 12 below the finger (360 x 120), so that its taps cross
    # the cut at x 387 from y 858 down to 235.
    pic = Pic(360, 120)
    save(f"{P}UTool12", pic.w, pic.h, along(pic, STITCH_TIP, (-175, -6), needle_holder_body(333)))
    # Cream tube: the nozzle 144 left and 4 above the finger (320 x 110): at (531, 527) it reaches the cut.
    pic = Pic(320, 110)
    for name, sq in ((f"{P}UTool13", False), (f"{P}UTool131", True)):
        save(name, pic.w, pic.h, along(pic, (-144, 4), (156, 4), tube_body(300, ORANGE, ORANGE_DARK, sq)))
    # Bandage roll (170 x 170), the roll under the finger.
    save(f"{P}UTool14", 170, 170, bandage_roll(170, 170, 1.0))


def bandage_roll(w, h, s):
    cx, cy = w / 2, h / 2
    r = 52 * s
    return (f'<g {G}>'
            f'<path d="M{f(cx + r * 0.2)},{f(cy + r)} Q{f(cx + r * 1.2)},{f(cy + r * 1.3)} {f(cx + r * 1.5)},{f(cy + r * 0.55)} '
            f'L{f(cx + r * 1.58)},{f(cy + r * 0.8)} Q{f(cx + r * 1.3)},{f(cy + r * 1.6)} {f(cx)},{f(cy + r)} Z" fill="#FFFFFF" stroke-width="3"/>'
            f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="#FFFFFF" stroke-width="4"/>'
            f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r * 0.72)}" fill="none" stroke="{CREAM_SHADE}" stroke-width="4"/>'
            f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r * 0.45)}" fill="none" stroke="{CREAM_SHADE}" stroke-width="4"/>'
            f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r * 0.22)}" fill="{BLUE}" stroke-width="3"/>'
            '</g>')


# --- tray tools (tray coordinates, y up; the tray's cloth lies at y 58 .. 136) ------------------------

def make_tray_tools():
    def pic_at(slot, w, h):
        return Pic(w, h, slot[0], slot[1])

    # The tray rests with its lower 48 below the screen: lying tools lie high on its cloth (tray y 80 and
    # up) so that none of them reaches past the edge.
    lift = 22

    def lying(name, slot, w, h, tip, end, body):
        pic = pic_at(slot, w, h)
        save(name, pic.w, pic.h, along(pic, (tip[0], tip[1] + lift), (end[0], end[1] + lift), body))

    # antiseptic bottle standing on the cloth
    pic = pic_at((200, 166), 130, 170)
    x0, y0 = pic.at(168, 196)
    x1, y1 = pic.at(232, 88)
    cx = (x0 + x1) / 2
    save(f"{P}Tool1", pic.w, pic.h, f'''
<g {G}>
  <rect x="{f(x0)}" y="{f(y0)}" width="{f(x1 - x0)}" height="{f(y1 - y0)}" rx="16" fill="#B5651D" stroke-width="4"/>
  <rect x="{f(x0 + 8)}" y="{f(y0 + 34)}" width="{f(x1 - x0 - 16)}" height="40" rx="8" fill="#FFFFFF" stroke-width="3"/>
  <path d="M{f(cx - 9)},{f(y0 + 54)} h18 M{f(cx)},{f(y0 + 45)} v18" stroke="{CORAL}" stroke-width="6"/>
  <path d="M{f(x0 + 10)},{f(y0 + 12)} V{f(y1 - 12)}" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="6"/>
  <rect x="{f(cx - 18)}" y="{f(y0 - 24)}" width="36" height="28" rx="6" fill="{STEEL}" stroke-width="3"/>
  <path d="M{f(cx - 12)},{f(y0 - 24)} Q{f(cx)},{f(y0 - 64)} {f(cx + 12)},{f(y0 - 24)} Z" fill="{CORAL}" stroke-width="3"/>
</g>''')
    pic = pic_at((196, 111), 180, 110)
    s, e = pic.at(140, 90 + lift), pic.at(270, 100 + lift)
    sc = pic.at(130, 88 + lift)
    save(f"{P}Tool2", pic.w, pic.h,
         f'<g {G}><path d="M{f(s[0])},{f(s[1])} L{f(e[0])},{f(e[1])}" stroke-width="16"/>'
         f'<path d="M{f(s[0])},{f(s[1])} L{f(e[0])},{f(e[1])}" stroke="{STEEL}" stroke-width="9"/>'
         f'<circle cx="{f(e[0])}" cy="{f(e[1])}" r="10" fill="{TEAL}" stroke-width="3"/>'
         f'<ellipse cx="{f(sc[0])}" cy="{f(sc[1])}" rx="34" ry="24" fill="#FFFFFF" stroke-width="4"/>'
         f'<path d="M{f(sc[0] - 16)},{f(sc[1] - 4)} q10,-8 22,-2" fill="none" stroke="{CREAM_SHADE}" stroke-width="4"/></g>')
    lying(f"{P}Tool3", (203, 78), 200, 110, (112, 68), (300, 80), syringe_body(188, 1.0))
    lying(f"{P}Tool4", (198, 83), 190, 110, (110, 70), (290, 86), pen_body(182, PURPLE, PURPLE_DARK))
    lying(f"{P}Tool5", (191, 76), 200, 110, (98, 66), (288, 80), scalpel_body(190))
    pic = pic_at((190, 117), 200, 120)
    a, b = pic.at(106, 84), pic.at(274, 84)
    save(f"{P}Tool6", pic.w, pic.h,
         f'<g {G}><rect x="{f(a[0])}" y="{f(a[1] - 8)}" width="{f(b[0] - a[0])}" height="22" rx="9" fill="{STEEL}" stroke-width="4"/>'
         f'<rect x="{f(a[0] + 40)}" y="{f(a[1] - 70)}" width="20" height="76" rx="9" fill="{STEEL}" stroke-width="4"/>'
         f'<rect x="{f(a[0] + 100)}" y="{f(a[1] - 70)}" width="20" height="76" rx="9" fill="{STEEL}" stroke-width="4"/>'
         f'<rect x="{f(a[0] + 30)}" y="{f(a[1] - 14)}" width="40" height="32" rx="8" fill="{TEAL}" stroke-width="3"/>'
         f'<rect x="{f(a[0] + 90)}" y="{f(a[1] - 14)}" width="40" height="32" rx="8" fill="{TEAL}" stroke-width="3"/>'
         f'<circle cx="{f(a[0] + 50)}" cy="{f(a[1] + 30)}" r="13" fill="{YELLOW}" stroke-width="3"/></g>')
    pic = pic_at((192, 86), 210, 120)
    save(f"{P}Tool7", pic.w, pic.h,
         f'<g transform="translate({f(pic.at(94, 96 + lift)[0])},{f(pic.at(94, 96 + lift)[1])}) scale(0.46)">{cement_gun(1)}</g>')
    pic = pic_at((209, 136), 200, 160)
    # the drill's drawing spans y 21 .. 310 of its picture: half size, its top 6 below this one's
    save(f"{P}Tool8", pic.w, pic.h,
         f'<g transform="translate(20,{f(6 - 0.5 * (0.06 * DRILL_H - 15))}) scale(0.5)">'
         + open_svg_body(f"{P}UTool8A1") + open_svg_body(f"{P}UTool8") + '</g>')
    pic = pic_at((188, 79), 200, 110)
    a, b = pic.at(100, 74 + lift), pic.at(280, 74 + lift)
    holes = "".join(f'<circle cx="{f(a[0] + (b[0] - a[0]) * t)}" cy="{f(a[1])}" r="8" fill="{STEEL_DARK}" stroke-width="3"/>'
                    for t in (0.12, 0.3, 0.7, 0.88))
    save(f"{P}Tool9", pic.w, pic.h,
         f'<g {G}><rect x="{f(a[0])}" y="{f(a[1] - 17)}" width="{f(b[0] - a[0])}" height="34" rx="17" fill="{STEEL}" stroke-width="4"/>'
         f'<path d="M{f(a[0] + 16)},{f(a[1] - 8)} H{f(b[0] - 60)}" stroke="#FFFFFF" stroke-width="4"/>{holes}</g>')
    pic = pic_at((193, 80), 160, 110)
    screws = ""
    for (x, y, ang) in ((140, 72, -70), (186, 76, -100), (232, 70, -80)):
        cx, cy = pic.at(x, y + lift)
        screws += (f'<g transform="rotate({ang} {f(cx)} {f(cy)})">'
                   f'<path d="M{f(cx)},{f(cy)} L{f(cx + 44)},{f(cy)}" stroke="{INK}" stroke-width="14" stroke-linecap="round"/>'
                   f'<path d="M{f(cx)},{f(cy)} L{f(cx + 44)},{f(cy)}" stroke="{STEEL}" stroke-width="8" stroke-linecap="round"/>'
                   f'{screw_head(cx, cy, 14)}</g>')
    save(f"{P}Tool10", pic.w, pic.h, screws)
    pic = pic_at((208, 83), 210, 110)
    save(f"{P}Tool11", pic.w, pic.h, f'<g transform="translate({f(pic.at(112, 80 + lift)[0] - 0.58 * 13)},{f(pic.at(112, 80 + lift)[1] - 0.58 * 45)}) scale(0.58)">'
                                     + open_svg_body(f"{P}UTool11A1") + '</g>')
    lying(f"{P}Tool12", (203, 137), 190, 130, (118, 100), (292, 110), needle_holder_body(176))
    lying(f"{P}Tool13", (206, 93), 190, 110, (118, 80), (298, 84), tube_body(182, ORANGE, ORANGE_DARK))
    pic = pic_at((206, 101), 170, 120)
    save(f"{P}Tool14", pic.w, pic.h, f'<g transform="translate(0,-26) scale(1)">{bandage_roll(170, 150, 0.72)}</g>')


def open_svg_body(name):
    """The drawing of a picture written above, for a smaller copy of it on the tray."""
    with open(os.path.join(HERE, name + ".svg"), encoding="utf-8") as fh:
        text = fh.read()
    start = text.index(">", text.index("<svg")) + 1
    return text[start:text.rindex("</svg>")].replace("<defs></defs>", "")


def main():
    make_leg()
    make_bruise()
    make_antiseptic()
    make_line()
    make_wound()
    make_fixation()
    make_creams_and_bandage()
    make_red_mark()
    make_retractor()
    make_swab()
    make_syringe()
    make_pen_and_cutter()
    make_cement_gun()
    make_drill()
    make_screwdriver()
    make_closing_tools()
    make_tray_tools()


if __name__ == "__main__":
    main()
