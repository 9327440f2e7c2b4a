#!/usr/bin/env bash
# Headless pictures show the desktop banner strip (it takes no input) but never the interstitial card:
#   tools/shots/banner_test.sh BINARY
# Plays to level 1 on a tall screen with a 90 px banner; the X-ray room asks for an interstitial on the way.
# Fails when the strip is missing, drawn without --banner, or when the interstitial covers the picture.
set -euo pipefail
bin=${1:?usage: banner_test.sh BINARY}
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

run() {  # run NAME [game arguments...]: to level 1, then a picture and the ad journal
    local name=$1
    shift
    { python3 "$here/expand.py" "$here/to_level1.cmd" "$@"; echo "shot $tmp/$name.png"; echo log; echo quit; } |
        "$bin" --headless --control --seed 7 "$@" > "$tmp/$name.out" 2> /dev/null
}
run banner --phone --banner 90 --size 720x1280
run plain --phone --size 720x1280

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

BLUE, LIGHT = (46, 104, 196), (120, 170, 240)
tmp, failures = sys.argv[1], []
for name in ("banner", "plain"):
    answers = open(f"{tmp}/{name}.out").read().splitlines()
    if len(answers) < 3 or not all(a.startswith('{"ok":true') for a in answers):
        sys.exit(f"banner_test: the {name} run failed")
    if "showInterstitialAd" not in json.loads(answers[-2])["ads"]:
        failures.append(f"{name}: the X-ray room asked for no interstitial, nothing to check")
    rows = pixels(f"{tmp}/{name}.png")
    h = len(rows)
    bottom, top_of_strip = rows[h - 5][360], rows[h - 88][360]
    if name == "banner" and (bottom != BLUE or top_of_strip != LIGHT):
        failures.append(f"banner: no strip at the bottom (saw {bottom} and {top_of_strip})")
    if name == "plain" and bottom == BLUE:
        failures.append("plain: a strip without --banner")
    # The interstitial would paint the screen's margins its blue: about a third of the picture.
    above = [p for row in rows[:h - 90] for p in row[::8]]
    share = sum(p == BLUE for p in above) / len(above)
    if share > 0.05:
        failures.append(f"{name}: {share:.0%} of the picture is card blue: the interstitial covers it")
if failures:
    sys.exit("banner_test: " + "; ".join(failures))
print("banner_test: the strip shows, the interstitial does not")
EOF
