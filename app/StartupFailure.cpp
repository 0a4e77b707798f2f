// Everywhere but Windows the game is started from a terminal or a desktop's launcher,
// which keeps standard error: the report written there is all there is to do.
#include "app/StartupFailure.h"

void showStartupFailure(const std::string&) {}
