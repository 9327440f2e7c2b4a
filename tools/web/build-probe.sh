#!/usr/bin/env bash
# Builds the browser probe (platform/web/probe) and its assets into build/web-probe/; prints the page folder.
#   tools/web/build-probe.sh [BUILD_DIR]
# Everything else goes to standard error. Exit status 3: the web toolchain cannot be installed here.
set -euo pipefail
exec 3>&1 1>&2
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/build/web-probe}"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

prefix="$("$root/tools/web/deps.sh")"

# A 64 x 64 picture in four flat quarters (red, green / blue, white) and half a second of a 440 Hz tone.
assets="$out/assets"
mkdir -p "$assets"
python3 - "$assets" <<'EOF'
import math, struct, sys, wave, zlib
out = sys.argv[1]
quarters = [[(255, 0, 0), (0, 255, 0)], [(0, 0, 255), (255, 255, 255)]]
rows = b"".join(
    b"\0" + bytes(c for x in range(64) for c in quarters[y // 32][x // 32] + (255,)) for y in range(64))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 64, 8, 6, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(out + "/probe.png", "wb").write(png)
with wave.open(out + "/probe.wav", "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(44100)
    w.writeframes(b"".join(
        struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * i / 44100))) for i in range(22050)))
EOF
lame --quiet -b 128 "$assets/probe.wav" "$assets/probe.mp3"
rm -f "$assets/probe.wav"

start=$SECONDS
emcmake cmake -S "$root/platform/web/probe" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DLD_WEB_DEPS_PREFIX="$prefix" -DPROBE_ASSETS="$assets" > "$out.configure.log" 2>&1 ||
    { cat "$out.configure.log"; exit 1; }
cmake --build "$out"
echo "build-probe: built in $((SECONDS - start)) s"
echo "$out/page" >&3
