// A file written into the resource directory for one test, under a name that no other test
// process uses, and removed again when the fixture goes.
#pragma once

#include <string>

class ResourceFile {
public:
    ResourceFile(const std::string& tag, const std::string& bytes);
    ~ResourceFile();
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;

    // The name a fixture with this tag has, made or not: for a file that must be missing.
    static std::string nameFor(const std::string& tag);

    const std::string name;
    const std::string path;
};
