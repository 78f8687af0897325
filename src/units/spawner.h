// The level's resupply points, which create units on their own schedule with a standing order.
#pragma once

#include <type_traits>

#include "units/behaviour.h"

struct Unit;

// Order code of a resupply record of the level file.
enum SpawnerOrder {
    ORDER_GUARD = 0,           // unitStartGuard
    ORDER_ATTACK_CITADEL = 1,  // unitStartAttackNearestCitadel
    ORDER_ATTACK_PLAYER = 2,   // unitStartAttackUnit, with the player's tank
    ORDER_ATTACK_TILE = 3,     // unitStartAttackNearestTile
};

struct Spawner {
    int intervalMs;          // ms before each unit
    int lastTime;            // game time (ms) the interval is counted from; -intervalMs at creation
    int remaining;           // count + 1 at creation, less one per unit; removed at exactly 0
    int ready;               // 1: may create a unit once the interval has passed
    int mode;                // 1 periodic; else the next unit waits for the previous one's removal
    int team;
    int unitType;            // UnitType
    int x, y;                // level px: top-left of each new unit
    Unit *lastUnit;          // the unit created last; NULL at creation
    BehaviourHandler order;  // start handler of its SpawnerOrder
    Spawner *next;
};
static_assert(std::is_trivial_v<Spawner>);

extern Spawner *gSpawners;  // file order

// The start handler of an order code; NULL for a code outside 0 to 3.
BehaviourHandler spawnerOrderHandler(int order);

// Appends a spawner; returns 0. A spawner that cannot be allocated is not added (console line).
int addSpawner(int x, int y, int team, int unitType, int intervalMs, int count, BehaviourHandler order, int mode);

// Lets every spawner create its next unit when due (once a frame); 0.
int runSpawners();

// Unlinks and frees every spawner whose remaining is exactly 0 (the purge).
void removeExhaustedSpawners(Spawner **head);

// Frees every spawner (level teardown).
void freeSpawners(Spawner **head);
