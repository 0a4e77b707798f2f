// Font files written into the resource directory for one test under a base name of their
// own, so that a TextRenderer can load them, and removed again when the test ends.
#pragma once

#include <string>
#include <vector>

class FontFixture {
public:
    explicit FontFixture(const std::string& baseName);
    ~FontFixture();
    FontFixture(const FontFixture&) = delete;
    FontFixture& operator=(const FontFixture&) = delete;

    // The atlas file, base name + ".png", holding exactly these bytes.
    void writeAtlas(const std::vector<unsigned char>& fileBytes) const;
    // The glyph-width file, base name + ".csv", holding exactly this text.
    void writeWidths(const std::string& text) const;

    // A PNG file of width by height pixels of 1 to 4 channels, rows top first, packed.
    static std::vector<unsigned char> png(int width, int height, int channels, const std::vector<unsigned char>& pixels);
    // A PNG file whose header claims the given size and that holds no image data.
    static std::vector<unsigned char> pngHeaderOnly(unsigned width, unsigned height);

    const std::string name;

private:
    std::string path(const char* suffix) const;
};
