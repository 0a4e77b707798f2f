// Everywhere but Windows the game is started from a terminal or a desktop's launcher,
// which keeps standard error: the report written there is all there is to do.
#include "app/StartupFailure.h"

#include <cstdlib>

namespace {

// How the X11 build of GLFW words each of its reasons.
constexpr const char* x11ReasonPrefix = "X11:";

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

void showStartupFailure(const std::string&) {}

bool onlyWaylandIsRunning(const std::string& libraryReason) {
    return isSet("WAYLAND_DISPLAY") && !isSet("DISPLAY") && libraryReason.rfind(x11ReasonPrefix, 0) == 0;
}
