// On Windows the XInput library GLFW loaded stays loaded until the process ends.
#include <windows.h>

#include "app/platform/GamepadLibrary.h"

namespace {

// The XInput versions GLFW tries, in its order; it keeps the first that loads.
constexpr const char* xinputLibraries[] = {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll", "xinput1_2.dll",
                                           "xinput1_1.dll"};

}  // namespace

void keepGamepadLibraryLoaded() {
    for (const char* name : xinputLibraries) {
        HMODULE module = nullptr;
        // Only a library already loaded is found; a pinned one is never unloaded.
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, name, &module)) return;
    }
}
