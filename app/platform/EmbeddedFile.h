// A file built into the executable by cmake/EmbedFiles.cmake, so that the game needs no
// copy of it at run time.
#pragma once

struct EmbeddedFile {
    const unsigned char* bytes;
    int size;
};
