// icongen: renders the game's desktop icon, a small walled board seen slightly from the
// front with a snake heading for its food, in the colours the game draws them with.
//
// Usage: icongen SIZE OUT.png [maskable]
//
// The picture is described in unit coordinates and sampled 4 by 4 times per pixel, so
// every size comes from the same drawing. The output is RGBA with transparent rounded
// corners, and the same bytes on every run. A maskable icon, which a phone's launcher cuts
// to a shape of its own, fills the whole square instead: the board drawn smaller, the wall
// running on to the edges, and the snake and food inside the circle every such shape keeps.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Colour {
    float r;
    float g;
    float b;
};

// The game's block colours.
constexpr Colour floorColour = {0.6f, 0.6f, 0.6f};
constexpr Colour wallColour = {0.58f, 0.29f, 0.06f};
constexpr Colour headColour = {0.0f, 0.6f, 0.62f};
constexpr Colour bodyColour = {0.0f, 0.85f, 0.62f};
constexpr Colour foodColour = {0.8f, 0.14f, 0.12f};
// The glow the game's light throws around the food.
constexpr Colour lightColour = {0.8f, 0.4f, 0.4f};
constexpr Colour eyeColour = {0.02f, 0.08f, 0.08f};

// The board: 8 by 8 cells, the outer ring being wall.
constexpr int gridCells = 8;
constexpr float cornerRadius = 0.14f;  // of the icon's edge
constexpr float gridLine = 0.05f;      // of a cell
constexpr float gridShade = 0.82f;
constexpr float floorAmbient = 0.72f;
constexpr float glowStrength = 0.45f;
constexpr float glowReach = 2.2f;      // cells
constexpr float wallBevel = 0.22f;     // of a cell: the inner side face of the ring
constexpr float wallSideShade = 0.62f;

// Blocks are seen from the near side: the top face is raised by blockLift and the front
// face shows below it, darker.
constexpr float blockLift = 0.28f;
constexpr float frontShade = 0.6f;
constexpr float foodInset = 0.25f;
constexpr float foodLift = 0.55f;
constexpr float eyeSize = 0.16f;

constexpr int samplesPerAxis = 4;
// A maskable icon's edge, in cells, centred on the board: its safe circle (0.4 of the edge
// in radius) then holds the snake and the food.
constexpr float maskableCells = 10.0f;

struct Cell {
    int x;
    int y;
};

// Tail first, head last: along the bottom, up, back left, up again and right towards the
// food.
constexpr Cell snake[] = {{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {5, 5}, {5, 4},
                          {4, 4}, {3, 4}, {2, 4}, {2, 3}, {2, 2}, {3, 2}};
constexpr int snakeLength = sizeof snake / sizeof snake[0];
constexpr Cell food = {5, 2};

Colour scaled(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }

bool inside(float x, float y, float left, float top, float right, float bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

// A raised block on cell (cx, cy): its top face, then its front face, or nothing.
bool block(float x, float y, float cx, float cy, float inset, float lift, Colour c, Colour& out) {
    const float left = cx + inset;
    const float right = cx + 1.0f - inset;
    const float top = cy + inset - lift;
    const float faceBottom = cy + 1.0f - inset - lift;
    if (inside(x, y, left, top, right, faceBottom)) {
        out = c;
        return true;
    }
    if (inside(x, y, left, faceBottom, right, cy + 1.0f - inset)) {
        out = scaled(c, frontShade);
        return true;
    }
    return false;
}

bool snakeEye(float x, float y) {
    const Cell head = snake[snakeLength - 1];
    const float ex = static_cast<float>(head.x) + 0.62f;
    const float top = static_cast<float>(head.y) - blockLift;
    for (float ey : {top + 0.22f, top + 0.62f}) {
        if (inside(x, y, ex, ey, ex + eyeSize, ey + eyeSize)) return true;
    }
    return false;
}

Colour floorAt(float x, float y) {
    const float fx = x - std::floor(x);
    const float fy = y - std::floor(y);
    const bool line = fx < gridLine || fx > 1.0f - gridLine || fy < gridLine || fy > 1.0f - gridLine;
    const float dx = x - (static_cast<float>(food.x) + 0.5f);
    const float dy = y - (static_cast<float>(food.y) + 0.5f);
    const float glow = glowStrength * std::exp(-(dx * dx + dy * dy) / (glowReach * glowReach));
    Colour c = scaled(floorColour, floorAmbient);
    c.r += lightColour.r * glow;
    c.g += lightColour.g * glow;
    c.b += lightColour.b * glow;
    return line ? scaled(c, gridShade) : c;
}

// The colour at a point of the board, in cells, y down.
Colour sceneAt(float x, float y) {
    const float inner = static_cast<float>(gridCells - 1);
    if (x < 1.0f || y < 1.0f || x >= inner || y >= inner) {
        // The ring's inner sides face the board; the far side's faces the viewer.
        const float outer = static_cast<float>(gridCells);
        const bool side = (y >= 1.0f - wallBevel && y < 1.0f && x >= 1.0f && x < inner) ||
                          (x >= 1.0f - wallBevel && x < 1.0f && y >= 1.0f && y < outer) ||
                          (x >= inner && x < inner + wallBevel && y >= 1.0f && y < outer);
        return side ? scaled(wallColour, wallSideShade) : wallColour;
    }
    // Where blocks overlap, the one in the nearer row wins: its top face hides the front
    // face of the block behind it.
    Colour snakeColour = {0.0f, 0.0f, 0.0f};
    bool onSnake = false;
    float hitRow = -1.0f;
    for (int i = 0; i < snakeLength; ++i) {
        const Cell s = snake[i];
        const Colour colour = i == snakeLength - 1 ? headColour : bodyColour;
        const float row = static_cast<float>(s.y);
        if (row > hitRow && block(x, y, static_cast<float>(s.x), row, 0.0f, blockLift, colour, snakeColour)) {
            onSnake = true;
            hitRow = row;
        }
    }
    Colour foodColourHere;
    const float foodRow = static_cast<float>(food.y);
    if (foodRow > hitRow &&
        block(x, y, static_cast<float>(food.x), foodRow, foodInset, foodLift, foodColour, foodColourHere)) {
        return foodColourHere;
    }
    if (onSnake) return snakeEye(x, y) ? eyeColour : snakeColour;
    return floorAt(x, y);
}

// Coverage of the rounded square at (u, v), both in 0..1.
bool inIcon(float u, float v) {
    const float cx = std::fmin(std::fmax(u, cornerRadius), 1.0f - cornerRadius);
    const float cy = std::fmin(std::fmax(v, cornerRadius), 1.0f - cornerRadius);
    const float dx = u - cx;
    const float dy = v - cy;
    return dx * dx + dy * dy <= cornerRadius * cornerRadius;
}

unsigned char byte(float value) {
    const float clamped = std::fmin(std::fmax(value, 0.0f), 1.0f);
    return static_cast<unsigned char>(std::lround(clamped * 255.0f));
}

}  // namespace

int main(int argc, char** argv) {
    const bool maskable = argc == 4 && std::string(argv[3]) == "maskable";
    if (argc != 3 && !maskable) {
        std::fprintf(stderr, "usage: icongen SIZE OUT.png [maskable]\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "icongen: SIZE must be 16 to 1024\n");
        return 2;
    }
    const auto edge = static_cast<std::size_t>(size);
    std::vector<unsigned char> rgba(edge * edge * 4);
    constexpr float sampleWeight = 1.0f / (samplesPerAxis * samplesPerAxis);
    const float cells = maskable ? maskableCells : static_cast<float>(gridCells);
    const float cellsOrigin = maskable ? (static_cast<float>(gridCells) - maskableCells) / 2.0f : 0.0f;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Colours are averaged premultiplied, so the rounded edge does not darken.
            float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
            for (int sy = 0; sy < samplesPerAxis; ++sy) {
                for (int sx = 0; sx < samplesPerAxis; ++sx) {
                    const float u = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / samplesPerAxis) /
                                    static_cast<float>(size);
                    const float v = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / samplesPerAxis) /
                                    static_cast<float>(size);
                    if (!maskable && !inIcon(u, v)) continue;
                    const Colour c = sceneAt(cellsOrigin + u * cells, cellsOrigin + v * cells);
                    r += c.r * sampleWeight;
                    g += c.g * sampleWeight;
                    b += c.b * sampleWeight;
                    a += sampleWeight;
                }
            }
            unsigned char* out = &rgba[(static_cast<std::size_t>(py) * edge + static_cast<std::size_t>(px)) * 4];
            const float unpremultiply = a > 0.0f ? 1.0f / a : 0.0f;
            out[0] = byte(r * unpremultiply);
            out[1] = byte(g * unpremultiply);
            out[2] = byte(b * unpremultiply);
            out[3] = byte(a);
        }
    }
    if (!stbi_write_png(argv[2], size, size, 4, rgba.data(), size * 4)) {
        std::fprintf(stderr, "icongen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
