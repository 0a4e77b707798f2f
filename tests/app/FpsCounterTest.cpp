// The frame-rate report, driven by given timer readings and by the window library's timer.
#include "app/FpsCounter.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Ticks `count` times, evenly over `seconds`, and returns what was printed.
std::string tickOver(int count, double seconds) {
    FpsCounter fps = {0.0f, 0, 0.0};
    testing::internal::CaptureStdout();
    for (int i = 1; i <= count; ++i) fps.tickAt(seconds * i / count);
    return testing::internal::GetCapturedStdout();
}

TEST(FpsCounter, ReportsOnceMoreThanASecondHasPassed) {
    struct Case {
        int ticks;
        double seconds;
        const char* printed;
    };
    const Case cases[] = {
        {30, 1.02, "29\n"},  // 30 / 1.02 truncated
        {4, 1.0, ""},        // exactly one second is not yet more than one
        {10, 0.5, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tickOver(c.ticks, c.seconds), c.printed) << c.ticks << " ticks over " << c.seconds << " s";
    }
}

TEST(FpsCounter, StartsAfreshAfterEachReport) {
    // 0.3 s a frame: the report comes at the fourth tick (1.2 s), and the next one counts
    // only the frames after it, with the time beyond the second dropped.
    FpsCounter fps = {0.0f, 0, 0.0};
    testing::internal::CaptureStdout();
    for (int i = 1; i <= 8; ++i) fps.tickAt(0.3 * i);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "3\n3\n");
    EXPECT_EQ(fps.frames, 0);
    EXPECT_FLOAT_EQ(fps.elapsed, 0.0f);
}

TEST(FpsCounter, ReadsTheWindowLibraryTimer) {
    glfwSetTime(0.0);
    FpsCounter fps = {0.0f, 0, 0.0};
    glfwSetTime(5.0);
    testing::internal::CaptureStdout();
    fps.tick();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0\n");  // one frame in about five seconds
    EXPECT_GE(fps.lastTime, 5.0);
}

}  // namespace
