// The page's service worker: the first visit keeps every file of this build in a cache of its own, and
// from then on the game starts from that cache, with or without a network. A new build is a new worker
// (its version below changes with any file), which fills a new cache and drops the old ones.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'legdoctor-' + VERSION;

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches
            .open(CACHE)
            .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
            .then(() => self.skipWaiting()),
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches
            .keys()
            .then((keys) => Promise.all(keys.filter((k) => k.startsWith('legdoctor-') && k !== CACHE).map((k) => caches.delete(k))))
            .then(() => self.clients.claim()),
    );
});

// The game's own files come from the cache (its query, the command line, does not matter); anything else
// goes to the network.
self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    event.respondWith(
        caches.open(CACHE).then((cache) =>
            cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request)),
        ),
    );
});
