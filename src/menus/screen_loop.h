// What every menu screen shares: the event record, the screen loop with its press latch, the
// highlight by recolouring, and the two menu sounds.
#pragma once

#include <type_traits>

#include <SDL.h>

// The one event record of the game. Screens, dialogs and the play input poll into it through
// consolePollEvent; between events it keeps the last one, which the press latch relies on.
extern SDL_Event gEvent;

// nextPress and takePress: no press to act on in this pass.
const int NO_PRESS = -1;

// Written into the record's button so that an old press reads as one no screen acts on.
void clearEventButton();

// A highlight: every screen pixel of value `from` inside the rectangle becomes `to`. Both are
// screen pixel values, mapped when the screen opens.
struct HighlightPair {
    Uint16 from;
    Uint16 to;
};
HighlightPair highlightPair(Uint8 fromR, Uint8 fromG, Uint8 fromB, Uint8 toR, Uint8 toG, Uint8 toB);
HighlightPair textHighlight();   // dark-green text lights up bright green (left columns, main menu)
HighlightPair panelHighlight();  // the panel's fill darkens behind the selected right-column row
HighlightPair boxHighlight();    // the pause and deploy box's fill behind the selected row

// Recolours the pixels of exactly `from` inside rect (clipped to the screen) to `to`.
// 0, or 1 when the screen could not be locked: the screen must then return 1 at once.
int highlightRect(const SDL_Rect *rect, Uint16 from, Uint16 to);

// The state of one screen's loop. A screen is written as
//
//     ScreenLoop loop;
//     loop.start();
//     for (;;) {
//         if (loop.dirty) {
//             drawTheScreen();
//             if (loop.present(&selectionRect, pair)) return 1;  // the screen lock failed
//         }
//         switch (loop.nextPress()) {
//         case BUTTON_DOWN: ...move...; loop.dirty = 1; break;
//         case BUTTON_X: return 1;
//         default: break;  // NO_PRESS, or a button this screen ignores
//         }
//     }
struct ScreenLoop {
    int dirty;  // 1 when the screen must be drawn again
    int latch;  // 1 once a press has been taken, 0 after a release

    // Dirty set, latch clear.
    void start();
    // Highlights rect, flips the screen and clears the dirty flag; 1 when the lock failed
    // (nothing flipped).
    int present(const SDL_Rect *rect, HighlightPair pair);
    // One pass after drawing: polls gEvent, reads the volume buttons, then takePress.
    int nextPress();
    // The button of a press to act on (setting the latch), or NO_PRESS. A release held in the
    // record waits 100 ms and clears the latch.
    int takePress();
};
static_assert(std::is_trivial_v<ScreenLoop>);

// Menu sounds, started at once on the first free channel.
void playConfirmSound();  // B confirming a choice
void playMoveSound();     // the cursor moving up or down
