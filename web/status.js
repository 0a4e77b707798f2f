// The page's status area over the canvas: the game's files loading, with their progress,
// and every way the game can fail to start or stop, said in words with a way out. The page
// fetches the game's data and WebAssembly itself, so that it can count their bytes and name
// a file that does not come, checks each against the digest the build wrote into the page
// (a damaged or stale copy is fetched once more past the browser's cache, then named), and
// only then starts the game's script. A graphics context the browser takes away is waited
// out here while the game rebuilds itself (app/mainWeb.cpp).
// Nothing here writes to the console: that stays the game's own.
(function () {
  "use strict";

  var GAME_FILES = ["index.data", "index.wasm", "index.js"];
  var KILOBYTE = 1024;

  var canvas = document.getElementById("canvas");
  var status = document.getElementById("status");
  var state = "loading";
  // Bumped by every loss of the context, so that a restore's delayed hide knows whether the
  // context went again meanwhile.
  var losses = 0;
  var loadedBytes = {};
  var totalBytes = {};

  function element(tag, className, text) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    if (text) node.textContent = text;
    return node;
  }

  // One screen of the status area: a heading, lines of explanation, and optionally the
  // progress bar or a reload button. state is also left on the element for the tests.
  function show(newState, heading, lines, extra) {
    state = newState;
    status.textContent = "";
    status.dataset.state = newState;
    status.appendChild(element("h2", "", heading));
    lines.forEach(function (line) { status.appendChild(element("p", "", line)); });
    if (extra) status.appendChild(extra);
    status.hidden = false;
  }

  function hide() {
    state = "running";
    status.dataset.state = "running";
    status.hidden = true;
    status.textContent = "";
  }

  function reloadButton() {
    var button = element("button", "", "Reload the page");
    button.addEventListener("click", function () { location.reload(); });
    return button;
  }

  function fail(heading, lines) {
    if (state === "failed") return;  // the first failure is the one to read
    show("failed", heading, lines, reloadButton());
  }

  function kilobytes(n) { return Math.round(n / KILOBYTE); }

  function showProgress() {
    if (state !== "loading") return;
    var loaded = 0;
    var total = 0;
    var known = true;
    GAME_FILES.forEach(function (name) {
      loaded += loadedBytes[name] || 0;
      if (totalBytes[name]) total += Math.max(totalBytes[name], loadedBytes[name] || 0);
      else known = false;
    });
    var bar = element("div", "bar");
    var fill = element("div", "fill");
    bar.appendChild(fill);
    var line;
    if (known && total > 0) {
      fill.style.width = Math.min(100, 100 * loaded / total).toFixed(1) + "%";
      line = kilobytes(loaded) + " of " + kilobytes(total) + " kB";
    } else {
      line = kilobytes(loaded) + " kB";
    }
    show("loading", "Loading Brevant\u2026", [line], bar);
  }

  // A file that did not come (reason says how), or that came damaged each time it was fetched.
  function LoadFailure(name, reason, damaged) {
    this.name = name;
    this.reason = reason;
    this.damaged = !!damaged;
  }

  // The digests the build wrote into the page, by file name; none when it is not a build's.
  function pageDigests() {
    var digests = {};
    var tag = document.querySelector('meta[name="brevant-digests"]');
    (tag ? tag.content : "").split(" ").forEach(function (pair) {
      var at = pair.indexOf(":");
      if (at > 0) digests[pair.slice(0, at)] = pair.slice(at + 1);
    });
    return digests;
  }
  var DIGESTS = pageDigests();

  function hex(buffer) {
    return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
      return (b < 16 ? "0" : "") + b.toString(16);
    }).join("");
  }

  // Whether a file's bytes are the build's. Pages served over plain HTTP from another host
  // have no crypto.subtle: there the bytes are taken as they come.
  function matches(name, bytes) {
    if (!DIGESTS[name] || !window.crypto || !crypto.subtle) return Promise.resolve(true);
    return crypto.subtle.digest("SHA-256", bytes).then(function (digest) { return hex(digest) === DIGESTS[name]; });
  }

  // One of the game's files, whole and the build's own: a copy that does not match its digest
  // is fetched once more past the browser's cache (the service worker mends its own).
  function fetchFile(name) {
    return fetchBytes(name, "default").then(function (bytes) {
      return matches(name, bytes).then(function (good) {
        if (good) return bytes;
        return fetchBytes(name, "reload").then(function (again) {
          return matches(name, again).then(function (goodAgain) {
            if (goodAgain) return again;
            throw new LoadFailure(name, "", true);
          });
        });
      });
    });
  }

  // One of the game's files, as it arrives, counted.
  function fetchBytes(name, cacheMode) {
    return fetch(name, { credentials: "same-origin", cache: cacheMode }).then(function (response) {
      if (!response.ok) {
        throw new LoadFailure(name, "the server answered " + response.status + " " + response.statusText);
      }
      // A compressed transfer names fewer bytes than arrive; the bar then fills early.
      totalBytes[name] = Number(response.headers.get("Content-Length")) || 0;
      var reader = response.body.getReader();
      var chunks = [];
      var size = 0;
      function pump() {
        return reader.read().then(function (part) {
          if (part.done) {
            var whole = new Uint8Array(size);
            var at = 0;
            chunks.forEach(function (chunk) { whole.set(chunk, at); at += chunk.length; });
            return whole.buffer;
          }
          chunks.push(part.value);
          size += part.value.length;
          loadedBytes[name] = size;
          showProgress();
          return pump();
        });
      }
      return pump();
    }).catch(function (error) {
      if (error instanceof LoadFailure) throw error;
      throw new LoadFailure(name, "the connection failed or was cut off");
    });
  }

  function webGl2Available() {
    var probe = document.createElement("canvas");
    probe.width = 1;
    probe.height = 1;
    var gl = null;
    try {
      gl = probe.getContext("webgl2");
    } catch (error) {
      gl = null;
    }
    // The probe's context goes when it is collected: losing it on purpose would have Firefox
    // warn of a lost context on the console.
    return gl !== null;
  }

  function needWebGl2() {
    fail("Brevant needs WebGL 2", [
      "This browser could not give the game a WebGL 2 context to draw with.",
      "Try another browser (a current Firefox, Chrome, Edge or Safari), or switch on hardware " +
        "acceleration (graphics acceleration) in this browser's settings and restart it."]);
  }

  function loadFailed(failure) {
    if (failure.damaged) {
      fail("Brevant could not load " + failure.name, [
        "The game's file " + failure.name + " is damaged: twice it came, and twice its bytes differed from the " +
          "file this page was built with.",
        "It was damaged on its way, or the site holds a damaged copy or one from another build. Reloading the " +
          "page fetches it again."]);
      return;
    }
    fail("Brevant could not load " + failure.name, [
      "The game's file " + failure.name + " did not arrive: " + failure.reason + ".",
      "The connection may have dropped, or the site is missing the file. Reloading the page tries again."]);
  }

  // What the game needs of a host's Content-Security-Policy (docs/platforms.md).
  var NEEDED_POLICY = "script-src 'self' blob: 'wasm-unsafe-eval'";
  // A policy that refuses it: reloading cannot help, so no button says it might.
  function refusedByPolicy(what) {
    if (state === "failed") return;
    show("failed", "Brevant is stopped by this site's security policy", [
      "The site's Content-Security-Policy does not let the browser " + what + ", which the game needs.",
      "The site must allow it, with " + NEEDED_POLICY + " (everything else may stay 'self'). " +
        "Reloading the page cannot help until it does."]);
  }
  // How the browsers word a WebAssembly compile that the policy refused.
  var WASM_REFUSED = /Content.Security.Policy|CSP|unsafe-eval/i;

  function stopped(what) {
    fail("Brevant stopped", [
      "The game ran into an error and cannot go on: " + what + ".",
      "Reloading the page starts a new game."]);
  }

  // Starts the game's script with its files already in hand.
  function startGame(files) {
    var data = files[0];
    var wasm = files[1];
    var script = files[2];
    Module.getPreloadedPackage = function () { return data; };
    Module.wasmBinary = wasm;
    Module.onAbort = function (what) {
      if (/WebAssembly/.test(String(what)) && WASM_REFUSED.test(String(what))) {
        refusedByPolicy("compile the game's WebAssembly");
      } else {
        stopped(String(what));
      }
    };
    // The game's main returns once its first frame is scheduled; the frame after postRun
    // has been drawn by the time the next animation frame's callbacks run.
    Module.postRun = [function () {
      requestAnimationFrame(function () { if (state === "loading") hide(); });
    }];
    var tag = document.createElement("script");
    // A script made on the page, in hand already, fails to start only when the host's policy
    // refuses it.
    tag.onerror = function () { refusedByPolicy("run the game's script, which the page starts from a blob: address"); };
    tag.src = URL.createObjectURL(new Blob([script], { type: "text/javascript" }));
    document.body.appendChild(tag);
  }

  // Called by the game itself when it cannot open its window or context.
  Module.showStartFailure = function (what, noWebGl2) {
    if (noWebGl2) needWebGl2();
    else stopped(what);
  };

  window.addEventListener("error", function (event) {
    if (state === "loading" || state === "running") stopped(event.message || "an unknown error");
  });

  // preventDefault is what allows the browser to give the context back.
  canvas.addEventListener("webglcontextlost", function (event) {
    event.preventDefault();
    ++losses;
    if (state !== "running" && state !== "lost") return;
    show("lost", "The picture was lost", [
      "The browser took the game's graphics away (a graphics driver reset or update, or the tab put aside).",
      "The game waits for them to come back, with the board as it was."], reloadButton());
  });
  canvas.addEventListener("webglcontextrestored", function () {
    // The game rebuilds in its own handler, after this one; its next frame shows the board.
    // A loss in between keeps the message.
    var restored = losses;
    if (state === "lost") {
      requestAnimationFrame(function () {
        requestAnimationFrame(function () { if (state === "lost" && losses === restored) hide(); });
      });
    }
  });

  // The page's words for a browser whose scripts do not run give way to the status area.
  var unscripted = document.getElementById("unscripted");
  if (unscripted) unscripted.remove();

  if (!webGl2Available()) {
    needWebGl2();
    return;
  }
  showProgress();
  Promise.all(GAME_FILES.map(fetchFile)).then(startGame, loadFailed);
})();
