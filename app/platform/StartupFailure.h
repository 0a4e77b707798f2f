// Showing why the game could not start where the player would otherwise never see it.
#pragma once

#include <string>

// Called once the report (one or more lines, without a final line break) has been written
// to standard error. A Windows program started from Explorer has no standard error: there
// the report is shown in a message box as well, and the call returns once it is closed.
// Wherever standard error leads somewhere, nothing more is done.
void showStartupFailure(const std::string& report);

// What to do about a window system that would not start, when the library's reason and
// the session say more than "start a display" (which the caller says otherwise): for
// example that this build of the window library speaks X11 and only Wayland is running.
// Null when there is nothing more particular to say.
const char* windowSystemCure(const std::string& libraryReason);
