// The quad's attribute layout, the same for every program that draws it.
#include "render/ScreenQuad.h"

#include <cstdint>

#include "render/VertexAttribute.h"

namespace screenQuad {

namespace {

constexpr GLsizei stride = 4 * sizeof(float);
constexpr std::uintptr_t texcoordOffset = 2 * sizeof(float);

}  // namespace

std::unique_ptr<ShaderProgram> program(const char* vertexFile, const char* fragmentFile,
                                       const std::string& fragmentDefinition) {
    std::unique_ptr<ShaderProgram> built = linkedProgram(vertexFile, fragmentFile, nullptr, fragmentDefinition);
    pointFloatAttribute(built->id, "position", 2, stride, 0);
    pointFloatAttribute(built->id, "texcoord", 2, stride, texcoordOffset);
    return built;
}

}  // namespace screenQuad
