// Debian's chromium, headless, driven over the DevTools protocol by puppeteer-core. Touches go
// through the protocol as a touch screen sends them.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import puppeteer from 'puppeteer-core';

import {PHONE, PHONE_AGENT, Phone} from './phone.js';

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

// One browser on a profile folder of its own. A test that needs storage across restarts of the
// browser passes the same folder again.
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

// What puppeteer drives alike in chromium and in firefox: pages, scripts, keys, screenshots.
export class PuppeteerPhone extends Phone {
    constructor(browser, options) {
        super();
        this.browser = browser;
        this.options = options;
    }

    async useTab(page) {
        this.page = page;
        page.on('console', (m) => this.consoleLines.push(`[${m.type()}] ${m.text()}`));
        page.on('pageerror', (e) => this.consoleLines.push(`[pageerror] ${e.message}`));
        page.on('requestfailed', (r) =>
            this.consoleLines.push(`[requestfailed] ${r.url()} ${r.failure()?.errorText}`));
        await page.setUserAgent(PHONE_AGENT).catch(() => {});
        await page.setViewport(PHONE);
        if (this.options.beforeLoad) {
            await page.evaluateOnNewDocument(this.options.beforeLoad,
                ...(this.options.beforeLoadArgs || []));
        }
    }

    async evaluate(fn, ...args) {
        return this.page.evaluate(fn, ...args);
    }

    async load(url) {
        await this.page.goto(url, {waitUntil: 'load', timeout: 60000});
    }

    async reloadDocument() {
        await this.page.reload({waitUntil: 'load', timeout: 60000});
    }

    async url() {
        return this.page.url();
    }

    // Touches as a touch screen sends them (the protocol's touch events in chromium, WebDriver
    // BiDi's touch pointer in firefox).
    pointerDown(x, y) {
        return this.page.touchscreen.touchStart(x, y);
    }

    pointerMove(x, y) {
        return this.page.touchscreen.touchMove(x, y);
    }

    pointerUp() {
        return this.page.touchscreen.touchEnd();
    }

    async key(name) {
        await this.page.keyboard.press(name);
    }

    async resize(width, height) {
        await this.page.setViewport({...PHONE, width, height});
    }

    // The page sent behind another tab and brought back, as a phone's app switcher does: the
    // document really turns hidden and fires visibilitychange.
    async hide() {
        this.cover = await this.browser.newPage();
        await this.cover.bringToFront();
        await this.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 5000});
    }

    async show() {
        await this.uncover();
        await this.waitForFunction(() => document.visibilityState === 'visible', {timeout: 5000});
    }

    async uncover() {
        await this.page.bringToFront();
        if (this.cover) {
            await this.cover.close();
            this.cover = null;
        }
    }

    // A second tab of the same browser, as a player opens the game twice.
    async newTab() {
        const tab = new this.constructor(this.browser, this.options);
        tab.ownsBrowser = false;
        await tab.useTab(await this.browser.newPage());
        return tab;
    }

    async screenshot() {
        return Buffer.from(await this.page.screenshot({type: 'png'}));
    }

    async close() {
        if (this.ownsBrowser === false) {
            await this.page.close().catch(() => {});
        } else if (this.browser.connected) {
            await this.browser.close().catch(() => {});
        }
    }

    get alive() {
        return this.browser.connected && !this.page.isClosed();
    }
}

class ChromiumPhone extends PuppeteerPhone {
    async useTab(page) {
        await super.useTab(page);
        this.cdp = await page.createCDPSession();
    }


    // The browser's back button: a step back in the tab's history.
    async back() {
        const {currentIndex, entries} = await this.cdp.send('Page.getNavigationHistory');
        if (currentIndex < 1) {
            throw new Error('the tab has no history entry to go back to');
        }
        await this.cdp.send('Page.navigateToHistoryEntry', {entryId: entries[currentIndex - 1].id});
    }

    // The tab's renderer killed, as a phone kills a tab in the background; then a new tab of
    // the same browser, which sees what was stored.
    async killTab() {
        // The command gets no answer from a renderer it killed: the page's crash event says it
        // is done.
        const crashed = new Promise((resolve) => this.page.once('error', resolve));
        this.cdp.send('Page.crash').catch(() => {});
        await Promise.race([crashed, new Promise((resolve) => setTimeout(resolve, 10000))]);
        const dead = this.page;
        await this.useTab(await this.browser.newPage());
        await dead.close().catch(() => {});
    }
}

export async function open(profileDir, options = {}) {
    const args = [...(options.args || [])];
    if (options.webgl === false) {
        args.push('--disable-webgl', '--disable-webgl2');
    }
    const browser = await launch(profileDir, args);
    if (options.downloads) {
        const session = await browser.target().createCDPSession();
        await session.send('Browser.setDownloadBehavior',
            {behavior: 'allow', downloadPath: options.downloads});
    }
    if (options.clipboard) {
        await browser.defaultBrowserContext().overridePermissions(new URL(options.server.url).origin,
            ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    }
    const phone = new ChromiumPhone(browser, options);
    const pages = await browser.pages();
    await phone.useTab(pages.length ? pages[0] : await browser.newPage());
    return phone;
}

