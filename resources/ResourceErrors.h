// The game's line on standard error for a resource file that cannot be read.
#pragma once

#include <string>

// Writes "Brevant: cannot read <path>" on standard error, with path made absolute from the
// working directory when it is relative, so the line says where the game looked. Each
// path is named once per run: the board's shaders are read again at every restart, and a
// file that is still missing then says nothing new.
void reportUnreadableResource(const std::string& path);
