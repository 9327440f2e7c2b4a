"""Round push buttons: one face with a rim below it and a white symbol. Usage: buttons.py OUT_DIR"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import svgkit  # noqa: E402

INK = svgkit.INK
TEAL = ("#3FB8AF", "#2A9D8F")
YELLOW = ("#FFD166", "#E09F3E")
GREEN = ("#7BD389", "#4FA862")
CORAL = ("#FF6B6B", "#D64545")

# Symbols live in a box from -50 to 50 on both axes (y down) and are scaled to the button.


def rounded_square(x, y, w, r):
    return f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{w:g}" rx="{r:g}"/>'


def sym_play():
    return '<path d="M-16,-30 L30,0 L-16,30 Z" stroke-width="9" stroke-linejoin="round"/>' \
           '<path d="M-16,-30 L30,0 L-16,30 Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="3" ' \
           'stroke-linejoin="round"/>'


def sym_home():
    return ('<rect x="13" y="-34" width="11" height="22" rx="2" fill="#FFFFFF"/>'
            '<path d="M-38,-2 L0,-36 L38,-2 H26 V32 H8 V12 H-8 V32 H-26 V-2 Z" fill="#FFFFFF"/>')


def sym_grid():
    cells = []
    for row in range(3):
        for col in range(3):
            cells.append(rounded_square(-33 + col * 24, -33 + row * 24, 18, 5))
    return f'<g fill="#FFFFFF">{"".join(cells)}</g>'


def sym_more():
    tiles = [rounded_square(-34, -34, 30, 8), rounded_square(4, -34, 30, 8), rounded_square(-34, 4, 30, 8)]
    plus = ('<path d="M19,6 V32 M6,19 H32" fill="none" stroke-width="12" stroke-linecap="round"/>'
            '<path d="M19,6 V32 M6,19 H32" fill="none" stroke="#FFFFFF" stroke-width="6" '
            'stroke-linecap="round"/>')
    return f'<g fill="#FFFFFF">{"".join(tiles)}</g>{plus}'


def sym_next():
    d = "M-30,-9 H2 V-28 L32,0 L2,28 V9 H-30 Z"
    return (f'<path d="{d}" fill="#FFFFFF" stroke-width="4" stroke-linejoin="round"/>')


def speaker():
    return ('<path d="M-38,-12 H-24 L-4,-30 V30 L-24,12 H-38 Z" fill="#FFFFFF" stroke-linejoin="round"/>')


def sym_sound_on():
    waves = ""
    for r in (16, 30):
        a = math.radians(42)
        x0, y0 = -4 + r * math.cos(a), -r * math.sin(a)
        waves += f'M{x0 + 6:.1f},{y0:.1f} A{r},{r} 0 0 1 {x0 + 6:.1f},{-y0:.1f} '
    return (speaker() +
            f'<path d="{waves}" fill="none" stroke-width="11" stroke-linecap="round"/>'
            f'<path d="{waves}" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"/>')


def sym_sound_off():
    cross = "M10,-14 L36,12 M36,-14 L10,12"
    return (speaker() +
            f'<path d="{cross}" fill="none" stroke-width="14" stroke-linecap="round"/>'
            f'<path d="{cross}" fill="none" stroke="#FF6B6B" stroke-width="8" stroke-linecap="round"/>')


def sym_tick():
    d = "M-28,2 L-8,22 L30,-20"
    return (f'<path d="{d}" fill="none" stroke-width="22" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="#FFFFFF" stroke-width="14" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')


def sym_cross():
    d = "M-22,-22 L22,22 M22,-22 L-22,22"
    return (f'<path d="{d}" fill="none" stroke-width="22" stroke-linecap="round"/>'
            f'<path d="{d}" fill="none" stroke="#FFFFFF" stroke-width="14" stroke-linecap="round"/>')


def button(size, colours, symbol, symbol_scale=1.0, symbol_dx=0.0):
    face, rim = colours
    c = size / 2
    r = size / 2 - 5
    drop = size * 0.05
    k = (r / 50) * 0.82 * symbol_scale
    body = [
        # rim below the face, then the face; one outline round both
        f'<circle cx="{c:g}" cy="{c + drop / 2:.2f}" r="{r - drop / 2:.2f}" fill="{rim}" stroke="{INK}" '
        f'stroke-width="4"/>',
        f'<circle cx="{c:g}" cy="{c - drop / 2:.2f}" r="{r - drop / 2:.2f}" fill="{face}" stroke="{INK}" '
        f'stroke-width="3"/>',
        f'<path d="M{c - r * 0.62:.1f},{c - r * 0.45:.1f} A{r * 0.8:.1f},{r * 0.8:.1f} 0 0 1 '
        f'{c + r * 0.2:.1f},{c - r * 0.84:.1f}" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" '
        f'stroke-width="{size * 0.045:.1f}" stroke-linecap="round"/>',
        f'<g transform="translate({c + symbol_dx * k:.2f},{c - drop / 2:.2f}) scale({k:.4f})" stroke="{INK}" '
        f'stroke-width="5" stroke-linejoin="round">{symbol}</g>',
    ]
    return svgkit.document(size, size, "\n".join(body))


BUTTONS = {
    # name: (size, colours, symbol, symbol scale, symbol shift)
    "UI_Level": (104, TEAL, sym_grid(), 1.0, 0),
    "UI_Home": (104, TEAL, sym_home(), 1.0, 0),
    "UI_MoreGames": (104, YELLOW, sym_more(), 1.0, 0),
    "UI_Next": (116, YELLOW, sym_next(), 1.05, 2),
    "QRV_120521_MSPlayBtn": (210, YELLOW, sym_play(), 1.0, 4),
    "QRV_120521_MSMoreBtn": (112, YELLOW, sym_more(), 1.0, 0),
    "QRV_120521_MSSound1": (112, TEAL, sym_sound_on(), 1.0, 2),
    "QRV_120521_MSSound2": (112, TEAL, sym_sound_off(), 1.0, 2),
    "QRV_120521_AdPopupYesBtn": (150, GREEN, sym_tick(), 1.0, 0),
    "QRV_120521_AdPopupNoBtn": (150, CORAL, sym_cross(), 1.0, 0),
    "QRV_120521_AdPopupMoreBtn": (150, YELLOW, sym_more(), 1.0, 0),
}


def main():
    out = svgkit.out_dir()
    for name, (size, colours, symbol, scale, dx) in BUTTONS.items():
        svgkit.write_if_changed(out, name, button(size, colours, symbol, scale, dx))


if __name__ == "__main__":
    main()
