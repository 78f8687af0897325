// Timed message boxes that fade in over play, and the two loading screens.
#pragma once

#include <type_traits>

#include <SDL.h>

// All bits set: a box that never expires (only the level teardown frees it).
const Uint32 MESSAGE_BOX_FOREVER = 0xFFFFFFFFu;

// One timed box: a copy of its style image with the text drawn on it, centred on the screen.
struct MessageBox {
    Uint32 durationMs;    // game ms it is shown; 0 ends it at the next purge
    Uint32 createdAt;     // gGameTime (ms) when it was made
    Uint32 lastFadeStep;  // gGameTime (ms) of the last fade step
    Sint16 x, y;          // screen px of the top-left corner
    Uint16 w, h;          // px, the style image's size
    SDL_Rect src;         // the shown part: {0, 0, w, visible height}
    SDL_Surface *surface; // owned copy of the style image
    Uint32 alpha;         // 0 at creation, 240 at most
    MessageBox *next;
};
static_assert(std::is_trivial_v<MessageBox>);

// Oldest first: later boxes are drawn over earlier ones.
extern MessageBox *gMessageBoxes;

// Makes a box of the text (lines split at '\n', drawn as plain text) on the style's image
// (0 to 4) and appends it to gMessageBoxes; NULL when the image cannot be copied.
MessageBox *showMessageBox(const char *text, unsigned durationMs, const SDL_Color *colour, int style);

// Removes and frees every box older than its duration in game time (the end-of-frame purge).
void expireMessageBoxes(MessageBox **head);

// Steps each box's fade and draws it on the screen; the frame compositor calls it once a frame.
void drawMessageBoxes(MessageBox *head);

// Frees every box and empties the list (level teardown).
void freeMessageBoxes(MessageBox **head);

// The start-up loading screen: text and a bar of step x 20 px; flips. Returns 0.
int showProgress(int step, const char *text);

// The level loading screen, naming the level being loaded; flips. Returns 0.
int showLoadingProgress(int step);
