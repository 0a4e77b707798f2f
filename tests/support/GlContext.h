// One hidden 800 by 600 window with an OpenGL 3.2 core context, shared by all tests of a
// test process; and a test main that creates it before the first test runs.
#pragma once

struct GLFWwindow;

namespace testgl {
// The shared window; its context is current on the main thread.
GLFWwindow* window();
}  // namespace testgl
