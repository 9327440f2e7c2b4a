// The page's service worker: the first visit keeps the files the game starts with in a cache of its own,
// and from then on the game starts from that cache, with or without a network. The packs that come later
// (the levels') are kept as the page fetches them, and all of them once the page asks for the rest (after
// the title has shown), one at a time at low priority. A new build is a new worker (its version below
// changes with any file), which fills a new cache and drops the old ones. Its downloads ask the host whether
// the browser's copy is current ("no-cache", not "reload"), so what the page has just fetched comes once.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const LATER = @LATER@;
const CACHE = 'legdoctor-' + VERSION;
const OURS = new Set([...FILES, ...LATER].map((f) => new URL(f, self.registration.scope).pathname));

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches
            .open(CACHE)
            .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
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

// Whatever of LATER is not kept yet, one file after the other so that the game's own fetches go first.
let filling = null;
function fill() {
    if (!filling) {
        filling = caches.open(CACHE).then(async (cache) => {
            for (const f of LATER) {
                if (await cache.match(f)) continue;
                const response = await fetch(new Request(f, { cache: 'no-cache', priority: 'low' }));
                if (!response.ok) throw new Error(f + ': ' + response.status);
                await cache.put(f, response);
            }
        });
        filling.catch(() => {
            filling = null;
        });
    }
    return filling;
}

self.addEventListener('message', (event) => {
    if (event.data !== 'fill') return;
    const tell = (what) => event.source && event.source.postMessage(what);
    event.waitUntil(fill().then(() => tell('filled'), (e) => tell('not filled: ' + e)));
});

// The game's own files come from the cache (its query, the command line, does not matter), and a pack
// fetched from the network is kept on its way to the page; anything else goes to the network.
self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    const path = new URL(event.request.url).pathname;
    event.respondWith(
        caches.open(CACHE).then((cache) =>
            cache.match(event.request, { ignoreSearch: true }).then((hit) => {
                if (hit) return hit;
                return fetch(event.request).then((response) => {
                    if (response.ok && OURS.has(path)) cache.put(path, response.clone());
                    return response;
                });
            }),
        ),
    );
});
