// Preloaded into the game: an OpenGL as GLEW then sees it, with no current GLX display (as
// when the context comes from EGL) and one of the game's entry points missing. The window
// library asks libGL itself and still gets its context.
#include <dlfcn.h>

#include <cstring>

namespace {

using Procedure = void (*)();
using Lookup = Procedure (*)(const unsigned char*);

constexpr const char* displayQuery = "glXGetCurrentDisplay";
constexpr const char* missing = "glBindVertexArray";

void* noDisplay() { return nullptr; }

}  // namespace

extern "C" Procedure glXGetProcAddressARB(const unsigned char* name) {
    const char* wanted = reinterpret_cast<const char*>(name);
    if (std::strcmp(wanted, displayQuery) == 0) return reinterpret_cast<Procedure>(noDisplay);
    if (std::strcmp(wanted, missing) == 0) return nullptr;
    static const auto real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "glXGetProcAddressARB"));
    return real == nullptr ? nullptr : real(name);
}
