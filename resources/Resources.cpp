// Reading a resource file whole. Paths are UTF-8 byte strings; std::filesystem turns them
// into the platform's own form, so a folder named in any script opens on every platform.
#include "resources/Resources.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "resources/OpenForReading.h"

namespace {

constexpr std::uintmax_t maxResourceBytes = std::uintmax_t{64} * 1024 * 1024;
constexpr std::size_t readChunk = 4096;

std::filesystem::path platformPath(const std::string& path) { return std::filesystem::u8path(path); }

}  // namespace

bool isResourceFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::path file = platformPath(path);
    if (!std::filesystem::is_regular_file(file, error)) return false;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return !error && size <= maxResourceBytes;
}

bool readWholeFile(const std::string& path, std::string& contents) {
    contents.clear();
    if (!isResourceFile(path)) return false;
    std::FILE* file = openForReading(platformPath(path));
    if (file == nullptr) return false;
    // A read error (a failing disk, or a file such as /proc/self/mem that opens but cannot
    // be read) sets the file's error indicator, and counts as a file that cannot be read.
    char chunk[readChunk];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, readChunk, file)) > 0) contents.append(chunk, got);
    const bool whole = std::ferror(file) == 0;
    std::fclose(file);
    return whole;
}

char* readResourceFile(const std::string& name) {
    std::string contents;
    if (!readWholeFile(resourceDirectory() + name, contents)) return nullptr;
    char* text = new char[contents.size() + 1]();
    std::memcpy(text, contents.data(), contents.size());
    return text;
}
