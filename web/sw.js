// Keeps this version of the game for offline play. Each version has its own cache, named by
// scripts/web after the files' checksum; a new version fills its own cache while the old one
// still serves, and removes the old cache once it takes over, so a page never mixes versions.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES_JSON@;
const CACHE = "hayloft-" + VERSION;

self.addEventListener("install", event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES.map(f => new Request(f, { cache: "reload" })))));
});

self.addEventListener("activate", event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("hayloft-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// A page that starts while a new version waits asks it to take over (before the game runs).
self.addEventListener("message", event => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: request.mode === "navigate" });
    return hit || fetch(request);
  })());
});
