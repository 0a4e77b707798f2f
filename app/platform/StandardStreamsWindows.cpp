// On Windows the C runtime keeps descriptors 0 to 2 for the standard streams itself: a
// resource file or the window system never takes one of them, and there is no SIGPIPE.
#include "app/platform/StandardStreams.h"

void openClosedStandardStreams() {}

void ignoreLostReaders() {}
