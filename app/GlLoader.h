// Loads the OpenGL entry points once a context is current, for the game and its tests.
#pragma once

// True when every OpenGL function the game calls is there to be called.
bool loadGlEntryPoints();
