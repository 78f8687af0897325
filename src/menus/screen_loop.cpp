// The screen loop, the press latch, the highlight and the menu sounds.
#include "menus/screen_loop.h"

#include <SDL_mixer.h>

#include "platform/console.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/ticks.h"

SDL_Event gEvent;

namespace {

const Uint32 RELEASE_WAIT_MS = 100;
const int NEUTRAL_BUTTON = BUTTON_L;  // no screen or dialog acts on L

void playMenuSound(Mix_Chunk *chunk) {
    if (chunk) Mix_PlayChannelTimed(-1, chunk, 0, -1);
}

}  // namespace

void clearEventButton() { gEvent.jbutton.button = (Uint8)NEUTRAL_BUTTON; }

HighlightPair highlightPair(Uint8 fromR, Uint8 fromG, Uint8 fromB, Uint8 toR, Uint8 toG, Uint8 toB) {
    HighlightPair pair;
    pair.from = (Uint16)SDL_MapRGB(gScreen->format, fromR, fromG, fromB);
    pair.to = (Uint16)SDL_MapRGB(gScreen->format, toR, toG, toB);
    return pair;
}

HighlightPair textHighlight() { return highlightPair(0, 100, 0, 0, 163, 0); }
HighlightPair panelHighlight() { return highlightPair(10, 20, 10, 20, 40, 20); }
HighlightPair boxHighlight() { return highlightPair(40, 60, 40, 20, 40, 20); }

int highlightRect(const SDL_Rect *rect, Uint16 from, Uint16 to) {
    SDL_Surface *screen = gScreen;
    int locked = 0;
    if (SDL_MUSTLOCK(screen)) {
        if (SDL_LockSurface(screen) < 0) return 1;
        locked = 1;
    }
    // Rows through the pitch and the rectangle clipped to the screen: the right column's
    // rectangle runs past the right edge and must not spill into the next row.
    if (screen->format->BytesPerPixel == 2) {
        int left = rect->x > 0 ? rect->x : 0;
        int top = rect->y > 0 ? rect->y : 0;
        int right = rect->x + rect->w < screen->w ? rect->x + rect->w : screen->w;
        int bottom = rect->y + rect->h < screen->h ? rect->y + rect->h : screen->h;
        for (int y = top; y < bottom; y++) {
            Uint16 *row = reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(screen->pixels) + y * screen->pitch);
            for (int x = left; x < right; x++)
                if (row[x] == from) row[x] = to;
        }
    }
    if (locked) SDL_UnlockSurface(screen);
    return 0;
}

void ScreenLoop::start() {
    dirty = 1;
    latch = 0;
}

int ScreenLoop::present(const SDL_Rect *rect, HighlightPair pair) {
    if (highlightRect(rect, pair.from, pair.to)) return 1;
    presentScreen();
    dirty = 0;
    return 0;
}

int ScreenLoop::nextPress() {
    consolePollMenuEvent(&gEvent);
    pollVolumeButtons();
    return takePress();
}

int ScreenLoop::takePress() {
    if (gEvent.type == SDL_JOYBUTTONDOWN && !latch) {
        // Taken whether the screen acts on it or not, so a held button acts once.
        latch = 1;
        return gEvent.jbutton.button;
    }
    if (gEvent.type == SDL_JOYBUTTONUP) {
        // The record keeps the release until the next event: an idle screen polls ten times a second.
        sleepTicks(RELEASE_WAIT_MS);
        latch = 0;
    }
    return NO_PRESS;
}

void playConfirmSound() { playMenuSound(gSndConfirm); }
void playMoveSound() { playMenuSound(gSndMenuMove); }
