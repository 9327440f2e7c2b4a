"""One-line captions drawn in the game's bubble lettering. Usage: captions.py OUT_DIR"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import lettering  # noqa: E402
import svgkit  # noqa: E402

# name: (width, height, text, cap height, centre x, baseline, face, shade)
# The loading captions end just before the scene's three dots (x 535 and 623 on screen) and share their
# baseline (the dots stand at y 43 on screen); both pictures are centred at (378, 62).
CAPTIONS = {
    "QRV_120521_LSLoading": (300, 110, "Loading", 50, 152, 82, "#3FB8AF", "#2A9D8F"),
    "QRV_120521_LSALoading": (484, 110, "Please wait", 50, 268, 82, "#3FB8AF", "#2A9D8F"),
    "QRV_120521_AdPopupText": (680, 110, "Leave this level?", 56, 340, 80, "#FF6B6B", "#D64545"),
}


def main():
    out = svgkit.out_dir()
    for name, (w, h, text, size, cx, baseline, face, shade) in CAPTIONS.items():
        body = lettering.text_group(text, cx, baseline, size, face, shade=shade, weight=16, rim=5)
        svgkit.write_if_changed(out, name, svgkit.document(w, h, body))


if __name__ == "__main__":
    main()
