// On Linux and macOS the game is started from a terminal or a desktop's launcher, which
// keeps standard error: the report written there is all there is to show.
#include "app/platform/StartupFailure.h"

void showStartupFailure(const std::string&) {}
