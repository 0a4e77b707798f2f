// One OpenGL program built from a vertex and a fragment source in the resource directory.
// It compiles and attaches; linkedProgram then binds the output, links and reports, as every
// owner does.
#pragma once

#include <GL/glew.h>

#include <memory>
#include <string>

class ShaderProgram {
public:
    // fragmentDefinition, where given, is one more line for the fragment stage (see
    // shaderSourceWith), for a variant of a source.
    ShaderProgram(const std::string& vertexFile, const std::string& fragmentFile,
                  const std::string& fragmentDefinition = std::string());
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

// The program of the two sources, linked: compiled and attached, the fragment stage's output
// bound to colour 0 first when one is named (see bindFragmentOutput), and a failed link
// reported on standard output. The owner then looks up its attributes and uniforms.
std::unique_ptr<ShaderProgram> linkedProgram(const std::string& vertexFile, const std::string& fragmentFile,
                                             const char* fragmentOutput = nullptr,
                                             const std::string& fragmentDefinition = std::string());
