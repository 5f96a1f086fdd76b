// The files the build packs into merrow.data.
import fs from 'node:fs';
import path from 'node:path';

// The packed files by name, read from merrow.data (cmake/WebData.py writes its layout: the
// index's length, the index as JSON, then the files' bytes in its order).
export function packedFiles(webDir) {
    const data = fs.readFileSync(path.join(webDir, 'merrow.data'));
    const n = data.readUInt32LE(0);
    const files = new Map();
    let at = 4 + n;
    for (const [name, size] of JSON.parse(data.subarray(4, 4 + n).toString('utf8'))) {
        files.set(name, data.subarray(at, at + size));
        at += size;
    }
    if (at !== data.length) {
        throw new Error(`merrow.data holds ${data.length} bytes, its index ${at}`);
    }
    return files;
}
