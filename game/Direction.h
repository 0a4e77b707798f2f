// Directions of travel, stored as plain ints so that the axis test is a parity test:
// Up and Down are odd, Right and Left even.
#pragma once

namespace Direction {
constexpr int None = 0;
constexpr int Up = 1;
constexpr int Right = 2;
constexpr int Down = 3;
constexpr int Left = 4;
}  // namespace Direction
