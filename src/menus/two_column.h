// The two-column menu layout: items on the left, a list of up to five rows on a panel that
// slides in from the right. The level map, load-game, upgrade and options screens use it.
#pragma once

#include <type_traits>

#include <SDL.h>

#include "menus/screen_loop.h"

// Left column (also the main menu's items).
const int LEFT_ITEM_X = 30;
const int LEFT_ITEMS_MAX = 4;
extern int gMenuItemY[LEFT_ITEMS_MAX];  // {69, 109, 150, 191}
extern int gMenuHighlightTop;           // 61: the first item's highlight top
const int LEFT_HIGHLIGHT_X = 21;
const int LEFT_HIGHLIGHT_W = 85;
const int LEFT_HIGHLIGHT_H = 29;
const int LEFT_HIGHLIGHT_STEP = 40;  // px per item, although the items stand 40 or 41 px apart

// The panel (gMessageBoxImages[0]) rests at x = PANEL_REST_RIGHT - its width.
const int PANEL_Y = 60;
const int PANEL_REST_RIGHT = 330;
const int PANEL_SLIDE_STEP = 4;     // px per slide frame
const Uint32 PANEL_SLIDE_FRAME_MS = 2;

// Right column: a window of five rows on the panel.
const int RIGHT_ROW_X = 140;
const int RIGHT_ROW_TOP = 65;
const int RIGHT_ROW_PITCH = 20;
const int RIGHT_WINDOW_ROWS = 5;
const int RIGHT_HIGHLIGHT_H = 15;
const int LIST_SIGN_RIGHT = 315;  // the pointer and the down arrow end here
const int LIST_POINTER_TOP = 68;
const int LIST_ARROW_DOWN_Y = 168;

int panelWidth();  // of the panel image; 0 without one
int panelRestX();

// Highlight rectangle of a left item, and of a right row (on the window's bottom line past row 4).
SDL_Rect leftItemRect(int item);
SDL_Rect rightRowRect(int row);
// The first entry shown in the window while `selected` is the selected row.
int listWindowFirst(int selected);
// Screen y of the right column's row at this place of the window (0 to 4).
int rightRowY(int windowRow);

// The background and the panel at rest.
void drawMenuBackdrop();
// The file lists' signs: the pointer beside the selected row, the arrow for rows below.
void drawListPointer(int selected);
void drawMoreRowsArrow();

// The panel's slides: in from the right edge when a two-column screen opens (after the
// background has been drawn once), out again when it is left. They read no events.
void slidePanelIn();
void slidePanelOut();

// The state of one two-column screen. Which sounds a move plays, and what RIGHT does in the
// right column, differ between screens and stay with them.
struct TwoColumnMenu {
    ScreenLoop loop;
    int column;       // 0 left, 1 right
    int leftItem;
    int leftCount;    // 1 to 4
    int rightRow;
    int rightCount;   // rows the right column may select
    SDL_Rect leftRect;
    SDL_Rect rightRect;
    HighlightPair leftPair;
    HighlightPair rightPair;

    // Fresh state (left column, first entries, dirty, latch clear), the colour pairs mapped;
    // draws the background and slides the panel in.
    void start(int leftItems, int rightRows);
    // Highlights the active column, flips; 1 when the screen lock failed.
    int present();
    // Move the active column's selection by one, never past its ends; both redraw. 1 when it moved.
    int moveUp();
    int moveDown();
    // Makes a column active and redraws.
    void selectColumn(int which);
    // Slides the panel out; returns 1, what a two-column screen returns.
    int leave();
};
static_assert(std::is_trivial_v<TwoColumnMenu>);
