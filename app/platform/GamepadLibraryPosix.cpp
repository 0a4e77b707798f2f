// On Linux and macOS the window library unloads nothing that a thread still runs.
#include "app/platform/GamepadLibrary.h"

void keepGamepadLibraryLoaded() {}
