#!/usr/bin/env python3
"""Composes level 1's screen from the built pictures to judge placement by eye:

    compose.py ASSETS_DIR OUT.png [STAGE]

STAGE "start" (default) shows the leg as the level opens; "tools" adds every held tool where the hint hand
sends it (the finger at the target), with its probe box outlined, so that tips and boxes can be checked;
"done" shows the treated leg. The patient is left out (it is a skeleton).
"""
import base64
import os
import struct
import subprocess
import sys
import tempfile

W, H = 768, 1024
P = "QRV_120521_V1"


def png_size(path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    return struct.unpack(">II", head[16:24])


def sprite(assets, name, x, y, rot=0.0, anchor=(0.5, 0.5), opacity=1.0):
    path = os.path.join(assets, name + ".png")
    w, h = png_size(path)
    with open(path, "rb") as fh:
        data = base64.b64encode(fh.read()).decode("ascii")
    # layer (y up) to picture (y down); rotation is clockwise in the layer, i.e. clockwise on screen too
    sx, sy = x, H - y
    return (f'<g transform="translate({sx},{sy}) rotate({rot})" opacity="{opacity}">'
            f'<image x="{-w * anchor[0]}" y="{-h * (1 - anchor[1])}" width="{w}" height="{h}" '
            f'xlink:href="data:image/png;base64,{data}"/></g>')


def box(x, y, w, h, colour):
    return (f'<rect x="{x - w / 2}" y="{H - y - h / 2}" width="{w}" height="{h}" fill="none" '
            f'stroke="{colour}" stroke-width="2" stroke-dasharray="6 4"/>')


def main():
    assets, out = sys.argv[1], sys.argv[2]
    stage = sys.argv[3] if len(sys.argv) > 3 else "start"
    s = lambda *a, **k: sprite(assets, *a, **k)  # noqa: E731
    parts = [s(f"{P}BG", 384, 512), s(f"{P}Table", 384, 512), s(f"{P}LegS", 288, 476), s(f"{P}Leg1", 276, 488)]
    if stage != "done":
        parts += [s(f"{P}FingInj", 276, 488), s(f"{P}LegCrack", 276, 488)]
        parts += [s(f"{P}CutInj{k}", *xy) for k, xy in ((1, (307, 776)), (2, (253, 448)), (3, (133, 568)))]
        parts += [s(f"{P}Pimple{k}", *xy) for k, xy in ((1, (280, 384)), (2, (210, 274)), (3, (144, 419)), (4, (220, 667)))]
        parts += [s(f"{P}Glass", 347, 798), s(f"{P}Glass", 287, 473), s(f"{P}CuttedInj1", 287, 603), s(f"{P}CuttedInj2", 287, 603)]
    else:
        parts += [s(f"{P}CuttedInjStich5", 287, 603), s(f"{P}StitchCream", 287, 603), s(f"{P}Patto1", 211, 571),
                  s(f"{P}Patto2", 211, 571)]
    parts += [s(f"{P}Tray", 126, 207), s(f"{P}Tool1", 568, 233)]
    if stage == "tools":
        parts += [s(f"{P}NormalCream", *xy) for xy in ((317, 782), (260, 457), (134, 573))]
        parts += [s(f"{P}Cream2", 218, 189)]
        # finger at the hint's end; probe boxes (60 x 60) in red, zone (120 x 120) in blue
        probes = [
            (f"{P}UTool11", (347, 798), 0, (0.5, 0.5), (-124, -50)),
            (f"{P}UTool2", (317, 782), -120, (0.5, 0.5), (-140, -60)),
            (f"{P}UTool3", (287, 216), 0, (0.5, 0.89), (-8, 171)),
            (f"{P}UTool4", (353, 309), -120, (0.5, 0.5), None),
            (f"{P}UTool5A1", (218, 189), -90, (0.5, 0.5), (-94, 0)),
            (f"{P}UTool6", (214, 797), 0, (0.5, 0.5), (0, 0)),
            (f"{P}UTool7", (337, 430), 0, (0.5, 0.5), None),
            (f"{P}UTool8", (287, 603), 0, (0.5, 0.5), (-128, -7)),
            (f"{P}UTool9", (146, 666), 0, (0.5, 0.5), None),
            (f"{P}UTool10", (168, 554), 0, (0.5, 0.5), None),
        ]
        for name, (x, y), rot, anchor, probe in probes:
            parts.append(s(name, x, y, rot=rot, anchor=anchor, opacity=0.85))
            if probe:
                parts.append(box(x + probe[0], y + probe[1], 60, 60, "#FF0000"))
        parts.append(box(209, 755, 120, 120, "#0000FF"))
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" version="1.1" '
           f'width="{W}" height="{H}">{"".join(parts)}</svg>')
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as fh:
        fh.write(svg)
        tmp = fh.name
    subprocess.run(["rsvg-convert", "-o", out, tmp], check=True)
    os.unlink(tmp)


if __name__ == "__main__":
    main()
