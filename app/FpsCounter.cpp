// The frame-rate report: one whole number per line.
#include "app/FpsCounter.h"

#include <GLFW/glfw3.h>

#include <cstdio>

namespace {
constexpr float reportInterval = 1.0f;
}

void FpsCounter::tick() { tickAt(glfwGetTime()); }

void FpsCounter::tickAt(double now) {
    ++frames;
    elapsed = static_cast<float>(static_cast<double>(elapsed) + (now - lastTime));
    lastTime = now;
    if (elapsed > reportInterval) {
        // Time beyond the second is not carried over into the next report.
        std::printf("%d\n", static_cast<int>(static_cast<float>(frames) / elapsed));
        std::fflush(stdout);
        elapsed = 0.0f;
        frames = 0;
    }
}
