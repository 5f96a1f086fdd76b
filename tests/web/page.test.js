// The page around the game: a browser that cannot run it, or files that do not arrive, get a
// short message on the page instead of a blank canvas.
import assert from 'node:assert/strict';

import {webTest} from './lib/harness.js';

async function shownMessage(phone) {
    await phone.page.waitForFunction(() => !document.getElementById('message').hidden,
        {timeout: 20000});
    return phone.page.evaluate(() => ({
        text: document.getElementById('message').textContent,
        canvasShown: !document.getElementById('canvas').hidden,
    }));
}

// Browsers that lack what the game needs: WebGL switched off by chromium's own switch, and
// WebAssembly taken away before the page runs (as in a browser's locked-down mode; chromium has
// no switch that removes it).
const MISSING = [
    ['WebGL', ['--disable-webgl', '--disable-webgl2'], null, /WebGL/],
    ['WebAssembly', [], () => delete window.WebAssembly, /WebAssembly/],
];

webTest('a browser without WebGL or WebAssembly gets a message, not a blank canvas', async (t) => {
    for (const [what, args, before, says] of MISSING) {
        const phone = await t.open({args});
        if (before) {
            await phone.page.evaluateOnNewDocument(before);
        }
        await phone.goto(t.url(), {waitReady: false});
        const m = await shownMessage(phone);
        assert.match(m.text, says, `without ${what}`);
        assert.equal(m.canvasShown, false);
        await t.shot(phone, `without-${what}`);
        await phone.close();
    }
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
