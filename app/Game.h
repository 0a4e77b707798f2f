// The one top-level object of a run: the current board, the text renderer, and the
// offscreen target and post-processing programs through which every frame is shown.
#pragma once

#include <GL/glew.h>

#include <memory>

#include "app/ImagePace.h"
#include "app/input/InputKind.h"
#include "game/Board.h"
#include "game/Phase.h"
#include "render/Backdrop.h"
#include "render/ShaderProgram.h"
#include "render/StillPictures.h"
#include "text/HeadsUpText.h"
#include "text/TextRenderer.h"

class Game {
public:
    // Needs a current OpenGL 3.2 core context with its entry points loaded.
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Runs the board's step timer, unless the game is over or paused.
    void update(float dt);
    // Draws the scene offscreen, shows it plain or blurred, and draws the text on top.
    void render();
    // After a game over, replaces the board with a new one; otherwise does nothing.
    void restart();
    // Pauses a game under way (its first turn taken or queued, and not over); does nothing
    // otherwise. Only togglePause resumes.
    void pause();
    // The pause key: pauses a game under way, resumes a paused one.
    void togglePause();
    // Over once the board's game is over, else Paused while paused, else Waiting until the
    // snake's first step and Moving from then on.
    Phase phase() const;
    // True while the picture can change by itself: the game Moving, or Waiting with a first
    // turn queued, which the next step takes.
    bool changesByItself() const;
    // A browser can take the context away (a GPU reset, a tab put aside) and give back a
    // fresh one. dropGraphics lets go of every GL object of the run while it is gone (the
    // calls do nothing then), and rebuildGraphics builds them all anew in the restored
    // context; the board's game state stays as it was. Nothing may draw in between.
    void dropGraphics();
    void rebuildGraphics();

    // The kind of input a player last used, whose terms the prompts are put in: Keyboard
    // until a touch or a pad is used (the frame loop and the page tell it).
    void useInput(InputKind kind);
    InputKind input() const;

    // How each build shows its picture, set by its entry point; all off, the picture fills
    // an 800 by 600 window and is drawn afresh every frame.
    // The browser build's: while the board stands still, its pictures are kept (see
    // render/StillPictures.h).
    void keepStillPictures(bool on);
    // The desktop's and the page's: where the driver cannot draw the picture's box at its
    // own size fast enough to keep the snake's pace, the image is drawn at the size pace()
    // chooses from the frames' times (the time steps of update), and stretched over the box.
    void paceImage(bool on);
    const ImagePace& pace() const { return imagePace; }
    // The desktop's, while its window is full screen: the picture keeps its 4:3 shape, as
    // large as fits and centred, with black bars on the other sides. Otherwise it fills the
    // window, which is 4:3 itself.
    void fitInside(bool on);
    // The page's: the width in CSS pixels at which it shows the picture, below which the
    // prompts are drawn larger (a phone's page).
    void showAtWidth(float cssPixels);

    // The offscreen image's size: 800 by 600 when built, then the size of the picture's box
    // on the framebuffer (or the one pace() chose), at most imageSideLimit() either way.
    int imageWidth() const { return offscreenWidth; }
    int imageHeight() const { return offscreenHeight; }
    // The longest side the offscreen image may take: the implementation's limit for its
    // textures and renderbuffers, read when the graphics are built, or a smaller one given
    // here (as a smaller implementation's would be).
    int imageSideLimit() const { return sideLimit; }
    void limitImageSide(int side);

    // The offscreen image texel for texel, where the picture's box has the image's size.
    std::unique_ptr<ShaderProgram> plainProgram;
    std::unique_ptr<ShaderProgram> blurProgram;
    std::unique_ptr<TextRenderer> textRenderer;
    GLuint quadBuffer;
    GLuint quadVertexArray;
    GLuint framebuffer;
    GLuint colorTexture;
    GLuint depthRenderbuffer;
    std::unique_ptr<Board> board;
    // The offscreen image or the backdrop stretched over a larger box, linearly filtered: the
    // plain program's variant, built from the same files when those built (else null).
    std::unique_ptr<ShaderProgram> stretchProgram;

private:
    // The offscreen pass: the board's scene into the offscreen target.
    void drawScene();
    // The image of texture drawn over the bound framebuffer through program, as one quad.
    void showImage(const ShaderProgram& program, GLuint texture) const;
    // The program that shows the offscreen image in a box of the given size: texel for texel
    // where the box has the image's size, else stretched (or, where the stretching program
    // did not build, the plain one, texel by nearest texel).
    const ShaderProgram& pictureProgram(int boxWidth, int boxHeight) const;
    // Whether the stretch program was built and linked.
    bool stretching() const;
    // The blur of the offscreen image into the backdrop, unless the one kept there is
    // current. False where it cannot be drawn.
    bool drawBackdrop();

    // The size of a box, made no larger than imageSideLimit either way in its own shape.
    void limitImage(int& width, int& height) const;
    // Gives the offscreen image this size. Where the framebuffer is not complete at a new
    // size, the image goes back to 800 by 600, that size is not tried again and the failure
    // is reported, unless it has been already.
    void fitImage(int width, int height);
    // New storage for the image's colour and depth, whose contents are then undefined.
    void resizeImage(int width, int height);
    void reportIncompleteFramebuffer();

    // Everything but the board, built in this order: the quad, the post-processing programs
    // (plain, blur, stretch), the offscreen target, the backdrop and the text renderer; and
    // released the backdrop first, then the programs, the text renderer, the target and the
    // quad.
    void buildGraphics();
    void releaseGraphics();

    // While set, the board's update is not called and the frame shows the paused screen.
    bool paused = false;
    // The text over the frame, which holds the input last used and the page's shown width.
    HeadsUpText headsUp;
    // When the offscreen image and the backdrop must be drawn again, where pictures are kept.
    StillPictures stillPictures;
    std::unique_ptr<Backdrop> backdrop;
    // The settings above: paceImage, fitInside.
    bool paced = false;
    ImagePace imagePace;
    bool fitted = false;
    int offscreenWidth = 0;
    int offscreenHeight = 0;
    int sideLimit = 0;
    bool framebufferReported = false;
    // Set by a frame that drew the scene afresh while the game went on: the next update's
    // time step is that frame's time at the image's size.
    bool paceFrameDrawn = false;
    // The size at which the framebuffer was not complete, if any.
    int refusedWidth = 0;
    int refusedHeight = 0;
};
