// What a player's page offers and what an address can ask of it: the script hook only on a page
// opened for tests, and a canvas no larger than the screen.
import assert from 'node:assert/strict';

import {tapPlay} from './lib/flows.js';
import {webTest} from './lib/harness.js';
import {PHONE} from './lib/phone.js';

webTest('a player\'s page has no script hook; a page opened for tests has one', async (t) => {
    const phone = await t.open();
    await phone.goto(t.url());
    const player = await phone.evaluate(() => ({
        dump: typeof window.merrow.dump,
        run: typeof window.merrow.run,
        // The game's own export, called past the page's hook, refuses too.
        direct: (() => {
            const p = Module._merrow_page_run(0);
            const heap = Module.HEAPU8;
            const text = new TextDecoder().decode(heap.subarray(p, heap.indexOf(0, p)));
            Module._free(p);
            return text;
        })(),
    }));
    assert.equal(player.dump, 'function', 'the dump stays');
    assert.equal(player.run, 'undefined');
    assert.match(player.direct, /not opened for tests/);
    await tapPlay(phone);

    await phone.goto(t.url('testhook=1'));
    await phone.waitPanel('MenuPanel');
    assert.equal(await phone.run('click MenuPanel.OnStart'), '');
    await phone.waitFor('the game the hook started', (d) => d.panels.includes('GamePanel'));
    assert.ok(!phone.consoleLines.some((l) => /unknown parameter 'testhook'/.test(l)));
});

// Sizes an address may ask for, and the shape each keeps within the phone's 390 x 844 screen.
const SIZES = [
    ['8192x8192', 390, 390],
    ['64x8192', 6, 844],
    ['8192x64', 390, 3],
    ['300x500', 300, 500],
];

// The phone's screen, where the driver opens a window on a desktop's screen (firefox, WebKitGTK)
// rather than emulating a phone's.
function phoneScreen(width, height) {
    Object.defineProperty(Screen.prototype, 'width', {get: () => width, configurable: true});
    Object.defineProperty(Screen.prototype, 'height', {get: () => height, configurable: true});
}

webTest('a size larger than the screen is bound to it, and its drawable to the budget', async (t) => {
    const phone = await t.open({beforeLoad: phoneScreen, beforeLoadArgs: [PHONE.width, PHONE.height]});
    for (const [size, width, height] of SIZES) {
        await phone.goto(t.url(`size=${size}`));
        const c = await phone.evaluate(() => {
            const canvas = document.getElementById('canvas');
            return {cssW: canvas.clientWidth, cssH: canvas.clientHeight,
                pixels: canvas.width * canvas.height, screen: [screen.width, screen.height]};
        });
        assert.deepEqual([c.cssW, c.cssH], [width, height], `size=${size} on ${c.screen}`);
        // A software renderer draws here: the drawable holds its budget, far below the
        // screen's own device pixels.
        assert.ok(c.pixels <= PHONE.width * PHONE.height * PHONE.deviceScaleFactor ** 2,
            `size=${size}: ${c.pixels} pixels`);
        assert.ok(c.pixels <= 5.0e5 * 1.01, `size=${size}: ${c.pixels} pixels`);
    }
}, {touch: false});
