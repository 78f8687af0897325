// The HUD over the play field: bars that roll in and out, health, credits, ammunition, stock,
// the frame rate and the base prompts.
#include "render/hud.h"

#include <cmath>

#include "game/clock.h"
#include "render/camera.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/ticks.h"
#include "units/team.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "world/level.h"

HudState gHud;
float gFpsValue;

namespace {

const int ROLL_LIMIT = 50;            // px: reveal height of a finished roll-in
const Sint32 ROLL_STEP_MS = 20;       // a roll step needs more than this much game time
const int SHOW_DETAILS_ABOVE = 8;     // px: numbers, fill and icon need a taller reveal
const int HEALTH_BAR_X = 5;           // screen px
const int BAR_Y = 220;                // screen px of the health and weapon bars
const int WEAPON_BAR_RIGHT = 310;     // screen px: the weapon bar ends here
const Sint16 HEALTH_FILL_X = 6;
const Sint16 HEALTH_FILL_Y = 221;
const int WEAPON_ICON_DX = 15;        // px from the weapon bar's left edge
const Sint16 WEAPON_ICON_Y = 223;
const Uint16 WEAPON_ICON_W = 10;      // px of a bullet image shown as the icon
const Uint16 WEAPON_ICON_H = 6;
const Uint16 FULL_REVEAL = 240;       // px: before the first roll-in every image shows whole
const int HEALTH_FIRST_ABOVE = 50;    // percent: the first health bar image above this
const int HEALTH_SECOND_ABOVE = 20;   // percent: the second above this, else the third
const int FPS_X = 280;
const int CREDITS_X = 12;
const int PROMPT_X = 100;
const int PROMPT_Y = 40;
const int AMMO_LOW = 5;               // shots: red at or below
const int AMMO_MEDIUM = 20;           // shots: amber at or below

struct StockSlot {
    int Team::*stock;
    int imageX;  // screen px; images at y 0
    int numberX;
};
const StockSlot STOCK_SLOTS[3] = {
    {&Team::tankStock, 80, 126},
    {&Team::infantryStock, 140, 186},
    {&Team::aircraftStock, 200, 246},
};
const int STOCK_NUMBER_Y = 7;

int revealHeight() { return gHud.revealSrc.h; }

void stepRoll() {
    if (gHud.rollState == 0) return;
    if ((Sint32)(gGameTime - gHud.lastRollStep) <= ROLL_STEP_MS) return;
    gHud.lastRollStep = gGameTime;
    if (gHud.rollState == 1) {
        gHud.revealSrc.h = (Uint16)(gHud.revealSrc.h + 1);
        if (gHud.revealSrc.h >= gHud.rollLimit) gHud.rollState = 0;
    } else {
        if (gHud.revealSrc.h > 0) gHud.revealSrc.h = (Uint16)(gHud.revealSrc.h - 1);
        if (gHud.revealSrc.h == 0) gHud.rollState = 0;
    }
}

// The health percentage: the bar's fill width in px. A float that does not fit (a zero or
// damaged max health) is clamped, NaN reading as 0.
Uint16 healthPercent(const Unit *player) {
    if (!player || player->health <= 0) return 0;
    float missing = (float)((long long)player->maxHealth - player->health);
    float p = 100.0f - missing / (float)player->maxHealth * 100.0f;
    if (std::isnan(p) || p <= 0.0f) return 0;
    if (p >= 65535.0f) return 65535;
    return (Uint16)p;
}

SDL_Surface *healthBarImage(Uint16 p) {
    if (p > HEALTH_FIRST_ABOVE) return gHealthBarImages[0];
    if (p > HEALTH_SECOND_ABOVE) return gHealthBarImages[1];
    return gHealthBarImages[2];
}

void drawFrameRate() {
    float f = ((float)tickCount() - gFpsLastTicks) / 1000.0f;
    if (f != 0.0f) gFpsValue = 1.0f / f;
    drawTextf("%.0f", nullptr, &gFpsValue, nullptr, FPS_X, 0, gScreen, &gColorRed, FONT_NEUROPOL_12);
    gFpsLastTicks = (float)tickCount();
}

Uint32 ammoColour(int ammo) {
    SDL_PixelFormat *format = gScreen->format;
    if (ammo == AMMO_UNLIMITED) return SDL_MapRGB(format, 101, 158, 10);
    if (ammo <= AMMO_LOW) return SDL_MapRGB(format, 255, 0, 0);
    if (ammo <= AMMO_MEDIUM) return SDL_MapRGB(format, 255, 186, 0);
    return SDL_MapRGB(format, 210, 255, 0);
}

SDL_Surface *weaponIcon(int kind) {
    switch (kind) {
    case WEAPON_PLASMA: return gPlasmaImages[1];
    case WEAPON_MISSILE: return gMissileImages[1];
    case WEAPON_FLAMETHROWER: return gBeamImage;
    case WEAPON_MINE: return gMineImages[0];
    case WEAPON_ROCKET: return gRocketImages[1];
    case WEAPON_REPAIR_GUN: return gRepairShotImages[1];
    default: return nullptr;
    }
}

void drawWeapon(const Unit *player) {
    // A weapon outside the kinds has no ammunition slot to read: its bar is left unfilled.
    int kind = player ? player->weapon.current : -1;
    if (kind >= 0 && kind < WEAPON_KIND_COUNT) {
        SDL_Rect fill = gHud.weaponFillRect;
        SDL_FillRect(gScreen, &fill, ammoColour(player->weapon.ammo[kind]));
    }
    blitAt((Sint16)gHud.weaponBarX, (Sint16)gHud.weaponBarY, gWeaponBarImage, gScreen, &gHud.revealSrc);
    blitAt((Sint16)(gHud.weaponBarX + WEAPON_ICON_DX), WEAPON_ICON_Y, weaponIcon(kind), gScreen, &gHud.weaponIconSrc);
}

void drawBasePrompt(const Unit *player) {
    const Tile *tile = player->tileUnder;
    if (!tile || tile->baseOwner != TEAM_NONE) return;
    if (tile->kind == TILE_HOME_BASE)
        drawText("Press L to claim.", PROMPT_X, PROMPT_Y, gScreen, &gColorBlack, FONT_NEUROPOL_12);
    else if (tile->kind == TILE_BUILDING_BASE && tile->linkedCitadelTeam == TEAM_PLAYER)
        drawText("Press L to build.", PROMPT_X, PROMPT_Y, gScreen, &gColorBlack, FONT_NEUROPOL_12);
}

void drawStock(int details) {
    const Team &team = gTeams[TEAM_PLAYER];
    for (int kind = 0; kind < 3; kind++) {
        const StockSlot &slot = STOCK_SLOTS[kind];
        int stock = team.*slot.stock;
        blitAt((Sint16)slot.imageX, 0, gStockBarImages[kind][stock != 0], gScreen, &gHud.revealSrc);
        if (stock != 0 && details)
            drawTextf("%d", &stock, nullptr, nullptr, slot.numberX, STOCK_NUMBER_Y, gScreen, &gColorBrightGreen,
                      FONT_ARIAL_11);
    }
}

}  // namespace

void initHud() {
    gHud.rollLimit = ROLL_LIMIT;
    gHud.lastRollStep = 0;
    gHud.rollState = 0;
    const SDL_Surface *health = gHealthBarImages[0];
    gHud.healthFillSrc = {0, 0, (Uint16)(health ? health->w : 0), (Uint16)(health ? health->h : 0)};
    int weaponW = gWeaponBarImage ? gWeaponBarImage->w : 0;
    int weaponH = gWeaponBarImage ? gWeaponBarImage->h : 0;
    gHud.weaponBarX = WEAPON_BAR_RIGHT - weaponW;
    // The fill sits one pixel inside the bar's frame.
    gHud.weaponFillRect = {(Sint16)(WEAPON_BAR_RIGHT + 1 - weaponW), (Sint16)(BAR_Y + 1),
                           (Uint16)(weaponW > 0 ? weaponW - 1 : 0), (Uint16)(weaponH > 0 ? weaponH - 1 : 0)};
    gHud.healthBarX = HEALTH_BAR_X;
    gHud.healthBarY = BAR_Y;
    gHud.weaponBarY = BAR_Y;
    gHud.weaponIconSrc = {0, 0, WEAPON_ICON_W, WEAPON_ICON_H};
    gHud.revealSrc = {0, 0, SCREEN_WIDTH, FULL_REVEAL};
}

void showHudBars() {
    gHud.rollState = 1;
    gHud.revealSrc.h = 0;
    gHud.lastRollStep = gGameTime;
}

void hideHudBars() {
    gHud.rollState = 2;
    gHud.revealSrc.h = (Uint16)ROLL_LIMIT;
    gHud.lastRollStep = gGameTime;
}

int drawHud() {
    stepRoll();
    const Unit *player = gPlayer;

    Uint16 p = healthPercent(player);
    gHud.healthFillSrc.w = p;
    blitAt((Sint16)gHud.healthBarX, (Sint16)gHud.healthBarY, healthBarImage(p), gScreen, &gHud.revealSrc);

    if (gSettings.showFps == 1) drawFrameRate();

    blitAt(0, 0, gCreditBarImage, gScreen, &gHud.revealSrc);

    int details = revealHeight() > SHOW_DETAILS_ABOVE;
    if (details) {
        int credits = gTeams[TEAM_PLAYER].credits;
        drawTextf("%d", &credits, nullptr, nullptr, CREDITS_X, 0, gScreen, &gColorBrightGreen, FONT_ARIAL_11);
        blitAt(HEALTH_FILL_X, HEALTH_FILL_Y, gHealthFillImage, gScreen, &gHud.healthFillSrc);
        drawWeapon(player);
    }

    if (player) drawBasePrompt(player);
    drawStock(details);
    return 0;
}
