// Opening a file on Windows by its wide-character name: the C runtime's fopen takes a name
// in the ANSI code page, not the game's UTF-8, and that code page lacks most scripts' letters.
#include "resources/OpenForReading.h"

#include <wchar.h>

std::FILE* openForReading(const std::filesystem::path& file) { return _wfopen(file.c_str(), L"rb"); }
