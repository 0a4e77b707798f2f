// Touch play on the whole page, so that a thumb resting below the board steers too. A
// swipe turns the snake the way it went, as the arrow key of that name; a tap starts a
// waiting game going up, or a new game once it is over. The game reads both as an input of
// its own (app/input/TouchGestures.h). A touch that starts on a button (the status area's, the
// full-screen one) is the button's. Under the finger the page neither scrolls, zooms,
// selects text nor opens a menu. On the first touch the key line changes to the touch
// moves. An upright phone is told, once and briefly, that turned it shows a larger board.
(function () {
  "use strict";

  // CSS pixels a finger must travel for a swipe (about 4 mm): more than a tap's slip,
  // little enough for a quick flick. A long stroke that bends gives one swipe per leg.
  var SWIPE_LENGTH = 24;
  var UP = 1;
  var RIGHT = 2;
  var DOWN = 3;
  var LEFT = 4;

  // How long the hint to turn an upright phone stays, in milliseconds.
  var HINT_TIME = 4000;
  var UPRIGHT_PHONE = "(pointer: coarse) and (orientation: portrait) and (max-width: 600px)";

  // By touch identifier: where the current leg of the stroke began, and whether the stroke
  // has swiped yet.
  var strokes = {};

  function game(name, argument) {
    var entry = window.Module && window.Module["_" + name];
    if (entry) entry(argument);
  }

  // The direction of a move of at least a swipe's length, along its main axis, or 0.
  function direction(dx, dy) {
    if (Math.max(Math.abs(dx), Math.abs(dy)) < SWIPE_LENGTH) return 0;
    if (Math.abs(dx) > Math.abs(dy)) return dx > 0 ? RIGHT : LEFT;
    return dy > 0 ? DOWN : UP;
  }

  function useTouchText() {
    if (document.body.classList.contains("touch")) return;
    document.body.classList.add("touch");
    document.body.classList.remove("pad");
    if (window.brevantRefit) window.brevantRefit();
  }

  // A swipe acts as soon as it is long enough, not when the finger lifts; the stroke then
  // starts a new leg where the finger is.
  function follow(touch, stroke) {
    var turn = direction(touch.clientX - stroke.x, touch.clientY - stroke.y);
    if (turn === 0) return;
    game("brevantSwipe", turn);
    stroke.x = touch.clientX;
    stroke.y = touch.clientY;
    stroke.swiped = true;
  }

  function onButton(event) {
    return event.target instanceof Element && event.target.closest("button, a") !== null;
  }

  function each(event, act) {
    event.preventDefault();
    for (var i = 0; i < event.changedTouches.length; ++i) act(event.changedTouches[i]);
  }

  document.addEventListener("touchstart", function (event) {
    useTouchText();
    if (onButton(event)) return;
    each(event, function (touch) {
      strokes[touch.identifier] = { x: touch.clientX, y: touch.clientY, swiped: false };
    });
  }, { passive: false });

  // Touches are followed only for strokes begun off the buttons; the rest are left alone.
  function ownTouches(event) {
    for (var i = 0; i < event.changedTouches.length; ++i) {
      if (strokes[event.changedTouches[i].identifier]) return true;
    }
    return false;
  }

  document.addEventListener("touchmove", function (event) {
    if (!ownTouches(event)) return;
    each(event, function (touch) {
      var stroke = strokes[touch.identifier];
      if (stroke) follow(touch, stroke);
    });
  }, { passive: false });

  document.addEventListener("touchend", function (event) {
    if (!ownTouches(event)) return;
    each(event, function (touch) {
      var stroke = strokes[touch.identifier];
      if (!stroke) return;
      delete strokes[touch.identifier];
      follow(touch, stroke);
      if (!stroke.swiped) game("brevantTap");
    });
  }, { passive: false });

  document.addEventListener("touchcancel", function (event) {
    if (!ownTouches(event)) return;
    each(event, function (touch) { delete strokes[touch.identifier]; });
  }, { passive: false });

  // Phones and tablets show the touch moves from the start.
  if (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) useTouchText();

  // The hint comes with the game's first frame (web/page.js says when), so that its time is
  // spent beside the board, and goes after that time or once the phone is turned; a resize
  // that leaves the phone upright (a browser's bar coming and going) keeps it.
  var hint = document.getElementById("hint");
  var upright = window.matchMedia && window.matchMedia(UPRIGHT_PHONE);
  if (hint && upright && upright.matches) {
    var gone = function () {
      hint.hidden = true;
      upright.removeEventListener("change", gone);
    };
    window.addEventListener("brevantfirstframe", function () {
      if (!upright.matches) return;
      hint.hidden = false;
      // Placed clear of the key line (web/fit.js).
      if (window.brevantRefit) window.brevantRefit();
      setTimeout(gone, HINT_TIME);
      upright.addEventListener("change", gone);
    }, { once: true });
  }
})();
