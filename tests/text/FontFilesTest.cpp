// Loading the font files: atlases of every channel count and of odd widths become RGB
// textures texel for texel; missing, broken and absurd atlases print the one message and
// leave a renderer that still measures and draws, without ever showing a glyph; a file that
// cannot be read is named on standard error.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "resources/Resources.h"
#include "tests/text/FontFixture.h"
#include "tests/support/PixelImage.h"
#include "text/AtlasImage.h"
#include "text/GlyphTable.h"
#include "text/TextRenderer.h"

namespace {

// The renderer tests write generated font files through FontFixture, build a TextRenderer on them
// with its output captured, and then check the messages, the texture and what is measured or
// drawn. An Image pairs the PNG bytes with the RGB values expected from them, so the same
// generator supplies input and answer. One further test hands such bytes straight to AtlasImage,
// with no renderer between. The texture and pixel checks work on the current OpenGL context, so
// they need the shared one to be open.
constexpr const char* failureMessage = "Error: Failed to load font.png!\n";
// One width for all codes makes lengths easy to predict: at size 24, "AB" must measure 2 * 12 =
// 24.
constexpr int widthOfEveryCode = 12;
const glm::vec3 white(1, 1, 1);

// The line number stands for the character code, so the 128 lines cover codes 0 to 127 in order.
std::string evenWidths() {
    std::string file;
    for (int code = 0; code < 128; ++code) file += std::to_string(widthOfEveryCode) + "\n";
    return file;
}

// A pattern that differs from row to row, so that a wrong row length shows as a shear.
unsigned char pattern(int x, int y, int channel) { return static_cast<unsigned char>((x * 7 + y * 31 + channel * 80) % 256); }

struct Image {
    int width;
    int height;
    std::vector<unsigned char> file;  // the PNG bytes
    std::vector<unsigned char> rgb;   // what the texture must hold
};

// Builds the file's pixels and the expected RGB side by side. Pixel (1, 2) has the channels 69,
// 149 and 229 in a colour image; a grey one stores 69 once and expects it three times.
Image patterned(int width, int height, int channels) {
    Image image{width, height, {}, {}};
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool grey = channels < 3;
            for (int c = 0; c < 3; ++c) image.rgb.push_back(pattern(x, y, grey ? 0 : c));
            const int colours = grey ? 1 : 3;
            for (int c = 0; c < colours; ++c) pixels.push_back(pattern(x, y, c));
            // Alpha falls from 255 by one per column and is left out of the expected RGB, so a
            // loader that blended or kept it would fail the comparison.
            if (channels == 2 || channels == 4) pixels.push_back(static_cast<unsigned char>(255 - x));
        }
    }
    image.file = FontFixture::png(width, height, channels, pixels);
    return image;
}

// Only the constructor runs under capture, so the strings hold what loading printed and nothing
// from later drawing. With errors left null, standard error is not captured and still reaches the
// terminal.
std::unique_ptr<TextRenderer> loadCapturingOutput(const FontFixture& font, std::string& output,
                                                  std::string* errors = nullptr) {
    ::testing::internal::CaptureStdout();
    if (errors != nullptr) ::testing::internal::CaptureStderr();
    auto text = std::make_unique<TextRenderer>(font.name, 800.0f, 600.0f);
    if (errors != nullptr) *errors = ::testing::internal::GetCapturedStderr();
    output = ::testing::internal::GetCapturedStdout();
    return text;
}

std::string cannotRead(const std::string& file) { return "Brevant: cannot read " + resourceDirectory() + file + "\n"; }

struct TextureSize {
    GLint width;
    GLint height;
};
// The size starts at 0 by 0, so a query that fails cannot pass for a real texture size. The atlas
// stays bound to GL_TEXTURE_2D afterwards.
TextureSize atlasSize(const TextRenderer& text) {
    glBindTexture(GL_TEXTURE_2D, text.atlasTexture);
    TextureSize size{0, 0};
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.height);
    return size;
}

// The size must be the texture's real one, from atlasSize: glGetTexImage writes the whole level,
// whatever room the vector has.
std::vector<unsigned char> atlasTexels(const TextRenderer& text, const TextureSize& size) {
    std::vector<unsigned char> texels(static_cast<std::size_t>(size.width * size.height * 3));
    glBindTexture(GL_TEXTURE_2D, text.atlasTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

TEST(FontFiles, AtlasesOfAnyChannelCountLoadAsRgb) {
    struct Case {
        const char* what;
        Image image;
    };
    // A 36-pixel RGB row takes 108 bytes, a multiple of 4, but a 50-pixel row takes 150. Uploading
    // the latter under OpenGL's default unpack alignment would skip two bytes after each row and
    // shear the image.
    const Case cases[] = {
        {"grey", patterned(36, 20, 1)},
        {"grey with alpha", patterned(36, 20, 2)},
        {"RGB", patterned(64, 64, 3)},
        {"RGBA", patterned(36, 20, 4)},
        {"RGB, width not a multiple of 4", patterned(50, 21, 3)},
    };
    for (const Case& c : cases) {
        const FontFixture font("textTestAtlas");
        font.writeAtlas(c.image.file);
        font.writeWidths(evenWidths());
        std::string output;
        const auto text = loadCapturingOutput(font, output);
        EXPECT_EQ(output, "") << c.what;
        const TextureSize size = atlasSize(*text);
        EXPECT_EQ(size.width, c.image.width) << c.what;
        EXPECT_EQ(size.height, c.image.height) << c.what;
        if (size.width == c.image.width && size.height == c.image.height) {
            EXPECT_TRUE(atlasTexels(*text, size) == c.image.rgb) << c.what << ": the texels differ from the image";
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    }
}

TEST(FontFiles, AnUnusableAtlasPrintsOnceAndDrawsNothing) {
    const std::vector<unsigned char> whole = patterned(64, 64, 3).file;
    const std::string notAnImage = "not an image\n";
    struct Case {
        const char* what;
        bool written;
        std::vector<unsigned char> file;
    };
    // The claimed 100000 by 100000 image would need 30,000,000,000 bytes as RGB, so it has to be
    // refused rather than allocated. The last case exceeds the limit in height only; the decoding
    // test below exceeds it in width.
    const Case cases[] = {
        {"missing", false, {}},
        {"empty", true, {}},
        {"not an image", true, {notAnImage.begin(), notAnImage.end()}},
        {"truncated", true, {whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)}},
        {"a header claiming 100000 by 100000", true, FontFixture::pngHeaderOnly(100000, 100000)},
        {"an image one side past the limit", true, patterned(1, AtlasImage::maxSide + 1, 1).file},
    };
    for (const Case& c : cases) {
        const FontFixture font("textTestBroken");
        if (c.written) font.writeAtlas(c.file);
        font.writeWidths(evenWidths());
        std::string output;
        std::string errors;
        const auto text = loadCapturingOutput(font, output, &errors);
        EXPECT_EQ(output, failureMessage) << c.what;
        // Only a file that is not there cannot be read; the others are read and refused.
        EXPECT_EQ(errors, c.written ? "" : cannotRead(font.name + ".png")) << c.what;

        // A single texel stands in for the atlas, so the renderer still has a texture of nonzero
        // size to work with.
        const TextureSize size = atlasSize(*text);
        EXPECT_EQ(size.width, 1) << c.what;
        EXPECT_EQ(size.height, 1) << c.what;
        // The width file is still read.
        EXPECT_FLOAT_EQ(text->measure("AB", 24), 2 * widthOfEveryCode) << c.what;
        // Every quad's texture coordinates are numbers.
        std::vector<float> quads(GlyphTable::quadFloats);
        // The floats are read back from the buffer object, so the check sees what was uploaded;
        // dividing by an atlas size of zero would show here as infinity or NaN.
        glBindBuffer(GL_ARRAY_BUFFER, text->glyphBuffer);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads.size() * sizeof(float)), quads.data());
        int notFinite = 0;
        for (float value : quads) notFinite += std::isfinite(value) ? 0 : 1;
        EXPECT_EQ(notFinite, 0) << c.what;

        // The window is cleared to black and the text is white, so one channel above 0 anywhere
        // means that a glyph showed.
        PixelImage::clearWindow();
        text->draw("AB", white, 100, 100, 60);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        const PixelImage frame = PixelImage::window();
        int shown = 0;
        for (int y = 0; y < PixelImage::windowHeight; ++y) {
            for (int x = 0; x < PixelImage::windowWidth; ++x) shown += frame.lit(x, y, 0) ? 1 : 0;
        }
        EXPECT_EQ(shown, 0) << c.what << ": pixels drawn from an atlas that did not load";
    }
}

TEST(FontFiles, AtlasBytesDecodeAsTheFileWould) {
    const Image grey = patterned(36, 20, 1);
    const Image rgba = patterned(50, 21, 4);
    // Half the file still begins like a PNG, so it must be refused for the data that runs short,
    // not for its opening bytes.
    const std::vector<unsigned char> truncated(rgba.file.begin(), rgba.file.begin() + static_cast<long>(rgba.file.size() / 2));
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const Image* decoded;  // null when the bytes must be refused
    };
    const Case cases[] = {
        {"grey", grey.file, &grey},
        {"RGBA, width not a multiple of 4", rgba.file, &rgba},
        {"truncated", truncated, nullptr},
        {"a header claiming 100000 by 100000", FontFixture::pngHeaderOnly(100000, 100000), nullptr},
        {"an image one side past the limit", patterned(AtlasImage::maxSide + 1, 1, 1).file, nullptr},
    };
    for (const Case& c : cases) {
        const AtlasImage image(c.bytes.data(), c.bytes.size());
        // A refused image must report zero sizes as well as null pixels, so that code looping over
        // its size touches nothing.
        if (c.decoded == nullptr) {
            EXPECT_EQ(image.pixels, nullptr) << c.what;
            EXPECT_EQ(image.width, 0) << c.what;
            EXPECT_EQ(image.height, 0) << c.what;
            continue;
        }
        // These checks are fatal because the vector below reads width * height * 3 bytes from the
        // pointer; a null or a wrong size must stop the test first.
        ASSERT_NE(image.pixels, nullptr) << c.what;
        ASSERT_EQ(image.width, c.decoded->width) << c.what;
        ASSERT_EQ(image.height, c.decoded->height) << c.what;
        const std::vector<unsigned char> rgb(image.pixels, image.pixels + image.width * image.height * 3);
        EXPECT_TRUE(rgb == c.decoded->rgb) << c.what << ": the pixels differ from the image";
    }
}

TEST(FontFiles, AMissingWidthFileIsNamedOnlyOnStandardError) {
    const FontFixture font("textTestNoWidths");
    font.writeAtlas(patterned(64, 64, 3).file);
    std::string output;
    std::string errors;
    const auto text = loadCapturingOutput(font, output, &errors);
    EXPECT_EQ(output, "");
    EXPECT_EQ(errors, cannotRead(font.name + ".csv"));
    // Code 0 is left out, and codes from 128 up turn negative where char is signed, so measuring
    // and drawing must cope with those too.
    std::string everyCode;
    for (int code = 1; code < 256; ++code) everyCode += static_cast<char>(code);
    // With no widths read, each code advances by nothing, so even 255 characters add up to exactly
    // 0.
    EXPECT_EQ(text->measure(everyCode, 24), 0.0f);
    text->draw(everyCode, white, 0, 0, 24);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
