// The service worker: keeps one version of the game (every file of the site, the build fills in
// the list and the version) in a cache named after that version, so the game starts with the
// network off; a new version served replaces it, and older caches are dropped. The player's
// progress is in IndexedDB, which this never touches.
"use strict";

const VERSION = "@VERSION@";
const FILES = ["@FILES@"];
const CACHE = "tingli-" + VERSION;
const PAGE_WAIT_MS = 4000; // how long a visit waits for the network's page before the kept one

// Only what is not there yet: the page has put the big files it downloaded into this cache.
self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const missing = [];
    for (const f of FILES) if (!(await cache.match(f))) missing.push(f);
    await cache.addAll(missing);
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("tingli-") && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page from the network first (it names the current version), the kept one when the network
// fails or is slow; every other file from the cache first (their names change with their bytes).
async function page(request) {
  const kept = await caches.open(CACHE).then((c) => c.match("./"));
  const network = fetch(request);
  if (!kept) return network;
  const late = new Promise((resolve) => setTimeout(resolve, PAGE_WAIT_MS, kept));
  return Promise.race([network.then((r) => (r.ok ? r : kept)).catch(() => kept), late]);
}

async function file(request) {
  const kept = await caches.match(request, { ignoreSearch: true });
  return kept || fetch(request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (new URL(request.url).pathname.endsWith("/sw.js")) return;
  event.respondWith(request.mode === "navigate" ? page(request) : file(request));
});
