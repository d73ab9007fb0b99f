// The page's service worker (sw.js; the build puts self.siteworkBuild, this build's id and
// files, ahead of it). It keeps one build for offline visits: installing copies every file of
// its build into a cache of that build's name, activating drops the caches of older builds.
// The page itself is asked of the network first, so an online visit always finds the newest
// build (whose files have other names), and comes from the cache when the network fails; every
// other file of the site is named by its content and comes from the cache when it is there.
'use strict';

const build = self.siteworkBuild;
const kPrefix = 'sitework-';
const cacheName = kPrefix + build.id;

self.addEventListener('install', (event) => {
  // Most files are in the browser's own cache from the visit that registered the worker.
  event.waitUntil(
    caches
      .open(cacheName)
      .then((cache) => cache.addAll(build.files))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith(kPrefix) && k !== cacheName).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(
      fetch(request).catch(() =>
        caches.open(cacheName).then((cache) => cache.match('./')).then((page) => page || Response.error())),
    );
    return;
  }
  event.respondWith(
    caches
      .open(cacheName)
      .then((cache) => cache.match(request))
      .then((hit) => hit || fetch(request)),
  );
});
