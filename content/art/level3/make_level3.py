#!/usr/bin/env python3
"""Writes the SVG sources of level 3's pictures (the operation) into this folder: python3 make_level3.py

The leg, its overlays and the wound frames share one outline and one frame, and the bone puzzle is one bone
cut into nine pieces, so they are written from here; the SVGs are kept with the change. A picture's size is
its hit box:

- the overlays on the leg (hair, foam, wet skin) are as large as the shin, so that a tool whose working tip
  sits far from the finger (spray, foam, trimmer) still rubs over them while the finger follows the hint;
- the line, the dust, the cement and the cut are drawn narrow in the middle of a wide clear box: the pen,
  the cutter, the laser and the cement gun work well to the side of the finger;
- held tools are drawn around the finger (the picture's centre, or the laser's anchor) with their working
  tip where the level places its probe, and their children (spray, foam, drop, beam) where the level puts
  them.

Layer coordinates are origin bottom-left, y up; `Pic.at` turns them into the picture's own (y down).
Pictures drawn over the leg read on both skins: they never use the skin colour.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from toolart import (  # noqa: E402
    BLUE, CORAL, CREAM, CREAM_SHADE, G, GREEN, INK, ORANGE, PINK, SKIN, STEEL, STEEL_DARK, WHITE, YELLOW, Pic, f,
    save as save_in, smooth)

import overleg  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
P = "QRV_120521_V3"

TISSUE, TISSUE_DARK = "#FF9FA8", "#E87A86"
BONE, BONE_SHADE = "#FFF3D6", "#E8D3A8"
WATER = "#BFE6FF"
IODINE, IODINE_DARK = "#F4A261", "#D9822B"
HAIR = "#2E1E14"


def save(name, w, h, body, defs=""):
    save_in(HERE, name, w, h, body, defs)


# --- the leg -------------------------------------------------------------------------------------
# Close up and upright: the knee at the bottom of the screen, the shin up the middle, the ankle near the
# top; drawn 256 beyond the canvas above and below like the room, for tall screens.

LEG = Pic(768, 1536, 384, 512)
LEFT = [(120, -256), (128, 0), (116, 120), (146, 250), (160, 400), (176, 600), (198, 800), (222, 950),
        (212, 1050), (198, 1160), (206, 1280)]
RIGHT = [(560, -256), (552, 0), (562, 120), (522, 250), (506, 400), (490, 600), (468, 800), (450, 950),
         (462, 1050), (476, 1160), (470, 1280)]


def leg_outline(pic, grow=0.0):
    pts = [(x - grow, y) for x, y in LEFT] + [(x + grow, y) for x, y in reversed(RIGHT)]
    return smooth([pic.at(x, y) for x, y in pts])


def leg_clip(pic, cid="leg"):
    return f'<clipPath id="{cid}"><path d="{leg_outline(pic)}"/></clipPath>'


def make_leg():
    p = LEG
    for n, (skin, shade) in SKIN.items():
        knee = p.at(340, 110)
        shin = smooth([p.at(x, y) for x, y in [(300, 250), (318, 500), (330, 800), (340, 930)]], closed=False)
        ank_l, ank_r = p.at(226, 1010), p.at(452, 1006)
        body = f'''
<g {G}>
  <path d="{leg_outline(p)}" fill="{shade}" stroke="none"/>
  <g clip-path="url(#leg)"><path d="{leg_outline(Pic(p.w, p.h, p.cx - 26, p.cy))}" fill="{skin}" stroke="none"/></g>
  <path d="{leg_outline(p)}" fill="none" stroke-width="4"/>
  <path d="M{f(knee[0] - 70)},{f(knee[1] + 20)} Q{f(knee[0])},{f(knee[1] + 70)} {f(knee[0] + 70)},{f(knee[1] + 20)}" fill="none" stroke="{shade}" stroke-width="7"/>
  <path d="{shin}" fill="none" stroke="{shade}" stroke-width="6" stroke-opacity="0.6"/>
  <path d="M{f(ank_l[0])},{f(ank_l[1])} q22,-16 40,-2 M{f(ank_r[0])},{f(ank_r[1])} q-22,-16 -40,-2" fill="none" stroke="{shade}" stroke-width="6"/>
</g>'''
        save(f"{P}Leg{n}", p.w, p.h, body, leg_clip(p))


OVER = Pic(460, 900, 339, 397)  # hair, foam, wet skin: the whole shin


def make_overlays():
    p = OVER
    clip = leg_clip(p)
    rnd = random.Random(3)
    hairs = []
    for _ in range(170):
        x, y = rnd.uniform(150, 540), rnd.uniform(-40, 840)
        a, b = p.at(x, y)
        dx, dy = rnd.uniform(6, 12), rnd.uniform(-16, -10)
        hairs.append(f'M{f(a)},{f(b)} q{f(dx * 0.3)},{f(dy * 0.6)} {f(dx)},{f(dy)}')
    save(f"{P}LegHair", p.w, p.h,
         f'<g clip-path="url(#leg)"><path d="{" ".join(hairs)}" fill="none" stroke="{HAIR}" stroke-width="3" '
         f'stroke-linecap="round"/></g>', clip)
    # Foam and wet skin are rubbed over this whole box (it is their hit box), but neither may show its
    # edge: both thin out toward the box's edges, and both are drawn as small outlined things (bubbles,
    # drops) over a soft sheen, never as a see-through wash that turns dark skin grey.
    def scatter(count, r_lo, r_hi, gap, seed):
        rng = random.Random(seed)
        placed = []
        for _ in range(count * 40):
            if len(placed) >= count:
                break
            x, y = rng.uniform(20, p.w - 20), rng.uniform(20, p.h - 20)
            # fewer toward the edges: accept by the distance from the middle
            ex, ey = (x - p.w / 2) / (p.w / 2), (y - p.h / 2) / (p.h / 2)
            if rng.random() < max(abs(ex), abs(ey)) ** 3:
                continue
            r = rng.uniform(r_lo, r_hi)
            if all(math.hypot(x - a, y - b) > r + c + gap for a, b, c in placed):
                placed.append((x, y, r))
        return placed

    foam = scatter(420, 7, 14, -7, 5)
    defs, shine = overleg.sheen("foamsheen", p.w / 2, p.h / 2, p.w / 2, p.h / 2, strength=0.14, glints=0)
    save(f"{P}LegFoam", p.w, p.h, f'''
<g clip-path="url(#leg)">{shine}{overleg.bubbles(foam, edge=BLUE)}</g>''', clip + defs)
    wet = scatter(70, 6, 11, 6, 7)
    defs, shine = overleg.sheen("wetsheen", p.w / 2, p.h / 2, p.w / 2, p.h / 2, strength=0.18, glints=0)
    streaks = "".join(
        f'<path d="{smooth([p.at(x, y0), p.at(x + 8, (y0 + y1) / 2), p.at(x - 4, y1)], closed=False)}" fill="none" '
        f'stroke="{WHITE}" stroke-opacity="0.55" stroke-width="5" stroke-linecap="round" stroke-dasharray="46 18"/>'
        for x, y0, y1 in ((250, 120, 300), (262, 420, 600), (430, 180, 330), (420, 500, 690), (300, 700, 790)))
    save(f"{P}LegDrop", p.w, p.h, f'''
<g clip-path="url(#leg)">{shine}{streaks}{overleg.drops(wet)}</g>''', clip + defs)


def spot(cx, cy, r, fill, edge, opacity=1.0, seed=1):
    import random
    rnd = random.Random(seed)
    pts = []
    for i in range(12):
        a = i / 12 * 2 * math.pi
        k = r * rnd.uniform(0.8, 1.08)
        pts.append((cx + math.cos(a) * k, cy + math.sin(a) * k * 1.1))
    return f'<path d="{smooth(pts)}" fill="{fill}" fill-opacity="{opacity}" stroke="{edge}" stroke-width="3"/>'


def make_antiseptic():
    save(f"{P}YDrop", 150, 150, spot(75, 75, 48, IODINE, IODINE_DARK, 0.9) +
         f'<ellipse cx="62" cy="62" rx="14" ry="9" fill="{WHITE}" fill-opacity="0.6"/>')
    p = Pic(300, 460, 338, 578)
    save(f"{P}YDropSpread", p.w, p.h, spot(150, 230, 120, IODINE, IODINE_DARK, 0.55, seed=4) +
         f'<path d="M96,150 q30,-30 70,-26" fill="none" stroke="{WHITE}" stroke-opacity="0.6" stroke-width="8" stroke-linecap="round"/>')
    save(f"{P}InjecRedMark", 70, 70, f'<circle cx="35" cy="35" r="16" fill="{CORAL}" fill-opacity="0.75" stroke="#D64545" stroke-width="3"/>'
                                     f'<circle cx="35" cy="35" r="4" fill="#D64545"/>')


# --- the cut, the line and what lies in the opened cut ------------------------------------------
CUT = Pic(240, 420, 323, 660)
CUT_X, CUT_TOP, CUT_BOTTOM = 323, 830, 490


def opening(width, inner):
    """The cut opened to `width` (0: a closed line), with `inner` drawn inside it."""
    top, bottom = CUT.at(CUT_X, CUT_TOP), CUT.at(CUT_X, CUT_BOTTOM)
    x = top[0]
    if width <= 0:
        return (f'<path d="M{f(x)},{f(top[1])} L{f(x)},{f(bottom[1])}" stroke="{TISSUE_DARK}" stroke-width="9" stroke-linecap="round"/>'
                f'<path d="M{f(x)},{f(top[1])} L{f(x)},{f(bottom[1])}" stroke="#D64545" stroke-width="4" stroke-linecap="round"/>')
    w = width / 2
    lens = (f'M{f(x)},{f(top[1])} C{f(x - w * 1.3)},{f(top[1] + 70)} {f(x - w * 1.3)},{f(bottom[1] - 70)} {f(x)},{f(bottom[1])} '
            f'C{f(x + w * 1.3)},{f(bottom[1] - 70)} {f(x + w * 1.3)},{f(top[1] + 70)} {f(x)},{f(top[1])} Z')
    return (f'<defs><clipPath id="open"><path d="{lens}"/></clipPath></defs>'
            f'<path d="{lens}" fill="{TISSUE}" stroke="none"/>'
            f'<g clip-path="url(#open)">{inner}</g>'
            f'<path d="{lens}" fill="none" stroke="{TISSUE_DARK}" stroke-width="8"/>'
            f'<path d="{lens}" fill="none" {G} stroke-width="3"/>')


def bone_in_cut(crack=False, cement=False, mended=False):
    x = CUT.at(CUT_X, 0)[0]
    body = (f'<rect x="{f(x - 44)}" y="0" width="88" height="{CUT.h}" rx="30" fill="{BONE}" {G} stroke-width="3"/>'
            f'<path d="M{f(x - 26)},20 V{CUT.h - 20}" stroke="{WHITE}" stroke-width="8" stroke-linecap="round"/>'
            f'<path d="M{f(x + 26)},20 V{CUT.h - 20}" stroke="{BONE_SHADE}" stroke-width="8" stroke-linecap="round"/>')
    y = CUT.at(0, 653)[1]
    zig = f'M{f(x - 48)},{f(y)} l16,-8 l14,10 l14,-10 l14,10 l14,-8 l16,8'
    if crack or mended:
        body += f'<path d="{zig}" fill="none" stroke="{BONE_SHADE}" stroke-width="{10 if crack else 6}" stroke-linejoin="round"/>'
    if cement:
        body += f'<path d="{zig}" fill="none" stroke="{WHITE}" stroke-width="9" stroke-linejoin="round"/>'
    return body


def make_cuts():
    for k, width in {1: 0, 2: 22, 3: 50, 4: 84, 5: 118, 6: 150}.items():
        save(f"{P}Cut{k}", CUT.w, CUT.h, opening(width, bone_in_cut() if k >= 4 else ""))
    save(f"{P}CloseA1", CUT.w, CUT.h, opening(150, bone_in_cut(mended=True)))
    for k, width in {2: 150, 3: 96, 4: 40, 5: 0}.items():
        save(f"{P}CloseA{k}", CUT.w, CUT.h, opening(width, bone_in_cut(mended=True, cement=True)))
    for n in range(1, 8):
        save(f"{P}Stitch{n + 1}", CUT.w, CUT.h, opening(0, "") + "".join(stitch(y) for y in STITCH_YS[:n]))
    # the marker's line: thin in a wide box (the pen's and the cutter's tips work left of the finger)
    p = Pic(300, 360, 323, 660)
    top, bottom = p.at(CUT_X, CUT_TOP), p.at(CUT_X, CUT_BOTTOM)
    # a light halo under the dashes, so that the line reads on either skin
    line = f'M{f(top[0])},{f(top[1])} L{f(bottom[0])},{f(bottom[1])}'
    save(f"{P}MarkLine", p.w, p.h,
         f'<path d="{line}" stroke="{WHITE}" stroke-opacity="0.75" stroke-width="12" stroke-linecap="round" '
         f'stroke-dasharray="14 10"/>'
         f'<path d="{line}" stroke="#6A3FB5" stroke-width="6" stroke-linecap="round" stroke-dasharray="14 10"/>')


STITCH_YS = [819, 768, 714, 663, 612, 560, 506]


def stitch(y):
    a, b = CUT.at(CUT_X - 17, y + 6), CUT.at(CUT_X + 17, y - 6)
    return (f'<path d="M{f(a[0])},{f(a[1])} L{f(b[0])},{f(b[1])}" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>'
            f'<path d="M{f(a[0])},{f(a[1])} L{f(b[0])},{f(b[1])}" stroke="{BLUE}" stroke-width="4" stroke-linecap="round"/>')


def make_cut_parts():
    import random
    rnd = random.Random(8)
    p = Pic(420, 300, 322, 653)  # the laser's spot works right of the finger: a wide box
    specks = []
    for _ in range(26):
        a, b = p.at(rnd.uniform(290, 356), rnd.uniform(540, 770))
        specks.append(f'<circle cx="{f(a)}" cy="{f(b)}" r="{f(rnd.uniform(4, 8))}" fill="#B59A7A" stroke="{INK}" stroke-width="1.5"/>')
    save(f"{P}CutDust", p.w, p.h, "".join(specks))
    p = Pic(220, 200, 322, 653)
    a = p.at(274, 653)
    save(f"{P}CutCreck", p.w, p.h,
         f'<path d="M{f(a[0])},{f(a[1])} l16,-8 l14,10 l14,-10 l14,10 l14,-8 l16,8" fill="none" stroke="#9E7B52" '
         f'stroke-width="7" stroke-linejoin="round" stroke-linecap="round"/>'
         f'<path d="M{f(a[0] + 30)},{f(a[1] + 2)} l4,16 M{f(a[0] + 58)},{f(a[1] + 2)} l-3,-16" stroke="#9E7B52" stroke-width="4" stroke-linecap="round"/>')
    p = Pic(420, 120, 324, 656)  # the gun's nozzle works far left of the finger
    a = p.at(274, 653)
    save(f"{P}CloseCement", p.w, p.h,
         f'<path d="M{f(a[0])},{f(a[1])} l16,-8 l14,10 l14,-10 l14,10 l14,-8 l16,8" fill="none" stroke="{INK}" '
         f'stroke-width="13" stroke-linejoin="round" stroke-linecap="round"/>'
         f'<path d="M{f(a[0])},{f(a[1])} l16,-8 l14,10 l14,-10 l14,10 l14,-8 l16,8" fill="none" stroke="{WHITE}" '
         f'stroke-width="8" stroke-linejoin="round" stroke-linecap="round"/>')


def make_creams():
    p = Pic(200, 380, 322, 653)
    top, bottom = p.at(CUT_X, 820), p.at(CUT_X, 500)
    # faded out while rubbed in: dabs along the cut in a sheen, cream at every step of the fade
    defs, body = overleg.cream("cream", (top[0] + bottom[0]) / 2, (top[1] + bottom[1]) / 2, 30,
                               (bottom[1] - top[1]) / 2 + 14)
    save(f"{P}Cream", p.w, p.h, body, defs)
    # the cream rubbed in along the closed cut: a soft sheen that fades out well inside the bandage
    p = Pic(280, 440, 334, 661)
    mx, my = p.at(CUT_X, 660)
    defs, sheen = overleg.sheen("creams", mx, my, 64, 176, strength=0.26, glints=3)
    save(f"{P}CreamS", p.w, p.h, sheen, defs)


def make_bandages():
    # Three turns of gauze wound round the shin, each following the leg's own outline (never wider than the
    # leg), overlapping the one below so that no skin shows between them; shaded toward the sides, with
    # the weave running slant, as a band wound round a limb.
    p = Pic(480, 540, 334, 661)
    outline = leg_outline(p)
    clip = f'<clipPath id="band"><path d="{leg_outline(p, grow=1.5)}"/></clipPath>'
    bands = {1: (630, 860), 2: (505, 690), 3: (400, 565)}
    for k, (lo, hi) in bands.items():
        y0, y1 = p.at(0, hi)[1], p.at(0, lo)[1]
        sag, tilt = 16, 10 * (1 if k % 2 else -1)
        band = (f'M-20,{f(y0 - tilt)} Q{p.w / 2},{f(y0 + 2 * sag)} {p.w + 20},{f(y0 + tilt)} '
                f'L{p.w + 20},{f(y1 + tilt)} Q{p.w / 2},{f(y1 + 2 * sag)} -20,{f(y1 - tilt)} Z')
        weave = "".join(f'<path d="M{f(x)},{f(y0 - 10)} l{f(60 * (1 if k % 2 else -1))},{f(y1 - y0 + 40)}" fill="none" '
                        f'stroke="{CREAM_SHADE}" stroke-width="3" stroke-opacity="0.8"/>' for x in range(-40, p.w + 60, 34))
        fold = (f'<path d="M-20,{f(y0 - tilt + 14)} Q{p.w / 2},{f(y0 + 2 * sag + 14)} {p.w + 20},{f(y0 + tilt + 14)}" '
                f'fill="none" stroke="{CREAM_SHADE}" stroke-width="5"/>')
        body = (f'<defs><clipPath id="strip"><path d="{band}"/></clipPath></defs>'
                f'<g clip-path="url(#band)"><path d="{band}" fill="{WHITE}" stroke="none"/>'
                f'<g clip-path="url(#strip)">{weave}{fold}<path d="{outline}" fill="none" stroke="{CREAM_SHADE}" stroke-width="34"/>'
                f'<path d="{outline}" fill="none" stroke="#CFC7DD" stroke-width="12"/>'
                f'<path d="{outline}" fill="none" {G} stroke-width="4"/></g>'
                f'<path d="{band}" fill="none" {G} stroke-width="4"/></g>')
        save(f"{P}Pato{k}", p.w, p.h, body, clip)


# --- tray tools (they stand or lie on the common tray) ------------------------------------------

def bottle(w, h, body_col, cap_col, nozzle_left=True):
    cx = w / 2
    return (f'<g {G}>'
            f'<rect x="{f(cx - 44)}" y="{f(h * 0.32)}" width="88" height="{f(h * 0.64)}" rx="22" fill="{body_col}" stroke-width="4"/>'
            f'<rect x="{f(cx - 30)}" y="{f(h * 0.48)}" width="60" height="{f(h * 0.26)}" rx="8" fill="{WHITE}" stroke-width="3"/>'
            f'<path d="M{f(cx - 14)},{f(h * 0.56)} h28 M{cx},{f(h * 0.52)} v26" stroke="{CORAL}" stroke-width="6"/>'
            f'<rect x="{f(cx - 24)}" y="{f(h * 0.14)}" width="48" height="{f(h * 0.2)}" rx="8" fill="{cap_col}" stroke-width="3"/>'
            + (f'<path d="M{f(cx - 24)},{f(h * 0.17)} h-28 v18 h28 Z" fill="{cap_col}" stroke-width="3"/>' if nozzle_left else '')
            + f'<path d="M{f(cx + 24)},{f(h * 0.22)} q22,4 24,30 l-12,4 q-4,-14 -12,-16 Z" fill="{cap_col}" stroke-width="3"/>'
            f'<path d="M{f(cx - 30)},{f(h * 0.38)} v{f(h * 0.5)}" stroke="{WHITE}" stroke-opacity="0.7" stroke-width="6"/>'
            '</g>')


def held_bottle():
    """The spray bottle in the hand (220 x 336): body round the finger (110, 168), nozzle at the top left."""
    return (f'<g {G}>'
            f'<rect x="50" y="96" width="120" height="232" rx="30" fill="{BLUE}" stroke-width="4"/>'
            f'<rect x="70" y="150" width="80" height="80" rx="10" fill="{WHITE}" stroke-width="3"/>'
            f'<path d="M92,190 h36 M110,172 v36" stroke="{CORAL}" stroke-width="8"/>'
            f'<rect x="80" y="62" width="60" height="38" rx="8" fill="{CORAL}" stroke-width="3"/>'
            f'<path d="M80,10 H150 Q160,10 160,22 V58 Q160,66 150,66 H70 Q62,66 62,56 V30 H6 V10 Z" fill="{CORAL}" stroke-width="4"/>'
            f'<path d="M150,66 q26,6 26,40 l-14,4 q-4,-22 -16,-26 Z" fill="{CORAL}" stroke-width="3"/>'
            f'<path d="M62,110 v200" stroke="{WHITE}" stroke-opacity="0.7" stroke-width="8"/>'
            '</g>')


def held_foam():
    """The foam can in the hand (194 x 282): body round the finger (97, 141), nozzle to the top left."""
    return (f'<g {G}>'
            f'<rect x="52" y="70" width="90" height="206" rx="16" fill="{PINK}" stroke-width="4"/>'
            f'<rect x="52" y="140" width="90" height="56" fill="{WHITE}" stroke-width="3"/>'
            + "".join(f'<circle cx="{97 + dx}" cy="168" r="8" fill="{WATER}" stroke-width="2"/>' for dx in (-24, 0, 24))
            + f'<rect x="66" y="40" width="62" height="32" rx="6" fill="{STEEL}" stroke-width="3"/>'
            f'<path d="M86,40 V18 H14 V6 H100 V40 Z" fill="{STEEL}" stroke-width="3"/>'
            f'<path d="M64,84 v180" stroke="{WHITE}" stroke-opacity="0.7" stroke-width="7"/>'
            '</g>')


def foam_can(w, h):
    cx = w / 2
    return (f'<g {G}>'
            f'<rect x="{f(cx - 40)}" y="{f(h * 0.28)}" width="80" height="{f(h * 0.68)}" rx="14" fill="{PINK}" stroke-width="4"/>'
            f'<rect x="{f(cx - 40)}" y="{f(h * 0.5)}" width="80" height="{f(h * 0.2)}" fill="{WHITE}" stroke-width="3"/>'
            + "".join(f'<circle cx="{f(cx + dx)}" cy="{f(h * 0.6)}" r="7" fill="{WATER}" stroke-width="2"/>' for dx in (-20, 0, 20))
            + f'<rect x="{f(cx - 26)}" y="{f(h * 0.16)}" width="52" height="{f(h * 0.13)}" rx="6" fill="{STEEL}" stroke-width="3"/>'
            f'<path d="M{f(cx - 10)},{f(h * 0.16)} v-14 h-26 v10 h14 v4 Z" fill="{STEEL}" stroke-width="3"/>'
            f'<path d="M{f(cx - 28)},{f(h * 0.33)} v{f(h * 0.55)}" stroke="{WHITE}" stroke-opacity="0.7" stroke-width="6"/>'
            '</g>')


def trimmer(w, h, angle=0):
    cx, cy = w / 2, h / 2
    L = max(w, h) * 0.9
    return (f'<g transform="rotate({angle} {f(cx)} {f(cy)})" {G}>'
            f'<rect x="{f(cx - 36)}" y="{f(cy - L / 2 + 40)}" width="72" height="{f(L - 40)}" rx="34" fill="{ORANGE}" stroke-width="4"/>'
            f'<rect x="{f(cx - 50)}" y="{f(cy - L / 2)}" width="100" height="46" rx="10" fill="{STEEL}" stroke-width="4"/>'
            + "".join(f'<path d="M{f(cx - 44 + i * 11)},{f(cy - L / 2)} v-10" stroke-width="3"/>' for i in range(9))
            + f'<circle cx="{f(cx)}" cy="{f(cy + 10)}" r="14" fill="{WHITE}" stroke-width="3"/>'
            f'<path d="M{f(cx - 22)},{f(cy - L / 2 + 70)} v{f(L * 0.5)}" stroke="{WHITE}" stroke-opacity="0.6" stroke-width="6"/>'
            '</g>')


def towel(w, h, folded=True):
    if folded:
        return (f'<g {G}><rect x="10" y="{f(h * 0.3)}" width="{w - 20}" height="{f(h * 0.6)}" rx="16" fill="{YELLOW}" stroke-width="4"/>'
                f'<rect x="10" y="{f(h * 0.12)}" width="{w - 20}" height="{f(h * 0.3)}" rx="14" fill="#FFE3A3" stroke-width="4"/>'
                f'<path d="M24,{f(h * 0.78)} H{w - 24}" stroke="{WHITE}" stroke-width="5" stroke-dasharray="10 8"/></g>')
    pts = [(20, h * 0.3), (w * 0.5, 12), (w - 16, h * 0.25), (w - 30, h * 0.8), (w * 0.4, h - 12), (14, h * 0.75)]
    return (f'<g {G}><path d="{smooth(pts)}" fill="{YELLOW}" stroke-width="4"/>'
            f'<path d="M{f(w * 0.25)},{f(h * 0.4)} q{f(w * 0.25)},-20 {f(w * 0.5)},0 M{f(w * 0.25)},{f(h * 0.6)} q{f(w * 0.25)},-20 {f(w * 0.5)},0" fill="none" stroke="#FFE3A3" stroke-width="6"/></g>')


def dropper(tip, back, bulb_col=CORAL, squeezed=False):
    """A dropper from its tip to the back end of its bulb (picture coordinates)."""
    (x0, y0), (x1, y1) = tip, back
    ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
    L = math.hypot(x1 - x0, y1 - y0)
    bw = 30 if squeezed else 44
    return (f'<g transform="translate({f(x0)},{f(y0)}) rotate({f(ang)})" {G}>'
            f'<path d="M0,-4 L{f(L * 0.42)},-13 V13 L0,4 Z" fill="{WATER}" stroke-width="3"/>'
            f'<path d="M{f(L * 0.05)},0 L{f(L * 0.35)},0" stroke="{IODINE}" stroke-width="6"/>'
            f'<rect x="{f(L * 0.42)}" y="-17" width="{f(L * 0.1)}" height="34" rx="4" fill="{STEEL}" stroke-width="3"/>'
            f'<rect x="{f(L * 0.52)}" y="{-bw / 2}" width="{f(L * 0.48)}" height="{bw}" rx="{bw / 2}" fill="{bulb_col}" stroke-width="4"/>'
            f'<path d="M{f(L * 0.6)},{-bw / 2 + 8} H{f(L * 0.9)}" stroke="{WHITE}" stroke-opacity="0.6" stroke-width="5"/>'
            '</g>')


def drop_shape(cx, cy, r, fill, edge):
    return (f'<path d="M{f(cx)},{f(cy - r * 1.7)} C{f(cx + r)},{f(cy - r * 0.4)} {f(cx + r)},{f(cy + r)} {f(cx)},{f(cy + r)} '
            f'C{f(cx - r)},{f(cy + r)} {f(cx - r)},{f(cy - r * 0.4)} {f(cx)},{f(cy - r * 1.7)} Z" fill="{fill}" stroke="{edge}" stroke-width="3"/>')


def swab(tip, back, tip_col=WHITE):
    (x0, y0), (x1, y1) = tip, back
    ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
    L = math.hypot(x1 - x0, y1 - y0)
    return (f'<g transform="translate({f(x0)},{f(y0)}) rotate({f(ang)})" {G}>'
            f'<rect x="10" y="-6" width="{f(L - 10)}" height="12" rx="6" fill="{WHITE}" stroke-width="3"/>'
            f'<ellipse cx="8" cy="0" rx="30" ry="19" fill="{tip_col}" stroke-width="4"/>'
            f'<path d="M-6,-7 q10,-6 22,0" fill="none" stroke="{CREAM_SHADE}" stroke-width="4"/>'
            '</g>')


def syringe(w, h, push, full=True, angle=0):
    """An upright syringe, needle down, its tip at the bottom of the picture; push 0..1 of the plunger."""
    cx = w / 2
    barrel_top, barrel_bot = h * 0.2, h * 0.78
    level = barrel_top + 20 + (barrel_bot - barrel_top - 20) * push
    liquid = (f'<rect x="{f(cx - 24)}" y="{f(level)}" width="48" height="{f(barrel_bot - level)}" fill="{GREEN}" stroke="none"/>'
              if full and push < 1 else '')
    return (f'<g transform="rotate({angle} {f(cx)} {f(h / 2)})" {G}>'
            f'<path d="M{f(cx)},{f(h - 6)} V{f(barrel_bot + 30)}" stroke="{STEEL_DARK}" stroke-width="5"/>'
            f'<path d="M{f(cx)},{f(h - 6)} V{f(barrel_bot + 30)}" stroke="{STEEL}" stroke-width="2"/>'
            f'<rect x="{f(cx - 12)}" y="{f(barrel_bot)}" width="24" height="32" rx="5" fill="{STEEL}" stroke-width="3"/>'
            f'<rect x="{f(cx - 28)}" y="{f(barrel_top)}" width="56" height="{f(barrel_bot - barrel_top)}" rx="8" fill="{WHITE}" fill-opacity="0.85" stroke-width="4"/>'
            + liquid
            + f'<rect x="{f(cx - 24)}" y="{f(level - 12)}" width="48" height="12" rx="3" fill="{INK}" stroke="none"/>'
            f'<path d="M{f(cx)},{f(level - 12)} V{f(barrel_top - 70 + (level - barrel_top - 20))}" stroke="{STEEL_DARK}" stroke-width="12"/>'
            f'<rect x="{f(cx - 30)}" y="{f(barrel_top - 84 + (level - barrel_top - 20))}" width="60" height="14" rx="7" fill="{STEEL}" stroke-width="3"/>'
            f'<rect x="{f(cx - 44)}" y="{f(barrel_top - 8)}" width="88" height="12" rx="6" fill="{STEEL}" stroke-width="3"/>'
            + "".join(f'<path d="M{f(cx + 8)},{f(barrel_top + 30 + i * 40)} h18" stroke-width="3"/>' for i in range(6))
            + '</g>')


def pen(tip, back):
    (x0, y0), (x1, y1) = tip, back
    ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
    L = math.hypot(x1 - x0, y1 - y0)
    return (f'<g transform="translate({f(x0)},{f(y0)}) rotate({f(ang)})" {G}>'
            f'<path d="M0,0 L34,-14 V14 Z" fill="#7B4FBF" stroke-width="3"/>'
            f'<rect x="30" y="-18" width="{f(L * 0.25)}" height="36" rx="6" fill="{WHITE}" stroke-width="3"/>'
            f'<rect x="{f(30 + L * 0.25)}" y="-20" width="{f(L * 0.75 - 30)}" height="40" rx="14" fill="#7B4FBF" stroke-width="4"/>'
            f'<rect x="{f(L * 0.6)}" y="-26" width="{f(L * 0.3)}" height="10" rx="5" fill="{STEEL}" stroke-width="3"/>'
            '</g>')


def scalpel(tip, back):
    (x0, y0), (x1, y1) = tip, back
    ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
    L = math.hypot(x1 - x0, y1 - y0)
    return (f'<g transform="translate({f(x0)},{f(y0)}) rotate({f(ang)})" {G}>'
            f'<path d="M0,2 Q30,-22 80,-16 L84,12 Q40,14 0,2 Z" fill="{STEEL}" stroke-width="3"/>'
            f'<path d="M8,0 Q40,-14 76,-10" fill="none" stroke="{WHITE}" stroke-width="3"/>'
            f'<rect x="80" y="-14" width="{f(L - 80)}" height="26" rx="10" fill="{CORAL}" stroke-width="4"/>'
            + "".join(f'<path d="M{f(110 + i * 16)},-8 v14" stroke="#D64545" stroke-width="4"/>' for i in range(5))
            + '</g>')


def laser_head(x, y, L=220):
    """A laser handpiece whose emitting end is at (x, y), lying to its left."""
    return (f'<g {G}>'
            f'<rect x="{f(x - L)}" y="{f(y - 26)}" width="{f(L - 30)}" height="52" rx="22" fill="{STEEL}" stroke-width="4"/>'
            f'<rect x="{f(x - L + 40)}" y="{f(y - 26)}" width="40" height="52" fill="{CORAL}" stroke-width="3"/>'
            f'<path d="M{f(x - 32)},{f(y - 18)} L{f(x)},{f(y - 8)} V{f(y + 8)} L{f(x - 32)},{f(y + 18)} Z" fill="{STEEL_DARK}" stroke-width="3"/>'
            f'<circle cx="{f(x)}" cy="{f(y)}" r="7" fill="{CORAL}" stroke-width="2"/>'
            f'<path d="M{f(x - L + 16)},{f(y - 14)} H{f(x - 50)}" stroke="{WHITE}" stroke-opacity="0.7" stroke-width="6"/>'
            '</g>')


def cement_gun(w, h, nozzle, frame=1):
    """A cement gun lying left, its nozzle tip at `nozzle` (picture coordinates); frame 1..7 pushes."""
    nx, ny = nozzle
    push = (frame - 1) / 6
    bx = nx + 60
    return (f'<g {G}>'
            f'<path d="M{f(nx)},{f(ny - 5)} L{f(bx)},{f(ny - 14)} V{f(ny + 14)} L{f(nx)},{f(ny + 5)} Z" fill="{WHITE}" stroke-width="3"/>'
            f'<rect x="{f(bx)}" y="{f(ny - 30)}" width="200" height="60" rx="14" fill="{WATER}" stroke-width="4"/>'
            f'<rect x="{f(bx + 10 + push * 90)}" y="{f(ny - 22)}" width="{f(180 - push * 90)}" height="44" rx="8" fill="{WHITE}" stroke="none"/>'
            f'<path d="M{f(bx + 200)},{f(ny)} H{f(bx + 230 - push * 80 + 80)}" stroke="{STEEL_DARK}" stroke-width="10"/>'
            f'<rect x="{f(bx + 300 - push * 80)}" y="{f(ny - 22)}" width="14" height="44" rx="5" fill="{STEEL}" stroke-width="3"/>'
            f'<path d="M{f(bx + 150)},{f(ny + 30)} l-10,80 h44 l10,-80 Z" fill="{YELLOW}" stroke-width="4"/>'
            f'<path d="M{f(bx + 110)},{f(ny + 30)} q{f(-8 + push * 16)},40 {f(4 + push * 20)},70" fill="none" stroke="{ORANGE}" stroke-width="14"/>'
            + (drop_shape(nx - 6, ny + 12, 8, WHITE, INK) if frame > 2 else '')
            + '</g>')


def needle_holder(w, h, tip):
    """Needle holder lying left to right, its needle's tip at `tip` (picture coordinates)."""
    tx, ty = tip
    jx, jy = tx - 40, ty - 20
    return (f'<g {G}>'
            f'<path d="M{f(jx)},{f(jy)} L{f(jx - 170)},{f(jy - 24)}" stroke="{STEEL_DARK}" stroke-width="12"/>'
            f'<path d="M{f(jx)},{f(jy)} L{f(jx - 170)},{f(jy + 24)}" stroke="{STEEL_DARK}" stroke-width="12"/>'
            f'<path d="M{f(jx)},{f(jy)} L{f(jx - 170)},{f(jy - 24)} M{f(jx)},{f(jy)} L{f(jx - 170)},{f(jy + 24)}" stroke="{STEEL}" stroke-width="6"/>'
            f'<circle cx="{f(jx - 192)}" cy="{f(jy - 30)}" r="22" fill="none" stroke="{INK}" stroke-width="12"/>'
            f'<circle cx="{f(jx - 192)}" cy="{f(jy - 30)}" r="22" fill="none" stroke="{ORANGE}" stroke-width="6"/>'
            f'<circle cx="{f(jx - 192)}" cy="{f(jy + 30)}" r="22" fill="none" stroke="{INK}" stroke-width="12"/>'
            f'<circle cx="{f(jx - 192)}" cy="{f(jy + 30)}" r="22" fill="none" stroke="{ORANGE}" stroke-width="6"/>'
            f'<path d="M{f(jx - 10)},{f(jy)} L{f(jx + 16)},{f(jy)}" stroke="{STEEL_DARK}" stroke-width="14"/>'
            f'<path d="M{f(jx + 6)},{f(jy - 22)} A34,34 0 0 1 {f(tx)},{f(ty)}" fill="none" stroke="{INK}" stroke-width="7"/>'
            f'<path d="M{f(jx + 6)},{f(jy - 22)} A34,34 0 0 1 {f(tx)},{f(ty)}" fill="none" stroke="{STEEL}" stroke-width="3"/>'
            f'<path d="M{f(jx + 6)},{f(jy - 22)} q-30,-20 -60,-4" fill="none" stroke="{BLUE}" stroke-width="4"/>'
            '</g>')


def cream_tube(w, h, nozzle, squeezed=False):
    nx, ny = nozzle
    bh = 40 if squeezed else 60
    L = w - nx - 20
    return (f'<g {G}>'
            f'<rect x="{f(nx)}" y="{f(ny - 10)}" width="34" height="20" rx="4" fill="{WHITE}" stroke-width="3"/>'
            f'<rect x="{f(nx + 30)}" y="{f(ny - 24)}" width="30" height="48" rx="6" fill="{BLUE}" stroke-width="3"/>'
            f'<path d="M{f(nx + 60)},{f(ny - bh / 2)} L{f(nx + L - 14)},{f(ny - 36)} V{f(ny + 36)} L{f(nx + 60)},{f(ny + bh / 2)} Z" fill="{WHITE}" stroke-width="4"/>'
            f'<rect x="{f(nx + L - 16)}" y="{f(ny - 40)}" width="18" height="80" rx="4" fill="{BLUE}" stroke-width="3"/>'
            f'<path d="M{f(nx + 100)},{f(ny - 6)} h60 M{f(nx + 100)},{f(ny + 8)} h40" stroke="{BLUE}" stroke-width="6"/>'
            + (drop_shape(nx - 8, ny, 9, CREAM, INK) if squeezed else '')
            + '</g>')


def bandage_roll(w, h, tail=True):
    cx, cy = w / 2, h / 2
    return (f'<g {G}>'
            + (f'<path d="M{f(cx - 10)},{f(cy + 40)} L{f(cx - 70)},{f(h - 8)} H{f(cx + 40)} L{f(cx + 30)},{f(cy + 30)} Z" fill="{WHITE}" stroke-width="3"/>' if tail else '')
            + f'<rect x="{f(cx - 56)}" y="{f(cy - 46)}" width="112" height="92" rx="20" fill="{WHITE}" stroke-width="4"/>'
            f'<ellipse cx="{f(cx + 56)}" cy="{f(cy)}" rx="22" ry="46" fill="{CREAM_SHADE}" stroke-width="4"/>'
            f'<ellipse cx="{f(cx + 56)}" cy="{f(cy)}" rx="8" ry="16" fill="{STEEL}" stroke-width="3"/>'
            f'<path d="M{f(cx - 40)},{f(cy - 24)} h70 M{f(cx - 40)},{f(cy + 20)} h70" stroke="{CREAM_SHADE}" stroke-width="4"/>'
            '</g>')


# --- the retractor ---------------------------------------------------------------------------------
# PluckerB (the body) is 410 x 300 with its rack low down; the arms PluckerL / PluckerR (70 x 440) stand
# on the rack at (167, 214) and (234, 214) of the body and reach up into the cut, hooking its edges; the
# handle PluckerH hangs from the left arm at (20, 49), turning about its top.
ARM_W, ARM_H = 70, 440


def make_retractor():
    w, h = 410, 300
    rack_y = h - 130  # picture y of the rack (layer y 130 above the body's bottom)
    save(f"{P}PluckerB", w, h, f'''
<g {G}>
  <rect x="60" y="{rack_y - 16}" width="290" height="32" rx="12" fill="{STEEL}" stroke-width="4"/>
  {"".join(f'<path d="M{80 + i * 16},{rack_y - 16} v12" stroke-width="3"/>' for i in range(17))}
  <rect x="330" y="{rack_y - 30}" width="44" height="60" rx="12" fill="{YELLOW}" stroke-width="4"/>
  <path d="M70,{rack_y - 6} H320" stroke="{WHITE}" stroke-opacity="0.7" stroke-width="5"/>
</g>''')
    for side, hook in (("L", 1), ("R", -1)):
        cx = ARM_W / 2
        x_hook = cx + hook * 26
        body = (f'<g {G}>'
                f'<rect x="{cx - 12}" y="30" width="24" height="{ARM_H - 96}" rx="10" fill="{STEEL}" stroke-width="4"/>'
                f'<path d="M{cx},{30} Q{cx},6 {f(x_hook)},12 L{f(x_hook)},36" fill="none" stroke="{INK}" stroke-width="16"/>'
                f'<path d="M{cx},{30} Q{cx},6 {f(x_hook)},12 L{f(x_hook)},36" fill="none" stroke="{STEEL}" stroke-width="9"/>'
                f'<rect x="{cx - 22}" y="{ARM_H - 84}" width="44" height="44" rx="10" fill="{STEEL_DARK}" stroke-width="4"/>'
                f'<path d="M{cx - 5},44 V{ARM_H - 110}" stroke="{WHITE}" stroke-opacity="0.7" stroke-width="5"/>'
                '</g>')
        save(f"{P}Plucker{side}", ARM_W, ARM_H, body)
    # the handle: a winged key hanging from its pivot at the top (anchor (0.5, 0.9))
    hw, hh = 110, 130
    save(f"{P}PluckerH", hw, hh, f'''
<g {G}>
  <rect x="{hw / 2 - 9}" y="6" width="18" height="70" rx="6" fill="{STEEL_DARK}" stroke-width="3"/>
  <path d="M8,84 Q{hw / 2},62 {hw - 8},84 Q{hw - 4},116 {hw / 2},112 Q4,116 8,84 Z" fill="{YELLOW}" stroke-width="4"/>
  <circle cx="{hw / 2}" cy="13" r="9" fill="{STEEL}" stroke-width="3"/>
  <path d="M26,92 Q{hw / 2},80 {hw - 26},92" fill="none" stroke="{WHITE}" stroke-width="5"/>
</g>''')
    # its picture in the tray: the same instrument, small
    tw, th = 240, 170
    save(f"{P}Tool11", tw, th, f'''
<g {G}>
  <rect x="30" y="{th - 52}" width="180" height="22" rx="9" fill="{STEEL}" stroke-width="4"/>
  <rect x="78" y="26" width="16" height="{th - 60}" rx="6" fill="{STEEL}" stroke-width="3"/>
  <rect x="132" y="26" width="16" height="{th - 60}" rx="6" fill="{STEEL}" stroke-width="3"/>
  <path d="M86,26 q0,-14 14,-12 M140,26 q0,-14 -14,-12" fill="none" stroke-width="6"/>
  <rect x="196" y="{th - 62}" width="30" height="42" rx="9" fill="{YELLOW}" stroke-width="3"/>
  <path d="M62,{th - 24} q24,-10 48,0 q-4,18 -24,18 q-20,0 -24,-18 Z" fill="{YELLOW}" stroke-width="3"/>
</g>''')


# --- held tools and their tray pictures ------------------------------------------------------------

# How far a standing tray tool is drawn above its picture's centre: its slot puts the centre about 40 units
# too low for the foot to stand on the tray's cloth, so the picture is that much taller below, blank.
STAND_LIFT = 40


def save_standing(name, w, h, body):
    save(name, w, h + 2 * STAND_LIFT, body)


def make_tools():
    # tray pictures: standing ones rise from the tray's cloth, lying ones lie on it
    save_standing(f"{P}Tool1", 150, 260, bottle(150, 260, BLUE, CORAL))
    save_standing(f"{P}Tool4", 150, 260, bottle(150, 260, BLUE, CORAL))
    save_standing(f"{P}Tool2", 140, 260, foam_can(140, 260))
    save(f"{P}Tool3", 290, 120, trimmer(290, 120, 90))
    save(f"{P}Tool5", 240, 120, towel(240, 120))
    w, h = 130, 220  # a little brown bottle with its dropper
    save_standing(f"{P}Tool6", w, h, f'''
<g {G}>
  <rect x="20" y="90" width="90" height="124" rx="20" fill="{IODINE_DARK}" stroke-width="4"/>
  <rect x="34" y="124" width="62" height="52" rx="8" fill="{WHITE}" stroke-width="3"/>
  <path d="M52,150 h26 M65,137 v26" stroke="{CORAL}" stroke-width="6"/>
  <rect x="40" y="64" width="50" height="30" rx="6" fill="{STEEL}" stroke-width="3"/>
  <rect x="46" y="8" width="38" height="60" rx="18" fill="{CORAL}" stroke-width="4"/>
</g>''')
    save(f"{P}Tool7", 270, 130, swab((40, 96), (250, 30)))
    save(f"{P}Tool71", 270, 130, swab((40, 96), (250, 30), IODINE))
    save(f"{P}Tool8", 320, 110, f'<g transform="translate(160,55) rotate(-90) translate(-40,-160)">{syringe(80, 320, 0)}</g>')
    save(f"{P}Tool81", 320, 110, f'<g transform="translate(160,55) rotate(-90) translate(-40,-160)">{syringe(80, 320, 1, full=False)}</g>')
    save(f"{P}Tool9", 320, 100, pen((20, 62), (300, 40)))
    save(f"{P}Tool10", 330, 100, scalpel((20, 60), (310, 44)))
    save(f"{P}Tool12", 300, 130, laser_head(280, 65, 250))
    # drawn a little smaller, so that the gun and its handle lie on the tray inside the picture
    save(f"{P}Tool13", 340, 150, f'<g transform="translate(10,12) scale(0.85)">{cement_gun(374, 140, (0, 30), 1)}</g>')
    save(f"{P}Tool14", 300, 180, needle_holder(300, 180, (284, 104)))
    save(f"{P}Tool15", 300, 110, cream_tube(300, 110, (20, 55)))
    save(f"{P}Tool16", 200, 160, bandage_roll(200, 160, tail=False))

    # held: the spray bottle's nozzle is at (1, 317) of its 220 x 336 picture, where its spray comes out
    # and where the probe sits (finger + (-108, 149))
    save(f"{P}UTool11", 220, 336, held_bottle())
    # foam can: the foam sits at (14, 281) (finger + (-83, 140)), at the end of its nozzle
    save(f"{P}UTool2", 194, 282, held_foam())
    save(f"{P}U2Foam", 70, 60, f'<g {G}><circle cx="26" cy="34" r="18" fill="{WHITE}" stroke-width="3"/>'
                               f'<circle cx="44" cy="26" r="15" fill="{WHITE}" stroke-width="3"/>'
                               f'<circle cx="44" cy="42" r="12" fill="{WHITE}" stroke-width="3"/></g>')
    # trimmer: upright, its blades at (70, 332) (finger + (-14, 152))
    save(f"{P}UTool3", 168, 360, f'<g transform="translate(-56,0)">{trimmer(290, 360, 0)}</g>')
    save(f"{P}UTool4", 230, 170, towel(230, 170, folded=False))
    # dropper: its tip at (35, 291) (picture y up), where the drop starts; the bulb down-right
    w, h = 250, 364
    tip = (35, h - 291)
    back = (35 + 0.64 * 250, h - (291 - 0.77 * 250))
    save(f"{P}UTool5", w, h, dropper(tip, back))
    save(f"{P}UTool51", w, h, dropper(tip, back, squeezed=True))
    save(f"{P}_U_AnitSefticDrop", 30, 40, drop_shape(15, 25, 11, IODINE, INK))
    # swab: its cotton tip at the finger
    save(f"{P}UTool6", 260, 260, swab((130, 130), (250, 10)))
    save(f"{P}UTool61", 260, 260, swab((130, 130), (250, 10), IODINE))
    # syringe, needle down: its tip 221 below the finger (the level turns it by 30 degrees)
    w, h = 120, 460
    for k in range(1, 7):
        save(f"{P}UTool7Anim{k}", w, h, syringe(w, h - 2, (k - 1) / 5))
    # pen: tip 166 left of the finger; cutter: blade 181 left of it
    save(f"{P}UTool8", 360, 80, pen((14, 40), (350, 40)))
    save(f"{P}UTool9", 400, 80, scalpel((19, 40), (392, 40)))
    # laser: a handpiece on a long arm from below; the finger (anchor (0.35, 0.954)) holds the head where
    # its beam comes out, at (239, 1767), the beam's spot works 185 to the right
    w, h = 683, 1852
    hy = h - 1767
    save(f"{P}UTool10", w, h, f'''
<g {G}>
  <path d="M30,{hy + 10} C-10,{hy + 300} 120,{hy + 700} 80,{h}" fill="none" stroke="{INK}" stroke-width="30"/>
  <path d="M30,{hy + 10} C-10,{hy + 300} 120,{hy + 700} 80,{h}" fill="none" stroke="{STEEL_DARK}" stroke-width="22"/>
</g>
{laser_head(239 + 14, hy, 230)}''')
    # cement gun: nozzle at finger + (-190, 32)
    w, h = 420, 260
    for k in range(1, 8):
        save(f"{P}UTool11A{k}", w, h, cement_gun(w, h, (20, h / 2 - 32), k))
    # needle holder: the needle's tip at finger + (142, -22)
    # 300 wide: where it stitches by the leg's left side (x 148) its box stays on the screen
    w, h = 300, 160
    save(f"{P}UTool12", w, h, needle_holder(w, h, (w / 2 + 142, h / 2 + 22)))
    # cream tube: nozzle at finger + (-145, 0)
    w, h = 330, 110
    save(f"{P}UTool13", w, h, cream_tube(w, h, (20, 55)))
    save(f"{P}UTool131", w, h, cream_tube(w, h, (20, 55), squeezed=True))
    save(f"{P}UTool14", 180, 160, bandage_roll(180, 160))


# --- the bone puzzle -------------------------------------------------------------------------------
# One bone drawn across the panel's upper half and cut into nine pieces, each the part of the bone nearest
# to its place (a Voronoi cell). A piece's picture is centred on its place; loose pieces use the same one.

PLACES = {1: (550, 552), 2: (335, 505), 3: (174, 552), 4: (497, 647), 5: (335, 600), 6: (550, 742),
          7: (336, 695), 8: (174, 741), 9: (335, 790)}


def bone_shape():
    """A big cartoon bone in layer coordinates, upright: two knobbly ends and a waist between them."""
    return [(95, 560), (110, 492), (170, 462), (250, 474), (335, 492), (420, 474), (510, 460), (600, 476),
            (642, 530), (628, 598), (566, 630), (560, 672), (626, 702), (646, 770), (612, 830), (522, 846),
            (420, 826), (335, 810), (250, 826), (160, 846), (100, 812), (84, 742), (118, 694), (226, 668),
            (230, 628), (120, 606)]


def clip_poly(poly, a, b, c):
    """Keeps the part of poly where a*x + b*y <= c."""
    out = []
    n = len(poly)
    for i in range(n):
        p, q = poly[i], poly[(i + 1) % n]
        fp, fq = a * p[0] + b * p[1] - c, a * q[0] + b * q[1] - c
        if fp <= 0:
            out.append(p)
        if fp * fq < 0:
            t = fp / (fp - fq)
            out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
    return out


def cell(k):
    poly = [(0, 400), (768, 400), (768, 900), (0, 900)]
    px, py = PLACES[k]
    for j, (qx, qy) in PLACES.items():
        if j == k:
            continue
        a, b = qx - px, qy - py
        c = (qx * qx + qy * qy - px * px - py * py) / 2
        poly = clip_poly(poly, a, b, c)
    return poly


def piece_svg(k):
    px, py = PLACES[k]
    poly = cell(k)
    bone = bone_shape()
    xs = [x for x, _ in poly] + []
    ys = [y for _, y in poly]
    bx0, bx1 = min(x for x, _ in bone), max(x for x, _ in bone)
    by0, by1 = min(y for _, y in bone), max(y for _, y in bone)
    x0, x1 = max(min(xs), bx0 - 6), min(max(xs), bx1 + 6)
    y0, y1 = max(min(ys), by0 - 6), min(max(ys), by1 + 6)
    hw = math.ceil(max(px - x0, x1 - px)) + 4
    hh = math.ceil(max(py - y0, y1 - py)) + 4
    p = Pic(2 * hw, 2 * hh, px, py)
    cell_d = "M" + " L".join(f"{f(p.at(x, y)[0])},{f(p.at(x, y)[1])}" for x, y in poly) + " Z"
    bone_d = smooth([p.at(x, y) for x, y in bone])
    shade = smooth([p.at(x + 14, y - 14) for x, y in bone])
    defs = f'<clipPath id="c{k}"><path d="{cell_d}"/></clipPath><clipPath id="b{k}"><path d="{bone_d}"/></clipPath>'
    body = (f'<g clip-path="url(#c{k})">'
            f'<path d="{bone_d}" fill="{BONE_SHADE}"/>'
            f'<g clip-path="url(#b{k})"><path d="{shade}" fill="{BONE}"/></g>'
            f'<path d="{bone_d}" fill="none" stroke="{INK}" stroke-width="8"/>'
            f'<g clip-path="url(#b{k})"><path d="{cell_d}" fill="none" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/></g>'
            + f'<g clip-path="url(#b{k})">'
            + "".join(f'<circle cx="{f(p.at(x, y)[0])}" cy="{f(p.at(x, y)[1])}" r="5" fill="{BONE_SHADE}"/>'
                      for x, y in ((px - 30, py + 20), (px + 24, py - 12), (px - 6, py - 30)))
            + '</g>'
            +             '</g>')
    return p, body, defs


# The loose pieces lie in the pop-up's tray at fixed places, some only 52 apart across and 87 up; drawn at
# their size in the bone they piled on each other and a touch took the piece beneath. So each loose piece is
# a smaller copy in a box of its own that keeps clear of every other box (a touch takes the piece under the
# finger), and it takes its full size when it snaps into the bone. Box heights below 100 only where two
# places lie too close for more.
LOOSE_BOX = {1: (124, 100), 2: (124, 90), 3: (124, 100), 4: (124, 100), 5: (124, 100), 6: (124, 98),
             7: (124, 72), 8: (124, 86), 9: (124, 100)}


def make_puzzle():
    for k in PLACES:
        p, body, defs = piece_svg(k)
        save(f"{P}BoneObj{k}", p.w, p.h, body, defs)
        w, h = LOOSE_BOX[k]
        scale = min((w - 6) / p.w, (h - 6) / p.h)
        small = (f'<g transform="translate({f(w / 2)},{f(h / 2)}) scale({scale:.4f}) translate({f(-p.w / 2)},{f(-p.h / 2)})">'
                 f'{body}</g>')
        save(f"{P}PanObj{k}", w, h, small, defs)
    # the panel: a light card, the bone's outline dashed where the pieces go, a tray below for the pieces.
    # The card keeps 44 clear of the sides and 57 of the top and bottom: it pops open and shut with a
    # back ease that overshoots to 1.1, and must stay on the screen then too.
    w, h = 720, 940
    p = Pic(w, h, 384, 512)
    bone_d = smooth([p.at(x, y) for x, y in bone_shape()])
    cells = "".join(
        '<path d="M' + " L".join(f"{f(p.at(x, y)[0])},{f(p.at(x, y)[1])}" for x, y in cell(k)) + ' Z"/>'
        for k in PLACES)
    tray_top = p.at(0, 420)[1]
    save(f"{P}PopupBG", w, h, f'''
<defs><clipPath id="bone"><path d="{bone_d}"/></clipPath></defs>
<g {G}>
  <rect x="20" y="15" width="{w - 40}" height="{h - 30}" rx="44" fill="#F4FBF8" stroke-width="6"/>
  <rect x="40" y="35" width="{w - 80}" height="{f(tray_top - 55)}" rx="30" fill="#CFEAF7" stroke-width="3"/>
  <rect x="40" y="{f(tray_top + 10)}" width="{w - 80}" height="{f(h - tray_top - 37)}" rx="30" fill="#E9E4F0" stroke-width="3"/>
</g>
<path d="{bone_d}" fill="#FFFFFF" fill-opacity="0.8" stroke="{STEEL_DARK}" stroke-width="5" stroke-dasharray="14 10"/>
<g clip-path="url(#bone)" fill="none" stroke="{STEEL}" stroke-width="3" stroke-dasharray="8 8">{cells}</g>''')


def main():
    make_leg()
    make_overlays()
    make_antiseptic()
    make_cuts()
    make_cut_parts()
    make_creams()
    make_bandages()
    make_retractor()
    make_tools()
    make_puzzle()


if __name__ == "__main__":
    main()
