// Where to touch. The dump's own geometry (`screen`, `cells`, `controls`: the points the script
// commands `down C R` and `click` use, in the game's screen units) is used when the game offers
// it; otherwise the points are worked out from the game's layout, which this file then mirrors:
// a 720-unit wide canvas at least 16:9 tall, centred and letterboxed in the page; the board
// centred on it with rows 100 units apart, columns 86.6 apart, odd columns half a row higher and
// row 0 at the bottom.
const REFERENCE_WIDTH = 720;
const MIN_ASPECT = 16 / 9;
const CELL_HEIGHT = 100;
const CELL_WIDTH = CELL_HEIGHT * 0.5 * 1.732;

// The controls the tests press, at their resting places on the canvas (units from the centre,
// y up), for a game that does not list its controls in the dump.
const CONTROLS = {
    'MenuPanel.OnStart': [0, -80],
    'MenuPanel.OnSetting': [0, -240],
    'GamePanel.OnPause': [262, 400],
    'PausePanel.OnResume': [0, 300],
    'PausePanel.OnBack': [0, -70],
    'RevivePanel.OnClose': [0, -260],
    'PassPanel.OnGoOn': [0, -120],
    'RatePanel.OnClose': [0, -160],
};

// Canvas units (centre origin, y up) to CSS pixels of a page of size {w, h}.
export function canvasToCss(size, cx, cy) {
    const canvasH = Math.max(REFERENCE_WIDTH * size.h / size.w, REFERENCE_WIDTH * MIN_ASPECT);
    const scale = Math.min(size.w / REFERENCE_WIDTH, size.h / canvasH);
    const offX = (size.w - REFERENCE_WIDTH * scale) / 2;
    const offY = (size.h - canvasH * scale) / 2;
    return {x: offX + (cx + REFERENCE_WIDTH / 2) * scale, y: offY + (canvasH / 2 - cy) * scale};
}

// CSS pixels per canvas unit.
export function canvasScale(size) {
    const canvasH = Math.max(REFERENCE_WIDTH * size.h / size.w, REFERENCE_WIDTH * MIN_ASPECT);
    return Math.min(size.w / REFERENCE_WIDTH, size.h / canvasH);
}

function screenToCss(dump, size, x, y) {
    return {x: x * size.w / dump.screen.w, y: y * size.h / dump.screen.h};
}

export function hasGeometry(dump) {
    return Boolean(dump.screen && Array.isArray(dump.cells) && Array.isArray(dump.controls));
}

// One point per cell, index x * rows + y.
export function boardPoints(dump, size) {
    const {cols, rows} = dump.board;
    if (dump.screen && Array.isArray(dump.cells) && dump.cells.length === cols * rows) {
        return dump.cells.map(([x, y]) => screenToCss(dump, size, x, y));
    }
    const width = CELL_WIDTH * cols;
    const height = CELL_HEIGHT * (rows + 0.5);
    const pts = [];
    for (let x = 0; x < cols; x++) {
        for (let y = 0; y < rows; y++) {
            const baseY = (x % 2 === 0 ? CELL_HEIGHT / 2 : CELL_HEIGHT) - height / 2;
            pts.push(canvasToCss(size, CELL_WIDTH / 2 - width / 2 + x * CELL_WIDTH,
                baseY + y * CELL_HEIGHT));
        }
    }
    return pts;
}

export function controlPoint(dump, action, size) {
    if (dump.screen && Array.isArray(dump.controls)) {
        const c = dump.controls.find((k) => k.action === action);
        return c ? screenToCss(dump, size, c.x, c.y) : null;
    }
    const at = CONTROLS[action];
    return at ? canvasToCss(size, at[0], at[1]) : null;
}

// A rectangle of the canvas (centre and size in canvas units, y up; `share` of its size) in
// device pixels of a screenshot of a page of `page` CSS pixels at its device pixel ratio.
export function screenRegion(cx, cy, w, h, share = 1, page = {w: 390, h: 844, dpr: 3}) {
    const c = canvasToCss(page, cx, cy);
    const s = canvasScale(page) * page.dpr;
    return {x: c.x * page.dpr - w * share * s / 2, y: c.y * page.dpr - h * share * s / 2,
        w: w * share * s, h: h * share * s};
}
