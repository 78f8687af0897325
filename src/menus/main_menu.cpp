// The main menu, the level map and the load-game screen: where a game is started, continued,
// loaded, saved and left.
#include "menus/main_menu.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "game/campaign.h"
#include "game/final_level.h"
#include "game/play.h"
#include "menus/dialogs.h"
#include "menus/dir_search.h"
#include "menus/options.h"
#include "menus/screen_loop.h"
#include "menus/two_column.h"
#include "menus/upgrades.h"
#include "platform/console.h"
#include "render/camera.h"
#include "render/floating_text.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/ticks.h"

MenuCalls gMenuCalls = {newProfile, playLevel, playFinalLevel};

void resetMenuCalls() { gMenuCalls = {newProfile, playLevel, playFinalLevel}; }

namespace {

// The main menu: one column of four items and no panel.
enum MainItem {
    MAIN_NEW = 0,  // "New", or "Continue" once the profile has played
    MAIN_LOAD = 1,
    MAIN_OPTIONS = 2,
    MAIN_EXIT = 3,
};
const int MAIN_ITEM_COUNT = 4;
const char *const VERSION_TEXT = "V 1.00";
const int CORNER_TEXT_X = 280;  // the version, and the player's name on the level map
const int CORNER_TEXT_Y = 0;
const int LEAVE_FADE_RATE = 750;  // alpha units per second
const int LEAVE_FADE_HOLD_MS = 100;
const Uint32 SPLASH_MS = 1000;
const int MAIN_MENU_LEFT = 4;  // what mainMenu returns when the player leaves

// The level map's left items.
enum MapItem {
    MAP_TRAVEL = 0,
    MAP_UPGRADE = 1,
    MAP_SAVE = 2,
    MAP_BACK = 3,
};
const int MAP_ITEM_COUNT = 4;
const char *const MAP_ITEMS[MAP_ITEM_COUNT] = {"Travel", "Upgrade", "Save", "Back"};
const char *const LEVELS_FOLDER = "./levels/";
const char *const LEVEL_EXTENSION = ".map";
const int ROW_TEXT_SIZE = 255;  // bytes: one row's text on the level map

// The load-game screen's left items.
enum LoadItem {
    LOAD_SELECT = 0,
    LOAD_BACK = 1,
};
const int LOAD_ITEM_COUNT = 2;
const char *const LOAD_ITEMS[LOAD_ITEM_COUNT] = {"Select", "Back"};
const char *const SAVES_FOLDER = "./save/";
const char *const SAVE_EXTENSION = ".sav";
const int LOAD_NAME_SIZE = 255;  // bytes: 254 characters of the selected save's name

void blitToScreen(SDL_Surface *image, int x, int y) { blitAt((Sint16)x, (Sint16)y, image, gScreen, nullptr); }

void drawItem(const char *text, int item) {
    drawText(text, LEFT_ITEM_X, gMenuItemY[item], gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);
}

// Main menu

void drawMainMenu() {
    blitToScreen(gMenuBackground, 0, 0);
    drawText(VERSION_TEXT, CORNER_TEXT_X, CORNER_TEXT_Y, gScreen, &gColorDarkGreen, FONT_ARIAL_11);
    drawItem(gProfile.secondsPlayed == 0 ? "New" : "Continue", MAIN_NEW);
    drawItem("Load", MAIN_LOAD);
    drawItem("Options", MAIN_OPTIONS);
    drawItem("Exit", MAIN_EXIT);
}

void runMainItem(int item) {
    switch (item) {
    case MAIN_NEW:
        // A profile that has never played asks for its name first; one that has goes on.
        if (gProfile.secondsPlayed == 0) gMenuCalls.newProfile();
        levelMapMenu();
        break;
    case MAIN_LOAD:
        loadGameMenu();
        break;
    case MAIN_OPTIONS:
        if (gSettings.debug != 0) debugOptionsMenu();
        else optionsMenu();
        break;
    default:
        break;
    }
}

int leaveGame() {
    fadeToBlack(LEAVE_FADE_RATE, LEAVE_FADE_HOLD_MS);
    blitToScreen(gSplash, 0, 0);
    presentScreen();
    sleepTicks(SPLASH_MS);
    return MAIN_MENU_LEFT;
}

// File lists

// The entries of one directory stream that a list shows: regular files whose name contains the
// extension. A folder that could not be opened is an empty list.
struct FileList {
    DIR *dir;
    const char *extension;
};

FileList openFileList(const char *folder, const char *extension) {
    FileList list = {opendir(folder), extension};
    if (!list.dir) printf("Could not open %s\n", folder);
    return list;
}

void closeFileList(FileList *list) {
    if (list->dir) closedir(list->dir);
    list->dir = nullptr;
}

// Only a plain file may be listed, since whatever is listed gets opened: a folder of that name
// would be opened as well, and opening a named pipe blocks until someone writes to it.
int isRegularEntry(DIR *dir, const struct dirent *entry) {
    struct stat status;
    if (fstatat(dirfd(dir), entry->d_name, &status, 0) != 0) return 0;
    return S_ISREG(status.st_mode);
}

// The next entry of the list, or NULL at its end, where the stream has been rewound for the
// next walk.
const struct dirent *nextListed(const FileList &list) {
    if (!list.dir) return nullptr;
    while (const struct dirent *entry = findDirEntryContaining(list.dir, list.extension))
        if (isRegularEntry(list.dir, entry)) return entry;
    return nullptr;
}

int countListed(const FileList &list) {
    int count = 0;
    while (nextListed(list)) count++;
    return count;
}

// How one list draws its rows: the level map drops the extension and shows '_' as spaces; both
// copy the selected entry's file name into their chosen-name buffer.
struct RowStyle {
    int levelNames;
    char *chosen;
    size_t chosenSize;
};

void drawListRow(const char *fileName, int windowRow, int selected, const RowStyle &style) {
    char text[ROW_TEXT_SIZE];
    // A bounded copy: a name longer than the buffer shows cut.
    snprintf(text, sizeof text, "%s", fileName);
    if (style.levelNames) {
        size_t length = strlen(text);
        text[length >= strlen(LEVEL_EXTENSION) ? length - strlen(LEVEL_EXTENSION) : 0] = '\0';
        for (char *c = text; *c; c++)
            if (*c == '_') *c = ' ';
    }
    // A file called just ".map" has no name left to show.
    if (text[0]) drawText(text, RIGHT_ROW_X, rightRowY(windowRow), gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);
    if (selected) snprintf(style.chosen, style.chosenSize, "%s", fileName);
}

// What a list window drew: its rows, and whether entries lie below them.
struct WindowDrawn {
    int rows;
    int below;
};

WindowDrawn drawDirectoryWindow(const FileList &list, int selected, const RowStyle &style) {
    WindowDrawn drawn = {0, 0};
    int first = listWindowFirst(selected);
    int index = 0;
    // The walk runs to the end of the stream, which rewinds it for the next redraw.
    while (const struct dirent *entry = nextListed(list)) {
        if (index >= first + RIGHT_WINDOW_ROWS) {
            drawn.below = 1;
        } else if (index >= first) {
            drawListRow(entry->d_name, index - first, index == selected, style);
            drawn.rows++;
        }
        index++;
    }
    return drawn;
}

// The campaign's playable levels: the first Campaign::unlocked + 1 of its level files.
int campaignEntryCount(const Campaign *campaign) {
    if (!campaign || campaign->unlocked < 0) return 0;
    return campaign->unlocked < CAMPAIGN_MAX_LEVELS ? campaign->unlocked + 1 : CAMPAIGN_MAX_LEVELS;
}

WindowDrawn drawCampaignWindow(const Campaign *campaign, int selected, const RowStyle &style) {
    WindowDrawn drawn = {0, 0};
    int count = campaignEntryCount(campaign);
    int first = listWindowFirst(selected);
    for (int i = first; i < count && i < first + RIGHT_WINDOW_ROWS; i++) {
        drawListRow(campaign->levelFiles[i], i - first, i == selected, style);
        drawn.rows++;
    }
    drawn.below = first + RIGHT_WINDOW_ROWS < count;
    return drawn;
}

void drawListSigns(WindowDrawn drawn, int selected) {
    if (drawn.rows > 0) drawListPointer(selected);
    if (drawn.below) drawMoreRowsArrow();
}

// What a press in a file list chose: a left item confirmed with B, or one of these.
const int CHOSE_NOTHING = -1;
const int CHOSE_LEAVE = -2;  // X in either column

// One press of either file list. UP and DOWN move the left column with the move sound, the right
// column silently, and at an end nothing moves or sounds; B acts only in the left column.
int takeFileListPress(TwoColumnMenu &menu) {
    switch (menu.loop.nextPress()) {
    case BUTTON_UP:
        if (menu.moveUp() && menu.column == 0) playMoveSound();
        return CHOSE_NOTHING;
    case BUTTON_DOWN:
        if (menu.moveDown() && menu.column == 0) playMoveSound();
        return CHOSE_NOTHING;
    case BUTTON_LEFT:
        menu.selectColumn(0);
        return CHOSE_NOTHING;
    case BUTTON_RIGHT:
        menu.selectColumn(1);
        return CHOSE_NOTHING;
    case BUTTON_B:
        if (menu.column != 0) return CHOSE_NOTHING;
        playConfirmSound();
        return menu.leftItem;
    case BUTTON_X:
        return CHOSE_LEAVE;
    default:
        return CHOSE_NOTHING;
    }
}

// Level map

int levelEntryCount(const FileList &levels) {
    return gProfile.campaignMode ? campaignEntryCount(gProfile.campaign) : countListed(levels);
}

void drawLevelMap(const TwoColumnMenu &menu, const FileList &levels) {
    drawMenuBackdrop();
    drawText(gProfile.name, CORNER_TEXT_X, CORNER_TEXT_Y, gScreen, &gColorDarkGreen, FONT_ARIAL_11);
    for (int i = 0; i < MAP_ITEM_COUNT; i++) drawItem(MAP_ITEMS[i], i);
    // Drawing the selected row chooses the level that "Travel" plays.
    const RowStyle style = {1, gChosenLevelFile, sizeof gChosenLevelFile};
    WindowDrawn drawn = gProfile.campaignMode ? drawCampaignWindow(gProfile.campaign, menu.rightRow, style)
                                              : drawDirectoryWindow(levels, menu.rightRow, style);
    drawListSigns(drawn, menu.rightRow);
}

// In the campaign only its unlocked levels may be played; the one chosen becomes the current.
void travel(TwoColumnMenu &menu) {
    if (!gProfile.campaignMode) {
        gMenuCalls.playLevel();
        return;
    }
    Campaign *campaign = gProfile.campaign;
    int count = campaignEntryCount(campaign);
    for (int i = 0; i < count; i++) {
        printf("%.*s ==? %s\n", CAMPAIGN_FILE_NAME_SIZE, campaign->levelFiles[i], gChosenLevelFile);
        if (strncmp(campaign->levelFiles[i], gChosenLevelFile, CAMPAIGN_FILE_NAME_SIZE) != 0) continue;
        campaign->current = i;
        gMenuCalls.playLevel();
        // The level may have unlocked the next one.
        menu.rightCount = campaignEntryCount(gProfile.campaign);
        return;
    }
    showModalMessage("Cant go there yet");
}

int runLevelMap(TwoColumnMenu &menu, const FileList &levels) {
    for (;;) {
        if (menu.loop.dirty) {
            drawLevelMap(menu, levels);
            if (menu.present()) return 1;
        }
        switch (takeFileListPress(menu)) {
        case CHOSE_NOTHING:
            continue;
        case MAP_TRAVEL:
            travel(menu);
            break;
        case MAP_UPGRADE:
            upgradeMenu();
            break;
        case MAP_SAVE:
            saveGame();
            break;
        default:  // "Back" or X
            return menu.leave();
        }
        menu.loop.dirty = 1;
    }
}

// Load game

void drawLoadGame(const TwoColumnMenu &menu, const FileList &saves, char *loadName) {
    drawMenuBackdrop();
    for (int i = 0; i < LOAD_ITEM_COUNT; i++) drawItem(LOAD_ITEMS[i], i);
    const RowStyle style = {0, loadName, LOAD_NAME_SIZE};
    drawListSigns(drawDirectoryWindow(saves, menu.rightRow, style), menu.rightRow);
}

int runLoadGame(TwoColumnMenu &menu, const FileList &saves) {
    // Empty until a row has been drawn as selected; loading an empty name fails like a missing file.
    char loadName[LOAD_NAME_SIZE] = "";
    for (;;) {
        if (menu.loop.dirty) {
            drawLoadGame(menu, saves, loadName);
            if (menu.present()) return 1;
        }
        int chosen = takeFileListPress(menu);
        if (chosen == CHOSE_NOTHING) continue;
        if (chosen != LOAD_SELECT) return menu.leave();  // "Back" or X
        if (menu.rightCount == 0) {
            showModalMessage("No saves to select");
            return menu.leave();
        }
        if (loadSavedGame(loadName)) return menu.leave();
        menu.loop.dirty = 1;
    }
}

}  // namespace

int mainMenu() {
    ScreenLoop loop;
    loop.start();
    const HighlightPair pair = textHighlight();
    int item = MAIN_NEW;
    for (;;) {
        if (loop.dirty) {
            drawMainMenu();
            SDL_Rect rect = leftItemRect(item);
            // The program ends after the menu whatever it returns: without the fade and splash.
            if (loop.present(&rect, pair)) return 1;
        }
        switch (loop.nextPress()) {
        case BUTTON_UP:
            if (item > 0) {
                playMoveSound();
                item--;
                loop.dirty = 1;
            }
            break;
        case BUTTON_DOWN:
            if (item < MAIN_ITEM_COUNT - 1) {
                playMoveSound();
                item++;
                loop.dirty = 1;
            }
            break;
        case BUTTON_B:
            playConfirmSound();
            if (item == MAIN_EXIT) return leaveGame();
            runMainItem(item);
            loop.dirty = 1;
            break;
        case BUTTON_X:
            return leaveGame();
        default:
            break;
        }
    }
}

int levelMapMenu() {
    FileList levels = openFileList(LEVELS_FOLDER, LEVEL_EXTENSION);
    TwoColumnMenu menu;
    // The rows the right column may select are counted once, here (and again after a campaign
    // level was played): files added or removed meanwhile change the rows shown, not the count.
    menu.start(MAP_ITEM_COUNT, levelEntryCount(levels));
    int result = runLevelMap(menu, levels);
    closeFileList(&levels);
    return result;
}

int loadGameMenu() {
    FileList saves = openFileList(SAVES_FOLDER, SAVE_EXTENSION);
    TwoColumnMenu menu;
    menu.start(LOAD_ITEM_COUNT, countListed(saves));
    int result = runLoadGame(menu, saves);
    closeFileList(&saves);
    return result;
}
