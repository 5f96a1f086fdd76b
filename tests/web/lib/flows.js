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
