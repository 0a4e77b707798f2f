// The game's own icon on its window (title bar, task switcher, taskbar), from the desktop
// icons built into the executable. Window systems that take no icon from the program
// (Wayland, where the desktop entry names it; macOS, where the bundle does) are left alone.
#pragma once

struct GLFWwindow;

void setWindowIcon(GLFWwindow* window);
