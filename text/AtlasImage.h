// The font atlas decoded as 8-bit RGB, with its size bounded before decoding so that a
// broken or hostile image file can never make the texture upload read past its pixels.
// Only PNG files are decoded; anything else counts as undecodable.
#pragma once

#include <cstddef>

class AtlasImage {
public:
    // The largest width or height accepted; larger images count as undecodable.
    static constexpr int maxSide = 8192;

    AtlasImage(const unsigned char* bytes, std::size_t length);
    ~AtlasImage();
    AtlasImage(const AtlasImage&) = delete;
    AtlasImage& operator=(const AtlasImage&) = delete;

    // Null when the image could not be decoded; width and height are then 0.
    unsigned char* pixels;
    int width;
    int height;

private:
    void decode(const unsigned char* bytes, std::size_t length);
};
