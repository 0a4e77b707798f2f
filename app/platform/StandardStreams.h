// The standard streams of a game that was started without some of them, or whose reader
// goes away while it plays.
#pragma once

// Opens the null device on each of descriptors 0 to 2 that is closed. Called first thing in
// main: otherwise the window system's connection or a resource file would take the free
// number, and a frame-rate or error line would be written into it (into the X protocol
// stream, where the game then waits for ever). Does nothing where the C runtime keeps
// those numbers for the standard streams itself (Windows).
void openClosedStandardStreams();

// Ignores SIGPIPE, so that a reader of standard output that goes away (`brevant | head -n 1`,
// a launcher that stops reading) does not end the game at its next frame-rate line: the
// write fails instead, and the game plays on without that output. Windows has no SIGPIPE.
void ignoreLostReaders();
