// Keeps the page's files for a visit without a network: every request goes to
// the server first, and what it answers is kept; only when the server cannot
// be reached is the kept copy given. A new build therefore reaches a visitor
// at the next visit online, file by file, with nothing to bump.
'use strict';

const CACHE = 'kelvinos2-page';
const FILES = ['./', 'index.html', 'page.css', 'page.js', 'timeline.js', 'captions.js', 'kelvinos2.js',
               'kelvinos2.wasm', 'KELV2.PCX', 'GARRA.PCX', 'SCEN2.PCX', 'description.html', 'description.js'];

self.addEventListener('install', (event) => {
  // One file that cannot be had (a picture missing from the page) leaves the others kept.
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(FILES.map((file) => cache.add(file).catch(() => {}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

async function answer(request) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request);
    if (response.ok && response.type === 'basic') await cache.put(request, response.clone());
    return response;
  } catch (error) {
    // The address's ?start= is the page's, not another file.
    const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request));
});
