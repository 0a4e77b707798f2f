// One OpenGL program built from a vertex and a fragment source in the resource directory.
// It compiles and attaches; the owner binds any output names, links, and then has the link
// checked (and a failure reported) with reportLinkFailure.
#pragma once

#include <GL/glew.h>

#include <string>

class ShaderProgram {
public:
    ShaderProgram(const std::string& vertexFile, const std::string& fragmentFile);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // After the owner's glLinkProgram: records in linked whether the program linked, and
    // reports one that did not on standard output like a compile failure, with the link log.
    void reportLinkFailure();

    GLuint id;
    // False until reportLinkFailure has seen the program linked. Drawing with a program that
    // did not link is an error on every call: owners draw another way, or not at all.
    bool linked = false;
};
