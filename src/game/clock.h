// The play clock shared by every timer of a running level.
#pragma once

#include <SDL.h>

extern Uint32 gGameTime;     // ms: the tick count less gPausedTime, taken once per frame; -1 before the first level
extern Uint32 gFrameStart;   // ms: tick count at the start of the current frame; -1 before the first level
extern Uint32 gPausedTime;   // ms spent in boxes and waits that stop the game clock; 0 at level start
extern Uint32 gLastMoveTime;  // ms: the level start, then the time of the last movement pass
extern float gFpsLastTicks;  // ms: tick count of the HUD's last frame-rate sample
extern int gLevelLoaded;     // 0 until the first level has been started

// gGameTime = the tick count, less gPausedTime when that is above 0.
void updateGameClock();
