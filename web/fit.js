// Fits the page to the window, which never scrolls: the canvas as the largest 4:3 box that
// fits, on whole CSS pixels, with the game's name above it and the key line below it; on a
// short wide window both beside it; where neither fits without shrinking the canvas much,
// only the key line, or the canvas alone. Refitted whenever the window is resized or turned.
// In full screen (the page's button; Escape or the button leaves) the canvas is alone, as
// large as the screen allows. The game's drawing buffer follows the canvas's size by itself
// (app/mainWeb.cpp).
(function () {
  "use strict";

  // A layout with more text is taken while its canvas is at least this share of the largest
  // the window allows (or of the game's own 800 px width, if that is less): the texts are
  // worth a little room, not much.
  var KEPT_SHARE = 0.9;
  var PICTURE_WIDTH = 800;
  // The column beside the canvas on a short wide window, and the gap between them.
  var SIDE_WIDTH = 180;
  var SIDE_GAP = 16;

  var root = document.documentElement;
  var heading = document.getElementById("heading");
  var stage = document.getElementById("stage");
  var keys = document.getElementById("keys");
  var fullScreen = document.getElementById("full-screen");

  // The largest 4:3 box in width by height whose sides are whole pixels.
  function box(width, height) {
    var w = Math.max(0, Math.floor(Math.min(width, height * 4 / 3) / 4) * 4);
    return { width: w, height: w * 3 / 4 };
  }

  function heightAt(element, width) {
    element.style.width = width + "px";
    return element.offsetHeight;
  }

  function place(element, left, top, width, height) {
    element.style.left = left + "px";
    element.style.top = top + "px";
    element.style.width = width + "px";
    if (height !== undefined) element.style.height = height + "px";
  }

  // Each layout: the canvas it leaves room for, and how it places the parts.
  function layouts(width, height) {
    document.body.classList.remove("side");
    heading.hidden = false;
    keys.hidden = false;
    var headingHeight = heightAt(heading, width);
    var keysHeight = heightAt(keys, width);
    document.body.classList.add("side");
    var sideHeight = heightAt(heading, SIDE_WIDTH) + heightAt(keys, SIDE_WIDTH);
    document.body.classList.remove("side");

    // The texts named, above and below the canvas, the whole centred in the window.
    function stacked(withHeading, withKeys) {
      var room = box(width, height - (withHeading ? headingHeight : 0) - (withKeys ? keysHeight : 0));
      return {
        canvas: room,
        apply: function () {
          heading.hidden = !withHeading;
          keys.hidden = !withKeys;
          var top = Math.floor((height - room.height - (withHeading ? headingHeight : 0) -
                                (withKeys ? keysHeight : 0)) / 2);
          if (withHeading) {
            place(heading, 0, top, width);
            top += headingHeight;
          }
          place(stage, Math.floor((width - room.width) / 2), top, room.width, room.height);
          if (withKeys) place(keys, 0, top + room.height, width);
        }
      };
    }

    // Both texts in a column left of the canvas, the whole centred in the window.
    var sideRoom = sideHeight <= height ? box(width - SIDE_WIDTH - SIDE_GAP, height) : box(0, 0);
    var side = {
      canvas: sideRoom,
      apply: function () {
        document.body.classList.add("side");
        var left = Math.floor((width - SIDE_WIDTH - SIDE_GAP - sideRoom.width) / 2);
        var top = Math.floor((height - sideHeight) / 2);
        place(heading, left, top, SIDE_WIDTH);
        place(keys, left, top + heading.offsetHeight, SIDE_WIDTH);
        place(stage, left + SIDE_WIDTH + SIDE_GAP, Math.floor((height - sideRoom.height) / 2), sideRoom.width,
              sideRoom.height);
      }
    };

    // In the order preferred.
    return [stacked(true, true), side, stacked(false, true), stacked(false, false)];
  }

  function chosen(candidates) {
    if (document.fullscreenElement) return candidates[candidates.length - 1];
    var largest = candidates[candidates.length - 1].canvas.width;
    var wanted = KEPT_SHARE * Math.min(largest, PICTURE_WIDTH);
    for (var i = 0; i < candidates.length - 1; ++i) {
      if (candidates[i].canvas.width >= wanted) return candidates[i];
    }
    return candidates[candidates.length - 1];
  }

  function overlaps(a, b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  }

  // The full-screen button keeps off the board: in the bottom right corner, or the bottom
  // left one where the board reaches the right (the key line's column lies left of it).
  function placeButton() {
    if (fullScreen.hidden) return;
    fullScreen.classList.remove("left");
    var board = stage.getBoundingClientRect();
    if (overlaps(fullScreen.getBoundingClientRect(), board)) fullScreen.classList.add("left");
  }

  function fit() {
    chosen(layouts(root.clientWidth, root.clientHeight)).apply();
    placeButton();
    // The page shows its parts once they stand where they belong (web/page.css).
    root.classList.add("fitted");
  }

  function showFullScreenState() {
    fullScreen.textContent = document.fullscreenElement ? "Leave full screen" : "Full screen";
    fit();
  }
  if (document.fullscreenEnabled) {
    fullScreen.hidden = false;
    fullScreen.addEventListener("click", function () {
      var asked = document.fullscreenElement ? document.exitFullscreen() : root.requestFullscreen();
      if (asked && asked.catch) asked.catch(function () {});
      // The keys stay the game's, not the button's (Space would press it).
      document.getElementById("canvas").focus();
    });
    document.addEventListener("fullscreenchange", showFullScreenState);
  }

  fit();
  window.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  // The key line's text changes on the first touch, and with it its height.
  window.brevantRefit = fit;
})();
