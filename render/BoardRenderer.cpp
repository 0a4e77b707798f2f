// Draws the board as a lit 3D scene from one fixed camera above its near edge, one indexed
// draw per block; nothing is allocated and no buffer is written per frame.
#include "render/BoardRenderer.h"

#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "game/Board.h"
#include "render/BoardMesh.h"
#include "render/VertexAttribute.h"

namespace {

// Turns grid coordinates into world space, where a cell is one unit wide, columns run along x,
// rows along z and y points up. The constructor uploads one mesh holding three shapes and ties its
// layout to the shader's attributes. Each draw sets the state it relies on, sends camera and
// light, then gives every block its own matrix before drawing a slice of the index table. The
// colour uniform persists between blocks, so each pass depends on the colour set last.
constexpr GLsizei vertexStride = BoardMesh::floatsPerVertex * sizeof(float);
constexpr std::uintptr_t normalOffset = 3 * sizeof(float);

const glm::vec3 floorColor(0.6f, 0.6f, 0.6f);
const glm::vec3 wallColor(0.58f, 0.29f, 0.06f);
const glm::vec3 headColor(0.0f, 0.6f, 0.62f);
const glm::vec3 bodyColor(0.0f, 0.85f, 0.62f);
const glm::vec3 foodColor(0.8f, 0.14f, 0.12f);
const glm::vec3 lightIntensity(0.8f, 0.4f, 0.4f);
constexpr float lightHeight = 3.0f;

const glm::vec3 cameraEye(15.0f, 30.0f, 19.0f);
const glm::vec3 cameraCentre(15.0f, 0.0f, 9.0f);
const glm::vec3 cameraUp(0.0f, 0.6f, -0.4f);

constexpr float fieldOfView = 0.78539816f;  // 45 degrees vertically
constexpr float halfFieldOfView = fieldOfView / 2;
constexpr float aspect = 1.3333334f;            // the 800 by 600 target
constexpr float depthScale = -1.0040079f;       // near 0.1, far 50
constexpr float depthOffset = -0.2004008f;

const glm::vec3 foodScale(0.5f, 1.5f, 0.5f);
constexpr float foodDrop = -0.5f;

// glm indexes column first, so m[2][3] puts minus the view-space z into w for the perspective
// divide. The depth pair maps the near plane to -1 and the far one to 1: at z = -50, clip z is
// about 50.2 - 0.2 = 50 and w is 50.
glm::mat4 projection() {
    const float t = std::tan(halfFieldOfView);
    glm::mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect * t);
    m[1][1] = 1.0f / t;
    m[2][2] = depthScale;
    m[2][3] = -1.0f;
    m[3][2] = depthOffset;
    return m;
}

glm::mat4 translation(float x, float y, float z) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)); }

// Where each part of the scene sets its colour and its model matrix.
struct PartUniforms {
    GLint color;
    GLint trans;
};

// The camera and the point light for the program in use, and where the parts set theirs.
PartUniforms setCameraAndLight(GLuint program, const Board& board) {
    const glm::mat4 view = glm::lookAt(cameraEye, cameraCentre, cameraUp);
    glUniformMatrix4fv(glGetUniformLocation(program, "view"), 1, GL_FALSE, glm::value_ptr(view));
    const glm::mat4 proj = projection();
    glUniformMatrix4fv(glGetUniformLocation(program, "proj"), 1, GL_FALSE, glm::value_ptr(proj));

    const GLint color = glGetUniformLocation(program, "color");
    // After a won game there is no food; the light then hangs over the head instead.
    const CellPos lit = board.food.x >= 0 ? board.food : board.snakePos(0);
    const glm::vec3 lightPos(static_cast<float>(lit.x) + 0.5f, lightHeight, static_cast<float>(lit.y) + 0.5f);
    glUniform3fv(glGetUniformLocation(program, "lightPos"), 1, glm::value_ptr(lightPos));
    glUniform3fv(glGetUniformLocation(program, "lightInt"), 1, glm::value_ptr(lightIntensity));
    return {color, glGetUniformLocation(program, "trans")};
}

// One shape of the mesh (its indices' byte offset) where the model matrix puts it.
void drawBlock(const PartUniforms& uniforms, const glm::mat4& model, std::size_t shapeOffset) {
    glUniformMatrix4fv(uniforms.trans, 1, GL_FALSE, glm::value_ptr(model));
    glDrawElements(GL_TRIANGLES, BoardMesh::indicesPerShape, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(shapeOffset));
}

// A floor tile under every cell, and a wall block on each cell of the board's own walls.
void drawFloorAndWalls(const Board& board, const PartUniforms& uniforms) {
    glUniform3fv(uniforms.color, 1, glm::value_ptr(floorColor));
    for (int x = 0; x < board.width; ++x) {
        for (int y = 0; y < board.height; ++y) {
            const glm::mat4 model = translation(static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(y) + 0.5f);
            drawBlock(uniforms, model, BoardMesh::floorTileOffset);
            if (board.walls[x + y * board.width] == 1) {
                glUniform3fv(uniforms.color, 1, glm::value_ptr(wallColor));
                drawBlock(uniforms, model, BoardMesh::wallBlockOffset);
                glUniform3fv(uniforms.color, 1, glm::value_ptr(floorColor));
            }
        }
    }
}

// The ring of wall blocks just outside the grid.
void drawBorder(const Board& board, const PartUniforms& uniforms) {
    glUniform3fv(uniforms.color, 1, glm::value_ptr(wallColor));
    for (int i = 0; i <= board.width + 1; ++i) {
        for (int j = 0; j <= board.height + 1; ++j) {
            if (i != 0 && i != board.width + 1 && j != 0 && j != board.height + 1) continue;
            drawBlock(uniforms, translation(static_cast<float>(i) - 0.5f, 0.0f, static_cast<float>(j) - 0.5f),
                      BoardMesh::wallBlockOffset);
        }
    }
}

// The snake, head first in its own colour.
void drawSnake(const Board& board, const PartUniforms& uniforms) {
    const int cells = board.width * board.height;
    for (int k = 0; k < cells; ++k) {
        const int cell = board.snake[k];
        if (cell == -1) continue;
        const int x = cell % board.width;
        const int y = cell / board.width;
        glUniform3fv(uniforms.color, 1, glm::value_ptr(k == 0 ? headColor : bodyColor));
        drawBlock(uniforms, translation(static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(y) + 0.5f),
                  BoardMesh::snakeBlockOffset);
    }
}

// The food: a snake block narrowed, stretched upwards and lowered.
void drawFood(CellPos food, const PartUniforms& uniforms) {
    glUniform3fv(uniforms.color, 1, glm::value_ptr(foodColor));
    drawBlock(uniforms,
              glm::scale(translation(static_cast<float>(food.x) + 0.5f, foodDrop, static_cast<float>(food.y) + 0.5f),
                         foodScale),
              BoardMesh::snakeBlockOffset);
}

}  // namespace

BoardRenderer::BoardRenderer() {
    const BoardMesh mesh;

    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof mesh.vertices, mesh.vertices.data(), GL_STATIC_DRAW);

    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof mesh.indices, mesh.indices.data(), GL_STATIC_DRAW);

    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);

    program = linkedProgram("default.vert", "default.frag", "outColor");

    // The attribute pointers capture whichever array buffer is bound now, so vertexBuffer has to
    // stay bound from its upload to here.
    pointFloatAttribute(program->id, "position", 3, vertexStride, 0);
    pointFloatAttribute(program->id, "normal", 3, vertexStride, normalOffset);
}

BoardRenderer::~BoardRenderer() {
    // Members are destroyed only after this body, so the reset deletes the program ahead of the
    // buffers. All these deletions need the context still current.
    program.reset();
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
}

void BoardRenderer::draw(const Board& board) const {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, 1.0);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A program that did not link draws nothing: the image keeps its clear colour.
    if (!program->linked) return;

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glUseProgram(program->id);

    const PartUniforms uniforms = setCameraAndLight(program->id, board);
    drawFloorAndWalls(board, uniforms);
    drawBorder(board, uniforms);
    drawSnake(board, uniforms);
    if (board.food.x >= 0) drawFood(board.food, uniforms);
}
