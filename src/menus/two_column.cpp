// Geometry, panel slides and selection of the two-column menus.
#include "menus/two_column.h"

#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "shell/ticks.h"
#include "render/camera.h"

// The y of each left item's text; the highlight boxes instead start at gMenuHighlightTop and step
// 40 px, so item 3's box starts at 61 + 120 = 181 while its text stands at 191.
int gMenuItemY[LEFT_ITEMS_MAX] = {69, 109, 150, 191};
int gMenuHighlightTop = 61;

namespace {

void blitAtPoint(SDL_Surface *image, int x, int y) { blitAt((Sint16)x, (Sint16)y, image, gScreen, nullptr); }

// Each frame redraws the whole background before the panel, which covers the strip the panel left
// at its previous x.
void slideFrame(int x) {
    Uint32 start = tickCount();
    blitAtPoint(gMenuBackground, 0, 0);
    blitAtPoint(gMessageBoxImages[0], x, PANEL_Y);
    // The slides wait by reading the tick count, without sleeping, as the console's timer is coarse.
    spinUntil(start, PANEL_SLIDE_FRAME_MS);
    presentScreen();
}

}  // namespace

// Without a panel image the width is 0, so panelRestX gives 330 and rightRowRect a zero width.
int panelWidth() { return gMessageBoxImages[0] ? gMessageBoxImages[0]->w : 0; }

int panelRestX() { return PANEL_REST_RIGHT - panelWidth(); }

SDL_Rect leftItemRect(int item) {
    SDL_Rect rect = {(Sint16)LEFT_HIGHLIGHT_X, (Sint16)(gMenuHighlightTop + LEFT_HIGHLIGHT_STEP * item),
                     (Uint16)LEFT_HIGHLIGHT_W, (Uint16)LEFT_HIGHLIGHT_H};
    return rect;
}

SDL_Rect rightRowRect(int row) {
    // Rows past the fifth share the window's bottom line, as the list scrolls under it: row 7
    // gives place 4 and y = 65 + 20 * 4 = 145. The width leaves one pixel of the panel's edge on
    // each side and never goes below 0.
    int place = row < RIGHT_WINDOW_ROWS - 1 ? row : RIGHT_WINDOW_ROWS - 1;
    int width = panelWidth() - 2;
    SDL_Rect rect = {(Sint16)(panelRestX() + 1), (Sint16)(RIGHT_ROW_TOP + RIGHT_ROW_PITCH * place),
                     (Uint16)(width > 0 ? width : 0), (Uint16)RIGHT_HIGHLIGHT_H};
    return rect;
}

// Keeps the selected row on the window's last line once it passes row 4: selected 7 shows entries
// 3 to 7, matching rightRowRect and drawListPointer.
int listWindowFirst(int selected) { return selected <= RIGHT_WINDOW_ROWS - 1 ? 0 : selected - (RIGHT_WINDOW_ROWS - 1); }

int rightRowY(int windowRow) { return RIGHT_ROW_TOP + RIGHT_ROW_PITCH * windowRow; }

void drawMenuBackdrop() {
    blitAtPoint(gMenuBackground, 0, 0);
    blitAtPoint(gMessageBoxImages[0], panelRestX(), PANEL_Y);
}

void drawListPointer(int selected) {
    if (!gPointer) return;
    int place = selected < RIGHT_WINDOW_ROWS - 1 ? selected : RIGHT_WINDOW_ROWS - 1;
    blitAtPoint(gPointer, LIST_SIGN_RIGHT - gPointer->w, LIST_POINTER_TOP + RIGHT_ROW_PITCH * place);
}

void drawMoreRowsArrow() {
    if (gArrowDown) blitAtPoint(gArrowDown, LIST_SIGN_RIGHT - gArrowDown->w, LIST_ARROW_DOWN_Y);
}

void slidePanelIn() {
    if (!gMessageBoxImages[0]) return;
    int rest = panelRestX();
    // A panel resting at or past the right edge would never come into view, so there is nothing to
    // slide.
    if (rest >= SCREEN_WIDTH) return;
    // The last frame may stop up to 3 px left of rest; the screen's first redraw puts it there.
    int x = SCREEN_WIDTH;
    do {
        x -= PANEL_SLIDE_STEP;
        slideFrame(x);
    } while (rest < x);
}

void slidePanelOut() {
    if (!gMessageBoxImages[0]) return;
    // Each step adds 4 px until x reaches the right edge; the last frame leaves at most a sliver
    // of the panel, or none.
    for (int x = panelRestX(); x < SCREEN_WIDTH;) {
        x += PANEL_SLIDE_STEP;
        slideFrame(x);
    }
}

// The rectangles are computed for entry 0 here, before any move recomputes them; the background is
// blitted once so slidePanelIn has it on screen before its first frame.
void TwoColumnMenu::start(int leftItems, int rightRows) {
    loop.start();
    column = 0;
    leftItem = 0;
    leftCount = leftItems;
    rightRow = 0;
    rightCount = rightRows;
    leftRect = leftItemRect(0);
    rightRect = rightRowRect(0);
    leftPair = textHighlight();
    rightPair = panelHighlight();
    blitAtPoint(gMenuBackground, 0, 0);
    slidePanelIn();
}

int TwoColumnMenu::present() {
    if (column == 0) return loop.present(&leftRect, leftPair);
    return loop.present(&rightRect, rightPair);
}

int TwoColumnMenu::moveUp() {
    loop.dirty = 1;
    // The dirty flag is set even when nothing moves. Both rectangles are rebuilt, so a later
    // column switch finds the other column's rectangle current.
    int *selection = column == 0 ? &leftItem : &rightRow;
    if (*selection <= 0) return 0;
    (*selection)--;
    leftRect = leftItemRect(leftItem);
    rightRect = rightRowRect(rightRow);
    return 1;
}

int TwoColumnMenu::moveDown() {
    loop.dirty = 1;
    int *selection = column == 0 ? &leftItem : &rightRow;
    // With a count of 0 the last index is -1, so the selection never moves.
    int last = (column == 0 ? leftCount : rightCount) - 1;
    if (*selection >= last) return 0;
    (*selection)++;
    leftRect = leftItemRect(leftItem);
    rightRect = rightRowRect(rightRow);
    return 1;
}

// No range check: present treats any value other than 0 as the right column.
void TwoColumnMenu::selectColumn(int which) {
    column = which;
    loop.dirty = 1;
}

int TwoColumnMenu::leave() {
    slidePanelOut();
    return 1;
}
