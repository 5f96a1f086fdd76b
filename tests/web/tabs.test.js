// Two tabs of the game in one browser (or the installed app beside a tab): one plays, the other
// says so and waits, and a press there moves the game over once the first has saved. Nothing
// either tab wrote is lost.
import assert from 'node:assert/strict';

import {finishGame, mergeOnce, playGuide, tapPlay} from './lib/flows.js';
import {CLOCK, errorLines, webTest} from './lib/harness.js';
import {ASIDE, sleep} from './lib/phone.js';

// Another tab of the same browser, as a player opens one.
function otherTab(phone) {
    return phone.newTab();
}

// The tab in front, as a player picks it (in WebKitGTK each is a window of its own, shown
// already).
function toFront(tab) {
    return tab.uncover();
}

// The text of the card that says another window plays, once shown, or null.
async function waitingCard(tab, timeout = 8000) {
    return tab.waitForFunction(() => {
        const card = document.getElementById('merrow-tabs');
        return card && !card.hidden && card.textContent;
    }, {timeout, polling: 100}).catch(() => null);
}

// The card's "Play here" pressed by a finger; the game then starts in this tab (a tab that
// played before loads again, to read what the other one saved: the mark set on the page it
// had is gone from the new one).
async function playHere(tab) {
    await toFront(tab);
    const played = await tab.evaluate(() => {
        window.merrowOldPage = true;
        return typeof window.merrowFirstFrame === 'number';
    });
    const button = await tab.evaluate(() => {
        const box = document.querySelector('#merrow-tabs button').getBoundingClientRect();
        return {x: box.left + box.width / 2, y: box.top + box.height / 2};
    });
    await tab.tap(button.x, button.y);
    if (played) {
        await tab.waitForFunction(() => !window.merrowOldPage, {timeout: 20000});
    }
    await tab.waitReady();
}

async function openSettings(phone, from) {
    await sleep(700);
    await phone.tapControl(`${from}.OnSetting`);
    await phone.waitPanel('SettingPanel');
    await sleep(700);
}

webTest('a second tab waits; playing there keeps the best, the rating asked and the game finished',
    async (t) => {
        // Tab B is opened first and stays on the menu.
        const b = await t.open({profile: 'two-tabs'});
        await b.goto(t.url(`clock=${CLOCK}&testhook=1`));
        await b.waitPanel('MenuPanel');

        // Tab A, in Japanese, is told that another window plays, and takes the game.
        const a = await otherTab(b);
        await a.goto(t.url(`clock=${CLOCK}&lang=ja_JP&testhook=1`), {waitReady: false});
        const card = await waitingCard(a);
        if (card) {
            assert.match(card, /Merrow は別のウィンドウで開いています。/);
            assert.match(card, /ここでプレイ/);
            await t.shot(a, 'waiting-card');
            await playHere(a);
        } else {
            await a.waitReady();
        }
        await tapPlay(a);
        await playGuide(a);
        await mergeOnce(a);
        const {result, asked} = await finishGame(a);
        assert.ok(result.best > 0 && result.best === result.score, 'the game is the best record');
        assert.ok(asked, 'the first result asks for a rating');

        // B, asked to play again, has what A saved, and switches the sound off.
        const bWaited = await waitingCard(b, 3000);
        if (bWaited) {
            await playHere(b);
        } else {
            await toFront(b);
        }
        await b.waitPanel('MenuPanel');
        await openSettings(b, 'MenuPanel');
        await b.tapControl('SettingPanel.OnSoundSwitch');
        await sleep(300);
        await b.tapControl('SettingPanel.OnClose');
        await b.waitFor('the menu again', (d) => !d.panels.includes('SettingPanel'));
        await sleep(300);

        // What is stored now: the best of A's game, the guide done, no unfinished game, and no
        // second rating prompt after the next game.
        await b.reload();
        const menu = await b.waitPanel('MenuPanel');
        assert.equal(menu.best, result.best, 'the best record stays');
        const next = await tapPlay(b);
        assert.equal(next.guideStep, 4, 'the guide stays done');
        assert.equal(next.score, 0, 'the finished game does not come back as unfinished');
        const again = await finishGame(b);
        assert.equal(again.result.best, result.best, 'no new record from a lower score');
        assert.equal(again.asked, false, 'the rating prompt is not asked a second time');

        assert.ok(card, 'the second tab said that another window plays');
        assert.ok(bWaited, 'the first tab stopped when the second took the game');
        assert.deepEqual(errorLines(a), []);
        assert.deepEqual(errorLines(b), []);
    }, {timeout: 300000});

// Without Web Locks the page guards the same way with a heartbeat in storage.
const GUARDS = [
    ['Web Locks', null, null],
    ['a heartbeat in storage', () => {
        delete Navigator.prototype.locks;
    }, /no Web Locks/],
];

webTest('the game moves between tabs and back, with Web Locks and without', async (t) => {
    for (const [name, before, says] of GUARDS) {
        const first = await t.open({profile: `guard-${GUARDS.findIndex((g) => g[0] === name)}`,
            beforeLoad: before || undefined});
        const second = await otherTab(first);
        await toFront(first);
        await first.goto(t.url());
        await tapPlay(first);
        const played = await playGuide(first);

        await toFront(second);
        await second.goto(t.url(), {waitReady: false});
        assert.ok(await waitingCard(second), `${name}: the second tab waits`);
        assert.equal(await second.evaluate(() => typeof window.merrowFirstFrame), 'undefined',
            `${name}: the waiting tab has not started the game`);
        await playHere(second);
        assert.ok(await waitingCard(first), `${name}: the first tab gave the game up`);
        const taken = await tapPlay(second);
        assert.equal(taken.guideStep, 4, `${name}: the second tab reads what the first saved`);
        assert.deepEqual(taken.board.levels, played.board.levels,
            `${name}: and goes on with its game`);
        const moved = await mergeOnce(second);

        await playHere(first);
        assert.ok(await waitingCard(second), `${name}: the second tab gave it back`);
        await tapPlay(first);
        const back = await first.waitFor('the game back', (d) => d.score === moved.score);
        assert.deepEqual(back.board.levels, moved.board.levels, `${name}: with the second's move`);
        if (says) {
            assert.ok(first.consoleLines.some((l) => says.test(l)), `${name}: said on the console`);
        }
        assert.deepEqual(errorLines(first), []);
        assert.deepEqual(errorLines(second), []);
        await first.close();
    }
}, {timeout: 300000});

webTest('a tab that finds its store written by another stands down and writes nothing over it',
    async (t) => {
        const a = await t.open({profile: 'written'});
        await a.goto(t.url());
        await tapPlay(a);
        await playGuide(a);
        // Another page of the site (a tab of an older build, say) writes the store meanwhile.
        const other = await otherTab(a);
        await other.navigate(new URL(ASIDE, t.url()).href);
        const written = await other.evaluate(() => {
            const record = JSON.parse(localStorage.getItem('merrow.prefs'));
            record['written.elsewhere'] = '1';
            const text = JSON.stringify(record);
            localStorage.setItem('merrow.prefs', text);
            return text;
        });
        assert.ok(await waitingCard(a), 'the playing tab says another window plays');
        // Sent to the background, the tab that stood down saves nothing.
        await toFront(a);
        await a.hide();
        await a.show();
        assert.equal(await other.evaluate(() => localStorage.getItem('merrow.prefs')), written,
            'what the other wrote stays');
        // Asked to play again, it reads what is stored.
        await playHere(a);
        const d = await tapPlay(a);
        assert.equal(d.guideStep, 4);
        assert.deepEqual(errorLines(a), []);
    });
