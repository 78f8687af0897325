// The two read-only screens of the options: the controls help with its two pages and the
// high-score table, driven with scripted presses.
#include <string>
#include <vector>

#include "game/high_scores.h"
#include "menu_fixture.h"
#include "menus/options.h"
#include "shell/settings.h"

namespace {

class InfoScreens : public MenuTest {};

// The first help page, drawn one line every 20 px from y 70.
const std::vector<std::string> INGAME_LINES = {
    "Ingame:",
    "Joystick - Move tank",
    "X/Y/B/A - Shoot",
    "Vol Up/Vol Down - Change weapon",
    "L - Buy buildings | Repair player",
    "Select - Buy units",
    "Start - Options",
    "R + Vol Up/Vol Down - Volume",
};
const std::vector<std::string> MENU_LINES = {
    "Menu:", "B - Confirm", "X - Back", "Joystick Right - Change option", "R + Vol Up/Vol Down - Volume",
};

// Expects each line at x 15, y 70 + 20 * index in dark green Arial 11, reports each missing line
// by its text, and returns whether all of them were there.
bool linesShown(SDL_Surface *picture, const std::vector<std::string> &lines) {
    bool all = true;
    for (size_t i = 0; i < lines.size(); i++) {
        bool shown = textAt(picture, 15, 70 + 20 * (int)i, lines[i], FONT_ARIAL_11, gColorDarkGreen);
        EXPECT_TRUE(shown) << lines[i];
        all = all && shown;
    }
    return all;
}

// The arrow image where the help draws it, at (300, 220).
bool arrowShown(SDL_Surface *picture, SDL_Surface *arrow) {
    // Compares every arrow pixel with the picture at (300, 220), skipping pixels in the arrow's
    // colour key, which are see-through.
    for (int y = 0; y < arrow->h; y++)
        for (int x = 0; x < arrow->w; x++) {
            unsigned value = pixelAt(arrow, x, y);
            if ((arrow->flags & SDL_SRCCOLORKEY) && value == arrow->format->colorkey) continue;
            if (pixelAt(picture, 300 + x, 220 + y) != value) return false;
        }
    return true;
}

}  // namespace

TEST_F(InfoScreens, ControlsHelpTurnsItsTwoPages) {
    releaseOpeningB();  // the B that opened the screen does not leave it
    scriptShot("controls_ingame");
    scriptTap(BUTTON_RIGHT);
    scriptShot("controls_menu");
    // None of these presses changes the menu page: right again, up, down, start, A and Y.
    scriptTaps({BUTTON_RIGHT, BUTTON_UP, BUTTON_DOWN, BUTTON_START, BUTTON_A, BUTTON_Y});
    scriptShot("controls_menu_again");
    scriptTap(BUTTON_LEFT);
    scriptShot("controls_ingame_again");
    scriptTap(BUTTON_B);
    // B leaves, and the screen returns 1.
    EXPECT_EQ(1, controlsScreen());
    for (const char *name : {"controls_ingame", "controls_ingame_again"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(linesShown(scriptPicture(name), INGAME_LINES));
        EXPECT_TRUE(arrowShown(scriptPicture(name), gArrowRight));
    }
    for (const char *name : {"controls_menu", "controls_menu_again"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(linesShown(scriptPicture(name), MENU_LINES));
        EXPECT_TRUE(arrowShown(scriptPicture(name), gArrowLeft));
        // y 170 is where the sixth ingame line would be; the menu page has only five lines, so
        // nothing of the ingame page may remain there.
        EXPECT_FALSE(textAt(scriptPicture(name), 15, 170, INGAME_LINES[5], FONT_ARIAL_11, gColorDarkGreen));
    }
    // Only the leaving B makes a confirm sound, and no press makes a move sound.
    EXPECT_EQ(1, confirmSounds());
    EXPECT_EQ(0, moveSounds());
}

TEST_F(InfoScreens, BothLeaveSilentlyWithX) {
    int (*const screens[])() = {controlsScreen, highScoresScreen};
    for (int (*screen)() : screens) {
        // Each screen starts a fresh script.
        scriptStart();
        releaseOpeningB();
        scriptTap(BUTTON_X);
        EXPECT_EQ(1, screen());
        // X leaves with no confirm sound.
        EXPECT_EQ(0, confirmSounds());
    }
}

TEST_F(InfoScreens, VolumeButtonsWorkWithRHeld) {
    int (*const screens[])() = {controlsScreen, highScoresScreen};
    for (int (*screen)() : screens) {
        scriptStart();
        gSettings.volume = 40;
        releaseOpeningB();
        // Volume up takes effect only while R is held.
        scriptPress(BUTTON_R);
        scriptPress(BUTTON_VOL_UP);
        scriptRelease(BUTTON_VOL_UP);
        scriptRelease(BUTTON_R);
        scriptTap(BUTTON_X);
        EXPECT_EQ(1, screen());
        EXPECT_GT(gSettings.volume, 40);
    }
}

TEST_F(InfoScreens, HighScoresShowTheTable) {
    struct Case {
        const char *name;
        const char *shot;
        HighScoreEntry entries[HIGH_SCORE_COUNT];
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a fresh table", "high_scores",
         {{"AAA", 0}, {"AAA", 0}, {"AAA", 0}, {"AAA", 0}, {"AAA", 0}},
         {"1: AAA - 0", "2: AAA - 0", "3: AAA - 0", "4: AAA - 0", "5: AAA - 0"}},
        {"scores above 2^31 show negative", "high_scores_above_2_31",
         {{"ZED", 4294967295u}, {"BOB", 2147483648u}, {"KIT", 90210}, {"AAA", 12}, {"AAA", 0}},
         {"1: ZED - -1", "2: BOB - -2147483648", "3: KIT - 90210", "4: AAA - 12", "5: AAA - 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scriptStart();
        silence();
        // The case's entries go straight into the live table that the screen draws.
        for (int i = 0; i < HIGH_SCORE_COUNT; i++) gHighScores[i] = c.entries[i];
        releaseOpeningB();
        scriptShot(c.shot);
        // These presses do nothing on this screen; only B leaves it.
        scriptTaps({BUTTON_UP, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT, BUTTON_START});
        scriptTap(BUTTON_B);
        EXPECT_EQ(1, highScoresScreen());
        // The header comes first, so the five entries start at y 90.
        std::vector<std::string> lines = {"High Scores:"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_TRUE(linesShown(scriptPicture(c.shot), lines));
        EXPECT_EQ(1, confirmSounds());
        EXPECT_EQ(0, moveSounds());
    }
}
