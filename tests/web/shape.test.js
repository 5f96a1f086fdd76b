// The shape of the screen a phone gives the page: held sideways, a phone's landscape viewport is
// too short for the portrait screens, so the page asks to turn it and the game waits; a tablet or
// a desktop window keeps the portrait screen between bars, where copies of the theme's backdrop
// meet without a seam. On a phone with a notch and a home indicator the canvas stays inside the
// safe area.
import assert from 'node:assert/strict';

import {tapPlay} from './lib/flows.js';
import {CLOCK, errorLines, webTest} from './lib/harness.js';
import {PHONE, sleep} from './lib/phone.js';
import {colourShare, columnSteps} from './lib/png.js';

// The page's own colour (page.css), the menu's paper.
const PAGE_COLOUR = 0xFBF6EA;

// The viewport's size in CSS pixels decides, whatever the screen's density.
const SHAPES = [
    ['a phone held sideways', {width: 844, height: 390}, true],
    ['a small phone held sideways', {width: 667, height: 375}, true],
    ['a tablet held sideways', {width: 1180, height: 820}, false],
    ['a desktop window', {width: 1280, height: 720}, false],
];

function sidewaysCard(phone) {
    return phone.evaluate(() => {
        const card = document.getElementById('merrow-sideways');
        return card && !card.hidden ? card.textContent : null;
    });
}

webTest('held sideways a phone asks to be turned and the game waits; tablets and desktops play',
    async (t) => {
        const phone = await t.open();
        await phone.goto(t.url(`clock=${CLOCK}&lang=fr_FR`));
        await tapPlay(phone);
        for (const [name, shape, asks] of SHAPES) {
            // A resize holds the browser's frames back for a while (longer on a slow machine),
            // and the media query that shows the card is evaluated with the next frame: wait
            // for the page rather than for a time.
            await phone.resize(shape.width, shape.height);
            if (asks) {
                await phone.waitForFunction(() => {
                    const card = document.getElementById('merrow-sideways');
                    return card && !card.hidden;
                }, {timeout: 15000});
                await sleep(400);
                const before = await phone.dump();
                await sleep(600);
                const after = await phone.dump();
                assert.equal(await sidewaysCard(phone),
                    'Tournez votre téléphone à la verticale pour jouer.',
                    `${name}: the card asks, in the player's language`);
                assert.equal(after.frame, before.frame, `${name}: the game waits`);
                await t.shot(phone, name.replace(/\W+/g, '-'));
            } else {
                const before = await phone.dump();
                await phone.waitFor(`${name}: the game goes on`, (d) => d.frame > before.frame + 5);
                assert.equal(await sidewaysCard(phone), null, `${name}: no card`);
            }
            // Upright again, the same game goes on.
            const last = (await phone.dump()).frame;
            await phone.resize(PHONE.width, PHONE.height);
            await phone.waitForFunction(() => {
                const card = document.getElementById('merrow-sideways');
                return !card || card.hidden;
            }, {timeout: 15000});
            const upright = await phone.waitFor(`${name}, then upright: the game runs`, (d) =>
                d.frame > last + 5 && d.status === 'RUN' && d.panels.includes('GamePanel'));
            assert.equal(upright.guideStep, 0);
        }
        assert.deepEqual(errorLines(phone), []);
    });

webTest('in a wide window the backdrop\'s copies beside the screen meet without a seam, in every theme',
    async (t) => {
        const phone = await t.open();
        await phone.resize(1280, 720);
        await phone.goto(t.url(`clock=${CLOCK}&lang=fr_FR`));
        await phone.waitPanel('MenuPanel');
        // The other themes' pictures come after the first frame.
        await phone.waitForFunction(() => window.Module.merrowLateComing === false,
            {timeout: 20000});
        await sleep(700);
        const first = (await phone.dump()).theme;
        let theme = first;
        do {
            await sleep(800);
            const img = await t.shot(phone, `wide-theme-${theme}`);
            const span = Math.round(img.width / await phone.evaluate(() => innerWidth));
            // Between the menu's settings button and its theme button only the backdrop
            // shows, across the whole window. A seam steps by tens there; the picture by a
            // few at most.
            const band = {x: 0, y: img.height * 0.75, w: img.width, h: img.height * 0.12};
            assert.deepEqual(columnSteps(img, band, span, 5), [],
                `theme ${theme}: no column steps from the next at most of the band's rows`);
            await phone.tapControl('TopPanel.OnTheme');
            theme = (await phone.waitFor('the next theme', (d) => d.theme !== theme)).theme;
        } while (theme !== first);
        assert.deepEqual(errorLines(phone), []);
    });

webTest('a phone opened sideways starts behind the card and plays once upright', async (t) => {
    const phone = await t.open();
    await phone.resize(844, 390);
    await phone.goto(t.url(`clock=${CLOCK}`));
    assert.equal(await sidewaysCard(phone), 'Turn your phone upright to play.');
    const first = await phone.dump();
    await sleep(500);
    assert.equal((await phone.dump()).frame, first.frame, 'the game waits');
    await phone.resize(PHONE.width, PHONE.height);
    await tapPlay(phone);
    assert.deepEqual(errorLines(phone), []);
});

webTest('with a notch and a home indicator the canvas keeps inside the safe area', async (t) => {
    const phone = await t.open();
    const insets = {top: 47, bottom: 34, left: 0, right: 0};
    await phone.cdp.send('Emulation.setSafeAreaInsetsOverride', {insets});
    await phone.goto(t.url(`clock=${CLOCK}`));
    await phone.waitPanel('MenuPanel');
    const box = await phone.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {top: r.top, bottom: r.bottom, left: r.left, right: r.right};
    });
    assert.deepEqual(box, {top: insets.top, bottom: PHONE.height - insets.bottom, left: 0,
        right: PHONE.width});
    // The page's colour fills the bands under the status bar and the home indicator.
    const img = await t.shot(phone, 'safe-area-menu');
    const dpr = PHONE.deviceScaleFactor;
    for (const [name, y, h] of [['status bar', 0, insets.top],
        ['home indicator', PHONE.height - insets.bottom, insets.bottom]]) {
        const band = {x: 0, y: y * dpr, w: img.width, h: h * dpr};
        assert.ok(colourShare(img, band, PAGE_COLOUR, 4) > 0.99, `the ${name}'s band is the page's`);
    }
    // The game lays its screen out for the canvas it has, and a tap lands where it aims.
    await tapPlay(phone);
    await sleep(600);
    await t.shot(phone, 'safe-area-game');
    assert.deepEqual(errorLines(phone), []);
}, {engines: ['chromium'], why: 'only chromium emulates a notch\'s safe area (DevTools protocol)'});
