// Debian's WebKitGTK: its MiniBrowser driven through WebKitWebDriver (one browser a driver
// process) by selenium-webdriver, under the virtual display scripts/web-test starts, at
// GDK_SCALE 3 for the phone's device pixel ratio. The driver has no touch, so the tests' fingers
// are the mouse here, and no console events or scripts run before the page's own: the test
// server adds both to the page it serves (server.js).
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

import {Builder, Capabilities, Key, Origin} from 'selenium-webdriver';

import {PHONE, Phone, sleep} from './phone.js';

export function miniBrowserPath() {
    return process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
}

async function freePort() {
    const srv = net.createServer();
    await new Promise((r) => srv.listen(0, '127.0.0.1', r));
    const {port} = srv.address();
    await new Promise((r) => srv.close(r));
    return port;
}

async function startDriver(env = {}) {
    const port = await freePort();
    const proc = spawn('WebKitWebDriver', [`--port=${port}`], {
        stdio: ['ignore', 'ignore', 'pipe'],
        env: {...process.env, GDK_SCALE: String(PHONE.deviceScaleFactor), ...env},
    });
    let log = '';
    proc.stderr.on('data', (d) => {
        log = (log + d).slice(-2000);
    });
    const end = Date.now() + 15000;
    for (;;) {
        try {
            const res = await fetch(`http://127.0.0.1:${port}/status`);
            if (res.ok) {
                return {proc, url: `http://127.0.0.1:${port}`};
            }
        } catch {
            // not listening yet
        }
        if (Date.now() > end || proc.exitCode !== null) {
            proc.kill();
            throw new Error(`WebKitWebDriver did not start: ${log}`);
        }
        await sleep(100);
    }
}

const KEYS = {Escape: Key.ESCAPE, Enter: Key.ENTER};

// WebKitGTK names its WebGL renderer "Apple GPU" although it draws on the CPU here, so the game
// would draw every device pixel at a few frames a second. Named as the software renderer it is,
// the game keeps to the pixel budget as in the other engines (`ownRenderer` keeps the name).
function softwareRenderer() {
    // (a browser with WebGL switched off has neither)
    for (const type of [self.WebGLRenderingContext, self.WebGL2RenderingContext]) {
        if (!type) {
            continue;
        }
        const get = type.prototype.getParameter;
        type.prototype.getParameter = function (name) {
            return name === 0x9246 ? 'llvmpipe (WebKitGTK on the CPU)' : get.call(this, name);
        };
    }
}

class WebKitPhone extends Phone {
    constructor(driver, proc, server, session = {current: null}) {
        super();
        this.driver = driver;
        this.proc = proc;
        this.server = server;
        // The driver speaks to one tab at a time: the session says which, each tab its own.
        this.session = session;
        this.handle = null;
        this.closed = false;
        // Without touch the game reads the mouse once a frame, and WebKitGTK draws fewer frames
        // a second here than the others: a press and each move last a few frames each.
        this.pace = {hold: 150, step: 90};
        this.listener = (line) => this.consoleLines.push(line);
        server.console.add(this.listener);
    }

    // This tab the one the driver speaks to.
    async focus() {
        if (!this.handle) {
            this.handle = await this.driver.getWindowHandle();
            this.session.current = this.handle;
        }
        if (this.session.current !== this.handle) {
            await this.driver.switchTo().window(this.handle);
            this.session.current = this.handle;
        }
    }

    // The function runs as the page's own script; its value comes back as JSON.
    async evaluate(fn, ...args) {
        await this.focus();
        const r = await this.driver.executeAsyncScript(`
            const done = arguments[arguments.length - 1];
            const args = JSON.parse(arguments[0]);
            Promise.resolve().then(() => (${fn}).apply(null, args)).then(
                (v) => done({ok: true, v: v === undefined ? null : JSON.stringify(v)}),
                (e) => done({ok: false, e: String((e && e.stack) || e)}));`, JSON.stringify(args));
        if (!r.ok) {
            throw new Error(`in the page: ${r.e}`);
        }
        return r.v === null ? undefined : JSON.parse(r.v);
    }

    // The driver's load and reload at times return while the page being left is still shown;
    // Phone waits for the new one.
    async load(url) {
        await this.focus();
        await this.driver.get(url);
    }

    async reloadDocument() {
        await this.focus();
        await this.driver.navigate().refresh();
    }

    async url() {
        await this.focus();
        return this.driver.getCurrentUrl();
    }

    mouse() {
        return this.driver.actions({async: true});
    }

    async pointerDown(x, y) {
        await this.focus();
        return this.mouse().move({x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT})
            .press().perform();
    }

    async pointerMove(x, y) {
        await this.focus();
        return this.mouse().move({x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT,
            duration: 0}).perform();
    }

    async pointerUp() {
        await this.focus();
        return this.mouse().release().perform();
    }

    async key(name) {
        await this.focus();
        const k = KEYS[name] || name;
        await this.mouse().keyDown(k).keyUp(k).perform();
    }

    // The browser's back button; a step within the page is no navigation to wait for.
    async back() {
        await this.focus();
        await Promise.race([this.driver.navigate().back().catch(() => null), sleep(1500)]);
    }

    async resize(width, height) {
        await this.focus();
        await this.driver.manage().window().setRect({width, height});
    }

    // The window minimised, as a phone's app switcher sends the browser away: the page turns
    // hidden (neither another tab nor another window in front hides it in MiniBrowser under the
    // virtual display); restored, it is shown.
    async hide() {
        await this.focus();
        this.size = await this.driver.manage().window().getRect();
        await this.driver.manage().window().minimize();
        await this.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 5000});
    }

    async show() {
        await this.uncover();
        await this.waitForFunction(() => document.visibilityState === 'visible', {timeout: 5000});
    }

    async uncover() {
        if (this.size) {
            await this.resize(this.size.width, this.size.height);
            this.size = null;
        }
    }

    // A second page of the same browser, as a player opens the game twice: a window of its own,
    // since MiniBrowser runs no frames in a tab behind another. Both stay shown.
    async newTab() {
        await this.focus();
        await this.driver.switchTo().newWindow('window');
        const tab = new WebKitPhone(this.driver, null, this.server, this.session);
        tab.pace = this.pace;
        tab.handle = await this.driver.getWindowHandle();
        this.session.current = tab.handle;
        await tab.resize(PHONE.width, PHONE.height);
        return tab;
    }

    async screenshot() {
        await this.focus();
        return Buffer.from(await this.driver.takeScreenshot(), 'base64');
    }

    get alive() {
        return !this.closed;
    }

    async close() {
        if (this.closed) {
            return;
        }
        this.closed = true;
        this.server.console.delete(this.listener);
        if (!this.proc) {
            // a tab of another phone's browser
            await this.focus().then(() => this.driver.close()).catch(() => {});
            this.session.current = null;
            return;
        }
        this.server.inject.length = 0;
        await this.driver.quit().catch(() => {});
        this.proc.kill();
    }
}

export async function open(profileDir, options = {}) {
    const {server} = options;
    if (!server) {
        throw new Error('a WebKit phone needs the test server, which adds its console recorder');
    }
    server.record = true;
    if (!options.ownRenderer) {
        server.inject.push(`(${softwareRenderer})();`);
    }
    if (options.beforeLoad) {
        const args = JSON.stringify(options.beforeLoadArgs || []);
        server.inject.push(`(${options.beforeLoad}).apply(null, ${args});`);
    }
    // The browser saves a download to the user's download folder, which the XDG user
    // directories of its configuration name.
    const env = {};
    if (options.downloads) {
        env.XDG_CONFIG_HOME = path.join(profileDir, 'config');
        fs.mkdirSync(env.XDG_CONFIG_HOME, {recursive: true});
        fs.writeFileSync(path.join(env.XDG_CONFIG_HOME, 'user-dirs.dirs'),
            `XDG_DOWNLOAD_DIR="${options.downloads}"\n`);
    }
    const {proc, url} = await startDriver(env);
    const args = ['--automation', '--full-screen'];
    if (options.webgl === false) {
        args.push('--enable-webgl=false');
    }
    if (options.clipboard) {
        args.push('--javascript-can-access-clipboard=true');
    }
    const caps = new Capabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': {binary: miniBrowserPath(), args},
    });
    let driver;
    try {
        driver = await new Builder().usingServer(url).withCapabilities(caps).build();
    } catch (e) {
        proc.kill();
        throw e;
    }
    await driver.manage().setTimeouts({script: 60000, pageLoad: 60000});
    const phone = new WebKitPhone(driver, proc, server);
    await phone.resize(PHONE.width, PHONE.height);
    return phone;
}
