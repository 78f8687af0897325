// Timed message boxes and the loading screens.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "game/clock.h"
#include "render/floating_text.h"
#include "shell/assets.h"
#include "shell/message_box.h"
#include "world/level.h"
#include "screen_fixture.h"

namespace {

// Each test starts at game time 1000 with the Arial font open and light panels in box slots 1 and
// 2; TearDown frees the box list, the floating texts and every slot of gMessageBoxImages, so a
// panel a test swaps in is freed too.
class MessageBoxes : public ::testing::Test {
protected:
    // The expected heights are built from it: each line of a box takes fh + 1 rows.
    int fh = 0;  // line height of font 1
    void SetUp() override {
        openScreenAndAudio();
        openTestFonts();
        fh = TTF_FontHeight(gFontArial11);
        // Boxes stamp createdAt and lastFadeStep from this, so the timing tests count their frames
        // from 1000.
        gGameTime = 1000;
        // A tall light panel and a short one, in place of the game's box images.
        gMessageBoxImages[1] = makeSolidSurface(300, 140, 210, 220, 200);
        // The style argument picks the slot: style 1 gets the 300x140 panel, style 2 the 220x20
        // one.
        gMessageBoxImages[2] = makeSolidSurface(220, 20, 210, 220, 200);
    }
    void TearDown() override {
        freeMessageBoxes(&gMessageBoxes);
        freeFloatingTexts(&gFloatingTexts);
        for (SDL_Surface *&image : gMessageBoxImages) {
            if (image) SDL_FreeSurface(image);
            image = nullptr;
        }
    }
    // Counts the boxes by following next from the head.
    int listLength() {
        int n = 0;
        for (MessageBox *box = gMessageBoxes; box; box = box->next) n++;
        return n;
    }
    // One frame's share: the compositor draws, then the purge expires.
    void frameAt(Uint32 gameTime) {
        // Drawing before expiring matches a game frame; the expiry test relies on a box being
        // drawn once more in the frame that purges it.
        gGameTime = gameTime;
        drawMessageBoxes(gMessageBoxes);
        expireMessageBoxes(&gMessageBoxes);
    }
};

}  // namespace

TEST_F(MessageBoxes, VisibleHeightGrowsByALinePerNewlineAndTheBoxIsCentred) {
    struct Case {
        const char *text;
        int lines;
    };
    const Case cases[] = {
        {"Objectives", 1},
        {"Screenshot taken\n ", 2},
        {"You Win!\n Press L and R to quit", 2},
        {"first\n\nthird", 3},
        {"ends with a newline\n", 2},
        {"\nstarts with one", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        MessageBox *box = showMessageBox(c.text, 5000, &gColorDarkGreen, 1);
        ASSERT_NE(nullptr, box);
        // Only the shown part grows: for "first\n\nthird", 3 * (fh + 1) + 5, and a leading or
        // trailing newline adds a line of its own.
        int visible = c.lines * (fh + 1) + 5;
        EXPECT_EQ(visible, box->src.h);
        EXPECT_EQ(0, box->src.x);
        EXPECT_EQ(0, box->src.y);
        EXPECT_EQ(300, box->src.w);
        EXPECT_EQ(300, box->w);
        EXPECT_EQ(140, box->h);
        // A 300-wide panel on the 320-wide screen gives x = 160 - 150 = 10; y centres the shown
        // part, not the whole 140-px image.
        EXPECT_EQ(160 - 150, box->x);
        EXPECT_EQ(120 - visible / 2, box->y);
        // A new box starts fully transparent and only the fade raises its alpha.
        EXPECT_EQ(0u, box->alpha);
        EXPECT_EQ(1000u, box->createdAt);
        EXPECT_EQ(1000u, box->lastFadeStep);
    }
}

TEST_F(MessageBoxes, LinesAreDrawnTenPixelsApartAsPlainText) {
    // One line per box: with 13-px glyph boxes the rows overlap.
    MessageBox *box = showMessageBox("100% sure %s %n", 1000, &gColorDarkGreen, 1);
    ASSERT_NE(nullptr, box);
    // The % sequences come out literally, so the text is not used as a format string.
    EXPECT_TRUE(textDrawnAt(box->surface, 5, 5, "100% sure %s %n", FONT_ARIAL_11, gColorDarkGreen));
    MessageBox *second = showMessageBox("\n\nthird line", 1000, &gColorDarkGreen, 1);
    ASSERT_NE(nullptr, second);
    // Lines start 5 px down and 10 px apart: the third line sits at 5 + 2 * 10 = 25.
    EXPECT_TRUE(textDrawnAt(second->surface, 5, 25, "third line", FONT_ARIAL_11, gColorDarkGreen));
}

TEST_F(MessageBoxes, ABlackLineClosesTheShownPartOnlyWhenTheImageRunsOnBelowIt) {
    MessageBox *tall = showMessageBox("one\ntwo", 1000, &gColorDarkGreen, 1);
    ASSERT_NE(nullptr, tall);
    int row = tall->src.h - 1;
    Uint16 black = screenColour(0, 0, 0);
    Uint16 fill = screenColour(210, 220, 200);
    EXPECT_EQ(fill, pixelAt(tall->surface, 0, row));  // the line rules leave column 0 out
    // The closing line is the last shown row, src.h - 1, from x 1 to 299; the row below keeps the
    // panel fill.
    for (int x = 1; x < 300; x++) ASSERT_EQ(black, pixelAt(tall->surface, x, row)) << x;
    EXPECT_EQ(fill, pixelAt(tall->surface, 150, row + 1));

    MessageBox *shortBox = showMessageBox("one\ntwo", 1000, &gColorDarkGreen, 2);  // 20 px: shown whole
    ASSERT_NE(nullptr, shortBox);
    // Two lines need more than the 20-px panel, so the whole image is shown and its last row gets
    // no black line.
    for (int x = 0; x < 220; x++) ASSERT_NE(black, pixelAt(shortBox->surface, x, 19)) << x;
}

TEST_F(MessageBoxes, AnOverlongTextIsCutAt511Characters) {
    std::string text(600, '\n');
    MessageBox *box = showMessageBox(text.c_str(), 1000, &gColorDarkGreen, 1);
    ASSERT_NE(nullptr, box);
    // 600 newlines are cut to 511, which makes 512 lines of fh + 1 rows plus 5.
    EXPECT_EQ(512 * (fh + 1) + 5, box->src.h);  // 511 newlines kept: 512 lines
}

TEST_F(MessageBoxes, NewBoxesGoToTheTail) {
    MessageBox *first = showMessageBox("first", 1000, &gColorDarkGreen, 1);
    MessageBox *second = showMessageBox("second", 1000, &gColorDarkGreen, 2);
    ASSERT_EQ(first, gMessageBoxes);
    ASSERT_EQ(second, first->next);
    EXPECT_EQ(nullptr, second->next);
}

TEST_F(MessageBoxes, ABoxWithoutItsImageIsReportedAsAFloatingText) {
    gMessageBoxImages[3] = nullptr;
    // Styles 3, 5 and -1 all fail with slot 3 cleared; the floating texts are freed each pass so
    // every style's report is checked alone.
    for (int style : {3, 5, -1}) {
        SCOPED_TRACE(style);
        EXPECT_EQ(nullptr, showMessageBox("lost", 1000, &gColorDarkGreen, style));
        EXPECT_EQ(nullptr, gMessageBoxes);
        expectFloatingText(gFloatingTexts, "ERROR: message box image is null", 0, 100, 2000, &gColorBlack,
                           FONT_NEUROPOL_12);
        freeFloatingTexts(&gFloatingTexts);
    }
}

TEST_F(MessageBoxes, ABoxIsDrawnUpToTheFirstFrameAfterItsDurationAndRemovedByThatFramesPurge) {
    MessageBox *box = showMessageBox("timed", 5000, &gColorDarkGreen, 1);
    ASSERT_NE(nullptr, box);
    frameAt(1000 + 4999);
    // Age 5000 equals the duration, so the box is still listed; it expires only once its age
    // passes the duration.
    frameAt(1000 + 5000);
    ASSERT_EQ(1, listLength());
    // This frame still draws it (the compositor runs before the purge) ...
    SDL_FillRect(gScreen, nullptr, 0);
    gGameTime = 1000 + 5001;
    drawMessageBoxes(gMessageBoxes);
    EXPECT_NE(0, pixelAt(gScreen, 160, box->y + box->src.h / 2));
    // ... and its purge removes it.
    expireMessageBoxes(&gMessageBoxes);
    EXPECT_EQ(0, listLength());
}

TEST_F(MessageBoxes, ExpiryKeepsTheOthersInOrder) {
    MessageBox *first = showMessageBox("forever", MESSAGE_BOX_FOREVER, &gColorDarkGreen, 1);
    // A duration of 0 on the middle box makes it expire on the first frame with any age.
    showMessageBox("ended early", 5000, &gColorDarkGreen, 1)->durationMs = 0;
    MessageBox *third = showMessageBox("later", 5000, &gColorDarkGreen, 1);
    frameAt(1000);  // no time has passed: even a duration of 0 stays
    EXPECT_EQ(3, listLength());
    frameAt(1001);
    ASSERT_EQ(2, listLength());
    EXPECT_EQ(first, gMessageBoxes);
    EXPECT_EQ(third, first->next);
    // 1000 + 0xFFFFFFFF wraps to 999, so the unsigned age is 0xFFFFFFFF: the third box expires,
    // the MESSAGE_BOX_FOREVER one stays.
    frameAt(1000 + 0xFFFFFFFFu);  // the oldest age there can be
    ASSERT_EQ(1, listLength());
    EXPECT_EQ(first, gMessageBoxes);
}

TEST_F(MessageBoxes, FadesInStepsOf15EveryMoreThan50GameMillisecondsUpTo240) {
    MessageBox *box = showMessageBox("fading", MESSAGE_BOX_FOREVER, &gColorDarkGreen, 1);
    ASSERT_NE(nullptr, box);
    // Frames every 20 ms: a step on every third frame.
    const Uint32 expected[] = {0, 0, 15, 15, 15, 30, 30, 30, 45};
    for (int frame = 1; frame <= 9; frame++) {
        frameAt(1000 + 20 * frame);
        EXPECT_EQ(expected[frame - 1], box->alpha) << frame;
    }
    // Standing game time (a pause) holds the fade.
    for (int frame = 0; frame < 10; frame++) frameAt(1180);
    EXPECT_EQ(45u, box->alpha);
    // Frames 51 ms apart step every time: the 13 steps from 45 reach 240 and alpha stays capped
    // there.
    for (Uint32 t = 1240; t < 3000; t += 51) frameAt(t);
    EXPECT_EQ(240u, box->alpha);
}

TEST_F(MessageBoxes, AFadedBoxShowsOverThePlayView) {
    fillSurface(gScreen, 0, 0, 255);
    MessageBox *box = showMessageBox("Screenshot taken\n ", 3000, &gColorDarkGreen, 1);
    ASSERT_NE(nullptr, box);
    for (Uint32 t = 1000; t < 2000; t += 60) frameAt(t);
    saveScreenshotIfAsked("message_box");
    Uint16 blue = screenColour(0, 0, 255);
    EXPECT_EQ(blue, pixelAt(gScreen, box->x - 1, box->y + 10));
    // The row at y + src.h lies below the shown part and stays blue; y + src.h - 2 is inside it,
    // just above the black line.
    EXPECT_EQ(blue, pixelAt(gScreen, 160, box->y + box->src.h));  // below the shown part
    EXPECT_NE(blue, pixelAt(gScreen, 160, box->y + box->src.h - 2));
}

// A panel with pixels of its colour key keeps them see-through in the box; one without such
// pixels covers the whole shown part.
TEST_F(MessageBoxes, KeyColouredPixelsOfThePanelStaySeeThrough) {
    for (bool withHole : {true, false}) {
        SCOPED_TRACE(withHole ? "with a key-coloured pixel" : "without one");
        // Reset each pass so the second box is stamped at 1000 again and fades on the same frames.
        gGameTime = 1000;
        SDL_Surface *panel = makeSolidSurface(300, 140, 210, 220, 200);
        const Uint32 magenta = SDL_MapRGB(panel->format, 255, 0, 255);
        // A single key-coloured pixel at (150, 12) is the hole; its neighbour at x 151 must be
        // covered in both passes.
        if (withHole) setPixel(panel, 150, 12, (Uint16)magenta);
        SDL_SetColorKey(panel, SDL_SRCCOLORKEY | SDL_RLEACCEL, magenta);  // as the image loader keys it
        SDL_FreeSurface(gMessageBoxImages[3]);
        gMessageBoxImages[3] = panel;
        fillSurface(gScreen, 0, 0, 255);
        MessageBox *box = showMessageBox("Objectives", 3000, &gColorDarkGreen, 3);
        ASSERT_NE(nullptr, box);
        for (Uint32 t = 1000; t < 3000; t += 60) frameAt(t);
        ASSERT_EQ(240u, box->alpha);
        const Uint16 blue = screenColour(0, 0, 255);
        EXPECT_EQ(withHole, blue == pixelAt(gScreen, box->x + 150, box->y + 12));
        EXPECT_NE(blue, pixelAt(gScreen, box->x + 151, box->y + 12));
        // Freed each pass so the second pass starts with an empty list.
        freeMessageBoxes(&gMessageBoxes);
    }
}

TEST_F(MessageBoxes, ProgressScreenDrawsItsTextAndABarOf20PixelsPerStep) {
    fillSurface(gScreen, 90, 90, 90);
    // Ten steps of 20 px make a bar from x 20 to 219, two rows high at y 200 and 201.
    EXPECT_EQ(0, showProgress(10, "Loaded Images"));
    saveScreenshotIfAsked("progress");
    Uint16 green = screenColour(gColorBrightGreen);
    Uint16 black = screenColour(0, 0, 0);
    EXPECT_TRUE(textDrawnAt(gScreen, 20, 180, "Loaded Images", FONT_NEUROPOL_12, gColorBrightGreen));
    for (int x = 20; x <= 219; x++) {
        ASSERT_EQ(green, pixelAt(gScreen, x, 200)) << x;
        ASSERT_EQ(green, pixelAt(gScreen, x, 201)) << x;
    }
    EXPECT_EQ(black, pixelAt(gScreen, 19, 200));
    EXPECT_EQ(black, pixelAt(gScreen, 220, 200));
    EXPECT_EQ(black, pixelAt(gScreen, 100, 199));
    EXPECT_EQ(black, pixelAt(gScreen, 100, 202));
    // The grey fill is gone here too: the progress screen clears to black before drawing.
    EXPECT_EQ(black, pixelAt(gScreen, 300, 20));

    // With 0 steps no bar is drawn, so x 20 is black.
    showProgress(0, "Loading Images");
    EXPECT_EQ(black, pixelAt(gScreen, 20, 200));
}

TEST_F(MessageBoxes, LevelLoadingScreenNamesTheLevel) {
    Level saved = gLevel;
    snprintf(gLevel.name, sizeof gLevel.name, "Level_One");
    EXPECT_EQ(0, showLoadingProgress(3));
    EXPECT_TRUE(textDrawnAt(gScreen, 20, 180, "Loading Level_One ...", FONT_NEUROPOL_12, gColorBrightGreen));
    // Three steps give 60 px: x 20 to 79 green, 80 black.
    EXPECT_EQ(screenColour(gColorBrightGreen), pixelAt(gScreen, 79, 200));
    EXPECT_EQ(screenColour(0, 0, 0), pixelAt(gScreen, 80, 200));

    // A name that fills its field without an end is shown up to the field's end.
    memset(gLevel.name, 'N', sizeof gLevel.name);
    showLoadingProgress(1);
    std::string shown = "Loading " + std::string(sizeof gLevel.name, 'N') + " ...";
    EXPECT_TRUE(textDrawnAt(gScreen, 20, 180, shown.c_str(), FONT_NEUROPOL_12, gColorBrightGreen));
    gLevel = saved;
}
