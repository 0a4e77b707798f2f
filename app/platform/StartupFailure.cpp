// The cures for a window system that would not start: those of GLFW's X11 and Wayland
// builds, told by the words its reasons begin with (no other build of it words them so).
#include "app/platform/StartupFailure.h"

#include <cstdlib>

namespace {

// How each build of GLFW words its reasons.
constexpr const char* x11ReasonPrefix = "X11:";
constexpr const char* waylandReasonPrefix = "Wayland:";
constexpr const char* waylandOnlyCure =
    "only a Wayland display is running, and this GLFW is its X11 build: install the Wayland build "
    "(libglfw3-wayland), or start XWayland and set DISPLAY.";
constexpr const char* waylandBuildCure =
    "this GLFW is its Wayland build, which needs a running Wayland compositor: start the game in "
    "a Wayland session (WAYLAND_DISPLAY and XDG_RUNTIME_DIR set), or use the X11 build (libglfw3).";

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

const char* windowSystemCure(const std::string& libraryReason) {
    if (startsWith(libraryReason, waylandReasonPrefix)) return waylandBuildCure;
    if (startsWith(libraryReason, x11ReasonPrefix) && isSet("WAYLAND_DISPLAY") && !isSet("DISPLAY")) {
        return waylandOnlyCure;
    }
    return nullptr;
}
