// The game's window, opened the same way by the desktop and browser builds, the tests and
// the benchmarks: an OpenGL 3.2 core-profile, forward-compatible context with 24 depth
// bits, not resizable, made current with its entry points loaded.
#pragma once

struct GLFWwindow;

// Sets the context hints; a caller may add its own after them.
void applyContextHints();

enum class WindowFailure { None, NoContext, NoEntryPoints };

// Opens a window of the given size on the hints set so far, makes its context current,
// loads the OpenGL entry points and clears the error flag. Returns null with the reason in
// failure when no such context could be made or its entry points did not load (the window is
// then destroyed again). The window library must be started; ending it stays the caller's.
GLFWwindow* openGameWindow(int width, int height, const char* title, WindowFailure& failure);
