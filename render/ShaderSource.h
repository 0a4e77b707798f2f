// The shader header: the eight sources are written once, for desktop GLSL 1.50. On an
// OpenGL ES 3.0 context (WebGL 2 in a browser) they are compiled with an ES header instead,
// and the fragment output is placed by a layout qualifier, since ES cannot bind it by name.
#pragma once

#include <GL/glew.h>

#include <string>

// True when the current context is OpenGL ES, whose version string starts "OpenGL ES".
bool contextIsOpenGlEs();

// The source as a context of the given kind compiles it. Desktop: unchanged. ES: the
// "#version" line becomes "#version 300 es" and a float precision line, and the first
// "out" declaration of a fragment stage gets location 0.
std::string shaderSourceFor(const std::string& source, GLenum stage, bool openGlEs);

// The source with one more line, a definition such as "#define NAME 2", after its
// "#version" line (or first, where it has none); a "#line" directive after it keeps the
// driver's line numbers those of the file.
std::string shaderSourceWith(const std::string& source, const std::string& definition);

// Binds a program's one fragment output to colour number 0 before it is linked: by name
// on the desktop; on ES the header's layout qualifier has already done it.
void bindFragmentOutput(GLuint program, const char* name);
