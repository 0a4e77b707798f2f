// Showing why the game could not start where the player would otherwise never see it.
#pragma once

#include <string>

// Called once the report (one or more lines, without a final line break) has been written
// to standard error. A Windows program started from Explorer has no standard error: there
// the report is shown in a message box as well, and the call returns once it is closed.
// Wherever standard error leads somewhere, nothing more is done.
void showStartupFailure(const std::string& report);

// Whether a window system that would not start (the library's reason given) failed only
// because this window library speaks X11 while the session offers Wayland alone.
bool onlyWaylandIsRunning(const std::string& libraryReason);
