// The two sides of a battle.
#pragma once

#include <SDL.h>

#include <type_traits>

#include "units/behaviour.h"

const int TEAM_PLAYER = 0;
const int TEAM_ENEMY = 1;
// TEAM_NONE (2), nobody on a tile: world/level.h.

const int MAX_UNIT_STOCK = 4;
const int TEAM_START_CREDITS = 10000;

// Upgrade class of Team::upgradeLevels (the profile's has the player's tank first).
enum TeamUpgrade {
    TEAM_UPGRADE_TANK = 0,
    TEAM_UPGRADE_INFANTRY = 1,
    TEAM_UPGRADE_AIRCRAFT = 2,
    TEAM_UPGRADE_TOWER = 3,
};

struct Team {
    char name[20];           // "Player", or "CPU %d"
    int citadels;            // owned, counted at purchase
    int credits;             // compared as unsigned
    int tanks, infantry, aircraft;  // live units by kind
    int powerStations, infantryBuildings, tankBuildings, aircraftBuildings;
    int tankStock, infantryStock, aircraftStock;  // produced, not yet deployed; at most 4
    int towers;              // live towers
    int upgradeLevels[4];    // TeamUpgrade: level 0 to 5
    int captureCount, attackCount, escortCount;  // own units by role, recounted each strategy turn
    int aiActive;            // non-zero: the team AI plays this side
    int moodNegative, moodPositive;
    int index;               // position in gTeams
    int mood;                // -80 to 80; read by no decision
    int importantDestroyed;  // important objects of the other team this team destroyed
    Behaviour strategy;      // the team AI's handler, called as handler(team, target)
    Uint32 lastTickTime;     // game time (ms) of the last team turn
    Team *enemy;             // the opponent

    // Resets the team for a new level (level start).
    void init(int index, int aiActive);
    // Mood from the unit and Citadel counts (team AI, units/team_ai.cpp).
    void updateMood();
};
static_assert(std::is_trivial_v<Team>);

const int gTeamCount = 2;
extern Team gTeams[gTeamCount];
