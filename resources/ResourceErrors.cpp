// The line naming a resource file that cannot be read, once per path and run.
#include "resources/ResourceErrors.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

void reportUnreadableResource(const std::string& path) {
    static std::set<std::string> named;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::u8path(path), error);
    const std::string shown = error ? path : full.u8string();
    if (!named.insert(shown).second) return;
    std::fprintf(stderr, "Brevant: cannot read %s\n", shown.c_str());
}
