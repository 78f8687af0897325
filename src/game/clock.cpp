// The play clock's globals.
#include "game/clock.h"

#include "shell/ticks.h"

// Holds the play clock's state and derives the game time from the tick count, less paused time.
Uint32 gGameTime;
Uint32 gFrameStart;
Uint32 gPausedTime;
Uint32 gLastMoveTime;
float gFpsLastTicks;
int gLevelLoaded;

void updateGameClock() {
    gGameTime = tickCount();
    if (gPausedTime > 0) gGameTime -= gPausedTime;
}
