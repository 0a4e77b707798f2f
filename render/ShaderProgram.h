// One OpenGL program built from a vertex and a fragment source in the resource directory.
// It compiles and attaches; the owner binds any output names and links.
#pragma once

#include <GL/glew.h>

#include <string>

class ShaderProgram {
public:
    ShaderProgram(const std::string& vertexFile, const std::string& fragmentFile);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    GLuint id;
};
