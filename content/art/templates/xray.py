"""The X-ray films of the X-ray room, one pair per level: "QRV_120521_CommonVSkeleton<n>" shows the child's
skeleton with the level's trouble faintly, "QRV_120521_CommonVSkeleton<n>1" (after the scan) shows it lit up
in red where the room's marker turns. Usage: xray.py OUT_DIR

The film is 480 x 900 and stands centred at (386, 486) on screen, filling the scanner's window; a point
(sx, sy) of the screen (origin bottom-left) is (sx - 146, 936 - sy) on the film (origin top-left).
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import svgkit  # noqa: E402

W, H = 480, 900
FILM = "#1C2B4A"
FLESH = "#2D4A7A"
BONE = "#EAF6FF"
MARROW = "#B9D9F2"
GLOW = "#8FD3FF"
HOT = "#FF6B6B"

# The room's marker, on screen, per level.
MARKERS = {1: (323, 97), 2: (307, 92), 3: (326, 192), 4: (272, 63), 5: (276, 78), 6: (322, 276)}


def to_film(sx, sy):
    return sx - 146, 936 - sy


def long_bone(x1, y1, x2, y2, w, knob=None):
    """A limb bone from (x1, y1) to (x2, y2): a shaft with two round knobs at each end."""
    knob = knob or w * 0.62
    dx, dy = x2 - x1, y2 - y1
    n = math.hypot(dx, dy)
    px, py = -dy / n * w * 0.42, dx / n * w * 0.42
    ends = []
    for (x, y) in ((x1, y1), (x2, y2)):
        for s in (1, -1):
            ends.append(f'<circle cx="{x + s * px:.1f}" cy="{y + s * py:.1f}" r="{knob:.1f}"/>')
    shaft = f'<path d="M{x1:.1f},{y1:.1f} L{x2:.1f},{y2:.1f}" stroke-width="{w:.1f}" fill="none"/>'
    return "".join(ends) + shaft


def marrow(x1, y1, x2, y2, w):
    sx, sy = x1 + (x2 - x1) * 0.12, y1 + (y2 - y1) * 0.12
    ex, ey = x1 + (x2 - x1) * 0.88, y1 + (y2 - y1) * 0.88
    return f'<path d="M{sx:.1f},{sy:.1f} L{ex:.1f},{ey:.1f}" stroke-width="{w * 0.3:.1f}" fill="none"/>'


# The patient stands centred at x 384 (film x 238) in the room, scale 0.75: every patient shares one rig, so
# one skeleton lies on all three. Landmarks on the film (x right, y down), read from the rig: the head's
# face spans y 176..402 with the eyes at y 300, the shoulders at y 422, the hips' joints at y 592, the
# knees at 715, the ankles at 840 and the soles at 878; the legs stand at x 203 and 273, the fists hang at
# x 108 and 368, y 592..652.
CX = 238


def mirror(x):
    return 2 * CX - x


# Limb bones as (x1, y1, x2, y2, width) for the film's left side; the right side is mirrored.
LIMBS = [
    (204, 600, 203, 704, 24),   # thigh
    (204, 728, 203, 830, 19),   # shin
    (189, 732, 190, 826, 8),    # the thinner bone on the outer side
    (142, 436, 128, 512, 17),   # upper arm
    (127, 530, 111, 596, 13),   # forearm
    (138, 530, 121, 594, 7),
]


def foot(side):
    """Bones of a foot seen from the front, toes turned a little outwards; side -1 is the film's left."""
    cx = 203 if side < 0 else mirror(203)
    parts = [f'<ellipse cx="{cx:.1f}" cy="848" rx="17" ry="10"/>']
    for i in range(4):
        sx, sy = cx + side * (4 - i * 4), 852 + i * 2
        mx, my = cx + side * (24 + 5 * i), 862 + 3 * i
        tx, ty = cx + side * (40 + 6 * i), 868 + 2 * i
        parts.append(f'<path d="M{sx:.1f},{sy} L{mx:.1f},{my}" stroke-width="8" fill="none"/>')
        parts.append(f'<path d="M{mx + side * 4:.1f},{my + 1} L{tx:.1f},{ty}" stroke-width="6" fill="none"/>')
    return "".join(parts)


def hand(x, y, side):
    """A fist: the palm bones and the curled fingers."""
    parts = [f'<circle cx="{x}" cy="{y}" r="9"/>']
    for i in range(4):
        fx = x + (i - 1.5) * 7
        parts.append(f'<path d="M{fx:.1f},{y + 4} L{fx + side * 1:.1f},{y + 24 - abs(i - 1.5) * 4:.1f}" '
                     f'stroke-width="5" fill="none"/>')
    parts.append(f'<path d="M{x - side * 9},{y} L{x - side * 16},{y + 14}" stroke-width="5" fill="none"/>')
    return "".join(parts)


def skeleton():
    parts = []
    # skull (the big round head of a child) and jaw
    parts.append(f'<path d="M{CX},196 C{CX + 74},196 {CX + 96},248 {CX + 96},298 C{CX + 96},336 {CX + 76},358 '
                 f'{CX + 58},366 V380 H{CX - 58} V366 C{CX - 76},358 {CX - 96},336 {CX - 96},298 '
                 f'C{CX - 96},248 {CX - 74},196 {CX},196 Z"/>')
    parts.append(f'<path d="M{CX - 46},372 C{CX - 36},406 {CX + 36},406 {CX + 46},372 Z"/>')
    # neck and spine
    for i in range(10):
        y = 404 + i * 19
        wv = 20 if i < 2 else 28
        parts.append(f'<rect x="{CX - wv / 2}" y="{y}" width="{wv}" height="13" rx="5"/>')
    # collar bones
    parts.append(f'<path d="M{CX - 94},430 Q{CX - 50},418 {CX - 10},424 M{CX + 94},430 Q{CX + 50},418 {CX + 10},424" '
                 f'stroke-width="11" fill="none"/>')
    # ribs
    for i in range(5):
        y = 442 + i * 22
        r = 66 - i * 3 + (6 if i in (1, 2) else 0)
        parts.append(f'<path d="M{CX - 8},{y} C{CX - 8 - r},{y - 8} {CX - 12 - r},{y + 26} {CX - 8 - r + 16},{y + 38}" '
                     f'stroke-width="8" fill="none"/>')
        parts.append(f'<path d="M{CX + 8},{y} C{CX + 8 + r},{y - 8} {CX + 12 + r},{y + 26} {CX + 8 + r - 16},{y + 38}" '
                     f'stroke-width="8" fill="none"/>')
    # pelvis, its sockets at the hips' joints
    parts.append(f'<path d="M{CX - 68},586 C{CX - 70},566 {CX - 44},556 {CX - 18},574 L{CX},582 L{CX + 18},574 '
                 f'C{CX + 44},556 {CX + 70},566 {CX + 68},586 C{CX + 68},608 {CX + 56},622 {CX + 40},628 L{CX + 20},620 '
                 f'L{CX},632 L{CX - 20},620 L{CX - 40},628 C{CX - 56},622 {CX - 68},608 {CX - 68},586 Z"/>')
    # limbs, knee caps, feet and hands
    for x1, y1, x2, y2, w in LIMBS:
        parts.append(long_bone(x1, y1, x2, y2, w))
        parts.append(long_bone(mirror(x1), y1, mirror(x2), y2, w))
    parts.append(f'<ellipse cx="203" cy="716" rx="12" ry="9"/><ellipse cx="{mirror(203)}" cy="716" rx="12" ry="9"/>')
    parts.append(foot(-1) + foot(1))
    parts.append(hand(108, 612, -1) + hand(mirror(108), 612, 1))
    bones = "".join(parts)
    marrows = "".join(marrow(x1, y1, x2, y2, w) + marrow(mirror(x1), y1, mirror(x2), y2, w)
                      for x1, y1, x2, y2, w in LIMBS if w > 12)
    return (f'<g fill="{GLOW}" stroke="{GLOW}" stroke-linecap="round" stroke-linejoin="round" '
            f'opacity="0.35"><g stroke-width="6">{bones}</g></g>'
            f'<g fill="{BONE}" stroke="{BONE}" stroke-linecap="round" stroke-linejoin="round">{bones}</g>'
            f'<g stroke="{MARROW}" stroke-linecap="round">{marrows}</g>'
            f'<g fill="{FILM}" opacity="0.85"><ellipse cx="{CX - 44}" cy="300" rx="24" ry="26"/>'
            f'<ellipse cx="{CX + 44}" cy="300" rx="24" ry="26"/><path d="M{CX},322 L{CX - 10},344 H{CX + 10} Z"/></g>'
            f'<path d="M{CX - 34},380 V390 M{CX - 17},382 V393 M{CX},382 V394 M{CX + 17},382 V393 M{CX + 34},380 V390" '
            f'stroke="{FILM}" stroke-width="3" stroke-linecap="round"/>')


def body_shadow():
    """The child's soft body around the bones, in the patient's outline."""
    return (f'<g fill="{FLESH}" stroke="{FLESH}" stroke-linecap="round" stroke-linejoin="round" opacity="0.9">'
            f'<ellipse cx="{CX}" cy="290" rx="124" ry="116"/>'
            f'<rect x="{CX - 22}" y="390" width="44" height="40" rx="10"/>'
            f'<path d="M{CX - 100},424 Q{CX},408 {CX + 100},424 L{CX + 80},640 Q{CX},660 {CX - 80},640 Z"/>'
            f'<path d="M140,432 L127,520 L110,606" stroke-width="44" fill="none"/>'
            f'<path d="M{mirror(140)},432 L{mirror(127)},520 L{mirror(110)},606" stroke-width="44" fill="none"/>'
            f'<circle cx="108" cy="620" r="28"/><circle cx="{mirror(108)}" cy="620" r="28"/>'
            f'<path d="M203,600 L203,714 L203,840" stroke-width="62" fill="none"/>'
            f'<path d="M{mirror(203)},600 L{mirror(203)},714 L{mirror(203)},840" stroke-width="62" fill="none"/>'
            f'<ellipse cx="196" cy="858" rx="44" ry="24"/><ellipse cx="{mirror(196)}" cy="858" rx="44" ry="24"/>'
            '</g>')


def film_frame():
    grid = "".join(f'<path d="M0,{y} H{W}" />' for y in range(60, H, 60))
    grid += "".join(f'<path d="M{x},0 V{H}" />' for x in range(60, W, 60))
    return (f'<rect width="{W}" height="{H}" rx="18" fill="{FILM}"/>'
            f'<g stroke="#26385E" stroke-width="2">{grid}</g>'
            f'<rect x="3" y="3" width="{W - 6}" height="{H - 6}" rx="16" fill="none" stroke="#3C5B8F" '
            f'stroke-width="4"/>'
            f'<path d="M24,40 V24 H40 M{W - 40},24 H{W - 24} V40 M24,{H - 40} V{H - 24} H40 '
            f'M{W - 40},{H - 24} H{W - 24} V{H - 40}" fill="none" stroke="{GLOW}" stroke-width="4" '
            f'stroke-linecap="round" stroke-opacity="0.7"/>')


def trouble(level, lit):
    """What is wrong, drawn at the level's marker: pale on the first film, red and glowing on the second."""
    x, y = to_film(*MARKERS[level])
    ink = HOT if lit else BONE
    soft = HOT if lit else GLOW
    edge = HOT if lit else GLOW
    if level == 1:
        ink = "#FFFFFF"
    op = 1.0 if lit else 0.55
    if level == 1:   # glass shards in the skin by the ankle, inside the marker's clear middle
        shape = (f'<path d="M{x - 24},{y + 10} L{x - 12},{y - 28} L{x - 1},{y + 8} Z" fill="{ink}" '
                 f'stroke="{edge}" stroke-width="4"/>'
                 f'<path d="M{x + 4},{y + 14} L{x + 18},{y - 20} L{x + 26},{y + 14} Z" fill="{ink}" '
                 f'stroke="{edge}" stroke-width="4"/>'
                 f'<path d="M{x - 16},{y + 24} L{x + 14},{y + 28}" stroke="{edge}" stroke-width="5"/>')
    elif level == 2:  # deep wound with germs
        shape = (f'<ellipse cx="{x}" cy="{y}" rx="30" ry="18" fill="{soft}" fill-opacity="0.6"/>'
                 f'<circle cx="{x - 10}" cy="{y - 2}" r="7" fill="{ink}"/>'
                 f'<circle cx="{x + 12}" cy="{y + 4}" r="6" fill="{ink}"/>'
                 f'<circle cx="{x + 2}" cy="{y - 12}" r="4" fill="{ink}"/>')
    elif level == 3:  # shin bone broken in pieces
        shape = (f'<path d="M{x - 18},{y - 14} L{x - 6},{y - 4} L{x - 14},{y + 4} L{x},{y + 12} L{x - 8},{y + 22}'
                 f' M{x + 6},{y - 18} L{x + 16},{y - 6} L{x + 6},{y + 4} L{x + 18},{y + 16}" fill="none" '
                 f'stroke="{ink if lit else FILM}" stroke-width="5"/>'
                 f'<path d="M{x - 30},{y - 4} L{x - 22},{y - 12} L{x - 20},{y}Z M{x + 26},{y + 2} L{x + 34},{y - 8} '
                 f'L{x + 36},{y + 6}Z" fill="{ink}"/>')
    elif level == 4:  # broken toe
        shape = (f'<path d="M{x - 14},{y - 10} L{x - 2},{y} L{x - 12},{y + 8} L{x + 2},{y + 16}" fill="none" '
                 f'stroke="{ink if lit else FILM}" stroke-width="5"/>'
                 f'<path d="M{x + 10},{y - 14} L{x + 18},{y - 20} L{x + 20},{y - 10} Z" fill="{ink}"/>')
    elif level == 5:  # sore and swollen spot with germs
        shape = (f'<ellipse cx="{x}" cy="{y}" rx="34" ry="20" fill="{soft}" fill-opacity="0.55"/>'
                 f'<path d="M{x - 20},{y} Q{x},{y - 8} {x + 20},{y}" fill="none" stroke="{ink}" stroke-width="4"/>'
                 f'<circle cx="{x - 12}" cy="{y + 8}" r="5" fill="{ink}"/>'
                 f'<circle cx="{x + 14}" cy="{y - 10}" r="5" fill="{ink}"/>')
    else:            # thigh bone cracked right across
        shape = (f'<path d="M{x - 22},{y - 14} L{x - 8},{y - 2} L{x - 2},{y - 10} L{x + 10},{y + 4} L{x + 24},{y}" '
                 f'fill="none" stroke="{ink if lit else FILM}" stroke-width="6"/>')
    parts = [f'<g opacity="{op}" stroke-linecap="round" stroke-linejoin="round">{shape}</g>']
    if lit:
        parts.insert(0, f'<circle cx="{x}" cy="{y}" r="62" fill="url(#hot)"/>')
        parts.append(f'<circle cx="{x}" cy="{y}" r="46" fill="none" stroke="{HOT}" stroke-width="5" '
                     f'stroke-dasharray="14 10" stroke-linecap="round"/>')
    return "".join(parts)


def film(level, lit):
    defs = (f'<radialGradient id="hot"><stop offset="0" stop-color="{HOT}" stop-opacity="0.75"/>'
            f'<stop offset="0.6" stop-color="{HOT}" stop-opacity="0.35"/>'
            f'<stop offset="1" stop-color="{HOT}" stop-opacity="0"/></radialGradient>'
            f'<clipPath id="film"><rect width="{W}" height="{H}" rx="18"/></clipPath>')
    body = (f'<g clip-path="url(#film)">{film_frame()}{body_shadow()}{skeleton()}{trouble(level, lit)}</g>')
    return svgkit.document(W, H, body, defs)


def main():
    out = svgkit.out_dir()
    for level in range(1, 7):
        svgkit.write_if_changed(out, f"QRV_120521_CommonVSkeleton{level}", film(level, False))
        svgkit.write_if_changed(out, f"QRV_120521_CommonVSkeleton{level}1", film(level, True))


if __name__ == "__main__":
    main()
