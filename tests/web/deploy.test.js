// The service worker on a real site: a build still on its way to the server never replaces a
// working one, a page whose kept files do not start gets them again from the network, and the
// worker answers only the game's own page, leaving the site's other pages to the server.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {tapPlay} from './lib/flows.js';
import {ROOT, WEB_DIR, webTest} from './lib/harness.js';
import {serve} from './lib/server.js';

// A copy of the build on a server of its own, which the test may change as a deploy would.
async function site(t, fn) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'merrow-site-'));
    fs.cpSync(WEB_DIR, dir, {recursive: true});
    const server = await serve(dir);
    try {
        await fn(dir, server);
    } finally {
        await server.close();
        fs.rmSync(dir, {recursive: true, force: true});
    }
}

async function controlled(phone) {
    await phone.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await phone.waitForFunction(() => navigator.serviceWorker.controller !== null,
        {timeout: 10000});
}

const cacheNames = (phone) => phone.evaluate(() => caches.keys());
const stampedName = (dir) =>
    fs.readFileSync(path.join(dir, 'sw.js'), 'utf8').match(/^const CACHE_NAME = '([^']+)';$/m)[1];

// Asks the browser to look for a new worker and waits until that one is in charge or was
// thrown away; gives its end state, or 'none' when the worker file had not changed.
function updateWorker(phone) {
    return phone.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        await reg.update().catch(() => {});
        const w = reg.installing || reg.waiting;
        if (!w) {
            return 'none';
        }
        const end = () => w.state === 'activated' || w.state === 'redundant';
        if (!end()) {
            await new Promise((resolve) => w.addEventListener('statechange', () => end() && resolve()));
        }
        return w.state;
    });
}

webTest('a build cut off on its way to the server does not replace the one that works', async (t) => {
    await site(t, async (dir, server) => {
        const phone = await t.open({server});
        await phone.goto(server.url);
        await controlled(phone);
        const old = stampedName(dir);

        // The next build: sw.js is up, merrow.wasm only half of it.
        fs.appendFileSync(path.join(dir, 'merrow.js'), '\nwindow.merrowBuildMark = 2;\n');
        execFileSync(path.join(ROOT, 'scripts/web-page'), [dir], {stdio: 'pipe'});
        const wasm = fs.readFileSync(path.join(dir, 'merrow.wasm'));
        fs.writeFileSync(path.join(dir, 'merrow.wasm'), wasm.subarray(0, wasm.length >> 1));
        assert.equal(await updateWorker(phone), 'redundant', 'the new worker does not install');
        assert.deepEqual(await cacheNames(phone), [old], 'the old build stays kept');
        await phone.reload();
        assert.equal(await phone.evaluate(() => window.merrowBuildMark), undefined);
        await tapPlay(phone);

        // The upload completes: the next look for a new worker installs the new build whole.
        fs.writeFileSync(path.join(dir, 'merrow.wasm'), wasm);
        assert.equal(await updateWorker(phone), 'activated');
        assert.deepEqual(await cacheNames(phone), [stampedName(dir)]);
        await phone.reload();
        assert.equal(await phone.evaluate(() => window.merrowBuildMark), 2);
        await tapPlay(phone);
    });
});

// What a worker of an earlier build could have kept: the first half of merrow.wasm.
async function keepCutWasm(phone) {
    await phone.evaluate(async () => {
        const [name] = await caches.keys();
        const cache = await caches.open(name);
        const whole = await (await cache.match('merrow.wasm')).arrayBuffer();
        await cache.put('merrow.wasm', new Response(whole.slice(0, whole.byteLength >> 1),
            {headers: {'Content-Type': 'application/wasm'}}));
    });
}

// Each load of the page counted in the tab's session storage, which a reload keeps.
const LOADS = 'merrow.test.loads';
function countLoads(key) {
    sessionStorage.setItem(key, String(Number(sessionStorage.getItem(key) || 0) + 1));
}
const resetLoads = (phone) => phone.evaluate((key) => sessionStorage.setItem(key, '0'), LOADS);
const loads = (phone) => phone.evaluate((key) => Number(sessionStorage.getItem(key)), LOADS);

webTest('a page whose kept files do not start loads them again from the network, once', async (t) => {
    await site(t, async (dir, server) => {
        const phone = await t.open({server, beforeLoad: countLoads, beforeLoadArgs: [LOADS]});
        await phone.goto(server.url);
        await controlled(phone);

        // The server's files are whole: one reload from the network, and the game starts.
        await keepCutWasm(phone);
        const served = server.served.length;
        await resetLoads(phone);
        await phone.reload();
        assert.equal(await loads(phone), 2, 'one reload made by the page');
        assert.ok(server.served.slice(served).includes('/merrow.wasm'), 'the wasm came from the network');
        await tapPlay(phone);
        // A worker installs again and keeps the files whole.
        await controlled(phone);
        const again = await phone.evaluate(async () => {
            const [name] = await caches.keys();
            const hit = await (await caches.open(name)).match('merrow.wasm');
            return hit ? (await hit.arrayBuffer()).byteLength : 0;
        });
        assert.equal(again, fs.statSync(path.join(dir, 'merrow.wasm')).size);

        // The server's wasm cut off too: the page tries the network once, then says so.
        await keepCutWasm(phone);
        const wasm = fs.readFileSync(path.join(dir, 'merrow.wasm'));
        fs.writeFileSync(path.join(dir, 'merrow.wasm'), wasm.subarray(0, wasm.length >> 1));
        await resetLoads(phone);
        await phone.reloadPage();
        await phone.waitForFunction(() => !document.getElementById('message').hidden,
            {timeout: 20000});
        await new Promise((r) => setTimeout(r, 1000));
        assert.equal(await loads(phone), 2, 'no more than one reload');
    });
});

// The site around the game, on the same server: pages of its own beside and below the game's.
const SITE_PAGES = {
    'other.html': 'another page of the site',
    'blog/index.html': 'the blog',
};
// Each address after the game's first visit, and what answers it.
const ADDRESSES = [
    ['', 'game'],
    ['index.html', 'game'],
    ['?lang=fr&seed=3', 'game'],
    ['index.html?seed=4', 'game'],
    ['other.html', SITE_PAGES['other.html']],
    ['blog/', SITE_PAGES['blog/index.html']],
    ['missing.html', 404],
    ['deep/path/x', 404],
];

webTest('the worker answers only the game\'s own page and leaves the site\'s others alone', async (t) => {
    await site(t, async (dir, server) => {
        for (const [file, text] of Object.entries(SITE_PAGES)) {
            fs.mkdirSync(path.dirname(path.join(dir, file)), {recursive: true});
            fs.writeFileSync(path.join(dir, file), `<!doctype html><title>${text}</title><p>${text}</p>`);
        }
        const phone = await t.open({server});
        await phone.goto(server.url);
        await controlled(phone);
        const wrong = [];
        for (const [address, expected] of ADDRESSES) {
            const missing = server.missing.length;
            await phone.navigate(server.url + address);
            const got = await phone.evaluate(() =>
                (document.getElementById('canvas') ? 'game' : document.body.textContent.trim()));
            // The browser shows a page of its own for the server's 404.
            const notFound = got !== 'game' &&
                server.missing.slice(missing).includes(new URL(server.url + address).pathname);
            const answer = expected === 404 && notFound ? 404 : got;
            if (answer !== expected) {
                wrong.push(`/${address}: ${answer} for ${expected}`);
            }
        }
        assert.deepEqual(wrong, []);
    });
}, {touch: false});
