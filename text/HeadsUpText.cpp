// The heads-up lines' places, sizes and colours, and the prompts by kind of input.
#include "text/HeadsUpText.h"

#include <string>

#include <glm/glm.hpp>

#include "render/PictureSize.h"
#include "text/TextRenderer.h"

namespace {

struct HudText {
    float x;
    float y;
    float size;
    glm::vec3 color;
};
const HudText titleText = {20, 16, 55, {0.35f, 0.35f, 0.35f}};
const HudText scoreText = {780, 16, 55, {0.65f, 0.65f, 0.65f}};
// The game-over backdrop (2dBlur.frag) is darkest in an ellipse round the next two lines:
// moving them means moving that too.
const HudText gameOverText = {400, 275, 75, {0.75f, 0.15f, 0.05f}};
const HudText restartText = {400, 350, 20, {0.5f, 0.5f, 0.5f}};
const HudText startText = {400, 310, 20, {0.75f, 0.75f, 0.75f}};
// The paused screen's lines stand where the game-over lines do, on the same backdrop.
const HudText pausedText = {400, 275, 75, {0.85f, 0.68f, 0.22f}};
const HudText continueText = {400, 350, 20, {0.5f, 0.5f, 0.5f}};
// A picture shown so small that its prompts would be less than this many CSS pixels tall on
// the page (a phone's) draws them larger, this tall (a little over the 12 a phone's reader
// needs), and the two grey ones brighter, to stand out from the backdrop by more than 4.5 to 1.
constexpr float smallestPromptOnPage = 13.0f;
const glm::vec3 smallPromptGrey = {0.7f, 0.7f, 0.7f};
constexpr const char* title = "Brevant";
constexpr const char* gameOverMessage = "Game Over";
constexpr const char* pausedMessage = "Paused";
// The prompts in the terms of each kind of input, indexed by InputKind. A pad's d-pad
// steers as the arrows do, so its start prompt is the keyboard's.
struct Prompts {
    const char* start;
    const char* restart;
    const char* resume;
};
constexpr Prompts promptsBy[] = {
    {"Press LEFT, RIGHT or UP to start!", "Press SPACE to restart", "Press P to continue"},
    {"Tap to start!", "Tap to restart", "Tap to continue"},
    {"Press LEFT, RIGHT or UP to start!", "Press A to restart", "Press START to continue"},
};
static_assert(sizeof promptsBy / sizeof promptsBy[0] == inputKindCount, "prompts for every kind of input");

// A prompt line as it is drawn on a picture shown width CSS pixels wide (0: at its own size).
HudText promptShown(const HudText& line, float width, bool grey) {
    constexpr float layoutWidth = static_cast<float>(picture::width);
    if (width <= 0.0f || line.size * width / layoutWidth >= smallestPromptOnPage) return line;
    return {line.x, line.y, smallestPromptOnPage * layoutWidth / width, grey ? smallPromptGrey : line.color};
}

}  // namespace

void HeadsUpText::draw(const TextRenderer& text, Phase phase, int score) const {
    const Prompts& prompts = promptsBy[static_cast<int>(lastInput)];
    const HudText restartLine = promptShown(restartText, shownWidth, true);
    const HudText continueLine = promptShown(continueText, shownWidth, true);
    const HudText startLine = promptShown(startText, shownWidth, false);
    text.draw(title, titleText.color, titleText.x, titleText.y, titleText.size);
    text.drawRightAligned(std::to_string(score), scoreText.color, scoreText.x, scoreText.y, scoreText.size);
    if (phase == Phase::Over) {
        text.drawCentered(gameOverMessage, gameOverText.color, gameOverText.x, gameOverText.y, gameOverText.size);
        text.drawCentered(prompts.restart, restartLine.color, restartLine.x, restartLine.y, restartLine.size);
    } else if (phase == Phase::Paused) {
        text.drawCentered(pausedMessage, pausedText.color, pausedText.x, pausedText.y, pausedText.size);
        text.drawCentered(prompts.resume, continueLine.color, continueLine.x, continueLine.y, continueLine.size);
    } else if (phase == Phase::Waiting) {
        text.drawCentered(prompts.start, startLine.color, startLine.x, startLine.y, startLine.size);
    }
}
