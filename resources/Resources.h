// Where the game's run-time files live, and reading one of them whole.
#pragma once

#include <string>

// The resource directory as a prefix ending in "/", or "" when none is found.
std::string resourceDirectory();

// The whole file resourceDirectory() + name followed by one zero byte, or nullptr when it
// cannot be opened. The caller frees the array with delete[].
char* readResourceFile(const std::string& name);
