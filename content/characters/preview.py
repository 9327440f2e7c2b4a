#!/usr/bin/env python3
"""Poses a packed character and draws the poses side by side, for looking at.

    preview.py ASSET_DIR NAME OUT.png [ANIM@TIME ...]   (default: setup pose plus a few frames
                                                       of every animation)
    preview.py --check ASSET_DIR NAME                  parts touching their region's edge (clipped)

Reads exactly what the game reads (NAME.json, NAME.atlas, NAME.png): bone world transforms are
parent * translate * rotate * scale, timelines add to the setup pose (scale multiplies).
"""

import base64
import json
import math
import os
import struct
import subprocess
import sys

sys.dont_write_bytecode = True
from pngio import read_png_rgba  # noqa: E402


def read_atlas(path):
    regions, cur = {}, None
    lines = open(path, encoding="utf-8").read().split("\n")
    page = None
    for ln in lines:
        if not ln.strip():
            continue
        if page is None:
            page = ln.strip()
            continue
        if ":" not in ln and not ln.startswith(" "):
            cur = regions.setdefault(ln.strip(), {})
            continue
        key, val = [v.strip() for v in ln.split(":", 1)]
        if cur is not None and ln.startswith(" "):
            cur[key] = [v.strip() for v in val.split(",")]
    return page, {n: (int(r["xy"][0]), int(r["xy"][1]), int(r["size"][0]), int(r["size"][1]))
                  for n, r in regions.items()}


def bezier_y(c, p):
    cx1, cy1, cx2, cy2 = c
    lo, hi = 0.0, 1.0
    for _ in range(40):
        t = (lo + hi) / 2
        x = 3 * (1 - t) ** 2 * t * cx1 + 3 * (1 - t) * t * t * cx2 + t ** 3
        lo, hi = (t, hi) if x < p else (lo, t)
    t = (lo + hi) / 2
    return 3 * (1 - t) ** 2 * t * cy1 + 3 * (1 - t) * t * t * cy2 + t ** 3


def sample(keys, t, fields, defaults):
    if t <= keys[0]["time"]:
        k = keys[0]
        return [k.get(f, d) for f, d in zip(fields, defaults)]
    for a, b in zip(keys, keys[1:]):
        if a["time"] <= t < b["time"]:
            p = (t - a["time"]) / (b["time"] - a["time"])
            c = a.get("curve")
            if c == "stepped":
                p = 0
            elif isinstance(c, list):
                p = bezier_y(c, p)
            va = [a.get(f, d) for f, d in zip(fields, defaults)]
            vb = [b.get(f, d) for f, d in zip(fields, defaults)]
            if fields == ("angle",):
                r = vb[0] - va[0]
                r -= round(r / 360) * 360
                return [va[0] + r * p]
            return [x + (y - x) * p for x, y in zip(va, vb)]
    k = keys[-1]
    return [k.get(f, d) for f, d in zip(fields, defaults)]


def duration(anim):
    d = 0
    for tls in list(anim.get("bones", {}).values()) + list(anim.get("slots", {}).values()):
        for ks in tls.values():
            d = max(d, ks[-1]["time"])
    return d


def mul(m, n):
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
            a * e2 + c * f2 + e, b * e2 + d * f2 + f)


def local(x, y, rot, sx, sy):
    r = math.radians(rot)
    cs, sn = math.cos(r), math.sin(r)
    return (cs * sx, sn * sx, -sn * sy, cs * sy, x, y)


def pose(skel, anim_name=None, t=0.0):
    anim = skel["animations"].get(anim_name, {}) if anim_name else {}
    world = {}
    for b in skel["bones"]:
        x, y = b.get("x", 0), b.get("y", 0)
        rot = b.get("rotation", 0)
        sx, sy = b.get("scaleX", 1), b.get("scaleY", 1)
        tl = anim.get("bones", {}).get(b["name"], {})
        if "rotate" in tl:
            rot += sample(tl["rotate"], t, ("angle",), (0,))[0]
        if "translate" in tl:
            dx, dy = sample(tl["translate"], t, ("x", "y"), (0, 0))
            x, y = x + dx, y + dy
        if "scale" in tl:
            kx, ky = sample(tl["scale"], t, ("x", "y"), (1, 1))
            sx, sy = sx * kx, sy * ky
        m = local(x, y, rot, sx, sy)
        world[b["name"]] = mul(world[b["parent"]], m) if "parent" in b else m
    skin = skel["skins"][0]["attachments"]
    out = []
    for s in skel["slots"]:
        name = s.get("attachment")
        keys = anim.get("slots", {}).get(s["name"], {}).get("attachment")
        if keys:
            for k in keys:
                if k["time"] <= t:
                    name = k["name"]
        if not name:
            continue
        a = skin[s["name"]][name]
        m = mul(world[s["bone"]], local(a["x"], a["y"], a.get("rotation", 0), a.get("scaleX", 1),
                                        a.get("scaleY", 1)))
        out.append((a.get("path", name), m, a["width"], a["height"]))
    return out


def frame_svg(skel, regions, anim, t, ox, oy, scale):
    items = []
    for region, m, w, h in pose(skel, anim, t):
        px, py, rw, rh = regions[region]
        # Region pixels (y down, top-left origin) -> attachment frame (centred, y up) -> world ->
        # preview canvas (y down).
        q = (w / rw, 0, 0, -h / rh, -w / 2, h / 2)
        f = (scale, 0, 0, -scale, ox, oy)
        a, b, c, d, e, g = mul(f, mul(m, q))
        items.append(f'<g transform="matrix({a:.5f} {b:.5f} {c:.5f} {d:.5f} {e:.3f} {g:.3f})">'
                     f'<svg width="{rw}" height="{rh}" viewBox="{px} {py} {rw} {rh}">'
                     f'<use xlink:href="#page"/></svg></g>')
    return "\n".join(items)


def check(asset_dir, name):
    page, regions = read_atlas(os.path.join(asset_dir, name + ".atlas"))
    w, h, rows = read_png_rgba(os.path.join(asset_dir, page))
    bad = 0
    for n, (x, y, rw, rh) in sorted(regions.items()):
        edge = [(x + i, y) for i in range(rw)] + [(x + i, y + rh - 1) for i in range(rw)]
        edge += [(x, y + j) for j in range(rh)] + [(x + rw - 1, y + j) for j in range(rh)]
        if any(rows[py][px * 4 + 3] > 0 for px, py in edge):
            print(f"{name}: {n} touches the edge of its region")
            bad += 1
    print(f"{name}: {len(regions)} regions checked, {bad} clipped")
    return bad


def main():
    args = sys.argv[1:]
    if args and args[0] == "--check":
        sys.exit(1 if check(args[1], args[2]) else 0)
    asset_dir, name, out = args[:3]
    skel = json.load(open(os.path.join(asset_dir, name + ".json")))
    page, regions = read_atlas(os.path.join(asset_dir, name + ".atlas"))
    page_path = os.path.join(asset_dir, page)
    uri = "data:image/png;base64," + base64.b64encode(open(page_path, "rb").read()).decode()
    frames = []
    for frame in args[3:]:
        an, _, t = frame.partition("@")
        frames.append((an or None, float(t or 0)))
    if not frames:
        frames.append((None, 0))
        for an, a in skel["animations"].items():
            d = duration(a)
            frames += [(an, round(d * f, 3)) for f in (0.25, 0.5, 0.75)]
    # Cells fit the skeleton's size; by default a pose is drawn the same size whatever the character's.
    sw, sh = skel["skeleton"]["width"], skel["skeleton"]["height"]
    scale = float(os.environ.get("SCALE", (0.5 if len(frames) > 8 else 0.8) * 640 / sh))
    cw, ch = (sw + 20) * scale, (sh + 60) * scale
    u = scale * sh / 640  # the ground strip and the labels keep their size on the picture
    cols = min(len(frames), 8)
    rows = (len(frames) + cols - 1) // cols
    W, H = int(cw * cols), int(ch * rows)
    body = [f'<rect width="{W}" height="{H}" fill="#CDEFE3"/>']
    for i, (an, t) in enumerate(frames):
        ox = cw * (i % cols) + cw / 2
        oy = ch * (i // cols) + ch - 30 * u
        body.append(f'<rect x="{ox - cw / 2 + 4}" y="{oy}" width="{cw - 8}" height="{26 * u}" '
                    f'fill="#CFC7DD"/>')
        body.append(frame_svg(skel, regions, an, t, ox, oy, scale))
        body.append(f'<text x="{ox - cw / 2 + 6}" y="{oy + 20 * u}" font-family="sans-serif" '
                    f'font-size="{max(10, 18 * u):.0f}" fill="#2B2D42">{an or "setup"} {t:g}</text>')
    pw, ph = _page_size(page_path)
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{W}" height="{H}"><defs><image id="page" width="{pw}" height="{ph}" '
           f'xlink:href="{uri}"/></defs>' + "\n".join(body) + "</svg>")
    tmp = out + ".svg"
    with open(tmp, "w") as f:
        f.write(svg)
    subprocess.run(["rsvg-convert", "-o", out, tmp], check=True)
    os.remove(tmp)


def _page_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


if __name__ == "__main__":
    main()
