// The options and debug options screens, which change the settings while the game runs, and the
// two read-only screens the options open: the controls help and the high scores.
#include "menus/options.h"

#include <SDL_mixer.h>

#include "game/campaign.h"
#include "game/high_scores.h"
#include "menus/dialogs.h"
#include "menus/main_menu.h"
#include "menus/screen_loop.h"
#include "menus/two_column.h"
#include "platform/console.h"
#include "render/camera.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/startup.h"

namespace {

// The read-only screens draw on the sub-menu background and the large panel.
const int INFO_PANEL = 4;
const int INFO_PANEL_X = 2, INFO_PANEL_Y = 51;
const int INFO_TEXT_X = 15;
const int INFO_TEXT_TOP = 70, INFO_LINE_STEP = 20;  // px
const int PAGE_ARROW_X = 300, PAGE_ARROW_Y = 220;

// The console's buttons as the help names them.
const char *const INGAME_HELP[] = {
    "Ingame:",
    "Joystick - Move tank",
    "X/Y/B/A - Shoot",
    "Vol Up/Vol Down - Change weapon",
    "L - Buy buildings | Repair player",
    "Select - Buy units",
    "Start - Options",
    "R + Vol Up/Vol Down - Volume",
};
const char *const MENU_HELP[] = {
    "Menu:",
    "B - Confirm",
    "X - Back",
    "Joystick Right - Change option",
    "R + Vol Up/Vol Down - Volume",
};
struct HelpPage {
    const char *const *lines;
    int lineCount;
    SDL_Surface **arrow;  // where the other page lies
};
const HelpPage HELP_PAGES[] = {
    {INGAME_HELP, sizeof INGAME_HELP / sizeof INGAME_HELP[0], &gArrowRight},
    {MENU_HELP, sizeof MENU_HELP / sizeof MENU_HELP[0], &gArrowLeft},
};
const int HELP_INGAME_PAGE = 0;
const int HELP_MENU_PAGE = 1;

// The options screens.
const int DEBUG_TITLE_X = 180, DEBUG_TITLE_Y = 20;

void blitToScreen(SDL_Surface *image, int x, int y) { blitAt((Sint16)x, (Sint16)y, image, gScreen, nullptr); }

void drawInfoBackdrop() {
    blitToScreen(gSubMenuBackground, 0, 0);
    blitToScreen(gMessageBoxImages[INFO_PANEL], INFO_PANEL_X, INFO_PANEL_Y);
}

void drawInfoLine(const char *text, int line) {
    drawText(text, INFO_TEXT_X, INFO_TEXT_TOP + INFO_LINE_STEP * line, gScreen, &gColorDarkGreen, FONT_ARIAL_11);
}

void drawHelpPage(const HelpPage &page) {
    drawInfoBackdrop();
    blitToScreen(*page.arrow, PAGE_ARROW_X, PAGE_ARROW_Y);
    for (int i = 0; i < page.lineCount; i++) drawInfoLine(page.lines[i], i);
}

void drawHighScores() {
    drawInfoBackdrop();
    drawInfoLine("High Scores:", 0);
    for (unsigned int i = 0; i < HIGH_SCORE_COUNT; i++) drawInfoLine(formatHighScoreLine(i), (int)i + 1);
}

// B (with the confirm sound) and X leave either read-only screen.
int leavesInfoScreen(int button) {
    if (button == BUTTON_B) playConfirmSound();
    return button == BUTTON_B || button == BUTTON_X;
}

// Setting changes. Arithmetic in 64 bits: a value read from the settings file may stand at the
// top of the int range, where the step must not overflow.
int stepped(int value, int step, int modulus) { return (int)(((long long)value + step) % modulus); }

// 0 and 1 alternate; a negative value gives 0 or -1, as the remainder keeps its sign.
void toggle(int Settings::*field) { gSettings.*field = stepped(gSettings.*field, 1, 2); }

void toggleCampaign(int Settings::*field) {
    toggle(field);
    gProfile.campaignMode = gSettings.*field;
}

void toggleSound(int Settings::*) { toggleMute(); }

// 10, 20, ... 60, then 10 again; a rate off the tens (from the file) keeps its own steps.
void stepFrameRate(int Settings::*field) {
    const int FRAME_RATE_STEP = 10, FRAME_RATE_CYCLE = 70;
    gSettings.*field = stepped(gSettings.*field, FRAME_RATE_STEP, FRAME_RATE_CYCLE);
    if (gSettings.*field == 0) gSettings.*field = FRAME_RATE_STEP;
}

// The video mode is only read at start-up.
void toggleSdlType(int Settings::*field) {
    toggle(field);
    showModalMessage("Game will need to restart");
}

void stepDebug(int Settings::*field) {
    const int DEBUG_MODES = 6;
    gSettings.*field = stepped(gSettings.*field, 1, DEBUG_MODES);
}

void stepExcludeLayer(int Settings::*field) {
    const int EXCLUDE_CHOICES = 5;
    gSettings.*field = stepped(gSettings.*field, 1, EXCLUDE_CHOICES);
}

// The developer's volume goes to the mixer as it stands, without the 0 to 100 scaling of the
// volume buttons.
void stepVolume(int Settings::*field) {
    const int VOLUME_STEP = 10, MIXER_CYCLE = 128;
    gSettings.*field = stepped(gSettings.*field, VOLUME_STEP, MIXER_CYCLE);
    Mix_Volume(-1, gSettings.*field);
}

// One setting row: its label shows the field's value; RIGHT changes it.
struct SettingRow {
    const char *label;
    int Settings::*field;
    void (*change)(int Settings::*field);
};

const SettingRow OPTION_ROWS[] = {
    {"Difficulty - %d", &Settings::difficulty, toggle},
    {"Campaign - %d", &Settings::campaignMode, toggleCampaign},
    {"Sound - %d", &Settings::soundOn, toggleSound},
    {"Frame cap - %d", &Settings::frameCap, toggle},
    {"Show FPS - %d", &Settings::showFps, toggle},
    {"Frame rate - %d", &Settings::frameRate, stepFrameRate},
    {"Cheat - %d", &Settings::cheat, toggle},
    {"Player Ai - %d", &Settings::playerAi, toggle},
    {"SDL type - %d", &Settings::sdlType, toggleSdlType},
};

// The switches of AvoidU, AvoidW, AttackU, AttackB, Unit States and Path Search are kept and
// shown; nothing else reads them.
const SettingRow DEBUG_ROWS[] = {
    {"Frame cap - %d", &Settings::frameCap, toggle},
    {"Cheat - %d", &Settings::cheat, toggle},
    {"Difficulty - %d", &Settings::difficulty, toggle},
    {"Ai - %d", &Settings::ai, toggle},
    {"Debug - %d", &Settings::debug, stepDebug},
    {"Show FPS - %d", &Settings::showFps, toggle},
    {"Exclude layer - %d", &Settings::excludeLayer, stepExcludeLayer},
    {"Collision - %d", &Settings::collision, toggle},
    {"Frame rate - %d", &Settings::frameRate, stepFrameRate},
    {"SDL type - %d", &Settings::sdlType, toggleSdlType},
    {"Volume - %d", &Settings::volume, stepVolume},
    {"Disable AvoidU - %d", &Settings::disableAvoidU, toggle},
    {"Disable AvoidW - %d", &Settings::disableAvoidW, toggle},
    {"Disable Tagging - %d", &Settings::disableTagging, toggle},
    {"Disable AttackU - %d", &Settings::disableAttackU, toggle},
    {"Disable AttackB - %d", &Settings::disableAttackB, toggle},
    {"Disable Unit States - %d", &Settings::disableUnitStates, toggle},
    {"Disable Bullet Collision - %d", &Settings::disableBulletCollision, toggle},
    {"Disable Path Search - %d", &Settings::disablePathSearch, toggle},
    {"Search Type - %d", &Settings::searchType, toggle},
    {"Campaign - %d", &Settings::campaignMode, toggleCampaign},
};

// B on a left item: 1 to leave the screen.
int chooseOption(int item) {
    switch (item) {
    case 0:
        controlsScreen();
        return 0;
    case 1:
        highScoresScreen();
        return 0;
    default:
        return 1;
    }
}

// Both debug items read "Back": the first plays the final level, the second leaves.
int chooseDebugOption(int item) {
    if (item != 0) return 1;
    gMenuCalls.playFinalLevel();
    return 0;
}

const char *const OPTION_ITEMS[] = {"Controls", "Scores", "Back"};
const char *const DEBUG_ITEMS[] = {"Back", "Back"};

// What sets the two screens apart.
struct OptionsScreen {
    const char *const *items;
    int itemCount;
    const SettingRow *rows;
    int rowCount;
    int developer;  // the debug screen: its title, no down arrow and no move sound
    int (*choose)(int item);
};

const OptionsScreen PLAYER_SCREEN = {OPTION_ITEMS, sizeof OPTION_ITEMS / sizeof OPTION_ITEMS[0], OPTION_ROWS,
                                     sizeof OPTION_ROWS / sizeof OPTION_ROWS[0], 0, chooseOption};
const OptionsScreen DEBUG_SCREEN = {DEBUG_ITEMS, sizeof DEBUG_ITEMS / sizeof DEBUG_ITEMS[0], DEBUG_ROWS,
                                    sizeof DEBUG_ROWS / sizeof DEBUG_ROWS[0], 1, chooseDebugOption};

void drawOptions(const OptionsScreen &screen, int selectedRow) {
    drawMenuBackdrop();
    if (screen.developer)
        drawTextf("Options", nullptr, nullptr, nullptr, DEBUG_TITLE_X, DEBUG_TITLE_Y, gScreen, &gColorBlack,
                  FONT_NEUROPOL_12);
    for (int i = 0; i < screen.itemCount; i++)
        drawText(screen.items[i], LEFT_ITEM_X, gMenuItemY[i], gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);
    int first = listWindowFirst(selectedRow);
    for (int row = first; row < screen.rowCount && row < first + RIGHT_WINDOW_ROWS; row++) {
        const SettingRow &setting = screen.rows[row];
        drawTextf(setting.label, &(gSettings.*setting.field), nullptr, nullptr, RIGHT_ROW_X, rightRowY(row - first),
                  gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);
    }
    if (!screen.developer && selectedRow != screen.rowCount - 1) drawMoreRowsArrow();
}

int runOptions(const OptionsScreen &screen) {
    TwoColumnMenu menu;
    // The record is not cleared: a B still held after the slide-in acts on the first item.
    menu.start(screen.itemCount, screen.rowCount);
    for (;;) {
        if (menu.loop.dirty) {
            drawOptions(screen, menu.rightRow);
            if (menu.present()) return 1;
        }
        switch (menu.loop.nextPress()) {
        case BUTTON_UP:
            if (menu.moveUp() && menu.column == 0 && !screen.developer) playMoveSound();
            break;
        case BUTTON_DOWN:
            if (menu.moveDown() && menu.column == 0 && !screen.developer) playMoveSound();
            break;
        case BUTTON_LEFT:
            menu.selectColumn(0);
            break;
        case BUTTON_RIGHT:
            if (menu.column == 0) {
                menu.selectColumn(1);
                break;
            }
            screen.rows[menu.rightRow].change(screen.rows[menu.rightRow].field);
            menu.loop.dirty = 1;
            break;
        case BUTTON_B:
            if (menu.column != 0) break;
            playConfirmSound();
            if (screen.choose(menu.leftItem)) return menu.leave();
            menu.loop.dirty = 1;
            break;
        case BUTTON_X:
            return menu.leave();
        default:
            break;
        }
    }
}

}  // namespace

int optionsMenu() { return runOptions(PLAYER_SCREEN); }

int debugOptionsMenu() { return runOptions(DEBUG_SCREEN); }

int controlsScreen() {
    // The B that opened the screen reads as a press no screen acts on.
    clearEventButton();
    ScreenLoop loop;
    loop.start();
    int page = HELP_INGAME_PAGE;
    for (;;) {
        if (loop.dirty) {
            drawHelpPage(HELP_PAGES[page]);
            presentScreen();
            loop.dirty = 0;
        }
        int button = loop.nextPress();
        switch (button) {
        case BUTTON_LEFT:
            page = HELP_INGAME_PAGE;
            loop.dirty = 1;
            break;
        case BUTTON_RIGHT:
            page = HELP_MENU_PAGE;
            loop.dirty = 1;
            break;
        default:
            if (leavesInfoScreen(button)) return 1;
            break;
        }
    }
}

int highScoresScreen() {
    clearEventButton();
    ScreenLoop loop;
    loop.start();
    drawHighScores();
    presentScreen();
    while (!leavesInfoScreen(loop.nextPress())) {
    }
    return 1;
}
