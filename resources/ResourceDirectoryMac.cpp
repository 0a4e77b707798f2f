// The resource directory on macOS: Contents/Resources of the application bundle, or,
// for an executable outside a bundle (a build tree), the "assets" folder beside it.
// The lookup asks the bundle itself rather than relying on the window library having
// changed the working directory at start-up.
#include <CoreFoundation/CoreFoundation.h>
#include <mach-o/dyld.h>
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "resources/Resources.h"

namespace {

constexpr const char* buildTreeAssets = "/assets";

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The main bundle's Resources directory, or "" when the program is not in a bundle: a
// bare executable still has a main bundle, but one without an identifier.
std::string bundleResources() {
    CFBundleRef bundle = CFBundleGetMainBundle();
    if (bundle == nullptr || CFBundleGetIdentifier(bundle) == nullptr) return std::string();
    CFURLRef url = CFBundleCopyResourcesDirectoryURL(bundle);
    if (url == nullptr) return std::string();
    char path[PATH_MAX];
    const bool found = CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path);
    CFRelease(url);
    return found ? std::string(path) : std::string();
}

// The directory of the executable itself: the path it was started by may be a link to it
// (as a Homebrew-style bin/ holds), and its files lie beside the real file.
std::string executableDirectory() {
    char started[PATH_MAX];
    std::uint32_t size = sizeof started;
    if (_NSGetExecutablePath(started, &size) != 0) return std::string();
    char path[PATH_MAX];
    if (realpath(started, path) == nullptr) return std::string();
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return std::string();
    *slash = '\0';
    return path;
}

}  // namespace

std::string resourceDirectory() {
    const std::string resources = bundleResources();
    if (!resources.empty()) return resources + "/";
    const std::string home = executableDirectory();
    if (home.empty()) return std::string();
    const std::string beside = home + buildTreeAssets;
    if (isDirectory(beside)) return beside + "/";
    return std::string();
}
