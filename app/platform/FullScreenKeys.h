// The keys that switch the desktop window to full screen and back: F11 everywhere, and on
// Windows also Alt+Enter, as its players expect. In GLFW's key codes and modifier bits.
#pragma once

bool switchesFullScreen(int key, int mods);
