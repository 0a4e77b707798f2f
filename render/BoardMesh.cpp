// Builds each shape as a square frustum without a bottom: four side faces and a top, four
// vertices a face, every triangle counter-clockwise seen from outside.
#include "render/BoardMesh.h"

namespace {

struct Frustum {
    float bottomHalf;
    float bottomHeight;
    float topHalf;
    float topHeight;
    float sideNormalUp;      // y of the side normals
    float sideNormalAcross;  // the outward component of the side normals
};

// Floor tile, wall block, snake block.
constexpr Frustum shapes[] = {
    {0.5f, 0.0f, 0.46f, 0.08f, 0.45f, 0.89f},
    {0.5f, 0.0f, 0.5f, 2.0f, 0.0f, 1.0f},
    {0.45f, 0.25f, 0.45f, 1.5f, 0.0f, 1.0f},
};

constexpr int facesPerShape = 5;
constexpr int verticesPerFace = 4;

struct Corner {
    float x;
    float z;
};
// Corner k of a square of half-size 1: C0 (-,-), C1 (+,-), C2 (+,+), C3 (-,+).
constexpr Corner unitCorners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

}  // namespace

BoardMesh::BoardMesh() : vertices(), indices() {
    int v = 0;
    int n = 0;
    auto putVertex = [&](const Frustum& shape, bool top, int corner, float nx, float ny, float nz) {
        const float half = top ? shape.topHalf : shape.bottomHalf;
        float* out = &vertices[static_cast<std::size_t>(v * floatsPerVertex)];
        out[0] = unitCorners[corner].x * half;
        out[1] = top ? shape.topHeight : shape.bottomHeight;
        out[2] = unitCorners[corner].z * half;
        out[3] = nx;
        out[4] = ny;
        out[5] = nz;
        ++v;
    };
    auto putTriangle = [&](int a, int b, int c) {
        indices[static_cast<std::size_t>(n++)] = static_cast<uint32_t>(a);
        indices[static_cast<std::size_t>(n++)] = static_cast<uint32_t>(b);
        indices[static_cast<std::size_t>(n++)] = static_cast<uint32_t>(c);
    };

    for (const Frustum& shape : shapes) {
        const float up = shape.sideNormalUp;
        const float out = shape.sideNormalAcross;
        // Side faces towards -z, +x, +z, -x: bottom corners k, k+1, then top corners k+1, k.
        const float sideNormals[4][3] = {{0, up, -out}, {out, up, 0}, {0, up, out}, {-out, up, 0}};
        for (int side = 0; side < 4; ++side) {
            const int q = v;
            const int next = (side + 1) % 4;
            const float* normal = sideNormals[side];
            putVertex(shape, false, side, normal[0], normal[1], normal[2]);
            putVertex(shape, false, next, normal[0], normal[1], normal[2]);
            putVertex(shape, true, next, normal[0], normal[1], normal[2]);
            putVertex(shape, true, side, normal[0], normal[1], normal[2]);
            putTriangle(q + 3, q + 1, q);
            putTriangle(q + 3, q + 2, q + 1);
        }
        // Top face: T3, T0, T1, T2.
        const int q = v;
        for (int corner : {3, 0, 1, 2}) putVertex(shape, true, corner, 0.0f, 1.0f, 0.0f);
        putTriangle(q + 2, q + 1, q);
        putTriangle(q + 2, q, q + 3);
    }
    static_assert(sizeof(shapes) / sizeof(shapes[0]) * facesPerShape * verticesPerFace == vertexCount,
                  "one vertex table for all shapes");
}
