// The shader header for OpenGL ES 3.0: how a desktop source is rewritten, the eight shipped
// sources compiled and linked through it on a real ES 3.0 context, as a browser's WebGL 2
// compiles them, and every shader in both forms checked by the reference compiler
// (glslangValidator), which holds a source to its declared version where a lenient driver
// may not.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"
#include "resources/Resources.h"
#include "tests/support/GlContext.h"

namespace {

const std::string esHead = "#version 300 es\nprecision highp float;\n#line ";

struct Rewrite {
    const char* name;
    std::string source;
    GLenum stage;
    std::string expected;
};

const Rewrite rewrites[] = {
    {"vertex: the version line gives way to the header; its output is not placed",
     "#version 150 core\nin vec2 position;\nout vec2 uv;\nvoid main() {}\n", GL_VERTEX_SHADER,
     esHead + "2\nin vec2 position;\nout vec2 uv;\nvoid main() {}\n"},
    {"fragment: only the declaration of the output gets location 0, not its uses",
     "#version 150 core\nin vec3 shade;\nout vec4 outColor;\nvoid main() { outColor = vec4(shade, 1.0); }\n",
     GL_FRAGMENT_SHADER,
     esHead + "2\nin vec3 shade;\nlayout(location = 0) out vec4 outColor;\nvoid main() { outColor = vec4(shade, 1.0); }\n"},
    {"fragment: an indented declaration after a comment naming out",
     "#version 150 core\n// out of the image\n  out\tvec4 c;\n", GL_FRAGMENT_SHADER,
     esHead + "2\n// out of the image\n  layout(location = 0) out\tvec4 c;\n"},
    {"no version line: the header goes in front and numbering starts at 1",
     "out vec4 c;\n", GL_FRAGMENT_SHADER, esHead + "1\nlayout(location = 0) out vec4 c;\n"},
    {"a version line and nothing else", "#version 150 core", GL_VERTEX_SHADER, esHead + "2\n"},
    {"an unreadable file's empty text still gets the header", "", GL_FRAGMENT_SHADER, esHead + "1\n"},
};

TEST(ShaderSource, RewritesForOpenGlEs) {
    for (const Rewrite& rewrite : rewrites) {
        EXPECT_EQ(shaderSourceFor(rewrite.source, rewrite.stage, true), rewrite.expected) << rewrite.name;
    }
}

TEST(ShaderSource, PutsADefinitionAfterTheVersionLineKeepingTheFilesLineNumbers) {
    const std::string define = "#define BLOCK_READS 2";
    struct Case {
        const char* name;
        std::string source;
        std::string expected;
    };
    const Case cases[] = {
        {"after the version line", "#version 150 core\nvoid main() {}\n",
         "#version 150 core\n" + define + "\n#line 2\nvoid main() {}\n"},
        {"no version line: first", "void main() {}\n", define + "\n#line 1\nvoid main() {}\n"},
        {"a version line without its line break", "#version 150 core", "#version 150 core\n" + define + "\n#line 2\n"},
        {"an empty source", "", define + "\n#line 1\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(shaderSourceWith(c.source, define), c.expected) << c.name;
}

TEST(ShaderSource, LeavesDesktopSourcesAlone) {
    for (const Rewrite& rewrite : rewrites) {
        EXPECT_EQ(shaderSourceFor(rewrite.source, rewrite.stage, false), rewrite.source) << rewrite.name;
    }
    EXPECT_FALSE(contextIsOpenGlEs());
}

// A hidden window with an OpenGL ES 3.0 context, current for the tests of this fixture.
class OpenGlEs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        esWindow = glfwCreateWindow(64, 64, "Brevant ES tests", nullptr, nullptr);
        if (esWindow != nullptr) glfwMakeContextCurrent(esWindow);
    }
    static void TearDownTestSuite() {
        glfwMakeContextCurrent(testgl::window());
        if (esWindow != nullptr) glfwDestroyWindow(esWindow);
        esWindow = nullptr;
    }
    void SetUp() override {
        if (esWindow == nullptr) GTEST_SKIP() << "the driver offers no OpenGL ES 3.0 context";
    }

    static GLFWwindow* esWindow;
};
GLFWwindow* OpenGlEs::esWindow = nullptr;

struct Shipped {
    const char* vertexFile;
    const char* fragmentFile;
    const char* output;
    const char* attribute;
    const char* uniform;
    // One more line at the top of the fragment source, for a variant the game builds too.
    const char* definition = "";
};

const Shipped shipped[] = {
    {"default.vert", "default.frag", "outColor", "normal", "lightPos"},
    {"2d.vert", "2d.frag", "fragColor", "texcoord", "image"},
    {"2d.vert", "2d.frag", "fragColor", "texcoord", "image", "#define STRETCHED"},
    {"2dBlur.vert", "2dBlur.frag", "fragColor", "texcoord", "image"},
    // The blur's variant for an image larger than 800 by 600.
    {"2dBlur.vert", "2dBlur.frag", "fragColor", "texcoord", "image", "#define BLOCK_READS 3"},
    {"textRender.vert", "textRender.frag", "fragColor", "texcoord", "placement"},
};

TEST_F(OpenGlEs, ShippedSourcesCompileAndLink) {
    EXPECT_TRUE(contextIsOpenGlEs());
    for (const Shipped& pair : shipped) {
        testing::internal::CaptureStdout();
        const auto program = std::make_unique<ShaderProgram>(pair.vertexFile, pair.fragmentFile, pair.definition);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << pair.vertexFile;
        bindFragmentOutput(program->id, pair.output);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << pair.vertexFile;
        glLinkProgram(program->id);
        GLint linked = GL_FALSE;
        glGetProgramiv(program->id, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << pair.vertexFile;
        EXPECT_EQ(glGetFragDataLocation(program->id, pair.output), 0) << pair.fragmentFile;
        EXPECT_GE(glGetAttribLocation(program->id, pair.attribute), 0) << pair.vertexFile;
        EXPECT_GE(glGetUniformLocation(program->id, pair.uniform), 0) << pair.fragmentFile;
    }
}

// What glslangValidator makes of one source: its exit status and everything it printed.
struct Verdict {
    int status;
    std::string output;
};

// Checks sources in a folder of this process's own, made for the fixture and removed after.
class ReferenceCompiler : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/brevant-glslang-XXXXXX";
        if (mkdtemp(pattern) != nullptr) folder = pattern;
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    void SetUp() override { ASSERT_FALSE(folder.empty()) << "no folder for the sources"; }

    // The source written to a file of the given name (its extension names the stage), and
    // what the compiler makes of it.
    static Verdict compile(const std::string& source, const std::string& name) {
        const std::filesystem::path file = folder / name;
        std::ofstream(file, std::ios::binary) << source;
        const std::string command = std::string(BREVANT_GLSLANG) + " '" + file.string() + "' 2>&1";
        Verdict verdict{-1, ""};
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return verdict;
        std::array<char, 256> chunk{};
        while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) verdict.output += chunk.data();
        verdict.status = pclose(pipe);
        return verdict;
    }

    static std::filesystem::path folder;
};
std::filesystem::path ReferenceCompiler::folder;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The checker itself: a desktop 1.50 source that calls a function of a later version (as the
// backdrop once did, through an extension that Mesa lets it use) must be turned away, and
// the same body under a version that has it accepted.
TEST_F(ReferenceCompiler, HoldsASourceToItsVersion) {
    const std::string body = "in vec2 uv;\nout vec4 c;\nvoid main() { c = vec4(dFdxFine(uv), 0.0, 1.0); }\n";
    EXPECT_NE(compile("#version 150 core\n" + body, "fine150.frag").status, 0);
    const Verdict later = compile("#version 450 core\n" + body, "fine450.frag");
    EXPECT_EQ(later.status, 0) << later.output;
}

TEST_F(ReferenceCompiler, AcceptsEveryShaderAsDesktopAndEs) {
    for (const Shipped& pair : shipped) {
        for (const char* name : {pair.vertexFile, pair.fragmentFile}) {
            SCOPED_TRACE(name);
            const std::unique_ptr<char[]> text(readResourceFile(name));
            ASSERT_TRUE(text);
            const GLenum stage = name == pair.vertexFile ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
            const std::string source = stage == GL_FRAGMENT_SHADER && *pair.definition != '\0'
                                           ? shaderSourceWith(text.get(), pair.definition)
                                           : std::string(text.get());
            const Verdict desktop = compile(source, name);
            EXPECT_EQ(desktop.status, 0) << desktop.output;
            const Verdict es = compile(shaderSourceFor(source, stage, true), std::string("es-") + name);
            EXPECT_EQ(es.status, 0) << es.output;
        }
    }
    // The frame benchmark's own programs, desktop only.
    for (const char* name : {"flat.vert", "flat.frag", "pixelLit.vert", "pixelLit.frag"}) {
        const Verdict desktop = compile(fileText(std::filesystem::path(BREVANT_BENCH_SOURCES) / name), name);
        EXPECT_EQ(desktop.status, 0) << name << "\n" << desktop.output;
    }
}

}  // namespace
