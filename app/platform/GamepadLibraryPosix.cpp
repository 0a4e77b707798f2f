// Everywhere but Windows the window library unloads nothing that a thread still runs.
#include "app/platform/GamepadLibrary.h"

void keepGamepadLibraryLoaded() {}
