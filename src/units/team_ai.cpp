// The computer's way of playing a side: once a second it orders the side's units and
// buildings, buys units from its stock and buildings on its free bases, and updates its mood.
#include "units/team_ai.h"

#include <cstdlib>

#include "game/clock.h"
#include "shell/settings.h"
#include "units/team.h"
#include "units/unit.h"
#include "units/unit_behaviours.h"
#include "world/building.h"
#include "world/level.h"

namespace {

const int UNIT_REPAIR_COST = 50;          // credits
const int BUILDING_REPAIR_COST = 75;      // credits
const int REPAIR_HEALTH_DIVISOR = 6;      // repair below max health / 6
const int MAX_CAPTURERS = 1;              // capture orders while at most this many capture
const int MAX_UNIT_ATTACKERS = 1;         // unit attacks while at most this many attack
const int CITADEL_ATTACKERS_AT = 2;       // the attacker count that sends one at a Citadel
const Uint32 RECENT_HIT_MS = 5000;        // a building hit this recently is left alone
const int HARD_DIFFICULTY = 1;
const int TOWER_COST = 50;                // credits
const int DEFENDERS_PER_CITADEL = 2;
const int DEFENDER_SPREAD = 100;          // px around the Citadel's base centre
const int DEFENDER_EDGE_MARGIN = 30;      // px inside the level's right and bottom edges
const int UNIT_BUYING_RESERVE = 1200;     // credits below which no unit is bought
const int MAX_TANKS_TO_BUY_AT = 9;        // tanks are bought while at most this many live
const int MAX_INFANTRY_TO_BUY_AT = 4;
const int RICH_CREDITS = 2000;            // below: the random purchase is a Power Station

// Credits are compared as unsigned numbers.
bool canPay(const Team *team, int amount) { return (Uint32)team->credits >= (Uint32)amount; }
bool hasMoreThan(const Team *team, int amount) { return (Uint32)team->credits > (Uint32)amount; }

bool isUnitRepairing(const Unit *unit) {
    return unit->behaviour.handler == unitStartRepair || unit->behaviour.handler == unitRepairTick;
}

bool isBuildingRepairing(const Building *building) {
    return building->behaviour.handler == startBuildingRepair || building->behaviour.handler == buildingRepairTick;
}

bool isOrderable(const Unit *unit, const Team *team) {
    return unit->team == team->index && !unit->behaviour.standing && unit->type != UNIT_TOWER;
}

void countRoles(Team *team) {
    team->captureCount = team->attackCount = team->escortCount = 0;
    for (const Unit *unit = gUnits; unit; unit = unit->next) {
        if (unit->team != team->index || unit->behaviour.standing) continue;
        switch (unit->behaviour.role) {
        case ROLE_CAPTURE: team->captureCount++; break;
        case ROLE_ATTACK: team->attackCount++; break;
        case ROLE_ESCORT: team->escortCount++; break;
        default: break;
        }
    }
}

void order(Unit *unit, BehaviourHandler start) { setBehaviour(&unit->behaviour, start); }

// The victim is the nearest tagged enemy when the other side is the computer's too, else the
// player's tank. An empty slot makes the start handler drop the order.
void orderAttackUnit(Unit *unit, const Team *team) {
    unit->behaviour.target = team->enemy->aiActive ? unit->enemies[0].unit : gPlayer;
    order(unit, unitStartAttackUnit);
}

Building *firstStandingBuildingOf(int team) {
    for (Building *building = gBuildings; building; building = building->next)
        if (building->team == team && building->operational && building->health > 0) return building;
    return nullptr;
}

void orderBuildingAttack(Unit *unit, const Team *team) {
    const Team *enemy = team->enemy;
    if (enemy->citadels != 0) {
        order(unit, unitStartAttackRandomCitadel);
        return;
    }
    if (enemy->powerStations + enemy->tankBuildings + enemy->infantryBuildings + enemy->aircraftBuildings <= 0) return;
    Building *target = firstStandingBuildingOf(enemy->index);
    if (!target) return;
    unit->behaviour.buildingTarget = target;
    unit->behaviour.target = target;
    order(unit, unitStartAttackBuilding);
}

// An idle or guarding unit gets something to attack, or else guards where it stands.
void orderFreeUnit(Unit *unit, Team *team) {
    if (team->attackCount <= MAX_UNIT_ATTACKERS) {
        orderAttackUnit(unit, team);
        team->attackCount++;
    } else if (team->attackCount == CITADEL_ATTACKERS_AT && team->enemy->citadels != 0) {
        order(unit, unitStartAttackNearestCitadel);
        team->attackCount++;
    } else if (unit->type == UNIT_INFANTRY || rand() % 2 == 0) {
        orderBuildingAttack(unit, team);
    } else {
        orderAttackUnit(unit, team);  // not counted
    }
    if (!unit->behaviour.handler) {
        unit->homeX = unit->rect.x;
        unit->homeY = unit->rect.y;
        order(unit, unitStartGuard);
    }
}

void orderUnit(Unit *unit, Team *team) {
    if (hasMoreThan(team, UNIT_REPAIR_COST) && team->citadels != 0 && unit->health > 0 &&
        unit->health < unit->maxHealth / REPAIR_HEALTH_DIVISOR && !isUnitRepairing(unit)) {
        team->credits -= UNIT_REPAIR_COST;
        order(unit, unitStartRepair);
        return;
    }
    if (unit->behaviour.handler == unitCaptureTick) return;
    // Capture orders are not counted: every free unit of the side gets one in such a turn.
    if (team->captureCount <= MAX_CAPTURERS && team->citadels + team->enemy->citadels < gLevel.citadelSiteCount) {
        order(unit, unitStartCapture);
        return;
    }
    if (unit->behaviour.handler && unit->behaviour.handler != unitGuardTick) return;
    orderFreeUnit(unit, team);
}

Sint16 clampToLevel(int value, int limit) {
    if (value < 0) return 0;
    if (value > limit) return (Sint16)(limit - DEFENDER_EDGE_MARGIN);
    return (Sint16)value;
}

// Up to two towers around the Citadel, while the side has fewer than two per Citadel.
void placeDefenders(Building *citadel, Team *team) {
    const Tile *base = citadel->baseTile;
    if (!base) return;
    while (citadel->defendersSpawned < DEFENDERS_PER_CITADEL && team->towers < DEFENDERS_PER_CITADEL * team->citadels &&
           canPay(team, TOWER_COST)) {
        int x, y;
        if (citadel->defendersSpawned == 0) {
            x = base->centreX - rand() % DEFENDER_SPREAD;
            y = base->centreY - rand() % DEFENDER_SPREAD;
        } else {
            x = base->centreX + rand() % DEFENDER_SPREAD;
            y = base->centreY + rand() % DEFENDER_SPREAD;
        }
        SDL_Rect at = {clampToLevel(x, gLevel.width), clampToLevel(y, gLevel.height), 0, 0};
        citadel->defendersSpawned += 1;
        createUnitForTeam(UNIT_TOWER, team->index, 0, at);
        // Paid even when no tower could be made.
        team->credits -= TOWER_COST;
    }
}

void orderBuilding(Building *building, Team *team) {
    int hard = gSettings.difficulty == HARD_DIFFICULTY;
    if (!hard && gGameTime - building->behaviour.lastHitTime <= RECENT_HIT_MS) return;
    if (hasMoreThan(team, BUILDING_REPAIR_COST) && building->health > 0 &&
        building->health < building->maxHealth / REPAIR_HEALTH_DIVISOR && !isBuildingRepairing(building)) {
        team->credits -= BUILDING_REPAIR_COST;
        setBehaviour(&building->behaviour, startBuildingRepair);
    }
    if (hard && building->type == BUILDING_CITADEL) placeDefenders(building, team);
}

SDL_Rect spawnPoint(const Team *team) {
    if (team->index == TEAM_ENEMY) return gLevel.enemyStart;
    if (team->index == TEAM_PLAYER) return gLevel.playerStart;
    SDL_Rect at = {0, 0, 0, 0};
    if (gLevel.width > 0) at.x = (Sint16)(rand() % gLevel.width);
    if (gLevel.height > 0) at.y = (Sint16)(rand() % gLevel.height);
    return at;
}

// A unit from the stock, paid only when one was made.
void buyUnit(Team *team, int type, int *stock, int price, SDL_Rect at) {
    if (!createUnitForTeam(type, team->index, 0, at)) return;
    team->credits -= price;
    *stock -= 1;
}

// 0 when the building was bought.
int tryBuilding(Team *team, int type, Tile *base) { return buyBuilding(type, team->index, base); }

// The purchases of one free linked base: the first that succeeds ends it.
void buildOnBase(Team *team, Tile *base) {
    if (team->powerStations < team->citadels && tryBuilding(team, BUILDING_POWER_STATION, base) == 0) return;
    if (team->tankBuildings == 0 && team->enemy->tanks >= team->enemy->infantry &&
        tryBuilding(team, BUILDING_TANK, base) == 0)
        return;
    if (team->infantryBuildings == 0 && tryBuilding(team, BUILDING_INFANTRY, base) == 0) return;
    int pick;
    do pick = rand() % 5;
    while (pick == 0);
    if (!canPay(team, RICH_CREDITS)) pick = 1;
    switch (pick) {
    case 1: tryBuilding(team, BUILDING_POWER_STATION, base); break;
    case 2: tryBuilding(team, BUILDING_TANK, base); break;
    case 3: tryBuilding(team, BUILDING_INFANTRY, base); break;
    default: break;  // this turn leaves the base free
    }
}

int moodLevel(int sum) {
    if (sum > 79) return 80;
    if (sum > 49) return 50;
    if (sum > 19) return 20;
    if (sum <= -80) return -80;
    if (sum <= -50) return -50;
    if (sum <= -20) return -20;
    return 0;
}

}  // namespace

void startTeamStrategy(void *owner, void * /*target*/) {
    Team *team = static_cast<Team *>(owner);
    setBehaviour(&team->strategy, teamStrategyTick);
}

void teamStrategyTick(void *owner, void * /*target*/) {
    Team *team = static_cast<Team *>(owner);
    countRoles(team);
    for (Unit *unit = gUnits; unit; unit = unit->next)
        if (isOrderable(unit, team)) orderUnit(unit, team);
    for (Building *building = gBuildings; building; building = building->next)
        if (building->team == team->index && building->operational) orderBuilding(building, team);
}

void teamBuyUnits(Team *team) {
    SDL_Rect at = spawnPoint(team);
    if (!canPay(team, UNIT_BUYING_RESERVE)) return;
    if (team->tankStock != 0 && team->tanks <= MAX_TANKS_TO_BUY_AT &&
        canPay(team, gBuildingTemplates[BUILDING_TANK].params[0]))
        buyUnit(team, UNIT_TANK, &team->tankStock, gBuildingTemplates[BUILDING_TANK].params[0], at);
    if (team->infantryStock != 0 && team->infantry <= MAX_INFANTRY_TO_BUY_AT &&
        canPay(team, gBuildingTemplates[BUILDING_INFANTRY].params[2]))
        buyUnit(team, UNIT_INFANTRY, &team->infantryStock, gBuildingTemplates[BUILDING_INFANTRY].params[2], at);
    // Aircraft are left to the player.
}

void teamBuildBuildings(Team *team) {
    if (team->citadels == 0) return;
    for (Building *citadel = gBuildings; citadel; citadel = citadel->next) {
        if (citadel->type != BUILDING_CITADEL || citadel->team != team->index) continue;
        for (int i = 0; i < citadel->linkedBaseCount && i < CITADEL_LINKS; i++) {
            Tile *base = citadel->linkedBases[i];
            if (base && base->baseOwner == TEAM_NONE) buildOnBase(team, base);
        }
    }
}

void Team::updateMood() {
    int units = tanks + infantry + aircraft;
    if (citadels > 1) moodPositive += 2;
    else moodNegative -= 2;
    if (tanks > 9) moodPositive += 4;
    else if (tanks > 2) moodPositive += 1;
    else moodNegative -= 2;
    if (infantry > 19) moodPositive += 1;
    else moodNegative -= 1;
    if (units > 33) moodPositive += 5;
    else if (units > 5) moodPositive += 2;
    else moodNegative -= 3;
    int sum = moodPositive + moodNegative;
    if (moodPositive > 0) moodPositive -= 1;
    if (moodNegative < 0) moodNegative += 1;
    mood = citadels == 0 ? 0 : moodLevel(sum);
}
