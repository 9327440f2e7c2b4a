#!/usr/bin/env python3
"""Writes the SVG sources of level 2's pictures into this folder: python3 make_level2.py

Level 2 looks at a leg from close by: hair, glass shards in small cuts, rashes, pimples, two small cuts and
an open wound with germs in it; then a close-up of the wound where germs fall and a gun shoots them. The
pictures share a few shapes (germs, tubes, sprays), so they are written from here; the SVGs are kept with
the change (the art build renders every SVG under content/art/). A picture's size is its hit box:

- targets reached by a working tip that sits at a fixed offset from the finger (the plucker 132 left, the
  rash spray 63 left and 85 up, the pimple cup 130 up, the dipped swab 85 left) are drawn in the middle of
  a clear box wide enough that the tip meets it when the finger is where the hint hand points;
- held tools are drawn around the finger (the picture's centre) with their working tip where the level
  brings it to work: the scissors' blades about 90 left, the cream tube's nozzle 170 left, the sprays'
  nozzles up-left, the syringe's needle 218 below (turned 30 degrees by the level), the stitcher's needle
  110 left once flipped.

Positions below are the level's layout coordinates (origin bottom-left, y up); `Pic.at` turns them into
the picture's own coordinates (y down).
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from toolart import (  # noqa: E402
    BLOOD, BLOOD_DARK, BLUE, BLUE_DARK, BRUISE, CORAL, CREAM_SHADE, G, GLASS, GREEN, INK, ORANGE, ORANGE_DARK,
    PINK, PINK_DARK, PURPLE, PURPLE_DARK, PUS, SKIN, STEEL, STEEL_DARK, TEAL, TEAL_DARK, WHITE, YELLOW, YELLOW_DARK,
    Pic, cream_blob, f, save as save_in, smooth)

import overleg  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
P = "QRV_120521_V2"

FLESH, FLESH_LIGHT = "#E86A6A", "#F7A5A5"
GREEN_DARK = "#52B062"
HAIR = "#5B3A29"


def blob(cx, cy, rx, ry, n=10, wobble=0.12, phase=0.0):
    """A soft, slightly irregular round shape."""
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n + phase
        r = 1 + wobble * math.sin(3 * a + phase * 2)
        out.append((cx + rx * r * math.cos(a), cy + ry * r * math.sin(a)))
    return smooth(out)


def save(name, w, h, body, defs=""):
    save_in(HERE, name, w, h, body, defs)


# --- the leg -------------------------------------------------------------------------------------
# A shin seen from close by, running the whole height (and 256 beyond, for tall screens), on the left
# two thirds of the screen; the tray stands over its right edge.

LEG = Pic(768, 1536, 384, 512)
LEG_LEFT = [(24, -300), (18, 0), (30, 260), (22, 520), (34, 800), (26, 1060), (36, 1320)]
LEG_RIGHT = [(470, 1320), (458, 1060), (476, 800), (468, 520), (484, 260), (474, 0), (490, -300)]


def leg_path(dx=0.0):
    outline = [LEG.at(x + (dx if x > 200 else 0), y) for x, y in LEG_LEFT + LEG_RIGHT]
    return smooth(outline, tension=0.6)


def make_leg():
    for n, (skin, shade) in SKIN.items():
        freckles = "".join(
            f'<circle cx="{f(LEG.at(x, y)[0])}" cy="{f(LEG.at(x, y)[1])}" r="{r}" fill="{shade}" fill-opacity="0.7"/>'
            for x, y, r in ((60, 860, 4), (74, 842, 3), (410, 780, 4), (398, 120, 3), (60, 60, 4), (420, 940, 3), (300, 800, 3)))
        body = (f'<g {G}>'
                f'<path d="{leg_path()}" fill="{shade}" stroke="none"/>'
                f'<g clip-path="url(#legclip)"><path d="{leg_path(-40)}" fill="{skin}" stroke="none"/>'
                # rounded across: light on the near side fading into the skin, no edge to read as a seam
                f'<rect x="0" y="0" width="{LEG.w}" height="{LEG.h}" fill="url(#round)"/></g>'
                f'<path d="{leg_path()}" fill="none" stroke-width="4"/>'
                f'</g>{freckles}')
        rounding = ('<linearGradient id="round" x1="0" y1="0" x2="1" y2="0">'
                    '<stop offset="0" stop-color="#000000" stop-opacity="0.10"/>'
                    '<stop offset="0.2" stop-color="#FFFFFF" stop-opacity="0"/>'
                    '<stop offset="0.32" stop-color="#FFFFFF" stop-opacity="0.10"/>'
                    '<stop offset="0.46" stop-color="#FFFFFF" stop-opacity="0"/>'
                    '<stop offset="0.66" stop-color="#000000" stop-opacity="0"/></linearGradient>')
        save(f"{P}Leg{n}", LEG.w, LEG.h, body, f'<clipPath id="legclip"><path d="{leg_path()}"/></clipPath>{rounding}')


# --- hair, rashes, pimples, small cuts, glass ------------------------------------------------------

def make_hair():
    strands = {
        1: [(35, 112), (30, 80), (44, 54), (30, 28), (40, 8)],
        2: [(35, 112), (42, 84), (28, 60), (40, 34), (30, 10)],
        3: [(35, 112), (28, 86), (42, 64), (34, 38), (46, 14)],
        4: [(35, 112), (44, 90), (30, 66), (42, 40), (32, 16)],
        5: [(35, 112), (30, 88), (44, 62), (32, 36), (38, 10)],
    }
    for k, line in strands.items():
        d = smooth(line, closed=False)
        side = smooth([(x + 10, y + 4) for x, y in line[1:]], closed=False)
        # a soft light halo keeps dark hair readable on the darker skin too
        halo = (f'<path d="{d}" fill="none" stroke="#FFFFFF" stroke-opacity="0.55" stroke-width="15" stroke-linecap="round"/>'
                f'<path d="{side}" fill="none" stroke="#FFFFFF" stroke-opacity="0.55" stroke-width="13" stroke-linecap="round"/>')
        save(f"{P}Hair{k}", 70, 132, f'<g transform="translate(0,6)">{halo}' +
             f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>'
             f'<path d="{d}" fill="none" stroke="{HAIR}" stroke-width="5" stroke-linecap="round"/>'
             f'<path d="{side}" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'
             f'<path d="{side}" fill="none" stroke="{HAIR}" stroke-width="3.5" stroke-linecap="round"/>'
             f'<circle cx="35" cy="112" r="4" fill="{HAIR}" stroke="{INK}" stroke-width="2"/></g>')


def make_rashes():
    # drawn in the middle of a box reaching 80 left and 100 up of the rash: the spray's mist works there
    w, h = 200, 220
    cx, cy = w / 2, h / 2
    layouts = {
        1: [(-22, -10, 12), (8, -20, 10), (24, 8, 13), (-6, 18, 11), (-30, 20, 8), (30, -14, 7)],
        2: [(-18, -16, 11), (14, -12, 12), (-4, 12, 13), (26, 18, 9), (-30, 10, 8)],
        3: [(-24, 0, 12), (0, -22, 10), (22, -4, 12), (6, 20, 11), (-16, 24, 8), (28, 22, 7)],
    }
    for k, bumps in layouts.items():
        spots = "".join(
            f'<circle cx="{f(cx + x)}" cy="{f(cy + y)}" r="{r}" fill="{CORAL}" stroke="{BLOOD_DARK}" stroke-width="2"/>'
            f'<circle cx="{f(cx + x - r * 0.3)}" cy="{f(cy + y - r * 0.35)}" r="{f(r * 0.3)}" fill="#FFFFFF" fill-opacity="0.7"/>'
            for x, y, r in bumps)
        save(f"{P}Rashes{k}", w, h,
             f'<path d="{blob(cx, cy, 56, 46, 9, 0.14, k)}" fill="{CORAL}" fill-opacity="0.38"/>{spots}')


def make_pimple():
    # the pimple cup works 130 above the finger: the box reaches that far above the pimple
    w, h = 100, 330
    cx, cy = w / 2, h / 2
    save(f"{P}Pimple", w, h, f'''
<g {G}>
  <circle cx="{cx}" cy="{cy}" r="24" fill="{FLESH_LIGHT}" stroke="none"/>
  <circle cx="{cx}" cy="{cy}" r="16" fill="{CORAL}" stroke-width="3"/>
  <circle cx="{cx - 1}" cy="{cy - 2}" r="8" fill="{PUS}" stroke-width="2"/>
  <circle cx="{cx - 3}" cy="{cy - 5}" r="2.5" fill="#FFFFFF" stroke="none"/>
</g>''')


def slit(cx, cy, length, width, tilt, colour=BLOOD):
    d = (f'M{f(cx - length / 2)},{f(cy)} Q{f(cx)},{f(cy - width)} {f(cx + length / 2)},{f(cy)} '
         f'Q{f(cx)},{f(cy + width)} {f(cx - length / 2)},{f(cy)} Z')
    return (f'<g transform="rotate({tilt} {f(cx)} {f(cy)})" {G}>'
            f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(length / 2 + 8)}" ry="{f(width + 8)}" fill="{FLESH_LIGHT}" fill-opacity="0.7" stroke="none"/>'
            f'<path d="{d}" fill="{colour}" stroke-width="3"/>'
            f'<path d="M{f(cx - length / 2 + 9)},{f(cy)} Q{f(cx)},{f(cy - width * 0.4)} {f(cx + length / 2 - 9)},{f(cy)}" '
            f'fill="none" stroke="{BLOOD_DARK}" stroke-width="3"/></g>')


def make_small_cuts():
    save(f"{P}CutRash1", 110, 90, slit(55, 45, 62, 11, -20))
    save(f"{P}CutRash2", 110, 90, slit(55, 45, 58, 10, 28))
    # faded out where it lies: dabs in a sheen, so it stays cream on every skin while it fades
    defs, body = overleg.cream("heal", 45, 37, 32, 22)
    save(f"{P}HealCream", 90, 70, body, defs)


def shard(cx, cy, s=1.0):
    outline = [(-12, 24), (-18, -6), (-5, -32), (13, -20), (16, 8), (5, 26)]
    d = "M" + " L".join(f"{f(cx + x * s)},{f(cy + y * s)}" for x, y in outline) + " Z"
    hl = f"M{f(cx - 7 * s)},{f(cy + 10 * s)} L{f(cx - 9 * s)},{f(cy - 8 * s)} L{f(cx - 2 * s)},{f(cy - 22 * s)}"
    return (f'<g {G}><path d="{d}" fill="{GLASS}" fill-opacity="0.9" stroke-width="3"/>'
            f'<path d="{hl}" fill="none" stroke="#FFFFFF" stroke-width="4"/></g>')


def make_glass():
    # the cut a shard is stuck in: the plucker's tip works 132 left of the finger, and two of the cuts are
    # turned by 60 degrees, hence the wide box
    w, h = 300, 150
    save(f"{P}GlassC", w, h, slit(w / 2, h / 2 + 14, 40, 8, 0))
    save(f"{P}Glass", 60, 80, shard(30, 36, 0.95))


# --- the open wound ----------------------------------------------------------------------------------
# CutBack is the wound itself; behind it the infected halo (CutPurple) and the wet, cleaned skin
# (CutLiquid); above it the cells, a glimpse of bone, two germs and the wound's upper lip (CutUp), so that
# the germs sit inside.

WOUND = Pic(180, 300, 205, 448)
WOUND_TOP, WOUND_BOTTOM, WOUND_HALF = 584, 314, 68


def lens(pic, cx, top, bottom, half):
    a, b = pic.at(cx, top), pic.at(cx, bottom)
    mid = (a[1] + b[1]) / 2
    return (f'M{f(a[0])},{f(a[1])} C{f(a[0] - half * 1.3)},{f(a[1] + 40)} {f(a[0] - half * 1.3)},{f(mid + 40)} '
            f'{f(b[0])},{f(b[1])} C{f(b[0] + half * 1.3)},{f(mid + 40)} {f(a[0] + half * 1.3)},{f(a[1] + 40)} '
            f'{f(a[0])},{f(a[1])} Z')


def make_wound():
    p = WOUND
    outer = lens(p, 205, WOUND_TOP, WOUND_BOTTOM, WOUND_HALF)
    inner = lens(p, 205, WOUND_TOP - 18, WOUND_BOTTOM + 18, WOUND_HALF - 16)
    save(f"{P}BCutBck", p.w, p.h, f'''
<g {G}>
  <path d="{outer}" fill="{FLESH_LIGHT}" stroke-width="4"/>
  <path d="{inner}" fill="{BLOOD}" stroke-width="3"/>
  <path d="{lens(p, 200, WOUND_TOP - 40, WOUND_BOTTOM + 40, WOUND_HALF - 34)}" fill="{BLOOD_DARK}" fill-opacity="0.55" stroke="none"/>
</g>''')
    halo = Pic(280, 400, 205, 448)
    save(f"{P}BCutPurple", halo.w, halo.h, f'''
<path d="{blob(140, 200, 118, 180, 12, 0.06, 0.4)}" fill="{BRUISE}" fill-opacity="0.55"/>
<path d="{blob(140, 200, 96, 150, 12, 0.08, 1.1)}" fill="{BRUISE}" fill-opacity="0.45"/>
<g fill="#6E4F93" fill-opacity="0.6"><circle cx="60" cy="120" r="9"/><circle cx="214" cy="96" r="7"/>
<circle cx="226" cy="300" r="10"/><circle cx="52" cy="290" r="7"/><circle cx="140" cy="36" r="8"/></g>''')
    # the antiseptic washing the wound: a clear wet shine (thin toward its rim, so it never greys dark
    # skin), its edge a thin blue line, with drops and glints
    liq = ('<radialGradient id="liq" cx="0.5" cy="0.5" r="0.5">'
           f'<stop offset="0" stop-color="{GLASS}" stop-opacity="0.32"/>'
           f'<stop offset="1" stop-color="{GLASS}" stop-opacity="0.12"/></radialGradient>')
    save(f"{P}BCutLiq", halo.w, halo.h, f'''
<path d="{blob(140, 200, 116, 178, 12, 0.06, 0.4)}" fill="url(#liq)" stroke="{BLUE}" stroke-opacity="0.6" stroke-width="3"/>
<path d="M70,110 q20,-40 60,-56 M210,270 q10,30 -6,60" fill="none" stroke="#FFFFFF" stroke-opacity="0.8" stroke-width="6" stroke-linecap="round"/>
{overleg.drops([(86, 300, 8), (204, 110, 7), (58, 200, 6), (226, 220, 6)])}''', liq)
    cells = [(186, 540, 9), (222, 512, 8), (196, 470, 7), (230, 430, 9), (176, 402, 8), (214, 370, 7),
             (198, 345, 8), (236, 470, 6)]
    save(f"{P}BCutCell", p.w, p.h, "".join(
        f'<circle cx="{f(p.at(x, y)[0])}" cy="{f(p.at(x, y)[1])}" r="{r}" fill="{FLESH}" stroke="{BLOOD_DARK}" stroke-width="2"/>'
        f'<circle cx="{f(p.at(x, y)[0])}" cy="{f(p.at(x, y)[1])}" r="{f(r * 0.45)}" fill="{BLOOD_DARK}" fill-opacity="0.5"/>'
        for x, y, r in cells))
    a, b = p.at(214, 380), p.at(236, 352)
    save(f"{P}BCutBone", p.w, p.h, f'''
<g {G} transform="rotate(-30 {f((a[0] + b[0]) / 2)} {f((a[1] + b[1]) / 2)})">
  <rect x="{f(a[0] - 10)}" y="{f(a[1])}" width="34" height="14" rx="7" fill="#FFF4DC" stroke-width="2.5"/>
  <circle cx="{f(a[0] - 10)}" cy="{f(a[1] + 2)}" r="7" fill="#FFF4DC" stroke-width="2.5"/>
  <circle cx="{f(a[0] - 10)}" cy="{f(a[1] + 12)}" r="7" fill="#FFF4DC" stroke-width="2.5"/>
</g>''')
    # the lip along the wound's left and top edge, drawn over the germs
    ta = p.at(205, WOUND_TOP)
    lip = (f'M{f(ta[0] + 30)},{f(ta[1] + 14)} Q{f(ta[0])},{f(ta[1] - 4)} {f(ta[0] - 40)},{f(ta[1] + 40)} '
           f'Q{f(ta[0] - WOUND_HALF - 6)},{f(ta[1] + 110)} {f(ta[0] - WOUND_HALF + 8)},{f(ta[1] + 200)}')
    save(f"{P}BCutUp", p.w, p.h,
         f'<path d="{lip}" fill="none" stroke="{INK}" stroke-width="16" stroke-linecap="round"/>'
         f'<path d="{lip}" fill="none" stroke="{FLESH_LIGHT}" stroke-width="10" stroke-linecap="round"/>')


STITCH_YS = [360, 404, 448, 492, 536, 572]
CLOSED = Pic(220, 320, 205, 448)


def closed_wound():
    p = CLOSED
    a, b = p.at(205, WOUND_TOP - 4), p.at(205, WOUND_BOTTOM + 4)
    return (f'<g {G}><path d="M{f(a[0])},{f(a[1])} C{f(a[0] - 22)},{f(a[1] + 90)} {f(b[0] - 22)},{f(b[1] - 90)} {f(b[0])},{f(b[1])} '
            f'C{f(b[0] + 22)},{f(b[1] - 90)} {f(a[0] + 22)},{f(a[1] + 90)} {f(a[0])},{f(a[1])} Z" fill="{FLESH_LIGHT}" stroke-width="3"/>'
            f'<path d="M{f(a[0])},{f(a[1] + 6)} C{f(a[0] - 6)},{f(a[1] + 90)} {f(b[0] - 6)},{f(b[1] - 90)} {f(b[0])},{f(b[1] - 6)}" '
            f'fill="none" stroke="{BLOOD}" stroke-width="5"/></g>')


def stitch(y):
    p = CLOSED
    a, b = p.at(178, y + 6), p.at(232, y - 6)
    return (f'<path d="M{f(a[0])},{f(a[1])} L{f(b[0])},{f(b[1])}" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>'
            f'<path d="M{f(a[0])},{f(a[1])} L{f(b[0])},{f(b[1])}" stroke="{BLUE}" stroke-width="4" stroke-linecap="round"/>')


def make_closing():
    p = CLOSED
    for n in range(1, 7):
        save(f"{P}Stich{n}", p.w, p.h, closed_wound() + "".join(stitch(y) for y in STITCH_YS[:n]))
    # the cream put on, faded out while rubbed in: dabs along the wound in a sheen
    defs, body = overleg.cream("cream1", p.w / 2, p.h / 2, 60, 122)
    save(f"{P}Cream1", p.w, p.h, body, defs)
    # the cream rubbed in: a soft sheen with glints, no pale rim round the bandage on any skin
    defs, sheen = overleg.sheen("cream", p.w / 2, p.h / 2, 84, 140, strength=0.24, glints=3)
    save(f"{P}Cream2", p.w, p.h, sheen, defs)
    save(f"{P}UTool13", 200, 310, bandage(100, 155))
    # four patches across the stitched wound, one picture each, all placed at the same point
    pp = Pic(300, 340, 223, 453)
    for k, (y, tilt) in enumerate(((540, -6), (478, 5), (416, -5), (354, 6)), start=1):
        x0, y0 = pp.at(205, y)
        save(f"{P}Pato{k}", pp.w, pp.h, patch(x0, y0, tilt))


def bandage(cx, cy):
    return (f'<g {G}>'
            f'<rect x="{f(cx - 66)}" y="{f(cy - 146)}" width="132" height="292" rx="22" fill="#D9D2E6" stroke="none"/>'
            f'<rect x="{f(cx - 70)}" y="{f(cy - 150)}" width="132" height="292" rx="22" fill="#FFFFFF" stroke-width="4"/>'
            f'<rect x="{f(cx - 48)}" y="{f(cy - 118)}" width="88" height="228" rx="14" fill="#F4F7FA" stroke="{STEEL_DARK}" stroke-width="2.5"/>'
            + "".join(f'<path d="M{f(cx - 40)},{f(cy + dy)} h72" stroke="{STEEL}" stroke-width="3"/>' for dy in range(-100, 100, 24))
            + f'<rect x="{f(cx - 92)}" y="{f(cy - 140)}" width="176" height="30" rx="8" fill="{YELLOW}" stroke-width="3"/>'
            f'<rect x="{f(cx - 92)}" y="{f(cy + 102)}" width="176" height="30" rx="8" fill="{YELLOW}" stroke-width="3"/></g>')


def patch(cx, cy, tilt, w=190, h=50):
    return (f'<g transform="rotate({tilt} {f(cx)} {f(cy)})" {G}>'
            f'<rect x="{f(cx - w / 2 + 3)}" y="{f(cy - h / 2 + 5)}" width="{w}" height="{h}" rx="{h / 2}" fill="{PINK_DARK}" stroke="none"/>'
            f'<rect x="{f(cx - w / 2)}" y="{f(cy - h / 2)}" width="{w}" height="{h}" rx="{h / 2}" fill="{PINK}" stroke-width="3"/>'
            f'<rect x="{f(cx - 30)}" y="{f(cy - h / 2 + 8)}" width="60" height="{h - 16}" rx="6" fill="#FFFFFF" stroke-width="2"/>'
            + "".join(f'<circle cx="{f(cx + dx)}" cy="{f(cy + dy)}" r="2.4" fill="{PINK_DARK}" stroke="none"/>'
                      for dx in (-66, -52, 52, 66) for dy in (-8, 8))
            + '</g>')


# --- germs -----------------------------------------------------------------------------------------
# Five friendly germs; each body is drawn without eyes (the eye sprites sit on it), and each blink picture
# is the body's size with closed lids over the eye places. Eye places are in the body's own space
# (origin bottom-left, y up), as the level puts the eye sprites.

GERMS = {
    # size, colour, shade, eye places, shape
    1: ((100, 140), GREEN, GREEN_DARK, [(31, 97), (60, 97)], "bumpy"),
    2: ((96, 172), PURPLE, PURPLE_DARK, [(47, 127)], "tall"),
    3: ((124, 124), ORANGE, ORANGE_DARK, [(41, 84), (82, 84)], "spiky"),
    4: ((116, 118), BLUE, BLUE_DARK, [(57, 59)], "round"),
    5: ((164, 140), "#B5E86B", "#86C03F", [(64, 80), (100, 80)], "wide"),
}
EYE_R = {1: 13, 2: 20, 3: 15, 4: 24, 5: 15}


def germ_body(w, h, colour, shade, shape, frame=0):
    cx, cy = w / 2, h / 2 + (0 if shape == "spiky" else 4)
    if shape == "bumpy":
        outline = blob(cx, cy, w * 0.4, h * 0.38, 14, 0.1)
        feet = [(cx - 22, h - 14), (cx + 22, h - 14)]
    elif shape == "tall":
        outline = smooth([(cx, 12), (cx + 36, 40), (cx + 38, 110), (cx + 30, h - 24), (cx, h - 14),
                          (cx - 30, h - 24), (cx - 38, 110), (cx - 36, 40)])
        feet = [(cx - 18, h - 12), (cx + 18, h - 12)]
    elif shape == "spiky":
        wob = 4 if frame else -4
        spikes = []
        for i in range(16):
            a = 2 * math.pi * i / 16 + (0.1 if frame else 0)
            r = (w * 0.42 if i % 2 == 0 else w * 0.33) + (wob if i % 4 == 0 else 0)
            spikes.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        outline = "M" + " L".join(f"{f(x)},{f(y)}" for x, y in spikes) + " Z"
        feet = []
    elif shape == "round":
        outline = blob(cx, cy, w * 0.42, h * 0.4, 12, 0.04)
        feet = [(cx - 30, h - 14), (cx, h - 10), (cx + 30, h - 14)]
    else:
        outline = blob(cx, cy, w * 0.44, h * 0.36, 14, 0.08, 0.3)
        feet = [(cx - 44, h - 18), (cx - 14, h - 12), (cx + 14, h - 12), (cx + 44, h - 18)]
    legs = "".join(f'<path d="M{f(x)},{f(y - 14)} q{-4 if x < cx else 4},10 {-8 if x < cx else 8},14" fill="none" stroke-width="6"/>'
                   for x, y in feet)
    mouth = (f'<path d="M{f(cx - 14)},{f(cy + h * 0.16)} q14,12 28,0" fill="none" stroke-width="4"/>'
             f'<path d="M{f(cx - 6)},{f(cy + h * 0.16 + 3)} l3,6 l3,-5" fill="#FFFFFF" stroke-width="2"/>')
    spots = (f'<circle cx="{f(cx + w * 0.22)}" cy="{f(cy + h * 0.05)}" r="{f(w * 0.05)}" fill="{shade}" stroke="none"/>'
             f'<circle cx="{f(cx - w * 0.24)}" cy="{f(cy + h * 0.12)}" r="{f(w * 0.035)}" fill="{shade}" stroke="none"/>')
    return (f'<g {G}>{legs}<path d="{outline}" fill="{colour}" stroke-width="4"/>'
            f'<path d="M{f(cx - w * 0.22)},{f(cy - h * 0.2)} q{f(w * 0.1)},{f(-h * 0.08)} {f(w * 0.2)},{f(-h * 0.06)}" '
            f'fill="none" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="5"/>{spots}{mouth}</g>')


def eye(r, look=0.0):
    s = 2 * r + 8
    c = s / 2
    return s, (f'<circle cx="{f(c)}" cy="{f(c)}" r="{r}" fill="#FFFFFF" stroke="{INK}" stroke-width="3"/>'
               f'<circle cx="{f(c + look * r * 0.35)}" cy="{f(c + r * 0.1)}" r="{f(r * 0.5)}" fill="{INK}"/>'
               f'<circle cx="{f(c + look * r * 0.35 - r * 0.18)}" cy="{f(c - r * 0.12)}" r="{f(r * 0.17)}" fill="#FFFFFF"/>')


def make_germs():
    for k, ((w, h), colour, shade, eyes, shape) in GERMS.items():
        save(f"{P}Germ{k}", w, h, germ_body(w, h, colour, shade, shape))
        r = EYE_R[k]
        lids = "".join(
            f'<circle cx="{f(x)}" cy="{f(h - y)}" r="{r + 1}" fill="{colour}" stroke="{INK}" stroke-width="3"/>'
            f'<path d="M{f(x - r * 0.7)},{f(h - y + 2)} q{f(r * 0.7)},{f(r * 0.6)} {f(r * 1.4)},0" fill="none" stroke="{INK}" '
            f'stroke-width="3" stroke-linecap="round"/>'
            for x, y in eyes)
        save(f"{P}Germ{k}EB", w, h, lids)
    save(f"{P}Germ31", 124, 124, germ_body(124, 124, ORANGE, ORANGE_DARK, "spiky", frame=1))
    s, body = eye(EYE_R[1], -1)
    save(f"{P}Germ1EB1", s, s, body)
    s, body = eye(EYE_R[1], 1)
    save(f"{P}Germ1EB2", s, s, body)
    s, body = eye(EYE_R[2], -1)
    save(f"{P}Germ2EBA1", s, s, body)
    s, body = eye(EYE_R[2], 1)
    save(f"{P}Germ2EBA2", s, s, body)
    for k in (3, 4, 5):
        s, body = eye(EYE_R[k], 0)
        save(f"{P}Germ{k}EB1", s, s, body)


# --- the close-up and its gun ------------------------------------------------------------------------

def make_close_up():
    # the wound seen through a magnifier: soft pink tissue, full canvas and 256 beyond for tall screens
    w, h = 768, 1536
    rng = [(90, 300, 70), (640, 220, 90), (200, 760, 110), (560, 900, 80), (380, 520, 60), (120, 1180, 90),
           (660, 1260, 100), (420, 1380, 70), (700, 620, 60), (60, 560, 50), (300, 1040, 80), (520, 120, 60)]
    spots = "".join(f'<path d="{blob(x, y, r, r * 0.8, 10, 0.1, x * 0.01)}" fill="#FFC7D6" stroke="#F49AB5" stroke-width="4"/>'
                    for x, y, r in rng)
    fibres = "".join(f'<path d="M{x},0 C{x + 60},{h * 0.3} {x - 60},{h * 0.6} {x + 20},{h}" fill="none" stroke="#FFD6E2" '
                     f'stroke-width="18" stroke-linecap="round"/>' for x in (150, 330, 500, 690))
    # The rim runs round the picture's own edge, not the canvas': the tissue fills the screen on every layout
    # (a tall screen shows the margin above and below), and the rim shows while the close-up pops open.
    rim = (f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="60" fill="none" stroke="{INK}" stroke-width="8"/>'
           f'<rect x="14" y="14" width="{w - 28}" height="{h - 28}" rx="52" fill="none" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="6"/>')
    save(f"{P}MiniBG", w, h, f'<rect width="{w}" height="{h}" fill="#FFB3C6"/>{fibres}{spots}{rim}')

    # the gun turns about a point 10 % up from its bottom, which sits below the screen; GunBack is the
    # turret's dome (its top shows above the bottom edge) and the dark bore, GunUp the barrel drawn over
    # the bullets as they leave
    w, h = 260, 460
    cx = w / 2
    pivot = h * 0.9
    muzzle = pivot - 330
    save(f"{P}GunBack", w, h, f'''
<g {G}>
  <ellipse cx="{cx}" cy="{f(pivot)}" rx="126" ry="150" fill="{TEAL}" stroke-width="5"/>
  <ellipse cx="{cx}" cy="{f(pivot)}" rx="96" ry="118" fill="{TEAL_DARK}" stroke="none"/>
  <ellipse cx="{cx - 40}" cy="{f(pivot - 100)}" rx="34" ry="20" fill="#FFFFFF" fill-opacity="0.4" stroke="none"/>
  <rect x="{cx - 30}" y="{f(muzzle)}" width="60" height="{f(pivot - muzzle - 40)}" rx="12" fill="#3B3F5C" stroke-width="4"/>
</g>''')
    save(f"{P}GunUp", w, h, f'''
<g {G}>
  <path d="M{cx - 58},{f(pivot - 60)} L{cx - 44},{f(muzzle + 20)} L{cx - 28},{f(muzzle + 20)} L{cx - 30},{f(pivot - 60)} Z" fill="{YELLOW}" stroke-width="4"/>
  <path d="M{cx + 58},{f(pivot - 60)} L{cx + 44},{f(muzzle + 20)} L{cx + 28},{f(muzzle + 20)} L{cx + 30},{f(pivot - 60)} Z" fill="{YELLOW}" stroke-width="4"/>
  <path d="M{cx - 50},{f(pivot - 140)} H{cx - 30} M{cx + 30},{f(pivot - 140)} H{cx + 50} M{cx - 47},{f(pivot - 220)} H{cx - 29} M{cx + 29},{f(pivot - 220)} H{cx + 47}" stroke="{YELLOW_DARK}" stroke-width="6"/>
  <rect x="{cx - 62}" y="{f(muzzle - 4)}" width="124" height="40" rx="16" fill="{CORAL}" stroke-width="4"/>
  <rect x="{cx - 50}" y="{f(muzzle + 4)}" width="22" height="24" rx="7" fill="#FFFFFF" fill-opacity="0.6" stroke="none"/>
  <circle cx="{cx}" cy="{f(pivot - 40)}" r="40" fill="{YELLOW}" stroke-width="4"/>
  <circle cx="{cx}" cy="{f(pivot - 40)}" r="16" fill="{YELLOW_DARK}" stroke-width="3"/>
</g>''')
    # the bullet: a shiny medicine drop
    save(f"{P}GunBullet", 48, 72, f'''
<g {G}>
  <path d="M24,4 C40,24 44,40 44,48 A20,18 0 0 1 4,48 C4,40 8,24 24,4 Z" fill="{BLUE}" stroke-width="3"/>
  <path d="M16,30 q-4,10 -2,18" fill="none" stroke="#FFFFFF" stroke-width="5"/>
  <circle cx="30" cy="50" r="4" fill="#FFFFFF" fill-opacity="0.7" stroke="none"/>
</g>''')


# --- tools -------------------------------------------------------------------------------------------

def scissors(cx, cy, length, open_, scale=1.0):
    """Scissors pointing left: blades to the left of (cx, cy), rings to the right."""
    spread = 16 if open_ else 2
    s = scale
    blade_a = (f'M{f(cx)},{f(cy)} L{f(cx - length * s)},{f(cy - spread * s - 4)} '
               f'Q{f(cx - length * s - 6)},{f(cy - spread * s + 4)} {f(cx - length * s + 6)},{f(cy - spread * s + 6)} Z')
    blade_b = (f'M{f(cx)},{f(cy)} L{f(cx - length * s)},{f(cy + spread * s + 4)} '
               f'Q{f(cx - length * s - 6)},{f(cy + spread * s - 4)} {f(cx - length * s + 6)},{f(cy + spread * s - 6)} Z')
    ring = 20 * s
    return (f'<g {G}>'
            f'<path d="{blade_a}" fill="{STEEL}" stroke-width="3"/><path d="{blade_b}" fill="{STEEL_DARK}" stroke-width="3"/>'
            f'<path d="M{f(cx)},{f(cy)} L{f(cx + 40 * s)},{f(cy - 22 * s)}" stroke-width="10"/>'
            f'<path d="M{f(cx)},{f(cy)} L{f(cx + 40 * s)},{f(cy + 22 * s)}" stroke-width="10"/>'
            f'<circle cx="{f(cx + 56 * s)}" cy="{f(cy - 26 * s)}" r="{f(ring)}" fill="none" stroke-width="13"/>'
            f'<circle cx="{f(cx + 56 * s)}" cy="{f(cy - 26 * s)}" r="{f(ring)}" fill="none" stroke="{CORAL}" stroke-width="7"/>'
            f'<circle cx="{f(cx + 56 * s)}" cy="{f(cy + 26 * s)}" r="{f(ring)}" fill="none" stroke-width="13"/>'
            f'<circle cx="{f(cx + 56 * s)}" cy="{f(cy + 26 * s)}" r="{f(ring)}" fill="none" stroke="{CORAL}" stroke-width="7"/>'
            f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(6 * s)}" fill="{STEEL}" stroke-width="3"/></g>')


def plucker(tip, handle, holding=False, open_=True):
    """A plucker from its tip (left) to its handle end, in local coordinates."""
    tx, ty = tip
    hx, hy = handle
    ang = math.degrees(math.atan2(hy - ty, hx - tx))
    length = math.hypot(hx - tx, hy - ty)
    spread = 14 if open_ else 4
    arm = f'M0,0 L{f(length)},{-spread} L{f(length)},{-spread - 12} L6,-3 Z'
    arm2 = f'M0,0 L{f(length)},{spread} L{f(length)},{spread + 12} L6,3 Z'
    piece = f'<g transform="translate({f(tx)},{f(ty)})">{shard(0, 0, 0.6)}</g>' if holding else ""
    return (f'<g transform="translate({f(tx)},{f(ty)}) rotate({ang:.1f})" {G}>'
            f'<path d="{arm}" fill="{STEEL}" stroke-width="3"/><path d="{arm2}" fill="{STEEL_DARK}" stroke-width="3"/>'
            f'<path d="M{f(length * 0.6)},{-spread - 8} h{f(length * 0.3)} M{f(length * 0.6)},{spread + 8} h{f(length * 0.3)}" '
            f'stroke="{PURPLE}" stroke-width="7"/></g>{piece}')


def spray_can(nozzle, towards, length, colour, shade, spraying, width=74):
    """An aerosol can whose nozzle (local, y down) points away from `towards`, the can's body lying
    between them (the finger holds it there). Spraying, its button is pressed down; the mist itself is a
    particle effect at the nozzle."""
    nx, ny = nozzle
    ang = math.degrees(math.atan2(towards[1] - ny, towards[0] - nx)) - 90
    hw = width / 2
    press = 4 if spraying else 0
    body = (f'<rect x="-8" y="{press}" width="16" height="18" rx="4" fill="{STEEL}" stroke-width="3"/>'
            f'<rect x="{f(-hw * 0.7)}" y="16" width="{f(hw * 1.4)}" height="30" rx="10" fill="{shade}" stroke-width="4"/>'
            f'<path d="M{f(-hw)},56 Q{f(-hw)},42 {f(-hw * 0.6)},42 H{f(hw * 0.6)} Q{f(hw)},42 {f(hw)},56 V{f(length - 14)} '
            f'Q{f(hw)},{f(length)} {f(hw - 14)},{f(length)} H{f(-hw + 14)} Q{f(-hw)},{f(length)} {f(-hw)},{f(length - 14)} Z" '
            f'fill="{colour}" stroke-width="4"/>'
            f'<path d="M{f(hw * 0.45)},52 V{f(length - 10)} H{f(hw - 6)} V52 Z" fill="{shade}" stroke="none"/>'
            f'<rect x="{f(-hw * 0.7)}" y="{f(length * 0.42)}" width="{f(hw * 1.2)}" height="{f(hw * 1.1)}" rx="8" fill="#FFFFFF" stroke-width="3"/>'
            f'<path d="M{f(-hw * 0.1 - 10)},{f(length * 0.42 + hw * 0.55)} h20 M{f(-hw * 0.1)},{f(length * 0.42 + hw * 0.55 - 10)} v20" '
            f'stroke="{colour}" stroke-width="6"/>'
            f'<path d="M{f(-hw * 0.6)},64 V{f(length * 0.36)}" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="6"/>')
    return f'<g transform="translate({f(nx)},{f(ny)}) rotate({ang:.1f})" {G}>{body}</g>'


def tube(w, h, nozzle_left, colour, shade, squeezing=False):
    """A cream tube lying on its side, nozzle at the left edge, cap end at the right."""
    cy = h / 2
    x0 = nozzle_left + 40
    pinch = (f'<path d="M{f(w - 90)},{f(cy - 40)} q10,-6 20,0 M{f(w - 90)},{f(cy + 40)} q10,6 20,0" fill="none" stroke-width="3"/>'
             if squeezing else "")
    drop = cream_blob(nozzle_left + 12, cy, 10, 8, peak=1.15) if squeezing else ""
    top = cy - (28 if squeezing else 34)
    bottom = cy + (28 if squeezing else 34)
    return (f'<g {G}>'
            f'<path d="M{f(x0)},{f(cy - 16)} Q{f(x0 + 10)},{f(top)} {f(x0 + 30)},{f(top)} L{f(w - 24)},{f(top - 6)} '
            f'L{f(w - 24)},{f(bottom + 6)} L{f(x0 + 30)},{f(bottom)} Q{f(x0 + 10)},{f(bottom)} {f(x0)},{f(cy + 16)} Z" '
            f'fill="{colour}" stroke-width="4"/>'
            f'<path d="M{f(x0 + 30)},{f(bottom - 12)} L{f(w - 28)},{f(bottom - 4)} L{f(w - 28)},{f(bottom + 2)} L{f(x0 + 30)},{f(bottom - 2)} Z" '
            f'fill="{shade}" stroke="none"/>'
            f'<rect x="{f(w - 28)}" y="{f(top - 12)}" width="22" height="{f(bottom - top + 24)}" rx="4" fill="{STEEL}" stroke-width="3"/>'
            f'<rect x="{f(x0 + 60)}" y="{f(cy - 18)}" width="90" height="36" rx="8" fill="#FFFFFF" stroke-width="3"/>'
            f'<path d="M{f(x0 + 105)},{f(cy - 10)} v20 M{f(x0 + 95)},{f(cy)} h20" stroke="{colour}" stroke-width="5"/>'
            f'<path d="M{f(x0)},{f(cy - 14)} L{f(nozzle_left + 6)},{f(cy - 6)} L{f(nozzle_left + 6)},{f(cy + 6)} L{f(x0)},{f(cy + 14)} Z" '
            f'fill="{STEEL}" stroke-width="3"/>'
            f'{pinch}</g>{drop}')


def upright_tube(w, h, nozzle_top, colour, shade, squeezing=False):
    """A cream tube standing on its cap, nozzle at the top."""
    inner = tube(h, w, nozzle_top, colour, shade, squeezing)
    return f'<g transform="translate({w},0) rotate(90)">{inner}</g>'


def swab(w, h, tip_y, dipped):
    cx = w / 2
    tip = ORANGE if dipped else WHITE
    drip = (f'<ellipse cx="{f(cx + 2)}" cy="{f(tip_y + 18)}" rx="5" ry="7" fill="{ORANGE}" stroke="{INK}" stroke-width="2"/>'
            if dipped else "")
    return (f'<g {G}>'
            f'<rect x="{f(cx - 7)}" y="16" width="14" height="{f(tip_y - 20)}" rx="6" fill="{STEEL}" stroke-width="3"/>'
            f'<rect x="{f(cx - 14)}" y="16" width="28" height="54" rx="10" fill="{TEAL}" stroke-width="3"/>'
            f'<ellipse cx="{f(cx)}" cy="{f(tip_y)}" rx="18" ry="24" fill="{tip}" stroke-width="3"/>'
            f'<path d="M{f(cx - 8)},{f(tip_y - 10)} q6,-6 12,-4" fill="none" stroke="#FFFFFF" stroke-width="3"/>'
            f'</g>{drip}')


def jar(cx, cy, opened, front_only=False, shift=(0.0, 0.0)):
    """The container: a glass jar of orange antiseptic; its front wall alone is drawn over the dipping tool."""
    sx, sy = shift
    x, y = cx + sx, cy + sy
    front = (f'<path d="M{f(x - 52)},{f(y - 26)} L{f(x - 48)},{f(y + 50)} Q{f(x - 46)},{f(y + 60)} {f(x - 36)},{f(y + 60)} '
             f'H{f(x + 36)} Q{f(x + 46)},{f(y + 60)} {f(x + 48)},{f(y + 50)} L{f(x + 52)},{f(y - 26)} '
             f'Q{f(x)},{f(y - 12)} {f(x - 52)},{f(y - 26)} Z" fill="{GLASS}" fill-opacity="0.75" stroke-width="4"/>'
             f'<path d="M{f(x - 44)},{f(y - 4)} Q{f(x)},{f(y + 8)} {f(x + 44)},{f(y - 4)} L{f(x + 42)},{f(y + 48)} '
             f'H{f(x - 42)} Z" fill="{ORANGE}" fill-opacity="0.85" stroke="none"/>'
             f'<path d="M{f(x - 34)},{f(y - 10)} V{f(y + 44)}" stroke="#FFFFFF" stroke-opacity="0.8" stroke-width="6"/>'
             f'<rect x="{f(x - 24)}" y="{f(y + 12)}" width="48" height="28" rx="6" fill="#FFFFFF" stroke-width="3"/>'
             f'<path d="M{f(x - 8)},{f(y + 26)} h16 M{f(x)},{f(y + 18)} v16" stroke="{CORAL}" stroke-width="5"/>')
    if front_only:
        return f'<g {G}>{front}</g>'
    back = (f'<ellipse cx="{f(x)}" cy="{f(y - 26)}" rx="52" ry="14" fill="{GLASS}" stroke-width="4"/>'
            f'<ellipse cx="{f(x)}" cy="{f(y - 22)}" rx="42" ry="9" fill="{ORANGE_DARK}" stroke="none"/>')
    if opened:
        lid = (f'<g transform="rotate(-18 {f(x + 20)} {f(y - 50)})"><rect x="{f(x - 14)}" y="{f(y - 62)}" width="70" height="22" rx="8" '
               f'fill="{CORAL}" stroke-width="4"/></g>')
    else:
        lid = (f'<rect x="{f(x - 56)}" y="{f(y - 46)}" width="112" height="28" rx="10" fill="{CORAL}" stroke-width="4"/>'
               f'<path d="M{f(x - 40)},{f(y - 38)} h40" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="4"/>')
    return f'<g {G}>{back}{front}{lid}</g>'


def syringe(w, h, tip_y, amount):
    """Upright, needle down; amount (0..1) of the medicine left in the barrel, the plunger pushed to match."""
    cx = w / 2
    top, bottom = 80, tip_y - 120
    level = bottom - (bottom - top - 20) * amount
    plunger = level - 14
    return (f'<g {G}>'
            f'<path d="M{f(cx)},{f(tip_y)} L{f(cx - 3)},{f(bottom + 40)} L{f(cx + 3)},{f(bottom + 40)} Z" fill="{STEEL}" stroke-width="3"/>'
            f'<rect x="{f(cx - 9)}" y="{f(bottom)}" width="18" height="44" rx="4" fill="{STEEL_DARK}" stroke-width="3"/>'
            f'<rect x="{f(cx - 34)}" y="{f(top)}" width="68" height="{f(bottom - top + 4)}" rx="12" fill="{GLASS}" fill-opacity="0.8" stroke-width="4"/>'
            f'<rect x="{f(cx - 28)}" y="{f(level)}" width="56" height="{f(bottom - level)}" rx="8" fill="{GREEN}" stroke="none"/>'
            f'<rect x="{f(cx - 30)}" y="{f(plunger)}" width="60" height="14" rx="5" fill="{INK}" stroke="none"/>'
            f'<rect x="{f(cx - 6)}" y="12" width="12" height="{f(plunger - 10)}" fill="{STEEL}" stroke-width="3"/>'
            f'<rect x="{f(cx - 34)}" y="8" width="68" height="16" rx="6" fill="{CORAL}" stroke-width="3"/>'
            f'<rect x="{f(cx - 58)}" y="{f(top + 4)}" width="116" height="16" rx="6" fill="{STEEL}" stroke-width="3"/>'
            + "".join(f'<path d="M{f(cx + 14)},{f(top + 40 + i * 40)} h16" stroke-width="3"/>' for i in range(int((bottom - top - 40) / 40)))
            + f'<path d="M{f(cx - 22)},{f(top + 30)} V{f(bottom - 16)}" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="5"/></g>')


def magnifier(cx, cy, r, handle):
    hx, hy = handle
    return (f'<g {G}>'
            f'<path d="M{f(cx + r * 0.7)},{f(cy + r * 0.7)} L{f(hx)},{f(hy)}" stroke-width="26"/>'
            f'<path d="M{f(cx + r * 0.7)},{f(cy + r * 0.7)} L{f(hx)},{f(hy)}" stroke="{PURPLE}" stroke-width="18"/>'
            f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{r}" fill="{GLASS}" fill-opacity="0.7" stroke="{INK}" stroke-width="14"/>'
            f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{r}" fill="none" stroke="{YELLOW}" stroke-width="7"/>'
            f'<path d="M{f(cx - r * 0.5)},{f(cy - r * 0.2)} q{f(r * 0.2)},{f(-r * 0.35)} {f(r * 0.5)},{f(-r * 0.4)}" fill="none" '
            f'stroke="#FFFFFF" stroke-width="7"/></g>')


def needle_holder(w, h):
    """Pointing right: the rings at the left, a curved needle with blue thread at the right end."""
    cy = h / 2
    return (f'<g {G}>'
            f'<path d="M40,{f(cy - 16)} L{f(w - 70)},{f(cy - 3)} M40,{f(cy + 16)} L{f(w - 70)},{f(cy + 3)}" stroke-width="11"/>'
            f'<path d="M40,{f(cy - 16)} L{f(w - 70)},{f(cy - 3)} M40,{f(cy + 16)} L{f(w - 70)},{f(cy + 3)}" stroke="{STEEL}" stroke-width="6"/>'
            f'<circle cx="26" cy="{f(cy - 22)}" r="16" fill="none" stroke-width="12"/><circle cx="26" cy="{f(cy - 22)}" r="16" fill="none" stroke="{GREEN}" stroke-width="6"/>'
            f'<circle cx="26" cy="{f(cy + 22)}" r="16" fill="none" stroke-width="12"/><circle cx="26" cy="{f(cy + 22)}" r="16" fill="none" stroke="{GREEN}" stroke-width="6"/>'
            f'<path d="M{f(w - 72)},{f(cy)} L{f(w - 40)},{f(cy)}" stroke-width="8"/>'
            f'<path d="M{f(w - 40)},{f(cy - 22)} A22,22 0 0 1 {f(w - 40)},{f(cy + 22)}" fill="none" stroke-width="8"/>'
            f'<path d="M{f(w - 40)},{f(cy - 22)} A22,22 0 0 1 {f(w - 40)},{f(cy + 22)}" fill="none" stroke="{STEEL}" stroke-width="4"/>'
            f'<path d="M{f(w - 40)},{f(cy - 22)} C{f(w - 70)},{f(cy - 50)} {f(w - 110)},{f(cy - 30)} {f(w - 140)},{f(cy - 44)}" '
            f'fill="none" stroke="{BLUE}" stroke-width="4"/></g>')


def patch_tool(w, h):
    """A dispenser with a stack of patches, held by its handle at the right."""
    cy = h / 2
    return (f'<g {G}>'
            f'<rect x="{f(w - 80)}" y="{f(cy - 20)}" width="70" height="40" rx="16" fill="{TEAL}" stroke-width="4"/>'
            f'<rect x="16" y="{f(cy - 44)}" width="{f(w - 90)}" height="88" rx="14" fill="{STEEL}" stroke-width="4"/>'
            + patch(16 + (w - 90) / 2, cy - 14, 0, w - 110, 30) + patch(16 + (w - 90) / 2, cy + 18, 0, w - 110, 30)
            + '</g>')


def make_held_tools():
    # scissors: the finger holds them near the rings; the blades cut about 90 left of it
    w, h = 250, 130
    save(f"{P}UTool1A1", w, h, scissors(w / 2 - 10, h / 2, 110, True))
    save(f"{P}UTool1A2", w, h, scissors(w / 2 - 10, h / 2, 110, False))
    # plucker: its tips 132 left of and 7 below the finger
    w, h = 320, 100
    tip = (w / 2 - 132, h / 2 + 7)
    save(f"{P}UTool2", w, h, plucker(tip, (w - 10, h / 2 - 14)))
    save(f"{P}UTool21", w, h, plucker(tip, (w - 10, h / 2 - 14), holding=True, open_=False))
    # the spray for the glass cuts: its nozzle at (23, 270) from the bottom-left, where the mist starts. It
    # waits with its centre on the bottom edge of the screen, so the can is drawn short, in the upper half of
    # its box, ending just above the finger.
    w, h = 280, 290
    save(f"{P}UTool3", w, h, spray_can((23, h - 270), (160, 120), 155, BLUE, BLUE_DARK, False))
    save(f"{P}UTool31", w, h, spray_can((23, h - 270), (160, 120), 155, BLUE, BLUE_DARK, True))
    # the spray for the rashes: its nozzle at (81, 207), 63 left and 85 above the finger
    w, h = 288, 244
    save(f"{P}UTool4", w, h, spray_can((81, h - 207), (w / 2, h / 2), 190, PURPLE, PURPLE_DARK, False))
    save(f"{P}UTool41", w, h, spray_can((81, h - 207), (w / 2, h / 2), 190, PURPLE, PURPLE_DARK, True))
    # the cream tube for the small cuts: the nozzle 170 left of the finger
    w, h = 360, 110
    save(f"{P}UTool6", w, h, tube(w, h, 10, PINK, PINK_DARK))
    save(f"{P}UTool61", w, h, tube(w, h, 10, PINK, PINK_DARK, squeezing=True))
    # the syringe: needle 218 below the finger; the level turns it by 30 degrees
    w, h = 140, 470
    for n in range(1, 7):
        save(f"{P}UTool9A{n}", w, h, syringe(w, h, h / 2 + 218, 1 - (n - 1) / 5))
    save(f"{P}UTool9RedMark", 40, 40,
         f'<circle cx="20" cy="20" r="12" fill="{CORAL}" fill-opacity="0.6" stroke="{BLOOD}" stroke-width="3"/>'
         f'<circle cx="20" cy="20" r="4" fill="{BLOOD}"/>')
    # the close-up tool: a magnifying glass
    save(f"{P}UTool10", 200, 200, magnifier(80, 80, 56, (184, 184)))
    # the stitcher, drawn pointing right and flipped by the level: its needle works 110 left of the finger
    save(f"{P}UTool11", 240, 110, needle_holder(240, 110))
    # the cream tube for the stitches, upright; turned -90 by the level its nozzle points left
    w, h = 110, 300
    save(f"{P}UTool12", w, h, upright_tube(w, h, 6, "#FFFFFF", CREAM_SHADE))
    save(f"{P}UTool121", w, h, upright_tube(w, h, 6, "#FFFFFF", CREAM_SHADE, squeezing=True))
    save(f"{P}UTool14", 230, 130, patch_tool(230, 130))


def make_tray_tools():
    save(f"{P}Tool1", 200, 110, scissors(110, 55, 80, True, 0.8))
    save(f"{P}Tool2", 220, 100, plucker((16, 62), (206, 40)))
    save(f"{P}Tool3", 120, 210, spray_can((60, 12), (60, 200), 190, BLUE, BLUE_DARK, False, 80))
    save(f"{P}Tool4", 120, 170, spray_can((60, 10), (60, 160), 150, PURPLE, PURPLE_DARK, False, 74))
    # the pimple tool lying down: a suction cup on a grip
    save(f"{P}Tool5", 200, 100, f'''
<g {G}>
  <path d="M110,52 C140,80 165,30 186,58" fill="none" stroke-width="16"/><path d="M110,52 C140,80 165,30 186,58" fill="none" stroke="{GLASS}" stroke-width="9"/>
  <path d="M12,26 Q4,50 12,74 L48,62 L48,38 Z" fill="{CORAL}" stroke-width="4"/>
  <rect x="46" y="34" width="72" height="34" rx="14" fill="{TEAL}" stroke-width="4"/>
</g>''')
    save(f"{P}Tool6", 200, 100, f'<g transform="translate(8,8) scale(0.5)">{tube(360, 168, 10, PINK, PINK_DARK)}</g>')
    save(f"{P}Tool7", 130, 150, jar(65, 80, False))
    save(f"{P}Tool71", 130, 150, jar(65, 80, True))
    # the jar's front wall at (556, 301) on the layer, over the opened jar at (551, 286): drawn 5 left and
    # 15 lower (plus half the difference in height) in its own picture so that it lies exactly on the jar
    save(f"{P}Tool7Up", 130, 170, jar(65, 80, True, front_only=True, shift=(-5, 25)))
    # the dipping tool, tray and hand alike: its tip 85 below the centre (85 left once turned); the level
    # raises its tray slot so that the tip rests on the cloth, the tool standing beside the container
    save(f"{P}Tool8", 110, 230, swab(110, 230, 115 + 85, False))
    save(f"{P}Tool81", 110, 230, swab(110, 230, 115 + 85, True))
    save(f"{P}Tool9", 240, 100, f'<g transform="translate(240,8) rotate(90) scale(0.5)">{syringe(140, 470, 453, 1.0)}</g>')
    save(f"{P}Tool10", 200, 120, f'<g transform="translate(10,-30) scale(0.8)">{magnifier(80, 110, 56, (220, 160))}</g>')
    save(f"{P}Tool11", 220, 110, needle_holder(220, 110))
    save(f"{P}Tool12", 200, 100, f'<g transform="translate(8,8) scale(0.5)">{tube(360, 168, 10, "#FFFFFF", CREAM_SHADE)}</g>')
    # a folded dressing with its tape
    save(f"{P}Tool13", 160, 110, f'<g transform="translate(155,6) rotate(90) scale(0.48)">{bandage(100, 155)}</g>')
    save(f"{P}Tool14", 200, 120, f'<g transform="translate(0,-5) scale(0.87)">{patch_tool(230, 130)}</g>')


def main():
    make_leg()
    make_hair()
    make_rashes()
    make_pimple()
    make_small_cuts()
    make_glass()
    make_wound()
    make_closing()
    make_germs()
    make_close_up()
    make_held_tools()
    make_tray_tools()


if __name__ == "__main__":
    main()
