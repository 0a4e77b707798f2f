// The page's service worker: keeps the game's files of one build in a cache named after the
// build, so that after one visit the game plays with the network off. The build writes the
// cache's name and its files where the two markers stand; a new build thus brings a new
// worker, which fetches all of its files afresh before it takes over and then drops the
// caches of older builds.
"use strict";

var CACHE = "@BREVANT_CACHE@";
var FILES = [@BREVANT_FILES@];
var CACHE_PREFIX = "brevant-";

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the browser's HTTP cache, which may still hold an older build's files.
    return cache.addAll(FILES.map(function (file) { return new Request(file, { cache: "reload" }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(CACHE_PREFIX) === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The game's own files come from this build's cache, the page's address as its index.html;
// anything else goes to the network as usual.
self.addEventListener("fetch", function (event) {
  if (event.request.method !== "GET") return;
  var url = new URL(event.request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var file = url.pathname.slice(scope.pathname.length) || "index.html";
  if (FILES.indexOf(file) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(file).then(function (kept) { return kept || fetch(event.request); });
  }));
});
