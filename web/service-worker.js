// The page with the network absent: the site's files, cached at install and
// served from the cache. A new build is a new worker with a cache of its
// own; it waits until the page asks it to take over (web/offline.js), then
// removes the caches of the builds before it.
'use strict';

// The build puts VERSION and FILES here (web/stamp_worker.py).

const PREFIX = 'vorline-';
const CACHE = PREFIX + VERSION;
const scope = new URL(self.registration.scope);
const page = scope.href;
const cached = new Set(Object.keys(FILES).map((name) => new URL(name, scope).href));

self.addEventListener('install', (event) => {
  // Past the browser's own cache, checked against the build's hashes.
  const requests = Object.entries(FILES).map(
    ([name, integrity]) => new Request(name, { cache: 'reload', integrity }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith(PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  // The page whatever its query (?NO87=...), by either of its addresses.
  const address = url.origin + url.pathname;
  const key = address === page || address === page + 'index.html' ? page : address;
  if (!cached.has(key)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key))
    .then((response) => response || fetch(request)));
});
