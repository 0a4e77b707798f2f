// The heads-up text of real frames of a Game, read from the window's back buffer before any
// swap. Each line is first drawn alone on black with the game's own renderer: the pixels it
// covers fully must then hold exactly the same colour in the frame, which they do only if
// the line is there, in its place, and drawn sharp on top of the (possibly blurred) scene.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Game.h"
#include "game/Direction.h"
#include "tests/support/HudLayout.h"
#include "tests/support/PauseByHand.h"
#include "tests/support/PixelImage.h"
#include "text/HeadsUpText.h"
#include "text/TextRenderer.h"

namespace {

using hud::Align;
using HudLine = hud::Line;

// Leeway between the ink worked out from the line's float colour and the bytes read back from the
// window.
constexpr int fullCoverageTolerance = 1;
constexpr int frameTolerance = 2;
// An empty mask would prove nothing: 0 of 0 pixels passes for a line that should show, and 0 < 0
// fails for one that should not. Masks for lines that must show are held to this floor.
constexpr int smallestMask = 20;

struct Pixel {
    int x;
    int y;
    unsigned char rgb[3];
};

// The pixels that the line covers fully when drawn alone, with their colour.
std::vector<Pixel> fullyCovered(const TextRenderer& text, const HudLine& line, const std::string& string) {
    // The line is drawn into the same window the frames are, so a frame has to be read back before
    // its masks are made.
    PixelImage::clearWindow();
    if (line.align == Align::Left) text.draw(string, line.color, line.x, line.y, line.size);
    if (line.align == Align::Centred) text.drawCentered(string, line.color, line.x, line.y, line.size);
    if (line.align == Align::Right) text.drawRightAligned(string, line.color, line.x, line.y, line.size);
    const PixelImage alone = PixelImage::window();
    unsigned char ink[3];
    // The cast truncates, so the added 0.5 rounds to the nearest byte: a channel of 0.65 gives
    // 166.25 and is stored as 166.
    for (int c = 0; c < 3; ++c) ink[c] = static_cast<unsigned char>(line.color[c] * 255.0f + 0.5f);
    std::vector<Pixel> mask;
    for (int y = 0; y < PixelImage::windowHeight; ++y) {
        for (int x = 0; x < PixelImage::windowWidth; ++x) {
            // Edge pixels are blended with the black behind them and would blend differently over
            // the scene, so only pixels at the line's full colour can be compared between the two
            // pictures.
            if (!alone.holds(x, y, ink, fullCoverageTolerance)) continue;
            // The mask keeps the colour as read back rather than the computed ink, so that later
            // one rendered result is compared with another.
            const unsigned char* rgb = alone.at(x, y);
            mask.push_back({x, y, {rgb[0], rgb[1], rgb[2]}});
        }
    }
    return mask;
}

// How many of the mask's pixels the frame holds in the same colour.
std::size_t shown(const PixelImage& frame, const std::vector<Pixel>& mask) {
    std::size_t count = 0;
    for (const Pixel& p : mask) count += frame.holds(p.x, p.y, p.rgb, frameTolerance) ? 1 : 0;
    return count;
}

// GoogleTest builds a new fixture for each test, so each test has its own Game; within a test the
// same Game goes through all the cases.
class HudText : public ::testing::Test {
protected:
    // Renders one frame of the game in the given state and reads it back.
    PixelImage frameOf(int direction, bool over, int points, bool paused = false) {
        // The state is written straight onto the board instead of being played to. Direction, game
        // over, score and pause are all set on each call, so nothing of these is left from the
        // case before.
        game.board->direction = direction;
        game.board->gameOver = over;
        game.board->score = points;
        testgame::setPaused(game, paused);
        game.render();
        return PixelImage::window();
    }

    std::vector<Pixel> mask(const HudLine& line, const std::string& string) {
        return fullyCovered(*game.textRenderer, line, string);
    }

    Game game;
};

TEST_F(HudText, EachLineShowsSharpOnlyInItsStates) {
    struct Case {
        const char* what;
        int direction;
        bool over;
        int score;
        bool startShown;
        bool overShown;
        bool paused = false;
    };
    // Three cases have no direction, but only the first expects the start prompt: game over and
    // pause each take its place.
    const Case cases[] = {
        {"before the first step", Direction::None, false, 0, true, false},
        {"running", Direction::Up, false, 12345, false, false},
        {"over", Direction::Up, true, 12345, false, true},
        {"over with no turn taken: the start prompt needs a running game", Direction::None, true, 0, false, true},
        {"paused", Direction::Up, false, 12345, false, false, true},
        {"paused before the first step, a turn queued", Direction::None, false, 0, false, false, true},
    };
    for (const Case& c : cases) {
        // Read once per case and before the loop below, whose calls to mask clear the window.
        const PixelImage frame = frameOf(c.direction, c.over, c.score, c.paused);
        struct Expected {
            const HudLine& line;
            std::string string;
            bool shown;
        };
        // Every line is checked in every state, so a line drawn in the wrong phase fails as well
        // as a missing one.
        const Expected lines[] = {
            {hud::title, "Brevant", true},
            {hud::score, std::to_string(c.score), true},
            {hud::gameOver, "Game Over", c.overShown},
            {hud::restart, "Press SPACE to restart", c.overShown},
            {hud::start, "Press LEFT, RIGHT or UP to start!", c.startShown},
            {hud::paused, "Paused", c.paused},
            {hud::resume, "Press P to continue", c.paused},
        };
        for (const Expected& e : lines) {
            const std::vector<Pixel> covered = mask(e.line, e.string);
            ASSERT_GE(covered.size(), static_cast<std::size_t>(smallestMask)) << e.line.what;
            if (e.shown) {
                EXPECT_EQ(shown(frame, covered), covered.size()) << c.what << ": " << e.line.what << " is not shown sharp";
            } else {
                // Some pixels may match by chance, or because another line with the same place and
                // grey is there, as with the restart and resume prompts. So fewer than half must
                // match: of a mask of 20, at most 9.
                EXPECT_LT(shown(frame, covered), covered.size() / 2) << c.what << ": " << e.line.what << " is shown";
            }
        }
    }
}

// Each kind of input's prompts, in the places, sizes and colours of the keyboard's; the
// other kinds' prompts are not drawn over them.
TEST_F(HudText, ThePromptsAreInTheTermsOfTheLastInput) {
    using Input = InputKind;
    struct Prompts {
        Input input;
        const char* name;
        const char* start;
        const char* restart;
        const char* resume;
    };
    const Prompts kinds[] = {
        {Input::Keyboard, "keyboard", "Press LEFT, RIGHT or UP to start!", "Press SPACE to restart",
         "Press P to continue"},
        {Input::Touch, "touch", "Tap to start!", "Tap to restart", "Tap to continue"},
        {Input::Gamepad, "gamepad", "Press LEFT, RIGHT or UP to start!", "Press A to restart",
         "Press START to continue"},
    };
    struct State {
        const char* what;
        int direction;
        bool over;
        bool paused;
        const HudLine& line;
        // A pointer to member names which of the three prompts the state shows, so the same state
        // can be applied to each kind's strings.
        const char* Prompts::*prompt;
    };
    const State states[] = {
        {"before the first step", Direction::None, false, false, hud::start, &Prompts::start},
        {"over", Direction::Up, true, false, hud::restart, &Prompts::restart},
        {"paused", Direction::Up, false, true, hud::resume, &Prompts::resume},
    };
    for (const Prompts& kind : kinds) {
        game.useInput(kind.input);
        for (const State& st : states) {
            const PixelImage frame = frameOf(st.direction, st.over, 0, st.paused);
            for (const Prompts& other : kinds) {
                const std::string prompt = other.*st.prompt;
                // Compared by text, not by kind: this skips the kind's own prompt and also the
                // start prompt that keyboard and gamepad share, which is rightly on screen for
                // both.
                if (prompt == kind.*st.prompt) continue;
                const std::vector<Pixel> covered = mask(st.line, prompt);
                EXPECT_LT(shown(frame, covered), covered.size() / 2)
                    << kind.name << ", " << st.what << ": the " << other.name << " prompt is shown";
            }
            const std::vector<Pixel> covered = mask(st.line, kind.*st.prompt);
            ASSERT_GE(covered.size(), static_cast<std::size_t>(smallestMask)) << kind.*st.prompt;
            EXPECT_EQ(shown(frame, covered), covered.size())
                << kind.name << ", " << st.what << ": \"" << kind.*st.prompt << "\" is not shown sharp";
        }
    }
}

// A page that shows the picture small (a phone's) has its prompts drawn 13 CSS pixels tall,
// the grey ones brighter; a page wide enough, and the desktop, draw them at their own size.
TEST_F(HudText, APictureShownSmallDrawsItsPromptsLarger) {
    const glm::vec3 brighter = {0.7f, 0.7f, 0.7f};
    struct Case {
        const char* what;
        float shownWidth;
        Phase phase;
        const HudLine& line;
        const char* prompt;
        float size;
        glm::vec3 color;
    };
    // A 20 pixel prompt on an 800 wide picture shown at 520 is 20 * 520 / 800 = 13 tall, just
    // enough to keep its size. At 400 it would be 10, so it is drawn at 13 * 800 / 400 = 26.
    const Case cases[] = {
        {"the desktop", 0.0f, Phase::Over, hud::restart, "Press SPACE to restart", 20.0f, hud::restart.color},
        {"a page just wide enough", 520.0f, Phase::Over, hud::restart, "Press SPACE to restart", 20.0f,
         hud::restart.color},
        {"a phone's page, over", 400.0f, Phase::Over, hud::restart, "Press SPACE to restart", 26.0f, brighter},
        {"a phone's page, paused", 400.0f, Phase::Paused, hud::resume, "Press P to continue", 26.0f, brighter},
        {"a phone's page, before the first step: larger in its own colour", 400.0f, Phase::Waiting, hud::start,
         "Press LEFT, RIGHT or UP to start!", 26.0f, hud::start.color},
    };
    for (const Case& c : cases) {
        // A fresh object, apart from the game's own, still has Keyboard as its input, hence the
        // keyboard prompts in the cases.
        HeadsUpText heads;
        heads.showAtWidth(c.shownWidth);
        const HudLine expected = {c.line.what, c.line.align, c.line.x, c.line.y, c.size, c.color};
        const std::vector<Pixel> covered = mask(expected, c.prompt);
        ASSERT_GE(covered.size(), static_cast<std::size_t>(smallestMask)) << c.what;
        // The mask's own drawing is still in the window and would satisfy the check by itself, so
        // it is cleared before the real draw.
        PixelImage::clearWindow();
        heads.draw(*game.textRenderer, c.phase, 0);
        EXPECT_EQ(shown(PixelImage::window(), covered), covered.size()) << c.what << ": " << c.line.what;
    }
}

TEST_F(HudText, TheScoreEndsAtTheRightMargin) {
    const unsigned char ink[3] = {166, 166, 166};
    // One digit and five: a score placed by its left edge could not end at the same margin for
    // both.
    for (int points : {0, 12345}) {
        const PixelImage frame = frameOf(Direction::Up, false, points);
        // Stays -1 if no score pixel is found, which then fails the lower bound.
        int rightmost = -1;
        const hud::Rows rows = hud::rowsOf(hud::score, 0);
        for (int y = rows.first; y < rows.end; ++y) {
            // Starting at the middle keeps the title, at the left of the same rows, out of the
            // search.
            for (int x = 400; x < PixelImage::windowWidth; ++x) {
                if (frame.holds(x, y, ink, frameTolerance) && x > rightmost) rightmost = x;
            }
        }
        // The text's advance ends at x = 780, but the last digit's ink may stop a little before
        // that, so the range reaches further to the left than to the right.
        EXPECT_GE(rightmost, 772) << "score " << points;
        EXPECT_LE(rightmost, 781) << "score " << points;
    }
}

}  // namespace
