// The results screen: the level's outcome and statistics after a level, and the way from the
// campaign's last level into the final level.
#include "menus/results.h"

#include <cstdio>

#include "game/campaign.h"
#include "game/final_level.h"
#include "game/play.h"
#include "menus/dialogs.h"
#include "menus/screen_loop.h"
#include "platform/console.h"
#include "render/camera.h"
#include "render/floating_text.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/ticks.h"
#include "units/unit.h"
#include "world/level.h"

namespace {

const int PANEL_STYLE = 4;
const Sint16 PANEL_X = 2, PANEL_Y = 51;       // screen px
const int PICTURE_CENTRE_X = 258, PICTURE_CENTRE_Y = 96;
const int TITLE_X = 10, TITLE_Y = 56;
const int STATS_X = 15;
const int STATS_TOP = 80;                     // screen px of the first statistics line
const int STATS_SPACING = 20;                 // px between lines
const int DAMAGED_UP = 2;                     // the damaged set runs left, right, up, down
const Uint32 MS_PER_SECOND = 1000;
const float SECONDS_PER_MINUTE = 60.0f;
const int FADE_RATE = 850;                    // alpha units per second
const int FADE_HOLD_MS = 500;

const int LEVEL_NAME_SIZE = sizeof(Level::name);
// The level's name, then the longest form around it: " Complete -   (" and two numbers.
const int TITLE_SIZE = LEVEL_NAME_SIZE + 48;

// The campaign level being played, as the profile's campaign records it.
struct CampaignLevel {
    int wins;
    int plays;
    int replayPoints;
    int isLast;  // the campaign's last level
};

CampaignLevel currentCampaignLevel() {
    CampaignLevel level = {0, 0, 0, 0};
    const Campaign *campaign = gProfile.campaign;
    if (!campaign) return level;
    int current = campaign->current;
    // A damaged index reads as a level never played, and not as the last.
    if (current < 0 || current >= CAMPAIGN_MAX_LEVELS) return level;
    level.wins = campaign->wins[current];
    level.plays = campaign->plays[current];
    level.replayPoints = campaign->replayPoints[current];
    level.isLast = current == campaign->levelCount - 1;
    return level;
}

void formatTitle(char *title, int size, int won, const CampaignLevel &level) {
    char name[LEVEL_NAME_SIZE];
    int n = 0;
    for (; n < LEVEL_NAME_SIZE - 1 && gLevel.name[n]; n++) name[n] = gLevel.name[n] == '_' ? ' ' : gLevel.name[n];
    name[n] = '\0';
    if (!won) snprintf(title, size, "Failed %s", name);
    else if (!gSettings.campaignMode) snprintf(title, size, "%s Complete", name);
    else if (level.wins == 1) snprintf(title, size, "%s Complete -   First Win", name);
    else snprintf(title, size, "%s Complete -   (%d / %d)", name, level.wins, level.plays);
}

void drawStatistic(const char *format, int value, int *y) {
    drawTextf(format, &value, nullptr, nullptr, STATS_X, *y, gScreen, &gColorDarkGreen, FONT_ARIAL_11);
    *y += STATS_SPACING;
}

void drawResults(int won, Uint32 levelStartTicks, const CampaignLevel &level) {
    blitAt(0, 0, gSubMenuBackground, gScreen, nullptr);
    blitAt(PANEL_X, PANEL_Y, gMessageBoxImages[PANEL_STYLE], gScreen, nullptr);
    SDL_Surface *picture = won ? gPlayerTankImages[FACING_UP] : gPlayerTankDamagedImages[DAMAGED_UP];
    if (picture)
        blitAt((Sint16)(PICTURE_CENTRE_X - picture->w / 2), (Sint16)(PICTURE_CENTRE_Y - picture->h / 2), picture,
               gScreen, nullptr);

    char title[TITLE_SIZE];
    formatTitle(title, sizeof title, won, level);
    drawText(title, TITLE_X, TITLE_Y, gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);

    int y = STATS_TOP;
    if (gSettings.campaignMode && won)
        drawStatistic("Points Gained  %d", level.wins == 1 ? gLevel.winPoints : level.replayPoints, &y);
    drawStatistic("Bullets Fired  %d", gLevelBulletsFired, &y);
    drawStatistic("Units destroyed  %d", gLevelUnitsDestroyed, &y);
    drawStatistic(gLevelCreditsGained < 0 ? "Credits Lost  %d" : "Credits Gained  %d", gLevelCreditsGained, &y);
    // Whole seconds since the level started, fade and pauses included.
    float minutes = (float)((tickCount() - levelStartTicks) / MS_PER_SECOND) / SECONDS_PER_MINUTE;
    drawTextf("Time Taken(Minutes)  %.2f", nullptr, &minutes, nullptr, STATS_X, y, gScreen, &gColorDarkGreen,
              FONT_ARIAL_11);
}

int isWin(const int *state) { return state && *state == GAME_WON; }

}  // namespace

void drawResultsScreen(const int *state, Uint32 levelStartTicks) {
    drawResults(isWin(state), levelStartTicks, currentCampaignLevel());
}

int resultsScreen(const int *state, Uint32 levelStartTicks) {
    const int won = isWin(state);
    const CampaignLevel level = currentCampaignLevel();
    drawResults(won, levelStartTicks, level);
    presentScreen();

    // The screen never redraws: only B or X leaves it.
    ScreenLoop loop;
    loop.start();
    for (int leaving = 0; !leaving;) {
        int button = loop.nextPress();
        if (button == BUTTON_B) playConfirmSound();
        leaving = button == BUTTON_B || button == BUTTON_X;
    }

    if (gSettings.campaignMode && level.wins == 1 && won && level.isLast) {
        showModalMessage("Campaign complete!");
        playFinalLevel();
    }
    fadeToBlack(FADE_RATE, FADE_HOLD_MS);
    return 1;
}
