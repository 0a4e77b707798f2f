// Opening a file on Windows by its wide-character name: the C runtime's fopen reads a name
// in the ANSI code page, which cannot hold every folder name (a player's "Spiele für ...").
#include "resources/OpenForReading.h"

#include <wchar.h>

std::FILE* openForReading(const std::filesystem::path& file) { return _wfopen(file.c_str(), L"rb"); }
