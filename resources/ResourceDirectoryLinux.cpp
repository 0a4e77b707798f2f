// The resource directory on Linux: the "assets" folder beside the executable in a build
// tree, or the installed data directory, found from the executable's directory through
// the relative path the build computed from the installation's layout.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "resources/Resources.h"

namespace {

constexpr const char* selfExecutable = "/proc/self/exe";
constexpr const char* buildTreeAssets = "/assets";
#ifndef BREVANT_DATA_FROM_BIN
#define BREVANT_DATA_FROM_BIN "../share/brevant"  // bin and share side by side
#endif
constexpr const char* installedAssets = "/" BREVANT_DATA_FROM_BIN;

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string executableDirectory() {
    char path[4096];
    const ssize_t length = readlink(selfExecutable, path, sizeof path - 1);
    if (length <= 0) return std::string();
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return std::string();
    *slash = '\0';
    return path;
}

}  // namespace

std::string resourceDirectory() {
    const std::string home = executableDirectory();
    if (home.empty()) return std::string();
    for (const char* candidate : {buildTreeAssets, installedAssets}) {
        const std::string directory = home + candidate;
        if (isDirectory(directory)) return directory + "/";
    }
    return std::string();
}
