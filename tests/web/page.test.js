// The page around the game: a browser that cannot run it, or files that do not arrive, get a
// short message on the page instead of a blank canvas.
import assert from 'node:assert/strict';

import {tapPlay} from './lib/flows.js';
import {errorLines, webTest} from './lib/harness.js';

async function shownMessage(phone) {
    await phone.page.waitForFunction(() => !document.getElementById('message').hidden,
        {timeout: 20000});
    return phone.page.evaluate(() => ({
        text: document.getElementById('message').textContent,
        canvasShown: !document.getElementById('canvas').hidden,
    }));
}

// WebAssembly taken away before the page runs (as in a browser's locked-down mode; chromium has
// no switch that removes it).
webTest('a browser without WebAssembly gets a message, not a blank canvas', async (t) => {
    const phone = await t.open();
    await phone.page.evaluateOnNewDocument(() => delete window.WebAssembly);
    await phone.goto(t.url(), {waitReady: false});
    const m = await shownMessage(phone);
    assert.match(m.text, /WebAssembly/);
    assert.equal(m.canvasShown, false);
    await t.shot(phone, 'without-WebAssembly');
});

// The game draws with Canvas 2D: WebGL switched off by chromium's own switch only leaves the
// page without the name of its renderer.
webTest('a browser without WebGL still shows the menu', async (t) => {
    const phone = await t.open({args: ['--disable-webgl', '--disable-webgl2']});
    await phone.goto(t.url());
    const d = await phone.waitPanel('MenuPanel');
    assert.ok(d.labels.length > 0, 'the menu writes its labels');
    const shown = await phone.page.evaluate(() => !document.getElementById('canvas').hidden &&
        document.getElementById('message').hidden);
    assert.ok(shown, 'the canvas, and no message');
    assert.deepEqual(errorLines(phone), []);
});

// Each of the game's files lost on the way.
const LOST = ['merrow.js', 'merrow.wasm', 'merrow.data'];

webTest('a game file that does not load gives a message', async (t) => {
    for (const file of LOST) {
        const phone = await t.open();
        await phone.page.setRequestInterception(true);
        phone.page.on('request', (r) => (new URL(r.url()).pathname.endsWith('/' + file) ?
            r.abort('connectionfailed') : r.continue()));
        await phone.goto(t.url(), {waitReady: false});
        const m = await shownMessage(phone);
        assert.match(m.text, /could not be loaded|stopped/, `${file} lost`);
        assert.equal(m.canvasShown, false);
        await phone.close();
    }
});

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
        const phone = await t.open();
        await phone.page.evaluateOnNewDocument((language) => {
            Object.defineProperty(Navigator.prototype, 'language', {get: () => language});
            Object.defineProperty(Navigator.prototype, 'languages', {get: () => [language]});
            if (location.hash === '#no-wasm') {
                delete window.WebAssembly;
            }
        }, tag);
        await phone.goto(t.url() + '#no-wasm', {waitReady: false});
        assert.match((await shownMessage(phone)).text, message, `${tag}: the page's message`);
        await phone.page.goto('about:blank');
        await phone.goto(t.url());
        const menu = await phone.waitPanel('MenuPanel');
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
            const phone = await t.open();
            await phone.page.evaluateOnNewDocument(fault);
            await phone.goto(t.url());
            const d = await tapPlay(phone);
            assert.equal(d.guideStep, 0, `without ${what}: a new player's game`);
            const lines = phone.consoleLines.filter((l) => says.test(l));
            assert.equal(lines.length, 1, `without ${what}: one console line: ${lines.join(' / ')}`);
            assert.deepEqual(errorLines(phone), [], `without ${what}: nothing fails`);
            await phone.close();
        }
    });
