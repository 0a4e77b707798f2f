// The page's service worker: keeps the game's files of one build in a cache named after the
// build, so that after one visit the game plays with the network off. The build writes the
// cache's name, its files and each file's SHA-256 where the three markers stand; a new
// build thus brings a new worker, which gathers its files before it takes over and then
// drops the caches of older builds. A copy that does not match its digest is never served
// while the server has a whole one, and the cache is mended with it.
"use strict";

var CACHE = "@BREVANT_CACHE@";
var FILES = [@BREVANT_FILES@];
var DIGESTS = {
  @BREVANT_DIGESTS@
};
var CACHE_PREFIX = "brevant-";
var INDEX = "index.html";

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
    return (b < 16 ? "0" : "") + b.toString(16);
  }).join("");
}

// The response if it holds this build's copy of file, else null; the response's body is
// left unread.
function whole(file, response) {
  if (!response || !response.ok || response.redirected) return Promise.resolve(null);
  return response.clone().arrayBuffer().then(function (body) {
    return crypto.subtle.digest("SHA-256", body);
  }).then(function (digest) {
    return hex(digest) === DIGESTS[file] ? response : null;
  }, function () { return null; });
}

// The first of the sources (functions giving a response) that gives file whole.
function firstWhole(file, sources) {
  if (sources.length === 0) return Promise.resolve(null);
  return Promise.resolve().then(sources[0]).then(function (response) {
    return whole(file, response);
  }, function () { return null; }).then(function (response) {
    return response || firstWhole(file, sources.slice(1));
  });
}

// A file for the cache, from where it costs least: a copy an earlier build's cache keeps,
// then the copy the page has just fetched, still in the browser's HTTP cache (the page's
// address for its index.html), and only then the server, past that cache.
function gather(file) {
  var sources = [function () { return caches.match(file); }];
  if (file === INDEX) sources.push(function () { return fetch(self.registration.scope, { cache: "force-cache" }); });
  sources.push(function () { return fetch(file, { cache: "force-cache" }); },
               function () { return fetch(file, { cache: "reload" }); });
  return firstWhole(file, sources).then(function (response) {
    if (!response) throw new Error(file + " cannot be had whole");
    return response;
  });
}

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (file) {
      return gather(file).then(function (response) { return cache.put(file, response); });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(CACHE_PREFIX) === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// A file from the cache if whole; else the server's copy, which mends the cache if whole.
// Where neither is whole, what there is goes to the page, which names the file.
function serve(file) {
  return caches.open(CACHE).then(function (cache) {
    return cache.match(file).then(function (kept) {
      return whole(file, kept).then(function (good) {
        if (good) return good;
        return fetch(file, { cache: "reload" }).then(function (response) {
          return whole(file, response).then(function (fresh) {
            if (!fresh) return response;
            return cache.put(file, fresh.clone()).then(function () { return fresh; });
          });
        }, function (error) {
          if (kept) return kept;
          throw error;
        });
      });
    });
  });
}

// The game's own files come from this build's cache, the page's address as its index.html;
// anything else goes to the network as usual.
self.addEventListener("fetch", function (event) {
  if (event.request.method !== "GET") return;
  var url = new URL(event.request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var file = url.pathname.slice(scope.pathname.length) || INDEX;
  if (FILES.indexOf(file) < 0) return;
  event.respondWith(serve(file));
});
