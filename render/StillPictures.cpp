// A board's scene recorded while it stands still, compared with the board at every frame.
#include "render/StillPictures.h"

bool StillPictures::sceneDue(const Board& board, bool standsStill) {
    still = keeping && standsStill;
    if (!still) sceneShown.forget();
    return !sceneShown.shows(board);
}

void StillPictures::sceneDrawn(const Board& board) {
    if (still) sceneShown.record(board);
    backdropCurrent = false;
}

void StillPictures::forget() {
    sceneShown.forget();
    backdropCurrent = false;
}
