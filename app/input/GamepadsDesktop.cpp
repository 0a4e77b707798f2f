// The desktop's pads through GLFW's gamepad API and its built-in mappings: every joystick
// slot that holds a pad GLFW knows the layout of.
#include <GLFW/glfw3.h>

#include "app/input/Gamepads.h"

void readPlatformPads(PadState (&pads)[Gamepads::slots]) {
    static_assert(Gamepads::slots == GLFW_JOYSTICK_LAST + 1, "one slot per GLFW joystick");
    for (int p = 0; p < Gamepads::slots; ++p) {
        GLFWgamepadstate state;
        if (!glfwJoystickIsGamepad(GLFW_JOYSTICK_1 + p) || !glfwGetGamepadState(GLFW_JOYSTICK_1 + p, &state)) {
            continue;
        }
        PadState& pad = pads[p];
        pad.connected = true;
        pad.up = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_UP] == GLFW_PRESS;
        pad.right = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT] == GLFW_PRESS;
        pad.down = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_DOWN] == GLFW_PRESS;
        pad.left = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] == GLFW_PRESS;
        pad.a = state.buttons[GLFW_GAMEPAD_BUTTON_A] == GLFW_PRESS;
        pad.start = state.buttons[GLFW_GAMEPAD_BUTTON_START] == GLFW_PRESS;
        pad.stickX = state.axes[GLFW_GAMEPAD_AXIS_LEFT_X];
        pad.stickY = state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
    }
}
