// The pieces the final level's and the tutorial's play loops have in common.
#include "game/scripted_play.h"

#include "game/clock.h"
#include "game/play.h"
#include "shell/draw.h"
#include "shell/message_box.h"
#include "shell/settings.h"
#include "shell/ticks.h"

namespace {

const int MS_PER_SECOND = 1000;
const int FALLBACK_FRAME_PERIOD_MS = 16;  // the period of the default 60 frames a second
const int SCRIPT_BOX_STYLE = 1;
const float LARGEST_TICKS = 4294967040.0f;  // ms: the largest float below 2^32

}  // namespace

int scriptedFramePeriodMs() {
    // A rate of 0 or below would divide by zero or make the period negative.
    if (gSettings.frameRate < 1) return FALLBACK_FRAME_PERIOD_MS;
    return MS_PER_SECOND / gSettings.frameRate;
}

Uint32 startScriptedClock() {
    gFpsLastTicks = (float)tickCount();
    // The movement reference is that same float as an integer; a tick count near 2^32 rounds up
    // to a float that no longer fits.
    gLastMoveTime = gFpsLastTicks >= LARGEST_TICKS ? (Uint32)LARGEST_TICKS : (Uint32)gFpsLastTicks;
    gPausedTime = 0;
    Uint32 start = tickCount();
    gGameTime = start;
    return start;
}

void ScriptTimer::arm() {
    armed = 1;
    since = gGameTime;
}

void ScriptTimer::disarm() { armed = 0; }

int ScriptTimer::passed(int ms) const { return armed && (Sint32)(gGameTime - since) > ms; }

void showScriptBox(const char *text, Uint32 durationMs, int replaces) {
    // Boxes expire long before most players build or capture, so the list is often empty here.
    if (replaces && gMessageBoxes) gMessageBoxes->durationMs = 0;
    showMessageBox(text, durationMs, &gColorDarkGreen, SCRIPT_BOX_STYLE);
}

void endScriptedFrame(int framePeriodMs) {
    gFrameSteps.runSpawners();
    gFrameSteps.renderFrame();
    gFrameSteps.purgeWorld();
    // These loops spin rather than sleep while they hold a frame back.
    if (gSettings.frameCap) spinUntil(gFrameStart, (Uint32)framePeriodMs);
    gFrameSteps.present();
}
