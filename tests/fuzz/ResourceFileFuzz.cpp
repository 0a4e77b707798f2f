// Fuzz target for whole-file reading: any bytes written as a file in the resource
// directory must come back whole, zero bytes included, followed by one terminating zero.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "resources/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One name per process, so that parallel fuzzing jobs do not share a file.
    static const std::string name = "fuzz-input-" + std::to_string(getpid()) + ".bin";
    const std::string path = resourceDirectory() + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    if (std::fclose(file) != 0) std::abort();

    const std::unique_ptr<char[]> text(readResourceFile(name));
    std::remove(path.c_str());
    if (!text) std::abort();
    if (size > 0 && std::memcmp(text.get(), data, size) != 0) std::abort();
    if (text[size] != '\0') std::abort();
    return 0;
}
