// The picture behind the game-over and paused texts: the offscreen image blurred and dimmed
// by the blur program into a small target of its own, 200 by 150 (a quarter of the
// picture's size each way, whatever the image's: 2dBlur.frag says why), which the stretch
// program then stretches over the picture's box. An image larger than 800 by 600 is blurred
// by the blur program's variant built for its size.
#pragma once

#include <GL/glew.h>

#include <memory>

#include "render/ImageTarget.h"
#include "render/ShaderProgram.h"

class Backdrop {
public:
    // Needs a current context.
    Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // The program that blurs an image of this size into the target: blurProgram up to 800
    // by 600, else the variant that reads a block of the image's texels each way, built from
    // the same files when the image first takes a size that needs it. Needs the screen
    // quad's buffer and vertex array bound.
    const ShaderProgram& blurFor(const ShaderProgram& blurProgram, int imageWidth, int imageHeight);
    // Whether the implementation renders into the target; where not, the picture is shown
    // another way.
    bool complete() const { return target.complete; }
    // Binds the target and sets the viewport to it, for the blur's draw.
    void bindTarget() const;
    GLuint texture() const { return target.texture; }

private:
    ImageTarget target;
    std::unique_ptr<ShaderProgram> largeBlurProgram;
    int largeBlurReads = 0;
};
