// The resource directory in the browser: the page's files are preloaded into the
// in-memory file system under /assets.
#include "resources/Resources.h"

namespace {

constexpr const char* preloadedAssets = "/assets/";

}  // namespace

std::string resourceDirectory() { return preloadedAssets; }
