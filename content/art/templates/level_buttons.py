"""The six level buttons of the level panel: big round lift buttons, each with its number and a small sign of
the level's trouble. Usage: level_buttons.py OUT_DIR"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import lettering  # noqa: E402
import svgkit  # noqa: E402

INK = svgkit.INK
SIZE = 190  # drawn on a 240 grid and scaled; its top stays clear of the more-games button
GRID = 240

# face, rim
FACES = {
    1: ("#3FB8AF", "#2A9D8F"),
    2: ("#3A86FF", "#2A66C9"),
    3: ("#FF6B6B", "#D64545"),
    4: ("#F4A261", "#D9823F"),
    5: ("#7BD389", "#4FA862"),
    6: ("#B58FD6", "#8E6CB0"),
}

# Small signs, drawn about (0, 0) within about 36 units.
SIGNS = {
    # glass shards
    1: '<path d="M-24,14 L-12,-22 L0,10 Z" fill="#BFE6FF"/><path d="M2,16 L16,-16 L26,14 Z" fill="#E3F4FF"/>'
       '<path d="M-14,-10 L-10,-2" stroke="#FFFFFF" stroke-width="3"/>',
    # a germ
    2: '<path d="M-20,0 C-20,-26 20,-26 20,0 C20,22 -20,22 -20,0 Z" fill="#7BD389"/>'
       '<path d="M-16,-17 L-22,-24 M16,-17 L22,-24 M-20,10 L-26,14 M20,10 L26,14" stroke-width="3"/>'
       '<circle cx="-7" cy="-4" r="5" fill="#FFFFFF" stroke-width="2.5"/>'
       '<circle cx="7" cy="-4" r="5" fill="#FFFFFF" stroke-width="2.5"/>'
       '<circle cx="-6" cy="-3" r="2" fill="#2B2D42" stroke="none"/>'
       '<circle cx="8" cy="-3" r="2" fill="#2B2D42" stroke="none"/>'
       '<path d="M-6,8 Q0,12 6,8" fill="none" stroke-width="2.5"/>',
    # a bone
    3: '<g transform="rotate(-30)"><circle cx="-22" cy="-6" r="7" fill="#FFFFFF"/>'
       '<circle cx="-22" cy="6" r="7" fill="#FFFFFF"/><circle cx="22" cy="-6" r="7" fill="#FFFFFF"/>'
       '<circle cx="22" cy="6" r="7" fill="#FFFFFF"/>'
       '<rect x="-22" y="-6" width="44" height="12" fill="#FFFFFF" stroke="none"/>'
       '<path d="M-22,-6 H22 M-22,6 H22" stroke-width="3"/></g>',
    # a foot
    4: '<path d="M-14,22 C-22,10 -20,-8 -10,-12 C0,-16 12,-8 12,4 C12,16 4,24 -6,26 C-10,26 -12,24 -14,22 Z"'
       ' fill="#FFD8B5"/><circle cx="-14" cy="-20" r="5" fill="#FFD8B5"/>'
       '<circle cx="-3" cy="-24" r="4.5" fill="#FFD8B5"/><circle cx="7" cy="-22" r="4" fill="#FFD8B5"/>'
       '<circle cx="15" cy="-16" r="3.5" fill="#FFD8B5"/>',
    # a plaster
    5: '<g transform="rotate(-35)"><rect x="-30" y="-10" width="60" height="20" rx="10" fill="#FFD8B5"/>'
       '<rect x="-10" y="-10" width="20" height="20" fill="#F2B88F" stroke-width="2.5"/></g>',
    # a screw
    6: '<g transform="rotate(35)"><path d="M-6,-12 V20 L0,28 L6,20 V-12 Z" fill="#C9D6DF"/>'
       '<path d="M-6,-4 L6,-8 M-6,4 L6,0 M-6,12 L6,8" stroke-width="2.5"/>'
       '<rect x="-14" y="-24" width="28" height="12" rx="5" fill="#C9D6DF"/>'
       '<path d="M-6,-18 H6" stroke-width="3"/></g>',
}


def level_button(n):
    face, rim = FACES[n]
    c = GRID / 2
    digit = lettering.text_group(str(n), c, 136, 84, "#FFFFFF", shade="#E3E6EE", weight=19, rim=6,
                                 highlight=False)
    body = f'''
<g stroke="{INK}" stroke-linejoin="round" stroke-linecap="round">
  <circle cx="{c}" cy="{c + 5}" r="112" fill="#8FA3B3" stroke-width="4"/>
  <circle cx="{c}" cy="{c - 2}" r="112" fill="#C9D6DF" stroke-width="4"/>
  <path d="M{c - 84},{c - 70} A110,110 0 0 1 {c + 40},{c - 104}" fill="none" stroke="#FFFFFF"
        stroke-opacity="0.8" stroke-width="7"/>
  <circle cx="{c}" cy="{c + 6}" r="92" fill="{rim}" stroke-width="4"/>
  <circle cx="{c}" cy="{c - 2}" r="92" fill="{face}" stroke-width="3.5"/>
  <path d="M{c - 62},{c - 52} A76,76 0 0 1 {c + 22},{c - 84}" fill="none" stroke="#FFFFFF"
        stroke-opacity="0.5" stroke-width="8"/>
  <circle cx="{c}" cy="{c + 62}" r="29" fill="#FFFFFF" fill-opacity="0.9" stroke-width="3.5"/>
  <g transform="translate({c},{c + 62}) scale(0.7)" stroke-width="4">{SIGNS[n]}</g>
</g>
{digit}'''
    return svgkit.document(SIZE, SIZE, f'<g transform="scale({SIZE / GRID:g})">{body}</g>')


def main():
    out = svgkit.out_dir()
    for n in range(1, 7):
        svgkit.write_if_changed(out, f"QRV_120521_LvlLevel{n}", level_button(n))


if __name__ == "__main__":
    main()
