#!/usr/bin/env python3
"""Writes the SVG sources of level 1's pictures into this folder: python3 make_level1.py

The pictures share a leg outline and a few tool shapes, so they are written from here; the SVGs are kept
with the change (the art build renders every SVG under content/art/). A picture's size is its hit box:

- the glass shards, cream drops, the first pimple, the cream on the crack and the deep cut are drawn small
  in the middle of a larger clear box, so that a tool's working tip (which sits at a fixed offset from the
  finger) meets the box when the finger is where the hint hand points;
- the held tools are drawn around the finger (the picture's centre, or the squeezer's grip) with their
  working tip where the level's probe sits.

Positions below are the level's layout coordinates (origin bottom-left, y up); `Pic.at` turns them into
the picture's own coordinates (y down).
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from toolart import (  # noqa: E402
    BLOOD, BLOOD_DARK, BLUE, BRUISE, CORAL, G, GLASS, GREEN, INK, ORANGE, PINK, PUS, SCAB, SKIN, STEEL,
    STEEL_DARK, TEAL, TEAL_DARK, YELLOW, Pic, cream_blob, f, save as save_in, smooth)

import overleg  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
P = "QRV_120521_V1"

# Each leg is in its patient's skin (SKIN, as content/characters/kids.py): characters 1 and 3 share the
# light one, character 2 has the dark one. Marks drawn over a leg are one picture for both, so they are
# drawn in wound colours or as see-through shading, never in a skin colour of their own.
RAW, RAW_SHADE = "#F7B3B3", "#E58F95"  # the pink underside of loose skin
ICE, ICE_DARK = "#9ED8F7", "#5FB4E4"  # the cooling roller


def save(name, w, h, body, defs=""):
    save_in(HERE, name, w, h, body, defs)


# --- the leg ---------------------------------------------------------------------------------------
# The leg lies on the table with the foot at the top: thigh at the bottom (coming out of the gown),
# knee, shin, ankle, and the foot with its toes pointing up.

LEG = Pic(420, 900, 276, 488)

LEG_OUTLINE = [  # layer coordinates, clockwise from the bottom left
    (96, 40), (88, 150), (96, 262), (92, 352), (80, 460), (82, 570), (100, 668), (134, 736), (126, 800),
    (138, 858), (168, 900), (230, 908), (292, 894), (352, 878), (394, 842), (404, 790), (384, 724),
    (382, 650), (398, 540), (410, 420), (412, 320), (420, 200), (432, 40),
]
# The toes' tips stay under y 916, clear of the progress bar's plate above them (x 248..700, from y 919).
TOES = [  # centre, radius x, radius y, tilt
    ((196, 880), 38, 42, -8), ((262, 886), 25, 28, 0), ((309, 879), 22, 25, 6), ((348, 865), 20, 22, 12),
    ((381, 843), 17, 19, 20),
]


def leg_path(pic, dx=0.0, dy=0.0):
    return smooth([pic.at(x + dx, y + dy) for x, y in LEG_OUTLINE])


def toe_shapes(pic, fill, shade):
    out = []
    for (x, y), rx, ry, tilt in TOES:
        lx, ly = pic.at(x, y)
        out.append(f'<ellipse cx="{f(lx)}" cy="{f(ly)}" rx="{rx}" ry="{ry}" transform="rotate({tilt} {f(lx)} {f(ly)})" '
                   f'fill="{fill}" stroke-width="3"/>')
        nx, ny = lx, ly - ry * 0.45
        out.append(f'<ellipse cx="{f(nx)}" cy="{f(ny)}" rx="{f(rx * 0.5)}" ry="{f(ry * 0.32)}" '
                   f'transform="rotate({tilt} {f(lx)} {f(ly)})" fill="#FFF1E6" fill-opacity="0.8" stroke="none"/>')
    return "".join(out)


def make_leg():
    for n, (skin, shade) in SKIN.items():
        p = LEG
        knee = p.at(250, 330)
        ankle_l, ankle_r = p.at(150, 716), p.at(370, 712)
        body = [
            f'<g {G}>',
            # shaded along the far side: the skin drawn again a little to the left, inside the outline
            f'<path d="{leg_path(p)}" fill="{shade}" stroke="none"/>',
            f'<g clip-path="url(#legclip)"><path d="{leg_path(p, -20, 0)}" fill="{skin}" stroke="none"/></g>',
            f'<path d="{leg_path(p)}" fill="none" stroke-width="4"/>',
            f'<path d="M{f(knee[0] - 46)},{f(knee[1] + 6)} Q{f(knee[0])},{f(knee[1] + 30)} {f(knee[0] + 46)},{f(knee[1] + 6)}" '
            f'fill="none" stroke="{shade}" stroke-width="6"/>',
            f'<path d="M{f(ankle_l[0])},{f(ankle_l[1])} q16,-10 30,-2 M{f(ankle_r[0])},{f(ankle_r[1])} q-16,-10 -30,-2" '
            f'fill="none" stroke="{shade}" stroke-width="5"/>',
            toe_shapes(p, skin, shade),
            # the gown's hem where the thigh comes out of it
            f'<path d="M{f(p.at(70, 34)[0])},{f(p.at(70, 34)[1])} L{f(p.at(82, 112)[0])},{f(p.at(82, 112)[1])} '
            f'Q{f(p.at(262, 136)[0])},{f(p.at(262, 136)[1])} {f(p.at(446, 108)[0])},{f(p.at(446, 108)[1])} '
            f'L{f(p.at(456, 34)[0])},{f(p.at(456, 34)[1])} Z" fill="#9CC7F2" stroke-width="4"/>',
            f'<path d="M{f(p.at(80, 96)[0])},{f(p.at(80, 96)[1])} Q{f(p.at(262, 120)[0])},{f(p.at(262, 120)[1])} '
            f'{f(p.at(448, 92)[0])},{f(p.at(448, 92)[1])}" fill="none" stroke="#6FA6DD" stroke-width="6"/>',
            '</g>',
        ]
        dots = []
        for i, x in enumerate(range(110, 440, 46)):
            lx, ly = p.at(x, 60 + (i % 2) * 24)
            dots.append(f'<circle cx="{f(lx)}" cy="{f(ly)}" r="5" fill="#FFFFFF" fill-opacity="0.8"/>')
        clip = f'<clipPath id="legclip"><path d="{leg_path(p)}"/></clipPath>'
        save(f"{P}Leg{n}", p.w, p.h, "".join(body) + "".join(dots), clip)
    # shadow drawn behind the leg, slightly down and right
    save(f"{P}LegS", LEG.w, LEG.h, f'<path d="{leg_path(LEG, 12, -12)}" fill="{INK}" fill-opacity="0.18"/>')


# --- the table -------------------------------------------------------------------------------------

def make_table():
    # The picture reaches 256 beyond the canvas above and below, as the room does: on a tall screen the
    # squeezed layer shows more of it, and the table runs on below the screen.
    w, h, extra = 768, 1024, 256
    top = 1024 - 968
    body = f'''
<g {G}>
  <rect x="18" y="{top + 14}" width="486" height="{h + extra - top}" rx="40" fill="#8FA3B3" stroke="none"/>
  <rect x="18" y="{top}" width="486" height="{h + extra - top + 40}" rx="40" fill="#FFFFFF" stroke-width="4"/>
  <rect x="36" y="{top + 20}" width="450" height="{h + extra - top}" rx="30" fill="#CDEFE3" stroke-width="3"/>
  <path d="M56,{top + 40} H466" stroke="#FFFFFF" stroke-opacity="0.9" stroke-width="8" fill="none"/>
  <rect x="58" y="{top + 44}" width="406" height="120" rx="26" fill="#FFFFFF" fill-opacity="0.55" stroke="none"/>
</g>
<g fill="#A8E6CF">
  <circle cx="56" cy="{top + 230}" r="5"/><circle cx="466" cy="{top + 230}" r="5"/>
  <circle cx="56" cy="{top + 520}" r="5"/><circle cx="466" cy="{top + 520}" r="5"/>
  <circle cx="56" cy="{top + 810}" r="5"/><circle cx="466" cy="{top + 810}" r="5"/>
</g>{tool_trolley(h)}'''
    save(f"{P}Table", w, h + 2 * extra, f'<g transform="translate(0,{extra})">{body}</g>')


def tool_trolley(h):
    """The trolley top the tools rest on, in front of the patient: every tool comes to rest about
    (568..603, 230..245) of the layer in a 180 x 110 picture, so the tray spans x 456..750, y 158..318 (y up).
    Its pale surface sets the steel, teal and blue tools off from the blue gown behind."""
    x0, x1, y_top, y_bot = 456, 750, h - 318, h - 158
    posts = "".join(f'<rect x="{x}" y="{y_bot}" width="18" height="{h + 256 - y_bot}" fill="{STEEL}" stroke-width="3"/>'
                    for x in (x0 + 26, x1 - 44))
    # Seen bare (level 5's tray rides away over it), the top still reads as a trolley: a rail along its
    # back edge, a drawer under it and a low shelf with a box of gauze between the posts.
    rail_posts = "".join(f'<rect x="{x - 5}" y="{y_top - 26}" width="10" height="40" rx="4" fill="{STEEL_DARK}" stroke-width="3"/>'
                         for x in (x0 + 40, x1 - 40))
    rail = (f'<path d="M{x0 + 40},{y_top - 24} H{x1 - 40}" stroke="{INK}" stroke-width="14" fill="none"/>'
            f'<path d="M{x0 + 40},{y_top - 24} H{x1 - 40}" stroke="{STEEL}" stroke-width="8" fill="none"/>'
            f'<path d="M{x0 + 48},{y_top - 26} H{x1 - 48}" stroke="#FFFFFF" stroke-opacity="0.8" stroke-width="2.5" fill="none"/>')
    dx0, dx1, dy = x0 + 24, x1 - 24, y_bot - 8
    drawer = (f'<rect x="{dx0}" y="{dy}" width="{dx1 - dx0}" height="46" rx="10" fill="{STEEL}" stroke-width="3"/>'
              f'<path d="M{dx0 + 10},{dy + 38} H{dx1 - 10}" stroke="{STEEL_DARK}" stroke-width="5" fill="none"/>'
              f'<rect x="{(x0 + x1) / 2 - 34}" y="{dy + 18}" width="68" height="14" rx="7" fill="{STEEL_DARK}" stroke-width="3"/>')
    sy = h - 70
    shelf = (f'<rect x="{x0 + 14}" y="{sy}" width="{x1 - x0 - 28}" height="18" rx="6" fill="{STEEL}" stroke-width="3"/>'
             f'<rect x="{x0 + 62}" y="{sy - 44}" width="78" height="44" rx="6" fill="#FFFFFF" stroke-width="3"/>'
             f'<path d="M{x0 + 92},{sy - 30} h18 M{x0 + 101},{sy - 39} v18" stroke="#FF6B6B" stroke-width="6" fill="none"/>'
             f'<rect x="{x1 - 140}" y="{sy - 56}" width="34" height="56" rx="8" fill="#7BD389" stroke-width="3"/>'
             f'<rect x="{x1 - 134}" y="{sy - 68}" width="22" height="14" rx="3" fill="#FFFFFF" stroke-width="3"/>'
             f'<rect x="{x1 - 96}" y="{sy - 40}" width="30" height="40" rx="8" fill="#FFD166" stroke-width="3"/>'
             f'<rect x="{x1 - 91}" y="{sy - 50}" width="20" height="12" rx="3" fill="#FFFFFF" stroke-width="3"/>')
    return f'''
<g {G}>
  {posts}
  {shelf}
  {rail_posts}
  {rail}
  {drawer}
  <rect x="{x0 + 4}" y="{y_top + 12}" width="{x1 - x0}" height="{y_bot - y_top}" rx="26" fill="{INK}" fill-opacity="0.25" stroke="none"/>
  <rect x="{x0}" y="{y_top}" width="{x1 - x0}" height="{y_bot - y_top}" rx="26" fill="{STEEL}" stroke-width="4"/>
  <rect x="{x0 + 14}" y="{y_top + 12}" width="{x1 - x0 - 28}" height="{y_bot - y_top - 30}" rx="18" fill="#F4F8FB" stroke-width="3"/>
  <path d="M{x0 + 34},{y_top + 24} H{x1 - 34}" stroke="#FFFFFF" stroke-width="6" fill="none"/>
  <path d="M{x0 + 20},{y_bot - 12} H{x1 - 20}" stroke="{STEEL_DARK}" stroke-width="5" fill="none"/>
</g>'''


# --- marks on the leg ------------------------------------------------------------------------------

def leg_overlay(name, inner):
    save(name, LEG.w, LEG.h, inner)


def make_injuries():
    p = LEG
    # bruised big toe
    tx, ty = p.at(208, 792)
    leg_overlay(f"{P}FingInj", f'''
<ellipse cx="{f(tx)}" cy="{f(ty)}" rx="46" ry="40" fill="{BRUISE}" fill-opacity="0.55"/>
<ellipse cx="{f(tx - 4)}" cy="{f(ty + 4)}" rx="28" ry="24" fill="{BRUISE}" fill-opacity="0.7"/>
<ellipse cx="{f(tx - 10)}" cy="{f(ty + 10)}" rx="10" ry="8" fill="#5E4482" fill-opacity="0.6"/>''')
    # cracked, dry patch on the thigh
    cx, cy = p.at(218, 190)
    # Kept right of x 175 of the layer, where the kidney dish ends; shading and wound colours read on
    # either skin.
    cracks = (f'M{f(cx - 36)},{f(cy - 8)} l16,7 l10,-12 l16,9 l14,-6 l14,10 '
              f'M{f(cx - 22)},{f(cy + 22)} l14,-9 l12,7 l18,-10 l8,7 '
              f'M{f(cx + 2)},{f(cy - 30)} l6,14 l-8,12 l10,14 l-4,16')
    leg_overlay(f"{P}LegCrack", f'''
<ellipse cx="{f(cx + 8)}" cy="{f(cy)}" rx="50" ry="44" fill="{SCAB}" fill-opacity="0.28"/>
<g fill="#FFFFFF" fill-opacity="0.45"><circle cx="{f(cx - 18)}" cy="{f(cy - 20)}" r="3"/><circle cx="{f(cx + 30)}" cy="{f(cy + 6)}" r="3"/>
<circle cx="{f(cx + 4)}" cy="{f(cy + 30)}" r="2.5"/><circle cx="{f(cx + 36)}" cy="{f(cy - 18)}" r="2.5"/></g>
<path d="{cracks}" fill="none" stroke="#6B2E1A" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>
<path d="{cracks}" fill="none" stroke="#E29A88" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/>''')
    # the cream spread over the crack (fades in while rubbed, out while massaged): a soft sheen, so that
    # it reads as cream on either skin and never as a pale patch
    defs, sheen = overleg.sheen("crack", cx + 4, cy, 84, 62, strength=0.26, glints=3)
    save(f"{P}CrackCream", LEG.w, LEG.h, sheen, defs)


def make_creams():
    # A drop of cream: small in a wide box (the tube's nozzle sits down-left of the finger). Both creams are
    # faded out while rubbed in, so they are dabs in a sheen, cream at every step of the fade.
    w, h = 270, 110
    defs, body = overleg.cream("drop", w / 2, h / 2, 34, 24)
    save(f"{P}NormalCream", w, h, body, defs)
    # the cream on the crack: the massager's head works left of the finger
    w, h = 200, 120
    defs, body = overleg.cream("dollop", w / 2, h / 2 + 4, 54, 34)
    save(f"{P}Cream2", w, h, body, defs)


def make_cuts():
    cut_shapes = {1: (64, 12, -18), 2: (56, 11, 24), 3: (60, 12, -60)}
    for k, (length, width, tilt) in cut_shapes.items():
        w, h = 100, 100
        c = w / 2
        slit = f'M{c - length / 2},{c} Q{c},{c - width} {c + length / 2},{c} Q{c},{c + width} {c - length / 2},{c} Z'
        save(f"{P}CutInj{k}", w, h, f'''
<g transform="rotate({tilt} {c} {c})" {G}>
  <path d="{slit}" fill="#F7A5A5" stroke="none"/>
  <path d="{slit}" fill="{BLOOD}" stroke-width="3"/>
  <path d="M{c - length / 2 + 10},{c} Q{c},{c - width * 0.4} {c + length / 2 - 10},{c}" fill="none" stroke="{BLOOD_DARK}" stroke-width="3"/>
</g>''')
        # the cream worked into the cut: a soft sheen with glints over it
        defs, sheen = overleg.sheen(f"cut{k}", 55, 40, length / 2 + 14, width + 16, tilt=tilt, strength=0.3)
        save(f"{P}CutInjCream{k}", 110, 80, sheen, defs)


def make_pimples():
    sizes = {1: (90, 340), 2: (70, 70), 3: (70, 70), 4: (70, 70)}
    for k, (w, h) in sizes.items():
        cx, cy = w / 2, h / 2
        save(f"{P}Pimple{k}", w, h, f'''
<g {G}>
  <circle cx="{cx}" cy="{cy}" r="22" fill="{CORAL}" fill-opacity="0.45" stroke="none"/>
  <circle cx="{cx}" cy="{cy}" r="15" fill="{CORAL}" stroke-width="3"/>
  <circle cx="{cx - 1}" cy="{cy - 2}" r="7" fill="{PUS}" stroke-width="2"/>
  <circle cx="{cx - 3}" cy="{cy - 4}" r="2.5" fill="#FFFFFF" stroke="none"/>
</g>''')


def shard(cx, cy, s=1.0):
    pts = [(-14, 26), (-20, -6), (-6, -34), (14, -22), (18, 8), (6, 28)]
    d = "M" + " L".join(f"{f(cx + x * s)},{f(cy + y * s)}" for x, y in pts) + " Z"
    hl = f"M{f(cx - 8 * s)},{f(cy + 12 * s)} L{f(cx - 10 * s)},{f(cy - 8 * s)} L{f(cx - 2 * s)},{f(cy - 24 * s)}"
    return (f'<g {G}><path d="{d}" fill="{GLASS}" fill-opacity="0.85" stroke-width="3"/>'
            f'<path d="{hl}" fill="none" stroke="#FFFFFF" stroke-width="4"/></g>')


def make_glass():
    # a shard stuck in the skin: the plucker's tip works down-left of the finger, hence the wide box
    w, h = 240, 140
    cx, cy = w / 2, h / 2
    save(f"{P}Glass", w, h, f'''
<ellipse cx="{cx}" cy="{cy + 26}" rx="26" ry="10" fill="{BLOOD}" fill-opacity="0.5"/>
<path d="M{cx - 12},{cy + 26} q12,6 24,0" fill="none" stroke="{BLOOD_DARK}" stroke-width="3" stroke-linecap="round"/>
{shard(cx, cy - 4)}''')
    save(f"{P}TrayGlass", 56, 56, shard(28, 28, 0.8))


# --- the deep cut --------------------------------------------------------------------------------
CUT = Pic(240, 150, 287, 603)
CUT_X = 278  # the cut's line, layer x
CUT_TOP, CUT_BOTTOM = 676, 584


# The open and the stitched cut are narrower than the flap's box: the held needle (whose own box meets this
# one in step 13) is 100 tall for small fingers, and the narrower cut keeps the area from which the needle
# takes hold about what it was with a 70 tall needle on a 240 wide cut.
CUT_OPEN = Pic(180, 150, 287, 603)


def cut_body(pic=CUT_OPEN):
    top, bottom = pic.at(CUT_X, CUT_TOP), pic.at(CUT_X, CUT_BOTTOM)
    x = top[0]
    gash = (f'M{f(x)},{f(top[1])} C{f(x - 22)},{f(top[1] + 30)} {f(x - 22)},{f(bottom[1] - 30)} {f(x)},{f(bottom[1])} '
            f'C{f(x + 22)},{f(bottom[1] - 30)} {f(x + 22)},{f(top[1] + 30)} {f(x)},{f(top[1])} Z')
    return (f'<g {G}><path d="{gash}" fill="#F7A5A5" stroke="none"/>'
            f'<path d="{gash}" fill="{BLOOD}" stroke-width="3"/>'
            f'<path d="M{f(x)},{f(top[1] + 12)} C{f(x - 8)},{f(top[1] + 34)} {f(x - 8)},{f(bottom[1] - 34)} {f(x)},{f(bottom[1] - 12)}" '
            f'fill="none" stroke="{BLOOD_DARK}" stroke-width="4"/></g>')


def flap(trimmed):
    # a ragged flap of skin hanging over the right edge of the cut
    pts = [(CUT_X + 2, 664), (CUT_X + 34, 672), (CUT_X + 52, 640), (CUT_X + 44, 604), (CUT_X + 24, 592), (CUT_X + 4, 600)]
    local = [CUT.at(x, y) for x, y in pts]
    # The flap is the leg's own skin, lifted: the skin shows through a light shade, and the raw pink
    # underside shows along the cut, so it reads right on either skin.
    under = [CUT.at(x, y) for x, y in [(CUT_X + 2, 664), (CUT_X + 14, 660), (CUT_X + 20, 628), (CUT_X + 14, 598), (CUT_X + 4, 600)]]
    body = f'<path d="{smooth(under)}" fill="{RAW}" stroke="none"/>'
    body += f'<path d="{smooth(local)}" fill="{INK}" fill-opacity="0.16" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
    body += f'<path d="{smooth(under)}" fill="{RAW}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>'
    body += f'<path d="{smooth([CUT.at(CUT_X + 26, 652), CUT.at(CUT_X + 38, 636), CUT.at(CUT_X + 34, 612)], closed=False)}" fill="none" stroke="{INK}" stroke-opacity="0.35" stroke-width="3" stroke-linecap="round"/>'
    if trimmed:
        # cut loose: a clear line along its base
        a, b = CUT.at(CUT_X + 2, 668), CUT.at(CUT_X + 4, 596)
        body += f'<path d="M{f(a[0])},{f(a[1])} L{f(b[0])},{f(b[1])}" stroke="#FFFFFF" stroke-width="4" stroke-dasharray="6 6" stroke-linecap="round"/>'
    return body


def stitch(y, pic=CUT_OPEN):
    a, b = pic.at(CUT_X - 16, y + 5), pic.at(CUT_X + 16, y - 5)
    return (f'<path d="M{f(a[0])},{f(a[1])} L{f(b[0])},{f(b[1])}" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'
            f'<path d="M{f(a[0])},{f(a[1])} L{f(b[0])},{f(b[1])}" stroke="{BLUE}" stroke-width="3" stroke-linecap="round"/>')


STITCH_YS = [666, 649, 630, 612, 594]


def make_deep_cut():
    save(f"{P}CuttedInj1", CUT_OPEN.w, CUT_OPEN.h, cut_body())
    save(f"{P}CuttedInj2", CUT.w, CUT.h, flap(False))
    save(f"{P}CuttedInj21", CUT.w, CUT.h, flap(True))
    for n in range(1, 6):
        save(f"{P}CuttedInjStich{n}", CUT_OPEN.w, CUT_OPEN.h, cut_body() + "".join(stitch(y) for y in STITCH_YS[:n]))
    mx, my = CUT.at(CUT_X, (CUT_TOP + CUT_BOTTOM) / 2)
    defs, sheen = overleg.sheen("stitches", mx, my, 46, 66, strength=0.26, glints=3)
    save(f"{P}StitchCream", CUT.w, CUT.h, sheen, defs)
    # the trimmed skin lying in the dish
    # the trimmed skin lying in the dish, pink side up (one picture for every patient)
    save(f"{P}TraySkin", 80, 70, f'<path d="{smooth([(14, 40), (30, 14), (58, 12), (68, 36), (54, 58), (26, 60)])}" '
                                 f'fill="{RAW}" {G} stroke-width="3"/>'
                                 f'<path d="M28,44 Q40,30 56,32" fill="none" stroke="{RAW_SHADE}" stroke-width="4" stroke-linecap="round"/>')


def plaster(cx, cy, angle, w=150, h=44):
    return (f'<g transform="rotate({angle} {f(cx)} {f(cy)})" {G}>'
            f'<rect x="{f(cx - w / 2 + 3)}" y="{f(cy - h / 2 + 5)}" width="{w}" height="{h}" rx="{h / 2}" fill="#E98FB0" stroke="none"/>'
            f'<rect x="{f(cx - w / 2)}" y="{f(cy - h / 2)}" width="{w}" height="{h}" rx="{h / 2}" fill="{PINK}" stroke-width="3"/>'
            f'<rect x="{f(cx - 26)}" y="{f(cy - h / 2 + 7)}" width="52" height="{h - 14}" rx="6" fill="#FFFFFF" stroke-width="2"/>'
            + "".join(f'<circle cx="{f(cx + dx)}" cy="{f(cy + dy)}" r="2.2" fill="#E98FB0" stroke="none"/>'
                      for dx in (-52, -40, 40, 52) for dy in (-7, 7))
            + '</g>')


def make_plasters():
    p = Pic(300, 260, 211, 571)
    # Laid across the cut one above the other, their pads over the stitches, so that together they cover
    # the whole closed cut (y 584..676) and stay inside the leg.
    a = p.at(CUT_X, 651)
    b = p.at(CUT_X, 609)
    save(f"{P}Patto1", p.w, p.h, plaster(a[0], a[1], -6))
    save(f"{P}Patto2", p.w, p.h, plaster(b[0], b[1], -6))


# --- tools ---------------------------------------------------------------------------------------

def plucker(tip, handle, holding=None, open_=True):
    """Tweezers-like plucker from handle (top right) to tip (bottom left) in local coordinates."""
    tx, ty = tip
    hx, hy = handle
    ang = math.degrees(math.atan2(hy - ty, hx - tx))
    length = math.hypot(hx - tx, hy - ty)
    spread = 16 if open_ else 4
    arm = (f'M0,0 L{f(length)},{-spread} L{f(length)},{-spread - 12} L6,-3 Z')
    arm2 = (f'M0,0 L{f(length)},{spread} L{f(length)},{spread + 12} L6,3 Z')
    piece = ""
    if holding == "glass":
        piece = f'<g transform="rotate({-ang:.1f})">{shard(0, 0, 0.65)}</g>'
    elif holding == "skin":
        piece = (f'<g transform="rotate({-ang:.1f})"><path d="{smooth([(-16, 6), (-8, -14), (14, -14), (18, 6), (4, 18)])}" '
                 f'fill="{RAW}" {G} stroke-width="3"/></g>')
    held = f'<g transform="translate({f(tx)},{f(ty)})">{piece}</g>' if piece else ""
    return (f'<g transform="translate({f(tx)},{f(ty)}) rotate({ang:.1f})" {G}>'
            f'<path d="{arm}" fill="{STEEL}" stroke-width="3"/><path d="{arm2}" fill="{STEEL_DARK}" stroke-width="3"/>'
            f'<path d="M{f(length * 0.6)},{-spread - 8} h{f(length * 0.3)} M{f(length * 0.6)},{spread + 8} h{f(length * 0.3)}" '
            f'stroke="{TEAL}" stroke-width="7"/>'
            f'</g>{held}')


def tube(w, h, nozzle, colour, shade, squeezing=False):
    """A cream tube standing up, its nozzle (a local point) at the top; the body stands in the middle."""
    nx, ny = nozzle
    cx = w / 2
    body_top = ny + 44
    bw = w - 40 if not squeezing else w - 50
    x0 = cx - bw / 2
    pinch = (f'<path d="M{f(x0 - 10)},{f(body_top + 140)} q-8,10 0,20 M{f(x0 + bw + 10)},{f(body_top + 140)} q8,10 0,20" '
             f'fill="none" stroke-width="3"/>') if squeezing else ""
    drop = cream_blob(nx, ny - 4, 12, 8) if squeezing else ""
    return (f'<g {G}>'
            f'<path d="M{f(x0)},{f(body_top)} Q{f(cx)},{f(body_top - 14)} {f(x0 + bw)},{f(body_top)} L{f(x0 + bw + 6)},{f(h - 22)} '
            f'L{f(x0 - 6)},{f(h - 22)} Z" fill="{colour}" stroke-width="4"/>'
            f'<path d="M{f(x0 + bw * 0.66)},{f(body_top + 6)} L{f(x0 + bw * 0.7)},{f(h - 30)} L{f(x0 + bw + 3)},{f(h - 30)} '
            f'L{f(x0 + bw)},{f(body_top + 2)} Z" fill="{shade}" stroke="none"/>'
            f'<rect x="{f(x0 - 10)}" y="{f(h - 26)}" width="{f(bw + 20)}" height="20" rx="4" fill="{STEEL}" stroke-width="3"/>'
            f'<rect x="{f(x0 + 10)}" y="{f(body_top + 60)}" width="{f(bw - 20)}" height="70" rx="10" fill="#FFFFFF" stroke-width="3"/>'
            f'<path d="M{f(cx - 10)},{f(body_top + 95)} h20 M{f(cx)},{f(body_top + 85)} v20" stroke="{colour}" stroke-width="6"/>'
            f'<path d="M{f(cx - 18)},{f(body_top - 8)} L{f(nx - 8)},{f(ny + 2)} L{f(nx + 8)},{f(ny + 2)} L{f(cx + 18)},{f(body_top - 8)} Z" '
            f'fill="{STEEL}" stroke-width="3"/>'
            f'{pinch}</g>{drop}')


def make_tools():
    # the plucker: finger on the handle, tips 124 left and 50 below it
    w, h = 290, 170
    tip = (w / 2 - 124, h / 2 + 50)
    # The handle ends a little past the finger: at rest on the leg a longer one reaches the waiting child.
    handle = (w - 66, 40)
    save(f"{P}UTool1", w, h, plucker(tip, handle))
    save(f"{P}UTool11", w, h, plucker(tip, handle, holding="glass", open_=False))
    # the tweezers: tips 128 left of the finger, level; 100 tall, as they are picked up again from the leg
    w, h = 300, 100
    tip = (w / 2 - 128, h / 2 + 7)
    save(f"{P}UTool8", w, h, plucker(tip, (w - 78, h / 2 - 6)))
    save(f"{P}UTool81", w, h, plucker(tip, (w - 78, h / 2 - 6), holding="skin", open_=False))

    # cream tubes, drawn upright and turned 120 degrees counter-clockwise by the level: the nozzle then
    # points down-left, 140 left and 60 below the finger.
    w, h = 150, 330
    nozzle = (w / 2 + 18, h / 2 - 151)
    save(f"{P}UTool2", w, h, tube(w, h, nozzle, TEAL, TEAL_DARK))
    save(f"{P}UTool21", w, h, tube(w, h, nozzle, TEAL, TEAL_DARK, squeezing=True))
    save(f"{P}UTool4", w, h, tube(w, h, nozzle, ORANGE, "#D9822F"))
    save(f"{P}UTool41", w, h, tube(w, h, nozzle, ORANGE, "#D9822F", squeezing=True))

    make_squeezer()
    make_massager()
    make_roller()
    make_knife()
    make_needle()
    make_plaster_pack()
    make_tray_tools()


def make_squeezer():
    # A suction cup on a grip with its hose hanging down to the jar below the screen. The finger holds the
    # grip (anchor 0.89 of the height); the cup's rim is 171 above it, 8 to the left.
    w, h = 160, 1560
    gx, gy = w / 2, h * 0.11
    cup_x = gx - 8
    hose = f'M{f(gx)},{f(gy + 70)} C{f(gx + 40)},{f(gy + 300)} {f(gx - 30)},{f(gy + 700)} {f(gx + 10)},{h}'

    def draw(pressed):
        squash = 0.75 if pressed else 1.0
        cup = (f'M{f(cup_x - 44)},{f(2 + 4 * (1 - squash))} Q{f(cup_x)},{f(30 * squash)} {f(cup_x + 44)},{f(2 + 4 * (1 - squash))} '
               f'L{f(cup_x + 22)},{f(gy - 80)} L{f(cup_x - 22)},{f(gy - 80)} Z')
        body = (f'<g {G}>'
                f'<path d="{hose}" fill="none" stroke-width="22"/><path d="{hose}" fill="none" stroke="{GLASS}" stroke-width="14"/>'
                f'<path d="{cup}" fill="{CORAL}" fill-opacity="0.9" stroke-width="4"/>'
                f'<rect x="{f(gx - 20)}" y="{f(gy - 84)}" width="40" height="30" rx="6" fill="{STEEL}" stroke-width="3"/>'
                f'<rect x="{f(gx - 26)}" y="{f(gy - 56)}" width="52" height="130" rx="20" fill="{TEAL}" stroke-width="4"/>'
                f'<rect x="{f(gx + 4)}" y="{f(gy - 48)}" width="14" height="114" rx="7" fill="{TEAL_DARK}" stroke="none"/>'
                f'<path d="M{f(gx - 14)},{f(gy - 20)} h28 M{f(gx - 14)},{f(gy)} h28 M{f(gx - 14)},{f(gy + 20)} h28" '
                f'stroke="{TEAL_DARK}" stroke-width="4"/>')
        if pressed:
            body += f'<ellipse cx="{f(cup_x)}" cy="{f(gy - 110)}" rx="12" ry="9" fill="{PUS}" stroke-width="2"/>'
        body += '</g>'
        return body

    save(f"{P}UTool3", w, h, draw(False))
    save(f"{P}UTool31", w, h, draw(True))
    # The pump the hose runs into. It rises until its top is 125 above the bottom of the screen, so it is
    # drawn whole in the top 125 of its box (a squat jar standing on the bottom edge); below is clear.
    w, h = 220, 560
    save(f"{P}UTool3Bottle", w, h, f'''
<g {G}>
  <rect x="36" y="44" width="148" height="74" rx="20" fill="{GLASS}" fill-opacity="0.85" stroke-width="4"/>
  <path d="M44,78 H176 V96 Q176,110 162,110 H58 Q44,110 44,96 Z" fill="{PUS}" fill-opacity="0.75" stroke="none"/>
  <path d="M54,58 V100" stroke="#FFFFFF" stroke-opacity="0.8" stroke-width="8"/>
  <rect x="26" y="22" width="168" height="30" rx="12" fill="{CORAL}" stroke-width="4"/>
  <path d="M44,32 H110" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="5"/>
  <rect x="96" y="4" width="28" height="22" rx="7" fill="{STEEL}" stroke-width="3"/>
  <circle cx="160" cy="37" r="7" fill="{YELLOW}" stroke-width="3"/>
</g>''')


def make_massager():
    # drawn upright; turned 90 degrees counter-clockwise by the level, its head is 94 left of the finger
    w, h = 120, 260
    hx, hy = w / 2, h / 2 - 94
    for n, wobble in ((1, -3), (2, 3)):
        save(f"{P}UTool5A{n}", w, h, f'''
<g {G}>
  <rect x="{hx - 22}" y="{hy + 30}" width="44" height="{h - hy - 40}" rx="20" fill="{PINK}" stroke-width="4"/>
  <rect x="{hx + 4}" y="{hy + 40}" width="12" height="{h - hy - 62}" rx="6" fill="#E98FB0" stroke="none"/>
  {massager_head(hx, hy, 28, wobble)}
  <circle cx="{hx}" cy="{hy + 120}" r="8" fill="#FFFFFF" stroke-width="3"/>
  <path d="M{hx - 50},{hy - 16 + wobble} q-6,16 0,32 M{hx + 50},{hy - 16 - wobble} q6,16 0,32" fill="none" stroke-width="3"/>
</g>''')


def make_roller():
    # a small cooling roller: the drum sits under the finger
    w, h = 170, 200
    cx, cy = w / 2, h / 2
    save(f"{P}UTool6", w, h, f'''
<g {G}>
  <path d="M{cx + 30},{cy + 10} L{w - 30},{h - 30}" stroke-width="14"/>
  <path d="M{cx + 30},{cy + 10} L{w - 30},{h - 30}" stroke="{STEEL}" stroke-width="8"/>
  <rect x="{w - 52}" y="{h - 52}" width="44" height="44" rx="14" fill="{GREEN}" stroke-width="4"/>
  <rect x="{cx - 50}" y="{cy - 26}" width="100" height="52" rx="16" fill="{ICE}" stroke-width="4"/>
  <path d="M{cx - 30},{cy - 26} v52 M{cx - 10},{cy - 26} v52 M{cx + 10},{cy - 26} v52 M{cx + 30},{cy - 26} v52" stroke="{ICE_DARK}" stroke-width="4"/>
  <path d="M{cx - 38},{cy - 14} h60" stroke="#FFFFFF" stroke-width="5"/>
</g>''')


def make_knife():
    # upright: handle below the finger, blade edge about 170 above it
    w, h = 110, 390
    cx = w / 2
    top = h / 2 - 178
    save(f"{P}UTool7", w, h, f'''
<g {G}>
  <path d="M{cx - 14},{h / 2 + 20} L{cx - 14},{top + 40} Q{cx - 12},{top} {cx + 20},{top} L{cx + 14},{h / 2 + 20} Z" fill="{STEEL}" stroke-width="4"/>
  <path d="M{cx + 4},{h / 2 + 16} L{cx + 4},{top + 24} Q{cx + 10},{top + 8} {cx + 18},{top + 6} L{cx + 14},{h / 2 + 16} Z" fill="{STEEL_DARK}" stroke="none"/>
  <rect x="{cx - 22}" y="{h / 2 + 14}" width="44" height="20" rx="6" fill="{STEEL_DARK}" stroke-width="3"/>
  <rect x="{cx - 20}" y="{h / 2 + 32}" width="40" height="{h / 2 - 40}" rx="16" fill="{CORAL}" stroke-width="4"/>
  <path d="M{cx - 6},{h / 2 + 56} v{h / 2 - 80}" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="6"/>
</g>''')


def make_needle():
    # a curved needle held on the left, its point 148 right of the finger, trailing blue thread; the thread
    # ends with a knot 96 left of the finger, so that it stays on screen where the needle works by the edge.
    # 100 tall (the drawing in the middle) for a fingertip: it is tapped five times where it moves to. The
    # thread is outlined so that it shows on the blue gown.
    w, h = 330, 100
    cx, cy = w / 2, h / 2
    px = cx + 148
    thread = f"M{cx - 96},{cy + 16} C{cx - 70},{cy + 30} {cx - 40},{cy - 20} {cx - 10},{cy + 4}"
    save(f"{P}UTool9", w, h, f'''
<g {G}>
  <path d="{thread}" fill="none" stroke-width="8"/>
  <path d="{thread}" fill="none" stroke="{BLUE}" stroke-width="4"/>
  <circle cx="{cx - 96}" cy="{cy + 16}" r="6" fill="{BLUE}" stroke-width="2.5"/>
  <rect x="{cx - 30}" y="{cy - 16}" width="64" height="32" rx="12" fill="{YELLOW}" stroke-width="4"/>
  <path d="M{cx + 30},{cy} C{cx + 80},{cy - 26} {px - 40},{cy - 22} {px},{cy}" fill="none" stroke-width="10"/>
  <path d="M{cx + 30},{cy} C{cx + 80},{cy - 26} {px - 40},{cy - 22} {px},{cy}" fill="none" stroke="{STEEL}" stroke-width="5"/>
</g>''')


def make_plaster_pack():
    # a strip of plasters held by its end
    w, h = 210, 120
    save(f"{P}UTool10", w, h, plaster(w / 2, h / 2 - 8, -10, 170, 48) + plaster(w / 2 + 6, h / 2 + 16, -10, 170, 48))


def massager_head(hx, hy, r, wobble=0):
    nubs = "".join(f'<circle cx="{f(hx + wobble + (r + 2) * math.cos(a))}" cy="{f(hy + (r + 2) * math.sin(a))}" r="{f(r * 0.22)}" '
                   f'fill="{YELLOW}" stroke-width="2.5"/>' for a in [i * math.pi / 4 for i in range(8)])
    return (nubs + f'<circle cx="{f(hx + wobble)}" cy="{f(hy)}" r="{r}" fill="{YELLOW}" stroke-width="4"/>'
            f'<circle cx="{f(hx + wobble)}" cy="{f(hy)}" r="{f(r * 0.5)}" fill="#FFE39A" stroke-width="3"/>')


def massager_lying():
    return f'''
<g {G}>
  <rect x="60" y="38" width="112" height="40" rx="18" fill="{PINK}" stroke-width="4"/>
  <rect x="66" y="62" width="100" height="10" rx="5" fill="#E98FB0" stroke="none"/>
  <path d="M132,42 v32 M144,42 v32 M156,42 v32" stroke="#E98FB0" stroke-width="4"/>
  <circle cx="104" cy="56" r="8" fill="#FFFFFF" stroke-width="3"/>
  {massager_head(38, 58, 24)}
</g>'''


def tray_tool(name, inner, w=180, h=110):
    save(name, w, h, inner)


def lying_tube(colour, shade):
    return f'''
<g {G}>
  <path d="M40,36 Q28,56 40,76 L150,82 L150,30 Z" fill="{colour}" stroke-width="4"/>
  <path d="M50,62 L148,70 L148,80 L46,72 Z" fill="{shade}" stroke="none"/>
  <rect x="146" y="24" width="20" height="64" rx="4" fill="{STEEL}" stroke-width="3"/>
  <rect x="70" y="42" width="54" height="28" rx="8" fill="#FFFFFF" stroke-width="3"/>
  <path d="M97,48 v16 M89,56 h16" stroke="{colour}" stroke-width="5"/>
  <path d="M40,46 L18,50 L18,62 L40,66 Z" fill="{STEEL}" stroke-width="3"/>
</g>'''


def make_tray_tools():
    w, h = 180, 110
    tray_tool(f"{P}Tool1", plucker((18, 74), (166, 36)))
    # tubes lying on their side, nozzle to the left
    for n, (c, s) in ((2, (TEAL, TEAL_DARK)), (4, (ORANGE, "#D9822F")), (10, ("#9B7BD1", "#7A5CB3"))):
        tray_tool(f"{P}Tool{n}", lying_tube(c, s))
    # the squeezer: a clear suction cup with its coral rim, the teal grip, the rubber bulb, the hose
    tray_tool(f"{P}Tool3", f'''
<g {G}>
  <path d="M128,66 C150,100 172,86 174,60" fill="none" stroke-width="16"/><path d="M128,66 C150,100 172,86 174,60" fill="none" stroke="{GLASS}" stroke-width="9"/>
  <path d="M12,24 Q30,55 12,86 L50,68 L50,42 Z" fill="{GLASS}" stroke-width="4"/>
  <path d="M12,24 Q30,55 12,86" fill="none" stroke="#FF6B6B" stroke-width="6"/>
  <path d="M20,36 Q28,50 26,62" fill="none" stroke="#FFFFFF" stroke-width="4"/>
  <rect x="48" y="44" width="16" height="22" rx="4" fill="{STEEL}" stroke-width="3"/>
  <rect x="62" y="38" width="44" height="34" rx="14" fill="{TEAL}" stroke-width="4"/>
  <path d="M74,42 v26 M86,42 v26 M98,42 v26" stroke="{TEAL_DARK}" stroke-width="4"/>
  <circle cx="126" cy="55" r="24" fill="{CORAL}" stroke-width="4"/>
  <path d="M114,44 q8,-8 18,-4" fill="none" stroke="#FFFFFF" stroke-width="5"/>
</g>''')
    # the massager: a pink handle with a button, a knobbly yellow head that buzzes
    tray_tool(f"{P}Tool5", massager_lying())
    # the cooling roller: a striped ice-blue drum on a bent frame with a green handle
    tray_tool(f"{P}Tool6", f'''
<g {G}>
  <path d="M88,54 H110 L146,80" fill="none" stroke-width="12"/><path d="M88,54 H110 L146,80" fill="none" stroke="{STEEL}" stroke-width="6"/>
  <rect x="136" y="68" width="40" height="30" rx="12" fill="{GREEN}" stroke-width="4" transform="rotate(34 156 83)"/>
  <rect x="10" y="26" width="84" height="56" rx="16" fill="{ICE}" stroke-width="4"/>
  <path d="M28,26 v56 M46,26 v56 M64,26 v56 M82,26 v56" stroke="{ICE_DARK}" stroke-width="4"/>
  <path d="M20,38 h60" stroke="#FFFFFF" stroke-width="6"/>
  <circle cx="94" cy="54" r="7" fill="{STEEL}" stroke-width="3"/>
</g>''')
    tray_tool(f"{P}Tool7", f'''
<g {G}>
  <path d="M16,56 Q20,38 44,40 L96,44 L96,66 L20,64 Z" fill="{STEEL}" stroke-width="4"/>
  <rect x="94" y="40" width="16" height="30" rx="4" fill="{STEEL_DARK}" stroke-width="3"/>
  <rect x="108" y="42" width="62" height="26" rx="12" fill="{CORAL}" stroke-width="4"/>
</g>''')
    tray_tool(f"{P}Tool8", plucker((14, 58), (170, 50)))
    tray_tool(f"{P}Tool9", f'''
<g {G}>
  <path d="M20,70 C50,90 80,40 110,60" fill="none" stroke-width="8"/>
  <path d="M20,70 C50,90 80,40 110,60" fill="none" stroke="{BLUE}" stroke-width="4"/>
  <rect x="96" y="44" width="40" height="26" rx="10" fill="{YELLOW}" stroke-width="4"/>
  <path d="M134,56 C150,40 164,44 172,58" fill="none" stroke-width="8"/><path d="M134,56 C150,40 164,44 172,58" fill="none" stroke="{STEEL}" stroke-width="4"/>
</g>''')
    tray_tool(f"{P}Tool11", plaster(90, 46, -8, 150, 42) + plaster(92, 66, -8, 150, 42))


def main():
    make_leg()
    make_table()
    make_injuries()
    make_creams()
    make_cuts()
    make_pimples()
    make_glass()
    make_deep_cut()
    make_plasters()
    make_tools()


if __name__ == "__main__":
    main()
