// A game played by touch on the phone: the guide, real merges, the game kept over a reload and
// over the page going to the background, the back key, and the way to the result screen.
import assert from 'node:assert/strict';

import {findPair, settled} from './lib/board.js';
import {mergeOnce, noMoveLevels, playGuide, tapPlay} from './lib/flows.js';
import {CLOCK, errorLines, webTest} from './lib/harness.js';
import {screenRegion} from './lib/layout.js';
import {ASIDE, sleep} from './lib/phone.js';
import {detailShare} from './lib/png.js';

// A phone whose player has played the guide through and now has a real game running.
async function afterGuide(t, {profile, query = ''} = {}) {
    const phone = await t.open({profile});
    await phone.goto(t.url(query));
    await tapPlay(phone);
    const done = await playGuide(phone);
    return {phone, done};
}

// What a resumed game must have kept.
function kept(d) {
    return {levels: d.board.levels, score: d.score};
}

webTest('Play by a tap, the guide played through by touch, then a merge that scores', async (t) => {
    const phone = await t.open();
    await phone.goto(t.url(`clock=${CLOCK}`));
    const start = await tapPlay(phone);
    assert.equal(start.score, 0);
    await t.shot(phone, 'guide');
    const guided = await playGuide(phone);
    assert.equal(guided.guideStep, 4, 'the guide is done');
    // The last guide merge, 2 + 2 + 2 + 4 + 8, scores its sum.
    assert.equal(guided.score, 18);
    const merged = await mergeOnce(phone);
    assert.ok(merged.score > 18, 'a merge on the real board scores');
    await sleep(400);
    await t.keep(phone, 'game.png');
    assert.deepEqual(errorLines(phone), []);
});

// The still game screen changes only its clock, once a second: one animation frame a second
// draws it, and the clock's text is written over its own canvas rather than a new one each time.
webTest('the still game screen draws its clock once a second into the canvas it had', async (t) => {
    const phone = await t.open({beforeLoad: () => {
        const seen = window.merrowSeen = {frames: 0, canvases: 0};
        const ask = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (f) => {
            seen.frames++;
            return ask(f);
        };
        if (typeof OffscreenCanvas === 'function') {
            const Made = OffscreenCanvas;
            window.OffscreenCanvas = function (w, h) {
                seen.canvases++;
                return new Made(w, h);
            };
            window.OffscreenCanvas.prototype = Made.prototype;
        }
        const create = document.createElement.bind(document);
        document.createElement = (name, ...rest) => {
            if (String(name).toLowerCase() === 'canvas') seen.canvases++;
            return create(name, ...rest);
        };
    }});
    await phone.goto(t.url(`clock=${CLOCK}`));
    await tapPlay(phone);
    await playGuide(phone);
    // Past the guide's last merge and the score's count-up.
    await sleep(1500);
    const seen = () => phone.evaluate(() => ({...window.merrowSeen}));
    const from = await seen();
    const clockFrom = (await phone.dump()).time;
    await sleep(5000);
    const to = await seen();
    const seconds = (await phone.dump()).time - clockFrom;
    assert.ok(seconds > 4, `the clock ran ${seconds} s of 5`);
    const frames = to.frames - from.frames;
    assert.ok(frames <= Math.ceil(seconds) + 1, `${frames} animation frames in ${seconds} s`);
    assert.equal(to.canvases - from.canvases, 0, 'canvases made for the clock\'s seconds');
    assert.deepEqual(errorLines(phone), []);
});

webTest('a reload resumes the saved game with its board and score', async (t) => {
    const {phone} = await afterGuide(t, {profile: 'reload'});
    const before = await mergeOnce(phone);
    await phone.reload();
    const after = await tapPlay(phone);
    const resumed = await phone.waitFor('the saved board', (d) => settled(d));
    assert.deepEqual(kept(resumed), kept(before));
    assert.equal(after.guideStep, 4, 'the guide stays done');
});

webTest('the page hidden saves the game, and shown again the game goes on', async (t) => {
    const {phone} = await afterGuide(t, {profile: 'hidden'});
    const first = await mergeOnce(phone);

    // Shown again: the same game, still running, and it takes the next move. The page was told
    // by the events the game listens to, not only by a state it could have read.
    await phone.evaluate(() => {
        window.seenVisibility = [];
        document.addEventListener('visibilitychange', () =>
            window.seenVisibility.push(document.visibilityState));
    });
    await phone.hide();
    await sleep(300);
    await phone.show();
    assert.deepEqual(await phone.evaluate(() => window.seenVisibility), ['hidden', 'visible']);
    const back = await phone.waitFor('the game after the page came back', (d) =>
        d.panels.includes('GamePanel') && d.status === 'RUN');
    assert.deepEqual(kept(back), kept(first), 'nothing moved while hidden');
    const second = await mergeOnce(phone);

    // Hidden, then the tab is killed: what the next start finds was saved when it was hidden.
    await phone.hide();
    await phone.killTab();
    await phone.goto(t.url());
    await tapPlay(phone);
    const resumed = await phone.waitFor('the saved board', (d) => settled(d));
    assert.deepEqual(kept(resumed), kept(second));
});

// Left for another page and come back to by the back button: whether the engine keeps the
// page whole in its back-forward cache (pagehide, then pageshow) or starts it again from what
// pagehide saved, the same game goes on.
webTest('a game left for another page and come back to goes on', async (t) => {
    const {phone} = await afterGuide(t, {profile: 'left'});
    const before = await mergeOnce(phone);
    await phone.navigate(new URL(ASIDE, t.url()).href);
    await phone.back();
    await phone.waitReady();
    const d = await phone.dump();
    if (d.panels.includes('MenuPanel')) {
        await tapPlay(phone);
    }
    const back = await phone.waitFor('the game after coming back', (s) =>
        s.panels.includes('GamePanel') && s.status === 'RUN' && settled(s));
    assert.deepEqual(kept(back), kept(before));
    await mergeOnce(phone);
});

// Chromium freezes a page kept in the background to save power, and may discard it frozen
// without another event: what the page saved on going hidden is what the next start finds, and
// resumed and shown again the game goes on.
webTest('a page frozen in the background keeps its game, and resumed it goes on', async (t) => {
    const {phone} = await afterGuide(t, {profile: 'frozen'});
    const first = await mergeOnce(phone);
    const lifecycle = (state) => phone.cdp.send('Page.setWebLifecycleState', {state});
    await phone.hide();
    await lifecycle('frozen');
    await sleep(300);
    await lifecycle('active');
    await phone.show();
    const back = await phone.waitFor('the game after the resume', (d) =>
        d.panels.includes('GamePanel') && d.status === 'RUN');
    assert.deepEqual(kept(back), kept(first), 'nothing moved while frozen');
    const second = await mergeOnce(phone);

    await phone.hide();
    await lifecycle('frozen');
    await phone.killTab();
    await phone.goto(t.url());
    await tapPlay(phone);
    const resumed = await phone.waitFor('the saved board', (d) => settled(d));
    assert.deepEqual(kept(resumed), kept(second));
}, {engines: ['chromium'], why: 'only chromium freezes a page on request (DevTools protocol)'});

// The browser's back button (a step back in its history) and the Escape key are the back key.
// WebKit's back button skips history entries a page made without a user's gesture: the page's
// own must have been made at a tap.
const BACK_KEYS = [
    ['the back button', (phone) => phone.back()],
    ['Escape', (phone) => phone.key('Escape')],
];

for (const [name, press] of BACK_KEYS) {
    webTest(`${name} opens the pause screen during a game, twice`, async (t) => {
        const {phone} = await afterGuide(t);
        const url = await phone.url();
        for (let round = 0; round < 2; round++) {
            await press(phone);
            const paused = await phone.waitFor(`the pause screen after ${name}`, (d) =>
                d.panels.includes('PausePanel') && d.status === 'STOP');
            assert.equal(paused.guideStep, 4);
            assert.equal(await phone.url(), url, `${name} leaves the page where it is`);
            await sleep(600);
            await t.shot(phone, `paused-${round}`);
            await phone.tapControl('PausePanel.OnResume');
            await phone.waitFor('the game after Resume', (d) =>
                !d.panels.includes('PausePanel') && d.status === 'RUN');
            await sleep(300);
        }
        // The page is still the game: the back key did not leave it.
        assert.ok((await phone.dump()).panels.includes('GamePanel'));
    });
}

webTest('a board without a move offers the revive, and "No, thanks" shows the result', async (t) => {
    const {phone, done} = await afterGuide(t, {query: `clock=${CLOCK}&testhook=1`});
    // The fixture: a board on which no two neighbours match. The taps that follow are real.
    const {cols, rows} = done.board;
    assert.equal(await phone.run(`board ${noMoveLevels(cols, rows).join(' ')}`), '');
    assert.equal(findPair(await phone.dump()), null);
    await phone.waitPanel('RevivePanel', 10000);
    await sleep(700);
    await phone.tapControl('RevivePanel.OnClose');
    const result = await phone.waitPanel('PassPanel', 10000);
    assert.equal(result.best, result.score, 'the first game is the best record');
    // The result screen counts the score up, a step a frame, then shows its praise; the first
    // result also asks once for a rating, which "Not now" closes.
    const praise = screenRegion(0, 310, 600, 110, 0.8);
    const end = Date.now() + 15000;
    let d = result;
    while (!d.panels.includes('RatePanel') && Date.now() < end) {
        await sleep(200);
        d = await phone.dump();
    }
    if (d.panels.includes('RatePanel')) {
        await sleep(700);
        await phone.tapControl('RatePanel.OnClose');
        await phone.waitFor('the rating prompt closed', (s) => !s.panels.includes('RatePanel'));
        await sleep(800);
    }
    const img = await t.keep(phone, 'result.png');
    assert.ok(detailShare(img, praise) >= 0.03, 'the result screen shows its praise');
});
