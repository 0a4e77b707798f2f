// OpenGL objects over a long run: a hundred played-out games and restarts leave nothing of
// the old boards alive and the number of live objects of every kind does not climb, and a
// shut-down Game leaves nothing. Graphics dropped and rebuilt (as after a lost context in
// the browser) leave nothing of the old objects and draw the same board again.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/Game.h"
#include "game/Board.h"
#include "game/Direction.h"
#include "render/BoardRenderer.h"
#include "tests/support/GlContext.h"
#include "tests/support/PixelImage.h"

namespace {

constexpr int restarts = 100;
constexpr int stepLimit = 1000;
constexpr float stepTime = 0.05f;
constexpr GLsizei maxShaders = 4;
// Names above the highest one known that are searched for objects made and never recorded.
constexpr GLuint nameMargin = 256;

enum class Kind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program, Shader };
constexpr Kind kinds[] = {Kind::Buffer,       Kind::VertexArray, Kind::Texture, Kind::Framebuffer,
                          Kind::Renderbuffer, Kind::Program,     Kind::Shader};
constexpr const char* kindNames[] = {"buffers", "vertex arrays", "textures", "framebuffers", "renderbuffers",
                                     "programs", "shaders"};
constexpr std::size_t kindCount = sizeof kinds / sizeof kinds[0];

struct Name {
    Kind kind;
    GLuint name;
    std::string what;
};

bool alive(const Name& n) {
    switch (n.kind) {
        case Kind::Buffer: return glIsBuffer(n.name) == GL_TRUE;
        case Kind::VertexArray: return glIsVertexArray(n.name) == GL_TRUE;
        case Kind::Texture: return glIsTexture(n.name) == GL_TRUE;
        case Kind::Framebuffer: return glIsFramebuffer(n.name) == GL_TRUE;
        case Kind::Renderbuffer: return glIsRenderbuffer(n.name) == GL_TRUE;
        case Kind::Program: return glIsProgram(n.name) == GL_TRUE;
        case Kind::Shader: return glIsShader(n.name) == GL_TRUE;
    }
    return false;
}

// A program and the shaders attached to it, which go with the program.
void addProgram(std::vector<Name>& names, GLuint program, const std::string& what) {
    names.push_back({Kind::Program, program, what});
    GLuint shaders[maxShaders] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, maxShaders, &count, shaders);
    for (GLsizei i = 0; i < count; ++i) names.push_back({Kind::Shader, shaders[i], what + " shader"});
}

std::vector<Name> boardNames(const Board& board) {
    const BoardRenderer& r = *board.renderer;
    std::vector<Name> names = {{Kind::Buffer, r.vertexBuffer, "board vertex buffer"},
                               {Kind::Buffer, r.indexBuffer, "board index buffer"},
                               {Kind::VertexArray, r.vertexArray, "board vertex array"}};
    addProgram(names, r.program->id, "board program");
    return names;
}

std::vector<Name> gameNames(const Game& game) {
    const TextRenderer& t = *game.textRenderer;
    std::vector<Name> names = {{Kind::Buffer, game.quadBuffer, "quad buffer"},
                               {Kind::VertexArray, game.quadVertexArray, "quad vertex array"},
                               {Kind::Framebuffer, game.framebuffer, "offscreen framebuffer"},
                               {Kind::Texture, game.colorTexture, "offscreen colour texture"},
                               {Kind::Renderbuffer, game.depthRenderbuffer, "offscreen depth renderbuffer"},
                               {Kind::Buffer, t.glyphBuffer, "glyph buffer"},
                               {Kind::VertexArray, t.glyphVertexArray, "glyph vertex array"},
                               {Kind::Texture, t.atlasTexture, "atlas texture"}};
    addProgram(names, game.plainProgram->id, "plain program");
    addProgram(names, game.blurProgram->id, "blur program");
    addProgram(names, game.stretchProgram->id, "stretch program");
    addProgram(names, t.textProgram->id, "text program");
    const std::vector<Name> board = boardNames(*game.board);
    names.insert(names.end(), board.begin(), board.end());
    return names;
}

// Plays the current board into a wall or the edge the way a player would: one turn, then
// steps until the game is over, drawing the first frame of play and the game-over frame.
void playToGameOver(Game& game) {
    game.board->queueTurn(Direction::Left);
    game.update(stepTime);
    game.render();
    for (int i = 0; i < stepLimit && !game.board->gameOver; ++i) game.update(stepTime);
    ASSERT_TRUE(game.board->gameOver);
    game.render();
}

GLuint highest(const std::vector<Name>& names) {
    GLuint top = 0;
    for (const Name& n : names) top = std::max(top, n.name);
    return top;
}

// How many objects of each kind are alive among the names 1 to last. The implementation
// may never hand a freed name out again, so the names themselves climb; what is alive
// must not.
std::array<int, kindCount> liveObjects(GLuint last) {
    std::array<int, kindCount> counts = {};
    for (std::size_t k = 0; k < kindCount; ++k) {
        for (GLuint name = 1; name <= last; ++name) counts[k] += alive({kinds[k], name, ""}) ? 1 : 0;
    }
    return counts;
}

TEST(GlObjects, RestartsLeaveNothingOfTheOldBoardsAndLiveObjectsDoNotClimb) {
    ASSERT_NE(testgl::window(), nullptr);
    Game game;
    game.render();
    std::array<int, kindCount> steady = {};
    for (int round = 0; round < restarts; ++round) {
        const std::vector<Name> old = boardNames(*game.board);
        for (const Name& n : old) ASSERT_TRUE(alive(n)) << n.what << " " << n.name << " before restart " << round;
        playToGameOver(game);
        game.restart();
        game.render();
        for (const Name& n : old) {
            ASSERT_FALSE(alive(n)) << n.what << " " << n.name << " of the board before restart " << round;
        }
        const std::vector<Name> fresh = boardNames(*game.board);
        for (const Name& n : fresh) ASSERT_TRUE(alive(n)) << n.what << " after restart " << round;

        const std::array<int, kindCount> live = liveObjects(highest(fresh) + nameMargin);
        if (round == 0) steady = live;
        for (std::size_t k = 0; k < kindCount; ++k) {
            ASSERT_EQ(live[k], steady[k]) << kindNames[k] << " alive after restart " << round;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GlObjects, AShutDownGameLeavesNothingAlive) {
    std::vector<Name> names;
    {
        Game game;
        playToGameOver(game);
        game.restart();
        game.render();
        names = gameNames(game);
        for (const Name& n : names) ASSERT_TRUE(alive(n)) << n.what << " " << n.name;
    }
    // A program still in use is only flagged by its deletion; it goes once it is unbound,
    // as it does when the window library destroys the context at shutdown.
    glUseProgram(0);
    for (const Name& n : names) EXPECT_FALSE(alive(n)) << n.what << " " << n.name << " outlives the Game";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GlObjects, DroppedAndRebuiltGraphicsDrawTheSameBoardAndLeaveNothingOld) {
    ASSERT_NE(testgl::window(), nullptr);
    Game game;
    // As the browser, the one build that drops its graphics, runs it.
    game.keepStillPictures(true);
    // A board in play, with a turn still queued, and then one that is over.
    game.board->queueTurn(Direction::Left);
    game.update(stepTime);
    game.board->queueTurn(Direction::Up);
    for (bool over : {false, true}) {
        if (over) playToGameOver(game);
        game.render();
        const PixelImage before = PixelImage::window();
        const Board* board = game.board.get();
        const int score = board->score;
        const int direction = board->direction;
        const int head = board->snake[0];
        const int queued = board->turnQueue[0];
        const std::vector<Name> old = gameNames(game);
        const std::array<int, kindCount> liveBefore = liveObjects(highest(old) + nameMargin);

        game.dropGraphics();
        glUseProgram(0);  // as the context's loss unbinds it
        for (const Name& n : old) EXPECT_FALSE(alive(n)) << n.what << " " << n.name << " outlives dropGraphics";
        game.rebuildGraphics();

        EXPECT_EQ(game.board.get(), board);
        EXPECT_EQ(board->score, score);
        EXPECT_EQ(board->direction, direction);
        EXPECT_EQ(board->snake[0], head);
        EXPECT_EQ(board->turnQueue[0], queued);
        EXPECT_EQ(board->gameOver, over);
        game.render();
        EXPECT_TRUE(PixelImage::window() == before) << (over ? "game over" : "running") << ": another picture";
        const std::array<int, kindCount> liveAfter = liveObjects(highest(gameNames(game)) + nameMargin);
        for (std::size_t k = 0; k < kindCount; ++k) EXPECT_EQ(liveAfter[k], liveBefore[k]) << kindNames[k] << " alive";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
