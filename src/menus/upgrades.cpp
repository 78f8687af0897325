// The upgrade menu (five unit classes on the two-column panel) and the dialog that buys a
// class's next level with campaign points and shows what it added.
#include "menus/upgrades.h"

#include <cstdio>

#include "game/campaign.h"
#include "menus/dialogs.h"
#include "menus/screen_loop.h"
#include "menus/two_column.h"
#include "platform/console.h"
#include "render/camera.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "shell/ticks.h"
#include "units/unit.h"
#include "units/weapon.h"

namespace {

// What a row of the menu opens the dialog with.
struct UpgradeRow {
    const char *label;     // in the menu
    UpgradeLevel *table;
    int upgradeClass;      // UpgradeClass: the profile's counter
    const char *name;      // in the dialog's title
    SDL_Surface **picture;
};
// The tanks' dialog shows the player's tank: there is no picture of a friendly tank of their own.
const UpgradeRow UPGRADE_ROWS[UPGRADE_CLASS_COUNT] = {
    {"Player", gPlayerUpgrades, UPGRADE_PLAYER, "Player", &gPlayerTankImages[0]},
    {"Tanks", gTankUpgrades, UPGRADE_TANK, "Tank", &gPlayerTankImages[0]},
    {"Infantry", gInfantryUpgrades, UPGRADE_INFANTRY, "Infantry", &gInfantryImage},
    {"Aircraft", gAircraftUpgrades, UPGRADE_AIRCRAFT, "Aircraft", &gAircraftImages[0]},
    {"Towers", gTowerUpgrades, UPGRADE_TOWER, "Tower", &gTowerImages[0]},
};

const int MENU_ITEM_COUNT = 1;  // "Back"

// The dialog, on the sub-menu background and panel 3.
const int DIALOG_PANEL = 3;
const int DIALOG_PANEL_X = 2, DIALOG_PANEL_Y = 51;
const int FRAME_X = 233, FRAME_Y = 71, FRAME_SIZE = 50, FRAME_LINE = 2;  // px
const int PICTURE_CENTRE_X = 258, PICTURE_CENTRE_Y = 96;
const int TEXT_X = 7;
const int TITLE_Y = 56;
const int COST_Y = 76;
const int PIP_X = 233, PIP_Y = 139, PIP_STEP = 14, PIP_SIZE = 6;  // px
const Uint8 PIP_R = 200, PIP_G = 200, PIP_B = 0;
const int GAIN_TOP = 116, GAIN_STEP = 20;  // px
const Uint32 GAIN_SHOW_MS = 1000;
const int LINE_SIZE = 255;  // bytes of one formatted line

void blitToScreen(SDL_Surface *image, int x, int y) { blitAt((Sint16)x, (Sint16)y, image, gScreen, nullptr); }

// Upgrade menu

void drawUpgradeMenu() {
    drawMenuBackdrop();
    drawText("Back", LEFT_ITEM_X, gMenuItemY[0], gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);
    for (int row = 0; row < UPGRADE_CLASS_COUNT; row++)
        drawText(UPGRADE_ROWS[row].label, RIGHT_ROW_X, rightRowY(row), gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);
}

void openUpgradeDialog(int row) {
    const UpgradeRow &upgrade = UPGRADE_ROWS[row];
    upgradeDialog(upgrade.table, &gProfile.upgradeLevels[upgrade.upgradeClass], upgrade.name, *upgrade.picture);
}

// Upgrade dialog

// The levels bought, as the dialog counts them: a value no game could have saved is read as
// the nearest one there is, so that no table row outside the five is ever read.
int levelsBought(int counter) { return counter < 0 ? 0 : (counter > UPGRADE_LEVELS ? UPGRADE_LEVELS : counter); }

void drawGainLine(const char *text, int *y) {
    drawText(text, TEXT_X, *y, gScreen, &gColorBrightGreen, FONT_ARIAL_11);
    *y += GAIN_STEP;
}

void drawGain(const char *format, int gain, int *y) {
    drawTextf(format, &gain, nullptr, nullptr, TEXT_X, *y, gScreen, &gColorBrightGreen, FONT_ARIAL_11);
    *y += GAIN_STEP;
}

// What the level just bought adds to the one before it (level 1 to nothing at all).
void drawGains(const UpgradeLevel *table, int level) {
    if (level < 1) return;
    const UpgradeLevel &now = table[level - 1];
    const UpgradeLevel &before = level == 1 ? gUpgradeBase : table[level - 2];
    int y = GAIN_TOP;
    if (now.health != before.health) drawGain("Health + %d", now.health - before.health, &y);
    // The refire bonus is taken off the refire delay, hence the minus.
    if (now.refire != before.refire) drawGain("Refire Rate - %d", now.refire - before.refire, &y);
    if (now.speed != before.speed) drawGain("Max Speed + %d", now.speed - before.speed, &y);
    // Plasma is unlimited at every level.
    for (int kind = WEAPON_MISSILE; kind < WEAPON_KIND_COUNT; kind++) {
        if (now.ammo[kind] == before.ammo[kind]) continue;
        char line[LINE_SIZE];
        snprintf(line, sizeof line, "%s + %d", gWeaponNames[kind], now.ammo[kind] - before.ammo[kind]);
        drawGainLine(line, &y);
    }
}

void drawUpgradeDialog(const UpgradeLevel *table, int counter, const char *name, SDL_Surface *picture) {
    blitToScreen(gSubMenuBackground, 0, 0);
    blitToScreen(gMessageBoxImages[DIALOG_PANEL], DIALOG_PANEL_X, DIALOG_PANEL_Y);
    drawRectOutline(FRAME_X, FRAME_Y, FRAME_SIZE, FRAME_SIZE, FRAME_LINE, &gColorDarkGreen);
    if (picture) blitToScreen(picture, PICTURE_CENTRE_X - picture->w / 2, PICTURE_CENTRE_Y - picture->h / 2);

    char line[LINE_SIZE];
    snprintf(line, sizeof line, "Upgrade %s", name);
    drawText(line, TEXT_X, TITLE_Y, gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);
    int bought = levelsBought(counter);
    if (bought >= UPGRADE_LEVELS) {
        drawText("Fully upgraded", TEXT_X, COST_Y, gScreen, &gColorBrightGreen, FONT_ARIAL_11);
    } else {
        snprintf(line, sizeof line, "Cost (%d / %d)", table[bought].cost, gProfile.points);
        drawText(line, TEXT_X, COST_Y, gScreen, &gColorDarkGreen, FONT_ARIAL_11);
    }
    Uint32 pipColour = SDL_MapRGB(gScreen->format, PIP_R, PIP_G, PIP_B);
    for (int i = 0; i < bought; i++) {
        SDL_Rect pip = {(Sint16)(PIP_X + PIP_STEP * i), (Sint16)PIP_Y, (Uint16)PIP_SIZE, (Uint16)PIP_SIZE};
        SDL_FillRect(gScreen, &pip, pipColour);
    }
}

// B in the dialog: 1 when a level was bought.
int buyNextLevel(const UpgradeLevel *table, int *counter) {
    int bought = levelsBought(*counter);
    if (bought >= UPGRADE_LEVELS) {
        showModalMessage("No more upgrades possible");
        return 0;
    }
    // Compared and taken as unsigned 32-bit values, as the points have always been.
    Uint32 cost = (Uint32)table[bought].cost;
    if (cost > (Uint32)gProfile.points) {
        showModalMessage("Not enough points to upgrade");
        return 0;
    }
    gProfile.points = (int)((Uint32)gProfile.points - cost);
    *counter = bought + 1;
    return 1;
}

}  // namespace

int upgradeMenu() {
    TwoColumnMenu menu;
    menu.start(MENU_ITEM_COUNT, UPGRADE_CLASS_COUNT);
    for (;;) {
        if (menu.loop.dirty) {
            drawUpgradeMenu();
            if (menu.present()) return 1;
        }
        switch (menu.loop.nextPress()) {
        case BUTTON_UP:
            // The move sound plays on every UP and DOWN, also where nothing can move.
            playMoveSound();
            menu.moveUp();
            break;
        case BUTTON_DOWN:
            playMoveSound();
            menu.moveDown();
            break;
        case BUTTON_LEFT:
            menu.selectColumn(0);
            break;
        case BUTTON_RIGHT:
            menu.selectColumn(1);
            break;
        case BUTTON_B:
            playConfirmSound();
            if (menu.column == 0) return menu.leave();
            openUpgradeDialog(menu.rightRow);
            menu.loop.dirty = 1;
            break;
        case BUTTON_X:
            return menu.leave();
        default:
            break;
        }
    }
}

void upgradeDialog(const UpgradeLevel *table, int *counter, const char *name, SDL_Surface *picture) {
    ScreenLoop loop;
    loop.dirty = 1;
    // Set at the start: the B that opened the dialog acts only once it has been released.
    loop.latch = 1;
    int bought = 0;  // a level was bought and its gains are still to be shown
    for (;;) {
        // No volume buttons here, and no sound.
        consolePollMenuEvent(&gEvent);
        if (loop.dirty) {
            drawUpgradeDialog(table, *counter, name, picture);
            if (bought) drawGains(table, levelsBought(*counter));
            presentScreen();
            if (bought) {
                // The gains stay for a second; the next redraw no longer shows them.
                sleepTicks(GAIN_SHOW_MS);
                bought = 0;
            }
            loop.dirty = 0;
        }
        switch (loop.takePress()) {
        case BUTTON_B:
            bought = buyNextLevel(table, counter);
            loop.dirty = 1;
            break;
        case BUTTON_X:
            return;
        default:
            break;
        }
    }
}
