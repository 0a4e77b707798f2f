// Where asked (the browser build, where software WebGL takes most of a frame to draw the
// board), the pictures of a board that stands still (the start screen, a game over, a
// pause) are kept: the offscreen image and the blurred backdrop are drawn again only when
// the board shows something new. The pixels are the same as drawn afresh, as both come from
// the same draws into the same targets. This says when each is due; the frame draws them.
#pragma once

#include "render/SceneRecord.h"

class Board;

class StillPictures {
public:
    // Whether pictures are kept at all; until then every frame is drawn afresh.
    void keep(bool on) { keeping = on; }
    // At the start of a frame of board, standing still where its picture cannot change by
    // itself: whether its scene must be drawn into the offscreen image.
    bool sceneDue(const Board& board, bool standsStill);
    // The scene was drawn from board in this frame; the backdrop blurred from the image
    // before is then due too.
    void sceneDrawn(const Board& board);
    // Whether the backdrop must be blurred from the offscreen image in this frame.
    bool backdropDue() const { return !(still && backdropCurrent); }
    void backdropDrawn() { backdropCurrent = still; }
    // What the images held is gone (a new size, lost graphics): both are drawn afresh next.
    void forget();

private:
    bool keeping = false;
    // Set for a frame of a board standing still while pictures are kept.
    bool still = false;
    SceneRecord sceneShown;
    // Whether the backdrop holds the blur of the offscreen image as it now is.
    bool backdropCurrent = false;
};
