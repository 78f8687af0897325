// What operational buildings do each frame: Citadel income, Power Station transfers, unit
// production into the team's stock, and repair.
#include <SDL.h>

#include "game/clock.h"
#include "shell/assets.h"
#include "units/team.h"
#include "world/building.h"
#include "world/effects.h"
#include "world/level.h"

namespace {

const Uint32 INCOME_PERIOD_MS = 1000;
const int CITADEL_INCOME = 5;           // credits per period
const Uint32 POWER_PERIOD_MS = 1000;
const Sint32 REPAIR_PERIOD_MS = 1000;
const int REPAIR_HEALTH = 80;           // health points per repair step
const Uint32 REPAIR_SPARKLE_FRAMES = 4;
const Uint32 REPAIR_SPARKLE_FRAME_MS = 100;
const int REPAIR_SPARKLE_LAYER = 3;
const int REPAIR_NOT_STARTED = -1;

// Tank Building: {price, interval, last production}; Infantry and Aircraft Buildings:
// {interval, last production, price}.
const int TANK_INTERVAL = 1, TANK_LAST = 2;
const int UNIT_INTERVAL = 0, UNIT_LAST = 1;
// Power Station: {credits per tick, last tick}.
const int POWER_AMOUNT = 0, POWER_LAST = 1;

Team &ownerOf(const Building *building) { return gTeams[building->team]; }

// Times live in int params; their differences are taken on the unsigned game clock.
Uint32 sinceParam(int stamp) { return gGameTime - (Uint32)stamp; }

// One unit into the stock once the interval has passed; a full stock loses it, and the timer
// restarts either way.
void produce(Building *building, int *stock, int lastIndex, int intervalIndex) {
    if (sinceParam(building->params[lastIndex]) <= (Uint32)building->params[intervalIndex]) return;
    if ((Uint32)*stock < (Uint32)MAX_UNIT_STOCK) *stock += 1;
    building->params[lastIndex] = (int)gGameTime;
}

void startProduction(Building *building, int lastIndex, BehaviourHandler tick) {
    building->params[lastIndex] = (int)gGameTime;
    setBehaviour(&building->behaviour, tick);
}

void spawnRepairSparkle(const Building *building) {
    const SDL_Surface *frame = gBuildingRepairFrames[0];
    int w = frame ? frame->w : 0;
    int h = frame ? frame->h : 0;
    spawnEffect(building->rect.x + building->rect.w / 2 - w / 2, building->rect.y + building->rect.h / 2 - h / 2,
                gBuildingRepairFrames, REPAIR_SPARKLE_FRAMES, REPAIR_SPARKLE_FRAME_MS, 0, REPAIR_SPARKLE_LAYER);
}

}  // namespace

void startCitadel(void *owner, void * /*target*/) {
    Building *building = static_cast<Building *>(owner);
    building->incomeTime = gGameTime;
    setBehaviour(&building->behaviour, citadelIncomeTick);
}

void citadelIncomeTick(void *owner, void * /*target*/) {
    Building *building = static_cast<Building *>(owner);
    // Missed seconds are not made up.
    if (gGameTime - building->incomeTime <= INCOME_PERIOD_MS) return;
    building->incomeTime = gGameTime;
    ownerOf(building).credits += CITADEL_INCOME;
}

void startPowerStation(void *owner, void * /*target*/) {
    Building *building = static_cast<Building *>(owner);
    startProduction(building, POWER_LAST, powerStationTick);
}

void powerStationTick(void *owner, void * /*target*/) {
    Building *building = static_cast<Building *>(owner);
    Tile *base = building->baseTile;
    if (!base || base->powerStock == 0) {
        setBehaviour(&building->behaviour, buildingIdle);
        return;
    }
    if (sinceParam(building->params[POWER_LAST]) <= POWER_PERIOD_MS) return;
    building->params[POWER_LAST] = (int)gGameTime;
    int amount = building->params[POWER_AMOUNT];
    Team &team = ownerOf(building);
    if (base->powerStock - amount < 0) {
        team.credits += base->powerStock;
        base->powerStock = 0;
    } else {
        team.credits += amount;
        base->powerStock -= amount;
    }
}

void startTankBuilding(void *owner, void * /*target*/) {
    Building *building = static_cast<Building *>(owner);
    startProduction(building, TANK_LAST, tankBuildingTick);
}

void tankBuildingTick(void *owner, void * /*target*/) {
    Building *building = static_cast<Building *>(owner);
    produce(building, &ownerOf(building).tankStock, TANK_LAST, TANK_INTERVAL);
}

void startInfantryBuilding(void *owner, void * /*target*/) {
    Building *building = static_cast<Building *>(owner);
    startProduction(building, UNIT_LAST, infantryBuildingTick);
}

void infantryBuildingTick(void *owner, void * /*target*/) {
    Building *building = static_cast<Building *>(owner);
    produce(building, &ownerOf(building).infantryStock, UNIT_LAST, UNIT_INTERVAL);
}

void startAircraftBuilding(void *owner, void * /*target*/) {
    Building *building = static_cast<Building *>(owner);
    startProduction(building, UNIT_LAST, aircraftBuildingTick);
}

void aircraftBuildingTick(void *owner, void * /*target*/) {
    Building *building = static_cast<Building *>(owner);
    produce(building, &ownerOf(building).aircraftStock, UNIT_LAST, UNIT_INTERVAL);
}

void startBuildingRepair(void *owner, void * /*target*/) {
    Building *building = static_cast<Building *>(owner);
    building->behaviour.repairTime = REPAIR_NOT_STARTED;
    setBehaviour(&building->behaviour, buildingRepairTick);
}

void buildingRepairTick(void *owner, void * /*target*/) {
    Building *building = static_cast<Building *>(owner);
    Behaviour &behaviour = building->behaviour;
    if (behaviour.repairTime == REPAIR_NOT_STARTED) {
        behaviour.repairTime = (int)gGameTime;
    } else if ((Sint32)(gGameTime - (Uint32)behaviour.repairTime) > REPAIR_PERIOD_MS) {
        behaviour.repairTime = (int)gGameTime;
        building->health += REPAIR_HEALTH;
        spawnRepairSparkle(building);
    }
    if (building->health >= building->maxHealth) {
        building->health = building->maxHealth;
        // Back to the type's start handler, which restarts its timer; an idle Power Station
        // has none and stays idle.
        setBehaviour(&behaviour, behaviour.prevHandler);
    }
}

void buildingIdle(void *owner, void * /*target*/) {
    Building *building = static_cast<Building *>(owner);
    initBehaviour(&building->behaviour);
}
