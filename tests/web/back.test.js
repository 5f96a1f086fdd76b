// The browser's back button as a web player expects it: on the menu it leaves the page; on the
// other screens it is the game's back key; a box of the page's own (the best scores, a notice)
// closes first. Escape is the game's back key everywhere and never leaves the page.
import assert from 'node:assert/strict';

import {CLOCK, errorLines, webTest} from './lib/harness.js';
import {ASIDE, sleep} from './lib/phone.js';

const BACK_KEYS = [
    ['the history back', (phone) => phone.back()],
    ['Escape', (phone) => phone.key('Escape')],
];

function overlayShown(phone) {
    return phone.evaluate(() => {
        const box = document.getElementById('merrow-overlay');
        return !!box && box.style.display !== 'none';
    });
}

webTest('on the menu the back button leaves the page, and Escape stays', async (t) => {
    const phone = await t.open();
    // The page the player came from.
    const before = new URL(ASIDE, t.url()).href;
    await phone.goto(before, {waitReady: false});
    await phone.goto(t.url(`clock=${CLOCK}`));
    await phone.waitPanel('MenuPanel');
    await sleep(700);
    const game = await phone.url();

    await phone.key('Escape');
    await sleep(500);
    assert.equal(await phone.url(), game, 'Escape leaves the page where it is');
    assert.ok((await phone.dump()).panels.includes('MenuPanel'), 'and the menu stays');

    // A tap first, as a player's: the page's entry is made again at a touch.
    const {w, h} = await phone.canvasSize();
    await phone.tap(w / 2, h * 0.06);
    // (What the page left for logs is its own: a favicon it has not, say.)
    // The page before has no favicon, and chromium may report its 404 late.
    const errors = errorLines(phone).filter((l) =>
        l !== '[error] Failed to load resource: the server responded with a status of 404 (Not Found)');
    await phone.back();
    const end = Date.now() + 10000;
    while (await phone.url() !== before && Date.now() < end) {
        await sleep(100);
    }
    assert.equal(await phone.url(), before, 'the back button leaves the game for the page before');
    assert.deepEqual(errors, []);
});

for (const [name, press] of BACK_KEYS) {
    webTest(`with the page's box open, ${name} closes the box and nothing else`, async (t) => {
        const phone = await t.open();
        await phone.goto(t.url(`clock=${CLOCK}`));
        await phone.waitPanel('MenuPanel');
        await sleep(700);
        await phone.tapControl('MenuPanel.OnSetting');
        await phone.waitPanel('SettingPanel');
        await sleep(700);
        const url = await phone.url();
        await phone.tapControl('SettingPanel.OnRank');
        await phone.waitForFunction(() => {
            const box = document.getElementById('merrow-overlay');
            return box && box.style.display !== 'none';
        }, {timeout: 5000});
        await press(phone);
        await sleep(600);
        assert.equal(await overlayShown(phone), false, `${name} closes the best scores`);
        const d = await phone.dump();
        assert.ok(d.panels.includes('SettingPanel'), `${name} leaves the settings underneath`);
        assert.equal(await phone.url(), url, `${name} stays on the page`);
        // With the box closed, it is the back key again: the settings close.
        await press(phone);
        await phone.waitFor(`the menu after ${name}`, (s) =>
            !s.panels.includes('SettingPanel') && s.panels.includes('MenuPanel'));
        assert.equal(await phone.url(), url);
        assert.deepEqual(errorLines(phone), []);
    });
}
