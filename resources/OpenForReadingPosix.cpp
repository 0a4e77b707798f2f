// Opening a file on a platform whose file names are byte strings (Linux, macOS, and the
// browser's C library): the path's own bytes, UTF-8 as the game hands them on.
#include "resources/OpenForReading.h"

std::FILE* openForReading(const std::filesystem::path& file) { return std::fopen(file.c_str(), "rb"); }
