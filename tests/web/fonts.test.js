// The bundled fonts of the web folder draw every character the game can show: the browser has
// no system fonts to fall back on, so a character they lack would be drawn as a box.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {fontCharacters, packedFiles} from './lib/fonts.js';
import {WEB_DIR} from './lib/harness.js';

test('the bundled fonts have a glyph for every character of every language', () => {
    const files = packedFiles(WEB_DIR);
    const fonts = [...files.keys()].filter((f) => /\.(ttf|otf)$/i.test(f));
    assert.ok(fonts.length > 0, 'the build bundles its fonts');
    const drawn = new Set();
    for (const f of fonts) {
        for (const c of fontCharacters(files.get(f))) {
            drawn.add(c);
        }
    }
    const table = [...files.entries()].find(([name]) => /localization/.test(name));
    assert.ok(table, 'the build packs the text table');
    const [header, ...rows] = table[1].toString('utf8').replace(/^\uFEFF/, '').split(/\r?\n/)
        .filter((l) => l.trim());
    const languages = header.split('|').slice(1);
    const missing = {};
    for (const row of rows) {
        row.split('|').slice(1).forEach((text, i) => {
            for (const ch of text) {
                const c = ch.codePointAt(0);
                if (c > 0x20 && !drawn.has(c)) {
                    (missing[languages[i]] ??= new Set()).add(ch);
                }
            }
        });
    }
    // The numbers: score, best record, time and the dots' values.
    for (const ch of '0123456789,.:+-') {
        if (!drawn.has(ch.codePointAt(0))) {
            (missing.numbers ??= new Set()).add(ch);
        }
    }
    const report = Object.entries(missing).map(([lang, set]) => `${lang}: ${[...set].join('')}`);
    assert.deepEqual(report, [], 'characters without a glyph');
    assert.ok(languages.includes('Japanese'));
});
