// Points a linked program's float attribute, found by name, at the bound array buffer and
// records it in the bound vertex array.
#pragma once

#include <GL/glew.h>

#include <cstdint>

// An attribute the program lacks (location -1, e.g. after a failed compile) is skipped,
// so a broken shader costs no GL error on top of its own report.
inline void pointFloatAttribute(GLuint program, const char* name, GLint components, GLsizei stride,
                                std::uintptr_t offset) {
    const GLint location = glGetAttribLocation(program, name);
    if (location < 0) return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}
