// Loads the OpenGL entry points once a context is current, for the game and its tests.
#pragma once

#include <GL/glew.h>

#include <vector>

// True when every OpenGL function the game calls is there to be called.
bool loadGlEntryPoints();

#ifdef GLEW_ERROR_NO_GLX_DISPLAY
// Every entry point beyond OpenGL 1.1 that the game and its tests call, as GLEW holds it now.
std::vector<const void*> gameEntryPoints();
// What loadGlEntryPoints makes of glewInit's result, given those entry points: kept apart
// from the loading, so that a test can hand it a context whose entry points are partly
// missing. GLEW's report that it found no GLX display is taken only when all are there.
bool glewResultUsable(GLenum result, const std::vector<const void*>& entryPoints);
#endif
