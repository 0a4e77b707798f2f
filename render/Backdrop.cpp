// The backdrop's target, and the blur program's variant for a larger image, made when it is
// first needed and again when the image's size needs other reads.
#include "render/Backdrop.h"

#include <algorithm>
#include <string>

#include "render/PictureSize.h"
#include "render/ScreenQuad.h"

namespace {

constexpr int backdropReduction = 4;
constexpr int backdropWidth = picture::width / backdropReduction;
constexpr int backdropHeight = picture::height / backdropReduction;
// The blur program's variant for a larger image (2dBlur.frag) gets its reads a block so.
constexpr const char* blockReadsDefinition = "#define BLOCK_READS ";

}  // namespace

Backdrop::Backdrop() : target(backdropWidth, backdropHeight) {}

const ShaderProgram& Backdrop::blurFor(const ShaderProgram& blurProgram, int imageWidth, int imageHeight) {
    // The image's texels per picture texel, rounded up: the reads each block of the blur takes
    // each way.
    const int reads = std::max((imageWidth + picture::width - 1) / picture::width,
                               (imageHeight + picture::height - 1) / picture::height);
    if (reads <= 1) return blurProgram;
    if (reads != largeBlurReads) {
        largeBlurProgram = screenQuad::program("2dBlur.vert", "2dBlur.frag", blockReadsDefinition + std::to_string(reads));
        largeBlurReads = reads;
    }
    return *largeBlurProgram;
}

void Backdrop::bindTarget() const {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
}
