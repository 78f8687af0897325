// The tick source: the media layer's clock, or a simulated one for tests and tools.
#include "shell/ticks.h"

namespace {

int gSimulated = 0;
Uint32 gSimulatedTicks = 0;  // ms

}  // namespace

Uint32 tickCount() { return gSimulated ? gSimulatedTicks : SDL_GetTicks(); }

void sleepTicks(Uint32 ms) {
    if (gSimulated) gSimulatedTicks += ms;
    else SDL_Delay(ms);
}

void useSimulatedClock(Uint32 startMs) {
    gSimulated = 1;
    gSimulatedTicks = startMs;
}

void advanceSimulatedClock(Uint32 ms) { gSimulatedTicks += ms; }

void useRealClock() { gSimulated = 0; }

int simulatedClockInUse() { return gSimulated; }

void spinUntil(Uint32 start, Uint32 ms) {
    if (gSimulated) {
        if (gSimulatedTicks - start < ms) gSimulatedTicks = start + ms;
        return;
    }
    while (SDL_GetTicks() - start < ms) {
    }
}
