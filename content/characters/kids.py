#!/usr/bin/env python3
"""The four children: their looks, their part pictures, their bones and their animations.

Running it rewrites every character's parts/*.svg and rig.json (the sources of pack.py):
    python3 kids.py            all characters
    python3 kids.py NAME ...   only those

All children share one body plan (about 620 units tall, origin between the feet); the three patients
differ in skin, hair and clothes, the title character is a little doctor in a white coat. The patients
are packed PATIENT_SCALE times larger (about 1000 units tall): the scenes are laid out for that size.
Screen-left parts end in _L, screen-right parts in _R.
"""

import json
import math
import os
import sys

sys.dont_write_bytecode = True
from svgkit import OUTLINE, Part, ellipse_d, limb_d, num, smooth, sym  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

SKIN = {
    "light": ("#FFD8B5", "#F2B88F", "#FF8FA3", 0.45),
    "medium": ("#D9A066", "#B97F4A", "#E0706A", 0.45),
    "dark": ("#8D5524", "#6E3F19", "#C2524A", 0.5),
}

GOWN = ("#A9D3FF", "#84B5EA")
MOUTH_IN = "#8E2F3C"
TONGUE = "#FF6B6B"
WHITE = "#FFFFFF"

LOOKS = {
    "QRV_120521_Char1": dict(
        skin="light", hair="tousled", hair_col=("#9C5B2E", "#774222"), freckles=True,
        slippers=("#8FA3B3", "#6F8597"),
        top="hoodie", top_col=("#FF6B6B", "#DE4F55"), trim="#FFFFFF",
        legs="jeans", legs_col=("#4F7BE0", "#3A5FB8"), cuff="#7FA3F0",
        shoes=("#3FB8AF", "#2A9D8F")),
    "QRV_120521_Char2": dict(
        skin="dark", hair="pigtails", hair_col=("#2B1D18", "#1A110E"), ties="#FFD166", lashes=True,
        slippers=("#FFAFCC", "#E88FB0"),
        top="sweater", top_col=("#FFD166", "#EDB347"), trim="#FFAFCC",
        legs="leggings", legs_col=("#3FB8AF", "#2A9D8F"), cuff="#3FB8AF",
        shoes=("#FF6B6B", "#DE4F55")),
    "QRV_120521_Char3": dict(
        skin="light", hair="afro", hair_col=("#C8642D", "#9E4A1E"), freckles=True,
        slippers=("#7BD389", "#5DB86C"),
        top="jacket", top_col=("#7BD389", "#5DB86C"), trim="#F4A261",
        legs="cargo", legs_col=("#C9A57A", "#A98559"), cuff="#C9A57A",
        shoes=("#F4A261", "#D9843F")),
    "QRV_120521_MS_Char": dict(
        skin="light", hair="bun", hair_col=("#D2693C", "#A9502A"), lashes=True, freckles=False,
        top="coat", top_col=("#FFFFFF", "#D5E1EA"), trim="#3FB8AF",
        legs="scrubs", legs_col=("#3FB8AF", "#2A9D8F"), cuff="#3FB8AF",
        shoes=("#FFFFFF", "#D5E1EA"), doctor=True),
}

# Body plan: bone origins in their parent's frame (y up). Part pictures are drawn in their bone's
# frame with y down, so a point (x, y) of a picture lies at (x, -y) from the bone.
HEAD = 1.1  # the face and hair are drawn at this size over the numbers written below
UPPER_LEG, LOWER_LEG, UPPER_ARM, LOWER_ARM = 104, 104, 80, 70


# The packer draws the patients this much larger, parts and bones alike; the title screen is laid out
# around the doctor at the body plan's own size.
PATIENT_SCALE = 1.6
# Where the sad child stands in the levels: offset of the feet (rig units) and size.
SAD_STAND = (42, 230, 0.51)


def h(v):
    return round(v * HEAD, 1)


BONES = [
    ("root", None, 0, 0, 0, 0),
    ("hip", "root", 0, 40 + LOWER_LEG + UPPER_LEG + 6, 0, 40),
    ("leg_upper_L", "hip", -28, -6, 0, UPPER_LEG),
    ("leg_lower_L", "leg_upper_L", 0, -UPPER_LEG, 0, LOWER_LEG),
    ("foot_L", "leg_lower_L", 0, -LOWER_LEG, 0, 40),
    ("leg_upper_R", "hip", 28, -6, 0, UPPER_LEG),
    ("leg_lower_R", "leg_upper_R", 0, -UPPER_LEG, 0, LOWER_LEG),
    ("foot_R", "leg_lower_R", 0, -LOWER_LEG, 0, 40),
    ("torso", "hip", 0, 8, 0, 132),
    ("neck", "torso", 0, 132, 0, 12),
    ("head", "neck", 0, 12, 0, 190),
    ("eye_L", "head", h(-36), h(76), 0, 10),
    ("eye_R", "head", h(36), h(76), 0, 10),
    ("brow_L", "head", h(-37), h(111), 0, 10),
    ("brow_R", "head", h(37), h(111), 0, 10),
    ("mouth", "head", 0, h(33), 0, 10),
    ("hair", "head", 0, 0, 0, 10),
    ("arm_upper_L", "torso", -60, 119, -6, UPPER_ARM),
    ("arm_lower_L", "arm_upper_L", 0, -UPPER_ARM, 0, LOWER_ARM),
    ("hand_L", "arm_lower_L", 0, -LOWER_ARM, 0, 36),
    ("arm_upper_R", "torso", 60, 119, 6, UPPER_ARM),
    ("arm_lower_R", "arm_upper_R", 0, -UPPER_ARM, 0, LOWER_ARM),
    ("hand_R", "arm_lower_R", 0, -LOWER_ARM, 0, 36),
]
PIGTAIL_BONES = [
    ("pigtail_L", "hair", h(-80), h(118), 0, 90),
    ("pigtail_R", "hair", h(80), h(118), 0, 90),
]

# ---------------------------------------------------------------------------------------------
# Pictures


def head_parts(look):
    skin, shade, blush, blush_op = SKIN[look["skin"]]
    parts = []
    p = Part("head", HEAD)
    for s in (-1, 1):
        ear = ellipse_d(s * 83, -76, 15, 19)
        p.shape(ear, skin, shade, off=(s * 5, 0), sw=3)
        p.line(f"M{num(s * 80)} -84 Q{num(s * 89)} -77 {num(s * 80)} -68",
               [(s * 80, -84), (s * 89, -68)], shade, 4)
    face = sym([(0, -166), (-50, -158), (-77, -130), (-85, -92), (-80, -50), (-63, -18), (-36, 1),
                (0, 8)])
    p.shape(face, skin, shade, off=(12, 5), scale=(1.0, 1.0))
    for s in (-1, 1):
        p.fill(ellipse_d(s * 54, -42, 16, 10), blush, blush_op)
    p.line("M-5 -58 Q0 -52 5 -58", [(-6, -60), (6, -52)], shade, 4)
    if look.get("freckles"):
        for s in (-1, 1):
            for dx, dy in ((-8, -50), (0, -54), (8, -49), (3, -45)):
                p.circle(s * 54 + dx, dy, 1.8, shade)
    parts.append(p)

    neck = Part("neck")
    nd = smooth([(-17, -24), (17, -24), (16, 10), (17, 40), (-17, 40), (-16, 10)])
    neck.shape(nd, skin, shade, off=(0, -16), sw=3)
    parts.append(neck)
    return parts


def eye_parts(look):
    skin = SKIN[look["skin"]][0]
    parts = []
    for side, s in (("L", -1), ("R", 1)):
        lash = look.get("lashes")

        def lashes(p):
            if lash:
                p.line(f"M{num(s * 9)} -13 Q{num(s * 15)} -17 {num(s * 19)} -15",
                       [(s * 9, -17), (s * 19, -13)], OUTLINE, 3.5)
                p.line(f"M{num(s * 12)} -8 Q{num(s * 18)} -9 {num(s * 21)} -6",
                       [(s * 12, -10), (s * 21, -6)], OUTLINE, 3)

        p = Part(f"eye_open_{side}", HEAD)
        p.fill(ellipse_d(0, 0, 12.5, 16.5), OUTLINE)
        p.circle(-4, -6, 5.2, WHITE)
        p.circle(4.5, 6, 2.4, WHITE)
        lashes(p)
        parts.append(p)

        p = Part(f"eye_closed_{side}", HEAD)
        p.line("M-13 1 Q0 10 13 1", [(-13, 1), (13, 10)], OUTLINE, 4.5)
        if lash:
            p.line(f"M{num(s * 12)} 3 L{num(s * 18)} 7", [(s * 12, 3), (s * 18, 7)], OUTLINE, 3)
        parts.append(p)

        p = Part(f"eye_happy_{side}", HEAD)
        p.line("M-13 5 Q0 -11 13 5", [(-13, -11), (13, 5)], OUTLINE, 4.5)
        if lash:
            p.line(f"M{num(s * 12)} 1 L{num(s * 18)} -3", [(s * 12, -3), (s * 18, 1)], OUTLINE, 3)
        parts.append(p)

        # Sad: the upper lid droops towards the outer corner, the eye is wet and looks down.
        p = Part(f"eye_sad_{side}", HEAD)
        eye = ellipse_d(0, 2, 12, 15)
        cover = ellipse_d(0, 2, 13.5, 16.5)
        lid_in, lid_out = -9, 0
        lid = (f"M{num(-s * 16)} -20 L{num(s * 16)} -20 L{num(s * 16)} {num(lid_out)} "
               f"L{num(-s * 16)} {num(lid_in)} Z")
        cid = p.new_id("c")
        wid = p.new_id("c")
        # The lid is clipped a little outside the eye so that it also hides the eye's soft edge.
        p.raw(f'<clipPath id="{cid}"><path d="{cover[0]}"/></clipPath>'
              f'<clipPath id="{wid}"><path d="{eye[0]}"/></clipPath>'
              f'<path d="{eye[0]}" fill="{OUTLINE}"/>'
              f'<g clip-path="url(#{wid})"><path d="M-10 12 Q0 19 10 12 L10 20 L-10 20 Z" '
              f'fill="#7FC8F8"/></g>'
              f'<g clip-path="url(#{cid})"><path d="{lid}" fill="{skin}"/></g>',
              cover[1], 1)
        p.circle(-3, 5, 3.6, WHITE)
        p.circle(4, 10, 1.8, WHITE)
        p.line(f"M{num(-s * 14)} {num(lid_in)} L{num(s * 14)} {num(lid_out + 0.5)}",
               [(-14, lid_in), (14, lid_out)], OUTLINE, 4)
        parts.append(p)

        p = Part(f"brow_{side}", HEAD)
        col = look["hair_col"][1]
        p.line("M-14 3 Q0 -5 14 3", [(-14, -5), (14, 3)], col, 7)
        parts.append(p)
    return parts


def mouth_parts():
    parts = []
    p = Part("mouth_neutral", HEAD)
    p.line("M-15 -3 Q0 9 15 -3", [(-15, -3), (15, 9)], OUTLINE, 4)
    parts.append(p)

    p = Part("mouth_smile", HEAD)
    p.line("M-21 -6 Q0 14 21 -6", [(-21, -6), (21, 14)], OUTLINE, 4.5)
    p.line("M-24 -9 Q-21 -5 -20 -2", [(-25, -9), (-20, -2)], OUTLINE, 3)
    p.line("M24 -9 Q21 -5 20 -2", [(25, -9), (20, -2)], OUTLINE, 3)
    parts.append(p)

    p = Part("mouth_happy", HEAD)
    md = smooth([(-24, -8), (-12, -5), (0, -4.5), (12, -5), (24, -8), (18, 8), (8, 17), (0, 19),
                 (-8, 17), (-18, 8)], k=0.9)
    p.shape(md, MOUTH_IN, sw=3.5,
            extra=(f'<path d="M-14 14 Q0 4 14 14 L14 26 L-14 26 Z" fill="{TONGUE}"/>'
                   f'<path d="M-22 -12 L22 -12 L20 -2 Q0 3 -20 -2 Z" fill="{WHITE}"/>'))
    parts.append(p)

    p = Part("mouth_sad", HEAD)
    p.line("M-14 6 Q0 -7 14 6", [(-14, -7), (14, 6)], OUTLINE, 4)
    parts.append(p)
    return parts


def hair_parts(look):
    col, shade = look["hair_col"]
    style = look["hair"]
    parts = []
    back = Part("hair_back", HEAD)
    front = Part("hair_front", HEAD)
    if style == "tousled":
        back.shape(sym([(0, -180), (-56, -168), (-88, -134), (-94, -100), (-88, -84)]), col, shade,
                   off=(10, 0))
        d = smooth([(-88, -86), (-94, -122), (-78, -160), (-44, -184), (0, -192), (42, -186),
                    (76, -166), (93, -130), (91, -92), (82, -100), (76, -118), (62, -110),
                    (52, -126), (36, -114), (22, -130), (4, -118), (-12, -132), (-28, -120),
                    (-46, -130), (-60, -116), (-74, -118), (-80, -100)])
        front.shape(d, col, shade, off=(10, 8))
        front.line("M2 -190 Q-2 -206 12 -212 Q22 -214 24 -204", [(-2, -214), (24, -188)], OUTLINE, 4)
        front.line("M2 -190 Q-2 -206 12 -212", [(-2, -212), (12, -190)], col, 1)
        front.line("M-40 -168 Q-24 -176 -10 -172", [(-40, -176), (-10, -168)], shade, 3.5)
        front.line("M30 -170 Q46 -168 58 -156", [(30, -170), (58, -156)], shade, 3.5)
    elif style == "pigtails":
        back.shape(sym([(0, -178), (-58, -166), (-90, -128), (-96, -80), (-92, -56), (-80, -48)]),
                   col, shade, off=(10, 0))
        d = smooth([(-92, -60), (-97, -108), (-82, -152), (-46, -180), (0, -188), (46, -180),
                    (82, -152), (97, -108), (92, -60), (84, -66), (80, -100), (66, -118),
                    (40, -124), (14, -126), (-10, -138), (-26, -128), (-46, -122), (-66, -116),
                    (-80, -96), (-84, -66)])
        front.shape(d, col, shade, off=(9, 9))
        front.line("M-10 -138 Q-2 -160 10 -184", [(-10, -184), (10, -138)], shade, 3)
        front.line("M30 -166 Q52 -160 66 -140", [(30, -166), (66, -140)], WHITE, 4, 0.35)
        for side, s in (("L", -1), ("R", 1)):
            pg = Part(f"pigtail_{side}", HEAD)
            pts = [(s * 4, -16), (s * 26, -14), (s * 48, 2), (s * 58, 34), (s * 52, 70),
                   (s * 34, 98), (s * 32, 70), (s * 26, 42), (s * 12, 18), (s * -2, 4)]
            pg.shape(smooth(pts if s < 0 else pts[::-1]), col, shade, off=(s * 8, 0))
            pg.line(f"M{num(s * 30)} 10 Q{num(s * 44)} 36 {num(s * 38)} 70",
                    [(s * 30, 10), (s * 44, 70)], shade, 3)
            tie = look.get("ties", "#FFD166")
            pg.shape(ellipse_d(s * 12, -6, 12, 12), tie, "#E09F3E", off=(4, 4), sw=3)
            pg.circle(s * 9, -10, 3, WHITE, opacity=0.7)
            parts.append(pg)
    elif style == "afro":
        bumps = []
        n = 16
        for i in range(n):
            a = math.pi * 2 * i / n
            r = 106 if i % 2 == 0 else 95
            bumps.append((math.sin(a) * r * 1.08, -112 - math.cos(a) * r * 0.9))
        back.shape(smooth(bumps), col, shade, off=(12, 6))
        for cx, cy in ((-56, -160), (-18, -186), (28, -184), (64, -152), (-80, -112), (82, -108),
                       (-46, -182), (50, -176)):
            back.line(f"M{num(cx - 6)} {num(cy + 4)} q4 -9 12 -4", [(cx - 6, cy - 6), (cx + 6, cy + 4)],
                      "#5A463E", 3.5)
        edge = [(-86, -84), (-78, -108), (-62, -124), (-40, -132), (-14, -136), (14, -136),
                (40, -132), (62, -124), (78, -108), (86, -84)]
        curls = "M{} {} ".format(*edge[0]) + " ".join(
            f"A13 13 0 0 0 {num(x)} {num(y)}" for x, y in edge[1:])
        front.fill((curls + " L92 -130 L60 -178 L0 -198 L-60 -178 L-92 -130 Z",
                    edge + [(92, -200), (-92, -200), (0, -122)]), col)
        front.line(curls, edge + [(0, -122)], OUTLINE, 4)
    elif style == "bun":
        back.shape(ellipse_d(0, -192, 27, 23), col, shade, off=(8, 4))
        back.shape(sym([(0, -184), (-58, -172), (-92, -136), (-100, -88), (-96, -40), (-86, -20),
                        (-64, -18)]), col, shade, off=(10, 0))
        d = smooth([(-94, -44), (-100, -104), (-84, -154), (-46, -182), (0, -188), (46, -182),
                    (84, -154), (100, -104), (94, -44), (84, -50), (82, -100), (70, -120),
                    (44, -118), (20, -114), (4, -124), (-14, -128), (-40, -126), (-64, -120),
                    (-80, -104), (-84, -50)])
        front.shape(d, col, shade, off=(9, 9))
        front.line("M4 -124 Q10 -150 0 -184", [(0, -184), (10, -124)], shade, 3)
        # Head mirror on its band.
        front.line("M-92 -132 Q0 -176 92 -132", [(-92, -176), (92, -132)], OUTLINE, 9)
        front.line("M-92 -132 Q0 -176 92 -132", [(-92, -176), (92, -132)], "#8FA3B3", 5)
        front.shape(ellipse_d(-46, -166, 24, 24), "#C9D6DF", "#8FA3B3", off=(5, 5), sw=4)
        front.shape(ellipse_d(-46, -166, 14, 14), "#BFE6FF", "#8FC9F0", off=(3, 3), sw=3)
        front.circle(-46, -166, 4, OUTLINE)
        front.line("M-55 -174 Q-52 -178 -47 -179", [(-55, -179), (-47, -174)], WHITE, 3)
    parts += [back, front]
    return parts


def limb_parts(look, clothed):
    """Arms, hands, legs and feet: the bare (gown) set or the clothed set."""
    skin, shade, _, _ = SKIN[look["skin"]]
    tc, ts = look["top_col"]
    lc, ls = look["legs_col"]
    sfx = "_cloth" if clothed else ""
    parts = []
    for side, s in (("L", -1), ("R", 1)):
        # Upper arm: in the gown a short sleeve over bare skin, clothed a full sleeve. The upper
        # limbs leave their lower end open: the next limb lies behind and carries the outline on.
        ua, la, ul, ll = UPPER_ARM, LOWER_ARM, UPPER_LEG, LOWER_LEG
        p = Part(f"arm_upper_{side}{sfx}")
        if clothed or look.get("doctor"):
            p.shape(limb_d(-20, ua + 10, 46, 40, bulge=2), tc, ts, off=(9, 0),
                    open_below=ua + 10 - 18)
            if look["top"] == "jacket":
                p.fill(smooth([(-21, 18), (21, 18), (21, 30), (-21, 30)], k=0.3), look["trim"])
                p.line("M-21 18 L21 18 M-21 30 L21 30", [(-21, 18), (21, 30)], OUTLINE, 2.5)
        else:
            p.shape(limb_d(-6, ua + 10, 37, 34), skin, shade, off=(8, 0), open_below=ua + 10 - 16)
            sl = smooth([(-27, 40), (-25, 8), (-16, -16), (0, -22), (16, -16), (25, 8), (27, 40),
                         (0, 44)], k=0.8)
            p.shape(sl, GOWN[0], GOWN[1], off=(9, 0),
                    extra='<circle cx="-6" cy="6" r="3.2" fill="#FFFFFF" opacity="0.8"/>'
                          '<circle cx="9" cy="26" r="3.2" fill="#FFFFFF" opacity="0.8"/>')
        parts.append(p)

        p = Part(f"arm_lower_{side}{sfx}")
        if clothed or look.get("doctor"):
            p.shape(limb_d(-30, la + 6, 40, 36), tc, ts, off=(9, 0))
            cuff = smooth([(-20, la - 10), (20, la - 10), (21, la + 8), (-21, la + 8)], k=0.3)
            trim = look["trim"] if look["top"] != "coat" else "#F2F6F9"
            p.shape(cuff, trim, None, sw=3)
        else:
            p.shape(limb_d(-30, la + 8, 34, 30, bulge=1), skin, shade, off=(8, 0),
                    open_below=la + 8 - 13)
        parts.append(p)

        p = Part(f"leg_upper_{side}{sfx}")
        if clothed:
            p.shape(limb_d(-20, ul + 12, 58, 52, bulge=2), lc, ls, off=(10, 0),
                    open_below=ul + 12 - 23)
            if look["legs"] == "cargo":
                pk = smooth([(s * 24, 40), (s * 32, 40), (s * 32, 76), (s * 16, 78), (s * 14, 46)],
                            k=0.4)
                p.shape(pk, lc, ls, off=(4, 4), sw=3)
                p.line(f"M{num(s * 13)} 48 L{num(s * 32)} 46", [(s * 13, 46), (s * 32, 48)],
                       OUTLINE, 3)
            if look["legs"] == "jeans":
                p.line(f"M{num(s * 23)} 0 Q{num(s * 25)} 60 {num(s * 22)} {ul + 10}",
                       [(s * 22, 0), (s * 25, ul + 10)], "#7FA3F0", 2.5)
        else:
            p.shape(limb_d(-20, ul + 12, 54, 46, bulge=3), skin, shade, off=(9, 0),
                    open_below=ul + 12 - 21)
            p.line(f"M{num(-7 * s)} {ul + 2} Q0 {ul + 7} {num(7 * s)} {ul + 2}",
                   [(-7, ul + 2), (7, ul + 7)], shade, 3)
        parts.append(p)

        p = Part(f"leg_lower_{side}{sfx}")
        if clothed:
            if look["legs"] == "leggings":
                p.shape(limb_d(-34, ll + 4, 48, 36, bulge=3), lc, ls, off=(9, 0))
            else:
                p.shape(limb_d(-34, ll - 6, 52, 50), lc, ls, off=(10, 0))
                if look["legs"] == "jeans":
                    p.shape(smooth([(-27, ll - 26), (27, ll - 26), (28, ll - 4), (-28, ll - 4)],
                                   k=0.3), look["cuff"], None, sw=3)
                    p.line(f"M{num(s * 22)} -20 L{num(s * 23)} {ll - 26}",
                           [(s * 22, -20), (s * 23, ll - 26)], "#7FA3F0", 2.5)
                elif look["legs"] == "scrubs":
                    p.line(f"M-25 {ll - 18} L25 {ll - 18}", [(-25, ll - 18), (25, ll - 18)], ls, 3)
        else:
            p.shape(limb_d(-34, ll + 6, 46, 35, bulge=4), skin, shade, off=(9, 0))
        parts.append(p)

        p = Part(f"hand_{side}")
        if not clothed or look.get("doctor"):
            parts.append(p)
        palm = smooth([(0, -4), (17, 2), (22, 24), (14, 42), (0, 46), (-14, 42), (-22, 24),
                       (-17, 2)])
        p.shape(ellipse_d(s * 17, 16, 8, 12), skin, shade, off=(3, 0), sw=3)
        p.shape(palm, skin, shade, off=(7, 2), sw=3)
        p.line(f"M{num(s * 10)} 16 Q{num(s * 14)} 26 {num(s * 9)} 33", [(s * 9, 16), (s * 14, 33)],
               shade, 3)

        p = Part(f"foot_{side}{sfx}")
        # The sole's outline ends at the ground, 40 below the ankle.
        shoe = sym([(0, -14), (-17, -12), (-26, 2), (-31, 18), (-33, 30), (-28, 37), (0, 38)])
        if clothed:
            fc, fs = look["shoes"]
            p.shape(shoe, fc, fs, off=(8, -3),
                    extra=f'<path d="M-40 25 L40 25 L40 50 L-40 50 Z" fill="{WHITE}"/>')
            p.line("M-32 25 L32 25", [(-32, 25), (32, 25)], OUTLINE, 3)
            if look["legs"] in ("jeans", "cargo"):
                for y in (2, 10):
                    p.line(f"M-8 {y} L8 {y}", [(-8, y), (8, y)], WHITE, 3.5)
            elif look["legs"] == "leggings":
                p.line("M-24 4 Q0 -2 24 4", [(-24, -2), (24, 4)], OUTLINE, 6)
                p.line("M-24 4 Q0 -2 24 4", [(-24, -2), (24, 4)], fc, 2)
                p.circle(s * 10, 2, 3.5, "#FFD166", sw=2)
            p.circle(-s * 14, 14, 4, WHITE, opacity=0.6)
        else:
            fc, fs = look.get("slippers", ("#C9D6DF", "#8FA3B3"))
            p.shape(shoe, fc, fs, off=(8, -3))
            p.shape(smooth([(-28, 0), (0, -8), (28, 0), (30, 12), (0, 6), (-30, 12)], k=0.7),
                    WHITE, "#E6EEF3", off=(0, -3), sw=3)
        parts.append(p)
    return parts


def gown_torso(look):
    p = Part("torso")
    half = [(0, -110), (-12, -124), (-22, -136), (-46, -132), (-63, -120), (-67, -92), (-61, -52),
            (-56, -14), (-60, 16), (-30, 20), (0, 21)]
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="3.4" fill="#FFFFFF" opacity="0.8"/>'
                   for x in range(-64, 70, 22) for y in range(-130, 30, 22)
                   if (x // 22 + y // 22) % 2 == 0)
    p.shape(sym(half), GOWN[0], GOWN[1], off=(12, 0), extra=dots)
    p.line("M-22 -136 Q0 -94 22 -136", [(-22, -136), (22, -94)], "#6FA0D8", 4)
    p.line("M-22 -136 Q0 -100 22 -136", [(-22, -136), (22, -100)], OUTLINE, 3)
    pocket = smooth([(12, -76), (36, -76), (36, -56), (24, -50), (12, -56)], k=0.4)
    p.shape(pocket, GOWN[0], GOWN[1], off=(3, 3), sw=3)
    p.line("M12 -70 L36 -70", [(12, -70), (36, -70)], "#6FA0D8", 3)
    return p


def gown_hip(look):
    p = Part("hip")
    d = smooth([(0, -12), (-54, -12), (-60, 12), (-64, 40), (-36, 48), (-8, 38), (0, 28), (8, 38),
                (36, 48), (64, 40), (60, 12), (54, -12)], k=0.8)
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="3.4" fill="#FFFFFF" opacity="0.8"/>'
                   for x in range(-55, 60, 22) for y in (-2, 20, 42))
    p.shape(d, GOWN[0], GOWN[1], off=(10, 0), extra=dots)
    return p


def cloth_torso(look):
    tc, ts = look["top_col"]
    trim = look["trim"]
    kind = look["top"]
    name = "torso" if kind == "coat" else "torso_cloth"
    p = Part(name)
    if kind == "hoodie":
        hood = smooth([(-58, -120), (-48, -146), (0, -152), (48, -146), (58, -120), (0, -112)], k=0.8)
        p.shape(hood, ts, "#C44048", off=(0, 6))
        half = [(0, -104), (-14, -120), (-26, -134), (-50, -130), (-66, -118), (-70, -90),
                (-64, -50), (-60, -14), (-64, 26), (-30, 30), (0, 30)]
        p.shape(sym(half), tc, ts, off=(12, 0),
                extra=f'<path d="M-70 14 L70 14 L70 40 L-70 40 Z" fill="{ts}"/>')
        p.line("M-63 14 L63 14", [(-63, 14), (63, 14)], OUTLINE, 3)
        pocket = smooth([(-40, -20), (40, -20), (48, 12), (-48, 12)], k=0.25)
        p.shape(pocket, ts, None, sw=3)
        p.line("M0 -104 L0 13", [(0, -104), (0, 13)], OUTLINE, 3)
        for s in (-1, 1):
            p.line(f"M{num(s * 12)} -118 Q{num(s * 14)} -100 {num(s * 12)} -84",
                   [(s * 12, -118), (s * 14, -84)], WHITE, 4)
            p.circle(s * 12, -82, 3.5, WHITE, sw=2)
    elif kind == "sweater":
        half = [(0, -118), (-20, -134), (-46, -132), (-64, -120), (-68, -92), (-62, -52),
                (-58, -14), (-62, 24), (-30, 28), (0, 28)]
        p.shape(sym(half), tc, ts, off=(12, 0),
                extra=f'<path d="M-70 12 L70 12 L70 40 L-70 40 Z" fill="{ts}"/>')
        p.line("M-61 12 L61 12", [(-61, 12), (61, 12)], OUTLINE, 3)
        for s in (-1, 1):
            col = smooth([(0, -118), (s * 20, -134), (s * 36, -130), (s * 34, -112), (s * 14, -106)],
                         k=0.8)
            p.shape(col, WHITE, "#E6EEF3", off=(0, -3), sw=3)
        heart = smooth([(0, -50), (-10, -64), (-22, -60), (-22, -46), (0, -26), (22, -46), (22, -60),
                        (10, -64)], k=0.9)
        p.shape(heart, trim, "#E88FB0", off=(4, 3), sw=3)
        for x in (-34, 34):
            p.circle(x, -10, 3, WHITE, sw=2)
    elif kind == "jacket":
        half = [(0, -112), (-20, -134), (-48, -130), (-66, -118), (-70, -90), (-64, -50),
                (-60, -14), (-63, 24), (-30, 28), (0, 28)]
        stripe = f'<path d="M-80 -82 L80 -82 L80 -64 L-80 -64 Z" fill="{trim}"/>'
        p.shape(sym(half), tc, ts, off=(12, 0),
                extra=stripe + f'<path d="M-70 12 L70 12 L70 40 L-70 40 Z" fill="{ts}"/>')
        p.line("M-69 -82 L69 -82 M-68 -64 L68 -64", [(-69, -82), (69, -64)], OUTLINE, 2.5)
        p.line("M-62 12 L62 12", [(-62, 12), (62, 12)], OUTLINE, 3)
        for s in (-1, 1):
            col = smooth([(0, -112), (s * 22, -138), (s * 38, -134), (s * 32, -114)], k=0.8)
            p.shape(col, ts, None, sw=3)
        p.line("M0 -112 L0 27", [(0, -112), (0, 27)], OUTLINE, 3)
        p.shape(smooth([(-4, -100), (4, -100), (4, -88), (-4, -88)], k=0.3), "#C9D6DF", None, sw=2)
        for s in (-1, 1):
            p.line(f"M{num(s * 22)} -24 L{num(s * 40)} -28", [(s * 22, -28), (s * 40, -24)],
                   OUTLINE, 3)
    elif kind == "coat":
        # Scrub top in the V of the coat, then the long white coat and the stethoscope.
        scrub = sym([(0, -102), (-16, -120), (-26, -136), (-44, -132), (-40, -60), (0, -40)])
        p.shape(scrub, trim, "#2A9D8F", off=(6, 0), sw=3)
        p.line("M-24 -134 L0 -100 L24 -134", [(-24, -136), (24, -100)], "#2A9D8F", 4)
        p.line("M-24 -134 L0 -100 L24 -134", [(-24, -136), (24, -100)], OUTLINE, 2.5)
        for s in (-1, 1):
            panel = [(s * 2, 96), (s * 2, -70), (s * 22, -134), (s * 48, -130), (s * 66, -118),
                     (s * 70, -90), (s * 64, -50), (s * 64, 10), (s * 70, 96), (s * 30, 100)]
            if s > 0:
                panel = panel[::-1]
            p.shape(smooth(panel, k=0.5), tc, look["top_col"][1], off=(10 if s > 0 else 6, 0))
            lapel = [(s * 2, -70), (s * 20, -132), (s * 32, -124), (s * 26, -100), (s * 12, -74)]
            p.shape(smooth(lapel if s < 0 else lapel[::-1], k=0.5), "#F2F6F9", "#D5E1EA",
                    off=(0, -3), sw=3)
        for y in (-40, 0, 40):
            p.circle(-8, y, 4, "#D5E1EA", sw=2)
        # Breast pocket with pens, and a badge with a cross.
        p.shape(smooth([(22, -70), (52, -70), (52, -42), (22, -42)], k=0.25), "#F2F6F9", None, sw=3)
        p.raw(f'<path d="M30 -84 L30 -64" stroke="{OUTLINE}" stroke-width="7" stroke-linecap="round"/>'
              f'<path d="M30 -84 L30 -64" stroke="#3A86FF" stroke-width="3.5" stroke-linecap="round"/>'
              f'<path d="M42 -80 L42 -64" stroke="{OUTLINE}" stroke-width="7" stroke-linecap="round"/>'
              f'<path d="M42 -80 L42 -64" stroke="#FF6B6B" stroke-width="3.5" stroke-linecap="round"/>',
              [(26, -88), (46, -60)], 1)
        p.line("M22 -70 L52 -70", [(22, -70), (52, -70)], OUTLINE, 3)
        p.shape(smooth([(-50, -72), (-24, -72), (-24, -52), (-50, -52)], k=0.25), WHITE, None, sw=3)
        p.raw('<path d="M-40 -68 h6 v5 h5 v6 h-5 v5 h-6 v-5 h-5 v-6 h5 Z" fill="#FF6B6B"/>',
              [(-45, -68), (-29, -52)], 0)
        for x in (-54, 58):
            p.shape(smooth([(x - 14, 30), (x + 14, 30), (x + 14, 56), (x - 14, 56)], k=0.25),
                    "#F2F6F9", None, sw=3)
        # Stethoscope: tubes around the neck, ear pieces hanging, the chest piece below.
        p.line("M-30 -128 Q-40 -80 -22 -50 Q-8 -30 2 -8", [(-40, -128), (2, -8)], OUTLINE, 9)
        p.line("M-30 -128 Q-40 -80 -22 -50 Q-8 -30 2 -8", [(-40, -128), (2, -8)], "#5C6B80", 5)
        p.line("M30 -128 Q40 -96 28 -74", [(28, -128), (40, -74)], OUTLINE, 9)
        p.line("M30 -128 Q40 -96 28 -74", [(28, -128), (40, -74)], "#5C6B80", 5)
        p.circle(28, -72, 5, "#C9D6DF", sw=3)
        p.shape(ellipse_d(4, 2, 13, 13), "#C9D6DF", "#8FA3B3", off=(4, 4), sw=4)
        p.circle(4, 2, 5.5, "#8FA3B3", sw=0)
    return p


def cloth_hip(look):
    lc, ls = look["legs_col"]
    name = "hip" if look["top"] == "coat" else "hip_cloth"
    p = Part(name)
    d = smooth([(0, -14), (-56, -14), (-60, 12), (-64, 44), (-36, 50), (-8, 42), (0, 32), (8, 42),
                (36, 50), (64, 44), (60, 12), (56, -14)], k=0.8)
    p.shape(d, lc, ls, off=(10, 0))
    if look["legs"] == "jeans":
        p.fill(smooth([(-58, -14), (58, -14), (58, 0), (-58, 0)], k=0.2), "#3A5FB8")
        p.line("M-58 0 L58 0", [(-58, 0), (58, 0)], OUTLINE, 3)
        for x in (-36, 36):
            p.line(f"M{x} -14 L{x} 2", [(x, -14), (x, 2)], OUTLINE, 3)
        p.line("M0 0 L0 30", [(0, 0), (0, 30)], OUTLINE, 2.5)
    return p


def character_parts(name):
    look = LOOKS[name]
    parts = head_parts(look) + eye_parts(look) + mouth_parts() + hair_parts(look)
    if look.get("doctor"):
        parts += limb_parts(look, True)
        parts += [cloth_torso(look), cloth_hip(look)]
        # The doctor has one outfit: drop the _cloth suffix of the limbs.
        for p in parts:
            p.name = p.name.replace("_cloth", "")
    else:
        parts += limb_parts(look, False) + limb_parts(look, True)
        parts += [gown_torso(look), gown_hip(look), cloth_torso(look), cloth_hip(look)]
    return parts


# ---------------------------------------------------------------------------------------------
# Rig and animations

EASE = [0.25, 0, 0.75, 1]
SIDES = ("L", "R")


def keys(kind, pts, curve=EASE):
    out = []
    for i, k in enumerate(pts):
        if kind == "rotate":
            e = {"time": k[0], "angle": k[1]}
        elif kind in ("translate", "scale"):
            e = {"time": k[0], "x": k[1], "y": k[2]}
        if curve is not None and i < len(pts) - 1:
            e["curve"] = curve
        out.append(e)
    return out


class Anim:
    def __init__(self):
        self.bones = {}
        self.slots = {}

    def rot(self, bone, *pts, curve=EASE):
        self.bones.setdefault(bone, {})["rotate"] = keys("rotate", pts, curve)
        return self

    def move(self, bone, *pts, curve=EASE):
        self.bones.setdefault(bone, {})["translate"] = keys("translate", pts, curve)
        return self

    def scale(self, bone, *pts, curve=EASE):
        self.bones.setdefault(bone, {})["scale"] = keys("scale", pts, curve)
        return self

    def att(self, slot, *pts):
        self.slots.setdefault(slot, {})["attachment"] = [{"time": t, "name": n} for t, n in pts]
        return self

    def face(self, eyes, mouth, blinks, blink_eyes="eye_closed", length=0.12):
        for s in SIDES:
            pts = [(0, f"{eyes}_{s}")]
            for t in blinks:
                pts += [(t, f"{blink_eyes}_{s}"), (round(t + length, 3), f"{eyes}_{s}")]
            self.att(f"eye_{s}", *pts)
        self.att("mouth", (0, mouth))
        return self

    def outfit(self, clothed, slots):
        for slot, (bare, cloth) in slots.items():
            self.att(slot, (0, cloth if clothed else bare))
        return self

    def json(self):
        return {"bones": self.bones, "slots": self.slots}


def idle(a, T, sway=1.0, breath=0.03):
    h = T / 2
    a.scale("torso", (0, 1, 1), (h, 1 + breath / 3, 1 + breath), (T, 1, 1))
    a.rot("torso", (0, -sway), (h, sway), (T, -sway))
    a.rot("head", (0, 1.5 * sway), (h, -1.5 * sway), (T, 1.5 * sway))
    a.rot("arm_upper_L", (0, 0), (h, -2), (T, 0))
    a.rot("arm_upper_R", (0, 0), (h, 2), (T, 0))
    a.rot("arm_lower_L", (0, 0), (h, -2), (T, 0))
    a.rot("arm_lower_R", (0, 0), (h, 2), (T, 0))
    return a


def pigtails(a, pts_l):
    """Pigtails swing about their ties: pts_l are (time, angle) of the left one; the right mirrors."""
    a.rot("pigtail_L", *pts_l)
    a.rot("pigtail_R", *[(t, -v) for t, v in pts_l])


def patient_anims(look, outfit_slots):
    anims = {}
    tails = look["hair"] == "pigtails"

    a = idle(Anim(), 3.0)
    a.face("eye_open", "mouth_neutral", [2.2])
    a.outfit(False, outfit_slots)
    if tails:
        pigtails(a, [(0, 2), (1.5, -3), (3.0, 2)])
    anims["Idle_eb"] = a

    # Sad: head hangs, pigtails droop, brows tilt up in the middle, shoulders drop, slow sighs. The child
    # stands a step back and to the side of the trolley, so the tools laid down by the face stay clear of
    # it, and small enough that its hair keeps clear of the screen's edge.
    T = 4.0
    a = Anim()
    a.move("root", (0, *SAD_STAND[:2]), (T, *SAD_STAND[:2]), curve=None)
    a.scale("root", (0, SAD_STAND[2], SAD_STAND[2]), (T, SAD_STAND[2], SAD_STAND[2]), curve=None)
    a.scale("torso", (0, 1, 1), (1.6, 1.015, 1.035), (2.5, 0.995, 0.975), (T, 1, 1))
    a.move("torso", (0, 0, -4), (1.6, 0, -2), (2.5, 0, -5), (T, 0, -4))
    a.rot("torso", (0, 0.8), (2.0, -0.8), (T, 0.8))
    a.move("head", (0, 0, -9), (1.6, 0, -7), (2.6, 0, -11), (T, 0, -9))
    a.rot("head", (0, 5), (2.0, 3), (T, 5))
    a.rot("arm_upper_L", (0, 5), (1.6, 4), (2.6, 6), (T, 5))
    a.rot("arm_upper_R", (0, -5), (1.6, -4), (2.6, -6), (T, -5))
    a.rot("arm_lower_L", (0, 3), (T / 2, 2), (T, 3))
    a.rot("arm_lower_R", (0, -3), (T / 2, -2), (T, -3))
    a.rot("brow_L", (0, 24), (T, 24), curve=None)
    a.rot("brow_R", (0, -24), (T, -24), curve=None)
    a.move("brow_L", (0, 2, 3), (T, 2, 3), curve=None)
    a.move("brow_R", (0, -2, 3), (T, -2, 3), curve=None)
    a.move("mouth", (0, 0, -2), (T, 0, -2), curve=None)
    a.face("eye_sad", "mouth_sad", [3.0], length=0.16)
    a.outfit(False, outfit_slots)
    if tails:
        pigtails(a, [(0, 20), (2.0, 16), (T, 20)])
    anims["Idle_eb_sad"] = a

    # Happy: two little hops with arms flung out, then a cheerful sway with a squint.
    for clothed, nm in ((False, "Idle_eb_happy"), (True, "Idle_eb_happy_cloth")):
        T = 2.4
        a = Anim()
        a.move("hip", (0, 0, 0), (0.3, 0, 13), (0.6, 0, 0), (0.9, 0, 13), (1.2, 0, 0), (T, 0, 0))
        a.scale("torso", (0, 1.02, 0.97), (0.3, 0.99, 1.03), (0.6, 1.02, 0.97), (0.9, 0.99, 1.03),
                (1.2, 1.02, 0.97), (1.8, 1.0, 1.02), (T, 1.02, 0.97))
        a.rot("torso", (0, 0), (1.2, 0), (1.5, 2), (2.1, -2), (T, 0))
        a.rot("head", (0, 0), (0.3, -2), (0.6, 0), (0.9, 2), (1.2, 0), (1.5, 6), (2.1, -6), (T, 0))
        for s, sg in (("L", -1), ("R", 1)):
            a.rot(f"arm_upper_{s}", (0, 0), (0.3, sg * 16), (0.6, 0), (0.9, sg * 16), (1.2, 0),
                  (1.8, sg * 3), (T, 0))
            a.rot(f"arm_lower_{s}", (0, 0), (0.3, sg * 14), (0.6, 0), (0.9, sg * 14), (1.2, 0),
                  (T, 0))
            a.move(f"brow_{s}", (0, 0, 5), (0.3, 0, 8), (0.6, 0, 5), (0.9, 0, 8), (1.2, 0, 5),
                   (T, 0, 5))
        a.face("eye_open", "mouth_happy", [1.75], blink_eyes="eye_happy", length=0.4)
        a.outfit(clothed, outfit_slots)
        if tails:
            pigtails(a, [(0, 0), (0.3, -10), (0.6, 6), (0.9, -10), (1.2, 6), (1.6, -4), (2.1, 4),
                         (T, 0)])
        anims[nm] = a

    # Walk towards the viewer: legs lift in turn, arms swing, body bobs and rocks.
    T = 1.6
    a = Anim()
    bob, rock, arm, torso_r, head_r = [], [], {"L": [], "R": []}, [], []
    legs = {"L": [], "R": []}
    legs_s = {"L": [], "R": []}
    feet = {"L": [], "R": []}
    lower_arm = {"L": [], "R": []}
    arm_s = {"L": [], "R": []}
    for c in range(2):
        t0 = c * 0.8
        bob += [(t0, 0, -3), (t0 + 0.2, 0, 5), (t0 + 0.4, 0, -3), (t0 + 0.6, 0, 5)]
        rock += [(t0, 0), (t0 + 0.2, -2.5), (t0 + 0.4, 0), (t0 + 0.6, 2.5)]
        torso_r += [(t0, 0), (t0 + 0.2, 2), (t0 + 0.4, 0), (t0 + 0.6, -2)]
        head_r += [(t0, 0), (t0 + 0.2, -2), (t0 + 0.4, 0), (t0 + 0.6, 2)]
        for s, ph in (("L", 0.0), ("R", 0.4)):
            o = 0.4 - ph
            lift = [(t0 + ph, 0, 0), (t0 + ph + 0.2, 0, 17), (t0 + ph + 0.4, 0, 0)]
            lift_s = [(t0 + ph, 1, 1), (t0 + ph + 0.2, 1, 0.93), (t0 + ph + 0.4, 1, 1),
                      (t0 + o + 0.2, 1, 1.018)]
            legs[s] += lift
            legs_s[s] += lift_s
            feet[s] += [(t0 + ph, 1, 1), (t0 + ph + 0.2, 1.07, 1.07), (t0 + ph + 0.4, 1, 1)]
            # The arm opposite the lifted leg swings forward: it shortens and bends.
            sg = -1 if s == "L" else 1
            arm[s] += [(t0 + o, 0), (t0 + o + 0.2, sg * -5), (t0 + o + 0.4, 0), (t0 + ph + 0.2, sg * 9)]
            arm_s[s] += [(t0 + o, 1, 1), (t0 + o + 0.2, 1, 0.9), (t0 + o + 0.4, 1, 1)]
            lower_arm[s] += [(t0 + o, 0), (t0 + o + 0.2, sg * -16), (t0 + o + 0.4, 0),
                             (t0 + ph + 0.2, sg * 4)]

    def tidy(pts, end):
        # One key per time; the cycle is periodic, so a missing end borrows from the other end.
        pts = sorted({round(p[0], 4): tuple(round(v, 4) for v in p) for p in pts if p[0] <= end}.values())
        if pts[0][0] > 0:
            pts.insert(0, (0,) + pts[-1][1:])
        if pts[-1][0] < end:
            pts.append((end,) + pts[0][1:])
        return pts

    a.move("hip", *tidy(bob, T))
    a.rot("hip", *tidy(rock, T))
    a.rot("torso", *tidy(torso_r, T))
    a.rot("head", *tidy(head_r, T))
    for s in SIDES:
        a.move(f"leg_upper_{s}", *tidy(legs[s], T))
        a.scale(f"leg_upper_{s}", *tidy(legs_s[s], T))
        a.scale(f"foot_{s}", *tidy(feet[s], T))
        a.rot(f"arm_upper_{s}", *tidy(arm[s], T))
        a.scale(f"arm_upper_{s}", *tidy(arm_s[s], T))
        a.rot(f"arm_lower_{s}", *tidy(lower_arm[s], T))
        a.move(f"brow_{s}", (0, 0, 3), (T, 0, 3), curve=None)
    a.face("eye_open", "mouth_smile", [1.1])
    a.outfit(True, outfit_slots)
    if tails:
        pigtails(a, [(0, 4), (0.2, -3), (0.4, 4), (0.6, -3), (0.8, 4), (1.0, -3), (1.2, 4),
                     (1.4, -3), (T, 4)])
    anims["Walk_cloth"] = a
    return anims


def doctor_anims(look):
    # Breathes twice, waves once, smiles throughout.
    T = 4.8
    a = idle(Anim(), 2.4)
    a.scale("torso", (0, 1, 1), (1.2, 1.01, 1.03), (2.4, 1, 1), (3.6, 1.01, 1.03), (T, 1, 1))
    a.rot("torso", (0, -1), (1.2, 1), (2.4, -1), (3.6, 0.5), (T, -1))
    a.rot("head", (0, 1.5), (1.2, -1.5), (2.4, 1.5), (2.9, -4), (3.9, -4), (T, 1.5))
    a.rot("arm_upper_L", (0, 0), (1.2, -2), (2.4, 0), (3.6, -2), (T, 0))
    a.rot("arm_lower_L", (0, 0), (1.2, -2), (2.4, 0), (3.6, -2), (T, 0))
    a.rot("arm_upper_R", (0, 0), (1.2, 2), (2.4, 0), (2.85, 86), (3.95, 86), (T, 0))
    a.rot("arm_lower_R", (0, 0), (1.2, 2), (2.4, 0), (2.85, 70), (3.1, 88), (3.35, 52), (3.6, 88),
          (3.95, 70), (T, 0))
    a.rot("hand_R", (0, 0), (2.4, 0), (2.85, 5), (3.1, -10), (3.35, 10), (3.6, -10), (3.95, 5), (T, 0))
    a.move("brow_L", (0, 0, 0), (2.5, 0, 0), (2.8, 0, 5), (3.9, 0, 5), (4.2, 0, 0), (T, 0, 0))
    a.move("brow_R", (0, 0, 0), (2.5, 0, 0), (2.8, 0, 5), (3.9, 0, 5), (4.2, 0, 0), (T, 0, 0))
    a.face("eye_open", "mouth_smile", [1.3, 4.35])
    a.att("mouth", (0, "mouth_smile"), (2.6, "mouth_happy"), (4.1, "mouth_smile"))
    return {"Idle_eb": a}


def rig(name):
    look = LOOKS[name]
    doctor = bool(look.get("doctor"))
    tails = look["hair"] == "pigtails"
    bones = list(BONES)
    if tails:
        at = [b[0] for b in bones].index("hair") + 1
        bones[at:at] = PIGTAIL_BONES
    bone_json = []
    for b, parent, x, y, r, length in bones:
        if parent is None:
            bone_json.append({"name": b})
        else:
            bone_json.append({"name": b, "parent": parent, "x": x, "y": y, "rotation": r,
                              "scaleX": 1, "scaleY": 1, "length": length})

    def limb(kind, s):
        n = f"{kind}_{s}"
        return n, ([n] if doctor else [n, f"{n}_cloth"])

    # Back to front.
    slots = [("hair_back", "hair", "hair_back", ["hair_back"])]
    if tails:
        slots += [("pigtail_L", "pigtail_L", "pigtail_L", ["pigtail_L"]),
                  ("pigtail_R", "pigtail_R", "pigtail_R", ["pigtail_R"])]
    for kind in ("leg_lower", "foot", "leg_upper"):
        for s in SIDES:
            n, atts = limb(kind, s)
            slots.append((n, n, atts[0], atts))
    slots.append(("hip", "hip", "hip", ["hip"] if doctor else ["hip", "hip_cloth"]))
    slots.append(("neck", "neck", "neck", ["neck"]))
    slots.append(("torso", "torso", "torso", ["torso"] if doctor else ["torso", "torso_cloth"]))
    for s in SIDES:
        slots.append((f"hand_{s}", f"hand_{s}", f"hand_{s}", [f"hand_{s}"]))
        for kind in ("arm_lower", "arm_upper"):
            n, atts = limb(kind, s)
            slots.append((n, n, atts[0], atts))
    slots.append(("head", "head", "head", ["head"]))
    for s in SIDES:
        eyes = [f"eye_{k}_{s}" for k in ("open", "closed", "happy", "sad")]
        slots.append((f"eye_{s}", f"eye_{s}", eyes[0], eyes))
    for s in SIDES:
        slots.append((f"brow_{s}", f"brow_{s}", f"brow_{s}", [f"brow_{s}"]))
    slots.append(("mouth", "mouth", "mouth_neutral",
                  ["mouth_neutral", "mouth_smile", "mouth_happy", "mouth_sad"]))
    slots.append(("hair_front", "hair", "hair_front", ["hair_front"]))

    outfit_slots = {}
    if not doctor:
        for n, _, _, atts in slots:
            if len(atts) == 2 and atts[1].endswith("_cloth"):
                outfit_slots[n] = (atts[0], atts[1])

    anims = doctor_anims(look) if doctor else patient_anims(look, outfit_slots)
    return {
        "size": [280, 640],
        "scale": 1 if doctor else PATIENT_SCALE,
        "bones": bone_json,
        "slots": [{"name": n, "bone": b, "attachment": a, "attachments": atts, "color": "ffffffff"}
                  for n, b, a, atts in slots],
        "animations": {k: v.json() for k, v in anims.items()},
    }


def write(name):
    folder = os.path.join(HERE, name)
    parts_dir = os.path.join(folder, "parts")
    os.makedirs(parts_dir, exist_ok=True)
    parts = character_parts(name)
    names = set()
    for p in parts:
        if p.name in names:
            raise SystemExit(f"{name}: part {p.name} drawn twice")
        names.add(p.name)
    for f in os.listdir(parts_dir):
        if f.endswith(".svg") and f[:-4] not in names:
            os.remove(os.path.join(parts_dir, f))
    for p in parts:
        text = p.svg()
        path = os.path.join(parts_dir, p.name + ".svg")
        if not os.path.exists(path) or open(path).read() != text:
            with open(path, "w") as f:
                f.write(text)
    text = json.dumps(rig(name), indent=1) + "\n"
    path = os.path.join(folder, "rig.json")
    if not os.path.exists(path) or open(path).read() != text:
        with open(path, "w") as f:
            f.write(text)
    print(f"{name}: {len(parts)} parts")


if __name__ == "__main__":
    for n in sys.argv[1:] or list(LOOKS):
        if n not in LOOKS:
            raise SystemExit(f"unknown character {n}")
        write(n)
