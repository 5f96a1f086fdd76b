// The page around the game: a browser that cannot run it, or files that do not arrive, get a
// short message on the page instead of a blank canvas.
import assert from 'node:assert/strict';

import {tapPlay} from './lib/flows.js';
import {errorLines, webTest} from './lib/harness.js';
import {sleep} from './lib/phone.js';

// The message and whether the canvas is still seen: hidden as an attribute is not enough when
// a style of the element's own shows it anyway.
function pageState() {
    const canvas = document.getElementById('canvas');
    const message = document.getElementById('message');
    return {
        text: message.textContent,
        messageShown: !message.hidden && getComputedStyle(message).display !== 'none',
        canvasShown: getComputedStyle(canvas).display !== 'none' && canvas.getClientRects().length > 0,
    };
}

async function shownMessage(phone) {
    await phone.waitForFunction(() => !document.getElementById('message').hidden,
        {timeout: 20000});
    return phone.evaluate(pageState);
}

// WebAssembly taken away before the page runs (as in a browser's locked-down mode; the engines
// have no setting that removes it).
webTest('a browser without WebAssembly gets a message, not a blank canvas', async (t) => {
    const phone = await t.open({beforeLoad: () => delete window.WebAssembly});
    await phone.goto(t.url(), {waitReady: false});
    const m = await shownMessage(phone);
    assert.match(m.text, /WebAssembly/);
    assert.equal(m.canvasShown, false, 'the canvas is not seen');
    await t.shot(phone, 'without-WebAssembly');
}, {touch: false});

// The game draws with Canvas 2D: WebGL switched off by the engine's own setting only leaves the
// page without the name of its renderer.
webTest('a browser without WebGL still shows the menu', async (t) => {
    const phone = await t.open({webgl: false});
    await phone.goto(t.url());
    // The menu's labels come in with its panel, a few frames after it.
    const d = await phone.waitFor('the menu with its labels', (m) =>
        m.panels.includes('MenuPanel') && m.labels.length > 0).catch(() => phone.dump());
    assert.ok(d.labels.length > 0, 'the menu writes its labels');
    const state = await phone.evaluate(pageState);
    assert.ok(state.canvasShown && !state.messageShown, 'the canvas, and no message');
    assert.deepEqual(errorLines(phone), []);
}, {touch: false});

// The game's own files, each lost on the way below.
const FILES = ['merrow.js', 'merrow.wasm', 'merrow.data'];

webTest('a game file that does not load gives a message', async (t) => {
    for (const file of FILES) {
        const phone = await t.open();
        t.server.lost.add(file);
        try {
            await phone.goto(t.url(), {waitReady: false});
            const m = await shownMessage(phone);
            assert.match(m.text, /could not be loaded|stopped/, `${file} lost`);
            assert.equal(m.canvasShown, false);
        } finally {
            t.server.lost.clear();
        }
        await phone.close();
    }
}, {touch: false});

// The page's messages and the game speak the player's language: the browser's, read as the game
// reads a platform's code; Chinese by its script, else by its region.
const LANGUAGES = [
    ['zh', /的浏览器/, '开始游戏'],
    ['zh-Hans-HK', /的浏览器/, '开始游戏'],
    ['zh-Hant-TW', /的瀏覽器/, '開始遊戲'],
    ['zh-HK', /的瀏覽器/, '開始遊戲'],
    ['fr-CA', /^Merrow a besoin d’un navigateur/, 'Jouer'],
    ['ja', /WebAssembly が動く/, 'プレイ'],
];

webTest('the page\'s messages and the game follow the browser\'s language', async (t) => {
    for (const [tag, message, play] of LANGUAGES) {
        const phone = await t.open({beforeLoad: (language) => {
            Object.defineProperty(Navigator.prototype, 'language', {get: () => language});
            Object.defineProperty(Navigator.prototype, 'languages', {get: () => [language]});
            if (location.hash === '#no-wasm') {
                delete window.WebAssembly;
            }
        }, beforeLoadArgs: [tag]});
        await phone.goto(t.url() + '#no-wasm', {waitReady: false});
        assert.match((await shownMessage(phone)).text, message, `${tag}: the page's message`);
        await phone.blank();
        await phone.goto(t.url());
        // The menu's labels come in with its panel.
        const menu = await phone.waitFor(`the menu in ${tag}`, (d) => d.panels.includes('MenuPanel') &&
            d.labels.includes(play)).catch(() => phone.dump());
        assert.ok(menu.labels.includes(play), `${tag}: the game's labels: ${menu.labels.join(' | ')}`);
        await phone.close();
    }
});

// A browser without one of the things the game can do without: it plays, and says which is
// missing in one console line.
const WITHOUT = [
    ['Web Locks', () => delete Navigator.prototype.locks, /Web Locks/],
    ['Web Audio', () => {
        delete window.AudioContext;
        delete window.webkitAudioContext;
    }, /audio/i],
    ['a service worker', () => delete Navigator.prototype.serviceWorker, /service worker/],
];

webTest('without Web Locks, Web Audio or a service worker the game plays and says so once',
    async (t) => {
        for (const [what, fault, says] of WITHOUT) {
            const phone = await t.open({beforeLoad: fault});
            await phone.goto(t.url());
            const d = await tapPlay(phone);
            assert.equal(d.guideStep, 0, `without ${what}: a new player's game`);
            const lines = phone.consoleLines.filter((l) => says.test(l));
            assert.equal(lines.length, 1, `without ${what}: one console line: ${lines.join(' / ')}`);
            assert.deepEqual(errorLines(phone), [], `without ${what}: nothing fails`);
            await phone.close();
        }
    });

// A browser that has WebGL shows the game and no message, whatever asks its canvas for another
// kind of context later: the page's probe must not take a worker's OffscreenCanvas without
// WebGL (WebKit's) for a browser without it.
webTest('with WebGL the game is shown and no message covers it', async (t) => {
    const phone = await t.open();
    await phone.goto(t.url());
    await phone.waitPanel('MenuPanel');
    // Other kinds of context asked of the game's canvas, which has its own already.
    await phone.evaluate(() => {
        const c = document.getElementById('canvas');
        for (const type of ['webgl', 'webgl2', 'experimental-webgl', '2d']) {
            c.getContext(type);
        }
    });
    // Time for the probe's worker to answer and for a message to come.
    await sleep(2000);
    const m = await phone.evaluate(pageState);
    assert.equal(m.messageShown, false, `no message: "${m.text}"`);
    assert.equal(m.canvasShown, true);
    assert.deepEqual(errorLines(phone), []);
}, {touch: false});

// The wasm and the data file are most of the download: a first visit asks the network for each
// once. The service worker, which keeps them for offline play, is switched off here, since its
// own copy is a download of its own.
webTest('a first visit fetches each of the game\'s files once', async (t) => {
    const phone = await t.open({beforeLoad: () => {
        // (about:blank, which Firefox runs this in too, has no service workers at all)
        if (window.ServiceWorkerContainer) {
            ServiceWorkerContainer.prototype.register = () =>
                Promise.reject(new Error('service workers are off in this test'));
        }
    }});
    const before = Object.fromEntries(FILES.map((f) => [f, t.server.count(f)]));
    await phone.goto(t.url());
    await phone.waitPanel('MenuPanel');
    await sleep(500);
    const fetched = Object.fromEntries(FILES.map((f) => [f, t.server.count(f) - before[f]]));
    assert.deepEqual(fetched, Object.fromEntries(FILES.map((f) => [f, 1])));
}, {touch: false});
