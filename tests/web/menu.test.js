// The first screen a phone shows: the menu, drawn sharp and whole, in English and in Japanese,
// whatever the address or the browser's storage holds.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

import {playGuide, tapPlay} from './lib/flows.js';
import {CLOCK, ROOT, errorLines, thrownLines, webTest} from './lib/harness.js';
import {screenRegion as region} from './lib/layout.js';
import {colourShare, detailShare} from './lib/png.js';
import {ASIDE, PHONE, sleep} from './lib/phone.js';

// The pixels a frame may have where WebGL is drawn on the CPU (engine/PixelBudget.h).
const SOFTWARE_PIXEL_BUDGET = 500000;
const LOGO = region(0, 330, 520, 260);
const TITLE = region(0, 140, 620, 150, 0.8);
const PLAY = region(0, -80, 440, 128, 0.8);
const PLAY_LABEL = region(0, -80, 200, 80);
const LOGO_COLOURS = {blue: 0x31A1CF, amber: 0xF5B037, red: 0xD35058, green: 0x97B345,
    purple: 0x7864AC};

// Shown labels, when the dump lists them.
function labelTexts(d) {
    if (!Array.isArray(d.labels)) {
        return null;
    }
    return d.labels.map((l) => (typeof l === 'string' ? l : l.text));
}

async function settledMenu(phone) {
    await phone.waitPanel('MenuPanel');
    // The panel slides in; the screenshot is of its resting place.
    await sleep(900);
}

webTest('the menu appears, sharp, with the logo, the title and the Play button', async (t) => {
    const phone = await t.open();
    await phone.goto(t.url(`clock=${CLOCK}`));
    await settledMenu(phone);

    const canvas = await phone.evaluate(() => {
        const c = document.getElementById('canvas');
        return {w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight,
            scrollH: document.documentElement.scrollHeight, title: document.title};
    });
    assert.equal(canvas.title, 'Merrow');
    assert.deepEqual([canvas.cw, canvas.ch], [PHONE.width, PHONE.height], 'the canvas fills the page');
    // These browsers draw WebGL on the CPU: the canvas is drawn at fewer pixels, the page's
    // shape kept. With a GPU it has every device pixel (the next test).
    assert.ok(canvas.w * canvas.h <= SOFTWARE_PIXEL_BUDGET,
        `a CPU-drawn canvas keeps to the pixel budget: ${canvas.w} x ${canvas.h}`);
    assert.ok(canvas.w >= PHONE.width && canvas.h >= PHONE.height,
        'never fewer pixels than CSS pixels');
    assert.ok(Math.abs(canvas.w / canvas.h - PHONE.width / PHONE.height) < 0.01,
        'the drawable has the page\'s shape');
    assert.ok(canvas.scrollH <= PHONE.height, 'the page does not scroll');

    const img = await t.keep(phone, 'menu.png');
    for (const [name, rgb] of Object.entries(LOGO_COLOURS)) {
        assert.ok(colourShare(img, LOGO, rgb, 20) > 0.01, `the logo shows its ${name} dot`);
    }
    assert.ok(detailShare(img, TITLE) > 0.05, 'the title is written');
    assert.ok(colourShare(img, PLAY, 0x237DAA, 20) > 0.5, 'the Play button has its colour');
    assert.ok(detailShare(img, PLAY_LABEL) > 0.05, 'the Play button has its label');
    assert.deepEqual(errorLines(phone), []);
}, {touch: false});

webTest('with a GPU\'s renderer the canvas has a pixel for each device pixel', async (t) => {
    // The browser reports a phone's GPU instead of SwiftShader, in the page and in the workers
    // it starts from scripts of its own (the page asks WebGL's renderer in one).
    const phone = await t.open({beforeLoad: () => {
        const fake = () => {
            for (const type of [self.WebGLRenderingContext, self.WebGL2RenderingContext]) {
                const get = type && type.prototype.getParameter;
                if (get) {
                    type.prototype.getParameter = function (name) {
                        return name === 0x9246 ? 'Adreno (TM) 740' : get.call(this, name);
                    };
                }
            }
        };
        fake();
        const PageBlob = window.Blob;
        window.Blob = function (parts, options) {
            const script = options && /javascript/.test(options.type || '');
            return new PageBlob(script ? [`(${fake})();`, ...parts] : parts, options);
        };
        window.Blob.prototype = PageBlob.prototype;
    }});
    await phone.goto(t.url(`clock=${CLOCK}`));
    await settledMenu(phone);
    // The page draws as on the CPU until its probe has named the renderer, then sharp.
    await phone.waitForFunction((w, h) => {
        const c = document.getElementById('canvas');
        return Math.abs(c.width - w) < 1 && Math.abs(c.height - h) < 1;
    }, {timeout: 15000, polling: 100}, PHONE.width * 3, PHONE.height * 3).catch(() => {});
    const canvas = await phone.evaluate(() => {
        const c = document.getElementById('canvas');
        const box = c.getBoundingClientRect();
        return {w: c.width, h: c.height, boxW: box.width, boxH: box.height};
    });
    // WebKit lays the page out in 64ths of a pixel: the canvas may be a fraction of a CSS pixel
    // short of the page, and the drawable a device pixel short of three times the page.
    assert.ok(Math.abs(canvas.boxW - PHONE.width) < 0.1 && Math.abs(canvas.boxH - PHONE.height) < 0.1);
    assert.ok(Math.abs(canvas.w - canvas.boxW * 3) < 1 && Math.abs(canvas.h - canvas.boxH * 3) < 1,
        `a pixel for each device pixel: ${canvas.w} x ${canvas.h}`);
    assert.deepEqual(errorLines(phone), []);
}, {touch: false});

// A still screen costs nothing: once the menu has come in and nothing on it moves, the page asks
// for no animation frames (nothing is drawn or presented) until a touch, which the game answers.
webTest('the still menu stops its frame loop until a touch', async (t) => {
    const phone = await t.open({beforeLoad: () => {
        window.merrowFrames = 0;
        const ask = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (f) => {
            window.merrowFrames++;
            return ask(f);
        };
    }});
    await phone.goto(t.url(`clock=${CLOCK}`));
    await settledMenu(phone);
    await sleep(1000);
    const frames = () => phone.evaluate(() => window.merrowFrames);
    const before = await frames();
    await sleep(2000);
    const still = await frames() - before;
    assert.ok(still <= 1, `${still} animation frames asked for in 2 s of a still menu`);
    await phone.tapControl('MenuPanel.OnSetting');
    await phone.waitPanel('SettingPanel');
    assert.ok(await frames() > before + still, 'the touch woke the frame loop');
    assert.deepEqual(errorLines(phone), []);
}, {touch: false});

webTest('?lang=ja_JP shows Japanese labels with every glyph', async (t) => {
    const phone = await t.open();
    await phone.goto(t.url(`lang=en_US&clock=${CLOCK}`));
    await settledMenu(phone);
    const english = await t.shot(phone, 'english');
    await phone.goto(t.url(`lang=ja_JP&clock=${CLOCK}`));
    await settledMenu(phone);
    const menu = await phone.dump();
    const japanese = await t.shot(phone, 'japanese');

    const labels = labelTexts(menu);
    if (labels) {
        assert.ok(labels.includes('プレイ'), `the menu says プレイ: ${labels.join(' | ')}`);
    }
    if (typeof menu.missingGlyphs === 'number') {
        assert.equal(menu.missingGlyphs, 0, 'every character of the shown labels has a glyph');
    }
    // The label area changed from the Latin word and holds drawn text, not an empty plate.
    assert.ok(detailShare(japanese, PLAY_LABEL) > 0.04, 'the Play label is drawn');
    let differ = 0;
    for (let i = 0; i < english.data.length; i += 4) {
        if (english.data[i] !== japanese.data[i]) {
            differ++;
        }
    }
    assert.ok(differ > 1000, 'the Japanese menu is not the English one');

    await tapPlay(phone);
    // The game screen's labels fade in over its first frames.
    const japaneseText = (l) => /[\u3040-\u30ff\u4e00-\u9fff]/.test(l);
    const game = await phone.waitFor('the game screen\'s labels', (d) =>
        !Array.isArray(d.labels) || labelTexts(d).some(japaneseText)).catch(() => phone.dump());
    const gameLabels = labelTexts(game);
    if (gameLabels) {
        assert.ok(gameLabels.some(japaneseText),
            `the game screen speaks Japanese: ${gameLabels.join(' | ')}`);
    }
    if (typeof game.missingGlyphs === 'number') {
        assert.equal(game.missingGlyphs, 0, 'every character of the game screen has a glyph');
    }
    await t.shot(phone, 'japanese-game');
    const glyphLines = phone.consoleLines.filter((l) => /glyph/i.test(l));
    assert.deepEqual(glyphLines, [], 'no glyph is reported missing');
});

// Each bad value is named on the console and the game starts with its default.
const BAD_PARAMETERS = [
    ['seed', 'seed=seven'],
    ['clock', 'clock=yesterday'],
    ['platform', 'platform=toaster'],
    ['clock', 'clock=2026-13-45T99:00:00'],
    ['seed', 'seed=1.5'],
    ['seed', 'seed=99999999999999999999999'],
];

webTest('a bad URL parameter is one console line, and the game still starts', async (t) => {
    const phone = await t.open();
    for (const [name, query] of BAD_PARAMETERS) {
        const from = phone.consoleLines.length;
        await phone.goto(t.url(query));
        await phone.waitPanel('MenuPanel');
        const lines = phone.consoleLines.slice(from).filter((l) => l.includes(name));
        assert.ok(lines.length >= 1, `?${query} is named on the console`);
        assert.deepEqual(thrownLines(phone.consoleLines.slice(from)), [],
            `?${query} throws nothing`);
    }
    await tapPlay(phone);
});

// Storage the browser refuses: reading it throws (switched off), writing throws (full), or
// what it holds is damaged. The game starts with defaults and plays.
const STORAGE_FAULTS = [
    ['switched off', () => {
        Object.defineProperty(window, 'localStorage', {
            configurable: true,
            get() {
                throw new DOMException('The user denied access to storage', 'SecurityError');
            },
        });
    }],
    ['full', () => {
        Storage.prototype.setItem = function () {
            throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        };
    }],
];

webTest('storage switched off or full: a console line, and the game starts and plays', async (t) => {
    for (const [name, fault] of STORAGE_FAULTS) {
        const phone = await t.open({beforeLoad: fault});
        await phone.goto(t.url());
        const d = await tapPlay(phone);
        assert.equal(d.guideStep, 0, `storage ${name}: a new player's game`);
        assert.ok(phone.consoleLines.some((l) => /storage|quota/i.test(l)),
            `storage ${name}: said on the console`);
        assert.ok(!phone.consoleLines.some((l) => l.startsWith('[pageerror]')),
            `storage ${name}: nothing thrown`);
        await phone.close();
    }
});

// Damage done to what the game keeps, given the stored text of each key.
const DAMAGE = [
    ['cut short', (v) => v.slice(0, Math.floor(v.length / 2))],
    ['garbage', () => '\u0000\uffff not a record'],
    ['empty', () => ''],
    // A changed number under the old signature: the record no longer matches what was signed.
    ['signed wrongly', (v) => v.replace(/(guideStep\\?"\s*:\s*)4/, '$13')],
];

// The store's copies in IndexedDB, by key, as a page of the game's origin reads them.
async function readDurableCopies() {
    const db = await new Promise((resolve, reject) => {
        const open = indexedDB.open('merrow-store');
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
    });
    const all = await new Promise((resolve, reject) => {
        const get = db.transaction('copies').objectStore('copies').getAll();
        get.onsuccess = () => resolve(get.result);
        get.onerror = () => reject(get.error);
    });
    db.close();
    return Object.fromEntries(all.map((c) => [c.key, c.text]));
}

webTest('a damaged or wrongly signed stored record starts the game with defaults', async (t) => {
    const phone = await t.open({profile: 'damaged'});
    await phone.goto(t.url());
    await tapPlay(phone);
    await playGuide(phone);
    // The record is read and written from a file of the same origin that is not the game, so
    // the game's own saves cannot mend the damage before the next start reads it.
    const aside = new URL(ASIDE, t.url()).href;
    await phone.goto(aside, {waitReady: false});
    const good = await phone.evaluate(() => ({...localStorage}));
    assert.ok(Object.keys(good).length > 0, 'the game keeps its record in localStorage');
    assert.ok(Object.values(good).some((v) => /guideStep\\?"\s*:\s*4/.test(v)),
        'the kept record says the guide is done');
    await phone.goto(t.url());
    assert.equal((await tapPlay(phone)).guideStep, 4, 'the kept record is read back');
    // The record has a second copy in IndexedDB, damaged the same way.
    const durable = await phone.evaluate(readDurableCopies);
    assert.ok(Object.keys(durable).length > 0, 'the game keeps a copy in IndexedDB');
    for (const [name, damage] of DAMAGE) {
        await phone.goto(aside, {waitReady: false});
        await phone.evaluate(async (entries, copies) => {
            localStorage.clear();
            for (const [k, v] of entries) {
                localStorage.setItem(k, v);
            }
            const db = await new Promise((resolve, reject) => {
                const open = indexedDB.open('merrow-store');
                open.onsuccess = () => resolve(open.result);
                open.onerror = () => reject(open.error);
            });
            await new Promise((resolve, reject) => {
                const tx = db.transaction('copies', 'readwrite');
                for (const [key, text] of copies) {
                    tx.objectStore('copies').put({key, text});
                }
                tx.oncomplete = resolve;
                tx.onerror = () => reject(tx.error);
            });
            db.close();
        }, Object.entries(good).map(([k, v]) => [k, damage(v)]),
        Object.entries(durable).map(([k, v]) => [k, damage(v)]));
        await phone.goto(t.url());
        const d = await tapPlay(phone);
        assert.equal(d.guideStep, 0, `a record ${name} gives a new player's game`);
        assert.deepEqual(thrownLines(phone.consoleLines), [], `${name}: nothing thrown`);
    }
});

// The salt the build signed with: the web build's own setting, else the default.
function storeSalt() {
    const setting = /^MERROW_STORE_SALT:STRING=(.*)$/m;
    const cache = path.join(ROOT, 'build/web-build/CMakeCache.txt');
    const text = fs.existsSync(cache) ? fs.readFileSync(cache, 'utf8') :
        fs.readFileSync(path.join(ROOT, 'cmake/BuildSettings.cmake'), 'utf8');
    return (text.match(setting) || text.match(/MERROW_STORE_SALT "([^"]*)"/))[1];
}

// The desktop reads a record the browser signed, and the other way round, only if both sign
// with the same MD5: each signature is checked with another implementation than the game's.
webTest('the stored record is signed with the MD5 the desktop signs with', async (t) => {
    const phone = await t.open({profile: 'signed'});
    await phone.goto(t.url());
    await tapPlay(phone);
    await playGuide(phone);
    const stored = await phone.evaluate(() => ({...localStorage}));
    const record = Object.values(stored).map((v) => {
        try {
            return JSON.parse(v);
        } catch {
            return null;
        }
    }).find((r) => r && r.entries);
    assert.ok(record, 'the game keeps its record in localStorage');
    // The start's device key is the salt itself (services/InitScript).
    const salt = storeSalt();
    const mix = salt + salt;
    const signed = Object.keys(record.entries).filter((k) => k.endsWith('_s'));
    assert.ok(signed.length >= 2, `signed entries: ${signed.join(', ')}`);
    for (const key of signed) {
        const value = record.entries[key.slice(0, -2)];
        const md5 = crypto.createHash('md5').update(mix + value + mix, 'utf8').digest('hex');
        assert.equal(record.entries[key], md5, `${key} signs ${JSON.stringify(value)}`);
    }
});
