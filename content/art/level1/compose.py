#!/usr/bin/env python3
"""Composes level 1's screen from the built pictures to judge placement by eye:

    compose.py ASSETS_DIR OUT.png [STAGE]

STAGE "start" (default) shows the leg as the level opens; "tools" adds every held tool where the hint hand
sends it (the finger at the target), with its probe box outlined, so that tips and boxes can be checked;
"done" shows the treated leg. The patient is left out (it is a skeleton).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from composing import box, sprite, write_png  # noqa: E402

P = "QRV_120521_V1"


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
    write_png(parts, out)


if __name__ == "__main__":
    main()
