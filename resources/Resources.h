// Where the game's run-time files live, and reading one of them whole.
#pragma once

#include <string>

// The resource directory as a prefix ending in "/", or "" when none is found.
std::string resourceDirectory();

// The whole file resourceDirectory() + name followed by one zero byte, or nullptr when it
// cannot be opened or read or is not a usable resource file (below). The caller frees the
// array with delete[].
char* readResourceFile(const std::string& name);

// Reads the whole file at path, a resource file as below, into contents; false when it is
// not one or cannot be read.
bool readWholeFile(const std::string& path, std::string& contents);

// True for a regular file of at most 64 MiB. Anything else in a resource's place (a
// directory, a named pipe, a link to a device such as /dev/zero, a giant file) counts as
// missing: opening a pipe blocks and a device never ends, so reading them would hang.
bool isResourceFile(const std::string& path);
