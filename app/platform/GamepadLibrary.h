// Keeping the gamepad library that the window library loads for itself in memory until the
// process ends.
#pragma once

// Called once the window library has started. On Windows GLFW loads XInput at start-up and
// unloads it again when it ends; under wine, XInput's first use starts a thread of its own
// that can still be running when the library is unloaded, and the process then faults at
// exit ("Unhandled page fault on execute access"). Pinning the library keeps that code in
// place until the process ends. Elsewhere nothing is done.
void keepGamepadLibraryLoaded();
