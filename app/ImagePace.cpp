// Measuring frames at the sizes a box may take, and keeping the largest that keeps the pace.
#include "app/ImagePace.h"

#include <algorithm>

#include "game/Board.h"

namespace {

constexpr int pictureWidth = 800;
constexpr int pictureHeight = 600;
// How much longer a step may take than at the reference size.
constexpr float stepSlack = 1.1f;
// Each smaller size tried is this share of the one before, each way.
constexpr int shrinkNumerator = 3;
constexpr int shrinkDenominator = 4;

}  // namespace

void ImagePace::newBox(int width, int height) {
    boxWidth = width;
    boxHeight = height;
    const bool small = width <= pictureWidth || height <= pictureHeight;
    referenceWidth = small ? width : pictureWidth;
    referenceHeight = small ? height : pictureHeight;
    if (small) {
        settle(width, height);
    } else {
        measure(referenceWidth, referenceHeight, Stage::Reference);
    }
}

void ImagePace::measure(int width, int height, Stage next) {
    currentWidth = width;
    currentHeight = height;
    stage = next;
    framesSeen = 0;
    hopelessInARow = 0;
}

void ImagePace::shrink() {
    const int width = currentWidth * shrinkNumerator / shrinkDenominator;
    const int height = currentHeight * shrinkNumerator / shrinkDenominator;
    if (width <= referenceWidth || height <= referenceHeight) {
        settle(referenceWidth, referenceHeight);
    } else {
        measure(width, height, Stage::Trying);
    }
}

void ImagePace::settle(int width, int height) {
    currentWidth = width;
    currentHeight = height;
    stage = Stage::Settled;
}

float ImagePace::measuredFrameTime() {
    std::nth_element(times, times + measuredFrames / 2, times + measuredFrames);
    return times[measuredFrames / 2];
}

void ImagePace::frameTook(float seconds) {
    if (stage == Stage::Settled) return;
    // The first frames at a new size pay for its new storage and the driver's first draws.
    const int kept = framesSeen++ - warmUpFrames;
    if (kept < 0) return;
    // A step takes at least a frame more than the timer's interval: frames longer than the
    // slack leaves cannot keep the pace, and a size that gives several in a row is dropped
    // without measuring the rest, so a slow size is seen for as short a time as may be.
    const bool hopeless = stage == Stage::Trying && seconds + Board::stepInterval > stepSlack * referenceStep;
    hopelessInARow = hopeless ? hopelessInARow + 1 : 0;
    if (hopelessInARow >= hopelessFrames) {
        shrink();
        return;
    }
    times[kept] = seconds;
    if (kept + 1 < measuredFrames) return;
    const float step = Board::stepPeriod(measuredFrameTime());
    if (stage == Stage::Reference) {
        referenceStep = step;
        measure(boxWidth, boxHeight, Stage::Trying);
        return;
    }
    if (step <= stepSlack * referenceStep) {
        settle(currentWidth, currentHeight);
    } else {
        shrink();
    }
}
