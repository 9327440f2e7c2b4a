"""Layers drawn over a leg (creams rubbed in, wet skin, foam) that read right on every patient's skin.

One picture serves all three patients, so nothing here is a flat pale wash: on dark skin a see-through white
turns into a grey or beige patch. Instead a layer is a soft sheen that fades to nothing at its edge, with a
few small bright glints, or small outlined shapes (bubbles, drops) that read as things lying on the skin.
Coordinates are the picture's own (y down); each function returns (defs, body) so that several layers can
share one picture. `uid` keeps gradient ids apart within one picture.
"""
import math

from toolart import CREAM, CREAM_SHADE, INK, f


def sheen(uid, cx, cy, rx, ry, tilt=0.0, strength=0.22, glints=2):
    """A rubbed-in cream or a wet shine: white rising to `strength` opacity in the middle and fading out to
    a soft edge, and a few short curved glints along its upper side."""
    defs = (f'<radialGradient id="{uid}" cx="0.5" cy="0.5" r="0.5">'
            f'<stop offset="0" stop-color="#FFFFFF" stop-opacity="{strength}"/>'
            f'<stop offset="0.55" stop-color="#FFFFFF" stop-opacity="{strength * 0.7:.3f}"/>'
            f'<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient>')
    body = [f'<g transform="rotate({f(tilt)} {f(cx)} {f(cy)})">',
            f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="url(#{uid})"/>']
    for i in range(glints):
        # short arcs inside the upper left of the sheen, each shorter than the one before
        k = 0.55 - 0.18 * i
        a0, a1 = math.radians(200 + 12 * i), math.radians(200 + 12 * i + 50 * (1 - 0.3 * i))
        x0, y0 = cx + rx * k * math.cos(a0), cy + ry * k * math.sin(a0)
        x1, y1 = cx + rx * k * math.cos(a1), cy + ry * k * math.sin(a1)
        body.append(f'<path d="M{f(x0)},{f(y0)} A{f(rx * k)},{f(ry * k)} 0 0 1 {f(x1)},{f(y1)}" fill="none" '
                    f'stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="4" stroke-linecap="round"/>')
    body.append('</g>')
    return defs, "".join(body)


def bubbles(centres, colour="#FFFFFF", edge="#8FA3B3"):
    """Foam as separate small bubbles: each an outlined round with a glint, so it reads as foam on any skin.
    `centres` is a list of (x, y, r); keep r about 14 or less."""
    out = []
    for x, y, r in centres:
        out.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="{colour}" fill-opacity="0.9" stroke="{edge}" '
                   f'stroke-width="2.5"/>'
                   f'<path d="M{f(x - r * 0.5)},{f(y - r * 0.1)} a{f(r * 0.5)},{f(r * 0.5)} 0 0 1 {f(r * 0.45)},{f(-r * 0.42)}" '
                   f'fill="none" stroke="#BFE6FF" stroke-width="2" stroke-linecap="round"/>')
    return "".join(out)


def drops(centres, colour="#BFE6FF"):
    """Water drops standing on the skin: small outlined tear shapes with a glint. `centres`: (x, y, r)."""
    out = []
    for x, y, r in centres:
        d = (f'M{f(x)},{f(y - r * 1.5)} C{f(x + r * 0.5)},{f(y - r * 0.6)} {f(x + r)},{f(y - r * 0.1)} {f(x + r)},{f(y + r * 0.3)} '
             f'A{f(r)},{f(r)} 0 0 1 {f(x - r)},{f(y + r * 0.3)} C{f(x - r)},{f(y - r * 0.1)} {f(x - r * 0.5)},{f(y - r * 0.6)} {f(x)},{f(y - r * 1.5)} Z')
        out.append(f'<path d="{d}" fill="{colour}" fill-opacity="0.85" stroke="{INK}" stroke-opacity="0.6" stroke-width="2"/>'
                   f'<circle cx="{f(x - r * 0.35)}" cy="{f(y + r * 0.05)}" r="{f(max(1.5, r * 0.25))}" fill="#FFFFFF"/>')
    return "".join(out)


def _peak(x, y, a, b):
    """One small dab of cream standing on the skin: an outlined soft peak with its shade and a glint, all
    inside the outline, so that even half faded it reads as a small thing lying there, never as a wash."""
    pts = [(-1.0, 0.45), (-0.75, -0.25), (-0.3, -0.55), (0.05, -1.15), (0.3, -0.5), (0.8, -0.3), (1.0, 0.35),
           (0.45, 0.85), (-0.45, 0.85)]
    d = "M" + " ".join(f"{f(x + a * px)},{f(y + b * py)}" for px, py in pts) + " Z"
    return (f'<path d="{d}" fill="{CREAM}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M{f(x - a * 0.6)},{f(y + b * 0.45)} Q{f(x)},{f(y + b * 0.8)} {f(x + a * 0.65)},{f(y + b * 0.35)}" '
            f'fill="none" stroke="{CREAM_SHADE}" stroke-width="3" stroke-linecap="round"/>'
            f'<circle cx="{f(x - a * 0.35)}" cy="{f(y - b * 0.2)}" r="{f(max(1.5, a * 0.14))}" fill="#FFFFFF"/>')


def cream(uid, cx, cy, rx, ry, tilt=0.0, strength=0.26):
    """Cream put on the skin and not yet rubbed in: a few small dabs standing in a sheen over (rx, ry).
    The levels fade it out as it is rubbed; a dollop drawn as one opaque white body would pass through a
    see-through white on the way, a beige or grey patch on dark skin, while dabs in a sheen stay cream at
    every step of the fade. The dabs run along the longer axis; they stand upright whatever the tilt."""
    defs, body = sheen(uid, cx, cy, rx, ry, tilt=tilt, strength=strength, glints=2)
    major, minor = max(rx, ry), min(rx, ry)
    a = min(14.0, 0.6 * minor)
    length = 2 * major * 0.7
    n = max(1, int(length / (2.6 * a)) + 1)
    t = math.radians(tilt)
    along = (math.cos(t), math.sin(t)) if rx >= ry else (-math.sin(t), math.cos(t))
    across = (-along[1], along[0])
    peaks = []
    for i in range(n):
        u = 0.0 if n == 1 else -length / 2 + length * i / (n - 1)
        v = (0.22 if i % 2 else -0.18) * minor if n > 1 else 0.0
        size = 1.0 if i % 2 == 0 else 0.78
        x, y = cx + along[0] * u + across[0] * v, cy + along[1] * u + across[1] * v
        peaks.append(_peak(x, y, a * size, a * size * 0.72))
    return defs, body + "".join(peaks)
