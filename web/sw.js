// Keeps the game's files so that it starts without a network and installs to a home screen.
// scripts/web-page stamps the two lines below for each build: the cache name changes with the
// files' contents, so a new build installs beside the old one and replaces it on the next visit.
'use strict';

const CACHE_NAME = 'merrow-unstamped';
const BUILD_FILES = [];
const CACHE_PREFIX = 'merrow-';

// The build's files, revalidated with the server (the page has just fetched them, so the HTTP
// cache answers without a second download; a file changed since is fetched anew).
self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(CACHE_NAME);
        await cache.addAll(BUILD_FILES.map((f) => new Request(f, {cache: 'no-cache'})));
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

// Cache first: the files of one build never change, and the query (?lang=..&seed=..) is read
// by the game, so it does not name another file. A page opened at the folder or with a query
// is the cached index.html. Anything the build does not hold goes to the network as usual.
self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
        return;
    }
    event.respondWith((async () => {
        const cache = await caches.open(CACHE_NAME);
        let hit = await cache.match(request, {ignoreSearch: true});
        if (!hit && request.mode === 'navigate') {
            hit = await cache.match('index.html');
        }
        return hit || fetch(request);
    })());
});
