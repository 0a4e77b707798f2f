// stb_image's decoder, compiled into the game where the system has no stb library to link
// (the Windows, macOS and browser builds). Only PNG files are ever handed to it.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
