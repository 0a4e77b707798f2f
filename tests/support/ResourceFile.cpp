// The fixture file: named after the test process, so that parallel tests never share one.
#include "tests/support/ResourceFile.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "resources/Resources.h"

ResourceFile::ResourceFile(const std::string& tag, const std::string& bytes)
    : name(nameFor(tag)), path(resourceDirectory() + name) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ResourceFile::~ResourceFile() { std::remove(path.c_str()); }

std::string ResourceFile::nameFor(const std::string& tag) {
    return "fixture-" + std::to_string(getpid()) + "-" + tag;
}
