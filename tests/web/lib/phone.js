// Debian's chromium, headless, as a phone (390 x 844 CSS pixels at device pixel ratio 3, touch),
// with the game's page open. Input is real: touches go through the DevTools protocol as a
// touch screen would send them; the game's state is read with window.merrow.dump().
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {boardPoints, controlPoint} from './layout.js';
import {decodePng} from './png.js';

export const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 ' +
    '(KHTML, like Gecko) Chrome/124.0.0.0 Mobile Safari/537.36';

export function chromiumPath() {
    if (process.env.CHROMIUM) {
        return process.env.CHROMIUM;
    }
    for (const name of ['chromium', 'chromium-browser']) {
        try {
            return execFileSync('which', [name], {encoding: 'utf8'}).trim();
        } catch {
            // not on PATH under this name
        }
    }
    if (fs.existsSync('/usr/bin/chromium')) {
        return '/usr/bin/chromium';
    }
    throw new Error('chromium was not found on PATH nor at /usr/bin/chromium (apt-get install chromium)');
}

// One browser on a profile folder of its own (the caller removes it after the browser closed).
// A test that needs storage across restarts of the browser passes the same folder again.
export async function launch(profileDir, extraArgs = []) {
    const args = [
        '--use-angle=swiftshader',
        // Without it chromium warns that its automatic software WebGL goes away; this says we
        // mean SwiftShader, the only WebGL a machine without a GPU has.
        '--enable-unsafe-swiftshader',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--no-first-run',
        '--no-default-browser-check',
        '--mute-audio',
        ...extraArgs,
    ];
    // Chromium refuses to start its sandbox as root; as any other user it keeps it.
    if (process.getuid && process.getuid() === 0) {
        args.push('--no-sandbox');
    }
    return puppeteer.launch({
        executablePath: chromiumPath(),
        headless: true,
        args,
        userDataDir: profileDir,
        protocolTimeout: 60000,
    });
}

export class Phone {
    constructor(browser) {
        this.browser = browser;
        this.consoleLines = [];
    }

    static async open(profileDir, extraArgs) {
        const browser = await launch(profileDir, extraArgs);
        const phone = new Phone(browser);
        const pages = await browser.pages();
        await phone.useTab(pages.length ? pages[0] : await browser.newPage());
        return phone;
    }

    async useTab(page) {
        this.page = page;
        page.on('console', (m) => this.consoleLines.push(`[${m.type()}] ${m.text()}`));
        page.on('pageerror', (e) => this.consoleLines.push(`[pageerror] ${e.message}`));
        page.on('requestfailed', (r) =>
            this.consoleLines.push(`[requestfailed] ${r.url()} ${r.failure()?.errorText}`));
        await page.setUserAgent(PHONE_AGENT);
        await page.setViewport(PHONE);
        this.cdp = await page.createCDPSession();
    }

    // The tab's renderer killed, as a phone kills a tab in the background: no unload, no
    // goodbye; then a new tab of the same browser, which sees what was stored.
    async crashTab() {
        await this.cdp.send('Page.crash').catch(() => {});
        const dead = this.page;
        await this.useTab(await this.browser.newPage());
        await dead.close().catch(() => {});
    }

    // Navigates and waits until the game has drawn its first frame and offers its test hook.
    async goto(url, {waitReady = true} = {}) {
        await this.page.goto(url, {waitUntil: 'load', timeout: 60000});
        if (waitReady) {
            await this.waitReady();
        }
    }

    async reload() {
        await this.page.reload({waitUntil: 'load', timeout: 60000});
        await this.waitReady();
    }

    async waitReady(timeout = 30000) {
        await this.page.waitForFunction(
            () => typeof window.merrowFirstFrame === 'number' && window.merrow &&
                typeof window.merrow.dump === 'function',
            {timeout, polling: 50});
    }

    async dump() {
        return this.page.evaluate(() => {
            const d = window.merrow.dump();
            return typeof d === 'string' ? JSON.parse(d) : d;
        });
    }

    // One script command, for checks and fixtures only; returns the game's error text or "".
    async run(line) {
        return this.page.evaluate((l) => window.merrow.run(l), line);
    }

    // Polls the dump until `test` holds; on time-out says what was awaited and the last state.
    async waitFor(what, test, timeout = 15000) {
        const end = Date.now() + timeout;
        let last;
        for (;;) {
            last = await this.dump();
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

    // Touch input, in CSS pixels of the page.
    async touch(type, x, y) {
        const touchPoints = type === 'touchEnd' ? [] :
            [{x, y, id: 0, radiusX: 6, radiusY: 6, force: 1}];
        await this.cdp.send('Input.dispatchTouchEvent', {type, touchPoints});
    }

    async tap(x, y) {
        await this.touch('touchStart', x, y);
        await sleep(60);
        await this.touch('touchEnd', x, y);
        await sleep(60);
    }

    // A finger drawn through the points, a few moves between each, at about a frame a move.
    async swipe(points) {
        const [first, ...rest] = points;
        await this.touch('touchStart', first.x, first.y);
        await sleep(40);
        let at = first;
        for (const p of rest) {
            for (let i = 1; i <= 4; i++) {
                await this.touch('touchMove', at.x + (p.x - at.x) * i / 4, at.y + (p.y - at.y) * i / 4);
                await sleep(18);
            }
            at = p;
        }
        await sleep(40);
        await this.touch('touchEnd', at.x, at.y);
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
        return this.page.evaluate(() => {
            const c = document.getElementById('canvas');
            const box = c.getBoundingClientRect();
            return {w: c.clientWidth, h: c.clientHeight, x: box.left, y: box.top};
        });
    }

    // The page sent behind another tab and brought back, as a phone's app switcher does: the
    // document really turns hidden and fires visibilitychange.
    async hide() {
        this.cover = await this.browser.newPage();
        await this.cover.bringToFront();
        await this.page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 5000});
    }

    async show() {
        await this.page.bringToFront();
        await this.page.waitForFunction(() => document.visibilityState === 'visible', {timeout: 5000});
        if (this.cover) {
            await this.cover.close();
            this.cover = null;
        }
    }

    // The screen as PNG bytes (device pixels) and decoded.
    async capture(file) {
        const png = Buffer.from(await this.page.screenshot({type: 'png'}));
        if (file) {
            fs.mkdirSync(path.dirname(file), {recursive: true});
            fs.writeFileSync(file, png);
        }
        return decodePng(png);
    }

    async close() {
        if (this.browser.connected) {
            await this.browser.close().catch(() => {});
        }
    }
}

export function sleep(ms) {
    return new Promise((r) => setTimeout(r, ms));
}
