// The screenshot reader against PNGs written here with every row filter, since a wrong filter would only
// show as wrong colours at some points of a real screenshot.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateSync, crc32 } from 'node:zlib';
import { decodePng, pixelAt } from './png.mjs';

function chunk(type, body) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([Buffer.from(type, 'latin1'), body])) >>> 0, 0);
    return Buffer.concat([head, body, tail]);
}

// Encodes `pixels` (rows of [r, g, b(, a)]) with the given filter on every row.
function encode(pixels, channels, filter) {
    const height = pixels.length, width = pixels[0].length, stride = width * channels;
    const flat = pixels.map((row) => Buffer.from(row.flat()));
    const rows = [];
    for (let y = 0; y < height; y++) {
        const out = Buffer.alloc(stride + 1);
        out[0] = filter;
        for (let i = 0; i < stride; i++) {
            const a = i >= channels ? flat[y][i - channels] : 0;
            const b = y > 0 ? flat[y - 1][i] : 0;
            const c = y > 0 && i >= channels ? flat[y - 1][i - channels] : 0;
            const p = a + b - c;
            const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
            const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            const predicted = [0, a, b, (a + b) >> 1, paeth][filter];
            out[i + 1] = (flat[y][i] - predicted) & 0xff;
        }
        rows.push(out);
    }
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(width, 0);
    ihdr.writeUInt32BE(height, 4);
    ihdr[8] = 8;
    ihdr[9] = channels === 4 ? 6 : 2;
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', ihdr),
        chunk('IDAT', deflateSync(Buffer.concat(rows))),
        chunk('IEND', Buffer.alloc(0)),
    ]);
}

function picture(width, height, channels) {
    const rows = [];
    for (let y = 0; y < height; y++) {
        const row = [];
        for (let x = 0; x < width; x++) {
            const px = [(x * 37 + y * 11) & 0xff, (x * 5 + y * 93) & 0xff, (x * y * 7 + 200) & 0xff];
            if (channels === 4) px.push((x + y * 3) & 0xff);
            row.push(px);
        }
        rows.push(row);
    }
    return rows;
}

test('decodes every filter type, RGB and RGBA', () => {
    for (const channels of [3, 4]) {
        for (const filter of [0, 1, 2, 3, 4]) {
            const rows = picture(7, 5, channels);
            const image = decodePng(encode(rows, channels, filter));
            assert.equal(image.width, 7);
            assert.equal(image.height, 5);
            for (let y = 0; y < 5; y++) {
                for (let x = 0; x < 7; x++) {
                    assert.deepEqual(pixelAt(image, x, y), rows[y][x].slice(0, 3), `filter ${filter} (${x}, ${y})`);
                }
            }
        }
    }
});

test('clamps points outside the picture to its edge', () => {
    const rows = picture(4, 3, 3);
    const image = decodePng(encode(rows, 3, 0));
    assert.deepEqual(pixelAt(image, -5, 1.4), rows[1][0]);
    assert.deepEqual(pixelAt(image, 99, 99), rows[2][3]);
});

test('rejects what it cannot read', () => {
    assert.throws(() => decodePng(Buffer.from('not a png at all')), /not a PNG/);
    const rows = picture(2, 2, 3);
    const good = encode(rows, 3, 0);
    const interlaced = Buffer.from(good);
    interlaced[8 + 8 + 12] = 1; // IHDR interlace byte
    assert.throws(() => decodePng(interlaced), /unsupported PNG/);
});
