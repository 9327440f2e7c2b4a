#!/usr/bin/env python3
"""Packs one character into a skeleton JSON, a text atlas and one PNG page.

    pack.py CHARACTER_DIR OUT_DIR

CHARACTER_DIR holds rig.json (bones, slots with their attachments, animations) and parts/NAME.svg,
one picture per attachment. A part's viewBox is in its bone's frame (y down): the point (0, 0) of
the viewBox is the bone's origin, so the picture's place on the bone comes from the file itself.
The page is one SVG with every part nested at its place, rendered once by rsvg-convert.

rig.json may give a "scale": the packed character is that many times larger than its sources. The
parts are rendered at that size (one page pixel stays one unit), and bone positions and lengths,
attachment boxes and translate keys grow with them; rotations and scale keys do not change.
"""

import json
import math
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
from pngio import read_png_rgba, write_png_rgba  # noqa: E402

PAD = 2
# How far round each part its blank texels take its colour: a smoothed draw at a reduced size reads a
# texel or two further out than one at full size.
BLEED = 3
# Below this alpha a texel's colour is too coarse to trust (see bleed).
FAINT = 64
PAGE_WIDTHS = (1024, 2048)  # the first whose page comes out no taller than it is wide
IDENTITY = {"rotate": {"angle": 0}, "translate": {"x": 0, "y": 0}, "scale": {"x": 1, "y": 1}}


def fail(msg):
    raise SystemExit(f"pack: {msg}")


def read_part(path):
    text = open(path, encoding="utf-8").read()
    m = re.search(r"<svg\b([^>]*)>(.*)</svg>", text, re.S)
    if not m:
        fail(f"{path}: no <svg> element")
    attrs = dict(re.findall(r'([\w:-]+)="([^"]*)"', m.group(1)))
    try:
        w, h = int(attrs["width"]), int(attrs["height"])
        vb = [float(v) for v in attrs["viewBox"].replace(",", " ").split()]
    except (KeyError, ValueError):
        fail(f"{path}: needs integer width and height and a viewBox")
    if vb[2] != w or vb[3] != h:
        fail(f"{path}: viewBox size must equal width and height (1 unit = 1 pixel)")
    return {"w": w, "h": h, "x0": vb[0], "y0": vb[1], "body": m.group(2)}


def scale_part(p, k):
    """The part's box at k times its size, widened to whole pixels so that the bone's origin stays
    where the viewBox puts it."""
    x0, y0 = math.floor(p["x0"] * k + 1e-6), math.floor(p["y0"] * k + 1e-6)
    x1 = math.ceil((p["x0"] + p["w"]) * k - 1e-6)
    y1 = math.ceil((p["y0"] + p["h"]) * k - 1e-6)
    p.update(sx0=x0, sy0=y0, sw=x1 - x0, sh=y1 - y0)
    return p


def scale_rig(rig, k):
    """Bone lengths and positions and translate keys in packed units."""
    if k == 1:
        return
    for b in rig["bones"]:
        for f in ("x", "y", "length"):
            if f in b:
                b[f] = scaled(b[f], k)
    for a in rig["animations"].values():
        for tls in a.get("bones", {}).values():
            for key in tls.get("translate", ()):
                for f in ("x", "y"):
                    if f in key:
                        key[f] = scaled(key[f], k)
    rig["size"] = [scaled(v, k) for v in rig["size"]]


def scaled(v, k):
    return round(v * k, 3)


def num(v):
    return f"{v:.6f}".rstrip("0").rstrip(".")


def prefix_ids(body, prefix):
    """Keeps ids of different parts apart once they share one page."""
    body = re.sub(r'\bid="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', body)
    body = re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{prefix}{m.group(1)})", body)
    return re.sub(r'href="#([^"]+)"', lambda m: f'href="#{prefix}{m.group(1)}"', body)


def skyline_pack(parts, width):
    """Bottom-left skyline packing, tallest parts first; returns the used height.

    The skyline is a list of [x, y, w] steps: the lowest free y over each stretch of the page."""
    order = sorted(parts, key=lambda n: (-parts[n]["sh"], -parts[n]["sw"], n))
    sky = [[PAD, PAD, width - PAD]]
    for n in order:
        p = parts[n]
        w, h = p["sw"] + PAD, p["sh"] + PAD
        best = None
        for i in range(len(sky)):
            x = sky[i][0]
            if x + w > width:
                break
            y, j, reach = 0, i, x
            while reach < x + w:
                y = max(y, sky[j][1])
                reach = sky[j][0] + sky[j][2]
                j += 1
            if best is None or (y + h, x) < (best[1] + h, best[0]):
                best = (x, y)
        if best is None:
            fail(f"part {n} is wider than the page")
        x, y = best
        p["px"], p["py"] = x, y
        # Raise the skyline under the new part.
        new, cut = [], [x, y + h, w]
        for sx, sy, sw in sky:
            left, right = max(sx, x), min(sx + sw, x + w)
            if right <= left:
                new.append([sx, sy, sw])
                continue
            if sx < x:
                new.append([sx, sy, x - sx])
            if cut:
                new.append(cut)
                cut = None
            if sx + sw > x + w:
                new.append([x + w, sy, sx + sw - x - w])
        merged = []
        for seg in new:
            if merged and merged[-1][1] == seg[1]:
                merged[-1][2] += seg[2]
            else:
                merged.append(seg)
        sky = merged
    return max(p["py"] + p["sh"] + PAD for p in parts.values())


def bleed(rows, box, rings=BLEED):
    """The blank texels round what a part shows take the colour of the texels they border, alpha kept 0.

    A picture drawn smoothed blends each texel with its neighbours in straight alpha; blank texels left
    black would then darken every edge by a thin rim (over the skin, a faint dark arc round an eyelid).
    One ring at a time, each blank texel copies its most opaque filled neighbour (a copy, not a mean,
    keeps the page small); a filled blank texel passes on the alpha of the texel it copied. Faint edge
    texels are mended first. The box is one part's region, so no part takes another's colour."""
    x0, y0, w, h = box
    full = (1 << w) - 1
    # Side neighbours before corner ones, so that a straight edge carries straight out.
    around = ((0, -1), (0, 1), (-1, 0), (1, 0), (-1, -1), (-1, 1), (1, -1), (1, 1))

    def mask(j, table):
        alpha = bytes(rows[y0 + j][x0 * 4 + 3:(x0 + w) * 4:4])
        return int(alpha.translate(table)[::-1], 2)

    def bits(m):
        while m:
            low = m & -m
            yield low.bit_length() - 1
            m ^= low

    def most_opaque(j, i, weight):
        best, src = 0, None
        for dj, di in around:
            jj, ii = j + dj, i + di
            if 0 <= jj < h and 0 <= ii < w and filled[jj] >> ii & 1:
                k = (x0 + ii) * 4
                wt = weight(jj, ii, k)
                if wt > best:
                    best, src = wt, (jj, k)
        return best, src

    def copy(paint):
        for j, i, (jj, k) in paint:
            at = (x0 + i) * 4
            rows[y0 + j][at:at + 3] = rows[y0 + jj][k:k + 3]

    filled = [mask(j, bytes([48]) + bytes([49]) * 255) for j in range(h)]

    # A faint texel's colour is its premultiplied colour divided by a small alpha, many levels off
    # (#FFBFBF for a skin at 4 of 255); blended into the edge it would tint it, so it takes the colour
    # of its most opaque neighbour first.
    faint = bytes([48]) + bytes([49]) * (FAINT - 1) + bytes([48]) * (256 - FAINT)
    paint = []
    for j in range(h):
        for i in bits(mask(j, faint)):
            best, src = most_opaque(j, i, lambda jj, ii, k: rows[y0 + jj][k + 3])
            if best >= FAINT:
                paint.append((j, i, src))
    copy(paint)

    passed = {}
    for _ in range(rings):
        wide = [(m | m << 1 | m >> 1) & full for m in filled]
        paint = []
        for j in range(h):
            ring = (wide[j] | (wide[j - 1] if j else 0) | (wide[j + 1] if j + 1 < h else 0)) & ~filled[j]
            for i in bits(ring):
                best, src = most_opaque(j, i, lambda jj, ii, k: rows[y0 + jj][k + 3] or passed[(jj, ii)])
                paint.append((j, i, src))
                passed[(j, i)] = best
        if not paint:
            break
        copy(paint)
        for j, i, _ in paint:
            filled[j] |= 1 << i


def pot(v):
    n = 1
    while n < v:
        n *= 2
    return n


def check_rig(rig):
    bones = set()
    for b in rig["bones"]:
        if b["name"] in bones:
            fail(f"bone {b['name']} twice")
        if "parent" in b and b["parent"] not in bones:
            fail(f"bone {b['name']}: parent {b['parent']} must come first")
        bones.add(b["name"])
    slots = {}
    for s in rig["slots"]:
        if s["bone"] not in bones:
            fail(f"slot {s['name']}: no bone {s['bone']}")
        if s.get("attachment") and s["attachment"] not in s["attachments"]:
            fail(f"slot {s['name']}: setup attachment {s['attachment']} is not one of its attachments")
        slots[s["name"]] = s
    for an, a in rig["animations"].items():
        for bn, tls in a.get("bones", {}).items():
            if bn not in bones:
                fail(f"{an}: no bone {bn}")
            for kind, ks in tls.items():
                check_keys(f"{an}/{bn}/{kind}", kind, ks)
        for sn, tls in a.get("slots", {}).items():
            if sn not in slots:
                fail(f"{an}: no slot {sn}")
            for kind, ks in tls.items():
                if kind != "attachment":
                    fail(f"{an}/{sn}: only attachment timelines are used")
                check_times(f"{an}/{sn}", ks)
                for k in ks:
                    if k["name"] is not None and k["name"] not in slots[sn]["attachments"]:
                        fail(f"{an}/{sn}: {k['name']} is not an attachment of the slot")
    return slots


def check_times(where, ks):
    if not ks or ks[0]["time"] != 0:
        fail(f"{where}: the first key must be at time 0")
    times = [k["time"] for k in ks]
    if times != sorted(times) or len(set(times)) != len(times):
        fail(f"{where}: key times must increase")


def check_keys(where, kind, ks):
    if kind not in IDENTITY:
        fail(f"{where}: unknown timeline")
    check_times(where, ks)
    # Every animation loops: the last key must equal the first, or the loop jumps.
    fields = IDENTITY[kind].keys()
    first = [ks[0].get(f, IDENTITY[kind][f]) for f in fields]
    last = [ks[-1].get(f, IDENTITY[kind][f]) for f in fields]
    if any(abs(a - b) > 1e-6 for a, b in zip(first, last)):
        fail(f"{where}: first and last keys differ ({first} / {last})")
    for k in ks[:-1]:
        c = k.get("curve")
        if c is not None and c != "stepped" and not (isinstance(c, list) and len(c) == 4):
            fail(f"{where}: bad curve {c}")


def normalise(rig, slots):
    """Every animation keys everything that any animation keys, so that switching from one
    animation to another never leaves a bone or an attachment where the previous one put it."""
    used_bones, used_slots = {}, set()
    for a in rig["animations"].values():
        for bn, tls in a.get("bones", {}).items():
            used_bones.setdefault(bn, set()).update(tls)
        used_slots.update(a.get("slots", {}))
    out = {}
    for an, a in rig["animations"].items():
        bones = {bn: dict(tls) for bn, tls in a.get("bones", {}).items()}
        for bn in [b["name"] for b in rig["bones"]]:
            for kind in sorted(used_bones.get(bn, ())):
                tl = bones.setdefault(bn, {})
                if kind not in tl:
                    tl[kind] = [dict({"time": 0}, **IDENTITY[kind])]
        slot_tls = {sn: dict(tls) for sn, tls in a.get("slots", {}).items()}
        for sn in [s["name"] for s in rig["slots"]]:
            if sn in used_slots and sn not in slot_tls:
                slot_tls[sn] = {"attachment": [{"time": 0, "name": slots[sn].get("attachment")}]}
        out[an] = {"bones": {b: bones[b] for b in sorted(bones, key=bone_order(rig))},
                   "slots": {s: slot_tls[s] for s in sorted(slot_tls, key=slot_order(rig))}}
    return out


def bone_order(rig):
    idx = {b["name"]: i for i, b in enumerate(rig["bones"])}
    return lambda n: idx[n]


def slot_order(rig):
    idx = {s["name"]: i for i, s in enumerate(rig["slots"])}
    return lambda n: idx[n]


def main():
    if len(sys.argv) != 3:
        fail("usage: pack.py CHARACTER_DIR OUT_DIR")
    src, out = sys.argv[1], sys.argv[2]
    name = os.path.basename(os.path.normpath(src))
    rig = json.load(open(os.path.join(src, "rig.json"), encoding="utf-8"))
    slots = check_rig(rig)
    k = rig.get("scale", 1)
    if not isinstance(k, (int, float)) or not 0.25 <= k <= 4:
        fail(f"scale {k!r} must be a number from 0.25 to 4")
    scale_rig(rig, k)

    parts = {}
    for s in rig["slots"]:
        for att in s["attachments"]:
            if att not in parts:
                parts[att] = scale_part(read_part(os.path.join(src, "parts", att + ".svg")), k)

    for width in PAGE_WIDTHS:
        height = pot(skyline_pack(parts, width))
        if height <= width:
            break
    else:
        fail(f"the parts do not fit on a {width}x{width} page")
    page_name = name + ".png"

    nested = []
    for n in sorted(parts, key=lambda n: (parts[n]["py"], parts[n]["px"])):
        p = parts[n]
        # The viewBox is the part's box in source units: the nested picture is drawn k times larger.
        view = " ".join(num(v / k) for v in (p["sx0"], p["sy0"], p["sw"], p["sh"]))
        nested.append(f'<svg x="{p["px"]}" y="{p["py"]}" width="{p["sw"]}" height="{p["sh"]}" '
                      f'viewBox="{view}" overflow="hidden">'
                      f'{prefix_ids(p["body"], n + "__")}</svg>')
    page_svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n'
                + "\n".join(nested) + "\n</svg>\n")

    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="chars-") as tmp:
        svg_path = os.path.join(tmp, name + "_page.svg")
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(page_svg)
        png_tmp = os.path.join(tmp, page_name)
        subprocess.run(["rsvg-convert", "-o", png_tmp, svg_path], check=True)
        pw, ph, rows = read_png_rgba(png_tmp)
        for p in parts.values():
            bleed(rows, (p["px"], p["py"], p["sw"], p["sh"]))
        write_png_rgba(png_tmp, pw, ph, rows)
        copy(png_tmp, out)

    lines = ["", page_name, f"size: {width},{height}", "format: RGBA8888", "filter: Linear,Linear",
             "repeat: none"]
    for n in sorted(parts):
        p = parts[n]
        lines += [n, "  rotate: false", f"  xy: {p['px']}, {p['py']}", f"  size: {p['sw']}, {p['sh']}",
                  f"  orig: {p['sw']}, {p['sh']}", "  offset: 0, 0", "  index: -1"]
    write(os.path.join(out, name + ".atlas"), "\n".join(lines) + "\n")

    skin = {}
    for s in rig["slots"]:
        entry = {}
        for att in s["attachments"]:
            p = parts[att]
            entry[att] = {"x": p["sx0"] + p["sw"] / 2, "y": -(p["sy0"] + p["sh"] / 2), "rotation": 0,
                          "scaleX": 1, "scaleY": 1, "width": p["sw"], "height": p["sh"]}
        skin[s["name"]] = entry
    slot_json = []
    for s in rig["slots"]:
        j = {"name": s["name"], "bone": s["bone"]}
        if s.get("attachment"):
            j["attachment"] = s["attachment"]
        j["color"] = s.get("color", "ffffffff")
        slot_json.append(j)
    skeleton = {
        "skeleton": {"width": rig["size"][0], "height": rig["size"][1]},
        "bones": rig["bones"],
        "slots": slot_json,
        "skins": [{"name": "default", "attachments": skin}],
        "animations": normalise(rig, slots),
    }
    write(os.path.join(out, name + ".json"), json.dumps(skeleton, separators=(",", ":")) + "\n")
    print(f"{name}: {len(parts)} regions on a {width}x{height} page, "
          f"animations {', '.join(rig['animations'])}")


def copy(src, out_dir):
    dst = os.path.join(out_dir, os.path.basename(src))
    with open(src, "rb") as f, open(dst + ".tmp", "wb") as g:
        g.write(f.read())
    os.replace(dst + ".tmp", dst)


def write(path, text):
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
