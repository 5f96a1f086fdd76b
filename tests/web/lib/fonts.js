// The files the build packs into merrow.data, and the characters its fonts can draw: the
// browser has no system fonts to fall back on, so a character the bundled fonts lack is a box.
import fs from 'node:fs';
import path from 'node:path';

// The packed files by name, read from the file list that merrow.js carries.
export function packedFiles(webDir) {
    const js = fs.readFileSync(path.join(webDir, 'merrow.js'), 'utf8');
    const m = js.match(/loadPackage\((\{"files":\[.*?\][^)]*\})\)/s);
    if (!m) {
        throw new Error('merrow.js lists no packed files');
    }
    const data = fs.readFileSync(path.join(webDir, 'merrow.data'));
    const files = new Map();
    for (const f of JSON.parse(m[1]).files) {
        files.set(f.filename, data.subarray(f.start, f.end));
    }
    return files;
}

// The code points a TrueType or OpenType font maps to a glyph other than the missing one.
export function fontCharacters(font) {
    const tables = font.readUInt16BE(4);
    let cmap = -1;
    for (let i = 0; i < tables; i++) {
        const rec = 12 + i * 16;
        if (font.toString('latin1', rec, rec + 4) === 'cmap') {
            cmap = font.readUInt32BE(rec + 8);
        }
    }
    if (cmap < 0) {
        throw new Error('a font without a character map');
    }
    const chars = new Set();
    const encodings = font.readUInt16BE(cmap + 2);
    for (let i = 0; i < encodings; i++) {
        const rec = cmap + 4 + i * 8;
        const platform = font.readUInt16BE(rec);
        const sub = cmap + font.readUInt32BE(rec + 4);
        const format = font.readUInt16BE(sub);
        if (platform !== 0 && platform !== 3) {
            continue;
        }
        if (format === 12) {
            const groups = font.readUInt32BE(sub + 12);
            for (let g = 0; g < groups; g++) {
                const at = sub + 16 + g * 12;
                const [start, end, glyph] = [0, 4, 8].map((o) => font.readUInt32BE(at + o));
                for (let c = start; c <= end; c++) {
                    if (glyph + c - start !== 0) {
                        chars.add(c);
                    }
                }
            }
        } else if (format === 4) {
            const segs = font.readUInt16BE(sub + 6) / 2;
            const ends = sub + 14;
            const starts = ends + segs * 2 + 2;
            const deltas = starts + segs * 2;
            const ranges = deltas + segs * 2;
            for (let s = 0; s < segs; s++) {
                const end = font.readUInt16BE(ends + s * 2);
                const start = font.readUInt16BE(starts + s * 2);
                const delta = font.readInt16BE(deltas + s * 2);
                const rangeAt = ranges + s * 2;
                const range = font.readUInt16BE(rangeAt);
                for (let c = start; c <= end && c !== 0xffff; c++) {
                    let glyph;
                    if (range === 0) {
                        glyph = (c + delta) & 0xffff;
                    } else {
                        glyph = font.readUInt16BE(rangeAt + range + (c - start) * 2);
                        glyph = glyph ? (glyph + delta) & 0xffff : 0;
                    }
                    if (glyph !== 0) {
                        chars.add(c);
                    }
                }
            }
        }
    }
    return chars;
}
