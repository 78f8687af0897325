// The unit behaviours: guard, escort, attack a unit, a building, a Citadel or a tile, repair at a
// Citadel and capture a home base, plus the first order of a freshly deployed unit.
#include "units/unit_behaviours.h"

#include <cstdlib>

#include "game/clock.h"
#include "shell/assets.h"
#include "units/steering.h"
#include "units/team.h"
#include "units/unit.h"
#include "units/world_tick.h"
#include "world/building.h"
#include "world/effects.h"
#include "world/level.h"
#include "world/tiles.h"

namespace {

const int ESCORT_RANGE_SQ = 6400;     // 80 px, squared: an escort closes in beyond it
const int CLOSE_RANGE_SQ = 6400;      // 80 px: inside it an attacker shoots, infantry backing off
const int CHASE_RANGE_SQ = 10000;     // 100 px: beyond it an attacker closes in
const int SABOTAGE_RANGE_SQ = 9999;   // just under 100 px: infantry plants charges within it
const int STRUCTURE_FIRE_SQ = 14400;  // 120 px: a building or tile is shot at within it
const int PATH_RANGE_SQ = 14400;      // 120 px: farther targets are reached over the path graph
const int REPAIR_RANGE_SQ = 14400;    // 120 px: the Citadel repairs within it
const int REPAIR_STOP_SQ = 6400;      // 80 px: a repairing unit stops moving within it
const int CAPTURE_REACH_SQ = 400;     // 20 px: close enough to raise the Citadel
const int TAGGED_RANGE_SQ = 14400;    // 120 px

const Sint32 REPAIR_STEP_MS = 1000;  // a step is due once more than this has passed
const int REPAIR_STEP_HEALTH = 40;
const Sint32 SABOTAGE_STEP_MS = 3000;
const int SABOTAGE_DAMAGE_BY_HAND = 70;  // the player's infantry while the player commands
const int SABOTAGE_DAMAGE = 200;

const int EFFECT_LAYER = 3;
const Uint32 REGEN_FRAMES = 4;
const Uint32 REGEN_FRAME_MS = 100;
const Uint32 TRAIL_FRAMES = 5;
const Uint32 TRAIL_FRAME_MS = 100;
const int TRAIL_STEP_MS = 100;  // each trail puff starts this much after the one before
const Uint32 CHARGE_FRAMES = 5;
const Uint32 CHARGE_FRAME_MS = 50;
const int CHARGE_DELAY_MS = 700;  // the charge goes off once the trail has reached it

int cornerDistance(const SDL_Rect &from, int x, int y) {
    int dx = x - from.x;
    int dy = y - from.y;
    return distanceSquared(dx, dy);
}

// The nearest of the records offered to it, by distance from a unit's corner; the first offered
// wins a tie.
template <typename Record>
struct Nearest {
    const SDL_Rect &from;
    Record *best;
    int bestD2;

    explicit Nearest(const SDL_Rect &unitRect) : from(unitRect), best(nullptr), bestD2(0) {}

    void offer(Record *candidate, int x, int y) {
        int d2 = cornerDistance(from, x, y);
        if (best && d2 >= bestD2) return;
        best = candidate;
        bestD2 = d2;
    }
};

// Timers held in int fields carry game times; they are compared on the unsigned clock.
int gameTimeStamp() { return (int)gGameTime; }
Sint32 msSince(int stamp) { return (Sint32)(gGameTime - (Uint32)stamp); }

Team *teamOf(const Unit *unit) {
    return unit->team >= 0 && unit->team < gTeamCount ? &gTeams[unit->team] : nullptr;
}

Team *enemyOf(const Unit *unit) {
    const Team *team = teamOf(unit);
    return team ? team->enemy : nullptr;
}

int holdsCitadelPrice(const Unit *unit) {
    const Team *team = teamOf(unit);
    return team && (Uint32)team->credits >= (Uint32)gBuildingTemplates[BUILDING_CITADEL].price;
}

// An effect whose first frame is centred on (x, y); nothing when the frames were never loaded.
void spawnCentredEffect(SDL_Surface **frames, Uint32 count, Uint32 frameMs, int delayMs, int x, int y) {
    if (!frames[0]) return;
    spawnEffect(x - frames[0]->w / 2, y - frames[0]->h / 2, frames, count, frameMs, delayMs, EFFECT_LAYER);
}

// What a structure attack aims at: the corner it measures, shoots and seeks; the centre where
// charges go off; the health the charges take.
struct StructureAim {
    int cornerX, cornerY;
    int centreX, centreY;
    int *health;
};

StructureAim buildingAim(Building *building) {
    const Tile *base = building->baseTile;
    if (base) return {base->x, base->y, base->centreX, base->centreY, &building->health};
    const SDL_Rect &r = building->rect;  // a building always stands on a base; this only keeps it safe
    return {r.x, r.y, r.x + r.w / 2, r.y + r.h / 2, &building->health};
}

StructureAim tileAim(Tile *tile) { return {tile->x, tile->y, tile->centreX, tile->centreY, &tile->health}; }

SDL_Rect tileRect(const Tile *tile) { return {tile->x, tile->y, tile->w, tile->h}; }

void sabotage(Unit *unit, const StructureAim &aim) {
    Behaviour *record = &unit->behaviour;
    if (record->sabotageTime == -1) {
        record->sabotageTime = gameTimeStamp();  // the charge takes time to lay: nothing yet
        return;
    }
    if (msSince(record->sabotageTime) <= SABOTAGE_STEP_MS) return;
    record->sabotageTime = gameTimeStamp();
    spawnEffectLine(unit->rect.x, unit->rect.y, aim.centreX, aim.centreY, TRAIL_STEP_MS, EFFECT_LAYER, TRAIL_FRAMES,
                    TRAIL_FRAME_MS, gTrailFrames);
    spawnCentredEffect(gExplosionFrames, CHARGE_FRAMES, CHARGE_FRAME_MS, CHARGE_DELAY_MS, aim.centreX, aim.centreY);
    // The player's own infantry hits softer while the player commands it.
    int byHand = unit->team == TEAM_PLAYER && gTeams[TEAM_PLAYER].aiActive == 0;
    *aim.health -= byHand ? SABOTAGE_DAMAGE_BY_HAND : SABOTAGE_DAMAGE;
}

// One frame of an attack on a building or tile; no aim when the target is gone.
void attackStructureTick(Unit *unit, const StructureAim *target, BehaviourHandler end) {
    if (!target || *target->health <= 0) {
        setBehaviour(&unit->behaviour, end);
        return;
    }
    if (unit->behaviour.waypoints) {
        unit->followWaypoints();
        return;
    }
    const StructureAim &aim = *target;
    int d2 = cornerDistance(unit->rect, aim.cornerX, aim.cornerY);
    if (unit->type == UNIT_INFANTRY) {
        // Infantry laying charges holds still and holds fire.
        if (d2 <= SABOTAGE_RANGE_SQ) sabotage(unit, aim);
        else if (d2 > CHASE_RANGE_SQ) unit->steerSeek(aim.cornerX, aim.cornerY);
        return;
    }
    if (d2 < STRUCTURE_FIRE_SQ && weaponReloaded(&unit->weapon)) {
        selectWeapon(&unit->weapon, WEAPON_PLASMA);
        fireWeapon(&unit->rect, &unit->weapon, aim.cornerX, aim.cornerY);
    }
    if (d2 > CHASE_RANGE_SQ) unit->steerSeek(aim.cornerX, aim.cornerY);
}

// Sets out for a building or tile whose target field is already stored: a path when it is far,
// then the tick. One gone or fallen resets the unit at once.
void startStructureAttack(Unit *unit, int standing, const SDL_Rect &dest, BehaviourHandler tick) {
    unit->behaviour.role = ROLE_ATTACK;
    unit->behaviour.autoFire = 1;
    if (!standing) {
        initBehaviour(&unit->behaviour);
        return;
    }
    unit->behaviour.pathDest = dest;
    if (cornerDistance(unit->rect, dest.x, dest.y) > PATH_RANGE_SQ) unit->requestPath();
    setBehaviour(&unit->behaviour, tick);
}

int isEnemyCitadel(const Building *building, const Team *enemy) {
    return building->type == BUILDING_CITADEL && building->team == enemy->index && building->operational &&
           building->health > 0;
}

// The enemy team when it owns a Citadel; otherwise the behaviour ends here and NULL comes back.
Team *enemyWithCitadel(Unit *unit) {
    Team *enemy = enemyOf(unit);
    if (enemy && enemy->citadels != 0) return enemy;
    setBehaviour(&unit->behaviour, unitEndAttackBuilding);
    return nullptr;
}

void attackChosenCitadel(Unit *unit, Building *citadel) {
    Behaviour *record = &unit->behaviour;
    if (!citadel) {
        setBehaviour(record, unitEndAttackBuilding);
        return;
    }
    record->autoFire = 1;
    record->buildingTarget = citadel;
    record->target = citadel;
    setBehaviour(record, unitStartAttackBuilding);
}

}  // namespace

void unitStartGuard(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    unit->behaviour.role = ROLE_CAPTURE;
    unit->behaviour.autoFire = 1;
    setBehaviour(&unit->behaviour, unitGuardTick);
}

void unitGuardTick(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    const Vec2 home = {unit->homeX, unit->homeY};
    steerWander(unit, &home);
}

void unitEndGuard(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    setBehaviour(&unit->behaviour, unitGuardTick);
    initBehaviour(&unit->behaviour);
}

void unitStartEscort(void *owner, void *escorted) {
    Unit *unit = static_cast<Unit *>(owner);
    unit->behaviour.unitTarget = static_cast<Unit *>(escorted);
    unit->behaviour.role = ROLE_ESCORT;
    unit->behaviour.autoFire = 1;
    setBehaviour(&unit->behaviour, unitEscortTick);
}

void unitEscortTick(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    const Unit *escorted = unit->behaviour.unitTarget;  // none once that unit is removed
    if (!escorted) {
        setBehaviour(&unit->behaviour, unitEndEscort);
        return;
    }
    if (cornerDistance(unit->rect, escorted->rect.x, escorted->rect.y) > ESCORT_RANGE_SQ)
        unit->steerSeek(escorted->rect.x, escorted->rect.y);
    if (escorted->health <= 0) setBehaviour(&unit->behaviour, unitEndEscort);
}

void unitEndEscort(void *owner, void * /*argument*/) { initBehaviour(&static_cast<Unit *>(owner)->behaviour); }

void unitStartAttackUnit(void *owner, void *victim) {
    Unit *unit = static_cast<Unit *>(owner);
    Behaviour *record = &unit->behaviour;
    record->role = ROLE_ATTACK;
    record->autoFire = 1;
    record->unitTarget = static_cast<Unit *>(victim);
    if (!victim) {
        initBehaviour(record);
        return;
    }
    setBehaviour(record, unitAttackUnitTick);
}

void unitAttackUnitTick(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    const Unit *victim = unit->behaviour.unitTarget;
    if (!victim || victim->health <= 0) {
        setBehaviour(&unit->behaviour, unitEndAttackUnit);
        return;
    }
    const int x = victim->rect.x, y = victim->rect.y;
    int d2 = cornerDistance(unit->rect, x, y);
    if (d2 < CLOSE_RANGE_SQ) {
        if (unit->type == UNIT_INFANTRY) unit->steerStrafe(x, y);
        // Whatever weapon automatic fire last chose.
        if (weaponReloaded(&unit->weapon)) fireWeapon(&unit->rect, &unit->weapon, x, y);
    } else if (d2 > CHASE_RANGE_SQ) {
        unit->steerSeek(x, y);
    }
    // Between the two ranges the unit holds its place; automatic fire still shoots from there.
}

void unitEndAttackUnit(void *owner, void * /*argument*/) { initBehaviour(&static_cast<Unit *>(owner)->behaviour); }

void unitStartRepair(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    Nearest<Building> citadel(unit->rect);
    for (Building *building = gBuildings; building; building = building->next)
        if (building->type == BUILDING_CITADEL && building->team == unit->team)
            citadel.offer(building, building->rect.x, building->rect.y);
    if (!citadel.best) {
        setBehaviour(&unit->behaviour, unitEndRepair);
        return;
    }
    unit->behaviour.buildingTarget = citadel.best;
    unit->behaviour.autoFire = 0;
    setBehaviour(&unit->behaviour, unitRepairTick);
}

void unitRepairTick(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    Behaviour *record = &unit->behaviour;
    const Building *citadel = record->buildingTarget;
    if (!citadel || citadel->health <= 0) {
        setBehaviour(record, unitEndRepair);
        return;
    }
    int d2 = cornerDistance(unit->rect, citadel->rect.x, citadel->rect.y);
    if (d2 < REPAIR_RANGE_SQ) {
        if (record->repairTime == -1) {
            record->repairTime = gameTimeStamp();  // arrival starts the clock; no repair yet
        } else if (msSince(record->repairTime) > REPAIR_STEP_MS) {
            unit->health += REPAIR_STEP_HEALTH;
            record->repairTime = gameTimeStamp();
            spawnCentredEffect(gHealthRegenFrames, REGEN_FRAMES, REGEN_FRAME_MS, 0, unit->rect.x + unit->rect.w / 2,
                               unit->rect.y + unit->rect.h / 2);
        }
    }
    if (d2 > REPAIR_STOP_SQ) unit->steerSeek(citadel->rect.x, citadel->rect.y);
    if (unit->health >= unit->maxHealth) {
        unit->health = unit->maxHealth;
        setBehaviour(record, unitEndRepair);
    }
}

void unitEndRepair(void *owner, void * /*argument*/) { initBehaviour(&static_cast<Unit *>(owner)->behaviour); }

void unitStartAttackBuilding(void *owner, void *argument) {
    Unit *unit = static_cast<Unit *>(owner);
    Building *building = static_cast<Building *>(argument);
    unit->behaviour.buildingTarget = building;
    startStructureAttack(unit, building && building->health > 0, building ? building->rect : SDL_Rect{},
                         unitAttackBuildingTick);
}

void unitAttackBuildingTick(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    Building *building = unit->behaviour.buildingTarget;
    StructureAim aim = building ? buildingAim(building) : StructureAim{};
    attackStructureTick(unit, building ? &aim : nullptr, unitEndAttackBuilding);
}

void unitEndAttackBuilding(void *owner, void * /*argument*/) {
    initBehaviour(&static_cast<Unit *>(owner)->behaviour);
}

void unitStartAttackNearestCitadel(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    const Team *enemy = enemyWithCitadel(unit);
    if (!enemy) return;
    unit->behaviour.role = ROLE_ATTACK;
    Nearest<Building> citadel(unit->rect);
    for (Building *building = gBuildings; building; building = building->next)
        if (isEnemyCitadel(building, enemy)) citadel.offer(building, building->rect.x, building->rect.y);
    attackChosenCitadel(unit, citadel.best);
}

void unitStartAttackRandomCitadel(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    const Team *enemy = enemyWithCitadel(unit);
    if (!enemy) return;
    unit->behaviour.role = ROLE_ATTACK;
    // Each later Citadel takes over on a draw of 1; with one Citadel counted that never comes.
    const Uint32 counted = (Uint32)enemy->citadels;
    Building *chosen = nullptr;
    for (Building *building = gBuildings; building; building = building->next) {
        if (!isEnemyCitadel(building, enemy)) continue;
        if (!chosen || (Uint32)rand() % counted == 1) chosen = building;
    }
    attackChosenCitadel(unit, chosen);
}

void unitStartAttackNearestTile(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    Behaviour *record = &unit->behaviour;
    const Team *team = teamOf(unit);
    const Team *enemy = enemyOf(unit);
    if (!team || !enemy) {
        setBehaviour(record, unitEndAttackTile);
        return;
    }
    const int enemyIndex = enemy->index;
    const int toDestroy = enemyIndex == TEAM_PLAYER ? gLevel.defendCount : gLevel.destroyCount;
    if ((Uint32)team->importantDestroyed >= (Uint32)toDestroy) {
        setBehaviour(record, unitEndAttackTile);
        return;
    }
    record->role = ROLE_ATTACK;
    Nearest<Tile> nearestTile(unit->rect);
    for (TileNode *node = gDestructibleTiles; node; node = node->next) {
        Tile *tile = node->tile;
        if (tile && tile->team == enemyIndex && tile->health > 0) nearestTile.offer(tile, tile->x, tile->y);
    }
    Tile *nearest = nearestTile.best;
    if (!nearest) {
        setBehaviour(record, unitEndAttackTile);
        return;
    }
    record->autoFire = 1;
    record->target = nearest;
    record->tileTarget = nearest;
    setBehaviour(record, unitStartAttackTile);
}

void unitStartAttackTile(void *owner, void *argument) {
    Unit *unit = static_cast<Unit *>(owner);
    Tile *tile = static_cast<Tile *>(argument);
    unit->behaviour.tileTarget = tile;
    startStructureAttack(unit, tile && tile->health > 0, tile ? tileRect(tile) : SDL_Rect{}, unitAttackTileTick);
}

void unitAttackTileTick(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    Tile *tile = unit->behaviour.tileTarget;
    StructureAim aim = tile ? tileAim(tile) : StructureAim{};
    attackStructureTick(unit, tile ? &aim : nullptr, unitEndAttackTile);
}

void unitEndAttackTile(void *owner, void * /*argument*/) { initBehaviour(&static_cast<Unit *>(owner)->behaviour); }

void unitStartCapture(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    Behaviour *record = &unit->behaviour;
    record->tileTarget = nullptr;
    record->role = ROLE_CAPTURE;
    Nearest<Tile> freeBase(unit->rect);
    if (holdsCitadelPrice(unit)) {
        for (Tile *tile = gTiles; tile; tile = tile->next)
            if (tile->kind == TILE_HOME_BASE && tile->baseOwner == TEAM_NONE) freeBase.offer(tile, tile->x, tile->y);
    }
    Tile *nearest = freeBase.best;
    if (!nearest) {
        setBehaviour(record, unitEndCapture);
        return;
    }
    record->autoFire = 1;
    record->tileTarget = nearest;
    record->pathDest = tileRect(nearest);
    unit->requestPath();  // even when the base is close: the service drops what is not needed
    setBehaviour(record, unitCaptureTick);
}

void unitCaptureTick(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    Behaviour *record = &unit->behaviour;
    Tile *tile = record->tileTarget;
    if (!tile || tile->baseOwner != TEAM_NONE) {
        setBehaviour(record, unitEndCapture);
        return;
    }
    if (cornerDistance(unit->rect, tile->x, tile->y) <= CAPTURE_REACH_SQ) {
        // Credits spent on the way leave the base to a later order.
        if (holdsCitadelPrice(unit)) buyBuilding(BUILDING_CITADEL, unit->team, tile);
        setBehaviour(record, unitEndCapture);
        return;
    }
    if (record->waypoints) unit->followWaypoints();
    else unit->steerSeek(tile->x, tile->y);
}

void unitEndCapture(void *owner, void * /*argument*/) { initBehaviour(&static_cast<Unit *>(owner)->behaviour); }

void unitStartAttackTagged(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    Unit *weakest = nullptr;
    for (const TagSlot &slot : unit->enemies) {
        if (!slot.unit || slot.dist2 > TAGGED_RANGE_SQ) continue;
        if (!weakest || slot.unit->health < weakest->health) weakest = slot.unit;
    }
    if (!weakest) {
        initBehaviour(&unit->behaviour);
        return;
    }
    unit->behaviour.target = weakest;
    setBehaviour(&unit->behaviour, unitStartAttackUnit);
}

void Unit::chooseInitialBehaviour() {
    Building *building = findNearestBuilding(&rect, BUILDING_CITADEL);
    if (!building) building = findNearestBuilding(&rect, -1);
    behaviour.buildingTarget = building;
    if (building && building->team == team) {
        setBehaviour(&behaviour, unitStartGuard);
    } else if (building) {
        behaviour.target = building;
        setBehaviour(&behaviour, unitStartAttackBuilding);
    } else if (enemies[0].unit) {
        behaviour.target = enemies[0].unit;
        setBehaviour(&behaviour, unitStartAttackUnit);
    } else {
        behaviour.target = gPlayer;
        setBehaviour(&behaviour, unitStartEscort);
    }
}
