"""Helpers for the scripts that compose a level's screen from the built pictures, to judge it by eye.

Positions are the level's layout coordinates on the 768 x 1024 canvas (origin bottom-left, y up). A screen is
an SVG of the pictures embedded as PNGs, rendered with rsvg-convert.
"""
import base64
import os
import struct
import subprocess
import tempfile

W, H = 768, 1024


def png_size(path):
    """A PNG's (width, height), read from its header."""
    with open(path, "rb") as fh:
        head = fh.read(24)
    return struct.unpack(">II", head[16:24])


def sprite(assets, name, x, y, rot=0.0, anchor=(0.5, 0.5), opacity=1.0):
    """The built picture `name` with its anchor at layer point (x, y), turned clockwise by rot degrees."""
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
    """A dashed outline of the w x h box centred at layer point (x, y)."""
    return (f'<rect x="{x - w / 2}" y="{H - y - h / 2}" width="{w}" height="{h}" fill="none" '
            f'stroke="{colour}" stroke-width="2" stroke-dasharray="6 4"/>')


def write_png(parts, out):
    """Renders the canvas with `parts` (SVG markup, drawn in order) into the PNG file `out`."""
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" version="1.1" '
           f'width="{W}" height="{H}">{"".join(parts)}</svg>')
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as fh:
        fh.write(svg)
        tmp = fh.name
    subprocess.run(["rsvg-convert", "-o", out, tmp], check=True)
    os.unlink(tmp)
