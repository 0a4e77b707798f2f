// Draws one-line strings from a bitmap font: a 32 by 32 cell atlas texture, a table of
// 256 advance widths and one static buffer of 256 textured quads.
#pragma once

#include <GL/glew.h>

#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "render/ShaderProgram.h"

class TextRenderer {
public:
    // Loads fontName + ".png" and fontName + ".csv" from the resource directory.
    TextRenderer(const std::string& fontName, float screenWidth, float screenHeight);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // x, y is the top-left corner of the first cell in window pixels; size is the cell's edge.
    void draw(std::string_view text, const glm::vec3& color, float x, float y, float size) const;
    void drawCentered(std::string_view text, const glm::vec3& color, float x, float y, float size) const;
    void drawRightAligned(std::string_view text, const glm::vec3& color, float x, float y, float size) const;
    // The string's width in pixels at the given size: the sum of its advances.
    float measure(std::string_view text, float size) const;

    GLuint glyphBuffer;
    GLuint glyphVertexArray;
    std::unique_ptr<int[]> glyphWidths;
    float screenWidth;
    float screenHeight;
    std::unique_ptr<ShaderProgram> textProgram;
    GLuint atlasTexture;
};
