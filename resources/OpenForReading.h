// Opening a resource file for reading in binary mode, where each platform names files its
// own way: as bytes (Linux, macOS, the browser) or as wide characters (Windows).
#pragma once

#include <cstdio>
#include <filesystem>

// The file opened for reading in binary mode, or nullptr when it cannot be opened. The
// caller closes it with std::fclose.
std::FILE* openForReading(const std::filesystem::path& file);
