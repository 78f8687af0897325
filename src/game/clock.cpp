// The play clock's globals.
#include "game/clock.h"

Uint32 gGameTime;
Uint32 gFrameStart;
Uint32 gPausedTime;
int gLevelLoaded;
