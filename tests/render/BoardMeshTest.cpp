// The board's static mesh: the vertex and index tables of the floor tile, wall block and
// snake block, their winding, and what the board renderer uploads and links from them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "render/BoardMesh.h"
#include "render/BoardRenderer.h"

namespace {

// Four vertices for each of five faces, with none shared between faces, because a corner needs a
// different normal on each face it belongs to.
constexpr int verticesPerShape = 20;
constexpr int facesPerShape = 5;
constexpr int verticesPerFace = 4;

struct Vec3 {
    float x, y, z;
};
// Compares without a tolerance: the expected coordinates are table literals, or those times 1 or
// -1, which a float holds without further rounding.
bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
std::ostream& operator<<(std::ostream& out, const Vec3& v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
Vec3 minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A vertex is six floats in a flat table, position first and normal after it, so vertex 2 starts
// at float 12.
Vec3 position(const BoardMesh& mesh, uint32_t vertex) {
    const float* v = &mesh.vertices[vertex * BoardMesh::floatsPerVertex];
    return {v[0], v[1], v[2]};
}
Vec3 normal(const BoardMesh& mesh, uint32_t vertex) {
    const float* v = &mesh.vertices[vertex * BoardMesh::floatsPerVertex];
    return {v[3], v[4], v[5]};
}

// Each shape as a frustum without a bottom: half-size and height of its bottom and top
// squares, and the up and outward parts of its side normals.
struct Shape {
    const char* name;
    float bottomHalf, bottomHeight, topHalf, topHeight;
    float sideUp, sideOut;
};
// In the order of the shapes in the mesh, as the tests take shape m's vertices from 20 * m on. The
// tile's side rises 0.08 while it moves in 0.04, so its normal points 0.08 out for 0.04 up, about
// 0.89 and 0.45 at unit length.
constexpr Shape shapes[] = {
    {"floorTile", 0.5f, 0.0f, 0.46f, 0.08f, 0.45f, 0.89f},
    {"wallBlock", 0.5f, 0.0f, 0.5f, 2.0f, 0.0f, 1.0f},
    {"snakeBlock", 0.45f, 0.25f, 0.45f, 1.5f, 0.0f, 1.0f},
};

// Corner k of a square: C0 (-s, -s), C1 (s, -s), C2 (s, s), C3 (-s, s) in x and z.
Vec3 corner(int k, float half, float height) {
    const float signX[] = {-1, 1, 1, -1};
    const float signZ[] = {-1, -1, 1, 1};
    return {signX[k] * half, height, signZ[k] * half};
}

// 60 vertices of six 4-byte floats make 1440 bytes, and 90 indices of 4 bytes make 360.
TEST(BoardMesh, HasSixtyVerticesAndNinetyIndices) {
    const BoardMesh mesh;
    EXPECT_EQ(BoardMesh::vertexCount, 60);
    EXPECT_EQ(BoardMesh::indexCount, 90);
    EXPECT_EQ(sizeof mesh.vertices, 1440u);
    EXPECT_EQ(sizeof mesh.indices, 360u);
}

// Literal values, independent of the formula in the next test: the floor tile's first two sides,
// and the snake block's top, whose vertices begin at 56.
TEST(BoardMesh, IndexTableStartsAndEndsAsLaidOut) {
    const BoardMesh mesh;
    const uint32_t first[] = {3, 1, 0, 3, 2, 1, 7, 5, 4, 7, 6, 5};
    const uint32_t last[] = {58, 57, 56, 58, 56, 59};
    for (std::size_t i = 0; i < std::size(first); ++i) EXPECT_EQ(mesh.indices[i], first[i]) << "index " << i;
    for (std::size_t i = 0; i < std::size(last); ++i) {
        const std::size_t at = mesh.indices.size() - std::size(last) + i;
        EXPECT_EQ(mesh.indices[at], last[i]) << "index " << at;
    }
}

// A side is split along the diagonal between its vertices 1 and 3, the top along the one between 0
// and 2, so the two patterns differ though both keep the winding. For the snake block's top, m = 2
// and f = 5 give q = 40 + 16 = 56 and at = 60 + 24 = 84.
TEST(BoardMesh, EveryFaceIsTwoTrianglesOverItsOwnFourVertices) {
    const BoardMesh mesh;
    for (int m = 0; m < 3; ++m) {
        for (int f = 1; f <= facesPerShape; ++f) {
            SCOPED_TRACE(std::string(shapes[m].name) + " face " + std::to_string(f));
            const uint32_t q = static_cast<uint32_t>(verticesPerShape * m + verticesPerFace * (f - 1));
            const std::array<uint32_t, 6> side = {q + 3, q + 1, q, q + 3, q + 2, q + 1};
            const std::array<uint32_t, 6> top = {q + 2, q + 1, q, q + 2, q, q + 3};
            const std::array<uint32_t, 6>& expected = f == facesPerShape ? top : side;
            const std::size_t at = static_cast<std::size_t>(BoardMesh::indicesPerShape * m + 6 * (f - 1));
            for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(mesh.indices[at + i], expected[i]) << "index " << at + i;
        }
    }
}

// The offsets are in bytes, the form glDrawElements takes with an index buffer bound: 30 indices
// of 4 bytes give 120 per shape.
TEST(BoardMesh, SubMeshesStartAtTheirByteOffsetsAndStayInTheirVertices) {
    const BoardMesh mesh;
    const std::size_t offsets[] = {BoardMesh::floorTileOffset, BoardMesh::wallBlockOffset, BoardMesh::snakeBlockOffset};
    const std::size_t expected[] = {0, 120, 240};
    EXPECT_EQ(BoardMesh::indicesPerShape, 30);
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(shapes[m].name);
        EXPECT_EQ(offsets[m], expected[m]);
        const std::size_t first = offsets[m] / sizeof(uint32_t);
        // Indices count from the start of the whole vertex table, so the wall block's lie between
        // 20 and 39. One outside its range would draw part of another shape.
        for (std::size_t i = first; i < first + BoardMesh::indicesPerShape; ++i) {
            EXPECT_GE(mesh.indices[i], static_cast<uint32_t>(verticesPerShape * m)) << "index " << i;
            EXPECT_LT(mesh.indices[i], static_cast<uint32_t>(verticesPerShape * (m + 1))) << "index " << i;
        }
    }
}

// Written out as literals instead of through shapes and corner, so a mistake in those helpers
// cannot hide one in the table.
TEST(BoardMesh, FloorTileFirstFaceIsTheWorkedExample) {
    const BoardMesh mesh;
    const Vec3 corners[] = {{-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.46f, 0.08f, -0.46f}, {-0.46f, 0.08f, -0.46f}};
    for (uint32_t v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(position(mesh, v), corners[v]);
        EXPECT_EQ(normal(mesh, v), (Vec3{0.0f, 0.45f, -0.89f}));
    }
    const uint32_t triangles[] = {3, 1, 0, 3, 2, 1};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(mesh.indices[i], triangles[i]);
}

// Rebuilds each vertex from its shape, face and corner. Vertex 31 is m = 1, f = 2, i = 3: the wall
// block's +z face, top corner C2, hence position (0.5, 2, 0.5) and normal (0, 0, 1).
TEST(BoardMesh, EveryVertexIsItsFaceCornerWithTheFaceNormal) {
    const BoardMesh mesh;
    // Per face: bottom (B) or top (T) and the corner number of its four vertices in order.
    struct FaceCorner {
        bool top;
        int k;
    };
    // A side takes bottom k, bottom k + 1, top k + 1, top k, with k wrapping from 3 to 0. The
    // index patterns rely on this order for their winding.
    const FaceCorner faces[facesPerShape][verticesPerFace] = {
        {{false, 0}, {false, 1}, {true, 1}, {true, 0}},
        {{false, 1}, {false, 2}, {true, 2}, {true, 1}},
        {{false, 2}, {false, 3}, {true, 3}, {true, 2}},
        {{false, 3}, {false, 0}, {true, 0}, {true, 3}},
        {{true, 3}, {true, 0}, {true, 1}, {true, 2}},
    };
    for (int m = 0; m < 3; ++m) {
        const Shape& s = shapes[m];
        // Towards -z, +x, +z, -x, then up. The tile's slanted normals are kept as given,
        // not made unit length.
        const Vec3 normals[facesPerShape] = {
            {0, s.sideUp, -s.sideOut}, {s.sideOut, s.sideUp, 0}, {0, s.sideUp, s.sideOut}, {-s.sideOut, s.sideUp, 0}, {0, 1, 0}};
        for (int f = 0; f < facesPerShape; ++f) {
            for (int i = 0; i < verticesPerFace; ++i) {
                SCOPED_TRACE(std::string(s.name) + " face " + std::to_string(f + 1) + " vertex " + std::to_string(i));
                const FaceCorner c = faces[f][i];
                const Vec3 expected =
                    c.top ? corner(c.k, s.topHalf, s.topHeight) : corner(c.k, s.bottomHalf, s.bottomHeight);
                const uint32_t v = static_cast<uint32_t>(verticesPerShape * m + verticesPerFace * f + i);
                EXPECT_EQ(position(mesh, v), expected);
                EXPECT_EQ(normal(mesh, v), normals[f]);
            }
        }
    }
}

// OpenGL takes counter-clockwise triangles as front faces by default. The cross product of two
// edges points to the side from which the corners run that way, so its dot product with the normal
// must be positive. The tile's first triangle, 3, 1, 0, gives (0, 0.04, -0.08), and with the
// normal (0, 0.45, -0.89) about 0.089.
TEST(BoardMesh, TrianglesWindCounterClockwiseSeenFromOutside) {
    const BoardMesh mesh;
    for (int m = 0; m < 3; ++m) {
        const Shape& s = shapes[m];
        // A point inside the shape, on its vertical axis. The way from here to a face must agree
        // with that face's normal; without this check a normal and a winding both turned inwards
        // would pass.
        const Vec3 axisMiddle = {0.0f, (s.bottomHeight + s.topHeight) / 2, 0.0f};
        for (std::size_t t = 0; t < BoardMesh::indicesPerShape / 3; ++t) {
            const std::size_t at = static_cast<std::size_t>(BoardMesh::indicesPerShape * m) + 3 * t;
            SCOPED_TRACE(std::string(s.name) + " triangle " + std::to_string(t));
            const uint32_t a = mesh.indices[at], b = mesh.indices[at + 1], c = mesh.indices[at + 2];
            const Vec3 n = normal(mesh, a);
            // One normal across the triangle keeps the face flat, and lets vertex a's normal stand
            // for all three below.
            EXPECT_EQ(normal(mesh, b), n);
            EXPECT_EQ(normal(mesh, c), n);
            const Vec3 pa = position(mesh, a), pb = position(mesh, b), pc = position(mesh, c);
            // Counter-clockwise seen from where the normal points to...
            EXPECT_GT(dot(cross(minus(pb, pa), minus(pc, pa)), n), 0.0f);
            // ...and that side is the outside of the shape.
            const Vec3 centre = {(pa.x + pb.x + pc.x) / 3, (pa.y + pb.y + pc.y) / 3, (pa.z + pb.z + pc.z) / 3};
            EXPECT_GT(dot(minus(centre, axisMiddle), n), 0.0f);
        }
    }
}

// With the GL context: what the board renderer builds from the tables.

std::vector<unsigned char> bufferBytes(GLuint buffer) {
    // This target is apart from the array and element array bindings, so reading back does not
    // disturb them or a vertex array's index buffer.
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    GLint size = 0;
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, size, bytes.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return bytes;
}

std::vector<unsigned char> bytesOf(const void* data, std::size_t size) {
    const auto* first = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(first, first + size);
}

// Vector equality covers length as well as content, so a buffer larger than its table fails too.
TEST(BoardRendererMesh, UploadsExactlyTheTables) {
    const BoardRenderer renderer;
    const BoardMesh mesh;
    EXPECT_EQ(bufferBytes(renderer.vertexBuffer), bytesOf(mesh.vertices.data(), sizeof mesh.vertices));
    EXPECT_EQ(bufferBytes(renderer.indexBuffer), bytesOf(mesh.indices.data(), sizeof mesh.indices));
    for (GLuint buffer : {renderer.vertexBuffer, renderer.indexBuffer}) {
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        GLint usage = 0;
        glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_USAGE, &usage);
        EXPECT_EQ(usage, GL_STATIC_DRAW);
    }
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
}

TEST(BoardRendererMesh, DefaultProgramLinksWithTheSceneNames) {
    const BoardRenderer renderer;
    const GLuint program = renderer.program->id;
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);
    EXPECT_EQ(glGetFragDataLocation(program, "outColor"), 0);

    struct Name {
        const char* name;
        GLenum type;
    };
    const Name attributes[] = {{"position", GL_FLOAT_VEC3}, {"normal", GL_FLOAT_VEC3}};
    GLint active = 0;
    // The linker leaves out attributes the shaders do not use, so a count of two means that both
    // position and normal are used.
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &active);
    EXPECT_EQ(active, 2);
    for (GLint i = 0; i < active; ++i) {
        char name[64] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        bool listed = false;
        for (const Name& a : attributes) listed = listed || (std::string(name) == a.name && type == a.type);
        EXPECT_TRUE(listed) << name;
    }

    const Name uniforms[] = {{"view", GL_FLOAT_MAT4}, {"proj", GL_FLOAT_MAT4},  {"trans", GL_FLOAT_MAT4},
                             {"color", GL_FLOAT_VEC3}, {"lightPos", GL_FLOAT_VEC3}, {"lightInt", GL_FLOAT_VEC3}};
    // A uniform that the shaders do not use may be dropped at link time; its location is then -1,
    // and setting it would be silently ignored.
    for (const Name& u : uniforms) {
        SCOPED_TRACE(u.name);
        EXPECT_GE(glGetUniformLocation(program, u.name), 0);
        const GLchar* names[] = {u.name};
        GLuint index = GL_INVALID_INDEX;
        glGetUniformIndices(program, 1, names, &index);
        ASSERT_NE(index, GL_INVALID_INDEX);
        GLint type = 0;
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_TYPE, &type);
        EXPECT_EQ(static_cast<GLenum>(type), u.type);
    }
}

TEST(BoardRendererMesh, VertexArrayReadsBothAttributesFromTheVertexTable) {
    const BoardRenderer renderer;
    struct Layout {
        const char* name;
        std::uintptr_t offset;
    };
    // The position's three floats take 12 bytes, so the normal starts there; both together make
    // the stride of 24.
    const Layout layouts[] = {{"position", 0}, {"normal", 12}};
    // Attribute state is kept in the bound vertex array, so the queries below read the renderer's
    // only after this.
    glBindVertexArray(renderer.vertexArray);
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        const GLint location = glGetAttribLocation(renderer.program->id, l.name);
        // The -1 of a missing attribute would turn into a huge index in the cast below.
        ASSERT_GE(location, 0);
        const GLuint index = static_cast<GLuint>(location);
        GLint value = 0;
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, GL_TRUE);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
        EXPECT_EQ(value, 3);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &value);
        EXPECT_EQ(value, GL_FLOAT);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &value);
        EXPECT_EQ(value, GL_FALSE);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
        EXPECT_EQ(value, 24);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
        EXPECT_EQ(static_cast<GLuint>(value), renderer.vertexBuffer);
        void* pointer = nullptr;
        glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), l.offset);
    }
    glBindVertexArray(0);
}

TEST(BoardRendererMesh, DestroyingOneLeavesAnotherIntactAndFreesAllItsOwn) {
    // A program in use is only flagged for deletion, so it would still count as a program after
    // the reset, and shaders attached to it would stay too.
    glUseProgram(0);
    auto first = std::make_unique<BoardRenderer>();
    const BoardRenderer second;
    // The names are copied out first, since the reset destroys the object that holds them.
    const GLuint firstBuffers[] = {first->vertexBuffer, first->indexBuffer};
    const GLuint firstArray = first->vertexArray;
    const GLuint firstProgram = first->program->id;
    GLuint firstShaders[2] = {};
    glGetAttachedShaders(firstProgram, 2, nullptr, firstShaders);

    first.reset();
    for (GLuint buffer : firstBuffers) EXPECT_EQ(glIsBuffer(buffer), GL_FALSE);
    EXPECT_EQ(glIsVertexArray(firstArray), GL_FALSE);
    EXPECT_EQ(glIsProgram(firstProgram), GL_FALSE);
    for (GLuint shader : firstShaders) EXPECT_EQ(glIsShader(shader), GL_FALSE);

    EXPECT_EQ(glIsBuffer(second.vertexBuffer), GL_TRUE);
    EXPECT_EQ(glIsBuffer(second.indexBuffer), GL_TRUE);
    EXPECT_EQ(glIsVertexArray(second.vertexArray), GL_TRUE);
    EXPECT_EQ(glIsProgram(second.program->id), GL_TRUE);
    const BoardMesh mesh;
    // That the buffer still exists would not show its content is unchanged; the bytes do.
    EXPECT_EQ(bufferBytes(second.vertexBuffer), bytesOf(mesh.vertices.data(), sizeof mesh.vertices));
}

}  // namespace
