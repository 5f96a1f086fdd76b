// Keeps the game's files so that it starts without a network and installs to a home screen.
// scripts/web-page stamps the four lines below for each build: the cache name changes with the
// files' contents, so a new build installs beside the old one and replaces it on the next visit.
'use strict';

const CACHE_NAME = 'merrow-unstamped';
const BUILD_FILES = [];
// Each file's hash as the build wrote it: a file cut off or changed on the server (a build
// still on its way up) fails its fetch, so this worker does not install and the one before it
// keeps serving its own build whole.
const FILE_INTEGRITY = {};
// The address the page asks for a file by, where it is not the file's name (the game's script,
// named with its hash): fetched by that address, the file comes from the HTTP cache the page
// just filled, not a second time from the network.
const FETCHED_AS = {};
const CACHE_PREFIX = 'merrow-';

// What a first visit's page fetched itself, kept for the install (see the page).
const PAGE_COPIES = 'merrow-page-copies';

// The page's copy of `file`, when it has the bytes this build names; otherwise null.
async function pageCopy(file) {
    try {
        if (!FILE_INTEGRITY[file] || !(await caches.has(PAGE_COPIES))) {
            return null;
        }
        const hit = await (await caches.open(PAGE_COPIES)).match(file);
        if (!hit) {
            return null;
        }
        const bytes = await hit.arrayBuffer();
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
        if ('sha256-' + btoa(String.fromCharCode(...digest)) !== FILE_INTEGRITY[file]) {
            return null;
        }
        return new Response(bytes, {status: hit.status, statusText: hit.statusText,
            headers: hit.headers});
    } catch {
        return null;
    }
}

// The build's files: the page's copies, or else revalidated with the server (the page has just
// fetched them, so the HTTP cache answers without a second download; a file changed since is
// fetched anew).
self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(CACHE_NAME);
        try {
            // All fetched before any is kept, so that a build is kept whole or not at all.
            const got = await Promise.all(BUILD_FILES.map(async (f) => {
                const copy = await pageCopy(f);
                if (copy) {
                    return [f, copy];
                }
                const response = await fetch(new Request(FETCHED_AS[f] || f,
                    {cache: 'no-cache', integrity: FILE_INTEGRITY[f] || ''}));
                if (!response.ok) {
                    throw new TypeError(`${f}: ${response.status}`);
                }
                return [f, response];
            }));
            await Promise.all(got.map(([f, response]) => cache.put(f, response)));
            await caches.delete(PAGE_COPIES);
        } catch (e) {
            // This build is not installed: nothing of it stays.
            await caches.delete(CACHE_NAME);
            await caches.delete(PAGE_COPIES);
            throw e;
        }
        await self.skipWaiting();
    })());
});

// Earlier builds' caches go once this build is in charge.
self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        const names = await caches.keys();
        await Promise.all(names
            .filter((n) => n.startsWith(CACHE_PREFIX) && n !== CACHE_NAME)
            .map((n) => caches.delete(n)));
        await self.clients.claim();
    })());
});

// The build file a request names, relative to the worker's folder, or null for anything else:
// the site's other pages and files, in this folder or below it, are none of the game's.
// Navigations are the game's only at the folder itself and at index.html; the query
// (?lang=..&seed=..) is read by the game and names no other file.
function buildFile(request) {
    const url = new URL(request.url);
    const scope = new URL(self.registration.scope);
    if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) {
        return null;
    }
    const file = url.pathname.slice(scope.pathname.length);
    if (request.mode === 'navigate') {
        return file === '' || file === 'index.html' ? 'index.html' : null;
    }
    return BUILD_FILES.includes(file) ? file : null;
}

// Cache first, as the files of one build never change; everything else goes to the network
// untouched.
self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET') {
        return;
    }
    const file = buildFile(request);
    if (!file) {
        return;
    }
    event.respondWith((async () => {
        const cache = await caches.open(CACHE_NAME);
        const hit = await cache.match(file);
        return hit || fetch(request);
    })());
});
