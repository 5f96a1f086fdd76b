// The page writes with the browser's own fonts and ships none: every character the game can
// show, in every language, has a glyph in the faces the page asks for in that language (the
// phone's system and CJK fonts; here the machine's), regular and bold.
import assert from 'node:assert/strict';

import {packedFiles} from './lib/fonts.js';
import {CLOCK, WEB_DIR, webTest} from './lib/harness.js';

// The text table's columns and the game's language codes.
const LANGUAGES = {English: 'en_US', French: 'fr_FR', German: 'de_DE', Italian: 'it_IT',
    Spanish: 'es_ES', Portuguese: 'pt_PT', Japanese: 'ja_JP', Korean: 'ko_KR',
    ChineseSimplified: 'zh_CN', ChineseTraditional: 'zh_TW', Russian: 'ru_RU',
    Indonesian: 'in_ID'};

webTest('the browser\'s fonts have a glyph for every character of every language', async (t) => {
    const files = packedFiles(WEB_DIR);
    assert.deepEqual([...files.keys()].filter((f) => /\.(ttf|otf|ttc|woff2?)$/i.test(f)), [],
        'the build ships no font');
    const table = [...files.entries()].find(([name]) => /localization/.test(name));
    assert.ok(table, 'the build packs the text table');
    const [header, ...rows] = table[1].toString('utf8').replace(/^\uFEFF/, '').split(/\r?\n/)
        .filter((l) => l.trim());
    const columns = header.split('|').slice(1);
    assert.deepEqual(columns.filter((c) => !LANGUAGES[c]), [], 'every column has its language');
    const phone = await t.open();
    const missing = {};
    for (const [i, column] of columns.entries()) {
        // The numbers (score, best record, time, the dots' values) are written in every language.
        let text = '0123456789,.:+-KMB';
        for (const row of rows) {
            text += row.split('|')[i + 1] || '';
        }
        await phone.goto(t.url(`lang=${LANGUAGES[column]}&clock=${CLOCK}`));
        await phone.waitPanel('MenuPanel');
        for (const bold of [false, true]) {
            const lacking = await phone.evaluate((s, b) => window.merrow.missingGlyphs(s, b),
                text, bold);
            if (lacking.length) {
                missing[`${column}${bold ? ' bold' : ''}`] = [...new Set(lacking)].join('');
            }
        }
    }
    assert.deepEqual(missing, {}, 'characters without a glyph');
    // The check tells a missing glyph: a character of a private-use plane has none.
    const none = await phone.evaluate(() => window.merrow.missingGlyphs('a\u{10FFFA}'));
    assert.deepEqual(none, ['\u{10FFFA}']);
}, {touch: false});
