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


def mirror(x):
    return W - x


# Limb bones as (x1, y1, x2, y2, width) for the left side of the film; the right side is mirrored.
LIMBS = [
    (190, 528, 181, 688, 24),   # thigh
    (181, 706, 178, 828, 20),   # shin
    (198, 710, 196, 822, 9),    # calf bone beside it
    (150, 262, 118, 392, 18),   # upper arm
    (116, 408, 98, 522, 14),    # forearm
    (128, 408, 112, 520, 8),
]


def foot(side):
    """Bones of a foot, toes turned outwards; side -1 is the film's left."""
    cx = 180 if side < 0 else mirror(180)
    parts = [f'<ellipse cx="{cx + side * 2:.1f}" cy="848" rx="20" ry="14"/>']
    for i in range(4):
        sx, sy = cx + side * (6 - i * 3), 846 + i * 5
        mx, my = cx + side * (30 + 4 * i), 856 + 6 * i
        tx, ty = cx + side * (46 + 4 * i), 860 + 6 * i
        parts.append(f'<path d="M{sx:.1f},{sy} L{mx:.1f},{my}" stroke-width="9" fill="none"/>')
        parts.append(f'<path d="M{mx + side * 4:.1f},{my + 1} L{tx:.1f},{ty}" stroke-width="7" fill="none"/>')
    return "".join(parts)


def hand(x, y, side):
    parts = [f'<circle cx="{x}" cy="{y}" r="10"/>']
    for i in range(4):
        fx = x + (i - 1.5) * 7
        parts.append(f'<path d="M{fx:.1f},{y + 6} L{fx + side * 2:.1f},{y + 34 - abs(i - 1.5) * 5:.1f}" '
                     f'stroke-width="5" fill="none"/>')
    parts.append(f'<path d="M{x - side * 10},{y} L{x - side * 22},{y + 18}" stroke-width="5" fill="none"/>')
    return "".join(parts)


def skeleton():
    parts = []
    # skull and jaw
    parts.append('<path d="M240,42 C300,42 324,86 324,128 C324,160 306,182 290,190 V204 H190 V190 '
                 'C174,182 156,160 156,128 C156,86 180,42 240,42 Z"/>')
    parts.append('<path d="M198,196 C206,226 274,226 282,196 Z"/>')
    # neck and spine
    for i in range(15):
        y = 226 + i * 20
        wv = 22 if i < 3 else 30
        parts.append(f'<rect x="{240 - wv / 2}" y="{y}" width="{wv}" height="14" rx="5"/>')
    # collar bones and shoulder blades
    parts.append('<path d="M150,258 Q196,244 230,250 M330,258 Q284,244 250,250" stroke-width="12" fill="none"/>')
    # ribs
    for i in range(6):
        y = 272 + i * 24
        r = 80 - i * 4 + (6 if i in (1, 2) else 0)
        parts.append(f'<path d="M232,{y} C{232 - r},{y - 8} {232 - r - 4},{y + 30} {232 - r + 18},{y + 42}" '
                     f'stroke-width="9" fill="none"/>')
        parts.append(f'<path d="M248,{y} C{248 + r},{y - 8} {248 + r + 4},{y + 30} {248 + r - 18},{y + 42}" '
                     f'stroke-width="9" fill="none"/>')
    # pelvis
    parts.append('<path d="M170,470 C168,450 196,440 222,460 L240,470 L258,460 C284,440 312,450 310,470 '
                 'C310,500 296,520 276,530 L258,520 L240,536 L222,520 L204,530 C184,520 170,500 170,470 Z"/>')
    # limbs, feet and hands
    for x1, y1, x2, y2, w in LIMBS:
        parts.append(long_bone(x1, y1, x2, y2, w))
        parts.append(long_bone(mirror(x1), y1, mirror(x2), y2, w))
    parts.append('<ellipse cx="182" cy="697" rx="13" ry="9"/><ellipse cx="298" cy="697" rx="13" ry="9"/>')
    parts.append(foot(-1) + foot(1))
    parts.append(hand(100, 532, -1) + hand(mirror(100), 532, 1))
    bones = "".join(parts)
    marrows = "".join(marrow(x1, y1, x2, y2, w) + marrow(mirror(x1), y1, mirror(x2), y2, w)
                      for x1, y1, x2, y2, w in LIMBS if w > 12)
    return (f'<g fill="{GLOW}" stroke="{GLOW}" stroke-linecap="round" stroke-linejoin="round" '
            f'opacity="0.35" transform="translate(0,0)"><g stroke-width="6">{bones}</g></g>'
            f'<g fill="{BONE}" stroke="{BONE}" stroke-linecap="round" stroke-linejoin="round">{bones}</g>'
            f'<g stroke="{MARROW}" stroke-linecap="round">{marrows}</g>'
            f'<g fill="{FILM}" opacity="0.85"><ellipse cx="206" cy="128" rx="24" ry="28"/>'
            f'<ellipse cx="274" cy="128" rx="24" ry="28"/><path d="M240,150 L230,172 H250 Z"/></g>'
            f'<path d="M206,204 V214 M222,206 V218 M240,206 V219 M258,206 V218 M274,204 V214" '
            f'stroke="{FILM}" stroke-width="3" stroke-linecap="round"/>')


def body_shadow():
    """The child's soft body around the bones."""
    return (f'<g fill="{FLESH}" stroke="{FLESH}" stroke-linecap="round" stroke-linejoin="round" opacity="0.9">'
            '<circle cx="240" cy="126" r="98"/>'
            '<path d="M140,250 Q240,226 340,250 L332,500 Q240,560 148,500 Z"/>'
            '<path d="M146,262 L106,400 L88,540" stroke-width="50" fill="none"/>'
            '<path d="M334,262 L374,400 L392,540" stroke-width="50" fill="none"/>'
            '<path d="M196,500 L182,700 L178,840" stroke-width="74" fill="none"/>'
            '<path d="M284,500 L298,700 L302,840" stroke-width="74" fill="none"/>'
            '<ellipse cx="150" cy="862" rx="52" ry="26"/><ellipse cx="330" cy="862" rx="52" ry="26"/>'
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
    op = 1.0 if lit else 0.55
    if level == 1:   # glass shards in the skin by the ankle
        shape = (f'<path d="M{x - 26},{y + 6} L{x - 14},{y - 30} L{x - 4},{y + 4} Z" fill="{ink}"/>'
                 f'<path d="M{x + 6},{y + 10} L{x + 22},{y - 20} L{x + 28},{y + 12} Z" fill="{ink}"/>'
                 f'<path d="M{x - 18},{y + 22} L{x + 16},{y + 30}" stroke="{ink}" stroke-width="4"/>')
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
