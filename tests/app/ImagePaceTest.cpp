// The image's size chosen from frame times: the box's own where the frames keep the pace,
// else the largest size whose step stays within a tenth of the step at 800 by 600, chosen
// once for each box. Frame times come from model drivers, and through the Game's frame clock
// (the time step of each update) from one that slows with the image's pixels.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "app/Game.h"
#include "app/ImagePace.h"
#include "game/Board.h"
#include "game/Direction.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlWindow.h"

namespace {

using FrameTime = std::function<float(int width, int height)>;
using Size = std::pair<int, int>;

constexpr float slack = 1.1f;
// Far more frames than measuring every size of the largest box takes.
constexpr int frameLimit = 1000;

float pixels(int width, int height) { return static_cast<float>(width) * static_cast<float>(height); }

// Frames of the model driver until the pace settles; the sizes it measured, in order.
std::vector<Size> settle(ImagePace& pace, const FrameTime& frameTime) {
    std::vector<Size> measured;
    for (int i = 0; i < frameLimit && !pace.settled(); ++i) {
        const Size now = {pace.width(), pace.height()};
        if (measured.empty() || measured.back() != now) measured.push_back(now);
        pace.frameTook(frameTime(now.first, now.second));
    }
    return measured;
}

TEST(ImagePace, TheLargestSizeThatKeepsTheStepWithinATenth) {
    struct Case {
        const char* what;
        Size box;
        FrameTime frameTime;
    };
    const Case cases[] = {
        {"a display's refresh at every size: the box's own", {1440, 1080}, [](int, int) { return 1.0f / 60; }},
        {"a fast driver: the box's own", {2880, 2160}, [](int w, int h) { return 0.001f + 1e-10f * pixels(w, h); }},
        {"frames growing with the pixels: a smaller size", {1440, 1080},
         [](int w, int h) { return 0.002f + 8e-9f * pixels(w, h); }},
        {"frames growing fast with the pixels: down to near 800 by 600", {2880, 2160},
         [](int w, int h) { return 1e-7f * pixels(w, h); }},
        {"a box as large as 4K on a slow driver", {3840, 2880}, [](int w, int h) { return 4e-8f * pixels(w, h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImagePace pace;
        pace.newBox(c.box.first, c.box.second);
        const std::vector<Size> measured = settle(pace, c.frameTime);
        ASSERT_TRUE(pace.settled());
        ASSERT_GE(measured.size(), 2u);
        EXPECT_EQ(measured[0], Size(800, 600)) << "the reference is measured first";
        EXPECT_EQ(measured[1], c.box) << "then the box's own size";
        const Size chosen = {pace.width(), pace.height()};
        EXPECT_GE(chosen.first, 800);
        EXPECT_GE(chosen.second, 600);
        EXPECT_LE(chosen.first, c.box.first);
        // 4:3, to the pixel.
        EXPECT_LT(std::abs(chosen.first * 3 - chosen.second * 4), 4) << chosen.first << " by " << chosen.second;
        const float reference = Board::stepPeriod(c.frameTime(800, 600));
        auto keeps = [&](const Size& s) { return Board::stepPeriod(c.frameTime(s.first, s.second)) <= slack * reference; };
        EXPECT_TRUE(keeps(chosen) || chosen == Size(800, 600));
        // Every larger size tried loses the pace.
        for (std::size_t i = 1; i < measured.size(); ++i) {
            if (measured[i] != chosen) {
                EXPECT_FALSE(keeps(measured[i])) << measured[i].first;
            }
        }
    }
}

TEST(ImagePace, ABoxNoLargerThan800By600KeepsItsOwnSizeUnmeasured) {
    for (const Size& box : {Size{800, 600}, Size{640, 480}, Size{900, 600}}) {
        ImagePace pace;
        pace.newBox(box.first, box.second);
        EXPECT_TRUE(pace.settled());
        EXPECT_EQ(Size(pace.width(), pace.height()), box);
    }
}

TEST(ImagePace, ASizeTooSlowForAnyStepToKeepThePaceIsLeftAfterAFewFrames) {
    // Every size above 800 by 600 takes half a second a frame: each is seen for its warm-up
    // and three frames more, not for a whole measurement.
    ImagePace pace;
    pace.newBox(1600, 1200);
    std::vector<std::pair<Size, int>> seen;
    for (int i = 0; i < frameLimit && !pace.settled(); ++i) {
        const Size now = {pace.width(), pace.height()};
        if (seen.empty() || seen.back().first != now) seen.push_back({now, 0});
        ++seen.back().second;
        pace.frameTook(now == Size(800, 600) ? 0.01f : 0.5f);
    }
    EXPECT_EQ(Size(pace.width(), pace.height()), Size(800, 600));
    ASSERT_GE(seen.size(), 2u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i].second, 6) << seen[i].first.first;
}

TEST(ImagePace, AChosenSizeStaysUntilTheBoxChanges) {
    ImagePace pace;
    pace.newBox(1600, 1200);
    settle(pace, [](int, int) { return 1.0f / 60; });
    ASSERT_EQ(Size(pace.width(), pace.height()), Size(1600, 1200));
    // Frames far slower now, as when the machine gets busy: the size holds.
    for (int i = 0; i < 100; ++i) pace.frameTook(0.5f);
    EXPECT_EQ(Size(pace.width(), pace.height()), Size(1600, 1200));
    // Another box is measured afresh, starting at 800 by 600.
    pace.newBox(1440, 1080);
    EXPECT_FALSE(pace.settled());
    EXPECT_EQ(Size(pace.width(), pace.height()), Size(800, 600));
}

// Through a real Game in a larger window: the frame clock's time step grows with the image's
// pixels, as on a driver that cannot draw the box's size fast enough. The image steps down,
// and the snake's step, counted in the board's own frames, stays within a tenth of its time
// at 800 by 600.
TEST(ImagePaceInAGame, ASlowFrameClockStepsTheImageDownAndKeepsThePace) {
    constexpr int boxWidth = 1600;
    constexpr int boxHeight = 1200;
    const FrameTime clock = [](int w, int h) { return 0.002f + 1.4e-8f * pixels(w, h); };
    testgl::WindowOptions options;
    options.width = boxWidth;
    options.height = boxHeight;
    // The larger window goes, and the shared one is current again, however the test ends.
    struct Window {
        GLFWwindow* handle;
        ~Window() {
            if (handle != nullptr) glfwDestroyWindow(handle);
            glfwMakeContextCurrent(testgl::window());
        }
    } big{testgl::openWindow("image pace test", "Brevant image pace test", options)};
    ASSERT_NE(big.handle, nullptr);
    float stepTime = 0.0f;
    int imageWidth = 0;
    {
        Game game;
        game.paceImage(true);
        // Measured on the start screen, drawn afresh every frame as the desktop draws it.
        int frames = 0;
        do {
            game.render();
            game.update(clock(game.imageWidth(), game.imageHeight()));
        } while (++frames < frameLimit && !game.pace().settled());
        ASSERT_TRUE(game.pace().settled()) << frames << " frames";
        imageWidth = game.pace().width();
        // The step, in the board's own frames at the size chosen: from the second step to the
        // third, up the board's middle column.
        game.board->queueTurn(Direction::Up);
        int framesPerStep = 0;
        int stepsSeen = 0;
        int lastHead = game.board->snake[0];
        int sinceStep = 0;
        for (int i = 0; i < frameLimit && stepsSeen < 3; ++i) {
            game.render();
            game.update(clock(game.imageWidth(), game.imageHeight()));
            ++sinceStep;
            if (game.board->snake[0] != lastHead) {
                if (stepsSeen == 2) framesPerStep = sinceStep;
                lastHead = game.board->snake[0];
                sinceStep = 0;
                ++stepsSeen;
            }
        }
        EXPECT_EQ(game.imageWidth(), imageWidth);
        stepTime = static_cast<float>(framesPerStep) * clock(game.imageWidth(), game.imageHeight());
    }
    EXPECT_LT(imageWidth, boxWidth);
    EXPECT_GE(imageWidth, 800);
    const float reference = Board::stepPeriod(clock(800, 600));
    EXPECT_GT(stepTime, 0.0f);
    EXPECT_LE(stepTime, slack * reference) << "a step takes " << stepTime << " s against " << reference;
}

}  // namespace
