// Counts frames and prints the frame rate to standard output about once a second.
#pragma once

struct FpsCounter {
    // Called once per frame, after rendering and before the buffer swap.
    void tick();
    // The same with the timer reading given: now is the window library's time in seconds.
    void tickAt(double now);

    float elapsed;
    int frames;
    double lastTime;
};
