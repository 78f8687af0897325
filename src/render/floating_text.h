// Short notices drawn over the frame for a while, and the fade to black between screens.
#pragma once

#include <type_traits>

#include <SDL.h>

const int FLOATING_TEXT_SIZE = 256;  // bytes, the terminator included: 255 characters at most

// One notice; timed by the tick count, so it keeps ageing while the game is paused.
struct FloatingText {
    FloatingText *next;
    Sint32 y;                   // screen px of the top-left corner
    Sint32 x;                   // screen px
    Uint32 durationMs;          // ms it is shown
    Uint32 startTicks;          // SDL_GetTicks (ms) when it was added
    Sint32 font;                // FontId
    const SDL_Color *colour;    // one of the shared colours; not owned
    char text[FLOATING_TEXT_SIZE];
};
static_assert(std::is_trivial_v<FloatingText>);

// Oldest first.
extern FloatingText *gFloatingTexts;

// Appends a text (cut at 255 characters) shown at (x, y) for durationMs from now.
void addFloatingText(int x, int y, const char *text, int durationMs, const SDL_Color *colour, int font);

// Draws every text of the list on the screen; the frame compositor calls it after the message boxes.
void drawFloatingTexts(FloatingText *head);

// Removes and frees every text older than its duration (the end-of-frame purge).
void expireFloatingTexts(FloatingText **head);

// Frees every text and empties the list (level teardown).
void freeFloatingTexts(FloatingText **head);

// Darkens the current screen to black at rate alpha units per second, then holds the black
// screen for holdMs. Blocks until done.
void fadeToBlack(int rate, int holdMs);
