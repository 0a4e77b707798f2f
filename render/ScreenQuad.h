// The full-screen quad through which each image of the frame is shown (the offscreen image,
// the backdrop): its vertices, and the programs that draw it.
#pragma once

#include <GL/glew.h>

#include <memory>
#include <string>

#include "render/ShaderProgram.h"

namespace screenQuad {

// Two counter-clockwise triangles covering the window: x, y in clip space, then u, v.
constexpr float vertices[] = {
    -1, -1, 0, 0,  //
    1,  1,  1, 1,  //
    -1, 1,  0, 1,  //
    -1, -1, 0, 0,  //
    1,  -1, 1, 0,  //
    1,  1,  1, 1,
};
constexpr GLsizei vertexCount = 6;

// A program built from its two files (the fragment shader's variant chosen by
// fragmentDefinition, if any) and linked, with its position and texcoord pointed at the
// quad's buffer in the quad's vertex array, both of which must be bound.
std::unique_ptr<ShaderProgram> program(const char* vertexFile, const char* fragmentFile,
                                       const std::string& fragmentDefinition = std::string());

}  // namespace screenQuad
