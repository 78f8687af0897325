// The one tick source of the game. Everything that reads the millisecond tick count or waits
// goes through here, so that tests and our tools can run the game on a simulated clock: thousands
// of frames a second, the same every run.
#pragma once

#include <SDL.h>

// The tick count in ms: SDL_GetTicks, or the simulated clock while it is in use.
Uint32 tickCount();

// Waits ms: SDL_Delay, or advances the simulated clock by ms without waiting.
void sleepTicks(Uint32 ms);

// Switches to a simulated clock standing at startMs; it moves only through sleepTicks and
// advanceSimulatedClock.
void useSimulatedClock(Uint32 startMs);
void advanceSimulatedClock(Uint32 ms);

// Back to the media layer's clock.
void useRealClock();

int simulatedClockInUse();

// Waits, by reading the tick count without sleeping, until ms have passed since start. On the
// simulated clock the time jumps there at once.
void spinUntil(Uint32 start, Uint32 ms);
