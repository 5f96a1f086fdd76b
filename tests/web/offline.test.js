// Installable and offline: the service worker keeps the build, a reload without a network starts
// the game from it, and a new build takes the old one's place on the next visit.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {tapPlay} from './lib/flows.js';
import {ROOT, WEB_DIR, webTest} from './lib/harness.js';
import {serve} from './lib/server.js';

// Waits until the worker controls the page and returns the caches and what each holds.
async function controlledCaches(phone) {
    await phone.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await phone.waitForFunction(() => navigator.serviceWorker.controller !== null,
        {timeout: 10000});
    return phone.evaluate(async () => {
        const out = {};
        for (const name of await caches.keys()) {
            const cache = await caches.open(name);
            out[name] = (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
        }
        return out;
    });
}

function stampedWorker(dir) {
    const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
    return {
        name: sw.match(/^const CACHE_NAME = '([^']+)';$/m)[1],
        files: JSON.parse(sw.match(/^const BUILD_FILES = (.*);$/m)[1]).sort(),
    };
}

webTest('the manifest and the worker describe an installable build', async (t) => {
    const phone = await t.open();
    await phone.goto(t.url());
    const page = await phone.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        const res = await fetch(link.href);
        return {manifest: await res.json(), type: res.headers.get('content-type'),
            theme: document.querySelector('meta[name="theme-color"]').content};
    });
    const m = page.manifest;
    assert.equal(m.name, 'Merrow');
    assert.equal(m.display, 'standalone');
    assert.equal(m.orientation, 'portrait');
    assert.equal(m.theme_color, page.theme);
    for (const size of ['192x192', '512x512']) {
        const icon = m.icons.find((i) => i.sizes === size && i.purpose !== 'maskable');
        assert.ok(icon, `an icon of ${size}`);
        const png = fs.readFileSync(path.join(WEB_DIR, icon.src));
        assert.equal(png.readUInt32BE(16) + 'x' + png.readUInt32BE(20), size, `${icon.src} is ${size}`);
    }
    // The worker keeps every file of the build, and only them.
    const stamped = stampedWorker(WEB_DIR);
    for (const f of ['index.html', 'merrow.js', 'merrow.wasm', 'merrow.data', 'manifest.webmanifest']) {
        assert.ok(stamped.files.includes(f), `the worker keeps ${f}`);
    }
    const caches = await controlledCaches(phone);
    assert.deepEqual(Object.keys(caches), [stamped.name]);
    assert.deepEqual(caches[stamped.name], stamped.files);
}, {touch: false});

webTest('the worker keeps what the first visit fetched without fetching it again', async (t) => {
    const sent = t.server.sent.length;
    const phone = await t.open();
    await phone.goto(t.url());
    await controlledCaches(phone);
    // The page itself was asked for by another address, with the test's query. WebKit's worker
    // does not find in the HTTP cache what the page has just downloaded: what the page fetched
    // it is handed, and the rest the page never asks for.
    const once = stampedWorker(WEB_DIR).files.filter((f) => f !== 'index.html');
    const twice = once.filter((f) =>
        t.server.sent.slice(sent).filter((p) => p === '/' + f).length > 1);
    assert.deepEqual(twice, [], 'files whose bytes the first visit fetched twice');
    assert.deepEqual(await phone.evaluate(() => caches.has('merrow-page-copies')), false,
        'the page\'s copies are gone once the worker holds the build');
}, {touch: false});

webTest('offline, a reload still starts the game', async (t) => {
    const phone = await t.open();
    await phone.goto(t.url('seed=7'));
    await controlledCaches(phone);
    // The network gone: the server drops every connection.
    t.server.offline = true;
    try {
        const asked = t.server.refused.length;
        // With a query, as a link to the game would have one.
        await phone.goto(t.url('seed=8'));
        await tapPlay(phone);
        await phone.reload();
        await tapPlay(phone);
        // The browser may look for a new worker (sw.js) at a navigation; the game's files and
        // the page come from the cache.
        assert.deepEqual(t.server.refused.slice(asked).filter((f) => f !== '/sw.js'), [],
            'nothing of the build was asked of the network');
    } finally {
        t.server.offline = false;
    }
});

webTest('a new build replaces the old one on the next visit', async (t) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'merrow-build-'));
    fs.cpSync(WEB_DIR, dir, {recursive: true});
    const server = await serve(dir);
    try {
        const phone = await t.open({server});
        await phone.goto(server.url);
        const old = stampedWorker(dir);
        assert.deepEqual(Object.keys(await controlledCaches(phone)), [old.name]);

        // The next build: the game's script changed, the page stamped again.
        fs.appendFileSync(path.join(dir, 'merrow.js'), '\nwindow.merrowBuildMark = 2;\n');
        execFileSync(path.join(ROOT, 'scripts/web-page'), [dir], {stdio: 'pipe'});
        const next = stampedWorker(dir);
        assert.notEqual(next.name, old.name, 'a changed file gives a new cache name');

        // The visit after the change finds the new worker; the one after that runs its files.
        await phone.reload();
        await phone.waitForFunction(async (name) => {
            const keys = await caches.keys();
            return keys.length === 1 && keys[0] === name;
        }, {timeout: 15000, polling: 100}, next.name);
        await phone.reload();
        assert.equal(await phone.evaluate(() => window.merrowBuildMark), 2);
        await tapPlay(phone);
    } finally {
        await server.close();
        fs.rmSync(dir, {recursive: true, force: true});
    }
});
