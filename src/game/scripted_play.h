// What the two scripted play loops, the final level and the tutorial, share: the frame period,
// the clock at their start, their timers and hint boxes, and the end of each frame.
#pragma once

#include <SDL.h>

#include <type_traits>

// 1000 / the frame-rate setting (integer division); 16 ms for a rate below 1, as every play loop.
int scriptedFramePeriodMs();

// The clock once the level has started: the movement and frame-rate references from one reading
// of the tick count, no paused time, and the game time at the level start, which is returned.
Uint32 startScriptedClock();

// A script timer on the game time.
struct ScriptTimer {
    int armed;     // 0 until arm()
    Uint32 since;  // game time (ms) it was armed at

    void arm();
    void disarm();
    // Armed, and more than ms of game time have passed since (a signed difference, so a time
    // that lies ahead reads as not yet).
    int passed(int ms) const;
};
static_assert(std::is_trivial_v<ScriptTimer>);

// A hint box in the scripts' own look. With replaces, the oldest box still listed first gets the
// duration 0 so that this frame's purge removes it; nothing is ended when the list is empty.
void showScriptBox(const char *text, Uint32 durationMs, int replaces);

// The tail of a scripted frame: runSpawners, renderFrame and purgeWorld, then, with the frame
// cap on, a busy wait on the tick count until the frame period has passed since gFrameStart, and
// the flip.
void endScriptedFrame(int framePeriodMs);
