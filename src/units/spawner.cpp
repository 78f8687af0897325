// The level's resupply points: each creates its units on its own schedule and gives them a
// standing order.
#include "units/spawner.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/clock.h"
#include "units/team.h"
#include "units/unit.h"
#include "units/unit_behaviours.h"

Spawner *gSpawners;

namespace {

const int PERIODIC = 1;

// The level file's values arrive as they stand: these sums wrap around instead of overflowing,
// so -1 still gives a count that never runs out.
int wrappingAdd(int a, int b) { return (int)((uint32_t)a + (uint32_t)b); }
int wrappingNegate(int a) { return (int)(0u - (uint32_t)a); }

// The time since lastTime, taken round the 32-bit clock like every timer, is compared in 64 bits
// with the signed interval: the first unit, counted from minus the interval, then comes in the
// first frame even for the largest interval a level can hold, and every frame for a negative one.
int intervalPassed(const Spawner *spawner) {
    int64_t elapsed = (int64_t)(uint32_t)(gGameTime - (uint32_t)spawner->lastTime);
    return elapsed > (int64_t)spawner->intervalMs;
}

// Readiness of the spawner in this frame; 0 skips it.
int becomesReady(Spawner *spawner) {
    if (!spawner->lastUnit || spawner->mode == PERIODIC || spawner->ready == 1) {
        spawner->ready = 1;
        return 1;
    }
    if (spawner->lastUnit->deathState == 1) {
        // The previous unit goes in this frame's purge: the wait for the next one starts now.
        spawner->ready = 1;
        spawner->lastTime = (int)gGameTime;
        return 1;
    }
    return 0;
}

}  // namespace

BehaviourHandler spawnerOrderHandler(int order) {
    switch (order) {
    case ORDER_GUARD: return unitStartGuard;
    case ORDER_ATTACK_CITADEL: return unitStartAttackNearestCitadel;
    case ORDER_ATTACK_PLAYER: return unitStartAttackUnit;
    case ORDER_ATTACK_TILE: return unitStartAttackNearestTile;
    default: return nullptr;
    }
}

int addSpawner(int x, int y, int team, int unitType, int intervalMs, int count, BehaviourHandler order, int mode) {
    if (unitType < 0 || unitType >= UNIT_TYPE_COUNT || (team != TEAM_PLAYER && team != TEAM_ENEMY)) {
        printf("Resupply record ignored: unit type %d, team %d\n", unitType, team);
        return 0;
    }
    Spawner *spawner = static_cast<Spawner *>(calloc(1, sizeof(Spawner)));
    if (!spawner) {
        puts("Could not allocate a resupply point");
        return 0;
    }
    spawner->intervalMs = intervalMs;
    spawner->lastTime = wrappingNegate(intervalMs);
    spawner->remaining = wrappingAdd(count, 1);
    spawner->ready = 0;
    spawner->mode = mode;
    spawner->team = team;
    spawner->unitType = unitType;
    spawner->x = x;
    spawner->y = y;
    spawner->lastUnit = nullptr;
    spawner->order = order;
    Spawner **link = &gSpawners;
    while (*link) link = &(*link)->next;
    *link = spawner;
    return 0;
}

int runSpawners() {
    for (Spawner *spawner = gSpawners; spawner; spawner = spawner->next) {
        if (!becomesReady(spawner) || !intervalPassed(spawner)) continue;
        // A unit that cannot be made leaves the spawner as it was: it tries again next frame.
        Unit *unit = createUnit(spawner->x, spawner->y, spawner->team, spawner->unitType, 0, nullptr);
        if (!unit) continue;
        if (spawner->mode == PERIODIC) spawner->lastTime = (int)gGameTime;
        spawner->remaining = wrappingAdd(spawner->remaining, -1);
        spawner->ready = 0;
        unit->behaviour.standingHandler = spawner->order;
        setBehaviour(&unit->behaviour, spawner->order);
        unit->behaviour.target = gPlayer;
        unit->behaviour.standing = 1;
        spawner->lastUnit = unit;
    }
    return 0;
}

void removeExhaustedSpawners(Spawner **head) {
    for (Spawner **link = head; *link;) {
        Spawner *spawner = *link;
        if (spawner->remaining != 0) {
            link = &spawner->next;
            continue;
        }
        *link = spawner->next;
        free(spawner);
    }
}

void freeSpawners(Spawner **head) {
    while (*head) {
        Spawner *spawner = *head;
        *head = spawner->next;
        free(spawner);
    }
}
