// A phone with the game's page open, in the engine MERROW_ENGINE names (lib/chromium.js,
// lib/firefox.js, lib/webkit.js), as 390 x 844 CSS pixels at device pixel ratio 3. Each engine
// gives the same few primitives: evaluate a function in the page, put a finger (or, where the
// driver has none, the mouse) down, move it and lift it, press a key, go back, send the page to
// the background and bring it back, resize, screenshot, load an address or the page again, and
// `newTab()`, a second page of the same browser and storage (in chromium and Firefox a tab in
// front, which hides the first; in WebKitGTK a window of its own, both shown). Everything a test
// does is built here from them; the game's state is read with window.merrow.dump().
import fs from 'node:fs';
import path from 'node:path';

import {boardPoints, controlPoint} from './layout.js';
import {decodePng} from './png.js';

export const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
export const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 ' +
    '(KHTML, like Gecko) Chrome/124.0.0.0 Mobile Safari/537.36';

// A blank page of the game's origin that the test server serves: there a test reads and writes
// the game's storage without the game running.
export const ASIDE = '/__aside.html';

// The key of the mark `leaveFor` puts on the document being left.
const LEAVING = 'merrowLeaving';

export function sleep(ms) {
    return new Promise((r) => setTimeout(r, ms));
}

export class Phone {
    constructor() {
        this.consoleLines = [];
    }

    // Goes to `url` and returns once the document at that address has committed and loaded.
    async navigate(url) {
        await this.leaveFor(() => this.load(url), new URL(url).href);
    }

    // Loads the page again and returns once the new document has loaded.
    async reloadPage() {
        await this.leaveFor(() => this.reloadDocument());
    }

    // Runs the driver's `go` and waits for the document it brings (at `target`, when given) to
    // load. A driver may return while the page being left is still shown, so that page is first
    // marked: a new document has no mark. A jump within the page (only the fragment changes)
    // keeps its document, and is told by the address alone.
    async leaveFor(go, target = null) {
        const mark = `${Date.now()}-${Math.random()}`;
        const from = await this.evaluate((key, value) => {
            document[key] = value;
            return location.href;
        }, LEAVING, mark).catch(() => null);
        await go();
        const inPage = from !== null && target !== null && new URL(target).hash !== '' &&
            from.split('#')[0] === target.split('#')[0];
        const byAddress = target !== null && (from === null || inPage);
        await this.waitForFunction((key, value, href, address) =>
            document.readyState === 'complete' &&
                (address ? location.href === href : document[key] !== value),
        {timeout: 60000, polling: 20}, LEAVING, from === null ? null : mark, target, byAddress);
    }

    // Navigates and waits until the game has drawn its first frame and offers its test hook.
    async goto(url, {waitReady = true} = {}) {
        await this.navigate(url);
        if (waitReady) {
            await this.waitReady();
        }
    }

    async reload() {
        await this.reloadPage();
        await this.waitReady();
    }

    // An empty page in place of the game's, so that the next goto is a start from nothing.
    async blank() {
        await this.navigate('about:blank');
    }

    async waitReady(timeout = 30000) {
        await this.waitForFunction(
            () => typeof window.merrowFirstFrame === 'number' && Boolean(window.merrow) &&
                typeof window.merrow.dump === 'function',
            {timeout, polling: 50});
    }

    // Polls `fn` in the page (with `args`) until it returns something true, and returns that.
    async waitForFunction(fn, {timeout = 30000, polling = 100} = {}, ...args) {
        const end = Date.now() + timeout;
        for (;;) {
            const v = await this.evaluate(fn, ...args).catch((e) => {
                // A page in the middle of a navigation has no document to ask yet.
                if (Date.now() > end) {
                    throw e;
                }
                return false;
            });
            if (v) {
                return v;
            }
            if (Date.now() > end) {
                throw new Error(`waited ${timeout} ms for ${fn.toString().slice(0, 200)}`);
            }
            await sleep(polling);
        }
    }

    async dump() {
        return this.evaluate(() => {
            const d = window.merrow.dump();
            return typeof d === 'string' ? JSON.parse(d) : d;
        });
    }

    // One script command, for checks and fixtures only; returns the game's error text or "".
    async run(line) {
        return this.evaluate((l) => window.merrow.run(l), line);
    }

    // Polls the dump until `test` holds; on time-out says what was awaited and the last state.
    // A dump that fails (the page between two documents, as when the browser loads it again
    // under a new service worker) is asked again until the time is up.
    async waitFor(what, test, timeout = 15000) {
        const end = Date.now() + timeout;
        let last = {};
        for (;;) {
            try {
                last = await this.dump();
            } catch (e) {
                if (Date.now() > end) {
                    throw e;
                }
                await sleep(100);
                continue;
            }
            if (test(last)) {
                return last;
            }
            if (Date.now() > end) {
                const shown = {...last, host: undefined, cells: undefined, controls: undefined};
                throw new Error(`waited ${timeout} ms for ${what}; last dump: ${JSON.stringify(shown)}`);
            }
            await sleep(50);
        }
    }

    async waitPanel(name, timeout) {
        return this.waitFor(`panel ${name}`, (d) => d.panels.includes(name), timeout);
    }

    async tap(x, y) {
        await this.pointerDown(x, y);
        await sleep(60);
        await this.pointerUp(x, y);
        await sleep(60);
    }

    // A finger drawn through the points, a few moves between each, at about a frame a move
    // (`pace`: the milliseconds of the press before the first move, and of each move).
    async swipe(points) {
        const {hold, step} = this.pace || {hold: 40, step: 18};
        const [first, ...rest] = points;
        await this.pointerDown(first.x, first.y);
        await sleep(hold);
        let at = first;
        for (const p of rest) {
            for (let i = 1; i <= 4; i++) {
                await this.pointerMove(at.x + (p.x - at.x) * i / 4, at.y + (p.y - at.y) * i / 4);
                await sleep(step);
            }
            at = p;
        }
        await sleep(hold);
        await this.pointerUp(at.x, at.y);
        await sleep(40);
    }

    // The centre of each board cell in CSS pixels, index x * rows + y, as the dump orders levels.
    async cellPoints(d) {
        const dump = d || await this.dump();
        const size = await this.canvasSize();
        return boardPoints(dump, size).map((p) => ({x: p.x + size.x, y: p.y + size.y}));
    }

    async drag(cells) {
        const d = await this.dump();
        const pts = await this.cellPoints(d);
        await this.swipe(cells.map(([c, r]) => pts[c * d.board.rows + r]));
    }

    // A tap on the shown control that calls `action` (e.g. "MenuPanel.OnStart").
    async tapControl(action) {
        const d = await this.dump();
        const size = await this.canvasSize();
        const p = controlPoint(d, action, size);
        if (!p) {
            throw new Error(`no control ${action} on the screen; panels ${d.panels.join(', ')}`);
        }
        await this.tap(p.x + size.x, p.y + size.y);
    }

    // The canvas's size in CSS pixels, and where it sits on the page (inside a phone's safe
    // area it does not start at the corner).
    async canvasSize() {
        return this.evaluate(() => {
            const c = document.getElementById('canvas');
            const box = c.getBoundingClientRect();
            return {w: c.clientWidth, h: c.clientHeight, x: box.left, y: box.top};
        });
    }

    // The tab killed, as a phone kills a tab in the background: no unload, no goodbye, only
    // what the page had stored by then stays. Where the driver cannot kill a tab, what the
    // store holds now is put back after the page has gone, so anything its going wrote is lost.
    async killTab() {
        const kept = await this.evaluate(() => Object.entries(localStorage));
        const aside = new URL(ASIDE, await this.url()).href;
        await this.navigate(aside);
        await this.evaluate((entries) => {
            localStorage.clear();
            for (const [k, v] of entries) {
                localStorage.setItem(k, v);
            }
        }, kept);
        await this.uncover();
    }

    // The text on the clipboard, on a phone opened with `clipboard: true`.
    async clipboardText() {
        return this.evaluate(() => navigator.clipboard.readText());
    }

    // The screen as PNG bytes (device pixels) and decoded.
    async capture(file) {
        const png = await this.screenshot();
        if (file) {
            fs.mkdirSync(path.dirname(file), {recursive: true});
            fs.writeFileSync(file, png);
        }
        return decodePng(png);
    }
}

// A phone of the engine under test on its own profile folder (the caller removes it after the
// phone closed). `webgl: false` switches WebGL off as the engine's own setting does; `args` are
// extra chromium switches; `beforeLoad` runs in every document before its own scripts; `server`
// is the test server, which serves what a driver without those hooks needs. `downloads` is the
// folder the browser saves downloads to without asking; `clipboard: true` lets the page read the
// clipboard and write it without a tap just before (as the tests read it).
export async function openPhone(engine, profileDir, options = {}) {
    const impl = await import(`./${engine}.js`);
    return impl.open(profileDir, options);
}
