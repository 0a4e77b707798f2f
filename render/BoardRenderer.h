// The board's drawing resources (static mesh, vertex array, lit default program) and the
// 3D scene drawn from them: floor, walls, border ring, snake and food under a point light.
#pragma once

#include <GL/glew.h>

#include <memory>

#include "render/ShaderProgram.h"

class Board;

class BoardRenderer {
public:
    // Uploads the mesh and builds and links the default program; needs a current context.
    BoardRenderer();
    ~BoardRenderer();
    BoardRenderer(const BoardRenderer&) = delete;
    BoardRenderer& operator=(const BoardRenderer&) = delete;

    // Draws the board into the bound framebuffer, which the caller has cleared.
    void draw(const Board& board) const;

    std::unique_ptr<ShaderProgram> program;
    GLuint vertexBuffer;
    GLuint indexBuffer;
    GLuint vertexArray;
};
