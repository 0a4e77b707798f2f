// Building and releasing the run's objects, and the three passes of every frame:
// the scene offscreen, the image onto the window (blurred once the game is over or while it
// is paused), the text. The offscreen image takes the size at which the picture is shown.
// Where asked, a board that stands still is not drawn again.
#include "app/Game.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/Direction.h"
#include "render/BoardRenderer.h"
#include "render/VertexAttribute.h"

namespace {

// The picture's own size: the offscreen image's at first and wherever another size fails,
// and the size in which the texts and the blur are laid out.
constexpr int targetWidth = 800;
constexpr int targetHeight = 600;
constexpr float screenWidth = 800.0f;
constexpr float screenHeight = 600.0f;
constexpr const char* fontName = "font";
constexpr const char* framebufferError = "Error: Framebuffer not complete";
// The blur program's variant for a larger image (2dBlur.frag) gets its reads a block so.
constexpr const char* blockReadsDefinition = "#define BLOCK_READS ";

// Two counter-clockwise triangles covering the window: x, y in clip space, then u, v.
constexpr float quadVertices[] = {
    -1, -1, 0, 0,  //
    1,  1,  1, 1,  //
    -1, 1,  0, 1,  //
    -1, -1, 0, 0,  //
    1,  -1, 1, 0,  //
    1,  1,  1, 1,
};
constexpr GLsizei quadVertexCount = 6;
constexpr GLsizei quadStride = 4 * sizeof(float);
constexpr std::uintptr_t quadTexcoordOffset = 2 * sizeof(float);

constexpr float clearGrey = 0.1f;
// The blur program draws the backdrop at a quarter of the picture's size each way, whatever
// the image's (2dBlur.frag says why); the stretch program stretches it over the window.
constexpr int backdropReduction = 4;
// Defined in 2d.frag for the stretch program, the plain program's filtered variant.
constexpr const char* stretchDefinition = "#define STRETCHED";
constexpr int backdropWidth = targetWidth / backdropReduction;
constexpr int backdropHeight = targetHeight / backdropReduction;
// Where the blur cannot be drawn (its program did not build, or no target to draw it in),
// the sharp image is shown at this fraction of its brightness, so that the texts still stand
// out from the board.
constexpr float unblurredDimming = 0.35f;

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

// The one message of an offscreen target that cannot be drawn into, on a line of its own.
void writeFramebufferError() {
    std::printf("%s\n", framebufferError);
    std::fflush(stdout);
}

void bindQuadAttributes(GLuint program) {
    pointFloatAttribute(program, "position", 2, quadStride, 0);
    pointFloatAttribute(program, "texcoord", 2, quadStride, quadTexcoordOffset);
}

std::unique_ptr<ShaderProgram> postProcessProgram(const char* vertexFile, const char* fragmentFile,
                                                  const std::string& fragmentDefinition = std::string()) {
    std::unique_ptr<ShaderProgram> program = linkedProgram(vertexFile, fragmentFile, nullptr, fragmentDefinition);
    bindQuadAttributes(program->id);
    return program;
}

// The largest 4:3 box inside width by height, centred: its corner in x, y, its size back
// in width, height.
void fitPicture(int& x, int& y, int& width, int& height) {
    const int boxWidth = std::min(width, height * targetWidth / targetHeight);
    const int boxHeight = boxWidth * targetHeight / targetWidth;
    x = (width - boxWidth) / 2;
    y = (height - boxHeight) / 2;
    width = boxWidth;
    height = boxHeight;
}

// The window's framebuffer may be larger than 800 by 600 (a scaled desktop, a full screen).
void windowSize(int& width, int& height) {
    width = targetWidth;
    height = targetHeight;
    if (GLFWwindow* window = glfwGetCurrentContext()) glfwGetFramebufferSize(window, &width, &height);
}

}  // namespace

Game::Game() {
    buildGraphics();
    board = std::make_unique<Board>();
}

Game::~Game() {
    board.reset();
    releaseGraphics();
}

void Game::buildGraphics() {
    glClearDepth(1.0);

    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quadVertices, quadVertices, GL_STATIC_DRAW);
    glGenVertexArrays(1, &quadVertexArray);
    glBindVertexArray(quadVertexArray);

    plainProgram = postProcessProgram("2d.vert", "2d.frag");
    blurProgram = postProcessProgram("2dBlur.vert", "2dBlur.frag");
    // The stretch is the plain program's other variant, from the same files: where those did
    // not build it is not tried, so their failure is reported once, as the plain program's.
    if (plainProgram->linked) stretchProgram = postProcessProgram("2d.vert", "2d.frag", stretchDefinition);

    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &colorTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, targetWidth, targetHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, targetWidth, targetHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    const GLenum drawBuffers[] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, drawBuffers);
    imageWidth = targetWidth;
    imageHeight = targetHeight;
    // Checked and reported at every build, a rebuild after lost graphics too.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        writeFramebufferError();
        framebufferReported = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint textureLimit = 0;
    GLint renderbufferLimit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureLimit);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferLimit);
    imageSideLimit = std::max(static_cast<int>(std::min(textureLimit, renderbufferLimit)), 1);
    backdrop = std::make_unique<ImageTarget>(backdropWidth, backdropHeight);

    textRenderer = std::make_unique<TextRenderer>(fontName, screenWidth, screenHeight);
}

void Game::reportIncompleteFramebuffer() {
    if (framebufferReported) return;
    framebufferReported = true;
    writeFramebufferError();
}

void Game::resizeImage(int width, int height) {
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    imageWidth = width;
    imageHeight = height;
    sceneShown.forget();
    backdropCurrent = false;
}

void Game::limitImage(int& width, int& height) const {
    const int side = std::max(width, height);
    if (side <= imageSideLimit) return;
    // As large as the implementation takes, in the box's shape; stretched over the box.
    width = std::max(1, static_cast<int>(static_cast<long long>(width) * imageSideLimit / side));
    height = std::max(1, static_cast<int>(static_cast<long long>(height) * imageSideLimit / side));
}

void Game::fitImage(int width, int height) {
    // Nothing is shown in an empty box (a minimised window): the image stays as it is.
    if (width <= 0 || height <= 0) return;
    if (width == refusedWidth && height == refusedHeight) {
        width = targetWidth;
        height = targetHeight;
    }
    if (width == imageWidth && height == imageHeight) return;
    resizeImage(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (complete || (width == targetWidth && height == targetHeight)) return;
    // Not at this size: the picture's own size again, and this one not tried again.
    reportIncompleteFramebuffer();
    refusedWidth = width;
    refusedHeight = height;
    resizeImage(targetWidth, targetHeight);
}

void Game::releaseGraphics() {
    backdrop.reset();
    backdropCurrent = false;
    sceneShown.forget();
    plainProgram.reset();
    blurProgram.reset();
    stretchProgram.reset();
    largeBlurProgram.reset();
    largeBlurReads = 0;
    textRenderer.reset();
    glDeleteTextures(1, &colorTexture);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &depthRenderbuffer);
    glDeleteVertexArrays(1, &quadVertexArray);
    glDeleteBuffers(1, &quadBuffer);
    // Released twice (dropped, then the game ends before a rebuild) deletes nothing twice.
    colorTexture = framebuffer = depthRenderbuffer = quadVertexArray = quadBuffer = 0;
}

void Game::dropGraphics() {
    board->renderer.reset();
    releaseGraphics();
}

void Game::rebuildGraphics() {
    buildGraphics();
    board->renderer = std::make_unique<BoardRenderer>();
}

void Game::update(float dt) {
    if (paceFrameDrawn) pace.frameTook(dt);
    paceFrameDrawn = false;
    const Phase now = phase();
    if (now == Phase::Over || now == Phase::Paused) return;
    board->update(dt);
}

void Game::restart() {
    if (phase() != Phase::Over) return;
    // The new board is complete before the finished one goes.
    std::unique_ptr<Board> fresh = std::make_unique<Board>();
    board.swap(fresh);
}

void Game::pause() {
    if (changesByItself()) paused = true;
}

void Game::togglePause() {
    if (paused) {
        paused = false;
    } else {
        pause();
    }
}

void Game::useInput(InputKind kind) { lastInput = kind; }

InputKind Game::input() const { return lastInput; }

Phase Game::phase() const {
    if (board->gameOver) return Phase::Over;
    if (paused) return Phase::Paused;
    return board->direction == Direction::None ? Phase::Waiting : Phase::Moving;
}

bool Game::changesByItself() const {
    const Phase now = phase();
    return now == Phase::Moving || (now == Phase::Waiting && board->turnQueue[0] != Direction::None);
}

void Game::render() {
    // The picture's box on the framebuffer: all of a window (4:3 itself), or the largest 4:3
    // box that fits a full screen.
    int width = 0;
    int height = 0;
    windowSize(width, height);
    int x = 0;
    int y = 0;
    if (fitInside) fitPicture(x, y, width, height);
    int imageBoxWidth = width;
    int imageBoxHeight = height;
    limitImage(imageBoxWidth, imageBoxHeight);
    const bool paced = paceImage && imageBoxWidth > 0 && imageBoxHeight > 0;
    if (paced && !pace.boxIs(imageBoxWidth, imageBoxHeight)) pace.newBox(imageBoxWidth, imageBoxHeight);
    if (paced) {
        fitImage(pace.width(), pace.height());
    } else {
        fitImage(imageBoxWidth, imageBoxHeight);
    }

    const Phase now = phase();
    const bool blurred = now == Phase::Over || now == Phase::Paused;
    const bool still = keepStillPictures && !changesByItself();
    if (!still) sceneShown.forget();
    const bool drawnAfresh = !sceneShown.shows(*board);
    if (drawnAfresh) {
        drawScene();
        if (still) sceneShown.record(*board);
        backdropCurrent = false;
    }
    paceFrameDrawn = paced && drawnAfresh && (now == Phase::Moving || now == Phase::Waiting);

    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBindVertexArray(quadVertexArray);
    glDisable(GL_DEPTH_TEST);
    const bool blurDrawn = blurred && drawBackdrop(still);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fitInside) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(x, y, width, height);
    const ShaderProgram& picture = pictureProgram(width, height);
    if (blurDrawn) {
        showImage(*stretchProgram, backdrop->texture);
    } else if (blurred) {
        // No blur to show: the sharp image, its colour scaled down by the blend.
        glEnable(GL_BLEND);
        glBlendColor(unblurredDimming, unblurredDimming, unblurredDimming, 1.0f);
        glBlendFunc(GL_CONSTANT_COLOR, GL_ZERO);
        showImage(picture, colorTexture);
        glDisable(GL_BLEND);
    } else {
        showImage(picture, colorTexture);
    }
    drawText();
}

void Game::drawScene() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, imageWidth, imageHeight);
    glEnable(GL_DEPTH_TEST);
    glClearColor(clearGrey, clearGrey, clearGrey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    board->draw();
}

void Game::showImage(const ShaderProgram& program, GLuint texture) const {
    if (!program.linked) {
        // Nothing to draw the picture with: the window shows the clear colour under the text.
        glClearColor(clearGrey, clearGrey, clearGrey, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glUseProgram(program.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, quadVertexCount);
}

bool Game::stretching() const { return stretchProgram && stretchProgram->linked; }

const ShaderProgram& Game::pictureProgram(int boxWidth, int boxHeight) const {
    const bool oneToOne = boxWidth == imageWidth && boxHeight == imageHeight;
    return oneToOne || !stretching() ? *plainProgram : *stretchProgram;
}

const ShaderProgram& Game::blurFor() {
    // The image's texels per picture texel, rounded up: the reads each block of the blur takes
    // each way.
    const int reads =
        std::max((imageWidth + targetWidth - 1) / targetWidth, (imageHeight + targetHeight - 1) / targetHeight);
    if (reads <= 1) return *blurProgram;
    if (reads != largeBlurReads) {
        largeBlurProgram =
            postProcessProgram("2dBlur.vert", "2dBlur.frag", blockReadsDefinition + std::to_string(reads));
        largeBlurReads = reads;
    }
    return *largeBlurProgram;
}

bool Game::drawBackdrop(bool still) {
    const ShaderProgram& blur = blurFor();
    // The backdrop's small target is always stretched over the box: without the stretch
    // program there is none.
    if (!blur.linked || !stretching() || !backdrop->complete) return false;
    if (still && backdropCurrent) return true;
    glBindFramebuffer(GL_FRAMEBUFFER, backdrop->framebuffer);
    glViewport(0, 0, backdrop->width, backdrop->height);
    showImage(blur, colorTexture);
    backdropCurrent = still;
    return true;
}

namespace {

// A prompt line as it is drawn on a picture shown width CSS pixels wide (0: at its own size).
HudText promptShown(const HudText& line, float width, bool grey) {
    if (width <= 0.0f || line.size * width / screenWidth >= smallestPromptOnPage) return line;
    return {line.x, line.y, smallestPromptOnPage * screenWidth / width, grey ? smallPromptGrey : line.color};
}

}  // namespace

void Game::drawText() const {
    const TextRenderer& text = *textRenderer;
    const Prompts& prompts = promptsBy[static_cast<int>(lastInput)];
    const HudText restartLine = promptShown(restartText, shownWidth, true);
    const HudText continueLine = promptShown(continueText, shownWidth, true);
    const HudText startLine = promptShown(startText, shownWidth, false);
    text.draw(title, titleText.color, titleText.x, titleText.y, titleText.size);
    text.drawRightAligned(std::to_string(board->score), scoreText.color, scoreText.x, scoreText.y, scoreText.size);
    const Phase now = phase();
    if (now == Phase::Over) {
        text.drawCentered(gameOverMessage, gameOverText.color, gameOverText.x, gameOverText.y, gameOverText.size);
        text.drawCentered(prompts.restart, restartLine.color, restartLine.x, restartLine.y, restartLine.size);
    } else if (now == Phase::Paused) {
        text.drawCentered(pausedMessage, pausedText.color, pausedText.x, pausedText.y, pausedText.size);
        text.drawCentered(prompts.resume, continueLine.color, continueLine.x, continueLine.y, continueLine.size);
    } else if (now == Phase::Waiting) {
        text.drawCentered(prompts.start, startLine.color, startLine.x, startLine.y, startLine.size);
    }
}
