#!/usr/bin/env python3
"""Writes the SVG sources of level 5's pictures into this folder: python3 make_level5.py

Level 5 lies on level 1's table and leg (the leg at (276, 488)); the work happens on the leg's left edge,
where a loose piece of skin sticks out and the cut runs from (110, 625) to (118, 455). The sizes and the
drawn tips follow the level's probes and rest poses; README.md gives the reason for every size.
Positions in this file are the level's layout coordinates (origin bottom-left, y up) unless a function says
it works relative to the finger.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from toolart import (  # noqa: E402
    BLOOD, BLOOD_DARK, BLUE, BLUE_DARK, CORAL, CORAL_DARK, CREAM, CREAM_SHADE, G, GLASS, INK, ORANGE, ORANGE_DARK,
    PINK, PURPLE, PURPLE_DARK, RAW, SKIN, STEEL, STEEL_DARK, WHITE, YELLOW, YELLOW_DARK, Pic, along, band, capsule,
    cream_blob, f, needle_holder_body, pen_body, plaster, save as save_in, scalpel_body, shine, smooth, sparkle,
    syringe_body, tube_body)

import overleg  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# Level 5 lies on level 1's leg: what is stuck on it keeps inside that leg's outline.
sys.path.insert(0, os.path.join(HERE, "..", "level1"))
from make_level1 import LEG_OUTLINE  # noqa: E402

SOFT = '<filter id="soft" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="5"/></filter>'
P = "QRV_120521_V5"

# The cut's line and the pictures that share its box.
CUT_TOP, CUT_BOTTOM = (110, 625), (118, 455)
SITE = (114, 540)

# Where the stitcher's needle point sits from its finger, and the stitcher's taps (level positions).
STITCH_TIP = (-157, -25)
STITCH_A = [(254, 646), (256, 620), (257, 593), (259, 566), (259, 540), (259, 513), (260, 486)]

# The patch tool's pad from its finger, and where the tool stands at each of the three taps.
PAD = (-45, 50)
PATCH_TAPS = [(159, 564), (160, 499), (168, 408)]

# The tray rests at (578, 225); it is 400 x 170, so tray point (x, y) is level point (378 + x, 140 + y).
TRAY_ORIGIN = (378, 140)


def save(name, w, h, body, defs=""):
    save_in(HERE, name, w, h, body, defs)


def cut_x(y):
    (x0, y0), (x1, y1) = CUT_TOP, CUT_BOTTOM
    return x0 + (x1 - x0) * (y - y0) / (y1 - y0)


# --- marks, flaps and the skin piece --------------------------------------------------------------

def mole(cx, cy, k, dark_skin):
    """One of the three marks to laser: a mole, a wart, a freckle patch."""
    if dark_skin:
        body, spot, halo = "#3E2410", "#24140A", "#C58B5A"
    else:
        body, spot, halo = "#A0522D", "#7A3B1E", "#E9B48F"
    if k == 1:
        return (f'<circle cx="{f(cx)}" cy="{f(cy)}" r="30" fill="{halo}" fill-opacity="0.75"/>'
                f'<circle cx="{f(cx)}" cy="{f(cy)}" r="18" fill="{body}" stroke="{INK}" stroke-width="3"/>'
                f'<circle cx="{f(cx - 5)}" cy="{f(cy - 6)}" r="5" fill="#FFFFFF" fill-opacity="0.6"/>')
    if k == 2:
        bumps = [(0, 0, 16), (-14, 8, 10), (13, 9, 11), (4, -13, 10)]
        out = f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="38" ry="32" fill="{halo}" fill-opacity="0.75"/>'
        for dx, dy, r in bumps:
            out += f'<circle cx="{f(cx + dx)}" cy="{f(cy + dy)}" r="{r}" fill="{body}" stroke="{INK}" stroke-width="3"/>'
        return out + f'<circle cx="{f(cx - 4)}" cy="{f(cy - 5)}" r="4" fill="#FFFFFF" fill-opacity="0.6"/>'
    dots = [(0, 0, 11), (-20, -8, 8), (18, -10, 7), (-10, 16, 8), (16, 12, 9), (2, -22, 6)]
    out = f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="40" ry="34" fill="{halo}" fill-opacity="0.6"/>'
    for dx, dy, r in dots:
        out += f'<circle cx="{f(cx + dx)}" cy="{f(cy + dy)}" r="{r}" fill="{body}" stroke="{INK}" stroke-width="2.5"/>'
    return out


def make_marks():
    # Marks: 220 x 160, the mark small in the middle. The laser's probe sits 110 left and 79 above the
    # finger: with the finger on the mark the probe box (x -130..-90, y +59..+99) still meets this box.
    for c, dark in ((1, False), (2, True)):
        for k in (1, 2, 3):
            save(f"{P}C{c}Sojo{k}", 220, 160, mole(110, 80, k, dark))
    # A loose flap of skin where a mark was: a small raw pink spot with a soft rosy edge and its flap a
    # see-through shade showing its pink underside. Nothing pale and nothing hard-edged round it, so it
    # reads on either skin.
    w, h = 100, 90
    flap = smooth([(34, 36), (50, 30), (66, 36), (68, 48), (58, 56), (42, 55), (33, 47)])
    save(f"{P}DropSkin", w, h, f'''
<g {G}>
  <ellipse cx="50" cy="46" rx="30" ry="23" fill="{BLOOD}" fill-opacity="0.3" stroke="none" filter="url(#soft)"/>
  <ellipse cx="50" cy="47" rx="20" ry="14" fill="#EE8C8C" stroke="{BLOOD_DARK}" stroke-opacity="0.6" stroke-width="2"/>
  <ellipse cx="49" cy="49" rx="11" ry="7" fill="{BLOOD}" fill-opacity="0.6" stroke="none"/>
  <path d="{flap}" fill="{INK}" fill-opacity="0.22" stroke="#F7B3B3" stroke-width="3"/>
</g>''', SOFT)
    # faded out where it lies: dabs in a sheen, so it stays cream on every skin while it fades
    defs, body = overleg.cream("drop", 50, 44, 32, 22)
    save(f"{P}Cream1", w, h, body, defs)


def make_ext_skin():
    # The loose piece of skin sticking out of the leg's left edge, left of the cut line, in the patient's
    # skin; the red mark for the injection (67, 573) and the cream (85, 532) lie on it.
    pic = Pic(170, 200, 78, 536)
    outline = [(104, 618), (70, 624), (34, 606), (18, 570), (26, 530), (16, 492), (34, 462), (70, 456),
               (104, 466), (108, 540)]
    for c in (1, 2):
        skin, shade = SKIN[c]
        local = [pic.at(x, y) for x, y in outline]
        under = [pic.at(x + 6, y - 8) for x, y in outline]
        crease = [pic.at(x, y) for x, y in ((40, 590), (32, 556), (40, 520))]
        save(f"{P}C{c}ExtSkin", pic.w, pic.h, f'''
<g {G}>
  <path d="{smooth(under)}" fill="{shade}" stroke="none"/>
  <path d="{smooth(local)}" fill="{skin}" stroke-width="3"/>
  <path d="{smooth(crease, closed=False)}" fill="none" stroke="{shade}" stroke-width="4"/>
  <path d="{smooth([pic.at(60, 610), pic.at(88, 600)], closed=False)}" fill="none" stroke="{shade}" stroke-width="3"/>
</g>''')


# --- the operating site: line, cut, blood, stitches, creams, patches ---------------------------------

def site_pic():
    # 240 x 400 round the site (114, 540): x -6..234, y 340..740. The pen's probe (100 left of the finger),
    # the cutter's (120 left) and the close-up tool's (193 above) all meet it when the finger is at the
    # site, and it is point-symmetric so that the bar turned 180 and the plain picture look the same.
    return Pic(240, 400, *SITE)


def line_path(pic):
    a, b = pic.at(*CUT_TOP), pic.at(*CUT_BOTTOM)
    return f"M{f(a[0])},{f(a[1])} L{f(b[0])},{f(b[1])}"


def cut_shape(pic):
    (x0, y0), (x1, y1) = CUT_TOP, CUT_BOTTOM
    mid = [(cut_x(y) + dx, y) for y, dx in ((600, 9), (540, 12), (480, 9))]
    mid2 = [(cut_x(y) - dx, y) for y, dx in ((480, 9), (540, 12), (600, 9))]
    ring = [pic.at(x0, y0)] + [pic.at(*p) for p in mid] + [pic.at(x1, y1)] + [pic.at(*p) for p in mid2]
    return smooth(ring)


def cut_body(pic):
    a, b = pic.at(*CUT_TOP), pic.at(*CUT_BOTTOM)
    return (f'<g {G}><path d="{cut_shape(pic)}" fill="{RAW}" stroke="none"/>'
            f'<path d="{cut_shape(pic)}" fill="{BLOOD}" stroke-width="3"/>'
            f'<path d="M{f(a[0] + 1)},{f(a[1] + 14)} L{f(b[0] - 1)},{f(b[1] - 14)}" stroke="{BLOOD_DARK}" stroke-width="3"/>'
            '</g>')


def stitch_marks(pic, n):
    out = []
    for a in STITCH_A[:n]:
        y = a[1] - 30
        x = cut_x(y)
        p, q = pic.at(x - 17, y + 12), pic.at(x + 17, y - 12)
        seg = f"M{f(p[0])},{f(p[1])} L{f(q[0])},{f(q[1])}"
        out.append(f'<path d="{seg}" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>'
                   f'<path d="{seg}" stroke="{BLUE}" stroke-width="4" stroke-linecap="round"/>')
    return "".join(out)


def make_site():
    pic = site_pic()
    # a pale edge under the dashes keeps the line clear on both skins
    save(f"{P}Line", pic.w, pic.h,
         f'<path d="{line_path(pic)}" stroke="#FFFFFF" stroke-opacity="0.75" stroke-width="13" stroke-linecap="round" stroke-dasharray="14 10"/>'
         f'<path d="{line_path(pic)}" stroke="{PURPLE_DARK}" stroke-width="7" stroke-linecap="round" stroke-dasharray="14 10"/>')
    save(f"{P}Cut", pic.w, pic.h, cut_body(pic))
    for n in range(1, 8):
        save(f"{P}Stitch{n}", pic.w, pic.h, cut_body(pic) + stitch_marks(pic, n))

    # Blood: a soft red smear along the cut in a 200 x 260 box, large so that every towel stroke near the
    # cut counts (the towel's probe is the finger itself).
    b = Pic(200, 260, *SITE)
    smear = [b.at(cut_x(y) + dx, y) for y, dx in ((640, 0), (610, 16), (560, 20), (500, 18), (450, 12), (430, 0),
                                                      (452, -14), (510, -20), (570, -19), (615, -14))]
    drops = "".join(f'<circle cx="{f(b.at(x, y)[0])}" cy="{f(b.at(x, y)[1])}" r="{r}" fill="{BLOOD}" stroke="{INK}" stroke-width="2"/>'
                    for x, y, r in ((146, 580, 6), (84, 506, 5), (142, 478, 4)))
    save(f"{P}Blood", b.w, b.h,
         f'<path d="{smooth(smear)}" fill="{BLOOD}" fill-opacity="0.8" stroke="{BLOOD_DARK}" stroke-width="3"/>{drops}')

    # The injection's red mark on the skin piece: a small dot in a 100 x 100 box.
    save(f"{P}UTool4RedMark", 100, 100,
         f'<circle cx="50" cy="50" r="22" fill="{CORAL}" fill-opacity="0.35"/>'
         f'<circle cx="50" cy="50" r="10" fill="{BLOOD}" stroke="{INK}" stroke-width="3"/>')

    # The cream rubbed in with the dipped tool, over the skin piece: 240 x 200 round (85, 532). The tool's
    # probe is 76 left of the finger, so the box reaches 120 each side of the cream.
    c = Pic(240, 200, 85, 532)
    sheen = [c.at(x, y) for x, y in ((40, 600), (90, 612), (118, 590), (122, 540), (112, 480), (70, 462), (34, 478),
                                     (22, 540))]
    save(f"{P}Cream2", c.w, c.h,
         f'<path d="{smooth(sheen)}" fill="#FFFFFF" fill-opacity="0.16" filter="url(#soft)"/>'
         f'<path d="{smooth([c.at(50, 580), c.at(70, 592), c.at(96, 584)], closed=False)}" stroke="#FFFFFF" stroke-opacity="0.75" '
         f'stroke-width="5" fill="none" stroke-linecap="round"/>'
         + sparkle(*c.at(100, 500), 9), SOFT)

    # Creams on the stitched cut: 240 x 300 round the site (the tube's probe is 100 left of the finger;
    # the finger rub counts anywhere in the box).
    w = Pic(240, 300, *SITE)
    top, bottom = w.at(cut_x(615), 615), w.at(cut_x(465), 465)
    # faded out while rubbed in: dabs along the stitches in a sheen
    defs, body = overleg.cream("wound", w.w / 2, w.h / 2 + 8, 32, 82)
    save(f"{P}UTool11Cream1", w.w, w.h, body, defs)
    # rubbed in: a thin shine along the stitches, soft at its edges, the skin showing through
    lens = [w.at(cut_x(615 - 150 * k / 12) + 34 * math.sin(math.pi * k / 12) ** 0.8, 615 - 150 * k / 12) for k in range(13)] + \
        [w.at(cut_x(615 - 150 * k / 12) - 34 * math.sin(math.pi * k / 12) ** 0.8, 615 - 150 * k / 12) for k in range(12, 0, -1)]
    save(f"{P}UTool11Cream2", w.w, w.h,
         f'<path d="{smooth(lens)}" fill="#FFFFFF" fill-opacity="0.16" filter="url(#soft)"/>'
         f'<path d="M{f(top[0] - 14)},{f(top[1] + 24)} q-4,{f((bottom[1] - top[1]) * 0.25)} 0,{f((bottom[1] - top[1]) * 0.5)}" '
         f'fill="none" stroke="#FFFFFF" stroke-opacity="0.75" stroke-width="4" stroke-linecap="round"/>'
         + sparkle(top[0] + 18, top[1] + 30, 8) + sparkle(bottom[0] - 16, bottom[1] - 40, 6), SOFT)

    # Patches: three pictures of one size (320 x 290 round (204, 514)); patch k lies under the patch tool's
    # pad at its k-th tap, across the cut.
    pp = Pic(320, 290, 204, 514)
    for k, (tx, ty) in enumerate(PATCH_TAPS, start=1):
        x, y = tx + PAD[0], ty + PAD[1]
        px, py = pp.at(cut_x(y) + 16, y)
        tilt, pw, ph = (-8, 6, -5)[k - 1], 128, 46
        leg = smooth([pp.at(x, y) for x, y in LEG_OUTLINE])
        # the end that reaches the leg's edge goes round it: cut off along the outline, which shows over it
        own = (f'<rect x="{f(px - pw / 2)}" y="{f(py - ph / 2)}" width="{pw}" height="{ph}" rx="{ph / 2}" '
               f'transform="rotate({tilt} {f(px)} {f(py)})"/>')
        save(f"{P}Pato{k}", pp.w, pp.h,
             f'<g clip-path="url(#leg)">{plaster(px, py, tilt, pw, ph)}'
             f'<path d="{leg}" fill="none" stroke="{INK}" stroke-width="8" clip-path="url(#own)"/></g>',
             f'<clipPath id="leg"><path d="{leg}"/></clipPath><clipPath id="own">{own}</clipPath>')


# --- held tools -------------------------------------------------------------------------------------

def make_laser():
    # Anchor (0.79, 0.91) of 150 x 1310: the finger sits at (118.5, 1192) of the picture. The emitter's
    # point is the probe, 110 left and 79 above the finger; the beam (a child at (-43, 1233), turned -120)
    # then runs from that point to the mark, 150 long. A cable runs down from the grip.
    pic = Pic(150, 1310, 0, 0, 0.79, 0.91)
    tip = (-110, 79)
    head = (-92, 92)
    grip_end = (22, -16)
    # The cable leaves the grip to the left and runs down 100 left of the finger: where the laser waits by
    # the patient's head ((527, 671)) it hangs down beside her face, not across it.
    cable = smooth([pic.at(22, -16), pic.at(-30, -70), pic.at(-92, -170), pic.at(-104, -400), pic.at(-100, -800),
                    pic.at(-104, -1192)], closed=False)
    body = (f'<g {G}>'
            f'<path d="{cable}" fill="none" stroke-width="16"/><path d="{cable}" fill="none" stroke="{STEEL_DARK}" stroke-width="9"/>'
            + along(pic, head, grip_end, capsule(0, 150, 19, CORAL) + band(100, 116, 21, CORAL_DARK)
                    + f'<circle cx="60" cy="0" r="8" fill="{YELLOW}" stroke-width="3"/>' + shine(20, 90, -9))
            + along(pic, tip, head, f'<path d="M0,-5 L26,-14 L26,14 L0,5 Z" fill="{STEEL}" stroke-width="3"/>'
                    + f'<circle cx="2" cy="0" r="5" fill="{CORAL}" stroke-width="2"/>')
            + '</g>')
    save(f"{P}UTool1", pic.w, pic.h, body)
    # The beam: drawn upright (26 x 150); the level turns it so that its top reaches the mark.
    save(f"{P}UTool1L", 26, 150,
         f'<rect x="1" y="1" width="24" height="148" rx="12" fill="{CORAL}" fill-opacity="0.45"/>'
         f'<rect x="8" y="4" width="10" height="142" rx="5" fill="#FFE3E3"/>'
         f'<circle cx="13" cy="10" r="9" fill="#FFFFFF" fill-opacity="0.9"/>')


def make_dropper():
    # Turned -90 at rest, the dropper stands nozzle down 35 above the skin flap. In its own picture
    # (320 x 304, finger at the centre) it lies level 122 above the finger, the nozzle 43 left of it: that
    # is where the turn puts the nozzle over the flap ((121, 75) down-left of the tool's rest place).
    pic = Pic(320, 304)
    tip, back = (-43, 122), (150, 122)
    body = along(pic, tip, back,
                 f'<g {G}>'
                 f'<path d="M0,-3 L44,-10 L44,10 L0,3 Z" fill="{GLASS}" stroke-width="3"/>'
                 + capsule(40, 140, 20, GLASS, extra='fill-opacity="0.9"')
                 + f'<rect x="48" y="-12" width="60" height="24" rx="10" fill="{CREAM}" stroke="none"/>'
                 + shine(50, 130, -12, 4)
                 + band(136, 146, 22, STEEL_DARK)
                 + f'<path d="M146,-20 Q196,-30 194,0 Q196,30 146,20 Z" fill="{ORANGE}" stroke-width="4"/>'
                 + f'<path d="M160,12 Q184,14 186,0" fill="none" stroke="{ORANGE_DARK}" stroke-width="5"/>'
                 '</g>')
    save(f"{P}UTool2", pic.w, pic.h, body)
    # The drop: a child at (60, 233) of the dropper, turned 90 (so upright on screen while the dropper is
    # turned -90). Its move of (0, -50) in the dropper's space carries it 50 to the right on screen; the
    # blob sits 66 left and 50 above the picture's centre so that it starts under the nozzle and slides
    # over the flap before the cream shows.
    dp = Pic(170, 130)
    bx, by = dp.at(-66, 50)
    save(f"{P}UTool2Drop", dp.w, dp.h, cream_blob(bx, by, 12, 9))


def dipping_tool(dipped):
    # Shared by the tray tool and the held tool (110 x 220): a spatula standing, its head 76 below the
    # centre. Held and turned 90, the head is 76 left of the finger, where the rub's probe is. Its handle
    # leans to the left, so that where it waits after the dip ((517, 488)) it stands clear of the
    # patient's face, which begins at x 500.
    pic = Pic(110, 220)
    body = along(pic, (0, -98), (-52, 96),
                 f'<g {G}>'
                 f'<ellipse cx="22" cy="0" rx="24" ry="20" fill="{PINK}" stroke-width="4"/>'
                 f'<path d="M10,-8 Q20,-14 32,-10" stroke="#FFFFFF" stroke-width="4" fill="none"/>'
                 + capsule(40, 120, 7, STEEL)
                 + capsule(110, 202, 15, PURPLE)
                 + f'<path d="M126,6 H190" stroke="{PURPLE_DARK}" stroke-width="5" fill="none"/>'
                 '</g>')
    if dipped:
        hx, hy = pic.at(0, -76)
        body += cream_blob(hx, hy + 2, 22, 14)
    return pic, body


def make_dipping_tool():
    for name, dipped in ((f"{P}Tool4", False), (f"{P}Tool41", True)):
        pic, body = dipping_tool(dipped)
        save(name, pic.w, pic.h, body)


def make_syringe():
    # Turned 30 at rest (184, 779), the needle reaches the red mark (67, 573): 237 straight below the
    # finger in the picture's own upright frame. 110 x 490; six frames push the plunger in.
    pic = Pic(110, 490)
    for k in range(1, 7):
        t = (k - 1) / 5
        save(f"{P}UTool4A{k}", pic.w, pic.h, along(pic, (0, -237), (0, 240), syringe_body(477, 1 - t, t)))


def make_pen():
    # Turned -90: the point 161 above the finger in the picture (80 x 340) is 161 left of it on screen,
    # so that it runs down the cut line while the pen moves from (271, 623) to (280, 452).
    pic = Pic(80, 340)
    save(f"{P}UTool5", pic.w, pic.h, along(pic, (2, 161), (2, -166), pen_body(327, PURPLE, PURPLE_DARK)))


def make_cutter():
    # Level, the blade's point 160 left and 15 above the finger (360 x 90): on the cut line while the
    # cutter moves from (270, 614) to (279, 436).
    pic = Pic(360, 90)
    save(f"{P}UTool6", pic.w, pic.h, along(pic, (-160, 15), (175, 10), scalpel_body(335)))


def towel(w, h, stained):
    cx, cy = w / 2, h / 2
    out = (f'<g {G}>'
           f'<path d="M{f(cx - 66)},{f(cy - 40)} Q{f(cx)},{f(cy - 56)} {f(cx + 66)},{f(cy - 40)} L{f(cx + 60)},{f(cy + 44)} '
           f'Q{f(cx)},{f(cy + 56)} {f(cx - 60)},{f(cy + 44)} Z" fill="#FFFFFF" stroke-width="4"/>'
           f'<path d="M{f(cx - 60)},{f(cy - 22)} Q{f(cx)},{f(cy - 36)} {f(cx + 62)},{f(cy - 22)}" fill="none" stroke="{BLUE}" stroke-width="6"/>'
           f'<path d="M{f(cx - 58)},{f(cy - 10)} Q{f(cx)},{f(cy - 24)} {f(cx + 61)},{f(cy - 10)}" fill="none" stroke="{BLUE}" stroke-width="3"/>'
           f'<path d="M{f(cx - 30)},{f(cy + 14)} q14,10 30,2 q16,-8 30,4" fill="none" stroke="{CREAM_SHADE}" stroke-width="4"/>')
    if stained:
        out += (f'<ellipse cx="{f(cx + 6)}" cy="{f(cy + 20)}" rx="26" ry="14" fill="{PINK}" fill-opacity="0.9" stroke="none"/>'
                f'<ellipse cx="{f(cx - 22)}" cy="{f(cy + 30)}" rx="10" ry="6" fill="{PINK}" stroke="none"/>')
    return out + '</g>'


def make_towel():
    save(f"{P}UTool7", 170, 140, towel(170, 140, False))
    save(f"{P}UTool71", 170, 140, towel(170, 140, True))


def make_magnifier():
    # Anchor (0.61, 0.85) of 180 x 1760: the finger at (109.8, 1496). The lens's middle is the probe,
    # 10 left and 193 above the finger; at rest (133, 349) it lies over the cut. Below the grip the
    # picture is clear.
    pic = Pic(180, 1760, 0, 0, 0.61, 0.85)
    lx, ly = pic.at(-10, 193)
    gx0, gy0 = pic.at(-6, 128)
    gx1, gy1 = pic.at(2, -70)
    body = (f'<g {G}>'
            f'<path d="M{f(gx0)},{f(gy0)} L{f(gx1)},{f(gy1)}" stroke-width="40"/>'
            f'<path d="M{f(gx0)},{f(gy0)} L{f(gx1)},{f(gy1)}" stroke="{ORANGE}" stroke-width="32"/>'
            f'<path d="M{f(gx0 + 6)},{f(gy0 + 20)} L{f(gx1 + 6)},{f(gy1 - 12)}" stroke="{ORANGE_DARK}" stroke-width="8"/>'
            f'<rect x="{f(gx0 - 22)}" y="{f(gy0 - 8)}" width="44" height="26" rx="8" fill="{STEEL}" stroke-width="3"/>'
            f'<circle cx="{f(lx)}" cy="{f(ly)}" r="62" fill="{GLASS}" fill-opacity="0.45" stroke-width="4"/>'
            f'<circle cx="{f(lx)}" cy="{f(ly)}" r="62" fill="none" stroke="{YELLOW}" stroke-width="12"/>'
            f'<circle cx="{f(lx)}" cy="{f(ly)}" r="68" fill="none" stroke-width="3"/>'
            f'<circle cx="{f(lx)}" cy="{f(ly)}" r="56" fill="none" stroke-width="3"/>'
            f'<path d="M{f(lx - 30)},{f(ly - 22)} q14,-18 36,-18" stroke="#FFFFFF" stroke-width="8" fill="none"/>'
            '</g>')
    save(f"{P}UTool8", pic.w, pic.h, body)


def roller(w, h):
    cx, cy = w / 2, h / 2
    return (f'<g {G}>'
            f'<path d="M{cx + 30},{cy + 10} L{w - 30},{h - 30}" stroke-width="14"/>'
            f'<path d="M{cx + 30},{cy + 10} L{w - 30},{h - 30}" stroke="{STEEL}" stroke-width="8"/>'
            f'<rect x="{w - 54}" y="{h - 54}" width="46" height="46" rx="14" fill="{ORANGE}" stroke-width="4"/>'
            f'<rect x="{cx - 52}" y="{cy - 28}" width="104" height="56" rx="26" fill="{YELLOW}" stroke-width="4"/>'
            f'<path d="M{cx - 30},{cy - 28} v56 M{cx - 10},{cy - 28} v56 M{cx + 10},{cy - 28} v56 M{cx + 30},{cy - 28} v56" '
            f'stroke="{YELLOW_DARK}" stroke-width="4"/>'
            f'<path d="M{cx - 40},{cy - 16} h62" stroke="#FFFFFF" stroke-width="5"/>'
            '</g>')


def make_roller():
    # The drum under the finger (the roller's probe is the finger): 180 x 180.
    save(f"{P}UTool9", 180, 180, roller(180, 180))


def make_stitcher():
    # The needle's point 157 left and 25 below the finger (360 x 120): with the taps' moves it crosses the
    # cut line, left and right, from y 621 down to 461.
    pic = Pic(360, 120)
    save(f"{P}UTool10", pic.w, pic.h, along(pic, STITCH_TIP, (175, 10), needle_holder_body(330)))


def make_tube():
    # The nozzle 170 left of the finger (360 x 120): at (288, 537) it reaches the cut.
    pic = Pic(360, 120)
    for name, sq in ((f"{P}UTool11", False), (f"{P}UTool111", True)):
        save(name, pic.w, pic.h, along(pic, (-170, 0), (175, 0), tube_body(340, ORANGE, ORANGE_DARK, sq)))


def make_patch_tool():
    # A plaster held on a little paddle: the pad (where the patch is laid) 45 left and 50 above the finger
    # (220 x 180); the handle runs down to the right.
    pic = Pic(220, 180)
    px, py = pic.at(*PAD)
    h0, h1 = pic.at(-10, 20), pic.at(80, -70)
    body = (f'<g {G}>'
            f'<path d="M{f(h0[0])},{f(h0[1])} L{f(h1[0])},{f(h1[1])}" stroke-width="28"/>'
            f'<path d="M{f(h0[0])},{f(h0[1])} L{f(h1[0])},{f(h1[1])}" stroke="{PURPLE}" stroke-width="20"/>'
            f'<rect x="{f(px - 60)}" y="{f(py - 30)}" width="120" height="60" rx="18" fill="{STEEL}" stroke-width="4"/>'
            '</g>' + plaster(px, py, -6, 120, 42))
    save(f"{P}UTool12", pic.w, pic.h, body)


# --- the tray's tools ------------------------------------------------------------------------------

def tray_pic(slot, w, h):
    """A tray tool's picture centred at its slot; drawing coordinates are the tray's own (y up)."""
    return Pic(w, h, slot[0], slot[1])


def jar_parts(pic, open_):
    """The cream jar, drawn in the tray's space: body x 86..186, y 96..190 (level 336..330 + 140)."""
    x0, x1, y0, y1 = 86, 186, 96, 190
    a, b = pic.at(x0, y1), pic.at(x1, y0)
    cx = (a[0] + b[0]) / 2
    body = (f'<path d="M{f(a[0])},{f(a[1])} L{f(a[0])},{f(b[1] - 10)} Q{f(cx)},{f(b[1] + 8)} {f(b[0])},{f(b[1] - 10)} '
            f'L{f(b[0])},{f(a[1])} Z" fill="{WHITE}" stroke-width="4"/>'
            f'<rect x="{f(a[0] + 10)}" y="{f(a[1] + 26)}" width="{f(b[0] - a[0] - 20)}" height="40" rx="10" fill="{PINK}" stroke-width="3"/>'
            f'<path d="M{f(cx - 10)},{f(a[1] + 46)} h20 M{f(cx)},{f(a[1] + 36)} v20" stroke="#FFFFFF" stroke-width="6"/>'
            f'<path d="M{f(a[0] + 8)},{f(a[1] + 14)} V{f(b[1] - 16)}" stroke="{CREAM_SHADE}" stroke-width="6"/>')
    front_rim = f'<path d="M{f(a[0])},{f(a[1])} Q{f(cx)},{f(a[1] + 18)} {f(b[0])},{f(a[1])}" fill="none" stroke-width="4"/>'
    if not open_:
        lid = (f'<rect x="{f(a[0] - 6)}" y="{f(a[1] - 22)}" width="{f(b[0] - a[0] + 12)}" height="28" rx="10" fill="{PINK}" stroke-width="4"/>'
               f'<path d="M{f(a[0] + 4)},{f(a[1] - 12)} H{f(b[0] - 30)}" stroke="#FFFFFF" stroke-width="4"/>')
        return f'<g {G}>{body}{lid}</g>'
    inside = (f'<ellipse cx="{f(cx)}" cy="{f(a[1])}" rx="{f((b[0] - a[0]) / 2)}" ry="13" fill="{CREAM}" stroke-width="4"/>'
              f'<ellipse cx="{f(cx + 6)}" cy="{f(a[1] + 2)}" rx="{f((b[0] - a[0]) / 2 - 16)}" ry="7" fill="{CREAM_SHADE}" stroke="none"/>')
    return f'<g {G}>{body}{inside}{front_rim}</g>'


def make_jar():
    # Closed and open jar (130 x 140 at slot (136, 147)); Tool3U is the jar's front alone, at (519, 302)
    # on the level (tray point (141, 162)), drawn over the dipping tool while it dips.
    pic = tray_pic((136, 147), 130, 140)
    save(f"{P}Tool3", pic.w, pic.h, jar_parts(pic, False))
    save(f"{P}Tool31", pic.w, pic.h, jar_parts(pic, True))
    up = Pic(130, 140, 141, 162)
    x0, x1, y0, y1 = 86, 186, 96, 190
    a, b = up.at(x0, y1), up.at(x1, y0)
    cx = (a[0] + b[0]) / 2
    front = (f'<g {G}><path d="M{f(a[0])},{f(a[1])} L{f(a[0])},{f(b[1] - 10)} Q{f(cx)},{f(b[1] + 8)} {f(b[0])},{f(b[1] - 10)} '
             f'L{f(b[0])},{f(a[1])} Q{f(cx)},{f(a[1] + 18)} {f(a[0])},{f(a[1])} Z" fill="{WHITE}" stroke-width="4"/>'
             f'<rect x="{f(a[0] + 10)}" y="{f(a[1] + 26)}" width="{f(b[0] - a[0] - 20)}" height="40" rx="10" fill="{PINK}" stroke-width="3"/>'
             f'<path d="M{f(cx - 10)},{f(a[1] + 46)} h20 M{f(cx)},{f(a[1] + 36)} v20" stroke="#FFFFFF" stroke-width="6"/>'
             f'<path d="M{f(a[0] + 8)},{f(a[1] + 20)} V{f(b[1] - 16)}" stroke="{CREAM_SHADE}" stroke-width="6"/></g>')
    save(f"{P}Tool3U", up.w, up.h, front)


def make_tray_tools():
    def lying(name, slot, w, h, tip, end, body):
        pic = tray_pic(slot, w, h)
        save(name, pic.w, pic.h, along(pic, tip, end, body))

    lying(f"{P}Tool1", (213, 114), 190, 110, (128, 92), (300, 112),
          f'<g {G}>{capsule(20, 170, 17, CORAL)}{band(120, 134, 19, CORAL_DARK)}'
          f'<path d="M0,-4 L22,-12 L22,12 L0,4 Z" fill="{STEEL}" stroke-width="3"/>'
          f'<circle cx="70" cy="0" r="7" fill="{YELLOW}" stroke-width="3"/>{shine(30, 100, -8)}</g>')
    lying(f"{P}Tool2", (195, 138), 190, 130, (112, 94), (282, 104),
          f'<g {G}><path d="M0,-3 L40,-9 L40,9 L0,3 Z" fill="{GLASS}" stroke-width="3"/>'
          f'{capsule(36, 120, 16, GLASS)}<rect x="44" y="-9" width="50" height="18" rx="8" fill="{CREAM}" stroke="none"/>'
          f'{band(116, 126, 18, STEEL_DARK)}<path d="M126,-16 Q168,-24 166,0 Q168,24 126,16 Z" fill="{ORANGE}" stroke-width="4"/></g>')
    for name, fill in ((f"{P}Tool5", 1.0), (f"{P}Tool51", 0.0)):
        lying(name, (194, 82), 200, 110, (102, 70), (292, 82), syringe_body(190, fill, 1 - fill))
    lying(f"{P}Tool6", (193, 83), 190, 110, (106, 70), (284, 86), pen_body(178, PURPLE, PURPLE_DARK))
    lying(f"{P}Tool7", (194, 74), 200, 110, (102, 66), (290, 80), scalpel_body(186))
    for name, stained in ((f"{P}Tool8", False), (f"{P}Tool81", True)):
        pic = tray_pic((181, 97), 170, 120)
        save(name, pic.w, pic.h, f'<g transform="translate({f(pic.w / 2 - 85 * 0.85)},{f(pic.h / 2 - 70 * 0.85 + 6)}) scale(0.85)">'
                                 f'{towel(170, 140, stained)}</g>')
    pic = tray_pic((180, 78), 190, 120)
    lx, ly = pic.at(130, 86)
    g0, g1 = pic.at(170, 80), pic.at(262, 72)
    save(f"{P}Tool9", pic.w, pic.h,
         f'<g {G}><path d="M{f(g0[0])},{f(g0[1])} L{f(g1[0])},{f(g1[1])}" stroke-width="26"/>'
         f'<path d="M{f(g0[0])},{f(g0[1])} L{f(g1[0])},{f(g1[1])}" stroke="{ORANGE}" stroke-width="18"/>'
         f'<circle cx="{f(lx)}" cy="{f(ly)}" r="40" fill="{GLASS}" fill-opacity="0.6" stroke-width="4"/>'
         f'<circle cx="{f(lx)}" cy="{f(ly)}" r="40" fill="none" stroke="{YELLOW}" stroke-width="9"/>'
         f'<circle cx="{f(lx)}" cy="{f(ly)}" r="45" fill="none" stroke-width="3"/>'
         f'<path d="M{f(lx - 20)},{f(ly - 12)} q10,-12 24,-12" stroke="#FFFFFF" stroke-width="6" fill="none"/></g>')
    pic = tray_pic((167, 108), 170, 120)
    save(f"{P}Tool10", pic.w, pic.h, f'<g transform="translate(4,-4) scale(0.85) rotate(20 90 90)">{roller(180, 180)}</g>')
    lying(f"{P}Tool11", (217, 138), 190, 130, (130, 100), (306, 112), needle_holder_body(172))
    lying(f"{P}Tool12", (190, 111), 190, 110, (102, 96), (282, 100), tube_body(178, ORANGE, ORANGE_DARK))
    pic = tray_pic((176, 123), 180, 120)
    c = pic.at(170, 92)
    save(f"{P}Tool13", pic.w, pic.h,
         f'<g {G}><path d="M{f(c[0] + 10)},{f(c[1] + 4)} L{f(c[0] + 78)},{f(c[1] + 12)}" stroke-width="24"/>'
         f'<path d="M{f(c[0] + 10)},{f(c[1] + 4)} L{f(c[0] + 78)},{f(c[1] + 12)}" stroke="{PURPLE}" stroke-width="16"/>'
         f'<rect x="{f(c[0] - 56)}" y="{f(c[1] - 24)}" width="100" height="50" rx="16" fill="{STEEL}" stroke-width="4"/></g>'
         + plaster(c[0] - 6, c[1], -4, 100, 36))


# --- the mini-game -------------------------------------------------------------------------------

def make_mini():
    # The close-up fills the screen (768 x 1536 like every full-screen picture: a tall screen shows the
    # margin). Soft tissue with round cells, the wound a darker valley down the middle.
    w, h = 768, 1536
    cells = []
    seed = 7
    for i in range(70):
        seed = (seed * 1103515245 + 12345) % 2147483648
        x = seed % 768
        seed = (seed * 1103515245 + 12345) % 2147483648
        y = seed % 1536
        seed = (seed * 1103515245 + 12345) % 2147483648
        r = 18 + seed % 34
        cells.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#FFE1E1" fill-opacity="0.55" stroke="#F3B6B6" stroke-width="3"/>'
                     f'<circle cx="{x + r * 0.2:.0f}" cy="{y - r * 0.15:.0f}" r="{r * 0.28:.0f}" fill="#F7B9C4" fill-opacity="0.7"/>')
    valley = smooth([(330, -10), (300, 400), (340, 800), (300, 1200), (340, 1546), (440, 1546), (470, 1200), (430, 800),
                     (470, 400), (440, -10)])
    save(f"{P}MiniBG", w, h, f'''
<rect width="{w}" height="{h}" fill="#FBD3D3"/>
<path d="{valley}" fill="#F2A7A7" stroke="#E28C8C" stroke-width="6"/>
{"".join(cells)}
<rect x="10" y="10" width="{w - 20}" height="{h - 20}" rx="60" fill="none" stroke="{YELLOW}" stroke-width="20"/>
<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="66" fill="none" stroke="{INK}" stroke-width="4"/>
<rect x="20" y="20" width="{w - 40}" height="{h - 40}" rx="52" fill="none" stroke="{INK}" stroke-width="3"/>''')

    # The gun (170 x 580) stands with its middle at (392, 29): the bullets start 5 left of its middle and
    # 281 above, at the muzzle; the lower half lies below the screen's edge.
    g = Pic(170, 580)
    mx, my = g.at(-5, 281)
    body = (f'<g {G}>'
            f'<rect x="{f(mx - 18)}" y="{f(my)}" width="36" height="90" rx="10" fill="{STEEL}" stroke-width="4"/>'
            f'<rect x="{f(mx - 26)}" y="{f(my + 80)}" width="52" height="30" rx="8" fill="{STEEL_DARK}" stroke-width="4"/>'
            f'<path d="M{f(mx - 70)},{f(my + 106)} Q{f(mx)},{f(my + 80)} {f(mx + 70)},{f(my + 106)} L{f(mx + 78)},580 L{f(mx - 68)},580 Z" '
            f'fill="{BLUE}" stroke-width="4"/>'
            f'<path d="M{f(mx + 30)},{f(my + 110)} L{f(mx + 44)},580" stroke="{BLUE_DARK}" stroke-width="14"/>'
            f'<circle cx="{f(mx)}" cy="{f(my + 170)}" r="30" fill="{YELLOW}" stroke-width="4"/>'
            f'<circle cx="{f(mx)}" cy="{f(my + 170)}" r="14" fill="{CORAL}" stroke-width="3"/>'
            f'<path d="M{f(mx - 50)},{f(my + 240)} h100 M{f(mx - 50)},{f(my + 262)} h100" stroke="{BLUE_DARK}" stroke-width="6"/>'
            f'<rect x="{f(mx - 8)}" y="{f(my + 6)}" width="8" height="60" rx="4" fill="#FFFFFF" stroke="none"/>'
            f'<circle cx="{f(mx)}" cy="{f(my + 2)}" r="9" fill="{CORAL}" stroke-width="3"/>'
            '</g>')
    save(f"{P}MiniGun", g.w, g.h, body)
    save(f"{P}MiniBullet", 26, 70,
         f'<rect x="1" y="1" width="24" height="68" rx="12" fill="{CORAL}" fill-opacity="0.5"/>'
         f'<rect x="6" y="4" width="14" height="62" rx="7" fill="#FFE3E3" stroke="{INK}" stroke-width="2"/>'
         f'<circle cx="13" cy="13" r="6" fill="#FFFFFF"/>')


def main():
    make_marks()
    make_ext_skin()
    make_site()
    make_laser()
    make_dropper()
    make_dipping_tool()
    make_syringe()
    make_pen()
    make_cutter()
    make_towel()
    make_magnifier()
    make_roller()
    make_stitcher()
    make_tube()
    make_patch_tool()
    make_jar()
    make_tray_tools()
    make_mini()


if __name__ == "__main__":
    main()
