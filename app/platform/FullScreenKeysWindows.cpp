// On Windows F11, and Alt+Enter as full-screen programs there have it.
#include <GLFW/glfw3.h>

#include "app/platform/FullScreenKeys.h"

bool switchesFullScreen(int key, int mods) {
    return key == GLFW_KEY_F11 || (key == GLFW_KEY_ENTER && (mods & GLFW_MOD_ALT) != 0);
}
