// The play clock shared by every timer of a running level.
#pragma once

#include <SDL.h>

extern Uint32 gGameTime;    // ms: the tick count less gPausedTime, taken once per frame
extern Uint32 gFrameStart;  // ms: tick count at the start of the current frame
extern Uint32 gPausedTime;  // ms spent in boxes and waits that stop the game clock; 0 at level start
extern int gLevelLoaded;    // non-zero while a level is loaded
