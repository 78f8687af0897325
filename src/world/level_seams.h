// Where the level code meets units, buildings, effects and the mini-map, until those exist.
#pragma once

#include <SDL.h>

#include <type_traits>

#include "units/spawner.h"  // SpawnerOrder, the values of a resupply record's order field
#include "world/level.h"

// One resupply record of the level file, kept as read until the units code registers spawners
// itself (addSpawner). The units code replaces addLevelSpawner's body with addSpawner and the
// order's start handler, and drops this list.
struct LevelSpawner {
    int x, y;         // level px, top-left of each new unit
    int team;
    int unitType;     // UnitType
    int intervalMs;
    int count;        // units after the first; -1 never runs out
    int order;        // SpawnerOrder
    int mode;         // 1 periodic, else one unit after the previous one is gone
    LevelSpawner *next;
};
static_assert(std::is_trivial_v<LevelSpawner>);

extern LevelSpawner *gLevelSpawners;  // file order; freed by teardownLevel

// Takes the arguments in addSpawner's order (interval before count). Returns 0.
int addLevelSpawner(int x, int y, int team, int unitType, int intervalMs, int count, int order, int mode);

// Calls the level code makes into parts of the game that do not exist yet. Each pointer is
// filled by the code that owns the operation; while it is NULL the call is skipped, so a level
// loads and sets up without units, buildings or effects.
struct LevelSeams {
    // createUnitForTeam(UNIT_TANK, team, isPlayer, at): the two commander tanks of set-up.
    void (*createCommanderTank)(int team, int isPlayer, SDL_Rect at);
    // Gives the team the Citadel template's price, then buyBuilding(BUILDING_CITADEL, team, tile).
    void (*buyStartingCitadel)(int team, Tile *homeBase);
    // spawnExplosion(x, y, bursts, maxDelayMs).
    void (*spawnExplosion)(int x, int y, int bursts, int maxDelayMs);
    // Team::importantDestroyed of team grows by one.
    void (*countImportantDestroyed)(int team);
    // Every Unit::tileUnder, Behaviour::tileTarget and Behaviour::target naming tile becomes
    // none; called just before the tile is freed.
    void (*forgetTile)(Tile *tile);
};

extern LevelSeams gLevelSeams;
