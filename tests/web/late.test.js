// The pictures a first visit's first frame does without (all but the menu's own: the other
// themes, the other screens' icons, the seasonal logo) come in merrow-late.data after it: drawn
// blank until then, they appear once it is in, without a touch; the first frame of an ordinary
// day needs none of them; a visit the worker serves has them in its first frame; without the
// file the game plays and they stay blank.
import assert from 'node:assert/strict';

import {tapPlay} from './lib/flows.js';
import {CLOCK, errorLines, webTest} from './lib/harness.js';
import {screenRegion as region} from './lib/layout.js';
import {sleep} from './lib/phone.js';
import {meanColour as mean} from './lib/png.js';

// The year's end: the menu wears the seasonal theme and logo, both late pictures.
const HOLIDAY = 'clock=2026-12-24T10:00:00';
const LATE = 'merrow-late.data';
// The seasonal logo's place, and a corner of the background beside the menu's controls.
const LOGO = region(0, 330, 520, 260);
const CORNER = region(-300, -650, 100, 100);

// Holds the page's fetch of the late file until window.merrowReleaseLate() is called.
function holdLate() {
    const fetchNow = window.fetch.bind(window);
    let release;
    const released = new Promise((resolve) => {
        release = resolve;
    });
    window.merrowReleaseLate = release;
    window.fetch = (what, options) => (String(what).includes('merrow-late.data') ?
        released.then(() => fetchNow(what, options)) : fetchNow(what, options));
}

function apart(a, b) {
    return Math.max(...a.map((v, i) => Math.abs(v - b[i])));
}

// The menu opened at `query` with the late file held back, captured, then captured again
// `settle` ms after the file was let in and placed.
async function menuAroundLate(t, query, settle) {
    const phone = await t.open({beforeLoad: holdLate});
    await phone.goto(t.url(query));
    const menu = await phone.waitPanel('MenuPanel');
    await sleep(900);
    const before = await phone.capture();
    assert.equal(await phone.evaluate(() => window.Module.merrowLateComing), true);
    await phone.evaluate(() => window.merrowReleaseLate());
    await phone.waitForFunction(() => window.Module.merrowLateComing === false,
        {timeout: 10000});
    await sleep(settle);
    return {phone, menu, before, after: await phone.capture()};
}

webTest('the late pictures are blank in the first frames and appear once their file is in',
    async (t) => {
        // Decoded and drawn by the frame loop alone, which did not stop while they were missing.
        const {phone, before, after} = await menuAroundLate(t, HOLIDAY, 1500);
        await t.shot(phone, 'arrived');
        for (const [name, rect] of [['logo', LOGO], ['background', CORNER]]) {
            assert.ok(apart(mean(before, rect), mean(after, rect)) > 12,
                `the seasonal ${name} appeared: ${mean(before, rect)} then ${mean(after, rect)}`);
        }
        // (by the page: the worker's install fetches it again for itself)
        assert.equal(await phone.evaluate((name) => performance.getEntriesByType('resource')
            .filter((e) => e.name.endsWith(name)).length, LATE), 1, 'the page fetched it once');
        assert.deepEqual(errorLines(phone), []);
    }, {touch: false});

webTest('on an ordinary day the first frame has every picture it draws without the late file',
    async (t) => {
        const {phone, menu, before, after} = await menuAroundLate(t, `clock=${CLOCK}`, 800);
        assert.ok(menu.pictures.length > 0, 'the menu draws pictures');
        // A picture of the first frame put in the late file by mistake is blank before it.
        const changed = [];
        const cols = 6;
        const rows = 12;
        for (let i = 0; i < cols; i++) {
            for (let j = 0; j < rows; j++) {
                const rect = {x: i * before.width / cols, y: j * before.height / rows,
                    w: before.width / cols, h: before.height / rows};
                if (apart(mean(before, rect), mean(after, rect)) > 3) {
                    changed.push([i, j]);
                }
            }
        }
        assert.deepEqual(changed, [], `the menu's pictures: ${menu.pictures.join(', ')}`);
        assert.deepEqual(errorLines(phone), []);
    }, {touch: false});

webTest('a visit the worker serves has the late pictures before its first frame', async (t) => {
    const phone = await t.open();
    await phone.goto(t.url(HOLIDAY));
    await phone.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await phone.goto(t.url(HOLIDAY));
    const late = await phone.evaluate(() => {
        const entry = performance.getEntriesByType('resource').find((e) =>
            e.name.includes('merrow-late.data'));
        return {placed: window.merrowFirstFrame, fetched: entry && entry.responseEnd,
            controlled: Boolean(navigator.serviceWorker.controller)};
    });
    assert.ok(late.controlled, 'the worker serves the visit');
    assert.ok(late.fetched !== undefined && late.fetched <= late.placed,
        `the late file came before the first frame: ${late.fetched} ms, ${late.placed} ms`);
    assert.deepEqual(errorLines(phone), []);
}, {touch: false});

webTest('without the late file the game plays, says so once, and draws those pictures blank',
    async (t) => {
        const phone = await t.open();
        t.server.lost.add(LATE);
        try {
            await phone.goto(t.url(HOLIDAY));
            await phone.waitPanel('MenuPanel');
            await phone.waitForFunction(() => window.Module.merrowLateComing === false,
                {timeout: 10000});
            const d = await tapPlay(phone);
            assert.equal(d.guideStep, 0, 'a new player\'s game');
        } finally {
            t.server.lost.clear();
        }
        const lines = phone.consoleLines.filter((l) => /pictures are drawn blank/.test(l));
        assert.equal(lines.length, 1, lines.join(' / '));
        // (the browser's own line for the lost file names no file)
        assert.deepEqual(errorLines(phone).filter((l) => !/Failed to load resource/.test(l)), []);
    }, {touch: false});

// Cuts the late file the page fetches short, inside its last picture.
function damageLate() {
    const fetchNow = window.fetch.bind(window);
    window.fetch = (what, options) => (String(what).includes('merrow-late.data') ?
        fetchNow(what, options).then((res) => res.arrayBuffer())
            .then((bytes) => new Response(bytes.slice(0, bytes.byteLength - 100))) :
        fetchNow(what, options));
}

webTest('a damaged late file is one console line, and the game plays on with what is whole',
    async (t) => {
        const phone = await t.open({beforeLoad: damageLate});
        await phone.goto(t.url(HOLIDAY));
        await phone.waitPanel('MenuPanel');
        await phone.waitForFunction(() => window.Module.merrowLateComing === false,
            {timeout: 10000});
        const d = await tapPlay(phone);
        assert.equal(d.guideStep, 0, 'a new player\'s game');
        const lines = phone.consoleLines.filter((l) => /merrow-late\.data is damaged/.test(l));
        assert.equal(lines.length, 1, lines.join(' / '));
        assert.match(lines[0], /1 of its \d+ files are missing/);
        assert.deepEqual(errorLines(phone), []);
    }, {touch: false});
