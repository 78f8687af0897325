// The tutorial: "Tutorial.map" with a script of hint boxes that follows the game time and what
// the player's team owns, from the welcome to the reclaimed enemy Citadel.
#include "game/tutorial.h"

#include <cstdio>
#include <cstring>

#include "game/clock.h"
#include "game/play.h"
#include "game/scripted_play.h"
#include "menus/results.h"
#include "render/floating_text.h"
#include "render/hud.h"
#include "shell/settings.h"
#include "shell/ticks.h"
#include "units/player_control.h"
#include "units/team.h"
#include "world/level.h"

namespace {

const char *const TUTORIAL_LEVEL_FILE = "Tutorial.map";

const int BASE_BOX_DELAY_MS = 4500;   // after the welcome
const int BUY_BOX_DELAY_MS = 8500;    // after the last building box
const int SHOOT_BOX_DELAY_MS = 15000; // after the buy box
const int ROAD_BOX_DELAY_MS = 19000;  // after the shoot box
const int END_DELAY_MS = 6000;        // after the goal, before the tutorial ends by itself
const int QUIT_FINISHED = 1;          // the quit code of a tutorial that ended by itself
const int FADE_RATE = 450;            // alpha units per second
const int FADE_HOLD_MS = 500;

const char *const WELCOME_TEXT = "Welcome to the tollmarsh tutorial.\n ";
const Uint32 WELCOME_MS = 4000;
const char *const BASE_TEXT =
    "First you will need a base.\nUse the joystick to move the tank.\nMove over to the yellow and black square\n"
    "and press L to build it.";
const Uint32 BASE_MS = 8000;
const char *const CITADEL_TEXT =
    "A citadel grants you 5 credits every second.\nIt also allows you to build on the\nother grey bases.\n"
    "Capturing all citadels on the map\nwins the game.\n\nBuild power,tank,infantry and air stations\n"
    "on the 4 grey bases by moving to them\nand pressing L.";
const Uint32 CITADEL_MS = 15000;
const char *const BUY_TEXT =
    "To buy units press the select button.\nLight text means that a unit can be bought\nPress B to buy the unit and\n"
    "have it follow you\nPress Y to buy the unit and\nhave it choose its own ai.\n"
    "To build a tower you must be near a citadel.\nYou can build 2 towers per citadel owned.";
const Uint32 BUY_MS = 14000;
const char *const SHOOT_TEXT =
    "To shoot press X/Y/A/B depending on the direction.\nYou can change weapon by pressing\nVol Up or Vol Down.\n"
    "The colour of the weapon bar indicates the amount\nof ammo, green is a high amount\nand red a low amount.";
const Uint32 SHOOT_MS = 18000;
const char *const ROAD_TEXT =
    "Follow the road and destroy any units you see.\nIf your health gets low you can move the tank\n"
    "back to a citadel that is yours and press L.\nThis will refill all your health for 200 credits.\n"
    "Reclaim the enemys citadel to complete the tutorial.";
const Uint32 ROAD_MS = 14000;
const char *const GOAL_TEXT = "Congratulations you have completed the tutorial.\n ";
const Uint32 GOAL_MS = 5000;

// One box of the building stage, shown once the team owns a building of its kind.
struct BuildingHint {
    int Team::*owned;
    const char *text;
    Uint32 durationMs;
};

const int BUILDING_HINT_COUNT = 4;
const BuildingHint BUILDING_HINTS[BUILDING_HINT_COUNT] = {
    {&Team::powerStations, "A Power station grants you 10 credits every second.\n ", 4500},
    {&Team::tankBuildings,
     "A Tank station grants you 1 tank every 30 sec\nThe cost of a tank is 200 credits.\n\n"
     "Tanks are good at taking damage, they are a\nbalanced unit.",
     6500},
    {&Team::infantryBuildings,
     "An Infantry station grants you 1 infantry every 30 sec\nThe cost of an infantry is 100 credits.\n\n"
     "Infantry are good at destroying buildings but are very\nfragile.",
     6500},
    {&Team::aircraftBuildings,
     "An Aircraft station grants you 1 aircraft every 30 sec\nThe cost of an aircraft is 250 credits.\n\n"
     "Aicraft are good at supporting you, they dodge all\nbullets apart from missiles.",
     7000},
};

const int REPLACES = 1;

struct Tutorial {
    int framePeriodMs;
    ScriptTimer baseBox;    // armed at the welcome
    int awaitingCitadel;    // after the base box, until team 0 owns a Citadel
    int buildingStage;      // after the Citadel box, until all four building boxes are shown
    int buildingShown[BUILDING_HINT_COUNT];
    ScriptTimer buyBox;     // armed when the building stage ends
    ScriptTimer shootBox;   // armed by the buy box
    ScriptTimer roadBox;    // armed by the shoot box
    int goalArmed;          // after the road box, until every Citadel site is team 0's
    ScriptTimer end;        // armed by the goal
};

// Each building box once, in the order the player builds; the stage ends in the frame in which
// the last of them is shown.
void stepBuildingStage(Tutorial *tutorial) {
    const Team &player = gTeams[TEAM_PLAYER];
    for (int i = 0; i < BUILDING_HINT_COUNT; i++) {
        const BuildingHint &hint = BUILDING_HINTS[i];
        if (tutorial->buildingShown[i] || player.*hint.owned == 0) continue;
        showScriptBox(hint.text, hint.durationMs, REPLACES);
        tutorial->buildingShown[i] = 1;
        break;
    }
    for (int shown : tutorial->buildingShown)
        if (!shown) return;
    tutorial->buildingStage = 0;
    tutorial->buyBox.arm();
}

// At most one step a frame: the first whose condition holds.
void stepScript(Tutorial *tutorial) {
    const Team &player = gTeams[TEAM_PLAYER];
    if (tutorial->baseBox.passed(BASE_BOX_DELAY_MS)) {
        showScriptBox(BASE_TEXT, BASE_MS, 0);
        tutorial->baseBox.disarm();
        tutorial->awaitingCitadel = 1;
    } else if (tutorial->awaitingCitadel && player.citadels != 0) {
        showScriptBox(CITADEL_TEXT, CITADEL_MS, REPLACES);
        tutorial->awaitingCitadel = 0;
        tutorial->buildingStage = 1;
    } else if (tutorial->buildingStage) {
        stepBuildingStage(tutorial);
    } else if (tutorial->buyBox.passed(BUY_BOX_DELAY_MS)) {
        showScriptBox(BUY_TEXT, BUY_MS, 0);
        tutorial->buyBox.disarm();
        tutorial->shootBox.arm();
    } else if (tutorial->shootBox.passed(SHOOT_BOX_DELAY_MS)) {
        showScriptBox(SHOOT_TEXT, SHOOT_MS, 0);
        tutorial->shootBox.disarm();
        tutorial->roadBox.arm();
    } else if (tutorial->roadBox.passed(ROAD_BOX_DELAY_MS)) {
        showScriptBox(ROAD_TEXT, ROAD_MS, 0);
        tutorial->roadBox.disarm();
        tutorial->goalArmed = 1;
    } else if (tutorial->goalArmed && (unsigned int)player.citadels >= (unsigned int)gLevel.citadelSiteCount) {
        // Only tested after the road box: taking every site earlier completes nothing yet.
        showScriptBox(GOAL_TEXT, GOAL_MS, REPLACES);
        gGameState = GAME_WON;
        tutorial->end.arm();
        tutorial->goalArmed = 0;
    }
}

// One frame; its quit code. There is no lose test: a destroyed tank stays in the level.
int runTutorialFrame(Tutorial *tutorial) {
    gFrameStart = tickCount();
    stepScript(tutorial);
    int quit = gFrameSteps.handleGameInput();
    if (tutorial->end.passed(END_DELAY_MS)) {
        quit = QUIT_FINISHED;
        tutorial->end.disarm();
    }
    updateGameClock();
    if (!gSettings.ai) gFrameSteps.updateWorld();
    gFrameSteps.updatePlayer();
    gFrameSteps.moveUnitsAndBullets();
    endScriptedFrame(tutorial->framePeriodMs);
    return quit;
}

}  // namespace

int playTutorial() {
    Tutorial tutorial;
    memset(&tutorial, 0, sizeof tutorial);
    tutorial.framePeriodMs = scriptedFramePeriodMs();
    snprintf(gChosenLevelFile, sizeof gChosenLevelFile, "%s", TUTORIAL_LEVEL_FILE);
    if (startLevel() != 0) return QUIT_NONE;

    Uint32 start = startScriptedClock();
    // The enemy neither buys nor gives orders: only the level's guards stand in the way.
    gTeams[TEAM_ENEMY].aiActive = 0;
    showScriptBox(WELCOME_TEXT, WELCOME_MS, 0);
    gSettings.campaignMode = 0;
    tutorial.baseBox.arm();
    showHudBars();

    int quit = QUIT_NONE;
    while (quit == QUIT_NONE) quit = runTutorialFrame(&tutorial);

    fadeToBlack(FADE_RATE, FADE_HOLD_MS);
    // Neither the profile nor the campaign hears of the tutorial; with the campaign mode off the
    // results show "Complete" or "Failed" without points.
    resultsScreen(&gGameState, start);
    gGameState = GAME_PLAYING;
    gSettings.campaignMode = 1;
    teardownLevel();
    return quit;
}
