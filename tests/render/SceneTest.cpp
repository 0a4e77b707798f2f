// The board's 3D scene as pixels and GL state: Board::draw into an 800 by 600 framebuffer of
// the test's own, read back and compared with where the fixed camera puts each block; and
// the real Game's offscreen image, where depth must order what the player sees.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/Game.h"
#include "game/Board.h"
#include "render/BoardRenderer.h"
#include "tests/support/Luminance.h"
#include "tests/support/PixelImage.h"

namespace {

constexpr int imageWidth = 800;
constexpr int imageHeight = 600;

struct Rgb {
    int r;
    int g;
    int b;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// What a pixel shows, told apart by hue alone so that the test does not depend on the
// lighting model: every block is its flat colour times a per-channel light factor, and the
// light is as strong in green as in blue.
enum class Family { Clear, Floor, Wall, Head, Body, Food, Other };

const char* name(Family f) {
    switch (f) {
        case Family::Clear: return "clear";
        case Family::Floor: return "floor";
        case Family::Wall: return "wall";
        case Family::Head: return "head";
        case Family::Body: return "body";
        case Family::Food: return "food";
        case Family::Other: return "other";
    }
    return "?";
}

// Lets gtest print a family by its name.
void PrintTo(Family f, std::ostream* out) { *out << name(f); }

Family classify(const Rgb& c) {
    if (std::abs(c.r - 26) <= 1 && std::abs(c.g - 26) <= 1 && std::abs(c.b - 26) <= 1) return Family::Clear;
    if (c.g > 20 && 3 * c.r < c.g) {
        if (c.b >= c.g) return Family::Head;        // 0.6 green against 0.62 blue
        if (5 * c.g > 6 * c.b) return Family::Body;  // 0.85 green against 0.62 blue
        return Family::Other;
    }
    if (c.r > 20 && 5 * c.g < 2 * c.r && 5 * c.b < 2 * c.r && std::abs(c.g - c.b) <= 6) return Family::Food;
    if (c.r > c.g && c.g > c.b && 2 * c.b < c.g) return Family::Wall;
    if (std::abs(c.g - c.b) <= 3 && c.r + 3 >= c.g) return Family::Floor;
    return Family::Other;
}

// The fixed camera, written out from its axes: right s = (1, 0, 0), up u = (0, 1, -3)/sqrt(10),
// forward f = (0, -3, -1)/sqrt(10), eye (15, 30, 19).
glm::mat4 expectedView() {
    const float r = std::sqrt(10.0f);
    glm::mat4 m(0.0f);
    m[0] = glm::vec4(1, 0, 0, 0);
    m[1] = glm::vec4(0, 1 / r, 3 / r, 0);
    m[2] = glm::vec4(0, -3 / r, 1 / r, 0);
    m[3] = glm::vec4(-15, 27 / r, -109 / r, 1);
    return m;
}

// 45 degrees vertically, aspect 4/3, near 0.1, far 50.
glm::mat4 expectedProjection() {
    const double t = std::tan(3.14159265358979 / 8);
    glm::mat4 m(0.0f);
    m[0][0] = static_cast<float>(1 / (4.0 / 3.0 * t));
    m[1][1] = static_cast<float>(1 / t);
    m[2][2] = -1.0040079f;
    m[2][3] = -1;
    m[3][2] = -0.2004008f;
    return m;
}

struct Pixel {
    int x;
    int yTop;  // rows counted from the top of the image
};

// Outside the image reads as no colour at all.
Rgb colourAt(const PixelImage& image, int x, int yTop) {
    if (!image.inside(x, yTop)) return {-1, -1, -1};
    const unsigned char* p = image.at(x, yTop);
    return {p[0], p[1], p[2]};
}

// Where a world point lands in the 800 by 600 image.
Pixel project(glm::vec3 world) {
    const glm::vec4 clip = expectedProjection() * expectedView() * glm::vec4(world, 1.0f);
    const float nx = clip.x / clip.w;
    const float ny = clip.y / clip.w;
    return {static_cast<int>(std::floor((nx + 1) / 2 * imageWidth)),
            static_cast<int>(std::floor((1 - ny) / 2 * imageHeight))};
}

// Heights of the top faces.
constexpr float tileTop = 0.08f;
constexpr float wallTop = 2.0f;
constexpr float snakeTop = 1.5f;
constexpr float foodTop = 1.75f;

glm::vec3 onCell(CellPos c, float height) {
    return {static_cast<float>(c.x) + 0.5f, height, static_cast<float>(c.y) + 0.5f};
}

// The food pillar as the player should see it: 0.45 by 0.45 about the cell's centre, from
// an eighth of a unit below the floor to 1.75 above it.
constexpr float foodHalfWidth = 0.225f;
constexpr float foodBottom = -0.125f;
// How far the pixels of a shape may reach beyond its edges, in world units: well under a
// pixel at the board's distance.
constexpr float edgeSlack = 0.04f;

struct Box {
    glm::vec3 low;
    glm::vec3 high;
};

Box foodPillar(CellPos food, float grow) {
    const glm::vec3 centre = onCell(food, 0.0f);
    return {{centre.x - foodHalfWidth - grow, foodBottom - grow, centre.z - foodHalfWidth - grow},
            {centre.x + foodHalfWidth + grow, foodTop + grow, centre.z + foodHalfWidth + grow}};
}

// Whether the line of sight through the centre of pixel (x, yTop) meets the box.
bool seesBox(int x, int yTop, const Box& box) {
    static const glm::mat4 unproject = glm::inverse(expectedProjection() * expectedView());
    const float nx = (static_cast<float>(x) + 0.5f) / imageWidth * 2 - 1;
    const float ny = 1 - (static_cast<float>(yTop) + 0.5f) / imageHeight * 2;
    const glm::vec4 nearPoint = unproject * glm::vec4(nx, ny, -1, 1);
    const glm::vec4 farPoint = unproject * glm::vec4(nx, ny, 1, 1);
    const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
    const glm::vec3 along = glm::vec3(farPoint) / farPoint.w - from;
    float enter = 0;
    float leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const float a = (box.low[axis] - from[axis]) / along[axis];
        const float b = (box.high[axis] - from[axis]) / along[axis];
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    return enter <= leave;
}

// Brightness of a pixel, the sum of its channels.
int brightness(const Rgb& c) { return c.r + c.g + c.b; }

// An 800 by 600 colour and depth target, bound for the fixture's lifetime.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colorBuffer);
        glGenRenderbuffers(1, &depthBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, imageWidth, imageHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, imageWidth, imageHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, imageWidth, imageHeight);

        board = std::make_unique<Board>();
        // A fixed food cell, away from the snake and the walls, so the pictures do not
        // depend on the random placement.
        board->food = {10, 10};
    }

    void TearDown() override {
        board.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &colorBuffer);
        glDeleteRenderbuffers(1, &depthBuffer);
        glDeleteFramebuffers(1, &framebuffer);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    void clear() {
        glDepthMask(GL_TRUE);
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Clears, draws the board and reads the image back.
    void render() {
        clear();
        board->draw();
        read();
    }

    void read() { pixels = PixelImage::framebuffer(framebuffer, imageWidth, imageHeight); }

    Rgb at(int x, int yTop) const { return colourAt(pixels, x, yTop); }
    Family familyAt(int x, int yTop) const { return classify(at(x, yTop)); }
    static bool inside(Pixel p) { return p.x >= 0 && p.x < imageWidth && p.yTop >= 0 && p.yTop < imageHeight; }

    // Every pixel of the 3 by 3 square about the point's projection is of the family.
    void expectFamilyAround(glm::vec3 world, Family expected, const char* what) const {
        const Pixel p = project(world);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Rgb c = at(p.x + dx, p.yTop + dy);
                EXPECT_EQ(classify(c), expected) << what << " at pixel (" << p.x + dx << ", " << p.yTop + dy
                                                 << ") reads " << c << ", a " << name(classify(c)) << " colour, not "
                                                 << name(expected);
            }
        }
    }

    // Relative luminance of the 3 by 3 square about the point's projection, and its colour.
    double luminanceAround(glm::vec3 world) const {
        const Pixel p = project(world);
        double sum = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Rgb c = at(p.x + dx, p.yTop + dy);
                sum += testgl::relativeLuminance(c.r, c.g, c.b);
            }
        }
        return sum / 9;
    }

    void setSnake(const std::vector<std::pair<int, CellPos>>& entries) {
        for (int k = 0; k < board->width * board->height; ++k) board->snake[k] = -1;
        for (const auto& [k, cell] : entries) board->snake[k] = board->cellIndex(cell);
    }

    glm::vec3 uniformVec3(const char* uniform) const {
        glm::vec3 v(0.0f);
        const GLuint id = board->renderer->program->id;
        glGetUniformfv(id, glGetUniformLocation(id, uniform), glm::value_ptr(v));
        return v;
    }
    glm::mat4 uniformMat4(const char* uniform) const {
        glm::mat4 m(0.0f);
        const GLuint id = board->renderer->program->id;
        glGetUniformfv(id, glGetUniformLocation(id, uniform), glm::value_ptr(m));
        return m;
    }

    GLuint framebuffer = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
    std::unique_ptr<Board> board;
    PixelImage pixels{0, 0};
};

TEST_F(SceneTest, FloorEdgesLieWhereTheFixedCameraPutsThem) {
    render();

    // Down the middle column: clear grey above the board, the far ring's face, then the floor.
    int far = -1;
    for (int y = 0; y < imageHeight && far < 0; ++y) {
        if (familyAt(400, y) == Family::Floor) far = y;
    }
    ASSERT_GE(far, 0) << "no floor in the middle column";
    EXPECT_NEAR(far, imageHeight / 5, 3) << "the floor's far edge, about one fifth of the height down";
    EXPECT_EQ(familyAt(400, far - 2), Family::Wall) << "the far ring block stands behind the floor";
    EXPECT_EQ(familyAt(400, 5), Family::Clear);

    int near = -1;
    for (int y = imageHeight - 1; y >= 0 && near < 0; --y) {
        if (familyAt(400, y) == Family::Floor) near = y;
    }
    EXPECT_NEAR(near, 568, 3) << "the floor's near edge, close to the bottom";
    EXPECT_EQ(familyAt(400, near + 3), Family::Wall) << "the near ring block stands in front of the floor";

    // Across a row just inside each edge: from the middle outwards to the ring on either side.
    struct Span {
        const char* edge;
        int row;
        int left;
        int right;
    };
    const Span spans[] = {{"far", far + 2, 85, 715}, {"near", near - 2, 14, 786}};
    for (const Span& s : spans) {
        int left = 400;
        while (left > 0 && familyAt(left - 1, s.row) == Family::Floor) --left;
        int right = 400;
        while (right < imageWidth - 1 && familyAt(right + 1, s.row) == Family::Floor) ++right;
        EXPECT_NEAR(left, s.left, 3) << s.edge << " edge, row " << s.row;
        EXPECT_NEAR(right, s.right, 3) << s.edge << " edge, row " << s.row;
        EXPECT_EQ(familyAt(left - 2, s.row), Family::Wall) << s.edge << " edge: the side ring lies beyond the floor";
        EXPECT_EQ(familyAt(right + 2, s.row), Family::Wall) << s.edge << " edge: the side ring lies beyond the floor";
    }
}

TEST_F(SceneTest, ImageAboveTheBoardIsTheClearColour) {
    render();
    // The far ring's top edge is well below row 60.
    int notClear = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < imageWidth; ++x) {
            if (familyAt(x, y) != Family::Clear) ++notClear;
        }
    }
    EXPECT_EQ(notClear, 0);
    EXPECT_EQ(familyAt(0, 0), Family::Clear) << at(0, 0);
}

TEST_F(SceneTest, BlocksShowTheirColoursWhereTheyAreProjected) {
    render();
    // The new board's snake runs up column 15 with its head at row 9.
    expectFamilyAround(onCell({15, 9}, snakeTop), Family::Head, "snake head");
    expectFamilyAround(onCell({15, 10}, snakeTop), Family::Body, "first body segment");
    expectFamilyAround(onCell({15, 11}, snakeTop), Family::Body, "last body segment");
    expectFamilyAround(onCell({10, 10}, foodTop), Family::Food, "food pillar");
    expectFamilyAround(onCell({5, 4}, wallTop), Family::Wall, "wall at (5, 4)");
    expectFamilyAround(onCell({25, 15}, wallTop), Family::Wall, "wall at (25, 15)");
    expectFamilyAround(onCell({12, 7}, tileTop), Family::Floor, "bare floor");
}

TEST_F(SceneTest, EveryCellHasAFloorTile) {
    // Only the fixed walls remain: no snake, no food in sight of the cells checked.
    setSnake({});
    board->food = {0, 0};
    render();
    const auto blocked = [&](int x, int y) {
        if (x < 0 || x >= board->width || y < 0 || y >= board->height) return false;
        return board->walls[board->cellIndex({x, y})] == 1 || (x == 0 && y == 0);
    };
    for (int y = 0; y < board->height; ++y) {
        for (int x = 0; x < board->width; ++x) {
            // A 2 units high block hides the cells just behind and beside it from the camera.
            bool hidden = false;
            for (int dy = -1; dy <= 2; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) hidden = hidden || blocked(x + dx, y + dy);
            }
            if (hidden) continue;
            const Pixel p = project(onCell({x, y}, tileTop));
            EXPECT_EQ(familyAt(p.x, p.yTop), Family::Floor) << "cell (" << x << ", " << y << ") reads " << at(p.x, p.yTop);
        }
    }
}

TEST_F(SceneTest, EveryVisibleBorderBlockStandsInTheRing) {
    render();
    int checked = 0;
    for (int i = 0; i <= board->width + 1; ++i) {
        for (int j = 0; j <= board->height + 1; ++j) {
            if (i != 0 && i != board->width + 1 && j != 0 && j != board->height + 1) continue;
            const Pixel p = project({static_cast<float>(i) - 0.5f, wallTop, static_cast<float>(j) - 0.5f});
            if (p.x < 1 || p.x >= imageWidth - 1 || p.yTop < 1 || p.yTop >= imageHeight - 1) continue;
            ++checked;
            EXPECT_EQ(familyAt(p.x, p.yTop), Family::Wall) << "ring block (" << i << ", " << j << ") reads " << at(p.x, p.yTop);
        }
    }
    // The far row and most of both sides are in the image; the near row is below it.
    EXPECT_GT(checked, 60);
    // Corners (-1, -1) and (width, -1) of the ring.
    expectFamilyAround({-0.5f, wallTop, -0.5f}, Family::Wall, "far left corner");
    expectFamilyAround({static_cast<float>(board->width) + 0.5f, wallTop, -0.5f}, Family::Wall, "far right corner");
}

TEST_F(SceneTest, OnlyTheWallValueOneRaisesAWall) {
    const CellPos cell = {12, 7};
    struct Case {
        int value;
        Family seen;
    };
    const Case cases[] = {{1, Family::Wall}, {-1, Family::Floor}, {0, Family::Floor}, {2, Family::Floor}};
    for (const Case& c : cases) {
        board->walls[board->cellIndex(cell)] = c.value;
        render();
        const Pixel p = project(onCell(cell, tileTop));
        EXPECT_EQ(familyAt(p.x, p.yTop), c.seen) << "wall grid value " << c.value << " reads " << at(p.x, p.yTop);
    }
}

TEST_F(SceneTest, SnakeWalkSkipsEmptyEntriesAndCoversTheWholeList) {
    const int last = board->width * board->height - 1;
    struct Case {
        const char* what;
        std::vector<std::pair<int, CellPos>> entries;
        std::vector<std::pair<CellPos, Family>> expected;
    };
    const Case cases[] = {
        {"a gap after the head",
         {{0, {8, 9}}, {2, {12, 9}}, {3, {13, 9}}},
         {{{8, 9}, Family::Head}, {{12, 9}, Family::Body}, {{13, 9}, Family::Body}}},
        {"a segment in the last entry", {{0, {8, 9}}, {last, {20, 10}}}, {{{8, 9}, Family::Head}, {{20, 10}, Family::Body}}},
        {"no head, only later entries", {{1, {8, 9}}, {5, {12, 9}}}, {{{8, 9}, Family::Body}, {{12, 9}, Family::Body}}},
        {"head in a grid corner", {{0, {29, 0}}, {1, {0, 0}}}, {{{29, 0}, Family::Head}, {{0, 0}, Family::Body}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setSnake(c.entries);
        render();
        for (const auto& [cell, family] : c.expected) {
            expectFamilyAround(onCell(cell, snakeTop), family, "snake segment");
        }
        // The column the new board's snake started in is bare now.
        expectFamilyAround(onCell({15, 10}, tileTop), Family::Floor, "former snake cell");
    }
}

TEST_F(SceneTest, FoodPillarAndLightFollowTheFood) {
    const CellPos cells[] = {{10, 10}, {0, 0}, {29, 0}, {2, 18}, {29, 19}, {27, 1}};
    for (const CellPos food : cells) {
        SCOPED_TRACE(::testing::Message() << "food at (" << food.x << ", " << food.y << ")");
        board->food = food;
        render();
        expectFamilyAround(onCell(food, foodTop), Family::Food, "top of the food pillar");
        // The pillar is 0.45 wide: the floor 0.4 from its centre, on the camera's side, is bare.
        const Pixel beside = project({static_cast<float>(food.x) + 0.5f, tileTop, static_cast<float>(food.y) + 0.9f});
        if (inside(beside)) {
            EXPECT_EQ(familyAt(beside.x, beside.yTop), Family::Floor) << at(beside.x, beside.yTop);
        }
        EXPECT_EQ(uniformVec3("lightPos"), onCell(food, 3.0f));
        // The food's model matrix: scaled about the shape's origin, then moved onto the cell.
        const glm::mat4 expected(glm::vec4(0.5f, 0, 0, 0), glm::vec4(0, 1.5f, 0, 0), glm::vec4(0, 0, 0.5f, 0),
                                 glm::vec4(static_cast<float>(food.x) + 0.5f, -0.5f, static_cast<float>(food.y) + 0.5f, 1));
        EXPECT_EQ(uniformMat4("trans"), expected);
    }
}

TEST_F(SceneTest, NothingOfTheFoodShowsOutsideItsPillar) {
    // Open cells, nothing in front of the pillar, near and far, left and right.
    const CellPos cells[] = {{10, 10}, {21, 9}, {7, 12}, {27, 17}, {2, 2}};
    for (const CellPos food : cells) {
        SCOPED_TRACE(::testing::Message() << "food at (" << food.x << ", " << food.y << ")");
        board->food = food;
        render();
        const Box outer = foodPillar(food, edgeSlack);
        // Below the tile's top the floor stands in front of the pillar.
        Box inner = foodPillar(food, -edgeSlack);
        inner.low.y = tileTop + edgeSlack;
        int stray = 0;
        int highestStray = imageHeight;
        int missing = 0;
        int shown = 0;
        // Lines of sight are traced only near the pillar; beyond, every food pixel strays.
        int x0 = imageWidth;
        int y0 = imageHeight;
        int x1 = 0;
        int y1 = 0;
        const Box around = foodPillar(food, 0.5f);
        for (int corner = 0; corner < 8; ++corner) {
            const Pixel p = project({corner & 1 ? around.high.x : around.low.x, corner & 2 ? around.high.y : around.low.y,
                                     corner & 4 ? around.high.z : around.low.z});
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.yTop);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.yTop);
        }
        for (int y = 0; y < imageHeight; ++y) {
            for (int x = 0; x < imageWidth; ++x) {
                const bool isFood = familyAt(x, y) == Family::Food;
                shown += isFood ? 1 : 0;
                const bool near = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                if (!near) {
                    if (isFood) {
                        ++stray;
                        highestStray = std::min(highestStray, y);
                    }
                    continue;
                }
                if (isFood && !seesBox(x, y, outer)) {
                    ++stray;
                    highestStray = std::min(highestStray, y);
                }
                if (!isFood && seesBox(x, y, inner)) ++missing;
            }
        }
        EXPECT_GT(shown, 100);
        const Pixel top = project(onCell(food, foodTop));
        EXPECT_EQ(stray, 0) << "food pixels outside the 0.45 wide pillar reaching 1.75 high; the highest in row "
                            << highestStray << ", the pillar's top is about row " << top.yTop;
        EXPECT_EQ(missing, 0) << "pixels inside the pillar that do not show the food";
    }
}

TEST_F(SceneTest, FloorUnderTheLampIsClearlyBrighterThanFarFromIt) {
    // The same piece of floor, just beside the food on the camera's side, once with the
    // food and its lamp right there and once with them at the far side of the board.
    struct Case {
        CellPos near;
        CellPos far;
    };
    const Case cases[] = {{{10, 10}, {27, 2}}, {{21, 9}, {2, 17}}, {{7, 12}, {27, 17}}};
    constexpr double clearlyBrighter = 1.4;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "floor beside (" << c.near.x << ", " << c.near.y << ")");
        const Pixel floor = project({static_cast<float>(c.near.x) + 0.5f, tileTop, static_cast<float>(c.near.y) + 0.9f});
        board->food = c.near;
        render();
        const Rgb lit = at(floor.x, floor.yTop);
        board->food = c.far;
        render();
        const Rgb unlit = at(floor.x, floor.yTop);
        ASSERT_EQ(classify(lit), Family::Floor) << lit;
        ASSERT_EQ(classify(unlit), Family::Floor) << unlit;
        EXPECT_GT(brightness(lit), clearlyBrighter * brightness(unlit))
            << "under the lamp " << lit << ", far from it " << unlit;
    }
}

TEST_F(SceneTest, BlocksStandOutFromTheFloorAwayFromTheLight) {
    // The lamp in the far corner: the new board's snake and the top-left walls get none of it.
    board->food = {29, 19};
    render();
    struct Case {
        const char* what;
        glm::vec3 block;
        glm::vec3 against;
        const char* surface;
        double least;
    };
    // The walls (4, 4) to (4, 7) and (5, 4) to (10, 4): faces towards +x and +z stand free.
    const Case cases[] = {
        {"the head's top", onCell({15, 9}, snakeTop), onCell({16, 9}, tileTop), "the floor beside it", 1.5},
        {"a body segment's top", onCell({15, 10}, snakeTop), onCell({16, 10}, tileTop), "the floor beside it", 1.5},
        {"a wall's top", onCell({4, 6}, wallTop), {5.0f, 1.0f, 6.5f}, "its side towards +x", 1.2},
        {"a wall's top", onCell({8, 4}, wallTop), {8.5f, 1.0f, 5.0f}, "its side towards +z", 1.2},
    };
    for (const Case& c : cases) {
        const double block = luminanceAround(c.block);
        const double other = luminanceAround(c.against);
        EXPECT_GT(block, other) << c.what << " is darker than " << c.surface;
        EXPECT_GE(testgl::contrastRatio(block, other), c.least)
            << c.what << " (luminance " << block << ") against " << c.surface << " (" << other << ")";
    }
}

TEST_F(SceneTest, FoodPillarStandsOutUnclippedInItsLightPool) {
    board->food = {10, 10};
    render();
    const glm::vec3 beside = onCell({11, 10}, tileTop);
    const double pool = luminanceAround(beside);
    // The pillar's top and its side towards the camera, 0.225 from its axis.
    const glm::vec3 faces[] = {onCell({10, 10}, foodTop), {10.5f, 1.0f, 10.72f}};
    for (const glm::vec3& face : faces) {
        const Pixel p = project(face);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Rgb c = at(p.x + dx, p.yTop + dy);
                EXPECT_EQ(classify(c), Family::Food) << "pixel (" << p.x + dx << ", " << p.yTop + dy << ") reads " << c;
                EXPECT_LT(c.r, 250) << "the pillar is clipped at pixel (" << p.x + dx << ", " << p.yTop + dy << ")";
            }
        }
        const double pillar = luminanceAround(face);
        EXPECT_GE(testgl::contrastRatio(pillar, pool), 1.5)
            << "pillar face at pixel (" << p.x << ", " << p.yTop << "), luminance " << pillar << ", against the pool beside it, "
            << pool;
    }
}

TEST_F(SceneTest, WonBoardHasNoFoodAndHangsTheLightOverTheHead) {
    board->food = {-1, -1};
    render();
    int food = 0;
    for (int y = 0; y < imageHeight; ++y) {
        for (int x = 0; x < imageWidth; ++x) {
            if (familyAt(x, y) == Family::Food) ++food;
        }
    }
    EXPECT_EQ(food, 0);
    EXPECT_EQ(uniformVec3("lightPos"), onCell({15, 9}, 3.0f));
}

TEST_F(SceneTest, CameraAndLightAreTheFixedOnes) {
    render();
    const glm::mat4 view = uniformMat4("view");
    const glm::mat4 proj = uniformMat4("proj");
    const glm::mat4 expectedV = expectedView();
    const glm::mat4 expectedP = expectedProjection();
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(view[c][r], expectedV[c][r], 1e-5f) << "view column " << c << " row " << r;
            EXPECT_NEAR(proj[c][r], expectedP[c][r], 1e-6f) << "proj column " << c << " row " << r;
        }
    }
    // The depth constants are fixed single-precision values, not recomputed.
    EXPECT_EQ(proj[2][2], -1.0040079f);
    EXPECT_EQ(proj[3][2], -0.2004008f);
    EXPECT_EQ(uniformVec3("lightInt"), glm::vec3(0.8f, 0.4f, 0.4f));
}

TEST_F(SceneTest, DrawSetsItsOwnStateAndLeavesItBehind) {
    // Everything the scene depends on set the wrong way, after the clear and before the
    // board's first draw, with a stranger's vertex array bound.
    clear();
    GLuint strayArray = 0;
    GLuint strayBuffer = 0;
    glGenVertexArrays(1, &strayArray);
    glGenBuffers(1, &strayBuffer);
    glBindVertexArray(strayArray);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, strayBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, strayBuffer);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_GREATER);
    glDepthRange(0.25, 0.5);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    board->draw();
    read();
    const PixelImage fromStrayState = pixels;

    const BoardRenderer& r = *board->renderer;
    GLint value = 0;
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    GLfloat range[2] = {-1, -1};
    glGetFloatv(GL_DEPTH_RANGE, range);
    EXPECT_EQ(range[0], 0.0f);
    EXPECT_EQ(range[1], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(static_cast<GLuint>(value), r.vertexArray);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(static_cast<GLuint>(value), r.indexBuffer) << "the vertex array holds the index buffer";
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(static_cast<GLuint>(value), r.vertexBuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(static_cast<GLuint>(value), r.program->id);
    EXPECT_EQ(uniformVec3("color"), glm::vec3(0.8f, 0.14f, 0.12f));

    render();
    EXPECT_TRUE(pixels == fromStrayState) << "the picture depends on state left by someone else";

    glBindVertexArray(0);
    glDeleteVertexArrays(1, &strayArray);
    glDeleteBuffers(1, &strayBuffer);
}

// The offscreen image of the real Game, which is what the window shows: the scene must be
// seen through its depth, the nearest surface in front, whatever order it was drawn in.
class GameScene : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>();
        game->board->food = {10, 10};
    }
    void TearDown() override {
        game.reset();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    PixelImage render() {
        game->render();
        return PixelImage::framebuffer(game->framebuffer, imageWidth, imageHeight);
    }

    void setSnake(const std::vector<CellPos>& cells) {
        Board& board = *game->board;
        for (int k = 0; k < board.width * board.height; ++k) board.snake[k] = -1;
        for (std::size_t k = 0; k < cells.size(); ++k) board.snake[k] = board.cellIndex(cells[k]);
    }

    std::unique_ptr<Game> game;
};

TEST_F(GameScene, WallsStandWholeInFrontOfTheFloor) {
    const PixelImage image = render();
    const Board& board = *game->board;
    // Points on every face of every wall that looks towards the camera (its top, its near
    // face and the side facing the middle of the board), a little inside the face's edges.
    // Whatever stands in front of such a point is a wall too, so each must show wall.
    constexpr float inset = 0.15f;
    const float steps[] = {inset, 0.5f, 1 - inset};
    const float heights[] = {2 * inset, 1.0f, wallTop - 2 * inset};
    constexpr float cameraX = 15;
    int checked = 0;
    int broken = 0;
    std::string where;
    for (int y = 0; y < board.height; ++y) {
        for (int x = 0; x < board.width; ++x) {
            if (board.walls[board.cellIndex({x, y})] != 1) continue;
            const float left = static_cast<float>(x);
            const float back = static_cast<float>(y);
            std::vector<glm::vec3> points;
            for (float a : steps) {
                for (float b : steps) points.push_back({left + a, wallTop, back + b});
                for (float h : heights) {
                    points.push_back({left + a, h, back + 1});
                    if (left + 1 < cameraX) points.push_back({left + 1, h, back + a});
                    if (left > cameraX) points.push_back({left, h, back + a});
                }
            }
            for (const glm::vec3& point : points) {
                const Pixel p = project(point);
                if (!image.inside(p.x, p.yTop)) continue;
                ++checked;
                const Rgb c = colourAt(image, p.x, p.yTop);
                if (classify(c) == Family::Wall) continue;
                if (++broken <= 5) {
                    where += ::testing::PrintToString(c) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.yTop) +
                             ") on the wall of cell (" + std::to_string(x) + ", " + std::to_string(y) + "); ";
                }
            }
        }
    }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(broken, 0) << "of " << checked << " points on the walls' visible faces: " << where;
}

TEST_F(GameScene, ASnakeBlockBehindAWallIsHiddenWhereTheWallStandsInFrontOfIt) {
    // The wall of cell (7, 4) with nothing behind it, then with the snake's head just
    // behind it: the head's block is lower than the wall, so the wall must keep every one
    // of its pixels, and the head shows only above and beside it.
    setSnake({{15, 9}});
    const PixelImage alone = render();
    setSnake({{7, 3}});
    const PixelImage behind = render();
    int wallPixels = 0;
    int covered = 0;
    int headShown = 0;
    for (int y = 0; y < imageHeight; ++y) {
        for (int x = 0; x < imageWidth; ++x) {
            const Family now = classify(colourAt(behind, x, y));
            headShown += now == Family::Head ? 1 : 0;
            if (classify(colourAt(alone, x, y)) != Family::Wall) continue;
            ++wallPixels;
            covered += now == Family::Head ? 1 : 0;
        }
    }
    EXPECT_GT(wallPixels, 10000);
    EXPECT_GT(headShown, 50) << "the head behind the wall is not seen at all";
    EXPECT_EQ(covered, 0) << "wall pixels covered by the snake's head standing behind the wall";
}

}  // namespace
