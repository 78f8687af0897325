// Unit behaviours: each family's start, tick and end with the targets it picks, its ranges and
// timers, and the first order of a deployed unit. Units, buildings and tiles are made by hand in
// a world fixture; steering shows in the unit's steering slots, shots as bullets.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "path/path_search.h"
#include "units/unit.h"
#include "units/unit_behaviours.h"
#include "world/building.h"
#include "world/effects.h"
#include "world_fixture.h"

namespace {

// Both health and maxHealth of every hand-made unit. The repair test depends on this cap: 280 + 40
// = 320 is clipped to 300.
const int FULL_HEALTH = 300;

// Owns every unit made through unit() in units, so the destructor can free them along with the
// global bullet, building, effect and path-request lists the handlers fill.
class UnitBehaviours : public ::testing::Test {
protected:
    WorldFixture world;
    std::vector<Unit *> units;

    UnitBehaviours() {
        // Weapon types are set up before any handler fires. The tests count bullets and check
        // which weapon type a unit ends up holding.
        initPlasmaType(&gWeaponTypes[WEAPON_PLASMA]);
        initMissileType(&gWeaponTypes[WEAPON_MISSILE]);
        initFlamethrowerType(&gWeaponTypes[WEAPON_FLAMETHROWER]);
        initMineType(&gWeaponTypes[WEAPON_MINE]);
        initRocketType(&gWeaponTypes[WEAPON_ROCKET]);
        initRepairGunType(&gWeaponTypes[WEAPON_REPAIR_GUN]);
        // The Capture tests read the price from this Citadel template.
        gBuildingTemplates[BUILDING_CITADEL].team = TEAM_PLAYER;
        initCitadelTemplate(&gBuildingTemplates[BUILDING_CITADEL]);
    }

    ~UnitBehaviours() override {
        // The deployment test points gPlayer at a unit from units. That unit is freed below, so
        // the pointer is cleared first.
        gPlayer = nullptr;
        // Queued path requests carry units as their payload, so the queue is emptied before those
        // units are freed.
        freePathRequests();
        for (Unit *unit : units) {
            // Waypoints hang off each unit's behaviour record, so they are freed before the unit's
            // own memory.
            freeWaypointList(&unit->behaviour.waypoints);
            free(unit);
        }
        // Empties the global lists so the next test starts with no bullets, buildings or effects.
        // Later tests count these from zero.
        freeBullets(&gBullets);
        freeBuildings(&gBuildings);
        freeEffects(&gEffects);
    }

    // A unit at full health with a reloaded Plasma and unlimited ammunition, idle.
    Unit *unit(int type, int team, int x, int y) {
        // calloc zeroes every field not set below, so targets, steering slots, enemy tags and
        // waypoints all start empty.
        Unit *unit = static_cast<Unit *>(calloc(1, sizeof(Unit)));
        // A 20 x 20 rect, so a unit's centre is its corner plus 10. The repair sparkle check uses
        // this: 100 + 10 - 10.
        unit->rect = {(Sint16)x, (Sint16)y, 20, 20};
        unit->fx = (float)x;
        unit->fy = (float)y;
        // Home is the starting point. The guard test moves homeX afterwards to make the unit walk
        // back.
        unit->homeX = x;
        unit->homeY = y;
        unit->type = type;
        unit->team = team;
        unit->health = unit->maxHealth = FULL_HEALTH;
        unit->maxSpeed = 60;
        // Seeking shows in the steering slot at this full force: -800 or 800 along the axis of
        // travel.
        unit->steerForce = 800;
        // -1 means the unit is not wandering. The guard test checks that this changes once the
        // unit is at home.
        unit->wanderFacing = -1;
        unit->wanderTime = gGameTime;
        unit->layer = 2;
        unit->weapon.current = WEAPON_PLASMA;
        unit->weapon.team = team;
        // The last shot is 100000 ms in the past, so the weapon counts as reloaded. Tests that
        // want a reloading weapon set lastFireTime to gGameTime.
        unit->weapon.lastFireTime = gGameTime - 100000;
        // Every ammunition slot is unlimited, so no case fails to fire for lack of ammunition.
        for (int &ammo : unit->weapon.ammo) ammo = AMMO_UNLIMITED;
        snprintf(unit->name, sizeof unit->name, "(Team %d)Unit %d", team, (int)units.size());
        // Starts the unit idle. The tests read repairTime and sabotageTime of -1 as timers not yet
        // started.
        initBehaviour(&unit->behaviour);
        units.push_back(unit);
        return unit;
    }

    // An operational building appended to gBuildings.
    static Building *building(int type, int team, int x, int y, Tile *base = nullptr) {
        // Zeroed memory, then operational with 800 health in a 40 x 48 rect. The sabotage test's
        // full health for a building is this 800.
        Building *building = static_cast<Building *>(calloc(1, sizeof(Building)));
        building->type = type;
        building->team = team;
        building->operational = 1;
        building->health = building->maxHealth = 800;
        building->rect = {(Sint16)x, (Sint16)y, 40, 48};
        // Optional base tile. The structure attacks measure and shoot at the base tile's corner
        // rather than the building's own rect.
        building->baseTile = base;
        building->layer = 3;
        // Appended at the tail, so list order is creation order. The "as near, later" cases depend
        // on this, because the earlier of two equal candidates wins. The random-pick test relies
        // on it too, reading gBuildings as the first building made.
        Building **link = &gBuildings;
        while (*link) link = &(*link)->next;
        *link = building;
        return building;
    }

    // A 40 px tile appended to the level's tiles; a destructible one is listed for the bullets too.
    static Tile *tile(int kind, int x, int y, int team = TEAM_NONE, int health = 0) {
        Tile *tile = static_cast<Tile *>(calloc(1, sizeof(Tile)));
        tile->x = (Sint16)x;
        tile->y = (Sint16)y;
        tile->w = tile->h = 40;
        tile->kind = kind;
        tile->team = team;
        // Every tile starts with no owner on its base, so a home base made here is free to
        // capture.
        tile->baseOwner = TEAM_NONE;
        tile->linkedCitadelTeam = TEAM_NONE;
        tile->health = tile->maxHealth = health;
        // The centre is half the 40 px size in. Sabotage blasts are expected 10 px up and left of
        // it.
        tile->centreX = x + 20;
        tile->centreY = y + 20;
        tile->friction = FRICTION_NONE;
        Tile **link = &gTiles;
        while (*link) link = &(*link)->next;
        *link = tile;
        // Only tiles with health go into gDestructibleTiles as well. A tile made with 0 health,
        // like the rock, is never listed there.
        if (health > 0) {
            TileNode *node = static_cast<TileNode *>(calloc(1, sizeof(TileNode)));
            node->tile = tile;
            TileNode **nodeLink = &gDestructibleTiles;
            while (*nodeLink) nodeLink = &(*nodeLink)->next;
            *nodeLink = node;
        }
        return tile;
    }

    // One visit of the world tick to a unit with a handler.
    static void run(Unit *unit) {
        // Stands in for the world tick: calls the current handler with the behaviour's target as
        // its argument, and does nothing for an idle unit.
        if (unit->behaviour.handler) unit->behaviour.handler(unit, unit->behaviour.target);
    }

    // Sets the argument, installs the start handler and runs it once. Afterwards the start has
    // usually installed a tick handler, which needs another run() to execute.
    static void order(Unit *unit, BehaviourHandler start, void *argument = nullptr) {
        unit->behaviour.target = argument;
        setBehaviour(&unit->behaviour, start);
        run(unit);
    }

    // True when either component of the slot is nonzero. These slots are never cleared by the
    // tests unless they say so.
    static bool seeking(const Unit *unit) { return unit->steer[STEER_SEEK].x || unit->steer[STEER_SEEK].y; }
    static bool strafing(const Unit *unit) { return unit->steer[STEER_STRAFE].x || unit->steer[STEER_STRAFE].y; }

    // Counts the whole bullet list. Callers compare the count before and after one tick.
    static int bullets() {
        int n = 0;
        for (const Bullet *bullet = gBullets; bullet; bullet = bullet->next) n++;
        return n;
    }

    // Picks out effects by the frame array they play, which is how the tests tell sparkles, trails
    // and explosions apart.
    static std::vector<const Effect *> effectsOf(SDL_Surface **frames) {
        std::vector<const Effect *> found;
        for (const Effect *effect = gEffects; effect; effect = effect->next)
            if (effect->frame == frames) found.push_back(effect);
        return found;
    }

    // Idle here means no handler, no role and automatic fire off.
    static void expectIdle(const Unit *unit) {
        EXPECT_EQ(unit->behaviour.handler, nullptr);
        EXPECT_EQ(unit->behaviour.role, ROLE_NONE);
        EXPECT_EQ(unit->behaviour.autoFire, 0);
    }
};

// Home is 500 px to the left, so the first tick seeks home at the full steer force of -800. Once
// at home the guard keeps its tick through 30 one-second passes and wanders instead of seeking.
// Only the end handler, called directly, makes it idle.
TEST_F(UnitBehaviours, GuardWandersAroundHomeAndNeverEnds) {
    Unit *guard = unit(UNIT_TANK, TEAM_ENEMY, 600, 100);
    guard->homeX = 100;  // 500 px away
    order(guard, unitStartGuard);
    EXPECT_EQ(guard->behaviour.handler, unitGuardTick);
    EXPECT_EQ(guard->behaviour.role, ROLE_CAPTURE);
    EXPECT_EQ(guard->behaviour.autoFire, 1);

    run(guard);
    EXPECT_EQ(guard->steer[STEER_SEEK].x, -800);  // walks back home
    EXPECT_EQ(guard->steer[STEER_SEEK].y, 0);

    // The guard is moved home and its seek slot is cleared, so any new seek would show up as
    // nonzero.
    guard->rect.x = 100;
    guard->steer[STEER_SEEK] = {0, 0};
    for (int second = 0; second < 30; second++) {
        world.passMs(1000);
        run(guard);
        EXPECT_EQ(guard->behaviour.handler, unitGuardTick);
    }
    EXPECT_FALSE(seeking(guard));
    EXPECT_NE(guard->wanderFacing, -1);  // at home it wanders

    unitEndGuard(guard, nullptr);
    expectIdle(guard);
}

struct EscortCase {
    const char *label;
    bool escorted;
    int escortedHealth;
    int dx;  // px right of the escort
    bool seeks;
    bool ends;
};

// 80 px is the edge: at 81 the escort closes in, at 80 it stays. A wrecked escorted unit (0 or -5
// health) ends the escort. When the wreck is far away, the escort still seeks in that tick before
// switching to the end handler.
TEST_F(UnitBehaviours, EscortFollowsAndEndsWhenTheEscortedIsGone) {
    const EscortCase cases[] = {
        {"no one to escort", false, 0, 0, false, true},
        {"beyond 80 px: closes in", true, 100, 81, true, false},
        {"at 80 px: stays", true, 100, 80, false, false},
        {"escorted wrecked far away: closes in, then ends", true, 0, 200, true, true},
        {"escorted wrecked nearby: ends", true, -5, 10, false, true},
    };
    for (const EscortCase &c : cases) {
        SCOPED_TRACE(c.label);
        Unit *escort = unit(UNIT_TANK, TEAM_PLAYER, 100, 100);
        // With no one to escort, the start receives nullptr as its argument.
        Unit *escorted = c.escorted ? unit(UNIT_TANK, TEAM_PLAYER, 100 + c.dx, 100) : nullptr;
        if (escorted) escorted->health = c.escortedHealth;
        order(escort, unitStartEscort, escorted);
        // The start records its argument as unitTarget even when that is null.
        EXPECT_EQ(escort->behaviour.unitTarget, escorted);
        EXPECT_EQ(escort->behaviour.role, ROLE_ESCORT);
        EXPECT_EQ(escort->behaviour.autoFire, 1);
        run(escort);
        EXPECT_EQ(seeking(escort), c.seeks);
        EXPECT_EQ(escort->behaviour.handler, c.ends ? unitEndEscort : unitEscortTick);
        // A second run executes the end handler when the escort has ended, leaving the unit idle.
        run(escort);
        if (c.ends) expectIdle(escort);
    }
}

struct AttackUnitCase {
    const char *label;
    int type;
    int dx;  // px between the corners
    bool reloaded;
    bool fires, strafes, seeks;
};

// Both units stand at y = 100, so the distance is dx. Below 80 px a reloaded attacker fires once,
// and infantry also strafe away, even while reloading. From 80 to 100 px inclusive nothing
// happens. Beyond 100 px the attacker seeks. In every case the weapon stays the missile and the
// tick stays installed.
TEST_F(UnitBehaviours, AttackUnitActsByDistance) {
    const AttackUnitCase cases[] = {
        {"tank within 80 px fires", UNIT_TANK, 79, true, true, false, false},
        {"tank within 80 px, not reloaded", UNIT_TANK, 79, false, false, false, false},
        {"infantry within 80 px backs off and fires", UNIT_INFANTRY, 79, true, true, true, false},
        {"infantry within 80 px backs off while reloading", UNIT_INFANTRY, 79, false, false, true, false},
        {"at 80 px: neither moves nor fires", UNIT_TANK, 80, true, false, false, false},
        {"at 100 px: neither moves nor fires", UNIT_INFANTRY, 100, true, false, false, false},
        {"beyond 100 px: closes in", UNIT_TANK, 101, true, false, false, true},
    };
    for (const AttackUnitCase &c : cases) {
        SCOPED_TRACE(c.label);
        Unit *attacker = unit(c.type, TEAM_ENEMY, 100, 100);
        Unit *victim = unit(UNIT_TANK, TEAM_PLAYER, 100 + c.dx, 100);
        attacker->weapon.current = WEAPON_MISSILE;  // whatever automatic fire chose last
        // Firing now makes the weapon count as not reloaded in this tick.
        if (!c.reloaded) attacker->weapon.lastFireTime = gGameTime;
        order(attacker, unitStartAttackUnit, victim);
        EXPECT_EQ(attacker->behaviour.handler, unitAttackUnitTick);
        EXPECT_EQ(attacker->behaviour.role, ROLE_ATTACK);
        EXPECT_EQ(attacker->behaviour.autoFire, 1);
        EXPECT_EQ(attacker->behaviour.unitTarget, victim);
        int before = bullets();
        run(attacker);
        EXPECT_EQ(bullets() - before, c.fires ? 1 : 0);
        EXPECT_EQ(attacker->weapon.current, WEAPON_MISSILE);
        EXPECT_EQ(strafing(attacker), c.strafes);
        EXPECT_EQ(seeking(attacker), c.seeks);
        EXPECT_EQ(attacker->behaviour.handler, unitAttackUnitTick);
    }
}

// A null victim leaves the unit idle straight from the start. A victim whose health drops to 0
// switches the tick to the end handler, and the next run makes the unit idle.
TEST_F(UnitBehaviours, AttackUnitWithoutAVictimResetsAndEndsWhenItDies) {
    Unit *attacker = unit(UNIT_TANK, TEAM_ENEMY, 100, 100);
    order(attacker, unitStartAttackUnit, nullptr);
    expectIdle(attacker);

    Unit *victim = unit(UNIT_TANK, TEAM_PLAYER, 150, 100);
    order(attacker, unitStartAttackUnit, victim);
    victim->health = 0;
    run(attacker);
    EXPECT_EQ(attacker->behaviour.handler, unitEndAttackUnit);
    run(attacker);
    expectIdle(attacker);
}

// The unfinished Citadel at 300 px is nearer than the one at 1000, so it wins; operational does
// not matter here. The player's Citadel at 150 px and the own Power Station at 100 px are skipped.
// The start turns automatic fire off but keeps the role. A player's unit with only an enemy
// Citadel left gets the end handler at once.
TEST_F(UnitBehaviours, RepairGoesToTheNearestCitadelOfItsOwnTeam) {
    Unit *repaired = unit(UNIT_TANK, TEAM_ENEMY, 0, 0);
    building(BUILDING_CITADEL, TEAM_ENEMY, 1000, 0);
    Building *unfinished = building(BUILDING_CITADEL, TEAM_ENEMY, 300, 0);
    unfinished->operational = 0;
    building(BUILDING_CITADEL, TEAM_PLAYER, 150, 0);
    building(BUILDING_POWER_STATION, TEAM_ENEMY, 100, 0);
    repaired->behaviour.role = ROLE_ATTACK;
    repaired->behaviour.autoFire = 1;
    order(repaired, unitStartRepair);
    EXPECT_EQ(repaired->behaviour.buildingTarget, unfinished);
    EXPECT_EQ(repaired->behaviour.handler, unitRepairTick);
    EXPECT_EQ(repaired->behaviour.autoFire, 0);
    EXPECT_EQ(repaired->behaviour.role, ROLE_ATTACK);

    Unit *stranded = unit(UNIT_TANK, TEAM_PLAYER, 0, 0);
    freeBuildings(&gBuildings);
    building(BUILDING_CITADEL, TEAM_ENEMY, 100, 0);
    order(stranded, unitStartRepair);
    EXPECT_EQ(stranded->behaviour.handler, unitEndRepair);
}

// The Citadel's corner is 50 px from the unit's. The first tick only starts the clock. Exactly
// 1000 ms later nothing happens; at 1001 ms health rises by 40, the clock restarts and one sparkle
// plays on the unit. Two more full seconds give 280 and then 320, which is capped at 300; the cap
// ends the repair in the same tick.
TEST_F(UnitBehaviours, RepairHealsFortyAfterEachFullSecondAndStopsAtMaximum) {
    Building *citadel = building(BUILDING_CITADEL, TEAM_ENEMY, 150, 100);
    Unit *repaired = unit(UNIT_TANK, TEAM_ENEMY, 100, 100);
    repaired->health = 200;
    order(repaired, unitStartRepair);
    ASSERT_EQ(repaired->behaviour.buildingTarget, citadel);

    run(repaired);  // arrival starts the clock
    EXPECT_EQ(repaired->behaviour.repairTime, (int)gGameTime);
    EXPECT_EQ(repaired->health, 200);
    world.passMs(1000);
    run(repaired);
    EXPECT_EQ(repaired->health, 200);
    world.passMs(1);
    run(repaired);
    EXPECT_EQ(repaired->health, 240);
    EXPECT_EQ(repaired->behaviour.repairTime, (int)gGameTime);
    std::vector<const Effect *> sparkles = effectsOf(gHealthRegenFrames);
    ASSERT_EQ(sparkles.size(), 1u);
    EXPECT_EQ(sparkles[0]->x, 100 + 10 - 10);  // centred on the unit
    EXPECT_EQ(sparkles[0]->frameCount, 4u);
    EXPECT_EQ(sparkles[0]->frameMs, 100u);
    EXPECT_EQ(sparkles[0]->delayMs, 0);
    EXPECT_EQ(sparkles[0]->layer, 3);
    EXPECT_FALSE(seeking(repaired));  // within 80 px it stays

    world.passMs(1001);
    run(repaired);
    EXPECT_EQ(repaired->health, 280);
    EXPECT_EQ(repaired->behaviour.handler, unitRepairTick);
    world.passMs(1001);
    run(repaired);
    EXPECT_EQ(repaired->health, FULL_HEALTH);  // 320 capped in the same tick
    EXPECT_EQ(repaired->behaviour.handler, unitEndRepair);
}

struct RepairRangeCase {
    int dx;
    bool timerStarts, seeks;
};

// Squared corner distances are compared. The clock starts only below 14400 (120 px), and seeking
// stops only at 80 px or closer. Between 81 and 119 px the unit both times and moves.
TEST_F(UnitBehaviours, RepairRangesTable) {
    const RepairRangeCase cases[] = {
        {200, false, true},
        {120, false, true},  // 14400 is not within range
        {119, true, true},
        {81, true, true},
        {80, true, false},
    };
    for (const RepairRangeCase &c : cases) {
        SCOPED_TRACE(c.dx);
        // A fresh building list each case, so the single Citadel is the one chosen.
        freeBuildings(&gBuildings);
        Building *citadel = building(BUILDING_CITADEL, TEAM_ENEMY, 100 + c.dx, 100);
        Unit *repaired = unit(UNIT_TANK, TEAM_ENEMY, 100, 100);
        // Health well below the maximum, so the repair has work to do.
        repaired->health = 10;
        order(repaired, unitStartRepair);
        ASSERT_EQ(repaired->behaviour.buildingTarget, citadel);
        run(repaired);
        EXPECT_EQ(repaired->behaviour.repairTime != -1, c.timerStarts);
        EXPECT_EQ(seeking(repaired), c.seeks);
    }
}

// A Citadel at 0 health makes the next repair tick switch to the end handler.
TEST_F(UnitBehaviours, RepairEndsWhenTheCitadelFalls) {
    Building *citadel = building(BUILDING_CITADEL, TEAM_ENEMY, 150, 100);
    Unit *repaired = unit(UNIT_TANK, TEAM_ENEMY, 100, 100);
    repaired->health = 10;
    order(repaired, unitStartRepair);
    citadel->health = 0;
    run(repaired);
    EXPECT_EQ(repaired->behaviour.handler, unitEndRepair);
}

// A building or a tile under attack, seen through what both attacks share.
struct StructureTarget {
    const char *label;
    BehaviourHandler start, tick, end;
    void *argument;
    int *health;
    SDL_Rect rect;       // what a path leads to
    int cornerX, cornerY;  // what is measured, shot at and sought
    int centreX, centreY;  // where charges go off
};

class StructureAttacks : public UnitBehaviours {
protected:
    // Both kinds of target, each with its corner at (x, y). The building itself stands elsewhere,
    // so that only its base counts for the distance.
    std::vector<StructureTarget> targets(int x, int y) {
        // A base tile and a 900-health wall share the corner (x, y), so both cases are measured
        // from the same point. The Power Station's own rect sits 300 px higher on that base.
        Tile *base = tile(TILE_BUILDING_BASE, x, y);
        Building *target = building(BUILDING_POWER_STATION, TEAM_PLAYER, x, y - 300, base);
        Tile *wall = tile(TILE_CUSTOM, x, y, TEAM_PLAYER, 900);
        // Building first, tile second. For the building, rect is the building's own rect, which
        // the start copies as pathDest.
        return {
            {"building", unitStartAttackBuilding, unitAttackBuildingTick, unitEndAttackBuilding, target,
             &target->health, target->rect, x, y, x + 20, y + 20},
            {"tile", unitStartAttackTile, unitAttackTileTick, unitEndAttackTile, wall, &wall->health,
             {wall->x, wall->y, wall->w, wall->h}, x, y, x + 20, y + 20},
        };
    }
};

// Each attacker stands dx px left of the target rect. pathDest always copies that rect. At 120 px
// the start asks for no path; at 121 it sets needsPath and queues a request whose payload is the
// attacker.
TEST_F(StructureAttacks, StartRequestsAPathOnlyBeyond120Px) {
    const int distances[] = {120, 121};
    for (int dx : distances) {
        for (const StructureTarget &target : targets(500, 100)) {
            SCOPED_TRACE(std::string(target.label) + " at " + std::to_string(dx));
            Unit *attacker = unit(UNIT_TANK, TEAM_ENEMY, target.rect.x - dx, target.rect.y);
            order(attacker, target.start, target.argument);
            EXPECT_EQ(attacker->behaviour.handler, target.tick);
            EXPECT_EQ(attacker->behaviour.role, ROLE_ATTACK);
            EXPECT_EQ(attacker->behaviour.autoFire, 1);
            EXPECT_EQ(attacker->behaviour.pathDest.x, target.rect.x);
            EXPECT_EQ(attacker->behaviour.pathDest.y, target.rect.y);
            EXPECT_EQ(attacker->behaviour.pathDest.w, target.rect.w);
            EXPECT_EQ(attacker->behaviour.needsPath, dx > 120 ? 1 : 0);
            EXPECT_EQ(gPathRequests && gPathRequests->payload == attacker, dx > 120);
            // Drops the queued request, so the next case sees an empty queue.
            freePathRequests();
        }
        // Clears the buildings made by targets() before the next distance. Tiles stay listed.
        freeBuildings(&gBuildings);
    }
}

// A null argument, or a target whose health is set to 0 through the shared pointer, leaves the
// attacker idle straight from the start.
TEST_F(StructureAttacks, StartWithoutAStandingTargetResets) {
    for (const StructureTarget &target : targets(500, 100)) {
        SCOPED_TRACE(target.label);
        Unit *attacker = unit(UNIT_TANK, TEAM_ENEMY, 0, 0);
        order(attacker, target.start, nullptr);
        expectIdle(attacker);
        *target.health = 0;
        order(attacker, target.start, target.argument);
        expectIdle(attacker);
    }
}

struct FireCase {
    int dx;
    bool fires, seeks;
};

// Below 120 px the attacker fires once and switches to the Plasma; it holds the missile beforehand
// to show the switch. Beyond 100 px it also seeks, so at 110 px it does both. At 120 px it only
// seeks.
TEST_F(StructureAttacks, OtherUnitsShootWithPlasmaWithin120PxAndCloseInBeyond100) {
    const FireCase cases[] = {
        {50, true, false},
        {100, true, false},
        {110, true, true},
        {120, false, true},
    };
    for (const FireCase &c : cases) {
        for (const StructureTarget &target : targets(500, 100)) {
            SCOPED_TRACE(std::string(target.label) + " at " + std::to_string(c.dx));
            Unit *attacker = unit(UNIT_TANK, TEAM_ENEMY, target.cornerX - c.dx, target.cornerY);
            attacker->weapon.current = WEAPON_MISSILE;
            order(attacker, target.start, target.argument);
            // Empties the path queue the start may have filled before the tick runs.
            freePathRequests();
            int before = bullets();
            run(attacker);
            EXPECT_EQ(bullets() - before, c.fires ? 1 : 0);
            EXPECT_EQ(attacker->weapon.current, c.fires ? WEAPON_PLASMA : WEAPON_MISSILE);
            EXPECT_EQ(seeking(attacker), c.seeks);
            EXPECT_EQ(attacker->behaviour.handler, target.tick);
        }
        freeBuildings(&gBuildings);
    }
}

// The waypoint lies to the left at the target's height, so the unit seeks away from a target only
// 50 px off. It fires nothing, because following waypoints comes before attacking.
TEST_F(StructureAttacks, WaypointsComeFirst) {
    for (const StructureTarget &target : targets(500, 100)) {
        SCOPED_TRACE(target.label);
        Unit *attacker = unit(UNIT_TANK, TEAM_ENEMY, target.cornerX - 50, target.cornerY);
        order(attacker, target.start, target.argument);
        PathNode waypoint = {};
        waypoint.rect.x = 0;
        waypoint.rect.y = target.cornerY;
        pushPathNodeCopy(&attacker->behaviour.waypoints, &waypoint);
        run(attacker);
        EXPECT_EQ(attacker->steer[STEER_SEEK].x, -800);  // toward the waypoint, away from the target
        EXPECT_EQ(bullets(), 0);
    }
}

// teamZeroAi goes into gTeams[TEAM_PLAYER].aiActive. damage is the health one charge removes.
struct SabotageCase {
    const char *label;
    int team;
    int teamZeroAi;
    int damage;
};

// Infantry 50 px from the corner start the sabotage clock on their first tick. At exactly 3000 ms
// nothing happens. At 3001 ms the charge takes 70 from a target hit by the player's infantry under
// the player's command, and 200 in the other two cases. The charge restarts the clock and leaves a
// trail and one explosion at the centre after 700 ms. No bullet is fired and the unit does not
// move.
TEST_F(StructureAttacks, InfantrySabotageWaitsThreeSecondsThenStrikes) {
    const SabotageCase cases[] = {
        {"the player's infantry, the player commanding", TEAM_PLAYER, 0, 70},
        {"the player's infantry, the AI commanding", TEAM_PLAYER, 1, 200},
        {"the computer's infantry", TEAM_ENEMY, 0, 200},
    };
    for (const SabotageCase &c : cases) {
        for (const StructureTarget &target : targets(500, 100)) {
            SCOPED_TRACE(std::string(c.label) + ", " + target.label);
            // The player's team is set under AI command or not before each pair of targets.
            gTeams[TEAM_PLAYER].aiActive = c.teamZeroAi;
            // Clears earlier cases' effects, so the empty check and the single blast count belong
            // to this case.
            freeEffects(&gEffects);
            // The full health of the target: 800 for the building, 900 for the wall.
            const int fullHealth = *target.health;
            Unit *saboteur = unit(UNIT_INFANTRY, c.team, target.cornerX - 50, target.cornerY);
            order(saboteur, target.start, target.argument);
            run(saboteur);
            EXPECT_EQ(saboteur->behaviour.sabotageTime, (int)gGameTime);
            world.passMs(3000);
            run(saboteur);
            EXPECT_EQ(*target.health, fullHealth);
            EXPECT_EQ(gEffects, nullptr);
            world.passMs(1);
            run(saboteur);
            EXPECT_EQ(*target.health, fullHealth - c.damage);
            EXPECT_EQ(saboteur->behaviour.sabotageTime, (int)gGameTime);
            EXPECT_FALSE(effectsOf(gTrailFrames).empty());
            std::vector<const Effect *> blasts = effectsOf(gExplosionFrames);
            ASSERT_EQ(blasts.size(), 1u);
            EXPECT_EQ(blasts[0]->x, target.centreX - 10);
            EXPECT_EQ(blasts[0]->y, target.centreY - 10);
            EXPECT_EQ(blasts[0]->delayMs, 700);
            EXPECT_EQ(blasts[0]->frameMs, 50u);
            EXPECT_EQ(blasts[0]->frameCount, 5u);
            EXPECT_FALSE(seeking(saboteur));
            EXPECT_EQ(bullets(), 0);
        }
        freeBuildings(&gBuildings);
    }
}

struct InfantryRangeCase {
    int dx, dy;
    bool sabotages, seeks;
};

TEST_F(StructureAttacks, InfantryAtExactly100PxNeitherSabotagesNorMoves) {
    // Squared distance from the corner decides. 9801 is below 10000 and sabotages. Exactly 10000
    // neither sabotages nor seeks. At 10001 the infantry seeks without starting the clock.
    const InfantryRangeCase cases[] = {
        {99, 0, true, false},    // 9801
        {100, 0, false, false},  // 10000
        {100, 1, false, true},   // 10001
    };
    for (const InfantryRangeCase &c : cases) {
        for (const StructureTarget &target : targets(500, 100)) {
            SCOPED_TRACE(std::string(target.label) + " at " + std::to_string(c.dx) + "," + std::to_string(c.dy));
            Unit *saboteur = unit(UNIT_INFANTRY, TEAM_ENEMY, target.cornerX - c.dx, target.cornerY - c.dy);
            order(saboteur, target.start, target.argument);
            run(saboteur);
            EXPECT_EQ(saboteur->behaviour.sabotageTime != -1, c.sabotages);
            EXPECT_EQ(seeking(saboteur), c.seeks);
        }
        freeBuildings(&gBuildings);
    }
}

// Zeroing the target's health turns the next tick into the end handler, and the run after that
// leaves the unit idle.
TEST_F(StructureAttacks, AttackEndsWhenTheTargetFalls) {
    for (const StructureTarget &target : targets(500, 100)) {
        SCOPED_TRACE(target.label);
        Unit *attacker = unit(UNIT_TANK, TEAM_ENEMY, target.cornerX - 50, target.cornerY);
        order(attacker, target.start, target.argument);
        *target.health = 0;
        run(attacker);
        EXPECT_EQ(attacker->behaviour.handler, target.end);
        run(attacker);
        expectIdle(attacker);
    }
}

class CitadelPickers : public UnitBehaviours {};

// With no Citadels counted, the start jumps to the end handler without a role. With three counted
// but none qualifying (unfinished, at 0 health, the attacker's own, or not a Citadel), it still
// ends, this time with the attack role set. Of the Citadels at 300 and (0, 300), both equally
// near, the first listed wins over the one at 600. The start hands over to the building attack
// with the chosen Citadel as target.
TEST_F(CitadelPickers, NearestQualifyingEnemyCitadel) {
    Unit *attacker = unit(UNIT_TANK, TEAM_ENEMY, 0, 0);
    gTeams[TEAM_PLAYER].citadels = 0;
    order(attacker, unitStartAttackNearestCitadel);
    EXPECT_EQ(attacker->behaviour.handler, unitEndAttackBuilding);
    EXPECT_EQ(attacker->behaviour.role, ROLE_NONE);

    // Counted, but none of these qualifies.
    gTeams[TEAM_PLAYER].citadels = 3;
    building(BUILDING_CITADEL, TEAM_PLAYER, 100, 0)->operational = 0;
    building(BUILDING_CITADEL, TEAM_PLAYER, 120, 0)->health = 0;
    building(BUILDING_CITADEL, TEAM_ENEMY, 50, 0);
    building(BUILDING_POWER_STATION, TEAM_PLAYER, 60, 0);
    order(attacker, unitStartAttackNearestCitadel);
    EXPECT_EQ(attacker->behaviour.handler, unitEndAttackBuilding);
    EXPECT_EQ(attacker->behaviour.role, ROLE_ATTACK);

    building(BUILDING_CITADEL, TEAM_PLAYER, 600, 0);
    Building *expected = building(BUILDING_CITADEL, TEAM_PLAYER, 300, 0);
    building(BUILDING_CITADEL, TEAM_PLAYER, 0, 300);  // as near, later
    // Resets the record left by the previous order, so this start begins from idle.
    initBehaviour(&attacker->behaviour);
    order(attacker, unitStartAttackNearestCitadel);
    EXPECT_EQ(attacker->behaviour.handler, unitStartAttackBuilding);
    EXPECT_EQ(attacker->behaviour.buildingTarget, expected);
    EXPECT_EQ(attacker->behaviour.target, expected);
    EXPECT_EQ(attacker->behaviour.autoFire, 1);
    EXPECT_EQ(attacker->behaviour.role, ROLE_ATTACK);
    run(attacker);  // hands over to the building attack with the Citadel as argument
    EXPECT_EQ(attacker->behaviour.handler, unitAttackBuildingTick);
}

// With one Citadel counted, every seed picks the first qualifying Citadel in list order, at 900
// px, over nearer ones at 100 and 200. The unfinished one at the list head is passed over.
TEST_F(CitadelPickers, RandomPickWithOneCitadelCountedTakesTheFirst) {
    building(BUILDING_CITADEL, TEAM_PLAYER, 0, 0)->operational = 0;
    Building *first = building(BUILDING_CITADEL, TEAM_PLAYER, 900, 0);
    building(BUILDING_CITADEL, TEAM_PLAYER, 100, 0);
    building(BUILDING_CITADEL, TEAM_PLAYER, 200, 0);
    gTeams[TEAM_PLAYER].citadels = 1;
    for (unsigned seed = 1; seed <= 20; seed++) {
        srand(seed);
        Unit *attacker = unit(UNIT_TANK, TEAM_ENEMY, 0, 0);
        order(attacker, unitStartAttackRandomCitadel);
        EXPECT_EQ(attacker->behaviour.buildingTarget, first) << "seed " << seed;
        EXPECT_EQ(attacker->behaviour.handler, unitStartAttackBuilding);
    }

    // With more counted a later one may take over, but only ever a qualifying one.
    gTeams[TEAM_PLAYER].citadels = 3;
    std::set<const Building *> picked;
    for (unsigned seed = 1; seed <= 40; seed++) {
        srand(seed);
        Unit *attacker = unit(UNIT_TANK, TEAM_ENEMY, 0, 0);
        order(attacker, unitStartAttackRandomCitadel);
        picked.insert(attacker->behaviour.buildingTarget);
    }
    EXPECT_GT(picked.size(), 1u);
    EXPECT_EQ(picked.count(gBuildings), 0u);  // the unfinished one

    // No Citadels counted: the start goes straight to the end handler.
    gTeams[TEAM_PLAYER].citadels = 0;
    Unit *idle = unit(UNIT_TANK, TEAM_ENEMY, 0, 0);
    order(idle, unitStartAttackRandomCitadel);
    EXPECT_EQ(idle->behaviour.handler, unitEndAttackBuilding);
}

struct TileQuotaCase {
    const char *label;
    int team;
    int defendCount, destroyCount;
    int destroyed;
    bool ends;
};

// The computer stops once its importantDestroyed reaches the level's defendCount: 2 of 2 ends, 1
// of 2 goes on. The player stops at destroyCount: 0 of 0 ends, 0 of 1 goes on. A count of -1
// against 2 also ends. 1 - c.team gives the tile the opposing team.
TEST_F(UnitBehaviours, NearestTileStopsOnceEnoughImportantObjectsFell) {
    const TileQuotaCase cases[] = {
        {"computer: the player's count reached", TEAM_ENEMY, 2, 9, 2, true},
        {"computer: one still standing", TEAM_ENEMY, 2, 0, 1, false},
        {"player: the computer's count is 0", TEAM_PLAYER, 9, 0, 0, true},
        {"player: one to go", TEAM_PLAYER, 0, 1, 0, false},
        {"a negative count of destroyed objects reads as huge", TEAM_ENEMY, 2, 2, -1, true},
    };
    for (const TileQuotaCase &c : cases) {
        SCOPED_TRACE(c.label);
        gLevel.defendCount = c.defendCount;
        gLevel.destroyCount = c.destroyCount;
        gTeams[c.team].importantDestroyed = c.destroyed;
        tile(TILE_CUSTOM, 100, 0, 1 - c.team, 50);
        Unit *attacker = unit(UNIT_TANK, c.team, 0, 0);
        order(attacker, unitStartAttackNearestTile);
        EXPECT_EQ(attacker->behaviour.handler, c.ends ? unitEndAttackTile : unitStartAttackTile);
    }
}

// For the computer, its own tile at 50 px is skipped, as are the player's dead tile at 60 and the
// unlisted rock at 70. The first of the two tiles at 300 px beats the one at 400. For the player,
// the computer's tile at 50 px is chosen. Once every computer tile is at 0 health, the start ends
// with the attack role kept.
TEST_F(UnitBehaviours, NearestTileIsTheNearestStandingTileOfTheEnemy) {
    gLevel.defendCount = 5;
    tile(TILE_CUSTOM, 400, 0, TEAM_PLAYER, 50);
    tile(TILE_CUSTOM, 50, 0, TEAM_ENEMY, 50);  // its own side's
    tile(TILE_CUSTOM, 60, 0, TEAM_PLAYER, 50)->health = 0;
    tile(TILE_ROCK, 70, 0, TEAM_PLAYER, 0);  // never destructible
    Tile *expected = tile(TILE_CUSTOM, 300, 0, TEAM_PLAYER, 50);
    tile(TILE_CUSTOM, 300, 0, TEAM_PLAYER, 50);  // as near, later
    Unit *attacker = unit(UNIT_TANK, TEAM_ENEMY, 0, 0);
    order(attacker, unitStartAttackNearestTile);
    EXPECT_EQ(attacker->behaviour.handler, unitStartAttackTile);
    EXPECT_EQ(attacker->behaviour.tileTarget, expected);
    EXPECT_EQ(attacker->behaviour.target, expected);
    EXPECT_EQ(attacker->behaviour.role, ROLE_ATTACK);
    EXPECT_EQ(attacker->behaviour.autoFire, 1);
    run(attacker);
    EXPECT_EQ(attacker->behaviour.handler, unitAttackTileTick);

    Unit *player = unit(UNIT_TANK, TEAM_PLAYER, 0, 0);
    gLevel.destroyCount = 5;
    order(player, unitStartAttackNearestTile);
    EXPECT_EQ(player->behaviour.handler, unitStartAttackTile);  // the computer's tile at 50 px
    for (TileNode *node = gDestructibleTiles; node; node = node->next)
        if (node->tile->team == TEAM_ENEMY) node->tile->health = 0;
    order(player, unitStartAttackNearestTile);
    EXPECT_EQ(player->behaviour.handler, unitEndAttackTile);
    EXPECT_EQ(player->behaviour.role, ROLE_ATTACK);
}

class Capture : public UnitBehaviours {
protected:
    // The Citadel price comes from the template set up by the fixture's constructor.
    int price() const { return gBuildingTemplates[BUILDING_CITADEL].price; }
};

// Candidates: an owned home base at 20 px, a building base at 10 px (not a home base), two free
// home bases at 40 px and one at 900 px. One credit short of the price, the start ends, clears the
// preset tileTarget, keeps the capture role and asks for no path. With the price, it targets the
// first base at 40 px and queues a path even that close. Once every base is owned, it ends.
TEST_F(Capture, StartNeedsTheCitadelPriceAndAFreeHomeBase) {
    tile(TILE_HOME_BASE, 20, 0)->baseOwner = TEAM_PLAYER;
    tile(TILE_BUILDING_BASE, 10, 0);
    Tile *expected = tile(TILE_HOME_BASE, 40, 0);
    tile(TILE_HOME_BASE, 40, 0);  // as near, later
    tile(TILE_HOME_BASE, 900, 0);

    gTeams[TEAM_ENEMY].credits = price() - 1;
    Unit *poor = unit(UNIT_TANK, TEAM_ENEMY, 0, 0);
    poor->behaviour.tileTarget = expected;
    order(poor, unitStartCapture);
    EXPECT_EQ(poor->behaviour.handler, unitEndCapture);
    EXPECT_EQ(poor->behaviour.tileTarget, nullptr);
    EXPECT_EQ(poor->behaviour.role, ROLE_CAPTURE);
    EXPECT_EQ(gPathRequests, nullptr);

    gTeams[TEAM_ENEMY].credits = price();
    Unit *capturer = unit(UNIT_TANK, TEAM_ENEMY, 0, 0);
    order(capturer, unitStartCapture);
    EXPECT_EQ(capturer->behaviour.handler, unitCaptureTick);
    EXPECT_EQ(capturer->behaviour.tileTarget, expected);
    EXPECT_EQ(capturer->behaviour.autoFire, 1);
    EXPECT_EQ(capturer->behaviour.pathDest.x, 40);
    EXPECT_EQ(capturer->behaviour.pathDest.w, 40);
    ASSERT_NE(gPathRequests, nullptr);  // a path is asked for even 40 px away
    EXPECT_EQ(gPathRequests->payload, capturer);

    for (Tile *t = gTiles; t; t = t->next) t->baseOwner = TEAM_ENEMY;
    Unit *late = unit(UNIT_TANK, TEAM_ENEMY, 0, 0);
    order(late, unitStartCapture);
    EXPECT_EQ(late->behaviour.handler, unitEndCapture);
}

struct CaptureArrivalCase {
    const char *label;
    int dx;
    int creditsOverPrice;
    bool buys, ends;
};

// The start runs with the full price. Credits are then changed for each case, so the check happens
// again on arrival. Within 20 px with enough credits, the unit buys a Citadel on the base,
// spending all 'price' credits and taking the base. One credit short, it ends without buying. At
// 21 px it is still travelling.
TEST_F(Capture, ArrivalBuysACitadelWhenTheCreditsStillAllow) {
    const CaptureArrivalCase cases[] = {
        {"within 20 px with the price: buys", 20, 0, true, true},
        {"within 20 px one credit short: ends without buying", 20, -1, false, true},
        {"21 px away: still on the way", 21, 0, false, false},
    };
    for (const CaptureArrivalCase &c : cases) {
        SCOPED_TRACE(c.label);
        freeBuildings(&gBuildings);
        Tile *base = tile(TILE_HOME_BASE, 500, 500);
        gTeams[TEAM_ENEMY].credits = price();
        Unit *capturer = unit(UNIT_TANK, TEAM_ENEMY, 500 - c.dx, 500);
        order(capturer, unitStartCapture);
        ASSERT_EQ(capturer->behaviour.tileTarget, base);
        freePathRequests();
        gTeams[TEAM_ENEMY].credits = price() + c.creditsOverPrice;
        run(capturer);
        EXPECT_EQ(capturer->behaviour.handler, c.ends ? unitEndCapture : unitCaptureTick);
        EXPECT_EQ(gBuildings != nullptr, c.buys);
        if (c.buys) {
            EXPECT_EQ(gBuildings->type, BUILDING_CITADEL);
            EXPECT_EQ(gBuildings->team, TEAM_ENEMY);
            EXPECT_EQ(gBuildings->baseTile, base);
            EXPECT_EQ(base->baseOwner, TEAM_ENEMY);
            EXPECT_EQ(gTeams[TEAM_ENEMY].credits, 0);
        } else {
            EXPECT_EQ(base->baseOwner, TEAM_NONE);
            EXPECT_EQ(gTeams[TEAM_ENEMY].credits, price() + c.creditsOverPrice);
        }
        // The player now owns this base, so the next case's start picks the new free base made at
        // the same spot.
        base->baseOwner = TEAM_PLAYER;  // out of the next case's way
    }
}

// The base is 400 px to the right, so the unit seeks at +800. A waypoint straight below turns the
// seek to (0, 800). Once another team owns the base, the tick ends, and the end run frees the
// waypoints.
TEST_F(Capture, OnTheWayItFollowsWaypointsElseSeeksAndStopsWhenTheBaseIsTaken) {
    Tile *base = tile(TILE_HOME_BASE, 500, 100);
    gTeams[TEAM_ENEMY].credits = price();
    Unit *capturer = unit(UNIT_TANK, TEAM_ENEMY, 100, 100);
    order(capturer, unitStartCapture);
    run(capturer);
    EXPECT_EQ(capturer->steer[STEER_SEEK].x, 800);

    PathNode waypoint = {};
    waypoint.rect.x = 100;
    waypoint.rect.y = 400;
    pushPathNodeCopy(&capturer->behaviour.waypoints, &waypoint);
    run(capturer);
    EXPECT_EQ(capturer->steer[STEER_SEEK].x, 0);
    EXPECT_EQ(capturer->steer[STEER_SEEK].y, 800);

    base->baseOwner = TEAM_PLAYER;
    run(capturer);
    EXPECT_EQ(capturer->behaviour.handler, unitEndCapture);
    run(capturer);
    expectIdle(capturer);
    EXPECT_EQ(capturer->behaviour.waypoints, nullptr);
}

struct PlacedBuilding {
    int type, team;
    int dx;  // px right of the deployed unit
    int operational;
};

struct DeployCase {
    const char *label;
    std::vector<PlacedBuilding> buildings;
    bool enemyTagged;
    BehaviourHandler handler;
    int chosen;  // index into buildings, or -1 for none
};

// Only buildings within 120 px count: a Citadel at 120 px is out, and nothing at 121 px is chosen.
// The nearest Citadel in range decides: the unit guards its own and attacks the enemy's. A Citadel
// in range beats any nearer building. Without one, the nearest operational building of any type
// decides in the same way. With no building in range, the unit attacks a tagged enemy if there is
// one, and otherwise escorts the player.
TEST_F(UnitBehaviours, DeployedUnitChoosesByTheNearestBuilding) {
    const DeployCase cases[] = {
        {"own Citadel within 120 px: guard", {{BUILDING_CITADEL, TEAM_PLAYER, 100, 1}}, true, unitStartGuard, 0},
        {"enemy Citadel within 120 px: attack it", {{BUILDING_CITADEL, TEAM_ENEMY, 100, 1}}, true,
         unitStartAttackBuilding, 0},
        {"the nearer Citadel decides", {{BUILDING_CITADEL, TEAM_PLAYER, 50, 1}, {BUILDING_CITADEL, TEAM_ENEMY, 30, 1}},
         false, unitStartAttackBuilding, 1},
        {"a Citadel in range beats a nearer building",
         {{BUILDING_POWER_STATION, TEAM_ENEMY, 20, 1}, {BUILDING_CITADEL, TEAM_PLAYER, 110, 1}}, false, unitStartGuard,
         1},
        {"no Citadel in range: the nearest building of any type",
         {{BUILDING_CITADEL, TEAM_ENEMY, 120, 1}, {BUILDING_POWER_STATION, TEAM_PLAYER, 60, 1}}, false, unitStartGuard,
         1},
        {"an unfinished Citadel does not count",
         {{BUILDING_CITADEL, TEAM_PLAYER, 30, 0}, {BUILDING_TANK, TEAM_ENEMY, 90, 1}}, false, unitStartAttackBuilding,
         1},
        {"nothing in range, an enemy tagged: attack it", {{BUILDING_CITADEL, TEAM_ENEMY, 121, 1}}, true,
         unitStartAttackUnit, -1},
        {"nothing at all: escort the player", {}, false, unitStartEscort, -1},
    };
    for (const DeployCase &c : cases) {
        SCOPED_TRACE(c.label);
        freeBuildings(&gBuildings);
        // The player stands about 1400 px away, outside every range, and serves only as the escort
        // target.
        gPlayer = unit(UNIT_TANK, TEAM_PLAYER, 2000, 2000);
        gPlayer->isPlayer = 1;
        Unit *deployed = unit(UNIT_TANK, TEAM_PLAYER, 1000, 1000);
        Unit *enemy = unit(UNIT_TANK, TEAM_ENEMY, 1500, 1000);
        // Tags the enemy in the first slot with squared distance 250000, so the unit may attack it
        // once no building applies.
        if (c.enemyTagged) deployed->enemies[0] = {enemy, 250000};
        std::vector<Building *> placed;
        for (const PlacedBuilding &p : c.buildings) {
            placed.push_back(building(p.type, p.team, 1000 + p.dx, 1000));
            placed.back()->operational = p.operational;
        }
        deployed->chooseInitialBehaviour();
        EXPECT_EQ(deployed->behaviour.handler, c.handler);
        Building *chosen = c.chosen >= 0 ? placed[c.chosen] : nullptr;
        EXPECT_EQ(deployed->behaviour.buildingTarget, chosen);
        const void *argument = nullptr;  // a guard takes none
        if (c.handler == unitStartAttackBuilding) argument = chosen;
        if (c.handler == unitStartAttackUnit) argument = enemy;
        if (c.handler == unitStartEscort) argument = gPlayer;
        EXPECT_EQ(deployed->behaviour.target, argument);
    }
}

// Squared distances up to 14400 qualify (slots 1, 3 and 4), and the lowest health among them wins:
// slot 4 with 40. Slot 0 is weaker but at 14401, and slot 2 is at 20000. When slot 4 also has 50
// health, the three-way tie goes to the earliest slot, 1.
TEST_F(UnitBehaviours, AttackTaggedTakesTheWeakestWithin120Px) {
    Unit *attacker = unit(UNIT_TANK, TEAM_ENEMY, 0, 0);
    const int healths[] = {10, 50, 30, 50, 40};
    const int dist2s[] = {14401, 14400, 20000, 100, 9000};
    Unit *tagged[5];
    for (int i = 0; i < 5; i++) {
        tagged[i] = unit(UNIT_TANK, TEAM_PLAYER, 0, 0);
        tagged[i]->health = healths[i];
        attacker->enemies[i] = {tagged[i], dist2s[i]};
    }
    unitStartAttackTagged(attacker, nullptr);
    EXPECT_EQ(attacker->behaviour.target, tagged[4]);
    EXPECT_EQ(attacker->behaviour.handler, unitStartAttackUnit);

    tagged[4]->health = 50;  // a tie: the earliest slot
    unitStartAttackTagged(attacker, nullptr);
    EXPECT_EQ(attacker->behaviour.target, tagged[1]);

    // With every slot just out of range and slot 1 emptied, nothing qualifies, and the start
    // leaves the unit idle.
    for (TagSlot &slot : attacker->enemies) slot.dist2 = 14401;
    attacker->enemies[1].unit = nullptr;
    unitStartAttackTagged(attacker, nullptr);
    expectIdle(attacker);
}

// Every end handler leaves the unit idle with automatic fire off, frees its waypoints and keeps
// what a reset keeps.
TEST_F(UnitBehaviours, EveryEndHandlerResetsTheUnit) {
    // The tests run each of these end handlers on a unit loaded with targets, waypoints and path
    // state.
    const BehaviourHandler ends[] = {unitEndGuard,          unitEndEscort,     unitEndAttackUnit, unitEndRepair,
                                     unitEndAttackBuilding, unitEndAttackTile, unitEndCapture};
    for (BehaviourHandler end : ends) {
        // A tower is used. Only the reset matters, not the unit family.
        Unit *subject = unit(UNIT_TOWER, TEAM_ENEMY, 0, 0);
        Behaviour &record = subject->behaviour;
        record.autoFire = 1;
        record.role = ROLE_ATTACK;
        record.unitTarget = subject;
        record.target = subject;
        record.standing = 1;
        record.needsPath = 1;
        record.pathDest = {7, 8, 9, 10};
        PathNode waypoint = {};
        pushPathNodeCopy(&record.waypoints, &waypoint);
        pushPathNodeCopy(&record.waypoints, &waypoint);
        // Runs the end handler directly, with no start before it. It must clear the handler, role,
        // automatic fire, both targets, the two waypoints and needsPath, while standing and
        // pathDest keep their values.
        setBehaviour(&record, end);
        run(subject);
        expectIdle(subject);
        EXPECT_EQ(record.unitTarget, nullptr);
        EXPECT_EQ(record.target, nullptr);
        EXPECT_EQ(record.waypoints, nullptr);
        EXPECT_EQ(record.needsPath, 0);
        EXPECT_EQ(record.standing, 1);
        EXPECT_EQ(record.pathDest.x, 7);
    }
}

struct LostTargetCase {
    BehaviourHandler tick, end;
};

// The forget passes clear every reference to a removed unit, building or tile; each tick then
// ends as for a dead target.
TEST_F(UnitBehaviours, TickWhoseTargetWasRemovedEnds) {
    // Each tick is paired with the end handler it must hand over to.
    const LostTargetCase cases[] = {
        {unitEscortTick, unitEndEscort},         {unitAttackUnitTick, unitEndAttackUnit},
        {unitRepairTick, unitEndRepair},         {unitAttackBuildingTick, unitEndAttackBuilding},
        {unitAttackTileTick, unitEndAttackTile}, {unitCaptureTick, unitEndCapture},
    };
    for (const LostTargetCase &c : cases) {
        // The calloc'd unit has every target field null, so the tick runs with nothing to follow,
        // attack, repair at or capture.
        Unit *subject = unit(UNIT_INFANTRY, TEAM_ENEMY, 0, 0);
        subject->health = 1;
        // The tick is installed without its start, so no target was ever set.
        setBehaviour(&subject->behaviour, c.tick);
        run(subject);
        EXPECT_EQ(subject->behaviour.handler, c.end);
    }
}

}  // namespace
