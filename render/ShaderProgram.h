// One OpenGL program built from a vertex and a fragment source in the resource directory.
// It compiles and attaches; the owner binds any output names, links, and then has a failed
// link reported with reportLinkFailure.
#pragma once

#include <GL/glew.h>

#include <string>

class ShaderProgram {
public:
    ShaderProgram(const std::string& vertexFile, const std::string& fragmentFile);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // After the owner's glLinkProgram: a program that did not link is reported on standard
    // output like a compile failure, with the link log. Nothing else happens.
    void reportLinkFailure() const;

    GLuint id;
};
