// The three shapes every block of the scene is drawn from (floor tile, wall block, snake
// block), as one vertex table and one index table in cell units, y up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class BoardMesh {
public:
    static constexpr int floatsPerVertex = 6;  // position x, y, z, then normal x, y, z
    static constexpr int vertexCount = 60;
    static constexpr int indexCount = 90;
    static constexpr int indicesPerShape = 30;

    // Byte offsets of the shapes in the index table.
    static constexpr std::size_t floorTileOffset = 0;
    static constexpr std::size_t wallBlockOffset = 120;
    static constexpr std::size_t snakeBlockOffset = 240;

    BoardMesh();

    std::array<float, vertexCount * floatsPerVertex> vertices;
    std::array<uint32_t, indexCount> indices;
};
