// Building programs from shader files: the compile- and link-error reports on standard
// output, the line naming a source that cannot be read on standard error, what the program
// holds before its owner links it, what deleting it frees, and the shipped post-processing
// and text sources against what their owners look up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/ShaderProgram.h"
#include "resources/Resources.h"
#include "tests/support/ResourceFile.h"

namespace {

const std::string goodVertex =
    "#version 150 core\n"
    "in vec3 position;\n"
    "void main() { gl_Position = vec4(position, 1.0); }\n";
// gl_FragCoord exists only in a fragment shader, so this also fails as a vertex shader.
const std::string goodFragment =
    "#version 150 core\n"
    "out vec4 outColor;\n"
    "void main() { outColor = gl_FragCoord; }\n";
const std::string badVertex =
    "#version 150 core\n"
    "void main() { gl_Position = vec4(vertexMistake); }\n";
const std::string badFragment =
    "#version 150 core\n"
    "out vec4 outColor;\n"
    "void main() { outColor = vec4(fragmentMistake); }\n";

// A fragment shader with one error per line, for an info log far longer than 512 bytes.
std::string manyErrors() {
    std::string source = "#version 150 core\nout vec4 outColor;\nvoid main() {\n";
    for (int i = 0; i < 60; ++i) source += "    outColor = vec4(undeclared" + std::to_string(i) + ");\n";
    return source + "}\n";
}

// The info log of compiling source as a shader of the given type, read into a buffer of
// the given size; empty when it compiles.
std::string compileLog(GLenum type, const std::string& source, GLsizei bufferSize) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    std::vector<char> log(static_cast<std::size_t>(bufferSize), '\0');
    if (status != GL_TRUE) glGetShaderInfoLog(shader, bufferSize, nullptr, log.data());
    glDeleteShader(shader);
    return log.data();
}

constexpr GLsizei reportBuffer = 512;

// The report of a failed stage or link: its log, on a line ended by the game where the
// driver did not end it.
std::string reportOf(const std::string& log) {
    return "Shader Error:\n  " + log + (!log.empty() && log.back() == '\n' ? "" : "\n");
}

// What the program writes for one stage: nothing when it compiles, else the report.
std::string reportFor(GLenum type, const std::string& source) {
    GLint status = GL_FALSE;
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    glDeleteShader(shader);
    if (status == GL_TRUE) return std::string();
    return reportOf(compileLog(type, source, reportBuffer));
}

struct Attached {
    GLuint vertex = 0;
    GLuint fragment = 0;
    GLint count = 0;
};

Attached attachedShaders(GLuint program) {
    Attached found;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &found.count);
    GLuint names[4] = {};
    GLsizei returned = 0;
    glGetAttachedShaders(program, 4, &returned, names);
    for (GLsizei i = 0; i < returned; ++i) {
        GLint type = 0;
        glGetShaderiv(names[i], GL_SHADER_TYPE, &type);
        if (type == GL_VERTEX_SHADER) found.vertex = names[i];
        if (type == GL_FRAGMENT_SHADER) found.fragment = names[i];
    }
    return found;
}

std::string shaderSource(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    glGetShaderSource(shader, length + 1, nullptr, text.data());
    return text.data();
}

GLint shaderFlag(GLuint shader, GLenum flag) {
    GLint value = GL_FALSE;
    glGetShaderiv(shader, flag, &value);
    return value;
}

TEST(ShaderProgram, ReportsEachFailedStageWithItsOwnLog) {
    ASSERT_NE(compileLog(GL_VERTEX_SHADER, badVertex, reportBuffer).find("vertexMistake"), std::string::npos);
    ASSERT_NE(compileLog(GL_FRAGMENT_SHADER, badFragment, reportBuffer).find("fragmentMistake"), std::string::npos);

    // A null source stands for a file that is not there; it compiles as an empty source.
    struct Case {
        const char* name;
        const std::string* vertex;
        const std::string* fragment;
    };
    const Case cases[] = {
        {"both compile", &goodVertex, &goodFragment},
        {"vertex fails", &badVertex, &goodFragment},
        {"fragment fails", &goodVertex, &badFragment},
        {"both fail", &badVertex, &badFragment},
        {"stages swapped", &goodFragment, &goodVertex},
        {"vertex missing", nullptr, &goodFragment},
        {"fragment missing", &goodVertex, nullptr},
        {"both missing", nullptr, nullptr},
    };
    const std::string empty;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ResourceFile> vertexFile;
        std::unique_ptr<ResourceFile> fragmentFile;
        if (c.vertex) vertexFile = std::make_unique<ResourceFile>("case.vert", *c.vertex);
        if (c.fragment) fragmentFile = std::make_unique<ResourceFile>("case.frag", *c.fragment);
        const std::string vertexName = vertexFile ? vertexFile->name : "shader-test-absent.vert";
        const std::string fragmentName = fragmentFile ? fragmentFile->name : "shader-test-absent.frag";
        const std::string& vertexText = c.vertex ? *c.vertex : empty;
        const std::string& fragmentText = c.fragment ? *c.fragment : empty;

        testing::internal::CaptureStdout();
        const ShaderProgram program(vertexName, fragmentName);
        const std::string out = testing::internal::GetCapturedStdout();

        EXPECT_EQ(out, reportFor(GL_VERTEX_SHADER, vertexText) + reportFor(GL_FRAGMENT_SHADER, fragmentText));
        // Construction goes on after a failure: both stages are attached, as their own
        // types, holding the files' text.
        const Attached attached = attachedShaders(program.id);
        EXPECT_EQ(attached.count, 2);
        ASSERT_NE(attached.vertex, 0u);
        ASSERT_NE(attached.fragment, 0u);
        EXPECT_EQ(shaderSource(attached.vertex), vertexText);
        EXPECT_EQ(shaderSource(attached.fragment), fragmentText);
    }
}

// A source that cannot be read is named on standard error with the path tried, once per
// path however often it is tried (the board reads its two again at every restart); a
// readable file, even an empty one, is not named.
TEST(ShaderProgram, AnUnreadableSourceIsNamedOnce) {
    const ResourceFile emptyVertex("named.vert", "");
    const ResourceFile fragment("named.frag", goodFragment);
    const std::string missing = ResourceFile::nameFor("named-missing.vert");
    const std::string named = "Brevant: cannot read " + resourceDirectory() + missing + "\n";
    struct Case {
        const char* what;
        std::string vertex;
        std::string errors;
    };
    const Case cases[] = {
        {"an empty file", emptyVertex.name, ""},
        {"a missing file", missing, named},
        {"the same missing file again", missing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        { const ShaderProgram program(c.vertex, fragment.name); }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
    }
}

TEST(ShaderProgram, LongLogIsCutTo511Characters) {
    const std::string longSource = manyErrors();
    struct Case {
        const char* name;
        GLenum failing;
        const std::string& vertex;
        const std::string& fragment;
    };
    // The long source is a fragment shader; as a vertex shader it fails just as long.
    const Case cases[] = {
        {"vertex", GL_VERTEX_SHADER, longSource, goodFragment},
        {"fragment", GL_FRAGMENT_SHADER, goodVertex, longSource},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fullLog = compileLog(c.failing, longSource, 1 << 16);
        ASSERT_GT(fullLog.size(), 1000u);
        const ResourceFile vertexFile("long.vert", c.vertex);
        const ResourceFile fragmentFile("long.frag", c.fragment);

        testing::internal::CaptureStdout();
        { const ShaderProgram program(vertexFile.name, fragmentFile.name); }
        const std::string out = testing::internal::GetCapturedStdout();

        EXPECT_EQ(out, reportOf(fullLog.substr(0, 511)));
    }
}

TEST(ShaderProgram, IsLeftUnlinkedForItsOwner) {
    const ResourceFile vertexFile("unlinked.vert", goodVertex);
    const ResourceFile fragmentFile("unlinked.frag", goodFragment);
    const ShaderProgram program(vertexFile.name, fragmentFile.name);
    ASSERT_EQ(glIsProgram(program.id), GL_TRUE);
    GLint linked = GL_TRUE;
    glGetProgramiv(program.id, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_FALSE);

    const Attached attached = attachedShaders(program.id);
    EXPECT_EQ(shaderFlag(attached.vertex, GL_COMPILE_STATUS), GL_TRUE);
    EXPECT_EQ(shaderFlag(attached.fragment, GL_COMPILE_STATUS), GL_TRUE);

    glLinkProgram(program.id);
    glGetProgramiv(program.id, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
}

// It compiles, but a program cannot link without a main function in each stage.
const std::string fragmentWithoutMain =
    "#version 150 core\n"
    "out vec4 outColor;\n"
    "void notMain() { outColor = vec4(1.0); }\n";

TEST(ShaderProgram, AFailedLinkIsReportedWithTheLinkLog) {
    struct Case {
        const char* name;
        const std::string& vertex;
        const std::string& fragment;
        int compileReports;
        bool links;
    };
    const Case cases[] = {
        {"links", goodVertex, goodFragment, 0, true},
        {"a stage without main", goodVertex, fragmentWithoutMain, 0, false},
        // A stage that did not compile cannot link either: its report comes after the
        // compile report, so the output says both what failed and that nothing will draw.
        {"a stage that does not compile", goodVertex, badFragment, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResourceFile vertexFile("link.vert", c.vertex);
        const ResourceFile fragmentFile("link.frag", c.fragment);
        testing::internal::CaptureStdout();
        ShaderProgram program(vertexFile.name, fragmentFile.name);
        const std::string compiled = testing::internal::GetCapturedStdout();
        glLinkProgram(program.id);
        testing::internal::CaptureStdout();
        program.reportLinkFailure();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(program.linked, c.links);

        EXPECT_EQ(compiled.empty(), c.compileReports == 0) << compiled;
        GLint linked = GL_FALSE;
        glGetProgramiv(program.id, GL_LINK_STATUS, &linked);
        ASSERT_EQ(linked == GL_TRUE, c.links);
        if (c.links) {
            EXPECT_EQ(out, "");
            continue;
        }
        char log[reportBuffer] = {};
        glGetProgramInfoLog(program.id, reportBuffer, nullptr, log);
        ASSERT_GT(std::string(log).size(), 0u);
        EXPECT_EQ(out, reportOf(log));
        // Reporting changes nothing: the program stays as it was, not linked.
        glGetProgramiv(program.id, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_FALSE);
    }
}

// What the game's owners call: the output bound where named, the link, its report.
TEST(ShaderProgram, LinkedProgramIsLinkedOrReported) {
    struct Case {
        const char* name;
        const std::string& fragment;
        const char* output;
        bool links;
    };
    const Case cases[] = {
        {"links, its output at colour 0", goodFragment, "outColor", true},
        {"links, no output named", goodFragment, nullptr, true},
        {"a stage without main", fragmentWithoutMain, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResourceFile vertexFile("linked.vert", goodVertex);
        const ResourceFile fragmentFile("linked.frag", c.fragment);
        testing::internal::CaptureStdout();
        const std::unique_ptr<ShaderProgram> program = linkedProgram(vertexFile.name, fragmentFile.name, c.output);
        const std::string out = testing::internal::GetCapturedStdout();
        GLint linked = GL_FALSE;
        glGetProgramiv(program->id, GL_LINK_STATUS, &linked);
        ASSERT_EQ(linked == GL_TRUE, c.links);
        if (c.links) {
            EXPECT_EQ(out, "");
            if (c.output != nullptr) {
                EXPECT_EQ(glGetFragDataLocation(program->id, c.output), 0);
            }
            continue;
        }
        char log[reportBuffer] = {};
        glGetProgramInfoLog(program->id, reportBuffer, nullptr, log);
        EXPECT_EQ(out, reportOf(log));
    }
}

TEST(ShaderProgram, DeletingItFreesTheProgramAndBothShaders) {
    const ResourceFile vertexFile("freed.vert", goodVertex);
    const ResourceFile goodFile("freed.frag", goodFragment);
    const ResourceFile badFile("freed-bad.frag", badFragment);
    for (const std::string* fragment : {&goodFile.name, &badFile.name}) {
        SCOPED_TRACE(*fragment);
        glUseProgram(0);
        testing::internal::CaptureStdout();
        auto program = std::make_unique<ShaderProgram>(vertexFile.name, *fragment);
        testing::internal::GetCapturedStdout();
        const GLuint id = program->id;
        const Attached attached = attachedShaders(id);
        ASSERT_EQ(attached.count, 2);
        const GLuint shaders[] = {attached.vertex, attached.fragment};
        for (GLuint shader : shaders) {
            EXPECT_EQ(glIsShader(shader), GL_TRUE);
            EXPECT_EQ(shaderFlag(shader, GL_DELETE_STATUS), GL_TRUE) << "shader " << shader;
        }

        program.reset();
        EXPECT_EQ(glIsProgram(id), GL_FALSE);
        for (GLuint shader : shaders) EXPECT_EQ(glIsShader(shader), GL_FALSE) << "shader " << shader;
    }
}

// The shipped sources that are linked without an output binding, against the names their
// owners look up. The board's pair is checked with the board's renderer.
TEST(ShippedShaders, LinkAndOfferTheNamesTheirOwnersUse) {
    struct Name {
        const char* name;
        GLenum type;
    };
    struct Case {
        const char* vertex;
        const char* fragment;
        std::vector<Name> attributes;
        std::vector<Name> uniforms;
        const char* definition = "";
    };
    const std::vector<Name> quadAttributes = {{"position", GL_FLOAT_VEC2}, {"texcoord", GL_FLOAT_VEC2}};
    const Case cases[] = {
        {"2d.vert", "2d.frag", quadAttributes, {}},
        {"2d.vert", "2d.frag", quadAttributes, {}, "#define STRETCHED"},
        {"2dBlur.vert", "2dBlur.frag", quadAttributes, {}},
        {"textRender.vert", "textRender.frag", quadAttributes,
         {{"color", GL_FLOAT_VEC3}, {"scale", GL_FLOAT_VEC2}, {"placement", GL_FLOAT_VEC2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertex);
        testing::internal::CaptureStdout();
        const ShaderProgram program(c.vertex, c.fragment, c.definition);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        glLinkProgram(program.id);
        GLint linked = GL_FALSE;
        glGetProgramiv(program.id, GL_LINK_STATUS, &linked);
        ASSERT_EQ(linked, GL_TRUE);

        GLint activeAttributes = 0;
        glGetProgramiv(program.id, GL_ACTIVE_ATTRIBUTES, &activeAttributes);
        EXPECT_EQ(activeAttributes, static_cast<GLint>(c.attributes.size()));
        for (const Name& attribute : c.attributes) {
            SCOPED_TRACE(attribute.name);
            const GLint location = glGetAttribLocation(program.id, attribute.name);
            ASSERT_GE(location, 0);
            bool typed = false;
            for (GLint i = 0; i < activeAttributes; ++i) {
                char name[64] = {};
                GLint size = 0;
                GLenum type = 0;
                glGetActiveAttrib(program.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
                if (std::string(name) == attribute.name) typed = type == attribute.type;
            }
            EXPECT_TRUE(typed);
        }
        for (const Name& uniform : c.uniforms) {
            SCOPED_TRACE(uniform.name);
            const GLint location = glGetUniformLocation(program.id, uniform.name);
            ASSERT_GE(location, 0);
            const GLchar* names[] = {uniform.name};
            GLuint index = GL_INVALID_INDEX;
            glGetUniformIndices(program.id, 1, names, &index);
            GLint type = 0;
            glGetActiveUniformsiv(program.id, 1, &index, GL_UNIFORM_TYPE, &type);
            EXPECT_EQ(static_cast<GLenum>(type), uniform.type);
        }
    }
}

}  // namespace
