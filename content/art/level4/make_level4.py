#!/usr/bin/env python3
"""Writes the SVG sources of level 4's pictures into this folder: python3 make_level4.py

Level 4 treats a big toe: the whole leg is washed and dried, then a close-up of the toe (its nail, three
glass splinters, a broken bone) is treated, with a germ pop-up and an X-ray / bone pop-up over it. The SVGs
are kept with the change (the art build renders every SVG under content/art/). A picture's size is its hit
box:

- the nail's stages, the close-up's shade and the plasters are overlays the size of the close-up (or of
  the plaster area), so that they line up with the toe whatever their contents;
- the held tools are drawn around the finger (the picture's centre, or the shower's handle) with their
  working tip where the level's probe sits, so that a child aims the tip that is seen;
- the creams, the bandage and the dish are drawn with clear margins wide enough that the tip meets them
  when the finger is where the hint hand points.

Positions below are the level's layout coordinates (origin bottom-left, y up); `Pic.at` turns them into
the picture's own coordinates (y down).
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from toolart import (  # noqa: E402
    BLOOD, BLOOD_DARK, BLUE, BRUISE, CORAL, CREAM, CREAM_SHADE, G, GLASS, GREEN, INK, ORANGE, PINK, SKIN, STEEL,
    STEEL_DARK, TEAL, WHITE, YELLOW, Pic, cream_blob, f, save as save_in, smooth)

HERE = os.path.dirname(os.path.abspath(__file__))
P = "QRV_120521_V4"

NAIL = {1: ("#FFE9E0", "#F5C9BC"), 2: ("#E9C9B4", "#C9A084")}
MINT, MINT2 = "#CDEFE3", "#A8E6CF"
# dirt darker than any skin: a grey-beige one reads as ashy skin on a dark leg
MUD, MUD_DARK = "#5C4632", "#33271C"
GERM, GERM_DARK = "#8BC34A", "#5E8F2A"


def save(name, w, h, body, defs=""):
    save_in(HERE, name, w, h, body, defs)


def ell(c, rx, ry, fill, sw=3, extra=""):
    return f'<ellipse cx="{f(c[0])}" cy="{f(c[1])}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}" stroke-width="{sw}" {extra}/>'


# --- the whole leg ---------------------------------------------------------------------------------
# The foot lies with its toes up and a little to the left; the leg runs down out of the shorts at the
# bottom. The hurt big toe is at (107, 706), the middle of the foot at (203, 428).

LEG = Pic(768, 1024, 384, 512)
FOOT = [(118, -20), (124, 120), (120, 250), (100, 360), (70, 470), (52, 580), (58, 660), (110, 668),
        (180, 700), (260, 705), (330, 676), (382, 624), (400, 540), (392, 430), (372, 320), (374, 180),
        (392, -20)]
TOES = [((107, 712), 52, 60, -8), ((186, 742), 34, 42, 0), ((248, 746), 30, 37, 6), ((303, 730), 27, 32, 14),
        ((350, 700), 23, 28, 24)]


def make_leg():
    p = LEG
    for n, (skin, shade) in SKIN.items():
        nail, nail_s = NAIL[n]
        outline = smooth(p.pts(FOOT))
        shadeline = smooth(p.pts([(x + 16, y) for x, y in FOOT]))
        toes = []
        for (c, rx, ry, tilt) in TOES:
            cc = p.at(*c)
            toes.append(f'<g transform="rotate({tilt} {f(cc[0])} {f(cc[1])})">'
                        f'{ell(cc, rx, ry, skin)}'
                        f'<ellipse cx="{f(cc[0])}" cy="{f(cc[1] - ry * 0.38)}" rx="{f(rx * 0.55)}" ry="{f(ry * 0.36)}" '
                        f'fill="{nail}" stroke="{nail_s}" stroke-width="2"/></g>')
        # the hurt nail: dull and dark, with a sore red rim
        bc = p.at(107, 733)
        hurt = (f'<ellipse cx="{f(bc[0])}" cy="{f(bc[1])}" rx="30" ry="22" fill="#C9B27A" stroke="{BLOOD}" '
                f'stroke-width="4" transform="rotate(-8 {f(bc[0])} {f(bc[1])})"/>'
                f'<ellipse cx="{f(bc[0] + 6)}" cy="{f(bc[1] + 4)}" rx="12" ry="8" fill="{BRUISE}" fill-opacity="0.6"/>')
        ankle_l, ankle_r = p.at(112, 330), p.at(380, 330)
        hem = p.pts([(96, -30), (100, 90), (250, 110), (412, 86), (420, -30)])
        hem_d = (f'M{f(hem[0][0])},{f(hem[0][1])} L{f(hem[1][0])},{f(hem[1][1])} '
                 f'Q{f(hem[2][0])},{f(hem[2][1])} {f(hem[3][0])},{f(hem[3][1])} L{f(hem[4][0])},{f(hem[4][1])} Z')
        body = [
            f'<g {G}>',
            f'<path d="{outline}" fill="{shade}" stroke="none"/>',
            f'<g clip-path="url(#footclip)"><path d="{smooth(p.pts([(x - 22, y) for x, y in FOOT]))}" fill="{skin}" stroke="none"/></g>',
            f'<path d="{outline}" fill="none" stroke-width="4"/>',
            # the skin between the toes: the foot runs on up into each toe, in its shade, so nothing behind
            # the foot shows between them
            f'<path d="{smooth(p.pts([c for c, _, _, _ in TOES] + [(340, 650), (200, 660), (110, 650)]))}" fill="{shade}" '
            f'stroke="none"/>',
            "".join(toes),
            hurt,
            f'<path d="M{f(ankle_l[0])},{f(ankle_l[1])} q18,-8 30,4 M{f(ankle_r[0])},{f(ankle_r[1])} q-18,-8 -30,4" '
            f'fill="none" stroke="{shade}" stroke-width="5"/>',
            f'<path d="{hem_d}" fill="{BLUE}" stroke-width="4"/>',
            f'<path d="M{f(hem[1][0])},{f(hem[1][1] + 16)} Q{f(hem[2][0])},{f(hem[2][1] + 16)} {f(hem[3][0])},{f(hem[3][1] + 16)}" '
            f'fill="none" stroke="#2F6BD1" stroke-width="6"/>',
            '</g>',
        ]
        del shadeline
        clip = f'<clipPath id="footclip"><path d="{outline}"/></clipPath>'
        save(f"{P}Leg{n}", p.w, p.h, "".join(body), clip)


def make_leg_dust():
    p = LEG
    blots = [((210, 430), 70, 46, 20), ((150, 560), 46, 34, -10), ((300, 520), 52, 36, 30), ((240, 250), 60, 40, 0),
             ((180, 160), 44, 30, 10), ((320, 330), 40, 30, -20), ((120, 420), 34, 26, 40), ((250, 640), 50, 26, 0),
             ((110, 690), 30, 22, 0), ((290, 180), 36, 26, 15)]
    out = [f'<g stroke="{MUD_DARK}" stroke-opacity="0.8" stroke-width="2">']
    for i, (c, rx, ry, tilt) in enumerate(blots):
        cx, cy = p.at(*c)
        pts = []
        for k in range(9):
            a = 2 * math.pi * k / 9
            r = 1 + 0.18 * math.sin(3 * a + i)
            pts.append((cx + rx * r * math.cos(a), cy + ry * r * math.sin(a)))
        out.append(f'<path d="{smooth(pts)}" fill="{MUD}" fill-opacity="0.72" transform="rotate({tilt} {f(cx)} {f(cy)})"/>')
    for i in range(40):
        x = 80 + (i * 67) % 300
        y = 60 + (i * 131) % 660
        cx, cy = p.at(x, y)
        out.append(f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{4 + i % 4}" fill="{MUD}" fill-opacity="0.9"/>')
    out.append('</g>')
    clip = f'<clipPath id="dustclip"><path d="{smooth(p.pts(FOOT))}"/>' + "".join(
        ell(p.at(*c), rx, ry, "#000") for c, rx, ry, _ in TOES) + '</clipPath>'
    save(f"{P}LegDust", p.w, p.h, f'<g clip-path="url(#dustclip)">{"".join(out)}</g>', clip)


# --- the close-up of the toe -----------------------------------------------------------------------
# The close-up is 768 x 1312 at (389, 511): layer point (x, y) is (x - 5, y + 145) in its own space.

ZLEG = Pic(768, 1312, 389, 511)
TOE = [(150, -160), (160, 150), (172, 400), (186, 600), (212, 760), (258, 870), (330, 930), (400, 946),
       (474, 930), (542, 868), (588, 760), (608, 600), (616, 400), (624, 150), (630, -160)]
TOE2 = [(600, -160), (612, 300), (630, 560), (668, 700), (730, 760), (800, 740), (820, 300), (820, -160)]
NAIL_OUT = [(300, 652), (286, 740), (298, 830), (346, 884), (398, 896), (450, 884), (498, 830), (510, 740),
            (496, 652), (398, 628)]


def nail_path(pic, grow=0.0):
    cx, cy = 398, 760
    return smooth(pic.pts([(cx + (x - cx) * (1 + grow), cy + (y - cy) * (1 + grow)) for x, y in NAIL_OUT]))


def make_close_up():
    p = ZLEG
    for n, (skin, shade) in SKIN.items():
        toe = smooth(p.pts(TOE))
        toe2 = smooth(p.pts(TOE2))
        body = [
            f'<g {G}>',
            f'<path d="{toe2}" fill="{shade}" stroke-width="4"/>',
            f'<g clip-path="url(#toe2clip)"><path d="{smooth(p.pts([(x - 24, y) for x, y in TOE2]))}" fill="{skin}" stroke="none"/></g>',
            f'<path d="{toe2}" fill="none" stroke-width="4"/>',
            f'<path d="{toe}" fill="{shade}" stroke="none"/>',
            f'<g clip-path="url(#toeclip)"><path d="{smooth(p.pts([(x - 30, y + 4) for x, y in TOE]))}" fill="{skin}" stroke="none"/></g>',
            f'<path d="{toe}" fill="none" stroke-width="5"/>',
            # knuckle creases
            f'<path d="M{f(p.at(250, 330)[0])},{f(p.at(250, 330)[1])} q60,-24 120,-8 M{f(p.at(300, 300)[0])},{f(p.at(300, 300)[1])} q50,-12 100,4" '
            f'fill="none" stroke="{shade}" stroke-width="6"/>',
            # the nail fold
            f'<path d="{nail_path(p, 0.08)}" fill="{shade}" stroke="none"/>',
            '</g>',
        ]
        clip = (f'<clipPath id="toeclip"><path d="{toe}"/></clipPath>'
                f'<clipPath id="toe2clip"><path d="{toe2}"/></clipPath>')
        save(f"{P}ZLeg{n}", p.w, p.h, "".join(body), clip)
    save(f"{P}ZLegShade", p.w, p.h,
         f'<path d="{smooth(p.pts([(x + 14, y - 16) for x, y in TOE]))}" fill="{INK}" fill-opacity="0.2"/>'
         f'<path d="{smooth(p.pts([(x + 14, y - 16) for x, y in TOE2]))}" fill="{INK}" fill-opacity="0.2"/>')


def make_nail():
    p = ZLEG
    nail = nail_path(p)
    clip = f'<clipPath id="nailclip"><path d="{nail}"/></clipPath>'
    # the cuticle ring around the nail: a thin dark line that reads on either skin
    save(f"{P}NailEx", p.w, p.h, f'<path d="{nail_path(p, 0.05)}" fill="none" stroke="{INK}" stroke-opacity="0.35" '
         f'stroke-width="5"/>')
    # the nail bed: dull, stained and bruised before the cloth; clean and pink after
    stain = [ell(p.at(360, 700), 60, 40, "#B9A06A", 0, 'fill-opacity="0.7"'),
             ell(p.at(440, 760), 46, 34, BRUISE, 0, 'fill-opacity="0.45"'),
             ell(p.at(380, 820), 40, 24, "#C9B27A", 0, 'fill-opacity="0.7"')]
    save(f"{P}NailB1", p.w, p.h, f'<path d="{nail}" fill="#E3CFA0" stroke="none"/>'
         f'<g clip-path="url(#nailclip)" stroke="none">{"".join(stain)}</g>', clip)
    save(f"{P}NailB", p.w, p.h, f'<path d="{nail}" fill="#FFC4C4" stroke="none"/>'
         f'<path d="{smooth(p.pts([(320, 850), (398, 880), (476, 850), (470, 870), (398, 900), (326, 870)]))}" fill="{WHITE}" stroke="none"/>')
    # germs on the nail: green, bubbly patches with tiny faces
    germs = []
    for (x, y), r in [((350, 700), 34), ((430, 690), 28), ((400, 800), 30), ((460, 780), 22), ((330, 790), 22)]:
        c = p.at(x, y)
        germs.append(f'<circle cx="{f(c[0])}" cy="{f(c[1])}" r="{r}" fill="{GERM}" fill-opacity="0.85" stroke="{GERM_DARK}" stroke-width="3"/>'
                     f'<circle cx="{f(c[0] - r * 0.3)}" cy="{f(c[1] - r * 0.15)}" r="3.5" fill="{INK}"/>'
                     f'<circle cx="{f(c[0] + r * 0.3)}" cy="{f(c[1] - r * 0.15)}" r="3.5" fill="{INK}"/>')
    save(f"{P}NailGerm", p.w, p.h, f'<g clip-path="url(#nailclip)">{"".join(germs)}</g>', clip)
    # dirt under the nail's lower part
    dirt = []
    for (x, y), rx, ry in [((380, 668), 70, 26), ((440, 680), 40, 20), ((340, 690), 30, 18), ((412, 708), 26, 14)]:
        c = p.at(x, y)
        dirt.append(f'<ellipse cx="{f(c[0])}" cy="{f(c[1])}" rx="{rx}" ry="{ry}" fill="{MUD}" fill-opacity="0.9" '
                    f'stroke="{MUD_DARK}" stroke-width="2"/>')
    for i in range(14):
        c = p.at(320 + (i * 37) % 170, 650 + (i * 23) % 70)
        dirt.append(f'<circle cx="{f(c[0])}" cy="{f(c[1])}" r="{3 + i % 3}" fill="{MUD_DARK}"/>')
    save(f"{P}NailDirt", p.w, p.h, f'<g clip-path="url(#nailclip)">{"".join(dirt)}</g>', clip)
    # the nail plate: clear, so what lies under it shows; a white free edge and a shine
    tip = smooth(p.pts([(312, 846), (398, 878), (484, 846), (466, 880), (398, 898), (330, 880)]))
    save(f"{P}Nail", p.w, p.h,
         f'<g {G}><path d="{nail}" fill="{WHITE}" fill-opacity="0.18" stroke-width="4"/>'
         f'<path d="{tip}" fill="{WHITE}" fill-opacity="0.85" stroke-width="2"/>'
         f'<path d="M{f(p.at(330, 700)[0])},{f(p.at(330, 700)[1])} Q{f(p.at(324, 780)[0])},{f(p.at(324, 780)[1])} '
         f'{f(p.at(346, 830)[0])},{f(p.at(346, 830)[1])}" fill="none" stroke="{WHITE}" stroke-opacity="0.8" stroke-width="10"/></g>')
    # the sore spot on the nail (its wound): red and a little swollen, not gory
    c = p.at(404, 786)
    save(f"{P}NailInj", p.w, p.h,
         f'<ellipse cx="{f(c[0])}" cy="{f(c[1])}" rx="46" ry="34" fill="{CORAL}" fill-opacity="0.75"/>'
         f'<path d="M{f(c[0] - 26)},{f(c[1] + 4)} q14,-14 26,-2 q12,12 26,-4" fill="none" stroke="{BLOOD}" stroke-width="6" stroke-linecap="round"/>'
         f'<ellipse cx="{f(c[0] + 2)}" cy="{f(c[1])}" rx="18" ry="12" fill="{BLOOD}" fill-opacity="0.7"/>')
    # the broken corner of the nail
    save(f"{P}NailCut", p.w, p.h,
         f'<path d="{smooth(p.pts([(470, 862), (490, 836), (500, 810)]), closed=False)}" fill="none" stroke="{INK}" stroke-width="3" '
         f'stroke-linecap="round"/>'
         f'<path d="M{f(p.at(476, 858)[0])},{f(p.at(476, 858)[1])} l8,8 l6,-10 l8,6 l4,-12" fill="none" stroke="{INK}" '
         f'stroke-width="3" stroke-linejoin="round" stroke-linecap="round"/>')


def make_glass():
    # the sore spot round a splinter (and so the splinter's box): gentle pink, a tiny dark slit
    w, h = 70, 60
    save(f"{P}GlassB", w, h,
         f'<ellipse cx="35" cy="34" rx="30" ry="22" fill="{CORAL}" fill-opacity="0.6" stroke="{PINK}" stroke-width="3"/>'
         f'<path d="M24,36 q11,-6 22,0" fill="none" stroke="{BLOOD_DARK}" stroke-width="4" stroke-linecap="round"/>')
    # the splinter sticking out: a bright glass sliver
    w, h = 44, 64
    shard = f'<path d="M16,60 L10,26 L22,4 L34,22 L28,60 Z" fill="{GLASS}" fill-opacity="0.9" {G} stroke-width="3"/>' \
            f'<path d="M18,50 L15,28 L22,14" fill="none" stroke="{WHITE}" stroke-width="4" stroke-linecap="round"/>'
    save(f"{P}Glass", w, h, shard)
    save(f"{P}TrayGlass", w, h, shard)
    # water streaks of the first spray on the nail
    save(f"{P}WaterLine", 64, 22,
         f'<path d="M6,12 Q20,4 34,10 T58,10" fill="none" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>'
         f'<path d="M6,12 Q20,4 34,10 T58,10" fill="none" stroke="{GLASS}" stroke-width="4" stroke-linecap="round"/>')


def make_creams_and_wraps():
    # first cream, low on the toe over the set bone: the tube's nozzle works 100 left of the finger. It is
    # never rubbed, and the plasters go over it: it is drawn spread already, a soft shine on the skin.
    sheen = [(150 + 96 * math.cos(a) * (1 + 0.1 * math.sin(3 * a)), 76 + 44 * math.sin(a)) for a in
             [k * math.pi / 8 for k in range(16)]]
    save(f"{P}Cream1", 280, 150,
         f'<path d="{smooth(sheen)}" fill="{WHITE}" fill-opacity="0.16" filter="url(#soft)"/>'
         f'<path d="M96,70 q30,-22 70,-18" fill="none" stroke="{WHITE}" stroke-opacity="0.75" stroke-width="5" stroke-linecap="round"/>'
         f'<path d="M150,100 q28,6 52,-6" fill="none" stroke="{WHITE}" stroke-opacity="0.6" stroke-width="4" stroke-linecap="round"/>'
         f'<path d="M206,54 l4,-10 l4,10 l10,4 l-10,4 l-4,10 l-4,-10 l-10,-4 Z" fill="{WHITE}" stroke="none"/>',
         '<filter id="soft" x="-20%" y="-30%" width="140%" height="160%"><feGaussianBlur stdDeviation="6"/></filter>')
    # second cream, on the nail: the tube's nozzle works 130 right of the finger
    save(f"{P}Cream2", 320, 210, cream_blob(160, 108, 100, 62, peak=1.2))
    # the bandage wrapped over the nail
    w, h = 300, 240
    body = (f'<g {G}><path d="M30,60 Q150,10 270,60 L262,200 Q150,236 38,200 Z" fill="{WHITE}" stroke-width="4"/>'
            f'<path d="M36,100 Q150,62 266,100 M38,140 Q150,104 264,140 M40,178 Q150,146 262,178" fill="none" '
            f'stroke="{CREAM_SHADE}" stroke-width="5"/>'
            f'<path d="M40,90 Q150,48 262,90" fill="none" stroke="{WHITE}" stroke-width="3"/>'
            f'<rect x="118" y="96" width="64" height="44" rx="10" fill="{PINK}" stroke-width="3"/></g>')
    save(f"{P}Bandage", w, h, body)
    # five plasters round the toe, each its own picture over the same area: each runs from one edge of the
    # toe to the other and goes round it there (darker ends, cut off along the outline).
    pic = Pic(720, 600, 336, 548)
    rows = [(640, -6), (582, 5), (520, -4), (462, 6), (404, -3)]
    toe = smooth(pic.pts(TOE))
    clip = f'<clipPath id="toe"><path d="{toe}"/></clipPath>'
    for k, (y, tilt) in enumerate(rows, start=1):
        x0, x1 = toe_edges(y)
        a, b = pic.at(x0 - 6, y), pic.at(x1 + 6, y)
        cx, cy = (a[0] + b[0]) / 2, a[1]
        length = b[0] - a[0]
        body = (f'<g clip-path="url(#toe)"><g transform="rotate({tilt} {f(cx)} {f(cy)})" {G}>'
                f'<rect x="{f(cx - length / 2)}" y="{f(cy - 24)}" width="{f(length)}" height="48" rx="8" fill="#F7C59F" stroke-width="3"/>'
                f'<rect x="{f(cx - length / 2)}" y="{f(cy - 24)}" width="44" height="48" fill="#D9A27A" stroke="none"/>'
                f'<rect x="{f(cx + length / 2 - 44)}" y="{f(cy - 24)}" width="44" height="48" fill="#D9A27A" stroke="none"/>'
                f'<rect x="{f(cx - length / 2)}" y="{f(cy - 24)}" width="{f(length)}" height="48" rx="8" fill="none" stroke-width="3"/>'
                f'<rect x="{f(cx - 40)}" y="{f(cy - 16)}" width="80" height="32" rx="8" fill="#FFE8D6" stroke-width="2"/>'
                + "".join(f'<circle cx="{f(cx + dx)}" cy="{f(cy + dy)}" r="2.5" fill="#D9A27A" stroke="none"/>'
                          for dx in (-130, -100, -70, 70, 100, 130) for dy in (-8, 8)) + '</g>'
                f'<path d="{toe}" fill="none" stroke="{INK}" stroke-width="6"/></g>')
        save(f"{P}Pato{k}", pic.w, pic.h, body, clip)


def toe_edges(y):
    """Left and right edge of the close-up's toe at height y (straight between its outline's points)."""
    def cross(points):
        for (xa, ya), (xb, yb) in zip(points, points[1:]):
            if min(ya, yb) <= y <= max(ya, yb) and ya != yb:
                return xa + (xb - xa) * (y - ya) / (yb - ya)
        raise ValueError(y)
    half = len(TOE) // 2
    return cross(TOE[:half + 1]), cross(TOE[half:])


# --- the germ pop-up -------------------------------------------------------------------------------

def card(inset, r):
    """The pop-up card's outline, inset from its picture's edge. It lies over the tray's back rim during the
    germ hunt, its bottom edge (layer y 194) just above the tool in the tray (y 121 .. 191), so the tool
    stays in view and the card is whole whether the tray is there or not."""
    x0, y0, x1, y1 = 8 + inset, 8 + inset, 632 - inset, 688 - inset
    return (f"M{x0 + r},{y0} H{x1 - r} Q{x1},{y0} {x1},{y0 + r} V{y1 - r} Q{x1},{y1} {x1 - r},{y1} "
            f"H{x0 + r} Q{x0},{y1} {x0},{y1 - r} V{y0 + r} Q{x0},{y0} {x0 + r},{y0} Z")


def make_germ_popup():
    w, h = 640, 740
    save(f"{P}GPopup", w, h,
         f'<g {G}><path d="{card(0, 60)}" fill="{WHITE}" stroke-width="5"/>'
         f'<path d="{card(26, 44)}" fill="#F4E3C9" stroke-width="4"/>'
         + "".join(f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r * 0.7:.0f}" fill="#EBD2AE" stroke="none"/>'
                   for x, y, r in [(140, 160, 40), (480, 220, 50), (300, 420, 60), (520, 560, 38), (150, 560, 44)])
         + '</g>')
    save(f"{P}GPopupS", w, h,
         f'<path d="{card(26, 44)}" fill="none" stroke="{INK}" stroke-opacity="0.18" stroke-width="22"/>'
         f'<path d="M70,120 Q80,70 130,62" fill="none" stroke="{WHITE}" stroke-opacity="0.8" stroke-width="14" stroke-linecap="round"/>')

    def blob(cx, cy, rx, ry, seed, colour=GERM, dark=GERM_DARK, spikes=9):
        pts = []
        for k in range(spikes * 2):
            a = math.pi * k / spikes
            r = 1.0 if k % 2 == 0 else 0.86
            r += 0.04 * math.sin(seed + k)
            pts.append((cx + rx * r * math.cos(a), cy + ry * r * math.sin(a)))
        return (f'<path d="{smooth(pts)}" fill="{colour}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
                f'<ellipse cx="{f(cx - rx * 0.3)}" cy="{f(cy - ry * 0.35)}" rx="{f(rx * 0.25)}" ry="{f(ry * 0.15)}" fill="{WHITE}" fill-opacity="0.5"/>'
                f'<ellipse cx="{f(cx + rx * 0.2)}" cy="{f(cy + ry * 0.4)}" rx="{f(rx * 0.5)}" ry="{f(ry * 0.25)}" fill="{dark}" fill-opacity="0.4"/>')

    def eyes(cx, cy, gap, r=12):
        return "".join(f'<circle cx="{f(cx + s * gap)}" cy="{f(cy)}" r="{r}" fill="{WHITE}" stroke="{INK}" stroke-width="3"/>'
                       f'<circle cx="{f(cx + s * gap + 2)}" cy="{f(cy + 2)}" r="{r * 0.5:.1f}" fill="{INK}"/>' for s in (-1, 1))

    def smile(cx, cy, wd):
        return f'<path d="M{f(cx - wd)},{f(cy)} Q{f(cx)},{f(cy + wd * 0.8)} {f(cx + wd)},{f(cy)}" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>'

    def brows(cx, cy, gap, angry=True):
        t = 8 if angry else -8
        return (f'<path d="M{f(cx - gap - 14)},{f(cy - t)} L{f(cx - gap + 12)},{f(cy + t)} M{f(cx + gap + 14)},{f(cy - t)} '
                f'L{f(cx + gap - 12)},{f(cy + t)}" fill="none" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>')

    # Germ1 182 x 196: a round green germ; its brows are an overlay of the same size at its centre
    save(f"{P}Germ1", 182, 196, blob(91, 100, 80, 86, 1) + eyes(91, 86, 24) + smile(91, 124, 26))
    save(f"{P}Germ1EB", 182, 196, brows(91, 62, 24))
    # Germ2 264 x 170: twin purple germs, one face each; the brows sit at (52, 87) and (211, 76)
    g2 = (blob(182, 88, 72, 70, 3, "#B388EB", "#7E57C2") + blob(72, 84, 62, 66, 2, "#B388EB", "#7E57C2")
          + eyes(54, 102, 18, 10) + smile(54, 124, 18) + eyes(210, 114, 20, 11) + smile(210, 138, 20))
    save(f"{P}Germ2", 264, 170, g2)
    save(f"{P}Germ2EB1", 80, 40, brows(40, 20, 18))
    save(f"{P}Germ2EB2", 80, 40, brows(40, 20, 20))
    # Germ3 166 x 160: an orange germ; brows and mouth are overlays about its centre
    save(f"{P}Germ3", 166, 160, blob(83, 80, 74, 70, 5, ORANGE, "#C97B36") + eyes(83, 66, 22))
    save(f"{P}Germ3EB", 166, 160, brows(83, 44, 22))
    save(f"{P}GermMouth1", 170, 154, smile(85, 104, 24))
    save(f"{P}GermMouth2", 170, 154, f'<ellipse cx="85" cy="108" rx="20" ry="14" fill="{CORAL}" stroke="{INK}" stroke-width="4"/>')
    # Germ4 124 x 210: a tall blue germ
    save(f"{P}Germ4", 124, 210, blob(62, 105, 54, 96, 7, "#6EC6FF", "#3A86FF", 8) + eyes(62, 84, 18, 11) + smile(62, 126, 18))
    save(f"{P}Germ4EB", 124, 210, brows(62, 62, 18))


def make_germ_splash():
    # the puff where a germ was (shared with the earlier germ close-up: one source is enough once both are in)
    puff = "".join(f'<circle cx="{f(80 + 52 * math.cos(a))}" cy="{f(80 + 52 * math.sin(a))}" r="16" fill="{GREEN}" '
                   f'stroke="{INK}" stroke-width="3"/>' for a in [k * math.pi / 4 for k in range(8)])
    save(f"{P}GermPar", 160, 160, puff + f'<circle cx="80" cy="80" r="26" fill="{WHITE}" stroke="{INK}" stroke-width="3"/>'
         f'<path d="M80,62 L85,75 L98,80 L85,85 L80,98 L75,85 L62,80 L75,75 Z" fill="{YELLOW}" stroke="{INK}" stroke-width="2"/>')


# --- the X-ray and bone pop-ups --------------------------------------------------------------------

BONES = {  # picture 104 x 118 each: a toe bone, drawn upright, each its own shape
    1: [(52, 6), (22, 14), (20, 34), (36, 50), (34, 80), (18, 98), (30, 114), (52, 108), (74, 114), (86, 98), (70, 80), (68, 50), (84, 34), (82, 14)],
    2: [(40, 8), (14, 22), (22, 44), (36, 58), (48, 82), (40, 102), (62, 114), (90, 104), (86, 82), (70, 60), (66, 36), (70, 14)],
    3: [(52, 18), (12, 24), (10, 48), (26, 60), (12, 76), (16, 98), (52, 102), (88, 98), (92, 76), (78, 60), (94, 48), (92, 24)],
    4: [(64, 8), (40, 12), (36, 32), (46, 46), (34, 72), (14, 92), (22, 112), (48, 110), (62, 92), (70, 64), (86, 40), (88, 18)],
}
BONE_SLOTS = [(171, 621), (303, 630), (434, 631), (591, 642)]


def bone_shape(k, fill="#FFFDF7", stroke=INK, sw=4, dx=0.0, dy=0.0, extra=""):
    return (f'<path d="{smooth([(x + dx, y + dy) for x, y in BONES[k]])}" fill="{fill}" stroke="{stroke}" '
            f'stroke-width="{sw}" stroke-linejoin="round" {extra}/>')


def make_bones():
    for k in BONES:
        save(f"{P}Bone{k}", 104, 118,
             bone_shape(k) + f'<path d="M46,40 Q44,58 48,76" fill="none" stroke="{CREAM_SHADE}" stroke-width="6" stroke-linecap="round"/>')
    # the bone pop-up: a light-box with the toe's outline and the four empty places, dashed
    w, h = 680, 760
    pic = Pic(w, h, 384, 512)
    # a faint foot seen through the light-box: its toes hold the four places
    foot = []
    for (x, y) in BONE_SLOTS:
        c = pic.at(x, y + 14)
        foot.append(f'<ellipse cx="{f(c[0])}" cy="{f(c[1])}" rx="62" ry="92" fill="#3A6E9E" fill-opacity="0.45" '
                    f'stroke="#BFE6FF" stroke-opacity="0.35" stroke-width="4"/>')
    lo, hi = pic.at(110, 534), pic.at(658, 600)
    foot.insert(0, f'<rect x="{f(lo[0])}" y="{f(hi[1])}" width="{f(hi[0] - lo[0])}" height="{f(lo[1] - hi[1])}" rx="30" '
                   f'fill="#3A6E9E" fill-opacity="0.45" stroke="none"/>')
    places = []
    for k, (x, y) in enumerate(BONE_SLOTS, start=1):
        ox, oy = pic.at(x, y)
        places.append(bone_shape(k, fill="#2D5F8A", stroke="#BFE6FF", sw=4, dx=ox - 52, dy=oy - 59,
                                 extra='stroke-dasharray="10 8"'))
    body = (f'<g {G}><rect x="8" y="8" width="664" height="744" rx="50" fill="{STEEL}" stroke-width="5"/>'
            f'<rect x="36" y="36" width="608" height="688" rx="34" fill="#1E3A5F" stroke-width="4"/>'
            f'<rect x="60" y="370" width="560" height="330" rx="24" fill="#24476F" stroke="none"/></g>'
            + "".join(foot) + "".join(places))
    save(f"{P}BonePopup", w, h, body)


def make_xray_films():
    # the X-ray of the toe: the film's top holds the toe bones, the break circled at (364, 395)
    w, h = 520, 440
    pic = Pic(w, h, 384, 212)
    for n, (skin_glow) in {1: "#9CC7F2", 2: "#7FB0DE"}.items():
        for state in (1, 2):
            toe = smooth(pic.pts([(220, -20), (230, 250), (270, 400), (330, 430), (400, 432), (460, 400), (500, 250), (510, -20)]))
            bones = []
            segs = [((364, 395), 0), ((364, 300), 0), ((364, 190), 0), ((364, 70), 0)]
            for i, ((x, y), _) in enumerate(segs):
                cx, cy = pic.at(x, y)
                shift = 14 if (state == 1 and i == 0) else 0
                tilt = -16 if (state == 1 and i == 0) else 0
                bones.append(f'<g transform="rotate({tilt} {f(cx + shift)} {f(cy)})">'
                             f'<rect x="{f(cx - 30 + shift)}" y="{f(cy - 40)}" width="60" height="80" rx="26" fill="{WHITE}" '
                             f'fill-opacity="0.92" stroke="#DDEBF7" stroke-width="3"/></g>')
            ring = ""
            if state == 1:
                c = pic.at(364, 380)
                ring = f'<circle cx="{f(c[0])}" cy="{f(c[1])}" r="54" fill="none" stroke="{CORAL}" stroke-width="6" stroke-dasharray="14 8"/>'
            else:
                c = pic.at(470, 380)
                ring = (f'<circle cx="{f(c[0])}" cy="{f(c[1])}" r="26" fill="{GREEN}" stroke="{INK}" stroke-width="3"/>'
                        f'<path d="M{f(c[0] - 12)},{f(c[1])} l8,9 l16,-18" fill="none" stroke="{WHITE}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>')
            body = (f'<g {G}><rect x="6" y="6" width="508" height="428" rx="26" fill="#16283D" stroke-width="5"/></g>'
                    f'<path d="{toe}" fill="{skin_glow}" fill-opacity="0.35" stroke="{skin_glow}" stroke-width="3"/>'
                    + "".join(bones) + ring
                    + f'<rect x="6" y="6" width="508" height="428" rx="26" fill="none" stroke="{INK}" stroke-width="5"/>')
            save(f"{P}BonePop{n}{state}", w, h, body)


# --- trays and tools -------------------------------------------------------------------------------

def make_dish():
    # the kidney dish for the splinters (260 x 190): the bowl holds them around x 50..160, y 60..130
    w, h = 260, 190
    save(f"{P}Tray2", w, h,
         f'<g {G}><path d="M20,90 Q20,40 90,42 Q130,44 150,62 Q172,44 206,44 Q244,46 242,96 Q240,150 170,156 '
         f'Q130,160 110,150 Q90,160 60,156 Q20,150 20,90 Z" fill="{STEEL_DARK}" stroke-width="4"/>'
         f'<path d="M40,94 Q40,62 90,62 Q126,64 148,80 Q170,64 204,64 Q224,66 222,98 Q220,136 168,138 '
         f'Q130,140 110,132 Q90,140 64,138 Q40,134 40,94 Z" fill="{STEEL}" stroke-width="3"/>'
         f'<path d="M58,84 Q70,70 96,72" fill="none" stroke="{WHITE}" stroke-width="6"/></g>')


def tool_pic(name, w, h, body):
    save(name, w, h, f'<g {G}>{body}</g>')


def shower_head(x, y, scale=1.0):
    s = scale
    return (f'<g transform="translate({f(x)},{f(y)}) scale({s})">'
            f'<path d="M-56,-30 Q0,-62 56,-30 L46,6 Q0,20 -46,6 Z" fill="{STEEL}" stroke-width="4"/>'
            f'<ellipse cx="0" cy="4" rx="46" ry="12" fill="{STEEL_DARK}" stroke-width="3"/>'
            + "".join(f'<circle cx="{dx}" cy="4" r="3" fill="{INK}" stroke="none"/>' for dx in (-30, -15, 0, 15, 30))
            + '</g>')


def make_tools():
    # 1 the shower head on its hose
    tool_pic(f"{P}Tool1", 300, 110,
             f'<path d="M150,70 C190,110 250,100 270,70 C290,40 240,20 200,40" fill="none" stroke-width="12"/>'
             f'<path d="M150,70 C190,110 250,100 270,70 C290,40 240,20 200,40" fill="none" stroke="{STEEL_DARK}" stroke-width="7"/>'
             f'<rect x="80" y="56" width="80" height="26" rx="12" fill="{BLUE}" stroke-width="4"/>'
             f'<g transform="rotate(-90 56 66)">{shower_head(56, 66, 0.8)}</g>')
    # 2 the towel, folded
    tool_pic(f"{P}Tool2", 260, 110,
             f'<rect x="50" y="24" width="160" height="70" rx="16" fill="{PINK}" stroke-width="4"/>'
             f'<path d="M50,52 H210 M50,66 H210" stroke="{CORAL}" stroke-width="5"/>'
             f'<path d="M50,40 H210" stroke="#FFFFFF" stroke-width="4"/>')
    # 3 the injection (31: empty after use)
    for name, liquid in ((f"{P}Tool3", 86), (f"{P}Tool31", 0)):
        tool_pic(name, 300, 100,
                 f'<path d="M30,50 H70" stroke-width="4"/>'
                 f'<rect x="70" y="34" width="140" height="32" rx="8" fill="{WHITE}" stroke-width="4"/>'
                 + (f'<rect x="{210 - liquid - 40}" y="38" width="{liquid + 36}" height="24" rx="4" fill="{GLASS}" stroke="none"/>' if liquid else "")
                 + f'<rect x="210" y="44" width="50" height="12" rx="4" fill="{STEEL}" stroke-width="3"/>'
                   f'<rect x="256" y="30" width="14" height="40" rx="4" fill="{BLUE}" stroke-width="3"/>')
    # 4 the scraper
    tool_pic(f"{P}Tool4", 290, 100,
             f'<rect x="60" y="38" width="120" height="26" rx="12" fill="{TEAL}" stroke-width="4"/>'
             f'<path d="M180,51 H244 L258,46" fill="none" stroke-width="9"/>'
             f'<path d="M180,51 H244 L258,46" fill="none" stroke="{STEEL}" stroke-width="4"/>')
    # 5 and 6 the sprays, standing
    for k, colour in ((5, GREEN), (6, "#B388EB")):
        tool_pic(f"{P}Tool{k}", 110, 190,
                 f'<rect x="28" y="56" width="56" height="124" rx="14" fill="{colour}" stroke-width="4"/>'
                 f'<rect x="38" y="96" width="36" height="44" rx="6" fill="{WHITE}" stroke-width="3"/>'
                 f'<rect x="40" y="30" width="32" height="28" rx="6" fill="{STEEL}" stroke-width="4"/>'
                 f'<path d="M56,30 V16 H{24 if k == 5 else 88}" fill="none" stroke-width="6"/>')
    # 7 the germ killer: a wand with a star
    tool_pic(f"{P}Tool7", 300, 100,
             f'<rect x="110" y="40" width="160" height="22" rx="10" fill="{BLUE}" stroke-width="4"/>'
             f'<path d="M70,18 L80,40 L104,44 L86,60 L90,84 L70,72 L50,84 L54,60 L36,44 L60,40 Z" fill="{YELLOW}" stroke-width="4"/>')
    # 8 the cloth
    tool_pic(f"{P}Tool8", 260, 110,
             f'<path d="M50,30 Q130,14 210,30 L206,86 Q130,98 54,86 Z" fill="{MINT2}" stroke-width="4"/>'
             f'<path d="M60,48 Q130,36 200,48 M62,68 Q130,58 198,68" fill="none" stroke="{TEAL}" stroke-width="3"/>')
    # 9 the roll-on for the sore spot
    tool_pic(f"{P}Tool9", 260, 110,
             f'<rect x="60" y="34" width="130" height="44" rx="18" fill="{ORANGE}" stroke-width="4"/>'
             f'<rect x="186" y="40" width="26" height="32" rx="6" fill="{STEEL}" stroke-width="3"/>'
             f'<circle cx="222" cy="56" r="15" fill="{WHITE}" stroke-width="3"/>')
    # 10 the tweezers
    tool_pic(f"{P}Tool10", 300, 100,
             f'<path d="M260,44 L50,36 M260,56 L50,64" fill="none" stroke-width="10"/>'
             f'<path d="M260,44 L50,36 M260,56 L50,64" fill="none" stroke="{STEEL}" stroke-width="5"/>'
             f'<rect x="238" y="36" width="30" height="28" rx="8" fill="{TEAL}" stroke-width="3"/>')
    # 11 the hand-held X-ray scanner
    tool_pic(f"{P}Tool11", 290, 110,
             f'<rect x="140" y="42" width="110" height="30" rx="12" fill="{YELLOW}" stroke-width="4"/>'
             f'<rect x="40" y="20" width="104" height="74" rx="16" fill="{STEEL}" stroke-width="4"/>'
             f'<rect x="56" y="34" width="72" height="46" rx="8" fill="#1E3A5F" stroke-width="3"/>'
             f'<path d="M70,58 H114 M92,42 V74" stroke="{GREEN}" stroke-width="4"/>')
    # 12 and 13 the cream tubes
    tool_pic(f"{P}Tool12", 300, 100,
             f'<path d="M80,30 L220,36 L220,64 L80,70 Z" fill="{TEAL}" stroke-width="4"/>'
             f'<rect x="218" y="40" width="44" height="20" rx="6" fill="{WHITE}" stroke-width="3"/>'
             f'<path d="M80,30 V70" stroke-width="8"/>')
    tool_pic(f"{P}Tool13", 300, 100,
             f'<path d="M80,30 L220,36 L220,64 L80,70 Z" fill="{CORAL}" stroke-width="4"/>'
             f'<rect x="218" y="40" width="44" height="20" rx="6" fill="{WHITE}" stroke-width="3"/>'
             f'<path d="M80,30 V70" stroke-width="8"/>')
    # 14 the bandage roll
    tool_pic(f"{P}Tool14", 240, 110,
             f'<rect x="70" y="24" width="100" height="66" rx="16" fill="{WHITE}" stroke-width="4"/>'
             f'<ellipse cx="170" cy="57" rx="16" ry="33" fill="{CREAM_SHADE}" stroke-width="4"/>'
             f'<path d="M90,40 H150 M90,56 H150 M90,72 H150" stroke="{CREAM_SHADE}" stroke-width="4"/>')
    # 15 the plaster roll
    tool_pic(f"{P}Tool15", 200, 120, plaster_roll(100, 60))


def plaster_roll(cx, cy):
    return (f'<circle cx="{cx}" cy="{cy}" r="44" fill="#F7C59F" stroke-width="4"/>'
            f'<circle cx="{cx}" cy="{cy}" r="20" fill="{WHITE}" stroke-width="3"/>'
            f'<path d="M{cx + 40},{cy + 18} L{cx + 70},{cy + 40} L{cx + 60},{cy + 52} L{cx + 30},{cy + 36}" fill="#F7C59F" stroke-width="3"/>')


def make_held_tools():
    # 1 the shower: 1060 x 1544 with its anchor (0.25, 0.9) at the finger, i.e. (265, 154) from the top
    # left; the spray leaves the head at (73, 154), the hose hangs down out of the screen
    w, h = 1060, 1544
    fx, fy = 265, 154
    hose = f'M{fx + 50},{fy + 10} C{fx + 160},{fy + 120} {fx + 40},{fy + 420} {fx + 120},{fy + 700} S{fx + 180},{fy + 1200} {fx + 140},{h + 20}'
    save(f"{P}UTool1", w, h, f'<g {G}>'
         f'<path d="{hose}" fill="none" stroke-width="16"/>'
         f'<path d="{hose}" fill="none" stroke="{STEEL_DARK}" stroke-width="10"/>'
         f'<path d="M{fx - 150},{fy - 22} L{fx + 60},{fy - 6} L{fx + 60},{fy + 20} L{fx - 150},{fy + 6} Z" fill="{BLUE}" stroke-width="4"/>'
         f'<rect x="{fx - 24}" y="{fy - 16}" width="48" height="40" rx="12" fill="#2F6BD1" stroke-width="3"/>'
         + shower_head(73, fy - 18) + '</g>')
    # 2 the towel in hand: probe at the finger
    save(f"{P}UTool2", 240, 190, f'<g {G}><path d="M24,40 Q120,6 216,40 L206,160 Q120,190 34,160 Z" fill="{PINK}" stroke-width="4"/>'
         f'<path d="M30,120 Q120,96 210,120 M32,138 Q120,114 208,138" fill="none" stroke="{CORAL}" stroke-width="5"/>'
         f'<path d="M40,56 Q120,30 200,56" fill="none" stroke="{WHITE}" stroke-width="5"/></g>')
    # 3 the injection upright, needle at the bottom (235 below the centre); six frames of the plunger
    for k in range(1, 7):
        press = (k - 1) * 22
        liquid = 170 - press
        save(f"{P}UTool3A{k}", 110, 470, f'<g {G}>'
             f'<path d="M55,360 V466" stroke-width="5"/><path d="M55,360 V462" stroke="{STEEL}" stroke-width="2"/>'
             f'<rect x="30" y="160" width="50" height="200" rx="10" fill="{WHITE}" stroke-width="4"/>'
             f'<rect x="34" y="{356 - liquid}" width="42" height="{liquid}" rx="6" fill="{GLASS}" stroke="none"/>'
             f'<path d="M30,{200} h14 M30,{240} h14 M30,{280} h14 M30,{320} h14" stroke-width="3"/>'
             f'<rect x="16" y="150" width="78" height="16" rx="6" fill="{STEEL}" stroke-width="3"/>'
             f'<rect x="48" y="{40 + press}" width="14" height="{140 - press + 10}" fill="{STEEL_DARK}" stroke-width="3"/>'
             f'<rect x="24" y="{24 + press}" width="62" height="18" rx="8" fill="{BLUE}" stroke-width="3"/></g>')
    save(f"{P}UTool3Mark", 70, 70,
         f'<circle cx="35" cy="35" r="20" fill="{YELLOW}" fill-opacity="0.7" stroke="{INK}" stroke-width="3"/>'
         f'<circle cx="35" cy="35" r="6" fill="{WHITE}"/>')
    # 4 the scraper: held at the centre, its tip 100 to the right
    save(f"{P}UTool4", 300, 70, f'<g {G}><rect x="30" y="22" width="150" height="28" rx="13" fill="{TEAL}" stroke-width="4"/>'
         f'<path d="M180,36 H240 L254,30" fill="none" stroke-width="10"/>'
         f'<path d="M180,36 H240 L254,30" fill="none" stroke="{STEEL}" stroke-width="5"/></g>')
    # 5 and 6 the sprays in hand: nozzle at (16, 316) / (124, 286) from the bottom left
    for k, (w, h, nx, colour) in {5: (150, 340, 16, GREEN), 6: (150, 310, 124, "#B388EB")}.items():
        ny = 24
        left = nx < w / 2
        for pressed in (False, True):
            cap = 8 if pressed else 0
            body = (f'<g {G}><rect x="35" y="90" width="80" height="{h - 100}" rx="18" fill="{colour}" stroke-width="4"/>'
                    f'<rect x="48" y="{90 + (h - 100) * 0.35:.0f}" width="54" height="70" rx="8" fill="{WHITE}" stroke-width="3"/>'
                    f'<rect x="52" y="{50 + cap}" width="46" height="42" rx="8" fill="{STEEL}" stroke-width="4"/>'
                    f'<path d="M75,{50 + cap} V{ny + cap} H{nx + (6 if left else -6)}" fill="none" stroke-width="8"/>'
                    f'<circle cx="{nx + (4 if left else -4)}" cy="{ny + cap}" r="7" fill="{STEEL_DARK}" stroke-width="3"/>')
            if pressed:
                d = -1 if left else 1
                body += "".join(f'<circle cx="{f(nx + d * (14 + 10 * i))}" cy="{f(ny + cap + (i % 2) * 6 - 3)}" r="{5 - i}" '
                                f'fill="{WHITE}" stroke-width="2"/>' for i in range(3))
            body += '</g>'
            save(f"{P}UTool{k}{'1' if pressed else ''}", w, h, body)
    # 7 the germ killer: a star wand whose star works 178 left of the finger
    save(f"{P}UTool7", 420, 130, f'<g {G}><rect x="76" y="56" width="300" height="26" rx="12" fill="{BLUE}" stroke-width="4"/>'
         f'<rect x="190" y="50" width="60" height="38" rx="12" fill="#2F6BD1" stroke-width="3"/>'
         f'<path d="M32,28 L43,52 L70,56 L50,74 L55,101 L32,88 L9,101 L14,74 L-6,56 L21,52 Z" fill="{YELLOW}" stroke-width="4" '
         f'transform="translate(0,0)"/></g>')
    # 8 the cloth; its dirty side fades in over it while wiping
    save(f"{P}UTool8", 200, 160, f'<g {G}><path d="M20,30 Q100,4 180,30 L172,134 Q100,160 28,134 Z" fill="{MINT2}" stroke-width="4"/>'
         f'<path d="M30,70 Q100,50 170,70 M32,100 Q100,82 168,100" fill="none" stroke="{TEAL}" stroke-width="3"/></g>')
    save(f"{P}UTool8Up", 200, 160, "".join(
        f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r * 0.6:.0f}" fill="{MUD}" fill-opacity="0.85" stroke="{MUD_DARK}" stroke-width="2"/>'
        for x, y, r in [(70, 90, 28), (120, 70, 22), (130, 112, 18), (88, 124, 12)]))
    # 9 the roll-on, its ball at the finger's lower left
    save(f"{P}UTool9", 220, 150, f'<g {G}><rect x="70" y="30" width="60" height="110" rx="22" fill="{ORANGE}" stroke-width="4" transform="rotate(40 100 85)"/>'
         f'<circle cx="52" cy="124" r="18" fill="{WHITE}" stroke-width="4"/></g>')
    # 10 the tweezers: their tips 114 left and 51 below the finger (picture 280 x 160, centre at the finger)
    for holding in (False, True):
        tips = (26, 131)
        body = (f'<g {G}><path d="M260,24 L{tips[0] + 4},{tips[1] - 6} M270,38 L{tips[0] + 8},{tips[1] + 2}" fill="none" stroke-width="10"/>'
                f'<path d="M260,24 L{tips[0] + 4},{tips[1] - 6} M270,38 L{tips[0] + 8},{tips[1] + 2}" fill="none" stroke="{STEEL}" stroke-width="5"/>'
                f'<rect x="236" y="14" width="40" height="30" rx="10" fill="{TEAL}" stroke-width="3" transform="rotate(24 256 29)"/>')
        if holding:
            body += (f'<path d="M{tips[0] - 6},{tips[1] + 22} L{tips[0] - 10},{tips[1] - 4} L{tips[0]},{tips[1] - 16} '
                     f'L{tips[0] + 10},{tips[1] - 2} L{tips[0] + 6},{tips[1] + 22} Z" fill="{GLASS}" stroke-width="3"/>')
        body += '</g>'
        save(f"{P}UTool10{'1' if holding else ''}", 280, 160, body)
    # 11 the scanner: its window 100 above the finger
    save(f"{P}UTool11", 200, 330, f'<g {G}><rect x="74" y="150" width="52" height="170" rx="20" fill="{YELLOW}" stroke-width="4"/>'
         f'<rect x="20" y="10" width="160" height="130" rx="24" fill="{STEEL}" stroke-width="4"/>'
         f'<rect x="40" y="30" width="120" height="86" rx="12" fill="#1E3A5F" stroke-width="3"/>'
         f'<path d="M60,73 H140 M100,42 V104" stroke="{GREEN}" stroke-width="4"/></g>')
    # 12 the first cream tube, nozzle 100 left of the finger; 13 the second, nozzle 130 right
    for k, colour, right in ((12, TEAL, False), (13, CORAL, True)):
        w = 300 if right else 260
        c = w / 2
        for squeezed in (False, True):
            pinch = 8 if squeezed else 0
            if right:
                tube = f'M{c - 110},{26 - pinch} L{c + 60},32 L{c + 60},58 L{c - 110},{64 + pinch} Z'
                cap = f'<rect x="{c + 58}" y="36" width="54" height="18" rx="6" fill="{WHITE}" stroke-width="3"/>'
                tipx = c + 130
            else:
                tube = f'M{c + 110},{26 - pinch} L{c - 40},32 L{c - 40},58 L{c + 110},{64 + pinch} Z'
                cap = f'<rect x="{c - 84}" y="36" width="46" height="18" rx="6" fill="{WHITE}" stroke-width="3"/>'
                tipx = c - 100
            blob = (f'<ellipse cx="{tipx}" cy="45" rx="14" ry="11" fill="{CREAM}" stroke-width="3"/>' if squeezed else "")
            save(f"{P}UTool{k}{'1' if squeezed else ''}", w, 90, f'<g {G}><path d="{tube}" fill="{colour}" stroke-width="4"/>{cap}{blob}</g>')
    # 14 the plaster roll in hand
    save(f"{P}UTool14", 160, 150, f'<g {G}>{plaster_roll(80, 72)}</g>')


if __name__ == "__main__":
    make_leg()
    make_leg_dust()
    make_close_up()
    make_nail()
    make_glass()
    make_creams_and_wraps()
    make_germ_popup()
    make_germ_splash()
    make_bones()
    make_xray_films()
    make_dish()
    make_tools()
    make_held_tools()
