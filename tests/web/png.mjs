// Reads the pixels of an 8-bit RGB or RGBA PNG (what Chromium's screenshots are).
import { inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

/** @returns {{width: number, height: number, channels: number, data: Buffer}} rows of `channels` bytes a pixel */
export function decodePng(buffer) {
    if (!buffer.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG');
    let offset = 8;
    let header = null;
    const idat = [];
    while (offset < buffer.length) {
        const length = buffer.readUInt32BE(offset);
        const type = buffer.toString('latin1', offset + 4, offset + 8);
        const body = buffer.subarray(offset + 8, offset + 8 + length);
        if (type === 'IHDR') {
            header = {
                width: body.readUInt32BE(0),
                height: body.readUInt32BE(4),
                depth: body[8],
                colorType: body[9],
                interlace: body[12],
            };
        } else if (type === 'IDAT') {
            idat.push(body);
        } else if (type === 'IEND') {
            break;
        }
        offset += 12 + length;
    }
    if (!header) throw new Error('PNG without a header');
    const channels = { 2: 3, 6: 4 }[header.colorType];
    if (header.depth !== 8 || !channels || header.interlace !== 0) {
        throw new Error(`unsupported PNG: depth ${header.depth}, colour type ${header.colorType}, interlace ${header.interlace}`);
    }
    const { width, height } = header;
    const raw = inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    if (raw.length !== height * (stride + 1)) throw new Error('PNG data of the wrong size');
    const data = Buffer.alloc(height * stride);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const row = data.subarray(y * stride, (y + 1) * stride);
        const prev = y > 0 ? data.subarray((y - 1) * stride, y * stride) : null;
        for (let i = 0; i < stride; i++) {
            const a = i >= channels ? row[i - channels] : 0;
            const b = prev ? prev[i] : 0;
            const c = prev && i >= channels ? prev[i - channels] : 0;
            let predicted;
            switch (filter) {
                case 0: predicted = 0; break;
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) >> 1; break;
                case 4: {
                    const p = a + b - c;
                    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                    predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default: throw new Error(`bad PNG filter ${filter}`);
            }
            row[i] = (src[i] + predicted) & 0xff;
        }
    }
    return { width, height, channels, data };
}

/** The [r, g, b] at (x, y), rounded to the nearest pixel. */
export function pixelAt(image, x, y) {
    const px = Math.min(image.width - 1, Math.max(0, Math.round(x)));
    const py = Math.min(image.height - 1, Math.max(0, Math.round(y)));
    const i = (py * image.width + px) * image.channels;
    return [image.data[i], image.data[i + 1], image.data[i + 2]];
}
