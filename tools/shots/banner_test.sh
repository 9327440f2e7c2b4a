#!/usr/bin/env bash
# What the desktop ad side shows headless, with and without its stand-ins (--demo-ads):
#   tools/shots/banner_test.sh BINARY
# Plays to level 1 on a tall screen; the X-ray room asks for an interstitial on the way. Every run records
# the ad calls. By default nothing is drawn, the banner height is 0 (the layer keeps its 0.8) and the
# more-games button is parked; --banner PX still reaches the layout. With --demo-ads the strip shows, with
# its "AD" mark, and the more-games button is in play; headless pictures never show the interstitial card.
set -euo pipefail
bin=${1:?usage: banner_test.sh BINARY}
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

run() {  # run NAME [game arguments...]: to level 1, then the tree, a picture and the ad journal
    local name=$1
    shift
    { python3 "$here/expand.py" "$here/to_level1.cmd" "$@"; echo tree; echo "shot $tmp/$name.png"; echo log; echo quit; } |
        "$bin" --headless --control --seed 7 "$@" > "$tmp/$name.out" 2> /dev/null
}
run demo --phone --banner 90 --size 720x1280 --demo-ads
run demo-nobanner --phone --size 720x1280 --demo-ads
run default-banner --phone --banner 90 --size 720x1280
run default --phone --size 720x1280

python3 - "$tmp" <<'EOF'
import json, struct, sys, zlib

def pixels(path):
    """RGB(A) rows of an 8-bit, non-interlaced PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, lace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and lace == 0, "unexpected PNG format"
            bpp = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, rows, prev = zlib.decompress(idat), [], bytearray(w * bpp)
    for y in range(h):
        line = raw[y * (w * bpp + 1):(y + 1) * (w * bpp + 1)]
        f, cur = line[0], bytearray(line[1:])
        for i in range(len(cur)):
            a = cur[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: cur[i] = (cur[i] + a) & 255
            elif f == 2: cur[i] = (cur[i] + b) & 255
            elif f == 3: cur[i] = (cur[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(cur[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = cur
    return rows

BLUE, LIGHT, YELLOW = (46, 104, 196), (120, 170, 240), (255, 214, 90)
PARKED = 100000
# name: strip drawn, more-games button in play, banner height reported
RUNS = {"demo": (True, True, 90), "demo-nobanner": (False, True, 0),
        "default-banner": (False, False, 90), "default": (False, False, 0)}
tmp, failures = sys.argv[1], []
for name, (strip, more, banner) in RUNS.items():
    answers = open(f"{tmp}/{name}.out").read().splitlines()
    if len(answers) < 4 or not all(a.startswith('{"ok":true') for a in answers):
        sys.exit(f"banner_test: the {name} run failed")
    tree, ads = json.loads(answers[-4]), json.loads(answers[-2])["ads"]
    if tree["scene"] != "View1":
        failures.append(f"{name}: in {tree['scene']}, not level 1")
        continue
    for call in ("showInterstitialAd", "getBannerHeight"):
        if call not in ads:
            failures.append(f"{name}: no {call} in the ad journal")
    layer = next(n for n in tree["nodes"] if n["kind"] == "layer" and n["tag"] == 1000)
    want = 0.8 - banner / 1280
    if abs(layer["scale"][1] - want) > 1e-4:
        failures.append(f"{name}: the layer's scale is {layer['scale'][1]}, not {want:.4f} for a {banner} px banner")
    button = [n for n in tree["nodes"] if n["image"] == "UI_MoreGames.png"]
    parked = bool(button) and button[0]["x"] >= PARKED
    if not button or parked == more:
        failures.append(f"{name}: the more-games button is {'parked' if parked else 'in play'}")
    rows = pixels(f"{tmp}/{name}.png")
    h = len(rows)
    bottom, top_of_strip = rows[h - 5][360], rows[h - 88][360]
    if strip and (bottom != BLUE or top_of_strip != LIGHT):
        failures.append(f"{name}: no strip at the bottom (saw {bottom} and {top_of_strip})")
    if strip and rows[h - 75][23] != YELLOW:
        failures.append(f"{name}: the strip carries no AD mark (saw {rows[h - 75][23]})")
    if not strip and (bottom == BLUE or top_of_strip == LIGHT):
        failures.append(f"{name}: a strip is drawn")
    # The interstitial would paint the screen's margins its blue: about a third of the picture.
    above = [p for row in rows[:h - 90] for p in row[::8]]
    share = sum(p == BLUE for p in above) / len(above)
    if share > 0.05:
        failures.append(f"{name}: {share:.0%} of the picture is card blue: the interstitial covers it")
if failures:
    sys.exit("banner_test: " + "; ".join(failures))
print("banner_test: no stand-in ads by default; with --demo-ads the marked strip, never the interstitial")
EOF
