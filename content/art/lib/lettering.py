"""Bold rounded lettering drawn as stroked paths (no <text> in our pictures).

Glyphs are centre lines in a box where the baseline is y = 0, y grows downwards, the x-height is 50 and the
cap height 75. Drawn with round caps and joins at a wide stroke they give friendly bubble letters.
"""

# name: (advance, path data). Advances exclude the letter gap added between glyphs.
GLYPHS = {
    "L": (34, "M0,-75 V0 H34"),
    "D": (54, "M0,0 V-75 H16 Q54,-75 54,-37.5 Q54,0 16,0 Z"),
    "P": (46, "M0,0 V-75 H20 Q46,-75 46,-52 Q46,-29 20,-29 H0"),
    "a": (46, "M44,-25 A22,24 0 1 0 44,-24.9 M44,-50 V0"),
    "c": (42, "M42,-41 A22,25 0 1 0 42,-9"),
    "d": (46, "M44,-25 A22,24 0 1 0 44,-24.9 M44,-75 V0"),
    "e": (44, "M2,-26 H44 A22,25 0 1 0 38,-8"),
    "g": (46, "M44,-25 A22,24 0 1 0 44,-24.9 M44,-50 V6 Q44,26 22,26 Q8,26 2,18"),
    "h": (44, "M0,-75 V0 M0,-28 Q0,-50 22,-50 Q44,-50 44,-28 V0"),
    "i": (0, "M0,-50 V0 M0,-74 V-73.9"),
    "l": (0, "M0,-75 V0"),
    "n": (44, "M0,-50 V0 M0,-28 Q0,-50 22,-50 Q44,-50 44,-28 V0"),
    "o": (48, "M48,-25 A24,25 0 1 0 48,-24.9"),
    "r": (30, "M0,-50 V0 M0,-26 Q2,-50 30,-50"),
    "s": (38, "M37,-44 Q31,-51 19,-51 Q2,-51 2,-38 Q2,-28 19,-26 Q37,-24 37,-12 Q37,1 19,1 Q5,1 0,-8"),
    "t": (30, "M10,-72 V-12 Q10,0 22,0 H30 M-2,-50 H28"),
    "v": (44, "M0,-50 L22,0 L44,-50"),
    "w": (64, "M0,-50 L14,0 L32,-40 L50,0 L64,-50"),
    "?": (40, "M0,-56 Q0,-77 20,-77 Q40,-77 40,-57 Q40,-43 20,-36 V-24 M20,-1 V0"),
    "!": (0, "M0,-75 V-24 M0,-1 V0"),
    "0": (46, "M23,-75 Q0,-75 0,-37.5 Q0,0 23,0 Q46,0 46,-37.5 Q46,-75 23,-75 Z"),
    "1": (30, "M4,-60 L22,-75 V0"),
    "2": (46, "M2,-56 Q2,-77 23,-77 Q44,-77 44,-57 Q44,-42 26,-28 L2,0 H46"),
    "3": (44, "M3,-66 Q10,-77 22,-77 Q42,-77 42,-59 Q42,-41 20,-41 Q44,-41 44,-20 Q44,0 22,0 Q8,0 0,-10"),
    "4": (48, "M34,0 V-75 L0,-22 H48"),
    "5": (44, "M40,-75 H8 L5,-42 Q12,-49 22,-49 Q44,-49 44,-24 Q44,0 21,0 Q7,0 0,-10"),
    "6": (46, "M38,-71 Q31,-77 23,-77 Q1,-77 1,-38 Q1,0 23,0 Q45,0 45,-24 Q45,-47 23,-47 Q6,-47 1,-30"),
    " ": (18, ""),
}

GAP = 20  # space between glyphs, in glyph units (stroke width included)
INK = "#2B2D42"


def layout(text, tracking=0.0):
    """Returns ([(x, d)], width) with glyph offsets; width spans first to last stroke centre line."""
    x = 0.0
    placed = []
    for ch in text:
        adv, d = GLYPHS[ch]
        if d:
            placed.append((x, d))
        x += adv + GAP + tracking
    width = x - GAP - tracking
    return placed, width


def glyph_paths(text, tracking=0.0):
    placed, _ = layout(text, tracking)
    return "".join(f'<path transform="translate({x:g},0)" d="{d}"/>' for x, d in placed)


def text_group(text, cx, baseline, size, colour, shade=None, outline=INK, weight=15.0, rim=5.0,
               tracking=0.0, highlight=True):
    """Outlined bubble text centred on cx with its baseline at `baseline`; `size` is the cap height in units.

    Layers: dark rim, shade colour (the lower part of each stroke), face colour, and a thin shine.
    """
    placed, width = layout(text, tracking)
    k = size / 75.0
    tx = cx - width * k / 2
    body = "".join(f'<path transform="translate({x:g},0)" d="{d}"/>' for x, d in placed)
    common = 'fill="none" stroke-linecap="round" stroke-linejoin="round"'
    out = [f'<g transform="translate({tx:.2f},{baseline:.2f}) scale({k:.4f})">']
    out.append(f'<g {common} stroke="{outline}" stroke-width="{weight + 2 * rim:g}">{body}</g>')
    if shade:
        out.append(f'<g {common} stroke="{shade}" stroke-width="{weight:g}">{body}</g>')
        out.append(f'<g {common} stroke="{colour}" stroke-width="{weight * 0.8:g}" '
                   f'transform="translate(0,-{weight * 0.12:g})">{body}</g>')
    else:
        out.append(f'<g {common} stroke="{colour}" stroke-width="{weight:g}">{body}</g>')
    if highlight:
        out.append(f'<g {common} stroke="#FFFFFF" stroke-opacity="0.55" stroke-width="{weight * 0.22:g}" '
                   f'transform="translate(-{weight * 0.18:g},-{weight * 0.2:g})" '
                   f'stroke-dasharray="6 200">{body}</g>')
    out.append('</g>')
    return "".join(out)


def text_width(text, size, tracking=0.0, weight=15.0, rim=5.0):
    """Drawn width of text_group's result, rim included."""
    _, width = layout(text, tracking)
    return (width + weight + 2 * rim) * size / 75.0
