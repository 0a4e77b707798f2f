// Decodes the built-in icon files and hands them to the window library in one call, which
// picks the sizes each place wants.
#include "app/platform/WindowIcon.h"

#include <GLFW/glfw3.h>
#include <stb_image.h>

#include <cstring>

#include "app/platform/EmbeddedFile.h"

extern const EmbeddedFile windowIconFiles[];
extern const int windowIconFilesCount;

namespace {

constexpr int rgbaChannels = 4;
constexpr int maxIconFiles = 4;
// The library's own name for its window system, as its version string gives it.
constexpr const char* iconSystems[] = {"X11", "Win32"};

bool takesIcons() {
    const char* version = glfwGetVersionString();
    for (const char* system : iconSystems) {
        if (std::strstr(version, system) != nullptr) return true;
    }
    return false;
}

}  // namespace

void setWindowIcon(GLFWwindow* window) {
    if (!takesIcons()) return;
    GLFWimage images[maxIconFiles];
    int count = 0;
    for (int i = 0; i < windowIconFilesCount && count < maxIconFiles; ++i) {
        int channels = 0;
        GLFWimage& image = images[count];
        image.pixels = stbi_load_from_memory(windowIconFiles[i].bytes, windowIconFiles[i].size, &image.width,
                                             &image.height, &channels, rgbaChannels);
        if (image.pixels != nullptr) ++count;
    }
    if (count > 0) glfwSetWindowIcon(window, count, images);
    for (int i = 0; i < count; ++i) stbi_image_free(images[i].pixels);
}
