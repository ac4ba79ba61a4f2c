// The page with the network absent: the site's files, cached at install and
// served from the cache. The install takes what the page has fetched already
// from the browser's cache, where its bytes are this build's. A new build is
// a new worker with a cache of its own; it waits until the page asks it to
// take over (web/offline.js), then removes the caches of the builds before it.
'use strict';

// The build puts VERSION and FILES here (web/stamp_worker.py).

const PREFIX = 'vorline-';
const CACHE = PREFIX + VERSION;
const scope = new URL(self.registration.scope);
const page = scope.href;
const cached = new Set(Object.keys(FILES).map((name) => new URL(name, scope).href));

// A file of this build: from the browser's cache when it holds one whose
// bytes have the build's hash (the page's own fetch of it), else from the
// server, past that cache; checked against the hash either way.
function fetchFile(name, integrity) {
  const fetchOk = (cache) => fetch(new Request(name, { cache, integrity }))
    .then((response) => (response.ok ? response : Promise.reject(new Error(name))));
  return fetchOk('force-cache').catch(() => fetchOk('reload'));
}

self.addEventListener('install', (event) => {
  // Every file first, then the cache: a failed install stores none of them.
  const files = Object.entries(FILES);
  event.waitUntil(Promise.all(files.map(([name, integrity]) => fetchFile(name, integrity)))
    .then((responses) => caches.open(CACHE).then((cache) => Promise.all(
      responses.map((response, i) => cache.put(files[i][0], response))))));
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
