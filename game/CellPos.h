// A grid position: column x from the left, row y from the top; (-1, -1) is no cell.
#pragma once

#include <cstdint>

struct CellPos {
    int32_t x;
    int32_t y;

    bool operator==(const CellPos& other) const { return x == other.x && y == other.y; }
    bool operator!=(const CellPos& other) const { return !(*this == other); }
};
