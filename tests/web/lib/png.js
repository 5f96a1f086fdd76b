// Reads the screenshots chromium writes (8-bit, non-interlaced RGB or RGBA PNG) into RGBA
// pixels, so that tests can look at regions of the screen without an image package.
import zlib from 'node:zlib';

export function decodePng(buf) {
    if (buf.readUInt32BE(0) !== 0x89504e47) {
        throw new Error('not a PNG');
    }
    let off = 8;
    let width = 0;
    let height = 0;
    let channels = 0;
    const idat = [];
    while (off < buf.length) {
        const len = buf.readUInt32BE(off);
        const type = buf.toString('latin1', off + 4, off + 8);
        const data = buf.subarray(off + 8, off + 8 + len);
        if (type === 'IHDR') {
            width = data.readUInt32BE(0);
            height = data.readUInt32BE(4);
            const depth = data[8];
            const colour = data[9];
            if (depth !== 8 || data[12] !== 0 || (colour !== 2 && colour !== 6)) {
                throw new Error(`unsupported PNG: depth ${depth}, colour type ${colour}`);
            }
            channels = colour === 6 ? 4 : 3;
        } else if (type === 'IDAT') {
            idat.push(data);
        } else if (type === 'IEND') {
            break;
        }
        off += 12 + len;
    }
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    const out = Buffer.alloc(width * height * 4);
    let prev = Buffer.alloc(stride);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; i++) {
            const a = i >= channels ? line[i - channels] : 0;
            const b = prev[i];
            const c = i >= channels ? prev[i - channels] : 0;
            let v = line[i];
            if (filter === 1) {
                v += a;
            } else if (filter === 2) {
                v += b;
            } else if (filter === 3) {
                v += (a + b) >> 1;
            } else if (filter === 4) {
                const p = a + b - c;
                const pa = Math.abs(p - a);
                const pb = Math.abs(p - b);
                const pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            line[i] = v & 0xff;
        }
        for (let x = 0; x < width; x++) {
            const s = x * channels;
            const d = (y * width + x) * 4;
            out[d] = line[s];
            out[d + 1] = line[s + 1];
            out[d + 2] = line[s + 2];
            out[d + 3] = channels === 4 ? line[s + 3] : 255;
        }
        prev = line;
    }
    return {width, height, data: out};
}

// The share of a region's pixels within `tolerance` (per channel) of a colour given as 0xRRGGBB.
export function colourShare(img, rect, rgb, tolerance = 24) {
    const r = (rgb >> 16) & 0xff;
    const g = (rgb >> 8) & 0xff;
    const b = rgb & 0xff;
    let hit = 0;
    let all = 0;
    forEachPixel(img, rect, (pr, pg, pb) => {
        all++;
        if (Math.abs(pr - r) <= tolerance && Math.abs(pg - g) <= tolerance &&
            Math.abs(pb - b) <= tolerance) {
            hit++;
        }
    });
    return all ? hit / all : 0;
}

// The mean colour of a region, as [r, g, b].
export function meanColour(img, rect) {
    const sum = [0, 0, 0];
    let all = 0;
    forEachPixel(img, rect, (r, g, b) => {
        sum[0] += r;
        sum[1] += g;
        sum[2] += b;
        all++;
    });
    return sum.map((s) => (all ? s / all : 0));
}

// How much a region varies: the share of its pixels that differ from its mean colour by more
// than `threshold` on some channel. A flat colour gives 0; text or a picture gives more.
export function detailShare(img, rect, threshold = 40) {
    const mean = meanColour(img, rect);
    let all = 0;
    let off = 0;
    forEachPixel(img, rect, (r, g, b) => {
        all++;
        if (Math.abs(r - mean[0]) > threshold || Math.abs(g - mean[1]) > threshold ||
            Math.abs(b - mean[2]) > threshold) {
            off++;
        }
    });
    return all ? off / all : 0;
}

// The columns where a picture breaks across the band {x, y, w, h}: for each column, the
// median over the band's rows of the step in colour (red + green + blue, signed) to the column
// `span` pixels to its right. A star or a line crossing the band steps at a few rows and a
// gradient by little at each; a seam (a gap, or two edges that do not match) runs the band's
// whole height and steps at every row alike. Returns [{x, step}] for the steps over `limit`.
export function columnSteps(img, band, span, limit) {
    const x0 = Math.max(0, Math.floor(band.x));
    const y0 = Math.max(0, Math.floor(band.y));
    const x1 = Math.min(img.width - span, Math.ceil(band.x + band.w));
    const y1 = Math.min(img.height, Math.ceil(band.y + band.h));
    const sum = (x, y) => {
        const i = (y * img.width + x) * 4;
        return img.data[i] + img.data[i + 1] + img.data[i + 2];
    };
    const steps = new Int16Array(Math.max(0, y1 - y0));
    const found = [];
    for (let x = x0; x < x1; x++) {
        for (let y = y0; y < y1; y++) {
            steps[y - y0] = sum(x + span, y) - sum(x, y);
        }
        steps.sort();
        const step = steps[steps.length >> 1];
        if (Math.abs(step) > limit) {
            found.push({x, step});
        }
    }
    return found;
}

// Pixels of a rectangle {x, y, w, h} in image pixels, clipped to the image.
function forEachPixel(img, rect, fn) {
    const x0 = Math.max(0, Math.floor(rect.x));
    const y0 = Math.max(0, Math.floor(rect.y));
    const x1 = Math.min(img.width, Math.ceil(rect.x + rect.w));
    const y1 = Math.min(img.height, Math.ceil(rect.y + rect.h));
    for (let y = y0; y < y1; y++) {
        for (let x = x0; x < x1; x++) {
            const i = (y * img.width + x) * 4;
            fn(img.data[i], img.data[i + 1], img.data[i + 2]);
        }
    }
}
