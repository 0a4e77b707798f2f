// The loader's verdict on what GLEW reports, on this context's entry points and on copies of
// them with some missing: GLEW's "no GLX display" (as under Wayland) is accepted only when
// every entry point the game calls is there, since the game would otherwise call a null
// pointer where it should say that it cannot load them.
#include "app/platform/GlLoader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

TEST(GlLoader, NoGlxDisplayIsAcceptedOnlyWithEveryEntryPoint) {
    const std::vector<const void*> loaded = gameEntryPoints();
    for (std::size_t i = 0; i < loaded.size(); ++i) ASSERT_NE(loaded[i], nullptr) << "entry point " << i;
    const std::vector<const void*> none(loaded.size(), nullptr);

    struct Case {
        const char* what;
        GLenum result;
        const std::vector<const void*>& entryPoints;
        bool usable;
    };
    const Case cases[] = {
        {"loaded", GLEW_OK, loaded, true},
        {"no GLX display, every entry point there", GLEW_ERROR_NO_GLX_DISPLAY, loaded, true},
        {"no GLX display and no entry points", GLEW_ERROR_NO_GLX_DISPLAY, none, false},
        {"no OpenGL version: no context", GLEW_ERROR_NO_GL_VERSION, loaded, false},
        {"OpenGL 1.0 only", GLEW_ERROR_GL_VERSION_10_ONLY, loaded, false},
    };
    for (const Case& c : cases) EXPECT_EQ(glewResultUsable(c.result, c.entryPoints), c.usable) << c.what;

    for (std::size_t i = 0; i < loaded.size(); ++i) {
        std::vector<const void*> partly = loaded;
        partly[i] = nullptr;
        EXPECT_FALSE(glewResultUsable(GLEW_ERROR_NO_GLX_DISPLAY, partly)) << "no GLX display, entry point " << i
                                                                          << " missing";
    }
}

}  // namespace
