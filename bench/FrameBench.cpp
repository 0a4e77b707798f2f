// Frame benchmark: frames per second, wall and CPU milliseconds per frame of an empty frame,
// a running game, a game-over frame, the running frame drawn with flat colours (the floor for
// this geometry), the same flat draws straight into the window (the strict floor: no window
// pass, no text) and the running frame with the window pass's filtered read of before,
// measured in alternating rounds in one process; the running frame in a 1920 by 1080 full
// screen, at the image size the game's pace rule chooses there, at the picture's box's own
// size and at 800 by 600; and the time from main() to the first frame on screen, with what
// the Game's construction spends it on.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "game/Board.h"
#include "game/Direction.h"
#include "render/BoardRenderer.h"
#include "render/ShaderProgram.h"
#include "resources/Resources.h"
#include "text/AtlasImage.h"
#include "tests/support/GlWindow.h"
#include "text/TextRenderer.h"

namespace {

constexpr int windowWidth = 800;
constexpr int windowHeight = 600;
// The full screen the window is then resized to, whose 4:3 box is 1440 by 1080.
constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;
constexpr double resizeWaitMs = 5000.0;
constexpr int paceFrameLimit = 3000;
constexpr int fullScreenRounds = 5;
constexpr int defaultRounds = 15;
constexpr int framesPerBatch = 60;
constexpr int warmUpFrames = 30;
constexpr float frameTime = 0.02f;  // a step every third frame, as at about 50 frames a second
constexpr int startupRuns = 5;
constexpr int fontDecodeRuns = 5;
constexpr useconds_t settleMicroseconds = 1000000;
constexpr int snakeLength = 10;
constexpr int fixedDraws = 600 + 40 + 104 + 1;  // floor tiles, walls, border ring, food
constexpr const char* startupFlag = "--startup";
constexpr const char* coldCache = "MESA_SHADER_CACHE_DISABLE=true ";

double clockMs(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
double wallMs() { return clockMs(CLOCK_MONOTONIC); }
// All threads of the process, so llvmpipe's rasteriser threads count too.
double cpuMs() { return clockMs(CLOCK_PROCESS_CPUTIME_ID); }

// Time spent inside the GL calls that build shaders, caught through GLEW's entry points.
struct CallTotal {
    double ms;
    double firstMs;
    int calls;
};
CallTotal compileTotal{};
CallTotal linkTotal{};
PFNGLCOMPILESHADERPROC realCompileShader = nullptr;
PFNGLLINKPROGRAMPROC realLinkProgram = nullptr;

void addCall(CallTotal& total, double ms) {
    if (total.calls == 0) total.firstMs = ms;
    total.ms += ms;
    ++total.calls;
}
void GLAPIENTRY timedCompileShader(GLuint shader) {
    const double start = wallMs();
    realCompileShader(shader);
    addCall(compileTotal, wallMs() - start);
}
void GLAPIENTRY timedLinkProgram(GLuint program) {
    const double start = wallMs();
    realLinkProgram(program);
    addCall(linkTotal, wallMs() - start);
}
void hookShaderBuilds() {
    realCompileShader = __glewCompileShader;
    realLinkProgram = __glewLinkProgram;
    __glewCompileShader = timedCompileShader;
    __glewLinkProgram = timedLinkProgram;
}
void unhookShaderBuilds() {
    __glewCompileShader = realCompileShader;
    __glewLinkProgram = realLinkProgram;
}

// Start-up, in milliseconds from the start of main().
struct Startup {
    double libraryInit;   // glfwInit
    double window;        // window, context, entry points, swap interval
    double game;          // Game construction
    double compile;       // of which glCompileShader, all stages
    double firstCompile;  // of which the first glCompileShader (the compiler's own start-up)
    double link;          // of which glLinkProgram, all programs
    double fontDecode;    // decoding font.png alone, measured afterwards
    double textRenderer;  // a second TextRenderer, measured afterwards (compiler warm)
    double board;         // a second Board, measured afterwards (compiler warm)
    double firstFrame;    // first Game::render, swap and glFinish
    double total;         // main() to the first frame finished on screen
    double totalCpu;      // CPU time over the same span, all threads
};
constexpr const char* startupFormat = "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf";

struct Window {
    GLFWwindow* handle = nullptr;
    ~Window() {
        if (handle != nullptr) glfwTerminate();
    }
};

bool openWindow(Window& window, double mainStart, Startup& s) {
    if (!glfwInit()) return false;
    s.libraryInit = wallMs() - mainStart;
    testgl::WindowOptions options;
    options.width = windowWidth;
    options.height = windowHeight;
    options.visible = true;
    window.handle = testgl::openWindow("frame benchmark", "Brevant benchmark", options);
    if (window.handle == nullptr) {
        glfwTerminate();
        return false;
    }
    glfwSwapInterval(0);
    s.window = wallMs() - mainStart - s.libraryInit;
    return true;
}

// Brings up the window and the Game as the game does, then draws and shows the first frame.
std::unique_ptr<Game> startUp(Window& window, double mainStart, double mainCpuStart, Startup& s) {
    if (!openWindow(window, mainStart, s)) return nullptr;
    hookShaderBuilds();
    const double gameStart = wallMs();
    auto game = std::make_unique<Game>();
    s.game = wallMs() - gameStart;
    unhookShaderBuilds();
    s.compile = compileTotal.ms;
    s.firstCompile = compileTotal.firstMs;
    s.link = linkTotal.ms;

    const double frameStart = wallMs();
    glfwPollEvents();
    game->update(frameTime);
    game->render();
    glfwSwapBuffers(window.handle);
    glFinish();
    s.firstFrame = wallMs() - frameStart;
    s.total = wallMs() - mainStart;
    s.totalCpu = cpuMs() - mainCpuStart;

    double best = 0.0;
    for (int i = 0; i < fontDecodeRuns; ++i) {
        const double start = wallMs();
        std::string bytes;
        readWholeFile(resourceDirectory() + "font.png", bytes);
        const AtlasImage image(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        const double ms = wallMs() - start;
        if (i == 0 || ms < best) best = ms;
    }
    s.fontDecode = best;

    const double textStart = wallMs();
    const auto text =
        std::make_unique<TextRenderer>("font", static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    s.textRenderer = wallMs() - textStart;
    const double boardStart = wallMs();
    const auto board = std::make_unique<Board>();
    s.board = wallMs() - boardStart;
    return game;
}

// A snake of ten cells along row 0, head at (9, 0), going Right.
void layOutEdgeSnake(Board& board, int direction) {
    for (int i = 0; i < board.width * board.height; ++i) board.snake[i] = -1;
    for (int i = 0; i < snakeLength; ++i) board.snake[i] = board.cellIndex({snakeLength - 1 - i, 0});
    board.direction = direction;
    board.placeFood();
    board.stepTimer = 0.0f;
}

// Keeps the snake running round the edge of the grid, clockwise, for as long as it is shorter
// than the edge.
void steerAlongEdge(Board& board) {
    if (board.gameOver || board.turnQueue[0] != Direction::None) return;
    const CellPos head = board.snakePos(0);
    const int right = board.width - 1;
    const int bottom = board.height - 1;
    int turn = Direction::None;
    if (head.x == right && head.y == 0) turn = Direction::Down;
    if (head.x == right && head.y == bottom) turn = Direction::Left;
    if (head.x == 0 && head.y == bottom) turn = Direction::Up;
    if (head.x == 0 && head.y == 0) turn = Direction::Right;
    if (turn != Direction::None) board.queueTurn(turn);
}

int lengthOf(const Board& board) {
    int n = 0;
    while (n < board.width * board.height && board.snake[n] != -1) ++n;
    return n;
}

// A program for the board's mesh from the benchmark's own shader files, its attributes at
// the locations the board's vertex array was set up for.
std::unique_ptr<ShaderProgram> boardLikeProgram(const Board& board, const char* vertexFile, const char* fragmentFile) {
    const GLuint reference = board.renderer->program->id;
    auto program = std::make_unique<ShaderProgram>(vertexFile, fragmentFile);
    glBindAttribLocation(program->id, static_cast<GLuint>(glGetAttribLocation(reference, "position")), "position");
    glBindAttribLocation(program->id, static_cast<GLuint>(glGetAttribLocation(reference, "normal")), "normal");
    glBindFragDataLocation(program->id, 0, "outColor");
    glLinkProgram(program->id);
    program->reportLinkFailure();
    return program;
}

enum Kind { Empty, Running, GameOver, Floor, PixelLit, StrictFloor, FilteredRead, KindCount };
constexpr const char* kindNames[KindCount] = {"empty (clear, swap)",    "running game",
                                              "game over",              "floor (flat colour)",
                                              "per-pixel light (ref.)", "strict floor (no pass)",
                                              "running, filtered read"};

struct Sample {
    double wall;
    double cpu;
};

struct FrameBench {
    GLFWwindow* window;
    Game& game;
    std::unique_ptr<Board> overBoard;
    std::unique_ptr<ShaderProgram> flatProgram;
    std::unique_ptr<ShaderProgram> pixelLitProgram;

    void frame(Kind kind) {
        glfwPollEvents();
        if (kind == Empty) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (kind == StrictFloor) {
            steerAlongEdge(*game.board);
            game.update(frameTime);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, windowWidth, windowHeight);
            glEnable(GL_DEPTH_TEST);
            glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            game.board->draw();
        } else {
            steerAlongEdge(*game.board);
            game.update(frameTime);
            game.render();
        }
        glfwSwapBuffers(window);
    }

    // Swaps the scenario's board or program in (and, called again, back out).
    void exchange(Kind kind) {
        if (kind == GameOver) game.board.swap(overBoard);
        if (kind == Floor || kind == StrictFloor) game.board->renderer->program.swap(flatProgram);
        // The stretching program's filtered read at 1:1 is the window pass as it was before
        // the plain program read each texel directly.
        if (kind == FilteredRead) game.plainProgram.swap(game.stretchProgram);
        if (kind == PixelLit) game.board->renderer->program.swap(pixelLitProgram);
    }

    Sample batch(Kind kind, int frames) {
        exchange(kind);
        glFinish();
        const double wallStart = wallMs();
        const double cpuStart = cpuMs();
        for (int i = 0; i < frames; ++i) frame(kind);
        glFinish();
        const Sample s = {(wallMs() - wallStart) / frames, (cpuMs() - cpuStart) / frames};
        exchange(kind);
        return s;
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::string spread(const std::vector<double>& v, int decimals) {
    char text[96];
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    std::snprintf(text, sizeof text, "%7.*f [%.*f..%.*f]", decimals, median(v), decimals, *low, decimals, *high);
    return text;
}

void runFrames(GLFWwindow* window, Game& game, int rounds) {
    FrameBench bench{window, game, nullptr, nullptr, nullptr};
    layOutEdgeSnake(*game.board, Direction::Right);
    bench.overBoard = std::make_unique<Board>();
    layOutEdgeSnake(*bench.overBoard, Direction::Up);
    bench.overBoard->update(0.0f);  // off the top edge: over by the rules themselves
    bench.flatProgram = boardLikeProgram(*game.board, "bench-flat.vert", "bench-flat.frag");
    bench.pixelLitProgram = boardLikeProgram(*game.board, "bench-pixelLit.vert", "bench-pixelLit.frag");

    for (int k = 0; k < KindCount; ++k) bench.batch(static_cast<Kind>(k), warmUpFrames);

    std::vector<double> wall[KindCount];
    std::vector<double> cpu[KindCount];
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < KindCount; ++i) {
            const Kind kind = static_cast<Kind>((i + r) % KindCount);
            const Sample s = bench.batch(kind, framesPerBatch);
            wall[kind].push_back(s.wall);
            cpu[kind].push_back(s.cpu);
        }
    }

    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("Frames: %s, %ld CPUs, LP_NUM_THREADS=%s, %dx%d window, swap interval 0\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), sysconf(_SC_NPROCESSORS_ONLN),
                threads != nullptr ? threads : "(default)", windowWidth, windowHeight);
    std::printf("%d rounds of %d frames each, scenarios alternating; median [min..max] over the rounds\n",
                rounds, framesPerBatch);
    std::printf("board draws per running frame: %d (snake of %d at the end%s)\n\n",
                fixedDraws + lengthOf(*game.board), lengthOf(*game.board),
                game.board->gameOver ? ", GAME ENDED: figures invalid" : "");
    std::printf("%-24s %8s  %-26s %-26s\n", "frame", "fps", "wall ms/frame", "CPU ms/frame");
    for (int k = 0; k < KindCount; ++k) {
        std::printf("%-24s %8.1f  %-26s %-26s\n", kindNames[k], 1000.0 / median(wall[k]), spread(wall[k], 2).c_str(),
                    spread(cpu[k], 2).c_str());
    }

    std::printf("a step at the running frame's rate: %.1f ms\n",
                1000.0 * Board::stepPeriod(static_cast<float>(median(wall[Running]) / 1000.0)));

    struct Ratio {
        const char* name;
        Kind over;
        Kind under;
    };
    constexpr Ratio ratios[] = {{"running / empty", Running, Empty},
                                {"running / floor", Running, Floor},
                                {"running / strict floor", Running, StrictFloor},
                                {"filtered / strict floor", FilteredRead, StrictFloor},
                                {"running / filtered read", Running, FilteredRead},
                                {"game over / running", GameOver, Running},
                                {"per-pixel / running", PixelLit, Running}};
    std::printf("\n%-24s %-26s %-26s\n", "ratio (per round)", "wall", "CPU");
    for (const Ratio& ratio : ratios) {
        std::vector<double> w;
        std::vector<double> c;
        for (int r = 0; r < rounds; ++r) {
            w.push_back(wall[ratio.over][static_cast<std::size_t>(r)] / wall[ratio.under][static_cast<std::size_t>(r)]);
            c.push_back(cpu[ratio.over][static_cast<std::size_t>(r)] / cpu[ratio.under][static_cast<std::size_t>(r)]);
        }
        std::printf("%-24s %-26s %-26s\n", ratio.name, spread(w, 3).c_str(), spread(c, 3).c_str());
    }
}

// The running frame with the window at the full screen's size and the picture fitted in it,
// as in full screen: first with the pace rule choosing the image's size from the frames'
// real times, then in alternating rounds at that size, at the box's own size and at 800 by
// 600 (stretched over the box).
void runFullScreenFrames(GLFWwindow* window, Game& game) {
    glfwSetWindowSize(window, screenWidth, screenHeight);
    const double start = wallMs();
    int width = 0;
    int height = 0;
    do {
        glfwPollEvents();
        glfwGetFramebufferSize(window, &width, &height);
    } while ((width != screenWidth || height != screenHeight) && wallMs() - start < resizeWaitMs);
    std::printf("\nFull screen: the window at %dx%d, the picture fitted at 4:3\n", width, height);
    FrameBench bench{window, game, nullptr, nullptr, nullptr};
    game.fitInside(true);
    game.paceImage(true);
    layOutEdgeSnake(*game.board, Direction::Right);
    int frames = 0;
    double previous = wallMs();
    do {
        glfwPollEvents();
        steerAlongEdge(*game.board);
        const double now = wallMs();
        game.update(static_cast<float>((now - previous) / 1000.0));
        previous = now;
        game.render();
        glfwSwapBuffers(window);
    } while (++frames < paceFrameLimit && !game.pace().settled());
    const int chosenWidth = game.pace().width();
    const int chosenHeight = game.pace().height();
    std::printf("size chosen by the pace rule: %dx%d after %d frames%s\n", chosenWidth, chosenHeight, frames,
                game.pace().settled() ? "" : " (NOT SETTLED)");
    game.paceImage(false);

    struct Size {
        const char* name;
        int side;  // the image's longest side allowed, as the implementation's limit would
    };
    const int chosenSide = std::max(chosenWidth, chosenHeight);
    const int ownLimit = game.imageSideLimit();
    const Size sizes[] = {{"as chosen", chosenSide}, {"box's own size", ownLimit}, {"800x600", windowWidth}};
    constexpr int sizeCount = 3;
    std::vector<double> wall[sizeCount];
    int pixels[sizeCount] = {};
    for (int r = 0; r < fullScreenRounds; ++r) {
        for (int i = 0; i < sizeCount; ++i) {
            const int k = (i + r) % sizeCount;
            game.limitImageSide(sizes[k].side);
            bench.batch(Running, warmUpFrames / 10);
            wall[k].push_back(bench.batch(Running, framesPerBatch).wall);
            pixels[k] = game.imageWidth() * game.imageHeight();
        }
    }
    game.limitImageSide(ownLimit);
    std::printf("%d rounds of %d frames, sizes alternating; wall ms median [min..max]\n", fullScreenRounds,
                framesPerBatch);
    std::printf("%-16s %10s %8s  %-26s %8s\n", "image", "pixels", "fps", "wall ms/frame", "step ms");
    for (int k = 0; k < sizeCount; ++k) {
        const double ms = median(wall[k]);
        std::printf("%-16s %10d %8.1f  %-26s %8.1f\n", sizes[k].name, pixels[k], 1000.0 / ms, spread(wall[k], 2).c_str(),
                    1000.0 * Board::stepPeriod(static_cast<float>(ms / 1000.0)));
    }
    const double perPixel = (median(wall[1]) - median(wall[2])) / (pixels[1] - pixels[2]);
    std::printf("cost of the image's pixels beyond 800x600: %.2f ns a pixel a frame\n", perPixel * 1e6);
}

void printStartupLine(const Startup& s) {
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", s.libraryInit, s.window, s.game,
                s.compile, s.firstCompile, s.link, s.fontDecode, s.textRenderer, s.board, s.firstFrame, s.total,
                s.totalCpu);
}

// Runs this program again with the start-up flag, a few times, and gathers its figures.
std::vector<Startup> startupRunsOf(const char* environment) {
    std::vector<Startup> runs;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return runs;
    self[length] = '\0';
    const std::string command = std::string(environment) + "'" + self + "' " + startupFlag;
    for (int i = 0; i < startupRuns; ++i) {
        // The X server is still tearing down the previous client for a while; a new one
        // started at once would wait for it in glfwInit.
        usleep(settleMicroseconds);
        FILE* child = popen(command.c_str(), "r");
        if (child == nullptr) break;
        char line[512] = {};
        Startup s{};
        const bool read = std::fgets(line, sizeof line, child) != nullptr &&
                          std::sscanf(line, startupFormat, &s.libraryInit, &s.window, &s.game, &s.compile,
                                      &s.firstCompile, &s.link, &s.fontDecode, &s.textRenderer, &s.board,
                                      &s.firstFrame, &s.total, &s.totalCpu) == 12;
        if (pclose(child) == 0 && read) runs.push_back(s);
    }
    return runs;
}

void printStartup(const char* name, const std::vector<Startup>& runs) {
    if (runs.empty()) {
        std::printf("%-30s no runs\n", name);
        return;
    }
    auto column = [&runs](double Startup::*field) {
        std::vector<double> v;
        for (const Startup& s : runs) v.push_back(s.*field);
        return median(v);
    };
    std::printf("%-24s %6.1f %6.1f %6.1f %7.1f %6.1f %5.1f %5.1f %5.1f %5.1f %6.1f %6.1f %6.1f\n", name,
                column(&Startup::libraryInit), column(&Startup::window), column(&Startup::game),
                column(&Startup::compile), column(&Startup::firstCompile), column(&Startup::link),
                column(&Startup::fontDecode), column(&Startup::textRenderer), column(&Startup::board),
                column(&Startup::firstFrame), column(&Startup::total), column(&Startup::totalCpu));
}

}  // namespace

int main(int argc, char** argv) {
    const double mainStart = wallMs();
    const double mainCpuStart = cpuMs();
    const bool startupOnly = argc > 1 && std::strcmp(argv[1], startupFlag) == 0;

    Startup own{};
    {
        Window window;
        std::unique_ptr<Game> game = startUp(window, mainStart, mainCpuStart, own);
        if (game == nullptr) {
            std::fprintf(stderr, "frame benchmark: no window with an OpenGL 3.2 core context (DISPLAY?)\n");
            return 1;
        }
        if (startupOnly) {
            printStartupLine(own);
            return 0;
        }
        const int rounds = argc > 1 ? std::atoi(argv[1]) : defaultRounds;
        runFrames(window.handle, *game, rounds > 0 ? rounds : defaultRounds);
        runFullScreenFrames(window.handle, *game);
    }

    const std::vector<Startup> warm = startupRunsOf("");
    const std::vector<Startup> cold = startupRunsOf(coldCache);
    std::printf("\nStart-up in ms, median of %d runs each. glfw: glfwInit; window: window, context, GLEW;\n"
                "Game: its construction, of which compile (all glCompileShader), first (the first of\n"
                "them) and link; measured again afterwards: font (decoding font.png), text (a\n"
                "TextRenderer), board (a Board); frame: first render, swap and finish; total: from\n"
                "main() to the first frame on screen; CPU: all threads over the same span.\n",
                startupRuns);
    std::printf("%-24s %6s %6s %6s %7s %6s %5s %5s %5s %5s %6s %6s %6s\n", "", "glfw", "window", "Game", "compile",
                "first", "link", "font", "text", "board", "frame", "total", "CPU");
    printStartup("this process", {own});
    printStartup("warm Mesa shader cache", warm);
    printStartup("cold (cache disabled)", cold);
    return 0;
}
