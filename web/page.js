// The page's own duties beside the game: the canvas holds the keyboard, Tab moves the focus
// on, a line for screen readers says what the canvas shows (the start, the score, the game's
// end and how to start again), and a service worker keeps the game's files so that it plays
// offline. It also makes the game's Module, which the other scripts fill in.
var Module = { canvas: document.getElementById("canvas") };

(function () {
  "use strict";

  var canvas = Module.canvas;
  // The game reads the keyboard from the whole page; the canvas holds the focus so that
  // the page's own keys (scrolling, find as you type) stay out of the way.
  window.addEventListener("load", function () { canvas.focus(); });
  canvas.addEventListener("click", function () { canvas.focus(); });
  canvas.addEventListener("contextmenu", function (event) { event.preventDefault(); });
  var gameKeys = ["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Space", "KeyW", "KeyA", "KeyS", "KeyD", "KeyP"];
  window.addEventListener("keydown", function (event) {
    if (gameKeys.indexOf(event.code) >= 0) event.preventDefault();
  });

  // The game's window library swallows Tab; taken first, it moves the focus as on any page.
  // From then on the focus ring shows (web/page.css), as the browser's :focus-visible means it:
  // not round a canvas focused by the page itself, a click or a touch.
  var root = document.documentElement;
  function releaseTab(event) {
    if (event.code !== "Tab") return;
    event.stopImmediatePropagation();
    if (event.type === "keydown") root.classList.add("keyboard-focus");
  }
  window.addEventListener("pointerdown", function () { root.classList.remove("keyboard-focus"); }, true);
  window.addEventListener("keydown", releaseTab, true);
  window.addEventListener("keyup", releaseTab, true);

  var spoken = document.getElementById("spoken");
  var last = null;
  // The prompts in the terms of the input the player last used, as the canvas puts them.
  var PROMPTS = {
    keyboard: { resume: "Press P to continue.", again: "Press Space to play again.",
                start: "Press Left, Right or Up to start." },
    touch: { resume: "Tap to continue.", again: "Tap to play again.", start: "Swipe or tap to start." },
    gamepad: { resume: "Press Start to continue.", again: "Press A to play again.",
               start: "Press Left, Right or Up to start." }
  };

  // The key line follows a gamepad's use and the next key (a touch's words are web/touch.js's
  // to show); the page is fitted again to its new height.
  function showPadWords(pad) {
    if (document.body.classList.contains("pad") === pad) return;
    document.body.classList.toggle("pad", pad);
    if (pad) document.body.classList.remove("touch");
    if (window.brevantRefit) window.brevantRefit();
  }

  // Told by the game whenever one of the three changes (app/mainWeb.cpp): phase is the game's
  // ("waiting", "moving", "paused" or "over"), input the kind of input the player last used.
  window.Module.onGameState = function (phase, score, input) {
    // The first call comes with the game's first frame: the page's other scripts may wait for it.
    if (last === null) window.dispatchEvent(new Event("brevantfirstframe"));
    showPadWords(input === "gamepad");
    var prompts = PROMPTS[input] || PROMPTS.keyboard;
    var text;
    if (phase === "paused") {
      text = "Paused. " + prompts.resume;
    } else if (phase === "over") {
      text = "Game over. Score " + score + ". " + prompts.again;
    } else if (phase === "waiting") {
      text = prompts.start;
    } else if (last && last.phase === "paused") {
      text = "Score " + score;
    } else if (last && last.phase !== "waiting" && score !== last.score) {
      text = "Score " + score;
    }
    last = { phase: phase, score: score };
    if (text) spoken.textContent = text;
  };

  if ("serviceWorker" in navigator) {
    window.addEventListener("load", function () {
      navigator.serviceWorker.register("sw.js").catch(function () {
        // Without it the game still plays; it just needs the network next time.
      });
    });
  }
})();
