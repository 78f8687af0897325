// The options and debug options screens driven with scripted presses: what RIGHT does to each
// row's setting and what the settings file then holds, the cycles of the stepped rows, the list
// window, the left items, and the sounds each screen plays.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "menu_fixture.h"
#include "menus/options.h"
#include "shell/settings.h"

namespace {

// From the left column into the right one, down to the row, then RIGHT.
void changeRow(int row) {
    scriptTap(BUTTON_RIGHT);
    for (int i = 0; i < row; i++) scriptTap(BUTTON_DOWN);
    scriptTap(BUTTON_RIGHT);
}

// What saveSettings writes, removed again so that the next case starts from the defaults.
std::string savedSettings() {
    saveSettings();
    std::string contents = readFile(SETTINGS_FILE);
    unlink(SETTINGS_FILE);
    return contents;
}

// The settings file's line of a key.
std::string lineOf(const std::string &contents, const std::string &key) {
    size_t at = contents.find(key + " ");
    return at == std::string::npos ? "" : contents.substr(at, contents.find('\n', at) - at);
}

struct RowCase {
    int row;
    const char *label;     // the label after the change
    int Settings::*field;
    int before, after;
    const char *savedAs;   // the settings file's line afterwards, NULL for a setting it does not keep
};

class Options : public MenuTest {
protected:
    void expectRowChanges(int (*screen)(), const RowCase &c) {
        SCOPED_TRACE(c.label);
        scriptStart();
        loadSettings();  // the defaults: the fixture's folder has no settings file
        const std::string defaults = savedSettings();
        gSettings.*c.field = c.before;
        int savedVolume = gSettings.volume;
        changeRow(c.row);
        // Only the SDL type asks for a restart.
        if (c.field == &Settings::sdlType) {
            scriptShot("options_restart_message");
            scriptTap(BUTTON_B);
        }
        scriptShot("options_changed");
        scriptTap(BUTTON_X);
        EXPECT_EQ(1, screen());
        EXPECT_EQ(c.after, gSettings.*c.field);
        int place = c.row < 5 ? c.row : 4;
        EXPECT_TRUE(rightRow(scriptPicture("options_changed"), place, c.label));
        if (c.field == &Settings::sdlType) {
            EXPECT_TRUE(messageShown(scriptPicture("options_restart_message"), "Game will need to restart"));
        }
        if (c.field == &Settings::campaignMode) {
            EXPECT_EQ(c.after, gProfile.campaignMode);
        }
        if (c.field == &Settings::soundOn) {
            EXPECT_EQ(0, gSettings.volume) << "muted";
            EXPECT_EQ(savedVolume, gSettings.savedVolume);
        }
        std::string saved = savedSettings();
        if (c.savedAs) {
            std::string line = c.savedAs;
            EXPECT_EQ(line, lineOf(saved, line.substr(0, line.find(' '))));
        } else {
            EXPECT_EQ(defaults, saved) << "a setting the file does not keep";
        }
        EXPECT_EQ(0, moveSounds()) << "the right column moves silently";
    }
};

}  // namespace

TEST_F(Options, EachRowOfThePlayersScreenChangesItsSetting) {
    const RowCase cases[] = {
        {0, "Difficulty - 1", &Settings::difficulty, 0, 1, "Difficulty: 1"},
        {1, "Campaign - 0", &Settings::campaignMode, 1, 0, nullptr},
        {2, "Sound - 0", &Settings::soundOn, 1, 0, nullptr},
        {3, "Frame cap - 1", &Settings::frameCap, 0, 1, "Frame_Cap: 1"},
        {4, "Show FPS - 0", &Settings::showFps, 1, 0, "Show_Fps: 0"},
        {5, "Frame rate - 10", &Settings::frameRate, 60, 10, "FPS: 10"},
        {6, "Cheat - 0", &Settings::cheat, 1, 0, "Cheat: 0"},
        {7, "Player Ai - 1", &Settings::playerAi, 0, 1, nullptr},
        {8, "SDL type - 0", &Settings::sdlType, 1, 0, "SDL: 0"},
    };
    for (const RowCase &c : cases) expectRowChanges(optionsMenu, c);
}

TEST_F(Options, EachRowOfTheDebugScreenChangesItsSetting) {
    const RowCase cases[] = {
        {0, "Frame cap - 1", &Settings::frameCap, 0, 1, "Frame_Cap: 1"},
        {1, "Cheat - 0", &Settings::cheat, 1, 0, "Cheat: 0"},
        {2, "Difficulty - 1", &Settings::difficulty, 0, 1, "Difficulty: 1"},
        {3, "Ai - 1", &Settings::ai, 0, 1, "Ai: 1"},
        {4, "Debug - 2", &Settings::debug, 1, 2, "Debug: 2"},
        {5, "Show FPS - 0", &Settings::showFps, 1, 0, "Show_Fps: 0"},
        {6, "Exclude layer - 1", &Settings::excludeLayer, 0, 1, "Draw: 1"},
        {7, "Collision - 0", &Settings::collision, 1, 0, "Collision: 0"},
        {8, "Frame rate - 10", &Settings::frameRate, 60, 10, "FPS: 10"},
        {9, "SDL type - 0", &Settings::sdlType, 1, 0, "SDL: 0"},
        {10, "Volume - 50", &Settings::volume, 40, 50, nullptr},
        {11, "Disable AvoidU - 1", &Settings::disableAvoidU, 0, 1, nullptr},
        {12, "Disable AvoidW - 1", &Settings::disableAvoidW, 0, 1, nullptr},
        {13, "Disable Tagging - 1", &Settings::disableTagging, 0, 1, nullptr},
        {14, "Disable AttackU - 1", &Settings::disableAttackU, 0, 1, nullptr},
        {15, "Disable AttackB - 1", &Settings::disableAttackB, 0, 1, nullptr},
        {16, "Disable Unit States - 1", &Settings::disableUnitStates, 0, 1, nullptr},
        {17, "Disable Bullet Collision - 1", &Settings::disableBulletCollision, 0, 1, nullptr},
        {18, "Disable Path Search - 1", &Settings::disablePathSearch, 0, 1, nullptr},
        {19, "Search Type - 0", &Settings::searchType, 1, 0, nullptr},
        {20, "Campaign - 0", &Settings::campaignMode, 1, 0, nullptr},
    };
    for (const RowCase &c : cases) expectRowChanges(debugOptionsMenu, c);
}

TEST_F(Options, SteppedRowsCycle) {
    struct Case {
        const char *name;
        int (*screen)();
        int row;
        int Settings::*field;
        int start;
        std::vector<int> values;  // after each RIGHT
    };
    const Case cases[] = {
        {"frame rate from 60", optionsMenu, 5, &Settings::frameRate, 60, {10, 20}},
        {"frame rate off the tens", optionsMenu, 5, &Settings::frameRate, 25, {35, 45, 55, 65, 5, 15}},
        {"debug", debugOptionsMenu, 4, &Settings::debug, 4, {5, 0, 1}},
        {"exclude layer", debugOptionsMenu, 6, &Settings::excludeLayer, 3, {4, 0}},
        {"toggle from -1", optionsMenu, 0, &Settings::difficulty, -1, {0, 1, 0}},
        {"toggle from -2", optionsMenu, 0, &Settings::difficulty, -2, {-1, 0, 1}},
        {"toggle at the top of the range", optionsMenu, 0, &Settings::difficulty, INT_MAX, {0, 1}},
        {"frame rate at the top of the range", optionsMenu, 5, &Settings::frameRate, INT_MAX, {67, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scriptStart();
        gSettings.*c.field = c.start;
        std::vector<int> seen;
        scriptTap(BUTTON_RIGHT);
        for (int i = 0; i < c.row; i++) scriptTap(BUTTON_DOWN);
        for (size_t i = 0; i < c.values.size(); i++) {
            scriptTap(BUTTON_RIGHT);
            scriptCall([&] { seen.push_back(gSettings.*c.field); });
        }
        scriptTap(BUTTON_X);
        EXPECT_EQ(1, c.screen());
        EXPECT_EQ(c.values, seen);
    }
}

TEST_F(Options, DebugVolumeGoesToTheMixerUnscaled) {
    gSettings.volume = 40;
    std::vector<int> settings, mixer;
    changeRow(10);
    scriptCall([&] {
        settings.push_back(gSettings.volume);
        mixer.push_back(Mix_Volume(-1, -1));
    });
    for (int i = 0; i < 8; i++) {
        scriptTap(BUTTON_RIGHT);
        scriptCall([&] {
            settings.push_back(gSettings.volume);
            mixer.push_back(Mix_Volume(-1, -1));
        });
    }
    scriptShot("debug_options_volume");
    scriptTap(BUTTON_X);
    EXPECT_EQ(1, debugOptionsMenu());
    const std::vector<int> expected = {50, 60, 70, 80, 90, 100, 110, 120, 2};
    EXPECT_EQ(expected, settings);
    EXPECT_EQ(expected, mixer);
    EXPECT_TRUE(rightRow(scriptPicture("debug_options_volume"), 4, "Volume - 2"));
}

TEST_F(Options, TheListWindowAndItsArrow) {
    struct Case {
        const char *name;
        int (*screen)();
        int downs, ups;  // in the right column; DOWN on the last row stays
        int row;
        int first;  // the row at the top of the window
        bool arrow;
    };
    const Case cases[] = {
        {"options, first row", optionsMenu, 0, 0, 0, 0, true},
        {"options, last row", optionsMenu, 9, 0, 8, 4, false},
        {"options, back up from the last row", optionsMenu, 9, 1, 7, 3, true},
        {"debug, first row", debugOptionsMenu, 0, 0, 0, 0, false},
        {"debug, last row", debugOptionsMenu, 21, 0, 20, 16, false},
    };
    const std::vector<std::string> optionLabels = {"Difficulty - 0", "Campaign - 1", "Sound - 1", "Frame cap - 0",
                                                   "Show FPS - 1", "Frame rate - 60", "Cheat - 1", "Player Ai - 0",
                                                   "SDL type - 1"};
    const std::vector<std::string> debugLabels = {
        "Frame cap - 0", "Cheat - 1", "Difficulty - 0", "Ai - 0", "Debug - 1", "Show FPS - 1", "Exclude layer - 0",
        "Collision - 1", "Frame rate - 60", "SDL type - 1", "Volume - 40", "Disable AvoidU - 0",
        "Disable AvoidW - 0", "Disable Tagging - 0", "Disable AttackU - 0", "Disable AttackB - 0",
        "Disable Unit States - 0", "Disable Bullet Collision - 0", "Disable Path Search - 0", "Search Type - 1",
        "Campaign - 1"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scriptStart();
        loadSettings();
        scriptTap(BUTTON_RIGHT);
        for (int i = 0; i < c.downs; i++) scriptTap(BUTTON_DOWN);
        for (int i = 0; i < c.ups; i++) scriptTap(BUTTON_UP);
        std::string shot = (c.screen == optionsMenu ? "options_row_" : "debug_options_row_") + std::to_string(c.row);
        scriptShot(shot);
        scriptTap(BUTTON_X);
        EXPECT_EQ(1, c.screen());
        SDL_Surface *picture = scriptPicture(shot);
        const std::vector<std::string> &labels = c.screen == optionsMenu ? optionLabels : debugLabels;
        for (int place = 0; place < 5; place++) EXPECT_TRUE(rightRow(picture, place, labels[c.first + place])) << place;
        EXPECT_EQ(c.row - c.first, highlightedRow(picture));
        EXPECT_EQ(c.arrow, pixelAt(picture, 310, 171) == pixelAt(gArrowDown, 5, 3));
        EXPECT_EQ(c.screen == debugOptionsMenu, textAt(picture, 180, 20, "Options", FONT_NEUROPOL_12, gColorBlack));
        EXPECT_EQ(0, moveSounds());
    }
}

TEST_F(Options, LeftItemsAndTheirSounds) {
    struct Case {
        const char *name;
        int (*screen)();
        std::vector<int> presses;
        int lit;
        int moveSounds;
    };
    const Case cases[] = {
        {"options: down to Back and past it", optionsMenu, {BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN}, 2, 2},
        {"options: UP on the first item", optionsMenu, {BUTTON_UP}, 0, 0},
        {"options: down and up", optionsMenu, {BUTTON_DOWN, BUTTON_UP, BUTTON_UP}, 0, 2},
        {"debug: never a move sound", debugOptionsMenu, {BUTTON_DOWN, BUTTON_DOWN, BUTTON_UP, BUTTON_UP}, 0, 0},
        {"RIGHT, then LEFT keeps the item", optionsMenu, {BUTTON_DOWN, BUTTON_RIGHT, BUTTON_B, BUTTON_LEFT}, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scriptStart();
        silence();
        loadSettings();
        Settings before = gSettings;
        scriptTaps(c.presses);
        scriptShot("options_left_items");
        scriptTap(BUTTON_X);
        EXPECT_EQ(1, c.screen());
        SDL_Surface *picture = scriptPicture("options_left_items");
        const std::vector<std::string> items = c.screen == optionsMenu ? std::vector<std::string>{"Controls", "Scores", "Back"}
                                                                       : std::vector<std::string>{"Back", "Back"};
        for (int item = 0; item < (int)items.size(); item++)
            EXPECT_TRUE(leftItem(picture, item, items[item], item == c.lit)) << item;
        EXPECT_EQ(-1, highlightedRow(picture));
        EXPECT_EQ(c.moveSounds, moveSounds());
        EXPECT_EQ(0, confirmSounds()) << "B in the right column does nothing";
        EXPECT_EQ(0, memcmp(&before, &gSettings, sizeof before)) << "RIGHT in the left column changes nothing";
    }
}

TEST_F(Options, TheLeftItemsOpenTheirScreens) {
    scriptTap(BUTTON_B);  // Controls
    scriptShot("options_controls");
    scriptTap(BUTTON_X);
    scriptTaps({BUTTON_DOWN, BUTTON_B});  // Scores
    scriptShot("options_scores");
    scriptTap(BUTTON_B);
    scriptShot("options_after_scores");
    scriptTaps({BUTTON_DOWN, BUTTON_B});  // Back
    EXPECT_EQ(1, optionsMenu());
    EXPECT_TRUE(textAt(scriptPicture("options_controls"), 15, 70, "Ingame:", FONT_ARIAL_11, gColorDarkGreen));
    EXPECT_TRUE(textAt(scriptPicture("options_scores"), 15, 70, "High Scores:", FONT_ARIAL_11, gColorDarkGreen));
    EXPECT_TRUE(leftItem(scriptPicture("options_after_scores"), 1, "Scores", true));
    EXPECT_EQ(4, confirmSounds());
}

TEST_F(Options, TheDebugScreensFirstBackPlaysTheFinalLevel) {
    scriptTaps({BUTTON_RIGHT, BUTTON_DOWN, BUTTON_DOWN, BUTTON_LEFT});
    scriptTap(BUTTON_B);
    scriptShot("debug_options_after_final_level");
    scriptTaps({BUTTON_DOWN, BUTTON_B});
    EXPECT_EQ(1, debugOptionsMenu());
    EXPECT_EQ(1, menuCallLog().finalLevels);
    SDL_Surface *picture = scriptPicture("debug_options_after_final_level");
    EXPECT_TRUE(leftItem(picture, 0, "Back", true));
    EXPECT_TRUE(leftItem(picture, 1, "Back"));
    EXPECT_TRUE(rightRow(picture, 2, "Difficulty - 0")) << "the selection kept";
}

TEST_F(Options, TheOpeningBActsOnceMoreWhenStillHeld) {
    struct Case {
        const char *name;
        int (*screen)();
        int finalLevels;
    };
    const Case cases[] = {
        {"options: the controls help opens", optionsMenu, 0},
        {"debug: the final level is played", debugOptionsMenu, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scriptStart();
        menuCallLog().finalLevels = 0;
        gEvent = SDL_Event();
        gEvent.type = SDL_JOYBUTTONDOWN;
        gEvent.jbutton.button = BUTTON_B;
        scriptGap();  // no release by the end of the slide-in
        scriptShot("options_opening_b");
        scriptRelease(BUTTON_B);
        scriptTap(BUTTON_X);
        if (c.screen == optionsMenu) scriptTap(BUTTON_X);
        EXPECT_EQ(1, c.screen());
        EXPECT_EQ(c.finalLevels, menuCallLog().finalLevels);
        EXPECT_EQ(c.screen == optionsMenu,
                  textAt(scriptPicture("options_opening_b"), 15, 70, "Ingame:", FONT_ARIAL_11, gColorDarkGreen));
    }
}
