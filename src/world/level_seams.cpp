// The level's resupply records and the calls into parts of the game still to come.
#include "world/level_seams.h"

#include <cstdlib>

LevelSpawner *gLevelSpawners;
LevelSeams gLevelSeams;

int addLevelSpawner(int x, int y, int team, int unitType, int intervalMs, int count, int order, int mode) {
    LevelSpawner *spawner = static_cast<LevelSpawner *>(calloc(1, sizeof(LevelSpawner)));
    if (!spawner) return 0;
    spawner->x = x;
    spawner->y = y;
    spawner->team = team;
    spawner->unitType = unitType;
    spawner->intervalMs = intervalMs;
    spawner->count = count;
    spawner->order = order;
    spawner->mode = mode;
    LevelSpawner **link = &gLevelSpawners;
    while (*link) link = &(*link)->next;
    *link = spawner;
    return 0;
}
