// The files the build packs into merrow.data.
import fs from 'node:fs';
import path from 'node:path';

// The packed files by name, read from the file list that merrow.js carries (the JSON its
// loader is called with; the loader's own name is shortened in the build).
export function packedFiles(webDir) {
    const js = fs.readFileSync(path.join(webDir, 'merrow.js'), 'utf8');
    const m = js.match(/\((\{"files":\[.*?\][^)]*\})\)/s);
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
