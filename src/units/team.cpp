// The team records and their reset at every level start.
#include "units/team.h"

#include <cstdio>

#include "game/campaign.h"
#include "shell/ticks.h"

Team gTeams[gTeamCount];

void Team::init(int newIndex, int newAiActive) {
    if (newIndex == TEAM_PLAYER) snprintf(name, sizeof name, "Player");
    else snprintf(name, sizeof name, "CPU %d", newIndex);
    index = newIndex;
    strategy.waypoints = nullptr;  // a team record never holds waypoints; nothing to free
    initBehaviour(&strategy);
    lastTickTime = tickCount();
    credits = TEAM_START_CREDITS;
    aiActive = newAiActive;
    tankStock = 2;
    infantryStock = 0;
    aircraftStock = 1;
    citadels = towers = 0;
    tanks = infantry = aircraft = 0;
    powerStations = infantryBuildings = tankBuildings = aircraftBuildings = 0;
    importantDestroyed = 0;
    for (int i = 0; i < 4; i++)
        upgradeLevels[i] = newIndex == TEAM_PLAYER ? gProfile.upgradeLevels[UPGRADE_TANK + i] : 0;
    enemy = &gTeams[newIndex == TEAM_PLAYER ? TEAM_ENEMY : TEAM_PLAYER];
}
