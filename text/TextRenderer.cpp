// Loading of the font resources into GL objects, and drawing strings with them.
#include "text/TextRenderer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "render/VertexAttribute.h"
#include "resources/ResourceErrors.h"
#include "resources/Resources.h"
#include "text/AtlasImage.h"
#include "text/GlyphTable.h"

namespace {

constexpr int firstDrawnCode = 32;
constexpr int firstUnsupportedCode = 128;
constexpr int verticesPerQuad = 4;
constexpr float widthUnits = 24.0f;  // widths are in 1/24 of the drawn size
constexpr GLsizei glyphStride = 4 * sizeof(float);
constexpr std::uintptr_t texcoordOffset = 2 * sizeof(float);
// With no usable atlas the texture is one black texel, so text draws nothing.
constexpr unsigned char blankTexel[3] = {0, 0, 0};
constexpr int blankSide = 1;

}  // namespace

TextRenderer::TextRenderer(const std::string& fontName, float screenW, float screenH)
    : glyphWidths(new int[GlyphTable::entries]()), screenWidth(screenW), screenHeight(screenH) {
    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);

    int atlasWidth = blankSide;
    int atlasHeight = blankSide;
    {
        const std::string atlasPath = resourceDirectory() + fontName + ".png";
        std::string atlasBytes;
        if (!readWholeFile(atlasPath, atlasBytes)) reportUnreadableResource(atlasPath);
        const AtlasImage image(reinterpret_cast<const unsigned char*>(atlasBytes.data()), atlasBytes.size());
        const unsigned char* pixels = blankTexel;
        if (image.pixels == nullptr) {
            std::fputs("Error: Failed to load font.png!\n", stdout);
            std::fflush(stdout);
        } else {
            pixels = image.pixels;
            atlasWidth = image.width;
            atlasHeight = image.height;
        }
        // Rows of three-byte pixels are packed: any width uploads without reading past them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, atlasWidth, atlasHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }

    std::vector<float> quads(GlyphTable::quadFloats, 0.0f);
    // Without a width file every glyph is 0 wide: the text takes no room and draws nothing.
    const std::string widthPath = resourceDirectory() + fontName + ".csv";
    std::string widthText;
    if (readWholeFile(widthPath, widthText)) {
        GlyphTable::read(widthText, glyphWidths.get(), quads.data(), atlasWidth, atlasHeight);
    } else {
        reportUnreadableResource(widthPath);
    }

    glGenBuffers(1, &glyphBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, glyphBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(float)), quads.data(), GL_STATIC_DRAW);

    glGenVertexArrays(1, &glyphVertexArray);
    glBindVertexArray(glyphVertexArray);

    textProgram = linkedProgram("textRender.vert", "textRender.frag");
    pointFloatAttribute(textProgram->id, "position", 2, glyphStride, 0);
    pointFloatAttribute(textProgram->id, "texcoord", 2, glyphStride, texcoordOffset);
}

TextRenderer::~TextRenderer() {
    textProgram.reset();
    glDeleteVertexArrays(1, &glyphVertexArray);
    glDeleteBuffers(1, &glyphBuffer);
    glDeleteTextures(1, &atlasTexture);
}

void TextRenderer::draw(std::string_view text, const glm::vec3& color, float x, float y, float size) const {
    if (!textProgram->linked) return;
    glBindBuffer(GL_ARRAY_BUFFER, glyphBuffer);
    glBindVertexArray(glyphVertexArray);
    glUseProgram(textProgram->id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glUniform3fv(glGetUniformLocation(textProgram->id, "color"), 1, glm::value_ptr(color));
    const float sx = 2.0f * size / screenWidth;
    const float sy = 2.0f * size / screenHeight;
    glUniform2f(glGetUniformLocation(textProgram->id, "scale"), sx, sy);
    const GLint placement = glGetUniformLocation(textProgram->id, "placement");

    float penX = 2.0f * x / screenWidth - 1.0f;
    const float baseY = static_cast<float>(1.0 - 2.0 * static_cast<double>(y) / static_cast<double>(screenHeight) -
                                           static_cast<double>(sy));
    for (const char byte : text) {
        // Bytes are unsigned codes, so no byte can index outside the width table.
        const int c = static_cast<unsigned char>(byte);
        glUniform2f(placement, penX, baseY);
        // Control codes have no cell. Bytes from 128 (such as UTF-8 sequences) are outside
        // the font: they draw nothing and advance by their width entries, 0 unless set.
        if (c >= firstDrawnCode && c < firstUnsupportedCode) glDrawArrays(GL_TRIANGLE_FAN, (c - firstDrawnCode) * verticesPerQuad, verticesPerQuad);
        penX = penX + (static_cast<float>(glyphWidths[c]) / widthUnits) * sx;
    }
    glDisable(GL_BLEND);
}

float TextRenderer::measure(std::string_view text, float size) const {
    float sum = 0.0f;
    for (const char byte : text) sum += static_cast<float>(glyphWidths[static_cast<unsigned char>(byte)]) / widthUnits;
    return sum * size;
}

void TextRenderer::drawCentered(std::string_view text, const glm::vec3& color, float x, float y, float size) const {
    draw(text, color, x + measure(text, size) * -0.5f, y, size);
}

void TextRenderer::drawRightAligned(std::string_view text, const glm::vec3& color, float x, float y, float size) const {
    draw(text, color, x - measure(text, size), y, size);
}
