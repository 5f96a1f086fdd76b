// What every browser test shares: the built folder served on 127.0.0.1, phones of the engine
// under test (MERROW_ENGINE) opened on it, and the artifacts. A failing test keeps its
// screenshots and each page's console log in build/web-tests/<engine>/<test>/; a passing one
// leaves only the screenshots it was asked to keep.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {ENGINE, INPUT_NOTE} from './engine.js';
import {openPhone} from './phone.js';
import {serve} from './server.js';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const WEB_DIR = path.resolve(process.env.MERROW_WEB_DIR || path.join(ROOT, 'build/web'));
export const ARTIFACTS = path.resolve(process.env.MERROW_WEB_ARTIFACTS ||
    path.join(ROOT, 'build/web-tests', ENGINE));
export {ENGINE};

// A fixed clock keeps the year's-end theme out of screenshots taken in late December.
export const CLOCK = '2026-06-15T10:00:00';

let server = null;
export async function webServer() {
    if (!server) {
        if (!fs.existsSync(path.join(WEB_DIR, 'index.html'))) {
            throw new Error(`${WEB_DIR} has no index.html: build it with scripts/web`);
        }
        server = await serve(WEB_DIR);
    }
    return server;
}
after(async () => {
    if (server) {
        await server.close();
    }
});

function slug(name) {
    return name.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');
}

// Options for every test of the file that calls it (each test file runs in a process of its
// own), as for a file whose tests run in some engines only.
let fileDefaults = {};
export function webTestDefaults(options) {
    fileDefaults = options;
}

// A test given a context: `url(query)`, `open({profile, webgl, beforeLoad, args})` for a phone
// (lib/phone.js; a profile name keeps the browser's storage across `restart`), `shot(phone,
// label)` for a screenshot in the test's folder and `keep(phone, name)` for one that stays in
// build/web-tests/<engine>/ when the test passes.
//
// Options: `engines`, the engines the test runs in (all by default), with `why` it needs them,
// which the name of the skipped test says; `touch: false` for a test that puts no finger on
// the screen, whose name then need not say how an engine without touch was driven.
export function webTest(name, fn, given = {}) {
    const options = {...fileDefaults, ...given};
    if (options.engines && !options.engines.includes(ENGINE)) {
        test(`${name} [${ENGINE}: skipped, ${options.why}]`, {skip: options.why}, () => {});
        return;
    }
    const title = options.touch === false ? name : name + INPUT_NOTE;
    test(title, {timeout: options.timeout || 180000}, async () => {
        const dir = path.join(ARTIFACTS, slug(name));
        fs.rmSync(dir, {recursive: true, force: true});
        fs.mkdirSync(dir, {recursive: true});
        const phones = [];
        const profiles = fs.mkdtempSync(path.join(os.tmpdir(), 'merrow-web-'));
        const web = await webServer();
        let shots = 0;
        const ctx = {
            dir,
            server: web,
            url: (query = '') => web.url + (query ? `?${query}` : ''),
            async open({profile, ...more} = {}) {
                const folder = path.join(profiles, profile || `fresh-${phones.length}`);
                const p = await openPhone(ENGINE, folder, {server: web, ...more});
                phones.push(p);
                return p;
            },
            // The same profile in a new browser, as after a phone closed the browser.
            async restart(phone, profile) {
                await phone.close();
                return ctx.open({profile});
            },
            async shot(phone, label) {
                shots++;
                return phone.capture(path.join(dir, `${String(shots).padStart(2, '0')}-${label}.png`));
            },
            async keep(phone, file) {
                const img = await phone.capture(path.join(ARTIFACTS, file));
                return img;
            },
        };
        try {
            await fn(ctx);
        } catch (e) {
            for (const [i, p] of phones.entries()) {
                const tag = phones.length > 1 ? `-${i}` : '';
                fs.writeFileSync(path.join(dir, `console${tag}.log`), p.consoleLines.join('\n') + '\n');
                if (p.alive) {
                    await p.capture(path.join(dir, `failed${tag}.png`)).catch(() => {});
                    const d = await p.dump().catch(() => null);
                    if (d) {
                        fs.writeFileSync(path.join(dir, `dump${tag}.json`), JSON.stringify(d, null, 1));
                    }
                }
            }
            throw e;
        } finally {
            for (const p of phones) {
                await p.close();
            }
            fs.rmSync(profiles, {recursive: true, force: true});
        }
        fs.rmSync(dir, {recursive: true, force: true});
    });
}

// Console lines that say something is wrong: errors, and the game's own warnings.
export function errorLines(phone) {
    return phone.consoleLines.filter((l) => l.startsWith('[error]') || l.startsWith('[pageerror]'));
}

// What the page threw among `lines`. Firefox also reports, as the page's, each request through
// the worker that the browser cut off (a navigation away, the worker taking over in the middle
// of one): the browser's line, not the page's.
export function thrownLines(lines) {
    return lines.filter((l) => l.startsWith('[pageerror]') &&
        !/A ServiceWorker intercepted the request/.test(l));
}
