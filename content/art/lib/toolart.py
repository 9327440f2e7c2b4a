"""Drawing helpers and the palette for the scripts that write a level's pictures.

Geometry is written in y-up units, as the levels place things; `Pic.at` turns a point into the picture's own
SVG coordinates (y down). A tool is drawn along a straight axis from its working tip, so that the tip can be
put exactly where the level's probe or rest pose needs it.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svgkit  # noqa: E402

INK = svgkit.INK
G = f'stroke="{INK}" stroke-linejoin="round" stroke-linecap="round"'

SKIN = {1: ("#FFD8B5", "#F2B88F"), 2: ("#8D5524", "#6E3F19")}  # characters 1 and 3 / character 2
BLOOD, BLOOD_DARK, RAW = "#D64545", "#9E2A2A", "#F7A5A5"
BRUISE, PUS, SCAB = "#8E6CB0", "#F1E08B", "#A0522D"
STEEL, STEEL_DARK, STEEL_LIGHT = "#C9D6DF", "#8FA3B3", "#E8EEF2"
GLASS = "#BFE6FF"
TEAL, TEAL_DARK = "#3FB8AF", "#2A9D8F"
BLUE, BLUE_DARK = "#3A86FF", "#2A6FD6"
YELLOW, YELLOW_DARK = "#FFD166", "#E09F3E"
CORAL, CORAL_DARK, ORANGE, ORANGE_DARK = "#FF6B6B", "#D9534F", "#F4A261", "#D9822F"
PINK, PINK_DARK = "#FFAFCC", "#E98FB0"
GREEN, GREEN_DARK = "#7BD389", "#4FAF5F"
PURPLE, PURPLE_DARK = "#9B7BD1", "#7A5CB3"
WHITE, CREAM, CREAM_SHADE = "#FFFFFF", "#FFFDF7", "#E6E0EE"
BONE, BONE_SHADE = "#F7E3B5", "#DDBF86"


class Pic:
    """A picture of size (w, h) whose anchor (ax, ay) sits at the point (cx, cy) of the drawing's space."""

    def __init__(self, w, h, cx=0.0, cy=0.0, ax=0.5, ay=0.5):
        self.w, self.h, self.cx, self.cy, self.ax, self.ay = w, h, cx, cy, ax, ay

    def at(self, x, y):
        return (x - self.cx + self.w * self.ax, self.h * (1 - self.ay) - (y - self.cy))

    def pts(self, points):
        return [self.at(x, y) for x, y in points]

    def inside(self, x, y, margin=0.0):
        px, py = self.at(x, y)
        return margin <= px <= self.w - margin and margin <= py <= self.h - margin


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def pts(points):
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


def smooth(points, closed=True, tension=1.0):
    """A Catmull-Rom curve through the points (picture coordinates) as a path."""
    n = len(points)
    d = [f"M{f(points[0][0])},{f(points[0][1])}"]
    for i in range(n if closed else n - 1):
        p0 = points[(i - 1) % n] if closed or i > 0 else points[i]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d.append(f"C{f(c1[0])},{f(c1[1])} {f(c2[0])},{f(c2[1])} {f(p2[0])},{f(p2[1])}")
    if closed:
        d.append("Z")
    return " ".join(d)


def rot(v, deg):
    """Turns a y-up vector clockwise by deg (the engine's sense of rotation)."""
    a = math.radians(deg)
    return (v[0] * math.cos(a) + v[1] * math.sin(a), -v[0] * math.sin(a) + v[1] * math.cos(a))


def along(pic, tip, toward, body):
    """Markup drawn along an axis: `body` is drawn with +x running from the tip (0, 0) towards `toward`
    (both y-up points of pic's space), y down in the picture's sense (negative y is the axis' left)."""
    tx, ty = pic.at(*tip)
    ox, oy = pic.at(*toward)
    ang = math.degrees(math.atan2(oy - ty, ox - tx))
    return f'<g transform="translate({f(tx)},{f(ty)}) rotate({ang:.2f})">{body}</g>'


def save(folder, name, w, h, body, defs=""):
    svgkit.write_if_changed(folder, name, svgkit.document(w, h, body, defs))


# --- parts drawn along an axis (x from the tip, y across) -----------------------------------------

def capsule(x0, x1, r, fill, sw=4, extra=""):
    return (f'<rect x="{f(x0)}" y="{f(-r)}" width="{f(x1 - x0)}" height="{f(2 * r)}" rx="{f(r)}" fill="{fill}" '
            f'stroke-width="{sw}" {extra}/>')


def band(x0, x1, r, fill, sw=3):
    return f'<rect x="{f(x0)}" y="{f(-r)}" width="{f(x1 - x0)}" height="{f(2 * r)}" rx="4" fill="{fill}" stroke-width="{sw}"/>'


def shine(x0, x1, y, width=5, opacity=0.7):
    return (f'<path d="M{f(x0)},{f(y)} H{f(x1)}" stroke="#FFFFFF" stroke-opacity="{opacity}" '
            f'stroke-width="{width}" fill="none"/>')


def pen_body(length, colour, shade, cap=None):
    """A felt pen: its point at 0, the body to `length`."""
    cap = cap or colour
    return (f'<g {G}>'
            f'<path d="M0,0 L22,-7 L22,7 Z" fill="{colour}" stroke-width="3"/>'
            f'<path d="M20,-10 L44,-15 L44,15 L20,10 Z" fill="{STEEL}" stroke-width="3"/>'
            + capsule(42, length, 17, WHITE)
            + f'<rect x="{f(length * 0.45)}" y="-17" width="{f(length * 0.3)}" height="34" fill="{colour}" stroke-width="3"/>'
            + f'<rect x="{f(length - 34)}" y="-18" width="30" height="36" rx="10" fill="{cap}" stroke-width="3"/>'
            + shine(56, length * 0.42, -8)
            + f'<path d="M{f(length * 0.5)},9 H{f(length * 0.7)}" stroke="{shade}" stroke-width="5" fill="none"/>'
            '</g>')


def scalpel_body(length, handle=CORAL, handle_dark="#D9534F"):
    """A rounded cartoon scalpel: blade point at 0, handle to `length`."""
    blade = length * 0.3
    return (f'<g {G}>'
            f'<path d="M0,0 Q{f(blade * 0.35)},-18 {f(blade)},-14 L{f(blade)},10 Q{f(blade * 0.5)},9 0,0 Z" '
            f'fill="{STEEL_LIGHT}" stroke-width="3"/>'
            f'<path d="M{f(blade * 0.45)},-9 Q{f(blade * 0.75)},-12 {f(blade)},-11" stroke="{STEEL_DARK}" '
            f'stroke-width="3" fill="none"/>'
            + band(blade - 2, blade + 18, 14, STEEL_DARK)
            + capsule(blade + 14, length, 15, handle)
            + f'<path d="M{f(blade + 30)},7 H{f(length - 14)}" stroke="{handle_dark}" stroke-width="6" fill="none"/>'
            + shine(blade + 30, length - 20, -6)
            + '</g>')


def syringe_body(length, fill_frac, push=0.0):
    """A syringe: the needle point at 0, the plunger's thumb pad near `length`. fill_frac is how much of the
    barrel still holds medicine; push moves the plunger in (0 .. 1)."""
    needle = length * 0.22
    b0, b1 = needle + 14, length * 0.78
    liquid_end = b0 + 8 + (b1 - b0 - 16) * fill_frac
    rod_end = length - 26 - push * (b1 - b0) * 0.55
    plunger_x = rod_end - (length - 26 - b1) - 6
    out = [f'<g {G}>',
           f'<path d="M0,0 L{f(needle)},-3 L{f(needle)},3 Z" fill="{STEEL}" stroke-width="2.5"/>',
           band(needle - 4, b0 + 2, 8, STEEL_DARK),
           capsule(b0, b1, 24, GLASS, extra='fill-opacity="0.9"')]
    if fill_frac > 0.02:
        out.append(f'<rect x="{f(b0 + 6)}" y="-18" width="{f(liquid_end - b0 - 6)}" height="36" rx="12" '
                   f'fill="{GREEN}" stroke="none"/>')
    for k in range(1, 5):
        x = b0 + (b1 - b0) * k / 5
        out.append(f'<path d="M{f(x)},-24 v12" stroke-width="2.5" fill="none"/>')
    out += [shine(b0 + 10, b1 - 12, -13, 5, 0.8),
            f'<rect x="{f(max(b0 + 6, plunger_x))}" y="-20" width="10" height="40" rx="3" fill="{STEEL_DARK}" stroke-width="2.5"/>',
            f'<rect x="{f(max(b0 + 12, plunger_x + 6))}" y="-6" width="{f(rod_end - max(b0 + 12, plunger_x + 6))}" height="12" '
            f'fill="{STEEL}" stroke-width="2.5"/>',
            f'<rect x="{f(b1 - 4)}" y="-34" width="12" height="68" rx="5" fill="{BLUE}" stroke-width="3"/>',
            f'<rect x="{f(rod_end)}" y="-28" width="16" height="56" rx="6" fill="{BLUE}" stroke-width="3"/>',
            '</g>']
    return "".join(out)


def tube_body(length, colour, shade, squeezing=False):
    """A cream tube lying on its axis: the nozzle's opening at 0, the crimped end at `length`."""
    pinch = 5 if squeezing else 0
    body = (f'<path d="M30,-16 Q40,-{34 - pinch} 64,-{34 - pinch} L{f(length - 22)},-{36 - pinch} '
            f'L{f(length - 22)},{36 - pinch} L64,{34 - pinch} Q40,{34 - pinch} 30,16 Z" fill="{colour}" stroke-width="4"/>')
    out = [f'<g {G}>',
           f'<path d="M0,-7 L32,-12 L32,12 L0,7 Z" fill="{STEEL}" stroke-width="3"/>',
           body,
           f'<path d="M70,{18 - pinch} L{f(length - 26)},{20 - pinch} L{f(length - 26)},{30 - pinch} L70,{28 - pinch} Z" '
           f'fill="{shade}" stroke="none"/>',
           f'<rect x="{f(length - 26)}" y="-42" width="22" height="84" rx="4" fill="{STEEL}" stroke-width="3"/>',
           f'<rect x="{f(length * 0.42)}" y="-18" width="{f(length * 0.3)}" height="36" rx="9" fill="#FFFFFF" stroke-width="3"/>',
           f'<path d="M{f(length * 0.57)},-9 v18 M{f(length * 0.57 - 9)},0 h18" stroke="{colour}" stroke-width="6"/>',
           shine(70, length * 0.4, -22)]
    if squeezing:
        out.append(f'<path d="M{f(length * 0.35)},-38 q6,-10 12,0 M{f(length * 0.35)},38 q6,10 12,0" fill="none" stroke-width="3"/>')
    out.append('</g>')
    if squeezing:
        out.append(cream_blob(-10, 0, 16, 11))
    return "".join(out)


def needle_holder_body(length, thread=BLUE):
    """A needle holder with a curved needle: the needle's point at 0, the finger rings at `length`."""
    jaw = 70
    rx = length - 40
    return (f'<g {G}>'
            f'<path d="M0,0 C6,-22 30,-30 52,-16" fill="none" stroke-width="9"/>'
            f'<path d="M0,0 C6,-22 30,-30 52,-16" fill="none" stroke="{STEEL_LIGHT}" stroke-width="4"/>'
            f'<path d="M52,-16 C70,-10 80,8 96,16 S130,30 150,24" fill="none" stroke="{thread}" stroke-width="4"/>'
            f'<path d="M40,-12 L{jaw},-6 L{jaw},6 L40,-4 Z" fill="{STEEL}" stroke-width="3"/>'
            f'<path d="M{jaw},-6 L{f(rx - 30)},-14 L{f(rx - 30)},-4 L{jaw},2 Z" fill="{STEEL}" stroke-width="3"/>'
            f'<path d="M{jaw},6 L{f(rx - 30)},14 L{f(rx - 30)},4 L{jaw},-2 Z" fill="{STEEL_DARK}" stroke-width="3"/>'
            f'<circle cx="{f(jaw + 4)}" cy="0" r="6" fill="{STEEL_DARK}" stroke-width="3"/>'
            f'<ellipse cx="{f(rx)}" cy="-22" rx="26" ry="17" fill="none" stroke-width="13"/>'
            f'<ellipse cx="{f(rx)}" cy="-22" rx="26" ry="17" fill="none" stroke="{TEAL}" stroke-width="7"/>'
            f'<ellipse cx="{f(rx)}" cy="22" rx="26" ry="17" fill="none" stroke-width="13"/>'
            f'<ellipse cx="{f(rx)}" cy="22" rx="26" ry="17" fill="none" stroke="{TEAL}" stroke-width="7"/>'
            '</g>')


def cream_blob(cx, cy, rx, ry, peak=1.25):
    """A dollop of cream centred at (cx, cy), picture coordinates; its tip stands `peak` times ry above."""
    return (f'<g {G}><ellipse cx="{f(cx + 3)}" cy="{f(cy + 5)}" rx="{f(rx)}" ry="{f(ry)}" fill="{CREAM_SHADE}" stroke="none"/>'
            f'<path d="{smooth([(cx - rx, cy + ry * 0.3), (cx - rx * 0.6, cy - ry * 0.5), (cx - rx * 0.1, cy - ry * 0.7), (cx + rx * 0.1, cy - ry * peak), (cx + rx * 0.35, cy - ry * 0.6), (cx + rx * 0.9, cy - ry * 0.3), (cx + rx, cy + ry * 0.4), (cx, cy + ry * 0.85)])}" '
            f'fill="{CREAM}" stroke-width="3"/>'
            f'<path d="M{f(cx - rx * 0.5)},{f(cy - ry * 0.1)} q{f(rx * 0.3)},{f(-ry * 0.4)} {f(rx * 0.6)},{f(-ry * 0.3)}" '
            f'fill="none" stroke="{CREAM_SHADE}" stroke-width="3"/></g>')


def plaster(cx, cy, angle, w=150, h=44, colour=PINK, shade=PINK_DARK):
    """A sticking plaster centred at (cx, cy), picture coordinates, turned by angle (clockwise on screen)."""
    return (f'<g transform="rotate({angle} {f(cx)} {f(cy)})" {G}>'
            f'<rect x="{f(cx - w / 2 + 3)}" y="{f(cy - h / 2 + 5)}" width="{w}" height="{h}" rx="{h / 2}" fill="{shade}" stroke="none"/>'
            f'<rect x="{f(cx - w / 2)}" y="{f(cy - h / 2)}" width="{w}" height="{h}" rx="{h / 2}" fill="{colour}" stroke-width="3"/>'
            f'<rect x="{f(cx - w * 0.17)}" y="{f(cy - h / 2 + 7)}" width="{f(w * 0.34)}" height="{h - 14}" rx="6" fill="#FFFFFF" stroke-width="2"/>'
            + "".join(f'<circle cx="{f(cx + dx)}" cy="{f(cy + dy)}" r="2.2" fill="{shade}" stroke="none"/>'
                      for dx in (-w * 0.35, -w * 0.27, w * 0.27, w * 0.35) for dy in (-h * 0.16, h * 0.16))
            + '</g>')


def sparkle(cx, cy, r, colour="#FFFFFF"):
    return (f'<path d="M{f(cx)},{f(cy - r)} Q{f(cx + r * 0.2)},{f(cy - r * 0.2)} {f(cx + r)},{f(cy)} '
            f'Q{f(cx + r * 0.2)},{f(cy + r * 0.2)} {f(cx)},{f(cy + r)} Q{f(cx - r * 0.2)},{f(cy + r * 0.2)} {f(cx - r)},{f(cy)} '
            f'Q{f(cx - r * 0.2)},{f(cy - r * 0.2)} {f(cx)},{f(cy - r)} Z" fill="{colour}" stroke="none"/>')
