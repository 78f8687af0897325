// Level start, the frame loop of a normal or campaign level, its bookkeeping, the win and lose
// test and the end-of-frame purge.
#include "game/play.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/campaign.h"
#include "game/clock.h"
#include "menus/dialogs.h"
#include "menus/results.h"
#include "path/path_search.h"
#include "render/compositor.h"
#include "render/floating_text.h"
#include "render/hud.h"
#include "shell/draw.h"
#include "shell/message_box.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/ticks.h"
#include "units/player_control.h"
#include "units/spawner.h"
#include "units/steering.h"
#include "units/team.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "units/world_tick.h"
#include "world/building.h"
#include "world/effects.h"
#include "world/level.h"
#include "world/tiles.h"

// Starts a level from gChosenLevelFile, runs its frames through the replaceable gFrameSteps table,
// and then records the result in the profile and the campaign. playLevel fixes the order:
// beginLevelSession (which calls startLevel) runs once, runLevelFrame repeats until it returns a
// nonzero quit code, and then come recordLevelResult, the fade, the results screen and teardown.
// Each frame sets gFrameStart and the game clock before input is read. The win and lose test
// writes gGameState, which the bookkeeping later reads to count wins and losses. The per-level
// counters are zeroed at each start and added, clamped, to the profile totals at the end.
int gGameState;
char gChosenLevelFile[LEVEL_FILE_NAME_SIZE];
int gLevelBulletsFired;
int gLevelUnitsDestroyed;
int gLevelCreditsGained;

namespace {

const char *const NO_LEVEL_CHOSEN = "No level chosen";
const int MS_PER_SECOND = 1000;
const int FALLBACK_FRAME_PERIOD_MS = 16;  // a frame rate below 1 has no period of its own
const Uint32 OBJECTIVES_BOX_MS = 4000;
const Uint32 RESULT_BOX_MS = 5000;
const int PLAY_BOX_STYLE = 2;
const int FADE_RATE = 450;     // alpha per second
const int FADE_HOLD_MS = 500;

// Objective lines by (defendCount != 0, destroyCount != 0).
const char *const OBJECTIVES[2][2] = {
    {" + Capture all bases\n + Do not die",
     " + Capture all bases\n + Do not die\n + Destroy all important enemy \n    buildings"},
    {" + Capture all bases\n + Do not die\n + Defend important buildings",
     " + Capture all bases\n + Do not die\n + Defend important buildings\n + Destroy all important enemy \n    buildings"},
};

const char *const WIN_TEXT = "You Win!\n Press L and R to quit";
const char *const LOSE_CONQUEST_DEFEND_TEXT =
    "You Lose!\n - Capture all bases\n - Defend important buildings\n Press L and R to quit";
const char *const LOSE_CONQUEST_TEXT = "You Lose!\n - Capture all bases\n Press L and R to quit";
const char *const LOSE_DEATH_TEXT = "You Lose!\n - Do not die\n Press L and R to quit";

typedef void (*TemplateInit)(Building *);
// Entry i initialises gBuildingTemplates[i], so this list must follow the building type numbers.
const TemplateInit TEMPLATE_INITS[BUILDING_TYPE_COUNT] = {
    initCitadelTemplate, initPowerStationTemplate, initTankBuildingTemplate, initInfantryBuildingTemplate,
    initAircraftBuildingTemplate,
};

typedef void (*WeaponInit)(WeaponType *);
// Entry i initialises gWeaponTypes[i], so this list must follow the weapon kind numbers.
const WeaponInit WEAPON_INITS[WEAPON_KIND_COUNT] = {
    initPlasmaType, initMissileType, initFlamethrowerType, initMineType, initRocketType, initRepairGunType,
};

// Profile and campaign totals grow without ever overflowing: a level file's points are not ours
// to trust.
void addClamped(int *field, long long amount) {
    // The sum is taken in 64 bits, where an int field plus an int-sized amount cannot overflow;
    // for example, INT_MAX plus 1 gives back INT_MAX.
    long long sum = (long long)*field + amount;
    *field = sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : (int)sum);
}

// NaN and values of 0 or below give 0, and values too large for 32 bits give UINT_MAX, so the
// final cast only ever sees values in range.
Uint32 floatToTicks(float value) {
    if (std::isnan(value) || value <= 0.0f) return 0;
    if (value >= 4294967295.0f) return UINT_MAX;
    return (Uint32)value;
}

// Once the state leaves GAME_PLAYING, checkWinLose returns at once, so each level is decided only
// once.
void decide(int state, const char *text) {
    showMessageBox(text, RESULT_BOX_MS, &gColorDarkGreen, PLAY_BOX_STYLE);
    gGameState = state;
    hideHudBars();
}

// The campaign level just played, or NULL when the profile names no campaign or its index is
// outside the campaign.
Campaign *playedCampaign(int *index) {
    Campaign *campaign = gProfile.campaign;
    if (!campaign) return nullptr;
    int i = campaign->current;
    // The index is bounded by CAMPAIGN_MAX_LEVELS even when levelCount claims more levels than
    // that.
    int count = campaign->levelCount < CAMPAIGN_MAX_LEVELS ? campaign->levelCount : CAMPAIGN_MAX_LEVELS;
    if (i < 0 || i >= count) return nullptr;
    *index = i;
    return campaign;
}

// Listed in FrameSteps field order; resetFrameSteps copies this back over any entries that were
// replaced.
constexpr FrameSteps GAME_FRAME_STEPS = {
    handleGameInput, updateWorld, updatePlayer, moveUnitsAndBullets, runSpawners, renderFrame, purgeWorld, checkWinLose,
    presentScreen,
};

}  // namespace

FrameSteps gFrameSteps = GAME_FRAME_STEPS;

void resetFrameSteps() { gFrameSteps = GAME_FRAME_STEPS; }

void resetWorldState() {
    // (Uint32)-1 marks the clock as running before the first level; the list heads are only nulled
    // here, never freed.
    gFrameStart = (Uint32)-1;
    gGameTime = (Uint32)-1;
    gPausedTime = 0;
    gLevelLoaded = 0;
    gLevelUnitsDestroyed = 0;
    gLevelBulletsFired = 0;
    gLevelCreditsGained = 0;
    gUnits = nullptr;
    gBullets = nullptr;
    gSpawners = nullptr;
    gBuildings = nullptr;
    gSectors = nullptr;
    gPathRequests = nullptr;
    gDestructibleTiles = nullptr;
    gTagCursor = nullptr;
    clearPathGraphHeader(&gPathGraph);
    snprintf(gChosenLevelFile, sizeof gChosenLevelFile, "%s", NO_LEVEL_CHOSEN);
}

int startLevel() {
    // The previous level is torn down before the teams are reset and the new file is read.
    teardownLevel();
    for (int i = 0; i < gTeamCount; i++) gTeams[i].init(i, 1);
    // When player AI is off in the settings, the player team's AI stays inactive after the init.
    if (gSettings.playerAi == 0) gTeams[TEAM_PLAYER].aiActive = 0;

    // The chosen name, terminated within its buffer whatever put it there.
    char file[LEVEL_FILE_NAME_SIZE];
    // strnlen caps the length at 255, so the copy and its terminator fit even when the global
    // buffer has no terminator.
    size_t length = strnlen(gChosenLevelFile, sizeof file - 1);
    memcpy(file, gChosenLevelFile, length);
    file[length] = '\0';
    // A level is never played on half-read data: a reader failure skips the set-up, and either
    // failure takes the level down again before anything runs on it.
    int result = loadLevelFile(&gLevel, file);
    if (result == LEVEL_LOADED) result = setupLevel(&gLevel);
    if (result != 0) {
        teardownLevel();
        char message[LEVEL_FILE_NAME_SIZE + 32];
        snprintf(message, sizeof message, "Could not load level %s", file);
        showModalMessage(message);
        return result;
    }

    for (int type = 0; type < BUILDING_TYPE_COUNT; type++) {
        gBuildingTemplates[type].team = TEAM_PLAYER;
        TEMPLATE_INITS[type](&gBuildingTemplates[type]);
    }
    for (int kind = 0; kind < WEAPON_KIND_COUNT; kind++) WEAPON_INITS[kind](&gWeaponTypes[kind]);

    // This is only set after the load and the set-up have both succeeded.
    gLevelLoaded = 1;
    gTagCursor = nullptr;
    gLevelUnitsDestroyed = 0;
    gLevelBulletsFired = 0;
    gLevelCreditsGained = 0;
    printf("Completed loading %.*s\n", (int)sizeof gLevel.name - 1, gLevel.name);
    showLoadingProgress(10);
    sync();
    return 0;
}

int beginLevelSession(LevelSession *session) {
    int rate = gSettings.frameRate;
    // For example, a rate of 60 gives 16 ms, and a rate of 0 or below also gives 16; any rate
    // above 1000 gives 0, which means no wait.
    session->framePeriodMs = rate >= 1 ? MS_PER_SECOND / rate : FALLBACK_FRAME_PERIOD_MS;
    session->startCredits = 0;
    // This value is taken again after loading, so that the load time is not counted in
    // secondsPlayed.
    session->startTicks = tickCount();
    int result = startLevel();
    if (result != 0) return result;
    session->startCredits = gTeams[TEAM_PLAYER].credits;

    gFpsLastTicks = (float)tickCount();
    gLastMoveTime = floatToTicks(gFpsLastTicks);
    session->startTicks = tickCount();
    // Paused time starts at zero, so the first frame's game time is the raw tick count.
    gPausedTime = 0;
    gGameTime = tickCount();

    // For example, defendCount 2 and destroyCount 0 pick OBJECTIVES[1][0], the defend list without
    // the destroy line.
    int defend = gLevel.defendCount != 0;
    int destroy = gLevel.destroyCount != 0;
    showMessageBox(OBJECTIVES[defend][destroy], OBJECTIVES_BOX_MS, &gColorDarkGreen, PLAY_BOX_STYLE);
    showHudBars();
    return 0;
}

int runLevelFrame(LevelSession *session) {
    gFrameStart = tickCount();
    updateGameClock();
    int quit = gFrameSteps.handleGameInput();
    if (gSettings.ai == 0) gFrameSteps.updateWorld();
    gFrameSteps.updatePlayer();
    gFrameSteps.moveUnitsAndBullets();
    gFrameSteps.runSpawners();
    gFrameSteps.renderFrame();
    gFrameSteps.purgeWorld();
    // The test is skipped on the frame the player quits, so quitting never also decides the level.
    if (quit == 0) gFrameSteps.checkWinLose();
    // The loop sleeps in 1 ms steps until the period has passed since gFrameStart; the unsigned
    // difference stays right across a tick wrap. A 10 ms frame with a 16 ms period waits about 6
    // steps.
    if (gSettings.frameCap != 0) {
        Uint32 period = session->framePeriodMs > 0 ? (Uint32)session->framePeriodMs : 0;
        while (tickCount() - gFrameStart < period) sleepTicks(1);
    }
    gFrameSteps.present();
    return quit;
}

void recordLevelResult(LevelSession *session) {
    int i = 0;
    // Campaign counts change only in campaign mode with a valid index; otherwise i stays 0 and is
    // not used.
    Campaign *campaign = gProfile.campaignMode != 0 ? playedCampaign(&i) : nullptr;
    if (campaign) addClamped(&campaign->plays[i], 1);
    if (gGameState == GAME_WON) {
        if (campaign) {
            addClamped(&campaign->wins[i], 1);
            // The first win of a level pays its winPoints and marks it completed; every later win
            // pays that level's replay points instead.
            if (campaign->completed[i] == 0) {
                campaign->completed[i] = 1;
                addClamped(&gProfile.points, gLevel.winPoints);
            } else {
                addClamped(&gProfile.points, campaign->replayPoints[i]);
            }
            // This advances the unlock to the next level but never past index levelCount-1 and
            // never backwards. With 5 levels, winning level 2 with unlocked at 2 gives 3; winning
            // level 4 leaves it unchanged.
            if (campaign->unlocked < campaign->levelCount - 1 && campaign->unlocked < i + 1) campaign->unlocked = i + 1;
        }
        addClamped(&gProfile.gamesWon, 1);
    }
    if (gGameState == GAME_LOST) addClamped(&gProfile.gamesLost, 1);
    // Whole seconds since play began; the division drops any partial second.
    addClamped(&gProfile.secondsPlayed, (tickCount() - session->startTicks) / MS_PER_SECOND);
    addClamped(&gProfile.bulletsFired, gLevelBulletsFired);
    addClamped(&gProfile.unitsDestroyed, gLevelUnitsDestroyed);
    long long gained = (long long)gTeams[TEAM_PLAYER].credits - session->startCredits;
    // The difference is taken in 64 bits and clamped into an int.
    gLevelCreditsGained = gained > INT_MAX ? INT_MAX : (gained < INT_MIN ? INT_MIN : (int)gained);
}

int playLevel() {
    LevelSession session;
    // A level that fails to load records nothing and shows no results.
    if (beginLevelSession(&session) != 0) return 0;
    int quit;
    do {
        quit = runLevelFrame(&session);
    } while (quit == 0);
    recordLevelResult(&session);
    fadeToBlack(FADE_RATE, FADE_HOLD_MS);
    resultsScreen(&gGameState, session.startTicks);
    // The state is reset after the results screen has read it, so the next level starts undecided.
    gGameState = GAME_PLAYING;
    teardownLevel();
    return quit;
}

int checkWinLose() {
    if (gGameState != GAME_PLAYING) return 0;
    Uint32 sites = (Uint32)gLevel.citadelSiteCount;
    const Team &player = gTeams[TEAM_PLAYER];
    const Team &enemy = gTeams[TEAM_ENEMY];
    // Win is tested first, so when both teams meet their conditions in the same frame, the player
    // wins. For example, with 3 citadel sites and destroyCount 0, holding 3 citadels wins.
    if ((Uint32)player.citadels >= sites && (Uint32)player.importantDestroyed >= (Uint32)gLevel.destroyCount) {
        decide(GAME_WON, WIN_TEXT);
    } else if ((Uint32)enemy.citadels >= sites && (Uint32)enemy.importantDestroyed >= (Uint32)gLevel.defendCount) {
        decide(GAME_LOST, gLevel.defendCount != 0 ? LOSE_CONQUEST_DEFEND_TEXT : LOSE_CONQUEST_TEXT);
    } else if (gPlayer && gPlayer->health <= 0) {
        decide(GAME_LOST, LOSE_DEATH_TEXT);
    }
    return 0;
}

void purgeWorld() {
    // runLevelFrame calls this after rendering, so whatever died during a frame is drawn in that
    // frame once more before it is freed.
    removeSpentBullets(&gBullets);
    removeDeadUnits(&gUnits);
    purgeDestroyedBuildings(&gBuildings);
    expireMessageBoxes(&gMessageBoxes);
    removeDestroyedTiles(&gTiles);
    // Unlike the other lists, the effects list is purged by returning its new head.
    gEffects = purgeFinishedEffects(gEffects);
    removeExhaustedSpawners(&gSpawners);
    expireFloatingTexts(&gFloatingTexts);
    playQueuedSounds();
}
