// On Linux and macOS F11 alone.
#include <GLFW/glfw3.h>

#include "app/platform/FullScreenKeys.h"

bool switchesFullScreen(int key, int) { return key == GLFW_KEY_F11; }
