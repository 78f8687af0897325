// Drawing primitives, the game's named colours and its three fonts.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

const int SCREEN_WIDTH = 320;
const int SCREEN_HEIGHT = 240;

// Selects one of the three fonts opened at start-up; every text routine takes one.
enum FontId {
    FONT_NEUROPOL_12 = 0,
    FONT_ARIAL_11 = 1,
    FONT_ARIAL_12 = 2,
};

extern TTF_Font *gFontNeuropol;
extern TTF_Font *gFontArial11;
extern TTF_Font *gFontArial12;

extern SDL_Color gColorDarkGreen;    // ordinary text and message boxes
extern SDL_Color gColorBrightGreen;  // titles, highlights, outlines, loading screens
extern SDL_Color gColorWhite;        // debug lines
extern SDL_Color gColorRed;          // the frame rate
extern SDL_Color gColorBlack;

// A line of size x size brush squares from (x0, y0) towards (x1, y1), end point excluded.
// mode > 0 advances the brush 1 px per point; otherwise by its own size.
int drawLine(int x0, int y0, int x1, int y1, int size, int mode, const SDL_Color *colour, SDL_Surface *target);

// Outlines a rectangle on the screen; the bottom side is longer by size to close the corner.
void drawRectOutline(int x, int y, int w, int h, int size, const SDL_Color *colour);

// One line of text with its top-left corner at (x, y). Returns 0.
int drawText(const char *text, int x, int y, SDL_Surface *target, const SDL_Color *colour, int font);

// Frees the rendered texts drawText keeps for reuse; closeFonts calls it, and so must whoever
// closes or replaces a font by other means.
void freeTextCache();

// Formats one value (the first non-NULL of intArg, floatArg, ptrArg) into the text, cut at 253
// characters, and draws it like drawText. With all three NULL the format is drawn as it is.
int drawTextf(const char *format, const int *intArg, const float *floatArg, const void *ptrArg, int x, int y,
              SDL_Surface *target, const SDL_Color *colour, int font);

SDL_Rect *rectOfSurface(SDL_Rect *rect, const SDL_Surface *surface);

// Shows what was drawn on the screen (SDL_Flip). Every screen of the game presents through here,
// so that the headless match runner, the benchmarks and the fuzz targets can draw every frame
// without paying for its presentation.
void presentScreen();
void setPresentation(int on);

// A dotted circle of 360 points around the player's tank; nothing without a tank. No path of the
// game calls it.
void drawDebugCircle(float radius);
