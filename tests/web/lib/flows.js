// What a player does in several tests, done by touch and checked with the dump.
import assert from 'node:assert/strict';

import {findPair, guideChain, level, neighbours, settled} from './board.js';
import {sleep} from './phone.js';

// From the menu to a running game by a tap on Play.
export async function tapPlay(phone) {
    const menu = await phone.waitPanel('MenuPanel');
    assert.ok(menu.frame > 0, 'the game counts frames');
    // The menu's buttons take a press only once its panel has come in.
    await sleep(700);
    await phone.tapControl('MenuPanel.OnStart');
    return phone.waitFor('a running game after Play', (d) =>
        d.panels.includes('GamePanel') && !d.panels.includes('MenuPanel') && d.status === 'RUN');
}

// The four guide boards played through by following the hand, one drag each.
export async function playGuide(phone) {
    let d = await phone.dump();
    assert.equal(d.guideStep, 0, 'a new player starts with the guide');
    for (let step = 0; step < 4; step++) {
        const chain = guideChain(step, d.board.cols, d.board.rows);
        d = await phone.waitFor(`the dots of guide step ${step}`, (s) =>
            s.guideStep === step && s.board.levels.length > 0 &&
            chain.every(([x, y]) => level(s, x, y) >= 0));
        // The panel's slide must be over before a finger lands where the dots rest.
        await sleep(step === 0 ? 700 : 150);
        await phone.drag(chain);
        d = await phone.waitFor(`guide step ${step + 1} after the drag`, (s) => s.guideStep === step + 1);
    }
    return phone.waitFor('the board filled after the guide', (s) => settled(s) && s.status === 'RUN');
}

// One merge of two neighbouring equal dots on a settled board; returns the dump after it settled.
export async function mergeOnce(phone) {
    const before = await phone.waitFor('a settled board', (s) => settled(s) && s.status === 'RUN');
    // Every cell has its dot at once, but the dots still fall into place and the board takes no
    // touch until they rest: a tenth of a second per cell of the longest fall. A game that says
    // whether it is settling has been waited for already.
    if (typeof before.settling !== 'boolean') {
        await sleep(1000);
    }
    const pair = findPair(before);
    assert.ok(pair, 'the board has a move');
    await phone.drag(pair);
    const after = await phone.waitFor('the score of the merge', (s) => s.score > before.score);
    return phone.waitFor('the board settled after the merge', (s) =>
        settled(s) && s.score === after.score && s.shownScore === s.score);
}

// Levels for a board on which no two neighbours match: each cell takes the lowest level that
// none of its neighbours already has.
export function noMoveLevels(cols, rows) {
    const levels = new Array(cols * rows).fill(-1);
    for (let x = 0; x < cols; x++) {
        for (let y = 0; y < rows; y++) {
            const used = new Set(neighbours(x, y, cols, rows).map(([nx, ny]) => levels[nx * rows + ny]));
            let l = 0;
            while (used.has(l)) {
                l++;
            }
            levels[x * rows + y] = l;
        }
    }
    return levels;
}

// A running game ended: a board without a move, the revive declined, the result screen, and
// the rating prompt the first result asks once closed with "Not now". Returns the dump of the
// result screen and whether the prompt came.
export async function finishGame(phone) {
    const d = await phone.dump();
    assert.equal(await phone.run(`board ${noMoveLevels(d.board.cols, d.board.rows).join(' ')}`), '');
    await phone.waitPanel('RevivePanel', 10000);
    await sleep(700);
    await phone.tapControl('RevivePanel.OnClose');
    const result = await phone.waitPanel('PassPanel', 10000);
    // The result counts its score up first; the prompt follows.
    const end = Date.now() + 8000;
    let s = result;
    while (!s.panels.includes('RatePanel') && Date.now() < end) {
        await sleep(200);
        s = await phone.dump();
    }
    const asked = s.panels.includes('RatePanel');
    if (asked) {
        await sleep(700);
        await phone.tapControl('RatePanel.OnClose');
        await phone.waitFor('the rating prompt closed', (x) => !x.panels.includes('RatePanel'));
    }
    return {result, asked};
}
