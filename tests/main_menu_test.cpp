// The main menu, the level map and the load-game screen, driven with scripted presses on a small
// game folder: the items, new and continued games, the campaign's and the free level lists with
// their window, travelling, saving and loading, and hostile folder entries.
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "game/save_files.h"
#include "menus/dialogs.h"
#include "menu_fixture.h"
#include "shell/settings.h"
#include "shell/ticks.h"

namespace {

// Uses the shared MenuTest setup unchanged; each test scripts its presses and shots before calling
// mainMenu, and then reads the pictures and counters.
class MainMenu : public MenuTest {};
class LevelMap : public MenuTest {
protected:
    // MenuTest::SetUp runs first, so the campaign mode set here is the one in force when a test
    // body starts. Tests of the free level list set campaignMode back to 0 themselves.
    void SetUp() override {
        MenuTest::SetUp();
        gProfile.campaignMode = 1;
    }
};
class LoadGame : public MenuTest {};

// Steps from the main menu into the level map: "New"/"Continue" is the first item.
const char *const LEVEL_NAMES[] = {"Level One", "Level Two", "Level Three", "Level Four", "Level Five",
                                   "Level Six", "Level Seven", "Level Eight", "Level Nine"};

// Samples nine pixels on a 3 x 3 grid (x 10, 160, 310 by y 10, 120, 230) and returns false at the
// first one that differs from the splash image. It is a spot check, not a full compare.
bool splashShown() {
    // The splash is the last picture: compare a few of its pixels with the image.
    for (int y : {10, 120, 230})
        for (int x : {10, 160, 310})
            if (pixelAt(gScreen, x, y) != pixelAt(gSplash, x, y)) return false;
    return true;
}

// The rows the picture shows at the five places of the window, "" where none of the candidates is.
std::vector<std::string> rowsShown(SDL_Surface *picture, const std::vector<std::string> &candidates) {
    // The last candidate that rightRow matches at a place wins. A place where none match stays "",
    // which is how empty or textless rows show up.
    std::vector<std::string> rows;
    for (int place = 0; place < 5; place++) {
        std::string found;
        for (const std::string &text : candidates)
            if (rightRow(picture, place, text)) found = text;
        rows.push_back(found);
    }
    return rows;
}

// The offset of 4 lands inside the 8 x 9 image. For place 2 the probe is (311, 112), compared with
// the pointer's own pixel at (4, 4).
bool pointerAt(SDL_Surface *picture, int place) {
    // The pointer image is 8 x 9 and stands at (307, 68 + 20 * place): its middle is not panel fill.
    return pixelAt(picture, 311, 72 + 20 * place) == pixelAt(gPointer, 4, 4);
}
// One probe pixel at (310, 171) against pixel (5, 3) of the down-arrow image. It tells whether
// rows lie below the five-row window.
bool arrowDownShown(SDL_Surface *picture) { return pixelAt(picture, 310, 171) == pixelAt(gArrowDown, 5, 3); }

// Writes a complete save of the current profile and campaign (as saveGame writes them).
void writeSave(const std::string &name, int points, int seconds) {
    writeFile("save/" + name + ".sav", name + "\n" + std::to_string(points) + "\n0\n0\n0\n0\n0\n1\n0\n0\n0\n0\n" +
                                           std::to_string(seconds) + "\n1\n");
    // The leading 2 is the value LoadsASave expects back in gMainCampaign.unlocked after loading.
    // It is followed by ten groups of three zero lines.
    std::string campaign = "2 ";
    for (int i = 0; i < 10; i++) campaign += "0\n0\n0\n";
    writeFile("save/" + name + "Main_Campaign.cap", campaign);
}

}  // namespace

TEST_F(MainMenu, MovesBetweenItsFourItemsAndLeavesThroughTheSplash) {
    // moveSounds counts only presses that actually moved the lit item. Four DOWNs from New
    // therefore give 3 sounds and stop on Exit (item 3).
    struct Case {
        const char *name;
        std::vector<int> presses;  // before the picture is taken
        int lit;                   // the item lit in the picture
        int moveSounds;
        int leaveWith;             // pressed after the picture
    };
    // X leaves the menu directly. B leaves only in the Exit case, where it selects Exit, so
    // exactly that case expects one confirm sound.
    const Case cases[] = {
        {"opens on the first item", {}, 0, 0, BUTTON_X},
        {"UP on the first item does nothing", {BUTTON_UP}, 0, 0, BUTTON_X},
        {"DOWN twice", {BUTTON_DOWN, BUTTON_DOWN}, 2, 2, BUTTON_X},
        {"DOWN on Exit does nothing", {BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN}, 3, 3, BUTTON_B},
        {"back up", {BUTTON_DOWN, BUTTON_DOWN, BUTTON_UP}, 1, 3, BUTTON_X},
        {"buttons without a use", {BUTTON_LEFT, BUTTON_RIGHT, BUTTON_START, BUTTON_A, BUTTON_Y}, 0, 0, BUTTON_X},
    };
    const char *const items[] = {"New", "Load", "Options", "Exit"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh script, so presses and shots from the previous case don't carry
        // over.
        scriptStart();
        silence();
        scriptTaps(c.presses);
        // The shot is taken after the case's presses and before the leaving press, so it shows the
        // item those presses lit.
        scriptShot("main_menu");
        scriptTap(c.leaveWith);
        // The time is read before mainMenu runs, so the elapsed ticks include the fade and the
        // splash shown on leaving.
        Uint32 start = tickCount();
        EXPECT_EQ(4, mainMenu());
        SDL_Surface *picture = scriptPicture("main_menu");
        ASSERT_NE(nullptr, picture);
        // Only the item at c.lit is expected lit; the other three must be drawn unlit.
        for (int item = 0; item < 4; item++) EXPECT_TRUE(leftItem(picture, item, items[item], item == c.lit)) << item;
        EXPECT_TRUE(textAt(picture, 280, 0, "V 1.00", FONT_ARIAL_11, gColorDarkGreen));
        EXPECT_EQ(c.moveSounds, moveSounds());
        EXPECT_EQ(c.leaveWith == BUTTON_B ? 1 : 0, confirmSounds());
        EXPECT_TRUE(splashShown());
        EXPECT_GE(tickCount() - start, 1000u + 100u) << "the splash shows for a second after the fade";
    }
}

// The first name entry starts from "AAA". Two UPs on the first letter give "CAA", START ends the
// entry, and RIGHT then B answers No to the tutorial.
TEST_F(MainMenu, NewAsksTheNameUntilALevelHasBeenPlayed) {
    // New: the name C, A, A and No to the tutorial; the level map; back in the main menu.
    snprintf(gNameBuffer, sizeof gNameBuffer, "AAA");
    scriptTap(BUTTON_B);
    scriptTaps({BUTTON_UP, BUTTON_UP, BUTTON_B, BUTTON_START});
    scriptTap(BUTTON_RIGHT);
    scriptPress(BUTTON_B);
    scriptGap();  // the answer takes every event pending with it
    scriptRelease(BUTTON_B);
    scriptShot("level_map_new");
    scriptTap(BUTTON_X);
    scriptShot("main_menu_after_new");
    // Still never played: New asks again.
    scriptTap(BUTTON_B);
    // One DOWN on the first letter gives the "ZAA" that the end of the test expects as the profile
    // name.
    scriptTaps({BUTTON_DOWN, BUTTON_B, BUTTON_START, BUTTON_RIGHT});
    scriptPress(BUTTON_B);
    scriptGap();
    scriptRelease(BUTTON_B);
    scriptTap(BUTTON_X);
    scriptTap(BUTTON_X);
    // The points are set just before the run so the final check can see that the second New
    // replaced them with a fresh profile.
    gProfile.points = 12;
    EXPECT_EQ(4, mainMenu());
    // Two new profiles are expected because the map was left with X both times without playing a
    // level.
    EXPECT_EQ(2, menuCallLog().newProfiles);
    EXPECT_STREQ("ZAA", gProfile.name);
    EXPECT_EQ(0, gProfile.points) << "a new profile";
    SDL_Surface *map = scriptPicture("level_map_new");
    EXPECT_TRUE(textAt(map, 280, 0, "CAA", FONT_ARIAL_11, gColorDarkGreen)) << "the name of the first new game";
    EXPECT_TRUE(leftItem(map, 0, "Travel", true));
    EXPECT_TRUE(leftItem(scriptPicture("main_menu_after_new"), 0, "New", true));
}

TEST_F(MainMenu, ContinueGoesStraightToTheLevelMap) {
    // A nonzero secondsPlayed makes the first item read Continue. B then opens the map with no
    // name entry, so no new profile is made.
    gProfile.secondsPlayed = 1;
    snprintf(gProfile.name, sizeof gProfile.name, "KIT");
    scriptShot("main_menu_continue");
    scriptTap(BUTTON_B);
    scriptShot("level_map_continue");
    scriptTap(BUTTON_X);
    scriptTap(BUTTON_X);
    EXPECT_EQ(4, mainMenu());
    EXPECT_EQ(0, menuCallLog().newProfiles);
    EXPECT_TRUE(leftItem(scriptPicture("main_menu_continue"), 0, "Continue", true));
    EXPECT_TRUE(textAt(scriptPicture("level_map_continue"), 280, 0, "KIT", FONT_ARIAL_11, gColorDarkGreen));
}

TEST_F(MainMenu, OptionsOpensTheDebugScreenWhileDebugIsSet) {
    // Options is item 2, two DOWNs from the top. Both 1 and 3 count as set, so any nonzero debug
    // value is expected to give the debug screen.
    for (int debug : {1, 0, 3}) {
        SCOPED_TRACE(debug);
        scriptStart();
        gSettings.debug = debug;
        scriptTaps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_B});
        scriptShot("options_from_main_menu");
        scriptTaps({BUTTON_X, BUTTON_X});
        EXPECT_EQ(4, mainMenu());
        SDL_Surface *picture = scriptPicture("options_from_main_menu");
        bool debugScreen = debug != 0;
        EXPECT_EQ(debugScreen, textAt(picture, 180, 20, "Options", FONT_NEUROPOL_12, gColorBlack));
        EXPECT_EQ(debugScreen, leftItem(picture, 0, "Back", true));
        EXPECT_EQ(!debugScreen, leftItem(picture, 0, "Controls", true));
    }
}

TEST_F(LevelMap, CampaignListsTheUnlockedLevelsInAScrollingWindow) {
    // Unlocked index 8 gives nine rows, Level One to Level Nine. The window holds five, so the
    // fifth DOWN scrolls the window.
    gMainCampaign.unlocked = 8;
    scriptShot("level_map");
    scriptTap(BUTTON_RIGHT);
    scriptShot("level_map_row_0");
    scriptTaps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN});
    scriptShot("level_map_row_4");
    scriptTap(BUTTON_DOWN);
    scriptShot("level_map_scrolled");
    scriptTaps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN});
    scriptShot("level_map_row_8");
    scriptTap(BUTTON_DOWN);
    scriptShot("level_map_down_on_last_row");
    // LEFT returns to the left column with Travel lit. B travels to the selected ninth row, and X
    // leaves the map.
    scriptTaps({BUTTON_LEFT, BUTTON_B, BUTTON_X});
    EXPECT_EQ(1, levelMapMenu());

    struct Expected {
        const char *picture;
        int first;      // the first level shown
        int place;      // of the selected row in the window
        bool arrow;
    };
    // Trace: four DOWNs reach place 4 with rows 0-4 shown. The next DOWN scrolls so first is 1.
    // Three more reach row 8 with first 4, which shows the last row, so the arrow disappears. A
    // DOWN on row 8 changes nothing.
    const Expected expected[] = {
        {"level_map", 0, 0, true},  {"level_map_row_0", 0, 0, true},  {"level_map_row_4", 0, 4, true},
        {"level_map_scrolled", 1, 4, true}, {"level_map_row_8", 4, 4, false}, {"level_map_down_on_last_row", 4, 4, false},
    };
    std::vector<std::string> names(std::begin(LEVEL_NAMES), std::end(LEVEL_NAMES));
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.picture);
        SDL_Surface *picture = scriptPicture(e.picture);
        ASSERT_NE(nullptr, picture);
        std::vector<std::string> rows = rowsShown(picture, names);
        for (int place = 0; place < 5; place++) EXPECT_EQ(LEVEL_NAMES[e.first + place], rows[place]);
        EXPECT_TRUE(pointerAt(picture, e.place));
        EXPECT_EQ(e.arrow, arrowDownShown(picture));
        // Only the opening picture has the left column active, so it highlights no row (-1) and
        // has Travel lit.
        bool rightActive = std::string(e.picture) != "level_map";
        EXPECT_EQ(rightActive ? e.place : -1, highlightedRow(picture));
        EXPECT_EQ(!rightActive, leftItem(picture, 0, "Travel", true));
    }
    EXPECT_EQ(std::vector<std::string>{"Level_Nine.map"}, menuCallLog().levelsPlayed);
    EXPECT_EQ(8, gMainCampaign.current);
    // Every UP or DOWN here was pressed in the right column, which is why no move sound is
    // expected.
    EXPECT_EQ(0, moveSounds()) << "the right column moves silently";
}

TEST_F(LevelMap, TravelPlaysTheSelectedLevelAndCountsTheRowsAgainAfterIt) {
    // A won level unlocks the next one; the map then offers it.
    menuCallLog().afterLevel = [] { gMainCampaign.unlocked++; };
    // Stdout is captured because the map prints one "chosen ==? row" line per row it compares.
    // Level Two is found only after comparing Level One first.
    testing::internal::CaptureStdout();
    // The list starts with a single row, so DOWN there stays on row 0.
    scriptTaps({BUTTON_RIGHT, BUTTON_DOWN});  // one row only: DOWN stays
    scriptTaps({BUTTON_LEFT, BUTTON_B});      // Level One
    scriptTaps({BUTTON_RIGHT, BUTTON_DOWN, BUTTON_LEFT, BUTTON_B});  // Level Two, unlocked by the first
    // Down past Back (the fourth DOWN stays), up to Upgrade, then down to Back.
    scriptTaps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_UP, BUTTON_UP});
    scriptShot("level_map_upgrade_lit");
    scriptTaps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_B});
    EXPECT_EQ(1, levelMapMenu());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ((std::vector<std::string>{"Level_One.map", "Level_Two.map"}), menuCallLog().levelsPlayed);
    EXPECT_EQ(1, gMainCampaign.current);
    EXPECT_EQ(2, gMainCampaign.unlocked);
    EXPECT_NE(std::string::npos, out.find("Level_One.map ==? Level_One.map\n"));
    EXPECT_NE(std::string::npos, out.find("Level_One.map ==? Level_Two.map\nLevel_Two.map ==? Level_Two.map\n"));
    EXPECT_TRUE(leftItem(scriptPicture("level_map_upgrade_lit"), 1, "Upgrade", true));
    // UP and DOWN of the left column sound only where the item moved: seven of the eight; the
    // right column never.
    EXPECT_EQ(7, moveSounds());
    // Three confirms: the two Travel presses and the final B on Back.
    EXPECT_EQ(3, confirmSounds());
}

TEST_F(LevelMap, CampaignWithoutAnUnlockedLevelCannotTravel) {
    struct Case {
        const char *name;
        int unlocked;
        bool campaign;
    };
    // An unlocked index of -1, or no campaign at all, leaves the campaign list with no rows.
    const Case cases[] = {
        {"damaged unlocked index", -1, true},
        {"no campaign", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scriptStart();
        gMainCampaign.unlocked = c.unlocked;
        gProfile.campaign = c.campaign ? &gMainCampaign : nullptr;
        // DOWN and Travel with no rows bring up the message instead of a level, and
        // gChosenLevelFile keeps its initial text.
        scriptTaps({BUTTON_RIGHT, BUTTON_DOWN, BUTTON_LEFT, BUTTON_B});
        scriptShot("cant_go_there_yet");
        // The first B dismisses the message; X then leaves the map.
        scriptTaps({BUTTON_B, BUTTON_X});
        EXPECT_EQ(1, levelMapMenu());
        EXPECT_TRUE(messageShown(scriptPicture("cant_go_there_yet"), "Cant go there yet"));
        EXPECT_FALSE(pointerAt(scriptPicture("cant_go_there_yet"), 0)) << "no rows, no pointer";
        EXPECT_TRUE(menuCallLog().levelsPlayed.empty());
        EXPECT_STREQ("No level chosen", gChosenLevelFile);
    }
}

TEST_F(LevelMap, OutsideTheCampaignEveryRegularLevelFileIsListedAndPlayedUnderItsFullName) {
    // Mode 0 lists the level folder instead of the campaign.
    gProfile.campaignMode = 0;
    for (const char *file : {"Level_One.map", "my_map.map.bak", "Complete.map", "Tutorial.map", ".map"})
        writeLevelFile(file);
    writeLevelFile("Level_One_Path.path");
    writeLevelFile("notes.txt");
    mkdir("levels/folder.map", 0755);
    mkfifo("levels/pipe.map", 0644);
    ASSERT_EQ(0, symlink("Tutorial.map", "levels/link.map"));
    ASSERT_EQ(0, symlink("missing", "levels/dangling.map"));
    // Expected from the folder entries: names containing ".map" that reach a regular file,
    // including one through a symlink. The folder, the pipe, the dangling link, the .path file and
    // the .txt file are left out.
    const std::vector<std::string> listed = {"Level_One.map", "my_map.map.bak", "Complete.map", "Tutorial.map",
                                             ".map", "link.map"};
    scriptShot("level_map_free");
    // Travel to each row in turn.
    for (int row = 0; row < 6; row++) {
        scriptTap(BUTTON_RIGHT);
        if (row == 5) scriptShot("level_map_free_last");
        scriptTaps({BUTTON_LEFT, BUTTON_B});
        if (row < 5) scriptTaps({BUTTON_RIGHT, BUTTON_DOWN, BUTTON_LEFT});
    }
    scriptTap(BUTTON_X);
    EXPECT_EQ(1, levelMapMenu());

    std::vector<std::string> played = menuCallLog().levelsPlayed;
    ASSERT_EQ(6u, played.size());
    // Compared as sets because the folder's listing order is not fixed.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), std::set<std::string>(played.begin(), played.end()));
    // Shown text turns underscores into spaces and drops the last four characters.
    // "my_map.map.bak" shows as "my map.map", and ".map" shows as nothing.
    std::vector<std::string> rows = rowsShown(scriptPicture("level_map_free"),
                                              {"Level One", "my map.map", "Complete", "Tutorial", "link"});
    std::vector<std::string> blankFirst = rowsShown(scriptPicture("level_map_free_last"), {"Level One", "my map.map", "Complete", "Tutorial", "link"});
    std::multiset<std::string> shown(rows.begin(), rows.end());
    // In the scrolled picture, place 4 holds the sixth entry, the only one not shown in the first
    // picture.
    shown.insert(blankFirst[4]);
    // Five rows in the window, the sixth after scrolling; the file ".map" is a row without text.
    EXPECT_EQ((std::multiset<std::string>{"", "Level One", "my map.map", "Complete", "Tutorial", "link"}), shown);
    EXPECT_TRUE(arrowDownShown(scriptPicture("level_map_free")));
    EXPECT_FALSE(arrowDownShown(scriptPicture("level_map_free_last")));
}

TEST_F(LevelMap, ALongFileNameShowsCutAndIsPlayedWhole) {
    gProfile.campaignMode = 0;
    // The longest name a folder can hold.
    std::string name = "Long_" + std::string(246, 'n') + ".map";
    ASSERT_EQ(255u, name.size());
    writeLevelFile(name);
    // The pointer stands where the row's text runs on.
    SDL_Surface *pointer = gPointer;
    // With gPointer null no pointer is drawn, so the tail of the text stays readable in the shot.
    // It is restored after the run.
    gPointer = nullptr;
    scriptShot("level_map_long_name");
    scriptTaps({BUTTON_B, BUTTON_X});
    EXPECT_EQ(1, levelMapMenu());
    gPointer = pointer;
    ASSERT_EQ(1u, menuCallLog().levelsPlayed.size());
    EXPECT_EQ(name, menuCallLog().levelsPlayed[0]);
    // 254 characters fit the row's buffer; the last four of them are taken for the extension.
    EXPECT_TRUE(rightRow(scriptPicture("level_map_long_name"), 0, "Long " + std::string(245, 'n')));
}

TEST_F(LevelMap, AFolderThatCannotBeOpenedIsAnEmptyList) {
    gProfile.campaignMode = 0;
    // Removing the folder makes it impossible to open, so the list is empty.
    rmdir("levels");
    // With no rows, Travel plays whatever file was chosen before, which is set here.
    snprintf(gChosenLevelFile, sizeof gChosenLevelFile, "Level_Two.map");
    scriptTaps({BUTTON_RIGHT, BUTTON_DOWN});
    scriptShot("level_map_no_folder");
    scriptTaps({BUTTON_LEFT, BUTTON_B, BUTTON_X});
    EXPECT_EQ(1, levelMapMenu());
    EXPECT_EQ(std::vector<std::string>{"Level_Two.map"}, menuCallLog().levelsPlayed) << "the level chosen before";
    EXPECT_FALSE(pointerAt(scriptPicture("level_map_no_folder"), 0));
    // The right column is still active with row 0 highlighted even though no row exists.
    EXPECT_EQ(0, highlightedRow(scriptPicture("level_map_no_folder")));
}

TEST_F(LevelMap, FilesAddedWhileOpenAreShownButNotCounted) {
    gProfile.campaignMode = 0;
    writeLevelFile("A.map");
    // B.map appears after the entries were counted but before drawing. The count stays at one
    // while both names can be drawn.
    scriptCall([] { writeLevelFile("B.map"); });
    scriptTaps({BUTTON_RIGHT, BUTTON_DOWN});  // one entry was counted: DOWN stays
    scriptShot("level_map_added");
    scriptTaps({BUTTON_LEFT, BUTTON_B, BUTTON_X});
    EXPECT_EQ(1, levelMapMenu());
    std::vector<std::string> rows = rowsShown(scriptPicture("level_map_added"), {"A", "B"});
    EXPECT_EQ(std::multiset<std::string>({"A", "B", "", "", ""}), std::multiset<std::string>(rows.begin(), rows.end()));
    EXPECT_EQ(0, highlightedRow(scriptPicture("level_map_added")));
    ASSERT_EQ(1u, menuCallLog().levelsPlayed.size());
    // Travel plays the first drawn row, whichever name the folder listed first.
    EXPECT_EQ(rows[0] + ".map", menuCallLog().levelsPlayed[0]);
}

TEST_F(LevelMap, SaveWritesTheGameAndUpgradeOpensTheUpgrades) {
    snprintf(gProfile.name, sizeof gProfile.name, "SAM");
    gProfile.points = 9;
    // Save is left item 2. Its file is expected to match writeSave's layout with 9 points and 0
    // seconds.
    scriptTaps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_B});
    scriptShot("game_saved");
    scriptTap(BUTTON_B);
    // After the message is dismissed, UP from Save reaches Upgrade. The two Xs leave the upgrades
    // screen and then the map.
    scriptTaps({BUTTON_UP, BUTTON_B});
    scriptShot("upgrades_from_map");
    scriptTaps({BUTTON_X, BUTTON_X});
    EXPECT_EQ(1, levelMapMenu());
    EXPECT_TRUE(messageShown(scriptPicture("game_saved"), "Game saved."));
    EXPECT_EQ("SAM\n9\n0\n0\n0\n0\n0\n1\n0\n0\n0\n0\n0\n1\n", readFile("save/SAM.sav"));
    EXPECT_FALSE(readFile("save/SAMMain_Campaign.cap").empty());
    EXPECT_TRUE(rightRow(scriptPicture("upgrades_from_map"), 0, "Player"));
    EXPECT_TRUE(leftItem(scriptPicture("upgrades_from_map"), 0, "Back", true));
}

TEST_F(LoadGame, LoadsASaveAndTheMainMenuThenOffersContinue) {
    writeSave("BOB", 7, 100);
    // Load is main-menu item 1; B on Select loads the only listed save.
    scriptTaps({BUTTON_DOWN, BUTTON_B});
    scriptShot("load_game");
    scriptTap(BUTTON_B);  // Select
    scriptShot("loaded_save");
    // This B dismisses the message. Back in the main menu, the loaded 100 seconds of play make
    // item 0 read Continue, and Load stays lit.
    scriptTap(BUTTON_B);
    scriptShot("main_menu_loaded");
    scriptTap(BUTTON_X);
    EXPECT_EQ(4, mainMenu());
    EXPECT_STREQ("BOB", gProfile.name);
    EXPECT_EQ(7, gProfile.points);
    EXPECT_EQ(2, gMainCampaign.unlocked);
    SDL_Surface *load = scriptPicture("load_game");
    EXPECT_TRUE(leftItem(load, 0, "Select", true));
    EXPECT_TRUE(leftItem(load, 1, "Back"));
    EXPECT_TRUE(rightRow(load, 0, "BOB.sav"));
    EXPECT_TRUE(pointerAt(load, 0));
    EXPECT_FALSE(arrowDownShown(load));
    EXPECT_TRUE(messageShown(scriptPicture("loaded_save"), "Loaded save."));
    EXPECT_TRUE(leftItem(scriptPicture("main_menu_loaded"), 0, "Continue"));
    EXPECT_TRUE(leftItem(scriptPicture("main_menu_loaded"), 1, "Load", true));
}

TEST_F(LoadGame, WithoutSavesSelectSaysSoAndLeaves) {
    for (bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "empty folder" : "no folder");
        scriptStart();
        // A folder holding only a non-.sav file and a missing folder are both expected to list
        // nothing.
        if (folder) writeFile("save/notes.txt", "not a save\n");
        else system("rm -rf save");
        scriptTap(BUTTON_B);
        scriptShot("no_saves");
        scriptTap(BUTTON_B);
        EXPECT_EQ(1, loadGameMenu());
        EXPECT_TRUE(messageShown(scriptPicture("no_saves"), "No saves to select"));
    }
}

TEST_F(LoadGame, AFailedLoadKeepsTheScreenWithItsSelection) {
    // Three lines where the save layout has fourteen, so reading fails.
    writeFile("save/BAD.sav", "BAD\n1\n2\n");  // numbers missing
    // The profile is reset first so the later name check shows the failed load left it as it was.
    initProfile(&gProfile);
    const std::string before = readFile("save/BAD.sav");
    // RIGHT then LEFT selects row 0 and returns to Select before pressing it.
    scriptTaps({BUTTON_RIGHT, BUTTON_LEFT, BUTTON_B});
    scriptShot("could_not_read_save");
    scriptTap(BUTTON_B);
    scriptShot("load_game_after_failure");
    scriptTap(BUTTON_X);
    EXPECT_EQ(1, loadGameMenu());
    EXPECT_TRUE(messageShown(scriptPicture("could_not_read_save"), "Could not read save (BAD.sav)."));
    SDL_Surface *after = scriptPicture("load_game_after_failure");
    // After the message, the screen stays open with Select lit and the row still listed.
    EXPECT_TRUE(leftItem(after, 0, "Select", true));
    EXPECT_TRUE(rightRow(after, 0, "BAD.sav"));
    EXPECT_STREQ("AAA", gProfile.name);
    EXPECT_EQ(before, readFile("save/BAD.sav"));
}

TEST_F(LoadGame, OnlyRegularFilesAreListedAndOpened) {
    writeSave("ABC", 3, 50);
    // A directory and a pipe named like saves must not be listed, so only one row exists and DOWN
    // stays.
    mkdir("save/x.sav", 0755);
    mkfifo("save/y.sav", 0644);
    scriptTap(BUTTON_RIGHT);
    scriptShot("load_game_hostile");
    scriptTap(BUTTON_DOWN);  // one entry: stays
    scriptTaps({BUTTON_LEFT, BUTTON_B});
    scriptTap(BUTTON_B);  // "Loaded save."
    EXPECT_EQ(1, loadGameMenu());
    EXPECT_STREQ("ABC", gProfile.name);
    std::vector<std::string> rows = rowsShown(scriptPicture("load_game_hostile"), {"ABC.sav", "x.sav", "y.sav"});
    EXPECT_EQ((std::vector<std::string>{"ABC.sav", "", "", "", ""}), rows);
    EXPECT_EQ(0, highlightedRow(scriptPicture("load_game_hostile")));
}

TEST_F(LoadGame, ANameLongerThanTheLoadBufferIsNotFound) {
    // 251 + 4 = 255 characters. Only 254 are taken, so the looked-up name ends in ".sa" and no
    // file matches.
    std::string name = std::string(251, 'S') + ".sav";
    writeFile("save/" + name, "SSS\n");
    scriptTap(BUTTON_B);
    scriptShot("save_name_too_long");
    scriptTaps({BUTTON_B, BUTTON_X});
    EXPECT_EQ(1, loadGameMenu());
    // 254 of the 255 characters were taken for the name to load.
    EXPECT_TRUE(messageShown(scriptPicture("save_name_too_long"), "Could not find save (" + name.substr(0, 254) + ")."));
}

TEST_F(LoadGame, FilesRemovedWhileOpenLeaveTheCountAndTheLastDrawnName) {
    writeSave("ONE", 1, 1);
    writeSave("TWO", 2, 2);
    // Both saves vanish after being counted, so the window keeps two rows to move between but
    // draws no names.
    scriptCall([] {
        unlink("save/ONE.sav");
        unlink("save/TWO.sav");
    });
    scriptTaps({BUTTON_RIGHT, BUTTON_DOWN});  // two rows were counted
    scriptShot("load_game_emptied");
    scriptTaps({BUTTON_LEFT, BUTTON_B});
    scriptShot("load_game_gone");
    scriptTaps({BUTTON_B, BUTTON_X});
    EXPECT_EQ(1, loadGameMenu());
    // DOWN still moves to row 1 because two rows were counted; no pointer is drawn there.
    EXPECT_EQ(1, highlightedRow(scriptPicture("load_game_emptied")));
    EXPECT_FALSE(pointerAt(scriptPicture("load_game_emptied"), 1)) << "no rows left to point at";
    // The name drawn last as selected, that of the first row.
    SDL_Surface *gone = scriptPicture("load_game_gone");
    // Either name may be the one left from drawing, since the folder's order is not fixed.
    EXPECT_TRUE(messageShown(gone, "Could not find save (ONE.sav).") || messageShown(gone, "Could not find save (TWO.sav)."));
}

TEST_F(LoadGame, SevenSavesScrollTheWindow) {
    for (const char *name : {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG"}) writeSave(name, 0, 0);
    const std::vector<std::string> names = {"AAA.sav", "BBB.sav", "CCC.sav", "DDD.sav", "EEE.sav", "FFF.sav", "GGG.sav"};
    scriptTap(BUTTON_RIGHT);
    scriptShot("load_game_first");
    // Six DOWNs reach the seventh save and the seventh stays. The window then shows saves 3-7, so
    // first is 2 and the pointer sits at place 4.
    scriptTaps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN});
    scriptShot("load_game_seventh");
    scriptTap(BUTTON_X);
    EXPECT_EQ(1, loadGameMenu());
    SDL_Surface *first = scriptPicture("load_game_first");
    SDL_Surface *seventh = scriptPicture("load_game_seventh");
    std::vector<std::string> top = rowsShown(first, names);
    std::vector<std::string> bottom = rowsShown(seventh, names);
    // The folder's order: the last view is the first one moved down by two rows.
    EXPECT_EQ(top[2], bottom[0]);
    EXPECT_EQ(top[4], bottom[2]);
    std::set<std::string> all(top.begin(), top.end());
    all.insert(bottom.begin(), bottom.end());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), all);
    EXPECT_TRUE(arrowDownShown(first));
    EXPECT_FALSE(arrowDownShown(seventh));
    EXPECT_TRUE(pointerAt(seventh, 4));
    EXPECT_EQ(4, highlightedRow(seventh));
}
