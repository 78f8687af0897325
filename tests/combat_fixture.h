// A world for the combat tests: the weapon templates filled as a level start fills them, and
// units, buildings and destructible tiles made by hand where a test needs them. Everything made
// here, and every bullet, effect and queued sound, is gone after the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/play.h"
#include "shell/sound.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "world/building.h"
#include "world/effects.h"
#include "world_fixture.h"

struct CombatWorld : WorldFixture {
    std::vector<Building *> buildings;

    CombatWorld() {
        initPlasmaType(&gWeaponTypes[WEAPON_PLASMA]);
        initMissileType(&gWeaponTypes[WEAPON_MISSILE]);
        initFlamethrowerType(&gWeaponTypes[WEAPON_FLAMETHROWER]);
        initMineType(&gWeaponTypes[WEAPON_MINE]);
        initRocketType(&gWeaponTypes[WEAPON_ROCKET]);
        initRepairGunType(&gWeaponTypes[WEAPON_REPAIR_GUN]);
        gSettings.debug = 0;
        gLevelBulletsFired = 0;
        clearWorld();
    }

    ~CombatWorld() { clearWorld(); }

    void clearWorld() {
        while (gUnits) {
            Unit *unit = gUnits;
            forgetUnit(unit);
            gUnits = unit->next;
            free(unit);
        }
        gPlayer = nullptr;
        for (Building *building : buildings) free(building);
        buildings.clear();
        gBuildings = nullptr;
        freeBullets(&gBullets);
        freeEffects(&gEffects);
        while (gSoundQueue) popSoundQueueEntry(&gSoundQueue);
    }

    // A live unit with unlimited plasma, reloaded, pushed at the head of gUnits.
    Unit *addUnit(int x, int y, int team, int layer = 2, int w = 20, int h = 20) {
        Unit *unit = static_cast<Unit *>(calloc(1, sizeof(Unit)));
        unit->rect = {(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
        unit->fx = (float)x;
        unit->fy = (float)y;
        unit->team = team;
        unit->layer = layer;
        unit->health = unit->maxHealth = 100;
        unit->steerForce = 800;
        unit->wanderFacing = -1;
        unit->weapon.team = team;
        unit->weapon.ammo[WEAPON_PLASMA] = AMMO_UNLIMITED;
        unit->weapon.lastFireTime = gGameTime - 10000;
        unit->next = gUnits;
        gUnits = unit;
        return unit;
    }

    Unit *addPlayer(int x, int y) {
        gPlayer = addUnit(x, y, TEAM_PLAYER);
        gPlayer->isPlayer = 1;
        gPlayer->weapon.isPlayer = 1;
        return gPlayer;
    }

    // A destructible tile at (x, y), listed in gTiles and gDestructibleTiles (the level teardown
    // frees both).
    Tile *addTile(int x, int y, int team, int health = 100, int w = 40, int h = 40) {
        Tile *tile = static_cast<Tile *>(calloc(1, sizeof(Tile)));
        tile->x = (Sint16)x;
        tile->y = (Sint16)y;
        tile->w = (Uint16)w;
        tile->h = (Uint16)h;
        tile->kind = TILE_ROCK;
        tile->team = team;
        tile->health = tile->maxHealth = health;
        tile->baseOwner = TEAM_NONE;
        tile->linkedCitadelTeam = TEAM_NONE;
        tile->centreX = x + w / 2;
        tile->centreY = y + h / 2;
        tile->next = gTiles;
        gTiles = tile;
        TileNode *node = static_cast<TileNode *>(calloc(1, sizeof(TileNode)));
        node->tile = tile;
        TileNode **link = &gDestructibleTiles;
        while (*link) link = &(*link)->next;
        *link = node;
        return tile;
    }

    // An operational building of 40x40 on a building base of its own at (x, y), appended to
    // gBuildings.
    Building *addBuilding(int x, int y, int team, int type = BUILDING_POWER_STATION) {
        Tile *base = static_cast<Tile *>(calloc(1, sizeof(Tile)));
        base->x = (Sint16)x;
        base->y = (Sint16)y;
        base->w = base->h = 40;
        base->kind = type == BUILDING_CITADEL ? TILE_HOME_BASE : TILE_BUILDING_BASE;
        base->team = TEAM_NONE;
        base->baseOwner = team;
        base->linkedCitadelTeam = TEAM_NONE;
        base->centreX = x + 20;
        base->centreY = y + 20;
        base->next = gTiles;
        gTiles = base;
        Building *building = static_cast<Building *>(calloc(1, sizeof(Building)));
        building->team = team;
        building->type = type;
        building->operational = 1;
        building->health = building->maxHealth = 500;
        building->rect = {(Sint16)x, (Sint16)y, 40, 40};
        building->baseTile = base;
        building->layer = 3;
        Building **link = &gBuildings;
        while (*link) link = &(*link)->next;
        *link = building;
        buildings.push_back(building);
        return building;
    }

    static int bulletCount() {
        int n = 0;
        for (const Bullet *bullet = gBullets; bullet; bullet = bullet->next) n++;
        return n;
    }

    static int effectCount() {
        int n = 0;
        for (const Effect *effect = gEffects; effect; effect = effect->next) n++;
        return n;
    }

    // One movement step of the bullets after ms of game time, then the purge of spent ones.
    void flyBullets(Uint32 ms) {
        passMs(ms);
        updateBullets(gBullets);
        removeSpentBullets(&gBullets);
    }
};
