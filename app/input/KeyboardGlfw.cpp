// The keyboard through the window library: its key callback, and its keys' states read
// once a frame. The window's one user pointer is the frame loop's, so the callback finds its
// keyboard in a list of its own, by window.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/input/Keyboard.h"

namespace {

struct Owner {
    GLFWwindow* window;
    Keyboard* keyboard;
};
// One keyboard per window at a time, as the window has one key callback.
std::vector<Owner> owners;

void onKeyOf(GLFWwindow* window, int key, int, int action, int mods) {
    for (const Owner& owner : owners) {
        if (owner.window == window) owner.keyboard->onKey(key, action, mods);
    }
}

}  // namespace

Keyboard::Keyboard(GLFWwindow* keyboardWindow, InputUse used) : window(keyboardWindow), use(std::move(used)) {
    owners.push_back({window, this});
    glfwSetKeyCallback(window, onKeyOf);
}

Keyboard::~Keyboard() {
    glfwSetKeyCallback(window, nullptr);
    owners.erase(std::remove_if(owners.begin(), owners.end(), [this](const Owner& o) { return o.keyboard == this; }),
                 owners.end());
}

bool Keyboard::isDown(int key) const { return glfwGetKey(window, key) == GLFW_PRESS; }

bool Keyboard::fullScreen() const { return glfwGetWindowMonitor(window) != nullptr; }

void Keyboard::closeWindow() { glfwSetWindowShouldClose(window, GLFW_TRUE); }
