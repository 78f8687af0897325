// The modal dialogs, driven with queued button presses, and the directory search.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/dialogs.h"
#include "menus/dir_search.h"
#include "menus/screen_loop.h"
#include "screen_fixture.h"
#include "test_support.h"

namespace {

// Each test starts from an empty event queue, a cleared shared event and the name buffer set to
// "AAA", since enterName edits gNameBuffer in place and the cases below expect that start.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        openScreenAndAudio();
        openTestFonts();
        flushEvents();
        // Resets the global event, so nothing a previous test left in it is read as a press here.
        gEvent = SDL_Event();
        strcpy(gNameBuffer, "AAA");
    }
    void TearDown() override {
        flushEvents();
    }
};

// A pixel counts as outline only if it equals bright green mapped into the screen's own format.
bool brightAt(int x, int y) { return pixelAt(gScreen, x, y) == screenColour(gColorBrightGreen); }

// The dialogs' outlines: the panel's at (0, 80) 319x80 and the selected button's.
bool buttonOutlined(int x) { return dialogButtonOutlined(gScreen, x); }
// The panel spans x 0 to 319 and y 80 to 160, so these four points are the middles of its top,
// bottom, left and right edges.
bool panelOutlined() { return brightAt(160, 80) && brightAt(160, 160) && brightAt(0, 120) && brightAt(319, 120); }

}  // namespace

TEST_F(Dialogs, ConfirmYesNoAnswersWithB) {
    struct Case {
        const char *name;
        int start;
        std::vector<int> presses;
        int answer;
    };
    // start is the button selected first; answer is 1 for Yes and 0 for No. In "LEFT queued behind
    // B", RIGHT, B, LEFT still answers Yes, because the whole queued batch is read before B is
    // acted on.
    const Case cases[] = {
        {"B at once", ANSWER_YES, {BUTTON_B}, 1},
        {"RIGHT then B", ANSWER_YES, {BUTTON_RIGHT, BUTTON_B}, 0},
        {"LEFT on Yes changes nothing", ANSWER_YES, {BUTTON_LEFT, BUTTON_B}, 1},
        {"RIGHT on No changes nothing", ANSWER_YES, {BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_B}, 0},
        {"back to Yes", ANSWER_YES, {BUTTON_RIGHT, BUTTON_LEFT, BUTTON_B}, 1},
        {"LEFT queued behind B still counts", ANSWER_YES, {BUTTON_RIGHT, BUTTON_B, BUTTON_LEFT}, 1},
        {"other buttons do nothing", ANSWER_YES, {BUTTON_X, BUTTON_START, BUTTON_UP, BUTTON_A, BUTTON_B}, 1},
        {"started at No, B at once", ANSWER_NO, {BUTTON_B}, 0},
        {"started at No, LEFT then B", ANSWER_NO, {BUTTON_LEFT, BUTTON_B}, 1},
        {"started at No, RIGHT changes nothing", ANSWER_NO, {BUTTON_RIGHT, BUTTON_B}, 0},
    };
    // The picture is redrawn for each case, so every dialog is drawn over the same content.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        drawTestPicture();
        // Each button goes in as a press followed by its release.
        for (int button : c.presses) {
            pushPress(button);
            pushRelease(button);
        }
        EXPECT_EQ(c.answer, confirmYesNo("Play the tutorial?", c.start));
        // nextPendingPress gives -1 once no press is left, so the dialog must have drained the
        // queue, including presses queued after B.
        EXPECT_EQ(-1, nextPendingPress()) << "every pending event is taken";
    }
}

TEST_F(Dialogs, ConfirmYesNoDarkensThePictureUnderItsPanel) {
    drawTestPicture();
    // A copy of the screen before the dialog, kept to compare the darkened and untouched areas
    // against.
    SDL_Surface *picture = SDL_ConvertSurface(gScreen, gScreen->format, 0);
    // RIGHT is taken in the first batch and drawn; B comes in a later one.
    pushPress(BUTTON_RIGHT);
    pushPressLater(BUTTON_B, 50);
    EXPECT_EQ(0, confirmYesNo("Play the tutorial?"));
    saveScreenshotIfAsked("confirm_yes_no");

    EXPECT_TRUE(panelOutlined());
    // No was selected when the last frame was drawn, so only the button at x 120 is outlined.
    EXPECT_TRUE(buttonOutlined(120));
    EXPECT_FALSE(buttonOutlined(30));
    EXPECT_TRUE(textDrawnAt(gScreen, 30, 105, "Play the tutorial?", FONT_NEUROPOL_12, gColorDarkGreen));
    EXPECT_TRUE(textDrawnAt(gScreen, 50, 135, "Yes", FONT_NEUROPOL_12, gColorDarkGreen));
    EXPECT_TRUE(textDrawnAt(gScreen, 140, 135, "No", FONT_NEUROPOL_12, gColorDarkGreen));
    // Above and below the panel the picture is untouched; on it, darkened but still there.
    for (int x = 5; x < SCREEN_WIDTH; x += 64) {
        // Rows 70 and 170 lie just outside the panel's rows 80 to 160.
        EXPECT_EQ(pixelAt(picture, x, 70), pixelAt(gScreen, x, 70));
        EXPECT_EQ(pixelAt(picture, x, 170), pixelAt(gScreen, x, 170));
        Uint8 r0, g0, b0, r1, g1, b1;
        SDL_GetRGB(pixelAt(picture, x, 95), gScreen->format, &r0, &g0, &b0);
        SDL_GetRGB(pixelAt(gScreen, x, 95), gScreen->format, &r1, &g1, &b1);
        // Darkened means the channel sum drops below a third of the original; for example, an
        // original sum of 300 must fall below 100 but stay above 0.
        EXPECT_LT(r1 + g1 + b1, (r0 + g0 + b0) / 3) << x;
        EXPECT_GT(r1 + g1 + b1, 0) << x;
    }
    SDL_FreeSurface(picture);
}

// Letters wrap: DOWN on A gives Z, and UP on Z gives A. A letter is stored only by B, so UP, UP,
// START leaves "AAA".
TEST_F(Dialogs, EnterNameEditsTheThreeLetters) {
    struct Case {
        const char *name;
        std::vector<int> presses;
        const char *result;
    };
    const Case cases[] = {
        {"START without B keeps the buffer", {BUTTON_START}, "AAA"},
        {"UP then B", {BUTTON_UP, BUTTON_B, BUTTON_START}, "BAA"},
        {"DOWN on A gives Z", {BUTTON_DOWN, BUTTON_B, BUTTON_START}, "ZAA"},
        {"UP on Z gives A", {BUTTON_DOWN, BUTTON_UP, BUTTON_UP, BUTTON_B, BUTTON_START}, "BAA"},
        {"LEFT at position 0 stays", {BUTTON_LEFT, BUTTON_UP, BUTTON_B, BUTTON_START}, "BAA"},
        {"RIGHT at position 2 stays", {BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_UP, BUTTON_B, BUTTON_START},
         "AAB"},
        {"one letter for every position", {BUTTON_UP, BUTTON_B, BUTTON_RIGHT, BUTTON_B, BUTTON_START}, "BBA"},
        {"START does not store the letter", {BUTTON_UP, BUTTON_UP, BUTTON_START}, "AAA"},
        {"other buttons do nothing", {BUTTON_X, BUTTON_A, BUTTON_SELECT, BUTTON_START}, "AAA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        strcpy(gNameBuffer, "AAA");
        for (int button : c.presses) {
            pushPress(button);
            // START gets no release, so the Y marker comes straight after it; Y must still be
            // queued when enterName returns.
            if (button != BUTTON_START) pushRelease(button);
        }
        pushPress(BUTTON_Y);
        // enterName returns the buffer itself, so the pointers are compared, not the text.
        EXPECT_EQ(gNameBuffer, enterName("Enter your name"));
        EXPECT_STREQ(c.result, gNameBuffer);
        EXPECT_EQ(BUTTON_Y, nextPendingPress()) << "START ends the entry at once";
        // Drops the Y marker so it does not leak into the next case.
        flushEvents();
    }
}

// Position 0 shows the current letter, which starts at A, while the other positions show the
// stored R and S, 10 px apart from x 20.
TEST_F(Dialogs, EnterNameShowsThePreviousNameButTheCurrentLetterAtPositionZero) {
    strcpy(gNameBuffer, "QRS");
    drawTestPicture();
    pushPress(BUTTON_START);
    enterName("Enter your name");
    saveScreenshotIfAsked("enter_name");
    EXPECT_STREQ("QRS", gNameBuffer);
    EXPECT_TRUE(panelOutlined());
    EXPECT_TRUE(buttonOutlined(30));
    EXPECT_TRUE(textDrawnAt(gScreen, 20, 90, "Enter your name", FONT_ARIAL_11, gColorDarkGreen));
    EXPECT_TRUE(textDrawnAt(gScreen, 20, 105, "A", FONT_ARIAL_11, gColorBrightGreen));
    EXPECT_TRUE(textDrawnAt(gScreen, 30, 105, "R", FONT_ARIAL_11, gColorDarkGreen));
    EXPECT_TRUE(textDrawnAt(gScreen, 40, 105, "S", FONT_ARIAL_11, gColorDarkGreen));
    EXPECT_TRUE(textDrawnAt(gScreen, 50, 135, "Ok", FONT_NEUROPOL_12, gColorDarkGreen));
}

// Stored letters stay dark green and only the cursor's letter is bright; the buffer is unchanged
// because B was never pressed.
TEST_F(Dialogs, EnterNameHighlightsTheCurrentPosition) {
    strcpy(gNameBuffer, "QRS");
    // The first batch is drawn before START is seen: RIGHT, UP move the cursor to 'B' at 1.
    pushPresses({BUTTON_RIGHT, BUTTON_UP});
    pushPress(BUTTON_START);
    enterName("Name");
    EXPECT_TRUE(textDrawnAt(gScreen, 20, 105, "Q", FONT_ARIAL_11, gColorDarkGreen));
    EXPECT_TRUE(textDrawnAt(gScreen, 30, 105, "B", FONT_ARIAL_11, gColorBrightGreen));
    EXPECT_TRUE(textDrawnAt(gScreen, 40, 105, "S", FONT_ARIAL_11, gColorDarkGreen));
    EXPECT_STREQ("QRS", gNameBuffer);
}

// The other buttons, a B release and a user event are all ignored; only the B press closes the
// message.
TEST_F(Dialogs, ShowModalMessageClosesOnlyOnB) {
    drawTestPicture();
    SDL_Surface *picture = SDL_ConvertSurface(gScreen, gScreen->format, 0);
    pushPresses({BUTTON_X, BUTTON_START, BUTTON_UP, BUTTON_LEFT, BUTTON_A, BUTTON_L});
    pushRelease(BUTTON_B);
    SDL_Event other = SDL_Event();
    other.type = SDL_USEREVENT;
    SDL_PushEvent(&other);
    pushPress(BUTTON_B);
    pushPress(BUTTON_Y);
    EXPECT_EQ(0, showModalMessage("Not enough points to upgrade"));
    saveScreenshotIfAsked("modal_message");
    EXPECT_EQ(BUTTON_Y, nextPendingPress()) << "the presses after B stay queued";
    EXPECT_TRUE(panelOutlined());
    EXPECT_TRUE(buttonOutlined(30));
    EXPECT_TRUE(textDrawnAt(gScreen, 30, 105, "Not enough points to upgrade", FONT_NEUROPOL_12, gColorDarkGreen));
    EXPECT_TRUE(textDrawnAt(gScreen, 50, 135, "Ok", FONT_NEUROPOL_12, gColorDarkGreen));
    EXPECT_EQ(pixelAt(picture, 100, 60), pixelAt(gScreen, 100, 60));
    // (100, 60) is above the panel and unchanged; (200, 90) is inside it and darkened.
    EXPECT_NE(pixelAt(picture, 200, 90), pixelAt(gScreen, 200, 90));
    SDL_FreeSurface(picture);
}

// Only the second message is checked for legibility; the screen is filled black first, so the
// first panel is the only thing under it.
TEST_F(Dialogs, AMessageOverAMessageDarkensTheFirst) {
    // The asset loader shows "cannot open" and then the path, one over the other.
    fillSurface(gScreen, 0, 0, 0);
    pushPresses({BUTTON_B, BUTTON_B});
    showModalMessage("cannot open");
    showModalMessage("./textures/menu.png");
    saveScreenshotIfAsked("modal_message_twice");
    EXPECT_TRUE(textDrawnAt(gScreen, 30, 105, "./textures/menu.png", FONT_NEUROPOL_12, gColorDarkGreen));
}

// ".map" matches anywhere in a name, so "my_map.map.bak" is found. The second walk finds the same
// set, which shows the stream starts over after returning null at the end. A null stream gives
// null.
TEST(DirSearch, WalksTheEntriesContainingTheTextThenRewinds) {
    TempDir dir;
    for (const char *name : {"Level_One.map", "notes.txt", "my_map.map.bak", "Level_Two.map"}) writeFile(name, "");
    DIR *stream = opendir(".");
    ASSERT_NE(nullptr, stream);
    for (int walk = 0; walk < 2; walk++) {
        std::set<std::string> found;
        while (struct dirent *entry = findDirEntryContaining(stream, ".map")) found.insert(entry->d_name);
        EXPECT_EQ((std::set<std::string>{"Level_One.map", "my_map.map.bak", "Level_Two.map"}), found) << walk;
    }
    EXPECT_EQ(nullptr, findDirEntryContaining(stream, ".sav"));
    closedir(stream);
    EXPECT_EQ(nullptr, findDirEntryContaining(nullptr, ".map"));
}
