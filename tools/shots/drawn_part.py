"""Where a PNG is drawn: the box round its pixels that are not fully clear.

    drawn_part.bounds(PATH) -> (left, bottom, right, top) in the picture's own units, origin bottom-left,
                               or None when every pixel is clear
    drawn_part.bands(PATH, N) -> the same box for each of N equal bands of rows, bottom band first, the
                                 bands with nothing drawn left out (a leaning or bent shape, box by box)

Reads 8-bit RGBA, RGB, grey and grey-alpha PNGs (what rsvg-convert writes), standard library only; a
picture without an alpha channel counts as drawn everywhere.
"""
import struct
import zlib

_CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


def _unfilter(raw, width, height, bpp):
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif kind != 0:
                raise ValueError(f"unknown PNG filter {kind}")
        rows.append(line)
        prev = line
    return rows


def _alpha_rows(path):
    """(width, height, rows of alpha values, top row first), or rows None when the picture has no alpha."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, head = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat.append(chunk)
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in _CHANNELS or interlace:
        raise ValueError(f"{path}: only 8-bit, non-interlaced PNGs are read")
    bpp = _CHANNELS[colour]
    if colour in (0, 2):
        return width, height, None
    rows = _unfilter(zlib.decompress(b"".join(idat)), width, height, bpp)
    return width, height, [line[bpp - 1::bpp] for line in rows]


def _box(rows, first, height):
    """The drawn box of rows[first:first + len(rows)] (top row first) in bottom-left coordinates."""
    left, right, top_row, bottom_row = None, None, None, None
    for y, alpha in enumerate(rows, start=first):
        if not any(alpha):
            continue
        xs = [x for x, a in enumerate(alpha) if a]
        left = xs[0] if left is None else min(left, xs[0])
        right = xs[-1] if right is None else max(right, xs[-1])
        if top_row is None:
            top_row = y
        bottom_row = y
    if top_row is None:
        return None
    return (left, height - 1 - bottom_row, right + 1, height - top_row)


def bounds(path):
    width, height, rows = _alpha_rows(path)
    if rows is None:
        return (0, 0, width, height)
    return _box(rows, 0, height)


def bands(path, n):
    width, height, rows = _alpha_rows(path)
    if rows is None:
        return [(0, 0, width, height)]
    out = []
    for k in range(n):
        first, last = height - (k + 1) * height // n, height - k * height // n
        box = _box(rows[first:last], first, height)
        if box is not None:
            out.append(box)
    return out
