// Every button answers. A build without the addresses of its pages (the store's rating page, the
// social pages, the maker's other games) says so when one is pressed; and sharing where the
// browser has no share sheet says where the picture and the text went.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {noMoveLevels, playGuide, tapPlay} from './lib/flows.js';
import {CLOCK, errorLines, webTest} from './lib/harness.js';
import {sleep} from './lib/phone.js';

async function overlayText(phone, what) {
    const text = await phone.waitForFunction(() => {
        const box = document.getElementById('merrow-overlay');
        return box && box.style.display !== 'none' && box.textContent;
    }, {timeout: 5000}).catch(() => null);
    assert.ok(text, `${what} shows a box`);
    return text;
}

async function closeOverlay(phone) {
    await phone.key('Enter');
    await phone.waitForFunction(() =>
        document.getElementById('merrow-overlay').style.display === 'none', {timeout: 5000});
    await sleep(200);
}

const NOT_HERE = 'Cette page n’est pas disponible dans cette version du jeu.';

const SETTINGS_PAGES = ['SettingPanel.OnRate', 'SettingPanel.OnFbLike', 'SettingPanel.OnTwitter',
    'SettingPanel.OnMoreGame'];

webTest('a page the build has no address for says so, in the player\'s language', async (t) => {
    const phone = await t.open();
    await phone.goto(t.url(`clock=${CLOCK}&lang=fr_FR`));
    await phone.waitPanel('MenuPanel');
    await sleep(700);
    await phone.tapControl('MenuPanel.OnSetting');
    await phone.waitPanel('SettingPanel');
    await sleep(700);
    for (const action of SETTINGS_PAGES) {
        await phone.tapControl(action);
        assert.match(await overlayText(phone, action), new RegExp(NOT_HERE), action);
        await closeOverlay(phone);
    }
    await phone.tapControl('SettingPanel.OnClose');
    await phone.waitFor('the menu', (d) => !d.panels.includes('SettingPanel'));
    // The pause screen's other game.
    await tapPlay(phone);
    await sleep(700);
    await phone.tapControl('GamePanel.OnPause');
    await phone.waitPanel('PausePanel');
    await sleep(700);
    await phone.tapControl('PausePanel.OnOtherGame');
    assert.match(await overlayText(phone, 'the other game'), new RegExp(NOT_HERE));
    assert.deepEqual(errorLines(phone), []);
});

webTest('the result: the fifth star, more games, and a share that says where it went',
    async (t) => {
        const downloads = path.join(t.dir, 'downloads');
        fs.mkdirSync(downloads, {recursive: true});
        const phone = await t.open({downloads, clipboard: true});
        await phone.goto(t.url(`clock=${CLOCK}&testhook=1`));
        await tapPlay(phone);
        const done = await playGuide(phone);
        assert.equal(await phone.run(`board ${noMoveLevels(done.board.cols, done.board.rows).join(' ')}`), '');
        await phone.waitPanel('RevivePanel', 10000);
        await sleep(700);
        await phone.tapControl('RevivePanel.OnClose');
        await phone.waitPanel('RatePanel', 15000);
        await sleep(800);
        await phone.tapControl('RatePanel.OnStar.5');
        assert.match(await overlayText(phone, 'the fifth star'),
            /This page is not available in this version of the game\./);
        await closeOverlay(phone);
        await phone.waitFor('the result screen', (d) =>
            d.panels.includes('PassPanel') && !d.panels.includes('RatePanel'), 10000);
        await sleep(800);

        await phone.tapControl('PassPanel.OnMoreGame');
        assert.match(await overlayText(phone, 'more games'), /not available in this version/);
        await closeOverlay(phone);

        await phone.tapControl('PassPanel.OnShare');
        const said = await overlayText(phone, 'the share');
        const file = said.match(/merrow-\d{8}-\d{6}\.png/);
        assert.ok(file, `the box names the picture: ${said}`);
        assert.match(said, /Picture saved to your downloads:/);
        assert.match(said, /Text copied: paste it where you like\./);
        const end = Date.now() + 5000;
        while (!fs.existsSync(path.join(downloads, file[0])) && Date.now() < end) {
            await sleep(100);
        }
        assert.ok(fs.existsSync(path.join(downloads, file[0])), 'the picture is in the downloads');
        const copied = await phone.clipboardText();
        assert.ok(copied.length > 0, 'the text is on the clipboard');
        await t.shot(phone, 'share-said');
        assert.deepEqual(errorLines(phone), []);
    }, {timeout: 240000});
