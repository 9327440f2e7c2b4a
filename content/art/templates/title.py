"""The game title "Leg Doctor": the title screen's logo and the loading screen's pair (a coloured fill drawn
under an uncoloured base whose letters are holes, so the colour seems to rise inside the letters).
Usage: title.py OUT_DIR"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import lettering  # noqa: E402
import svgkit  # noqa: E402

INK = svgkit.INK
W, H = 600, 344
WEIGHT, RIM = 17.0, 5.5
# (text, cap height, baseline, centre x, face, shade)
LINES = [
    ("Leg", 100, 140, 300, "#FF6B6B", "#D64545"),
    ("Doctor", 84, 298, 300, "#3FB8AF", "#2A9D8F"),
]
COMMON = 'fill="none" stroke-linecap="round" stroke-linejoin="round"'


def line_transform(text, size, baseline, cx):
    _, width = lettering.layout(text)
    k = size / 75.0
    return f"translate({cx - width * k / 2:.2f},{baseline}) scale({k:.4f})"


def strokes(colour, width, extra=""):
    parts = []
    for text, size, baseline, cx, _, _ in LINES:
        body = lettering.glyph_paths(text)
        parts.append(f'<g transform="{line_transform(text, size, baseline, cx)}">'
                     f'<g {COMMON} stroke="{colour}" stroke-width="{width:g}" {extra}>{body}</g></g>')
    return "".join(parts)


def coloured_letters():
    """Face and shade of every letter, slightly wider than the hole so no gap shows under the rim."""
    parts = []
    for text, size, baseline, cx, face, shade in LINES:
        body = lettering.glyph_paths(text)
        parts.append(f'<g transform="{line_transform(text, size, baseline, cx)}">'
                     f'<g {COMMON} stroke="{shade}" stroke-width="{WEIGHT + 2:g}">{body}</g>'
                     f'<g {COMMON} stroke="{face}" stroke-width="{WEIGHT * 0.78:g}" '
                     f'transform="translate(0,-2.2)">{body}</g></g>')
    return "".join(parts)


def shine():
    parts = []
    for text, size, baseline, cx, _, _ in LINES:
        body = lettering.glyph_paths(text)
        parts.append(f'<g transform="{line_transform(text, size, baseline, cx)}">'
                     f'<g {COMMON} stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="{WEIGHT * 0.2:g}" '
                     f'stroke-dasharray="7 220" transform="translate(-3,-3.5)">{body}</g></g>')
    return "".join(parts)


def badge():
    """The white plaque behind the letters, a plaster across its corner and a red cross."""
    return f'''
<g stroke="{INK}" stroke-linejoin="round" stroke-linecap="round">
  <path d="M92,30 H508 Q560,30 560,82 V264 Q560,316 508,316 H92 Q40,316 40,264 V82 Q40,30 92,30 Z"
        fill="#2A9D8F" stroke-width="6" transform="translate(0,10)"/>
  <path d="M92,30 H508 Q560,30 560,82 V264 Q560,316 508,316 H92 Q40,316 40,264 V82 Q40,30 92,30 Z"
        fill="#FFFFFF" stroke-width="6"/>
  <path d="M60,276 Q60,296 92,298 H508 Q540,296 542,266" fill="none" stroke="#E3F4EE" stroke-width="10"/>
  <g transform="translate(500,56) rotate(35)">
    <rect x="-74" y="-24" width="148" height="48" rx="24" fill="#FFD8B5" stroke-width="4.5"/>
    <rect x="-24" y="-24" width="48" height="48" fill="#F2B88F" stroke-width="4"/>
    <g fill="#F2B88F" stroke="none">
      <circle cx="-50" cy="-9" r="3.5"/><circle cx="-50" cy="9" r="3.5"/><circle cx="-38" cy="0" r="3.5"/>
      <circle cx="50" cy="-9" r="3.5"/><circle cx="50" cy="9" r="3.5"/><circle cx="38" cy="0" r="3.5"/>
    </g>
  </g>
  <g transform="translate(96,70)">
    <path d="M-11,-32 H11 V-11 H32 V11 H11 V32 H-11 V11 H-32 V-11 H-11 Z" fill="#FF6B6B" stroke-width="4.5"/>
    <path d="M-6,-24 V-8" fill="none" stroke="#FFFFFF" stroke-width="4"/>
  </g>
</g>'''


def logo():
    """The title screen's logo: plaque and finished letters, drawn a little smaller inside the same box, so
    that at its place (its centre at y 858) the plaster stays below the top of the screen and the plaque
    clears the head of the character standing below it."""
    body = (badge() + strokes(INK, WEIGHT + 2 * RIM) + coloured_letters() + shine())
    return svgkit.document(W, H, f'<g transform="translate(300,80) scale(0.88) translate(-300,-80)">{body}</g>')


def fill_part():
    """Coloured letters only (drawn under the base and revealed from the bottom)."""
    return svgkit.document(W, H, coloured_letters())


def base_part():
    """Plaque and letter rims with the letters cut out, so what lies beneath shows through them."""
    defs = (f'<mask id="holes" maskUnits="userSpaceOnUse" x="0" y="0" width="{W}" height="{H}">'
            f'<rect width="{W}" height="{H}" fill="#FFFFFF"/>{strokes("#000000", WEIGHT)}</mask>')
    body = (f'<g mask="url(#holes)">{badge()}{strokes(INK, WEIGHT + 2 * RIM)}</g>'
            + shine())
    return svgkit.document(W, H, body, defs)


def main():
    out = svgkit.out_dir()
    svgkit.write_if_changed(out, "QRV_120521_MSTitle", logo())
    svgkit.write_if_changed(out, "QRV_120521_LSTitle", fill_part())
    svgkit.write_if_changed(out, "QRV_120521_LSUTitle", base_part())


if __name__ == "__main__":
    main()
