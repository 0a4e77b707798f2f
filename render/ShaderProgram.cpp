// Compiles both stages of a program, and reports compile and link errors on standard output
// and a source file that cannot be read on standard error.
#include "render/ShaderProgram.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "render/ShaderSource.h"
#include "resources/ResourceErrors.h"
#include "resources/Resources.h"

namespace {

constexpr GLsizei infoLogSize = 512;

// "Shader Error:" on a line of its own, then the driver's log indented by two spaces. A log
// that does not end its last line (as some link logs do) gets the line break, so that the
// next line of output starts on a line of its own.
void writeReport(const char* log) {
    std::fputs("Shader Error:\n", stdout);
    std::fflush(stdout);
    std::fputs("  ", stdout);
    std::fputs(log, stdout);
    const std::size_t length = std::strlen(log);
    if (length == 0 || log[length - 1] != '\n') std::fputc('\n', stdout);
}

// Compiles one stage. A file that cannot be read is named, and compiles as an empty
// source, so the compile failure is still reported and OpenGL never sees a null pointer.
GLuint compileStage(GLenum type, const std::string& file, const std::string& definition) {
    std::unique_ptr<char[]> text(readResourceFile(file));
    if (!text) reportUnreadableResource(resourceDirectory() + file);
    const std::string read = text ? text.get() : "";
    const std::string adapted =
        shaderSourceFor(definition.empty() ? read : shaderSourceWith(read, definition), type, contextIsOpenGlEs());
    const char* source = adapted.c_str();

    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);

    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        char log[infoLogSize] = {};
        glGetShaderInfoLog(shader, infoLogSize, nullptr, log);
        writeReport(log);
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& vertexFile, const std::string& fragmentFile,
                             const std::string& fragmentDefinition) {
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexFile, std::string());
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentFile, fragmentDefinition);
    id = glCreateProgram();
    glAttachShader(id, vertex);
    glAttachShader(id, fragment);
    // Attached shaders live on with the program; flagging them now lets the program's
    // deletion free them too instead of leaking two shader objects per program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(id); }

void ShaderProgram::reportLinkFailure() {
    GLint status = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &status);
    linked = status == GL_TRUE;
    if (linked) return;
    char log[infoLogSize] = {};
    glGetProgramInfoLog(id, infoLogSize, nullptr, log);
    writeReport(log);
}

std::unique_ptr<ShaderProgram> linkedProgram(const std::string& vertexFile, const std::string& fragmentFile,
                                             const char* fragmentOutput, const std::string& fragmentDefinition) {
    auto program = std::make_unique<ShaderProgram>(vertexFile, fragmentFile, fragmentDefinition);
    if (fragmentOutput != nullptr) bindFragmentOutput(program->id, fragmentOutput);
    glLinkProgram(program->id);
    program->reportLinkFailure();
    return program;
}
