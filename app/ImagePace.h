// The size the offscreen image is drawn at, so that a larger picture does not slow the game:
// the snake's step follows the frame rate (Board::stepPeriod), so where a box's own size
// makes the frames too slow, the image is drawn smaller and stretched over the box. The size
// is chosen from measured frame times, once for each box, and then kept.
#pragma once

class ImagePace {
public:
    // The box's size (within the implementation's limits) is new: the sizes are measured
    // anew, first the reference size (800 by 600, or the box itself where either side is
    // smaller), then the box's own, then sizes stepped down from it.
    void newBox(int width, int height);
    bool boxIs(int width, int height) const { return width == boxWidth && height == boxHeight; }
    // The size to draw the image at now.
    int width() const { return currentWidth; }
    int height() const { return currentHeight; }
    // The time from one frame drawn afresh at the current size to the next frame.
    void frameTook(float seconds);
    // Whether the size for this box is chosen: it then stays until the box changes.
    bool settled() const { return stage == Stage::Settled; }

private:
    enum class Stage { Reference, Trying, Settled };
    void measure(int width, int height, Stage next);
    void settle(int width, int height);
    // The next smaller size to try, or the reference size once none is left above it.
    void shrink();
    // The frame time measured at the current size: the median of the frames kept.
    float measuredFrameTime();

    static constexpr int warmUpFrames = 3;
    static constexpr int measuredFrames = 9;
    // Frames in a row so slow that no step could keep the pace: the size is given up at once.
    static constexpr int hopelessFrames = 3;

    int boxWidth = 0;
    int boxHeight = 0;
    int referenceWidth = 0;
    int referenceHeight = 0;
    int currentWidth = 0;
    int currentHeight = 0;
    Stage stage = Stage::Settled;
    float referenceStep = 0.0f;
    int framesSeen = 0;
    int hopelessInARow = 0;
    float times[measuredFrames] = {};
};
