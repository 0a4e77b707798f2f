// Resource lookup on Linux: the "assets" folder beside the executable in a build tree, or
// "../share/brevant" from the executable in an installed tree.
#include "resources/Resources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace {

constexpr const char* selfExecutable = "/proc/self/exe";
constexpr const char* buildTreeAssets = "/assets";
constexpr const char* installedAssets = "/../share/brevant";
constexpr off_t maxResourceBytes = off_t{64} * 1024 * 1024;
constexpr std::streamsize readChunk = 4096;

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

bool isResourceFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxResourceBytes;
}

bool readWholeFile(const std::string& path, std::string& contents) {
    contents.clear();
    if (!isResourceFile(path)) return false;
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) return false;
    // Read through the stream, not a stream-buffer iterator: a read error (a failing disk,
    // or a file such as /proc/self/mem that opens but cannot be read) then sets the stream's
    // bad bit instead of throwing out of the game, and counts as a file that cannot be read.
    char chunk[readChunk];
    while (file.read(chunk, readChunk) || file.gcount() > 0) {
        contents.append(chunk, static_cast<std::size_t>(file.gcount()));
    }
    return !file.bad();
}

char* readResourceFile(const std::string& name) {
    std::string contents;
    if (!readWholeFile(resourceDirectory() + name, contents)) return nullptr;
    char* text = new char[contents.size() + 1]();
    std::memcpy(text, contents.data(), contents.size());
    return text;
}
