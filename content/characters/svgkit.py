"""Drawing helpers for the character parts: smooth outlines, flat shading, bounds.

A part is drawn in its bone's frame with SVG axes (x right, y down); the bone's origin is (0, 0).
Every helper records the points it uses so that the part's box can be found without rendering.
"""

import math

OUTLINE = "#2B2D42"


def num(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pt(p):
    return f"{num(p[0])} {num(p[1])}"


def smooth(points, closed=True, k=1.0):
    """Catmull-Rom spline through the points, as cubic Bezier path data."""
    n = len(points)
    if n < 3:
        raise ValueError("need three points")

    def at(i):
        if closed:
            return points[i % n]
        return points[min(max(i, 0), n - 1)]

    d = [f"M{pt(points[0])}"]
    last = n if closed else n - 1
    ctrl = []
    for i in range(last):
        p0, p1, p2, p3 = at(i - 1), at(i), at(i + 1), at(i + 2)
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 6, p1[1] + (p2[1] - p0[1]) * k / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 6, p2[1] - (p3[1] - p1[1]) * k / 6)
        ctrl += [c1, c2]
        d.append(f"C{pt(c1)} {pt(c2)} {pt(p2)}")
    if closed:
        d.append("Z")
    return " ".join(d), list(points) + ctrl


def ellipse_d(cx, cy, rx, ry):
    d = (f"M{num(cx - rx)} {num(cy)} A{num(rx)} {num(ry)} 0 1 0 {num(cx + rx)} {num(cy)} "
         f"A{num(rx)} {num(ry)} 0 1 0 {num(cx - rx)} {num(cy)} Z")
    return d, [(cx - rx, cy - ry), (cx + rx, cy + ry)]


def limb_d(top, bottom, w0, w1, r0=None, r1=None, bulge=0.0, dx=0.0):
    """A limb from y=top to y=bottom: width w0 at the top, w1 at the bottom, round ends.

    bulge widens the middle (calf, thigh); dx shifts the bottom end sideways."""
    r0 = w0 / 2 if r0 is None else r0
    r1 = w1 / 2 if r1 is None else r1
    mid = (top + bottom) / 2
    wm = (w0 + w1) / 4 + bulge
    pts = [
        (-w0 / 2, top + r0 * 0.9),
        (-w0 / 2 + r0 * 0.3, top + r0 * 0.25),
        (0, top),
        (w0 / 2 - r0 * 0.3, top + r0 * 0.25),
        (w0 / 2, top + r0 * 0.9),
        (wm + dx / 2, mid),
        (w1 / 2 + dx, bottom - r1 * 0.9),
        (w1 / 2 - r1 * 0.3 + dx, bottom - r1 * 0.25),
        (dx, bottom),
        (-w1 / 2 + r1 * 0.3 + dx, bottom - r1 * 0.25),
        (-w1 / 2 + dx, bottom - r1 * 0.9),
        (-wm + dx / 2, mid),
    ]
    return smooth(pts)


def sym(half):
    """Closed outline from its left half (top to bottom, x <= 0), mirrored to the right."""
    right = [(-x, y) for x, y in reversed(half) if abs(x) > 1e-9]
    return smooth(list(half) + right)


class Part:
    """One picture of a character: its SVG content and the box it needs."""

    def __init__(self, name, k=1.0):
        self.name = name
        self.k = k  # drawn k times larger than written; strokes keep their width
        self.items = []
        self.x0 = self.y0 = math.inf
        self.x1 = self.y1 = -math.inf
        self.ids = 0

    def _grow(self, pts, pad):
        for x, y in pts:
            x, y = x * self.k, y * self.k
            self.x0 = min(self.x0, x - pad)
            self.y0 = min(self.y0, y - pad)
            self.x1 = max(self.x1, x + pad)
            self.y1 = max(self.y1, y + pad)

    def new_id(self, kind):
        self.ids += 1
        return f"{self.name}_{kind}{self.ids}"

    def raw(self, svg, pts=(), pad=0):
        self.items.append(svg)
        self._grow(pts, pad)

    def sw(self, width):
        return num(width / self.k)

    def shape(self, path, fill, shade=None, off=(9, 0), sw=4, scale=None, extra=None, outline=True,
              open_below=None):
        """A filled shape with a darker flat shade and an outline.

        The shade shows where the shape, moved by -off (and scaled by scale about its box centre),
        no longer covers it: a crescent on the side that off points to. open_below leaves the
        outline off below that y, where the next limb's outline carries on (knees, elbows)."""
        d, pts = path
        self._grow(pts, sw / 2 + 1)
        out = [f'<path d="{d}" fill="{shade or fill}"/>']
        if shade:
            cid = self.new_id("c")
            xs = [p[0] for p in pts]
            ys = [p[1] for p in pts]
            cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
            tr = f"translate({num(-off[0])} {num(-off[1])})"
            if scale:
                tr += (f" translate({num(cx)} {num(cy)}) scale({num(scale[0])} {num(scale[1])})"
                       f" translate({num(-cx)} {num(-cy)})")
            out.insert(0, f'<clipPath id="{cid}"><path d="{d}"/></clipPath>')
            out.append(f'<g clip-path="url(#{cid})"><path d="{d}" fill="{fill}" transform="{tr}"/>')
            if extra:
                out.append(extra)
            out.append("</g>")
        elif extra:
            cid = self.new_id("c")
            out.insert(0, f'<clipPath id="{cid}"><path d="{d}"/></clipPath>')
            out.append(f'<g clip-path="url(#{cid})">{extra}</g>')
        if outline and sw > 0:
            clip = ""
            if open_below is not None:
                oid = self.new_id("o")
                out.append(f'<clipPath id="{oid}"><path d="M-1000 -1000 H1000 V{num(open_below)} '
                           f'H-1000 Z"/></clipPath>')
                clip = f' clip-path="url(#{oid})"'
            out.append(f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="{self.sw(sw)}" '
                       f'stroke-linejoin="round" stroke-linecap="round"{clip}/>')
        self.items.append("".join(out))

    def fill(self, path, fill, opacity=None):
        d, pts = path
        self._grow(pts, 1)
        op = f' opacity="{num(opacity)}"' if opacity is not None else ""
        self.items.append(f'<path d="{d}" fill="{fill}"{op}/>')

    def line(self, d, pts, color=OUTLINE, width=3, opacity=None):
        self._grow(pts, width / 2 + 1)
        op = f' opacity="{num(opacity)}"' if opacity is not None else ""
        self.items.append(f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{self.sw(width)}" '
                          f'stroke-linejoin="round" stroke-linecap="round"{op}/>')

    def circle(self, cx, cy, r, fill, sw=0, opacity=None):
        self._grow([(cx - r, cy - r), (cx + r, cy + r)], sw / 2 + 1)
        st = f' stroke="{OUTLINE}" stroke-width="{self.sw(sw)}"' if sw else ""
        op = f' opacity="{num(opacity)}"' if opacity is not None else ""
        self.items.append(f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}" fill="{fill}"{st}{op}/>')

    def svg(self):
        """The part as a standalone SVG whose viewBox places the bone origin at (0, 0)."""
        x0, y0 = math.floor(self.x0) - 1, math.floor(self.y0) - 1
        w, h = math.ceil(self.x1) + 1 - x0, math.ceil(self.y1) + 1 - y0
        body = "\n".join(self.items)
        if self.k != 1:
            body = f'<g transform="scale({num(self.k)})">\n{body}\n</g>'
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{w}" height="{h}" viewBox="{x0} {y0} {w} {h}">\n{body}\n</svg>\n')
