"""8-bit RGBA PNG pages read and written with the standard library alone (the pages rsvg-convert makes)."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read_png_rgba(path):
    """(width, height, rows): one bytearray of RGBA bytes per row, top to bottom."""
    data = open(path, "rb").read()
    if data[:8] != SIGNATURE:
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", chunk[:13])
            if depth != 8 or ctype != 6 or interlace:
                raise SystemExit(f"{path}: expected an 8-bit RGBA PNG, not interlaced")
        elif kind == b"IDAT":
            idat += chunk
        pos += n + 12
    raw = zlib.decompress(idat)
    stride = w * 4
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if ft == 2:
            line = bytearray((v + u) & 255 for v, u in zip(line, prev))
        elif ft != 0:
            for i in range(stride):
                a = line[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                if ft == 1:
                    line[i] = (line[i] + a) & 255
                elif ft == 3:
                    line[i] = (line[i] + (a + b) // 2) & 255
                elif ft == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                    line[i] = (line[i] + pr) & 255
        rows.append(line)
        prev = line
    return w, h, rows


def write_png_rgba(path, w, h, rows):
    """Each row filtered against the one above (Up), which keeps flat cartoon pages small."""
    out = bytearray()
    prev = bytes(w * 4)
    for line in rows:
        out.append(2)
        out += bytes((v - u) & 255 for v, u in zip(line, prev))
        prev = line

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(SIGNATURE)
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(out), 9)))
        f.write(chunk(b"IEND", b""))
