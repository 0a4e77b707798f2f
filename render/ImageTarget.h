// A framebuffer whose one attachment is a colour texture of a given size, with no depth, read
// with linear filtering: a picture drawn in a pass of its own (the blurred backdrop) and
// then stretched over the window, or kept from one frame for the next.
#pragma once

#include <GL/glew.h>

class ImageTarget {
public:
    // Needs a current context. An implementation that cannot render into it leaves it
    // incomplete; the caller then shows the picture another way.
    ImageTarget(int targetWidth, int targetHeight);
    ~ImageTarget();
    ImageTarget(const ImageTarget&) = delete;
    ImageTarget& operator=(const ImageTarget&) = delete;

    const int width;
    const int height;
    GLuint framebuffer = 0;
    GLuint texture = 0;
    bool complete = false;
};
