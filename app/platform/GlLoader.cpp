// Loads the OpenGL entry points through GLEW. A GLEW built for GLX (as Linux distributions
// ship it) reports that it found no GLX display when the context comes from EGL, as under
// Wayland, although it has loaded the core entry points by then; that one report is
// accepted when the functions the game calls are really there.
#include "app/platform/GlLoader.h"

#ifdef GLEW_ERROR_NO_GLX_DISPLAY

std::vector<const void*> gameEntryPoints() {
    return {
        reinterpret_cast<const void*>(glActiveTexture),
        reinterpret_cast<const void*>(glAttachShader),
        reinterpret_cast<const void*>(glBindBuffer),
        reinterpret_cast<const void*>(glBindFragDataLocation),
        reinterpret_cast<const void*>(glBindFramebuffer),
        reinterpret_cast<const void*>(glBindRenderbuffer),
        reinterpret_cast<const void*>(glBindVertexArray),
        reinterpret_cast<const void*>(glBufferData),
        reinterpret_cast<const void*>(glCheckFramebufferStatus),
        reinterpret_cast<const void*>(glCompileShader),
        reinterpret_cast<const void*>(glCreateProgram),
        reinterpret_cast<const void*>(glCreateShader),
        reinterpret_cast<const void*>(glDeleteBuffers),
        reinterpret_cast<const void*>(glDeleteFramebuffers),
        reinterpret_cast<const void*>(glDeleteProgram),
        reinterpret_cast<const void*>(glDeleteRenderbuffers),
        reinterpret_cast<const void*>(glDeleteShader),
        reinterpret_cast<const void*>(glDeleteVertexArrays),
        reinterpret_cast<const void*>(glDrawBuffers),
        reinterpret_cast<const void*>(glEnableVertexAttribArray),
        reinterpret_cast<const void*>(glFramebufferRenderbuffer),
        reinterpret_cast<const void*>(glFramebufferTexture2D),
        reinterpret_cast<const void*>(glGenBuffers),
        reinterpret_cast<const void*>(glGenFramebuffers),
        reinterpret_cast<const void*>(glGenRenderbuffers),
        reinterpret_cast<const void*>(glGenVertexArrays),
        reinterpret_cast<const void*>(glGetAttribLocation),
        reinterpret_cast<const void*>(glGetProgramInfoLog),
        reinterpret_cast<const void*>(glGetProgramiv),
        reinterpret_cast<const void*>(glGetShaderInfoLog),
        reinterpret_cast<const void*>(glGetShaderiv),
        reinterpret_cast<const void*>(glGetUniformLocation),
        reinterpret_cast<const void*>(glLinkProgram),
        reinterpret_cast<const void*>(glRenderbufferStorage),
        reinterpret_cast<const void*>(glShaderSource),
        reinterpret_cast<const void*>(glUniform2f),
        reinterpret_cast<const void*>(glUniform3fv),
        reinterpret_cast<const void*>(glUniformMatrix4fv),
        reinterpret_cast<const void*>(glUseProgram),
        reinterpret_cast<const void*>(glVertexAttribPointer),
    };
}

bool glewResultUsable(GLenum result, const std::vector<const void*>& entryPoints) {
    if (result == GLEW_OK) return true;
    if (result != GLEW_ERROR_NO_GLX_DISPLAY) return false;
    for (const void* entryPoint : entryPoints) {
        if (entryPoint == nullptr) return false;
    }
    return true;
}

#endif

bool loadGlEntryPoints() {
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
    return glewResultUsable(result, gameEntryPoints());
#else
    // The browser's GLEW has no GLX to miss.
    return result == GLEW_OK;
#endif
}
