// Fits the page to the window, which never scrolls: the canvas as the largest 4:3 box that
// fits, on whole CSS pixels, with the game's name above it and the key line below it; on a
// short wide window both beside it; where neither fits without shrinking the canvas much,
// only the key line, or the canvas alone; the full-screen button in a corner left free.
// Refitted whenever the window is resized or turned.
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
  // The full-screen button's distance from the window's edges, as far as room allows, and
  // the least room between it and the canvas or a word.
  var BUTTON_INSETS = [8, 4];
  var BUTTON_GAP = 4;
  // The hint's distance from the canvas's edge, where it has to stand over the canvas.
  var HINT_GAP = 8;

  var root = document.documentElement;
  var heading = document.getElementById("heading");
  var stage = document.getElementById("stage");
  var keys = document.getElementById("keys");
  var fullScreen = document.getElementById("full-screen");
  var hint = document.getElementById("hint");
  // Where the current layout's part of the window starts (see layouts).
  var origin = { left: 0, top: 0 };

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
    element.style.left = origin.left + left + "px";
    element.style.top = origin.top + top + "px";
    element.style.width = width + "px";
    if (height !== undefined) element.style.height = height + "px";
  }

  // Each layout in the window's part from left, top, width by height: the canvas it leaves
  // room for, and how it places the parts.
  function layouts(left, top, width, height) {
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

    // In the order preferred; each applied in this part of the window.
    return [stacked(true, true), side, stacked(false, true), stacked(false, false)].map(function (layout) {
      return {
        canvas: layout.canvas,
        apply: function () {
          origin = { left: left, top: top };
          layout.apply();
        }
      };
    });
  }

  // The index of the layout taken among candidates.
  function chosen(candidates) {
    var last = candidates.length - 1;
    if (document.fullscreenElement) return last;
    var largest = candidates[last].canvas.width;
    var wanted = KEPT_SHARE * Math.min(largest, PICTURE_WIDTH);
    for (var i = 0; i < last; ++i) {
      if (candidates[i].canvas.width >= wanted) return i;
    }
    return last;
  }

  function overlaps(a, b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  }

  // The boxes of a shown text's words, line by line.
  function wordBoxes(element) {
    if (element.hidden) return [];
    var range = document.createRange();
    range.selectNodeContents(element);
    return Array.prototype.filter.call(range.getClientRects(), function (r) { return r.width > 0; });
  }

  // The full-screen button stands in a corner of the window clear of the canvas and of every
  // word of the heading and the key line: with its words where a corner has room for them,
  // else as its icon alone (web/page.css). False where no corner is free.
  function placeButton(width, height) {
    if (fullScreen.hidden) return true;
    var taken = [stage.getBoundingClientRect()].concat(wordBoxes(heading), wordBoxes(keys));
    var forms = [false, true];
    for (var f = 0; f < forms.length; ++f) {
      fullScreen.classList.toggle("compact", forms[f]);
      var w = fullScreen.offsetWidth;
      var h = fullScreen.offsetHeight;
      for (var i = 0; i < BUTTON_INSETS.length; ++i) {
        var inset = BUTTON_INSETS[i];
        // Bottom right first, where a window's own controls are looked for.
        var corners = [[width - inset - w, height - inset - h], [inset, height - inset - h], [width - inset - w, inset],
                       [inset, inset]];
        for (var c = 0; c < corners.length; ++c) {
          var x = corners[c][0];
          var y = corners[c][1];
          var room = { left: x - BUTTON_GAP, top: y - BUTTON_GAP, right: x + w + BUTTON_GAP, bottom: y + h + BUTTON_GAP };
          if (!taken.some(function (box) { return overlaps(room, box); })) {
            fullScreen.style.left = x + "px";
            fullScreen.style.top = y + "px";
            return true;
          }
        }
      }
    }
    return false;
  }

  function fit() {
    var width = root.clientWidth;
    var height = root.clientHeight;
    var whole = layouts(0, 0, width, height);
    var taken = chosen(whole);
    whole[taken].apply();
    if (!placeButton(width, height)) {
      // No corner is free: the same layout keeps a margin for the icon along the window's
      // longer sides, where the canvas alone always leaves it room.
      var margin = fullScreen.offsetWidth + BUTTON_INSETS[BUTTON_INSETS.length - 1] + BUTTON_GAP;
      var narrowed = width * 3 >= height * 4 ? layouts(margin, 0, width - 2 * margin, height)
                                             : layouts(0, margin, width, height - 2 * margin);
      narrowed[taken].apply();
      if (!placeButton(width, height)) {
        narrowed[narrowed.length - 1].apply();
        placeButton(width, height);
      }
    }
    placeHint(height);
    // The page shows its parts once they stand where they belong (web/page.css).
    root.classList.add("fitted");
  }

  // The upright phone's hint, while shown (web/touch.js): in the middle of the room below the
  // canvas and the key line, or where that room is too small, over the canvas's lower part.
  function placeHint(height) {
    if (hint.hidden) return;
    var board = stage.getBoundingClientRect();
    var above = keys.hidden ? board.bottom : Math.max(board.bottom, keys.getBoundingClientRect().bottom);
    var below = height;
    if (!fullScreen.hidden) {
      var button = fullScreen.getBoundingClientRect();
      if (button.top >= above) below = button.top;
    }
    var size = hint.offsetHeight;
    var top = below - above >= size ? above + (below - above - size) / 2 : board.bottom - size - HINT_GAP;
    hint.style.top = Math.floor(top) + "px";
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
