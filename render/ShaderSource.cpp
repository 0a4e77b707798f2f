// Rewriting a desktop shader's header for OpenGL ES 3.0, and the one output binding.
#include "render/ShaderSource.h"

#include <cstring>

namespace {

constexpr const char* esVersionPrefix = "OpenGL ES";
constexpr const char* versionDirective = "#version";
// ES has no default float precision in the fragment stage; highp everywhere keeps the
// arithmetic the desktop's. The #line directive keeps the driver's line numbers those of
// the file.
constexpr const char* esHeader = "#version 300 es\nprecision highp float;\n#line ";
constexpr const char* outputQualifier = "layout(location = 0) ";
constexpr const char* outputKeyword = "out";
constexpr const char* blanks = " \t";

// The offset of the first line whose first word is "out", or npos.
std::string::size_type outputDeclaration(const std::string& source) {
    const std::string::size_type keywordLength = std::strlen(outputKeyword);
    std::string::size_type line = 0;
    while (line < source.size()) {
        const std::string::size_type word = source.find_first_not_of(blanks, line);
        const std::string::size_type after = word + keywordLength;
        if (word != std::string::npos && source.compare(word, keywordLength, outputKeyword) == 0 &&
            after < source.size() && std::strchr(blanks, source[after]) != nullptr) {
            return word;
        }
        const std::string::size_type end = source.find('\n', line);
        if (end == std::string::npos) break;
        line = end + 1;
    }
    return std::string::npos;
}

}  // namespace

std::string shaderSourceWith(const std::string& source, const std::string& definition) {
    std::string::size_type at = 0;
    int nextLine = 1;
    if (source.compare(0, std::strlen(versionDirective), versionDirective) == 0) {
        const std::string::size_type end = source.find('\n');
        at = end == std::string::npos ? source.size() : end + 1;
        nextLine = 2;
    }
    std::string lines = definition + "\n#line " + std::to_string(nextLine) + "\n";
    if (at > 0 && source[at - 1] != '\n') lines = "\n" + lines;
    return source.substr(0, at) + lines + source.substr(at);
}

bool contextIsOpenGlEs() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr && std::strncmp(version, esVersionPrefix, std::strlen(esVersionPrefix)) == 0;
}

std::string shaderSourceFor(const std::string& source, GLenum stage, bool openGlEs) {
    if (!openGlEs) return source;
    std::string body = source;
    int firstLine = 1;
    if (body.compare(0, std::strlen(versionDirective), versionDirective) == 0) {
        const std::string::size_type end = body.find('\n');
        body.erase(0, end == std::string::npos ? body.size() : end + 1);
        firstLine = 2;
    }
    if (stage == GL_FRAGMENT_SHADER) {
        const std::string::size_type output = outputDeclaration(body);
        if (output != std::string::npos) body.insert(output, outputQualifier);
    }
    return esHeader + std::to_string(firstLine) + "\n" + body;
}

void bindFragmentOutput(GLuint program, const char* name) {
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no glBindFragDataLocation to link against.
    (void)program;
    (void)name;
#else
    if (!contextIsOpenGlEs()) glBindFragDataLocation(program, 0, name);
#endif
}
