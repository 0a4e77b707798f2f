// Fills the standard streams' descriptors that the game was started without, and keeps a
// reader that goes away from ending the game, on Linux and macOS.
#include "app/platform/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

constexpr const char* nullDevice = "/dev/null";
constexpr int standardStreams = 3;

}  // namespace

void openClosedStandardStreams() {
    // In order from 0, so that each open takes the lowest free number: the closed one.
    for (int stream = 0; stream < standardStreams; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open(nullDevice, stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened < 0) return;  // no null device: nothing better can be done
        if (opened != stream) {
            dup2(opened, stream);
            close(opened);
        }
    }
}

void ignoreLostReaders() { std::signal(SIGPIPE, SIG_IGN); }
