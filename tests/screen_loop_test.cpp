// The screen loop's press latch, the highlight, the two-column layout and the panel slides.
#include <gtest/gtest.h>

#include "menus/screen_loop.h"
#include "menus/two_column.h"
#include "shell/assets.h"
#include "screen_fixture.h"

namespace {

// Fixture for every test below; each test starts with the screen, audio and test fonts open and no
// pending events.
class ScreenLoops : public ::testing::Test {
protected:
    void SetUp() override {
        openScreenAndAudio();
        openTestFonts();
        // Flushing events and clearing gEvent keeps a press queued or recorded by an earlier test
        // from reaching this test's first nextPress.
        flushEvents();
        gEvent = SDL_Event();
    }
    void TearDown() override {
        // Each slot is set to null after it is freed, so TearDown can run twice, as the slide test
        // does between its cases, without freeing a surface twice.
        SDL_Surface **images[] = {&gMenuBackground, &gMessageBoxImages[0], &gPointer, &gArrowDown};
        for (SDL_Surface **image : images) {
            if (*image) SDL_FreeSurface(*image);
            *image = nullptr;
        }
        flushEvents();
    }
};

// A list screen written on TwoColumnMenu as the game's screens are: four items on the left,
// `rows` entries on the right; X leaves and returns the right column's selection.
int sampleListScreen(int rows, TwoColumnMenu *menu) {
    // Four left items and `rows` right rows; the right count also bounds moveDown in the right
    // column.
    menu->start(4, rows);
    for (;;) {
        // The screen is drawn again only when a move or start has marked the loop dirty; otherwise
        // the loop just polls.
        if (menu->loop.dirty) {
            drawMenuBackdrop();
            const char *items[] = {"Travel", "Upgrade", "Save", "Back"};
            for (int i = 0; i < 4; i++) drawText(items[i], LEFT_ITEM_X, gMenuItemY[i], gScreen, &gColorDarkGreen, 0);
            // The window's first row stays 0 while the selection is at most 4 and then follows it:
            // selection 5 starts the window at 1, selection 8 at 4.
            int first = listWindowFirst(menu->rightRow);
            for (int row = first; row < rows && row < first + RIGHT_WINDOW_ROWS; row++) {
                char label[24];
                snprintf(label, sizeof label, "Entry %d", row);
                drawText(label, RIGHT_ROW_X, rightRowY(row - first), gScreen, &gColorDarkGreen, 0);
            }
            drawListPointer(menu->rightRow);
            // The arrow shows only while rows lie below the window, for example with 9 rows and
            // the window starting at 0.
            if (first + RIGHT_WINDOW_ROWS < rows) drawMoreRowsArrow();
            // A nonzero result from present ends the screen with -1, which no row index can be.
            if (menu->present()) return -1;
        }
        // NO_PRESS and buttons not listed fall to default, so the loop keeps polling until a
        // listed press arrives.
        switch (menu->loop.nextPress()) {
        case BUTTON_UP: menu->moveUp(); break;
        case BUTTON_DOWN: menu->moveDown(); break;
        case BUTTON_LEFT: menu->selectColumn(0); break;
        case BUTTON_RIGHT: menu->selectColumn(1); break;
        case BUTTON_X: menu->leave(); return menu->rightRow;
        default: break;
        }
    }
}

// The panel's width sets the two-column geometry. The colours are those the slide test reads back
// through screenColour: background 30,30,60 and panel 10,20,10.
void installMenuImages(int panelWidth) {
    gMenuBackground = makeSolidSurface(320, 240, 30, 30, 60);
    gMessageBoxImages[0] = makeSolidSurface(panelWidth, 130, 10, 20, 10);
    gPointer = makeSolidSurface(8, 9, 0, 163, 0);
    gArrowDown = makeSolidSurface(10, 6, 0, 163, 0);
}

}  // namespace

TEST_F(ScreenLoops, AHeldButtonActsOnceAndAgainAfterARelease) {
    ScreenLoop loop;
    loop.start();
    // start marks the loop dirty so the first pass draws the screen.
    EXPECT_EQ(1, loop.dirty);
    EXPECT_EQ(NO_PRESS, loop.nextPress());  // nothing has happened yet

    pushPress(BUTTON_B);
    EXPECT_EQ(BUTTON_B, loop.nextPress());
    // Still held: the record keeps the press, the latch keeps it from acting again.
    for (int pass = 0; pass < 5; pass++) EXPECT_EQ(NO_PRESS, loop.nextPress());
    // Another button pressed while B is held is taken by the latch too.
    pushPress(BUTTON_UP);
    // Pressing UP while B is still held yields nothing. The latch blocks all buttons, not only the
    // one that set it.
    EXPECT_EQ(NO_PRESS, loop.nextPress());

    pushRelease(BUTTON_B);
    // The release itself yields no press; it only clears the latch so the next press can act.
    EXPECT_EQ(NO_PRESS, loop.nextPress());
    EXPECT_EQ(0, loop.latch);
    pushPress(BUTTON_B);
    EXPECT_EQ(BUTTON_B, loop.nextPress());
    EXPECT_EQ(1, loop.latch);
}

TEST_F(ScreenLoops, EventsOfOtherTypesChangeNothing) {
    ScreenLoop loop;
    loop.start();
    SDL_Event other = SDL_Event();
    other.type = SDL_USEREVENT;
    SDL_PushEvent(&other);
    EXPECT_EQ(NO_PRESS, loop.nextPress());
    EXPECT_EQ(0, loop.latch);
    pushPress(BUTTON_X);
    // The user event queued after X does not clear the press. The next call returns NO_PRESS
    // because the latch is set, not because the event was read as a release.
    SDL_PushEvent(&other);
    EXPECT_EQ(BUTTON_X, loop.nextPress());
    EXPECT_EQ(NO_PRESS, loop.nextPress());
    EXPECT_EQ(1, loop.latch);
}

TEST_F(ScreenLoops, HighlightChangesOnlyPixelsOfExactlyTheFromColour) {
    HighlightPair pair = textHighlight();
    // This colour is one step from pair.from, so the test shows that only an exact match is
    // recoloured.
    Uint16 nearly = screenColour(0, 104, 0);  // the next green the screen can hold
    fillSurface(gScreen, 16, 16, 16);
    // Stopping one short of the width keeps x + 1 on the screen. Columns 0, 3, 6 and so on get the
    // from colour, and the column after each gets the near one.
    for (int x = 0; x < SCREEN_WIDTH - 1; x += 3) {
        for (int y = 50; y < 100; y++) {
            setPixel(gScreen, x, y, pair.from);
            setPixel(gScreen, x + 1, y, nearly);
        }
    }
    // A copy taken before the highlight gives each pixel's earlier colour for the comparison
    // below.
    SDL_Surface *before = SDL_ConvertSurface(gScreen, gScreen->format, 0);
    SDL_Rect rect = {21, 61, 85, 29};
    ASSERT_EQ(0, highlightRect(&rect, pair.from, pair.to));
    int changed = 0;
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            bool inside = x >= 21 && x < 106 && y >= 61 && y < 90;
            Uint16 was = pixelAt(before, x, y);
            Uint16 expected = inside && was == pair.from ? pair.to : was;
            ASSERT_EQ(expected, pixelAt(gScreen, x, y)) << x << "," << y;
            if (expected != was) changed++;
        }
    }
    // Inside x 21 to 105, the from colour sits in columns 21, 24 and so on up to 105, which makes
    // (105 - 21) / 3 + 1 = 29 columns over 29 rows.
    EXPECT_EQ(29 * 29, changed);  // every third column (21 to 105) of 29 rows
    SDL_FreeSurface(before);
}

TEST_F(ScreenLoops, HighlightIsClippedToTheScreen) {
    HighlightPair pair = panelHighlight();
    fillSurface(gScreen, 10, 20, 10);
    // The right column's rectangle of a 190-px panel runs to x 328.
    SDL_Rect right = {141, 65, 188, 15};
    ASSERT_EQ(0, highlightRect(&right, pair.from, pair.to));
    // Rows 64 and 80 lie just outside the rectangle's rows 65 to 79, so these checks confirm
    // nothing spills above or below it.
    for (int y = 64; y <= 80; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            bool inside = x >= 141 && y >= 65 && y < 80;
            ASSERT_EQ(inside ? pair.to : pair.from, pixelAt(gScreen, x, y)) << x << "," << y;
        }
    }
    fillSurface(gScreen, 10, 20, 10);
    // This rectangle covers x -5 to 14 and y 230 to 249. After clipping, x 0 to 14 and y 230 to
    // 239 change, and column 15 and row 229 stay as they were.
    SDL_Rect corner = {-5, 230, 20, 20};
    ASSERT_EQ(0, highlightRect(&corner, pair.from, pair.to));
    EXPECT_EQ(pair.to, pixelAt(gScreen, 0, 239));
    EXPECT_EQ(pair.to, pixelAt(gScreen, 14, 230));
    EXPECT_EQ(pair.from, pixelAt(gScreen, 15, 230));
    EXPECT_EQ(pair.from, pixelAt(gScreen, 0, 229));
}

TEST_F(ScreenLoops, TwoColumnGeometryFollowsThePanelWidth) {
    installMenuImages(190);
    EXPECT_EQ(140, panelRestX());
    struct Case {
        int row;
        int y;
    };
    // Rows are 20 px apart from y 65. Every row from 4 on gets y 145, the window's last slot.
    for (Case c : {Case{0, 65}, Case{3, 125}, Case{4, 145}, Case{5, 145}, Case{20, 145}}) {
        SDL_Rect rect = rightRowRect(c.row);
        EXPECT_EQ(141, rect.x);
        EXPECT_EQ(c.y, rect.y) << c.row;
        EXPECT_EQ(188, rect.w);
        EXPECT_EQ(15, rect.h);
    }
    // The left items do not depend on the panel width: 40 px apart from y 61, each 85 by 29.
    for (int item = 0; item < 4; item++) {
        SDL_Rect rect = leftItemRect(item);
        EXPECT_EQ(21, rect.x);
        EXPECT_EQ(61 + 40 * item, rect.y);
        EXPECT_EQ(85, rect.w);
        EXPECT_EQ(29, rect.h);
    }
    EXPECT_EQ(0, listWindowFirst(0));
    EXPECT_EQ(0, listWindowFirst(4));
    EXPECT_EQ(1, listWindowFirst(5));
    EXPECT_EQ(4, listWindowFirst(8));
}

TEST_F(ScreenLoops, ThePanelSlidesInToRestAndOutOfSight) {
    struct Case {
        int width;
        int lastX;  // where the slide-in's last frame leaves the panel
    };
    for (Case c : {Case{190, 140}, Case{200, 128}}) {
        SCOPED_TRACE(c.width);
        installMenuImages(c.width);
        Uint16 panel = screenColour(10, 20, 10);
        Uint16 background = screenColour(30, 30, 60);
        slidePanelIn();
        EXPECT_EQ(panel, pixelAt(gScreen, c.lastX, 100));
        EXPECT_EQ(background, pixelAt(gScreen, c.lastX - 1, 100));
        // A pixel just above the panel's rows stays background.
        EXPECT_EQ(background, pixelAt(gScreen, 200, 59));
        slidePanelOut();
        for (int x = 0; x < SCREEN_WIDTH; x++) ASSERT_EQ(background, pixelAt(gScreen, x, 100)) << x;
        // TearDown is called here to free this width's images before the next case installs new
        // ones.
        TearDown();
    }
    // A panel narrow enough to rest off the screen does not slide.
    installMenuImages(8);
    fillSurface(gScreen, 1, 2, 3);
    Uint16 before = pixelAt(gScreen, 0, 0);
    slidePanelIn();
    // With an 8-px panel nothing is drawn, so the pixel filled before keeps its colour.
    EXPECT_EQ(before, pixelAt(gScreen, 0, 0));
}

TEST_F(ScreenLoops, AScreenOnTheTwoColumnLayoutFollowsItsSelection) {
    installMenuImages(200);
    TwoColumnMenu menu;
    // RIGHT, six DOWNs (the window scrolls past row 4), one UP, then X; each press released.
    for (int button : {BUTTON_RIGHT, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN,
                       BUTTON_UP, BUTTON_X}) {
        // Each press is released, because while the latch is held any further press returns
        // nothing.
        pushPress(button);
        pushRelease(button);
    }
    // RIGHT moves to column 1, six DOWNs reach row 6, UP returns to row 5, and X returns 5. Rows 5
    // and up are drawn in the last slot, which is why y is 145.
    EXPECT_EQ(5, sampleListScreen(9, &menu));
    EXPECT_EQ(1, menu.column);
    EXPECT_EQ(0, menu.leftItem);
    EXPECT_EQ(145, menu.rightRect.y);
    EXPECT_EQ(131, menu.rightRect.x);
    EXPECT_EQ(198, menu.rightRect.w);
}

// At each end the move returns 0 and changes no selection, but it still marks the loop dirty.
TEST_F(ScreenLoops, MovesStopAtTheEndsOfEachColumnButStillRedraw) {
    installMenuImages(200);
    TwoColumnMenu menu;
    menu.start(2, 3);
    menu.loop.dirty = 0;
    EXPECT_EQ(0, menu.moveUp());
    EXPECT_EQ(1, menu.loop.dirty);
    EXPECT_EQ(1, menu.moveDown());
    EXPECT_EQ(101, menu.leftRect.y);
    EXPECT_EQ(0, menu.moveDown());
    EXPECT_EQ(1, menu.leftItem);
    menu.selectColumn(1);
    EXPECT_EQ(1, menu.moveDown());
    EXPECT_EQ(1, menu.moveDown());
    EXPECT_EQ(0, menu.moveDown());
    EXPECT_EQ(2, menu.rightRow);
    EXPECT_EQ(105, menu.rightRect.y);
    EXPECT_EQ(1, menu.leftItem);  // the other column keeps its selection
    EXPECT_EQ(101, menu.leftRect.y);
}

TEST_F(ScreenLoops, TheRightColumnHighlightDarkensThePanelBehindTheSelectedRow) {
    installMenuImages(200);
    TwoColumnMenu menu;
    pushPresses({BUTTON_RIGHT});
    pushRelease(BUTTON_RIGHT);
    pushPresses({BUTTON_DOWN});
    pushRelease(BUTTON_DOWN);
    // X is left unreleased because the screen returns on the press and no further poll follows.
    pushPresses({BUTTON_X});
    sampleListScreen(7, &menu);
    // The slide-out has run; draw the last frame again to look at it.
    drawMenuBackdrop();
    for (int row = 0; row < 5; row++) {
        char label[24];
        snprintf(label, sizeof label, "Entry %d", row);
        drawText(label, RIGHT_ROW_X, rightRowY(row), gScreen, &gColorDarkGreen, 0);
    }
    drawListPointer(1);
    drawMoreRowsArrow();
    ASSERT_EQ(0, menu.present());
    saveScreenshotIfAsked("two_column");
    HighlightPair pair = panelHighlight();
    EXPECT_EQ(pair.to, pixelAt(gScreen, 131, 85));
    // The highlight runs from x 131 toward 328 and is clipped, so x 319, the last column of the
    // 320-px-wide screen, is still darkened.
    EXPECT_EQ(pair.to, pixelAt(gScreen, 328 - 9, 99));
    EXPECT_EQ(pair.from, pixelAt(gScreen, 131, 84));
    EXPECT_EQ(pair.from, pixelAt(gScreen, 131, 100));
    // The text of row 1 survives the highlight because only pixels of the panel's exact colour are
    // changed.
    EXPECT_TRUE(textDrawnAt(gScreen, RIGHT_ROW_X, 85, "Entry 1", 0, gColorDarkGreen));
}
