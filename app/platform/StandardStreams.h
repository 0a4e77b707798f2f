// The standard streams of a game that was started without some of them.
#pragma once

// Opens the null device on each of descriptors 0 to 2 that is closed. Called first thing in
// main: otherwise the window system's connection or a resource file would take the free
// number, and a frame-rate or error line would be written into it (into the X protocol
// stream, where the game then waits for ever). Does nothing where the C runtime keeps
// those numbers for the standard streams itself (Windows).
void openClosedStandardStreams();
