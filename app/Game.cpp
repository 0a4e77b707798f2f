// Building and releasing the run's objects, and the three passes of every frame:
// the scene offscreen, the image onto the window (blurred once the game is over or while it
// is paused), the text. The offscreen image takes the size at which the picture is shown.
// Where asked, a board that stands still is not drawn again.
#include "app/Game.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>

#include "game/Direction.h"
#include "render/BoardRenderer.h"
#include "render/PictureSize.h"
#include "render/ScreenQuad.h"

namespace {

constexpr float screenWidth = static_cast<float>(picture::width);
constexpr float screenHeight = static_cast<float>(picture::height);
constexpr const char* fontName = "font";
constexpr const char* framebufferError = "Error: Framebuffer not complete";

constexpr float clearGrey = 0.1f;
// Defined in 2d.frag for the stretch program, the plain program's filtered variant.
constexpr const char* stretchDefinition = "#define STRETCHED";
// Where the blur cannot be drawn (its program did not build, or no target to draw it in),
// the sharp image is shown at this fraction of its brightness, so that the texts still stand
// out from the board.
constexpr float unblurredDimming = 0.35f;

// The one message of an offscreen target that cannot be drawn into, on a line of its own.
void writeFramebufferError() {
    std::printf("%s\n", framebufferError);
    std::fflush(stdout);
}

// The largest 4:3 box inside width by height, centred: its corner in x, y, its size back
// in width, height.
void fitPicture(int& x, int& y, int& width, int& height) {
    const int boxWidth = std::min(width, height * picture::width / picture::height);
    const int boxHeight = boxWidth * picture::height / picture::width;
    x = (width - boxWidth) / 2;
    y = (height - boxHeight) / 2;
    width = boxWidth;
    height = boxHeight;
}

// The window's framebuffer may be larger than 800 by 600 (a scaled desktop, a full screen).
void windowSize(int& width, int& height) {
    width = picture::width;
    height = picture::height;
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
    glBufferData(GL_ARRAY_BUFFER, sizeof screenQuad::vertices, screenQuad::vertices, GL_STATIC_DRAW);
    glGenVertexArrays(1, &quadVertexArray);
    glBindVertexArray(quadVertexArray);

    plainProgram = screenQuad::program("2d.vert", "2d.frag");
    blurProgram = screenQuad::program("2dBlur.vert", "2dBlur.frag");
    // The stretch is the plain program's other variant, from the same files: where those did
    // not build it is not tried, so their failure is reported once, as the plain program's.
    if (plainProgram->linked) stretchProgram = screenQuad::program("2d.vert", "2d.frag", stretchDefinition);

    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &colorTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, picture::width, picture::height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, picture::width, picture::height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    const GLenum drawBuffers[] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, drawBuffers);
    offscreenWidth = picture::width;
    offscreenHeight = picture::height;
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
    sideLimit = std::max(static_cast<int>(std::min(textureLimit, renderbufferLimit)), 1);
    backdrop = std::make_unique<Backdrop>();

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
    offscreenWidth = width;
    offscreenHeight = height;
    stillPictures.forget();
}

void Game::limitImage(int& width, int& height) const {
    const int side = std::max(width, height);
    if (side <= sideLimit) return;
    // As large as the implementation takes, in the box's shape; stretched over the box.
    width = std::max(1, static_cast<int>(static_cast<long long>(width) * sideLimit / side));
    height = std::max(1, static_cast<int>(static_cast<long long>(height) * sideLimit / side));
}

void Game::fitImage(int width, int height) {
    // Nothing is shown in an empty box (a minimised window): the image stays as it is.
    if (width <= 0 || height <= 0) return;
    if (width == refusedWidth && height == refusedHeight) {
        width = picture::width;
        height = picture::height;
    }
    if (width == offscreenWidth && height == offscreenHeight) return;
    resizeImage(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (complete || (width == picture::width && height == picture::height)) return;
    // Not at this size: the picture's own size again, and this one not tried again.
    reportIncompleteFramebuffer();
    refusedWidth = width;
    refusedHeight = height;
    resizeImage(picture::width, picture::height);
}

void Game::releaseGraphics() {
    backdrop.reset();
    stillPictures.forget();
    plainProgram.reset();
    blurProgram.reset();
    stretchProgram.reset();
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
    if (paceFrameDrawn) imagePace.frameTook(dt);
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

void Game::useInput(InputKind kind) { headsUp.useInput(kind); }

InputKind Game::input() const { return headsUp.input(); }

void Game::keepStillPictures(bool on) { stillPictures.keep(on); }

void Game::paceImage(bool on) { paced = on; }

void Game::fitInside(bool on) { fitted = on; }

void Game::showAtWidth(float cssPixels) { headsUp.showAtWidth(cssPixels); }

void Game::limitImageSide(int side) { sideLimit = side; }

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
    if (fitted) fitPicture(x, y, width, height);
    int imageBoxWidth = width;
    int imageBoxHeight = height;
    limitImage(imageBoxWidth, imageBoxHeight);
    const bool pacedNow = paced && imageBoxWidth > 0 && imageBoxHeight > 0;
    if (pacedNow && !imagePace.boxIs(imageBoxWidth, imageBoxHeight)) imagePace.newBox(imageBoxWidth, imageBoxHeight);
    if (pacedNow) {
        fitImage(imagePace.width(), imagePace.height());
    } else {
        fitImage(imageBoxWidth, imageBoxHeight);
    }

    const Phase now = phase();
    const bool blurred = now == Phase::Over || now == Phase::Paused;
    const bool drawnAfresh = stillPictures.sceneDue(*board, !changesByItself());
    if (drawnAfresh) {
        drawScene();
        stillPictures.sceneDrawn(*board);
    }
    paceFrameDrawn = pacedNow && drawnAfresh && (now == Phase::Moving || now == Phase::Waiting);

    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBindVertexArray(quadVertexArray);
    glDisable(GL_DEPTH_TEST);
    const bool blurDrawn = blurred && drawBackdrop();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fitted) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(x, y, width, height);
    const ShaderProgram& picture = pictureProgram(width, height);
    if (blurDrawn) {
        showImage(*stretchProgram, backdrop->texture());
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
    headsUp.draw(*textRenderer, now, board->score);
}

void Game::drawScene() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, offscreenWidth, offscreenHeight);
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
    glDrawArrays(GL_TRIANGLES, 0, screenQuad::vertexCount);
}

bool Game::stretching() const { return stretchProgram && stretchProgram->linked; }

const ShaderProgram& Game::pictureProgram(int boxWidth, int boxHeight) const {
    const bool oneToOne = boxWidth == offscreenWidth && boxHeight == offscreenHeight;
    return oneToOne || !stretching() ? *plainProgram : *stretchProgram;
}

bool Game::drawBackdrop() {
    const ShaderProgram& blur = backdrop->blurFor(*blurProgram, offscreenWidth, offscreenHeight);
    // The backdrop's small target is always stretched over the box: without the stretch
    // program there is none.
    if (!blur.linked || !stretching() || !backdrop->complete()) return false;
    if (!stillPictures.backdropDue()) return true;
    backdrop->bindTarget();
    showImage(blur, colorTexture);
    stillPictures.backdropDrawn();
    return true;
}
