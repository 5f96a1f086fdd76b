// What the game stores in the browser survives the browser being killed right after a save, and
// when the browser stores nothing the player is told, once, in their language.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {noMoveLevels, playGuide, tapPlay} from './lib/flows.js';
import {ROOT, webTest} from './lib/harness.js';
import {killBrowser} from './lib/kill.js';
import {ASIDE, sleep} from './lib/phone.js';

// Saves a player makes, each followed by the kill: the guide finished (the record saved as the
// last guide merge lands), a game paused by the back key (the board saved as it opens), and a
// game ended (its best saved as the result shows; the board without a move is the hook's).
const SAVES = [
    ['the guide finished', async () => {}, (d) => ({guideStep: d.guideStep})],
    ['a game paused', async (phone) => {
        await phone.key('Escape');
        await phone.waitFor('the pause screen', (d) => d.panels.includes('PausePanel'));
    }, (d) => ({guideStep: d.guideStep, levels: d.board.levels, score: d.score})],
    ['a best score', async (phone) => {
        const {cols, rows} = (await phone.dump()).board;
        assert.equal(await phone.run(`board ${noMoveLevels(cols, rows).join(' ')}`), '');
        await phone.waitPanel('RevivePanel', 10000);
        await sleep(700);
        await phone.tapControl('RevivePanel.OnClose');
        const result = await phone.waitPanel('PassPanel', 10000);
        assert.ok(result.best > 0);
    }, (d) => ({guideStep: d.guideStep, best: d.best})],
];
// The kill comes this long after the save: Chromium writes localStorage to disk only seconds
// later; IndexedDB's strict transaction has long completed.
const KILL_AFTER_MS = Number(process.env.MERROW_KILL_AFTER_MS || 300);
const TRIES = Number(process.env.MERROW_KILL_TRIES || 1);

webTest('a browser killed right after a save keeps what was saved', async (t) => {
    const lost = [];
    for (const [name, save, kept] of SAVES) {
        for (let i = 0; i < TRIES; i++) {
            const profile = `kill-${SAVES.findIndex((s) => s[0] === name)}-${i}`;
            let phone = await t.open({profile});
            await phone.goto(t.url('testhook=1'));
            await tapPlay(phone);
            await playGuide(phone);
            await save(phone);
            const before = kept(await phone.dump());
            await sleep(KILL_AFTER_MS);
            await killBrowser(phone);

            phone = await t.open({profile});
            await phone.goto(t.url());
            const menu = await phone.waitPanel('MenuPanel');
            if (menu.guideStep !== 4) {
                lost.push(`${name} (try ${i + 1}): a new player after the kill`);
                await phone.close();
                continue;
            }
            await tapPlay(phone);
            const after = kept(await phone.waitFor('the kept game', (d) =>
                d.board.levels.length > 0 && d.board.levels.every((l) => l >= 0)));
            if (JSON.stringify(after) !== JSON.stringify(before)) {
                lost.push(`${name} (try ${i + 1}): ${JSON.stringify(after)} for ${JSON.stringify(before)}`);
            }
            await phone.close();
        }
    }
    for (const [name] of SAVES) {
        const n = lost.filter((l) => l.startsWith(name + ' ')).length;
        console.log(`kills ${KILL_AFTER_MS} ms after ${name}: ${TRIES} tries, ${n} lost`);
    }
    assert.deepEqual(lost, [], `of ${TRIES} tries per save, some were lost`);
}, {timeout: 60000 + TRIES * SAVES.length * 60000, engines: ['chromium', 'firefox'],
    why: 'its driver opens each browser on storage of its own, which goes with it'});

// One copy of the record damaged: the other copy is read, so the player keeps their game.
webTest('a damaged localStorage copy is read from the other copy', async (t) => {
    const phone = await t.open({profile: 'one-damaged'});
    await phone.goto(t.url());
    await tapPlay(phone);
    await playGuide(phone);
    await sleep(KILL_AFTER_MS);
    // Damaged from a file of the same origin that is not the game, so that no save mends it.
    await phone.goto(new URL(ASIDE, t.url()).href, {waitReady: false});
    await phone.evaluate(() => localStorage.setItem('merrow.prefs', '{"generation": 9, "entr'));
    await phone.goto(t.url());
    assert.equal((await tapPlay(phone)).guideStep, 4, 'the record read from IndexedDB');
    assert.ok(!phone.consoleLines.some((l) => l.startsWith('[pageerror]')));
});

// The French text of a key of the game's text table.
function french(key) {
    const table = fs.readFileSync(path.join(ROOT, 'assets/binaryData/localization'), 'utf8');
    const header = table.split('\n')[0].split('|');
    const row = table.split('\n').find((l) => l.startsWith(key + '|')).split('|');
    return row[header.indexOf('French')];
}

// Both copies refused, as in a browser whose storage is full; the page aside, not the game's,
// still writes.
function storageFull(aside) {
    if (location.pathname === aside) {
        return;
    }
    const full = () => {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
    Storage.prototype.setItem = full;
    IDBObjectStore.prototype.put = full;
}

webTest('storage that takes nothing: the player is told once, in their language', async (t) => {
    const phone = await t.open({beforeLoad: storageFull, beforeLoadArgs: [ASIDE]});
    // A damaged record, which the game would keep aside if it could.
    await phone.goto(new URL(ASIDE, t.url()).href, {waitReady: false});
    await phone.evaluate(() => localStorage.setItem('merrow.prefs', 'not a record'));
    await phone.goto(t.url('lang=fr'));
    const overlay = () => phone.evaluate(() => {
        const box = document.getElementById('merrow-overlay');
        return box && box.style.display !== 'none' ? box.textContent : null;
    });
    await phone.waitForFunction(() => {
        const box = document.getElementById('merrow-overlay');
        return box && box.style.display !== 'none';
    }, {timeout: 15000});
    assert.ok((await overlay()).includes(french('txtWebProgressNotKept')), 'the notice in French');
    // Closed by a tap; the saves that follow fail as well and say nothing more.
    await phone.tap(195, 422);
    assert.equal(await overlay(), null);
    await tapPlay(phone);
    await playGuide(phone);
    await sleep(500);
    assert.equal(await overlay(), null, 'told once');
    assert.ok(phone.consoleLines.some((l) => /could not be read, nor kept aside/.test(l)),
        'the damaged record is said to be lost');
    assert.ok(!phone.consoleLines.some((l) => /kept as '/.test(l)), 'no copy is claimed to be kept');
    assert.ok(!phone.consoleLines.some((l) => l.startsWith('[pageerror]')));
});

webTest('a damaged record kept aside gives way when storage runs short', async (t) => {
    const phone = await t.open({profile: 'short'});
    // A damaged record kept aside, and the rest of the origin's localStorage filled up.
    await phone.goto(new URL(ASIDE, t.url()).href, {waitReady: false});
    const filled = await phone.evaluate(() => {
        localStorage.setItem('merrow.prefs.corrupt', 'x'.repeat(512 * 1024));
        const chunk = 'f'.repeat(256 * 1024);
        let n = 0;
        try {
            for (; n < 1000; n++) {
                localStorage.setItem(`filler-${n}`, chunk);
            }
        } catch {
            // full
        }
        for (let size = 128 * 1024; size >= 16; size /= 2) {
            try {
                localStorage.setItem(`filler-${n++}`, 'f'.repeat(size));
            } catch {
                // that much no longer fits
            }
        }
        return n;
    });
    assert.ok(filled > 0);
    await phone.goto(t.url());
    await tapPlay(phone);
    await playGuide(phone);
    const stored = await phone.evaluate(() => ({
        record: localStorage.getItem('merrow.prefs'),
        aside: localStorage.getItem('merrow.prefs.corrupt'),
    }));
    assert.equal(stored.aside, null, 'the damaged copy made room');
    assert.match(stored.record || '', /guideStep\\?"\s*:\s*4/, 'the record is in localStorage');
});
