// Automatic fire: when a unit shoots, at which tagged enemy or structure, and with which weapon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat_fixture.h"

namespace {

// Stands for "no shot" when comparing a bullet's direction or kind.
const int NONE = -1;

class AutoFire : public ::testing::Test {
public:  // the placing functions of the case tables call the helpers
    CombatWorld world;
    // Recreated by each case after clearWorld, so helpers always aim relative to a unit at (1000,
    // 1000).
    Unit *shooter = nullptr;

    void SetUp() override { shooter = armed(TEAM_ENEMY); }

    // A unit at (1000, 1000) with automatic fire on, reloaded, holding only plasma.
    Unit *armed(int team) {
        Unit *unit = world.addUnit(1000, 1000, team);
        unit->behaviour.autoFire = 1;
        return unit;
    }

    // An enemy at the offset from the shooter, tagged in the slot with the stored distance.
    Unit *tag(int slot, int dx, int dy, int dist2) {
        // 1 - team switches between teams 0 and 1, giving an opponent of the shooter.
        Unit *enemy = world.addUnit(1000 + dx, 1000 + dy, 1 - shooter->team);
        // The stored squared distance need not match the enemy's real position; the tests use this
        // to separate the distance that chooses a target from where the shot is aimed.
        shooter->enemies[slot] = {enemy, dist2};
        return enemy;
    }

    // A structure of the other team whose centre lies at the offset from the shooter.
    Building *buildingAt(int dx, int dy, int team = TEAM_PLAYER) {
        // The building itself stands at (2000, 2000); only its base tile's centre is moved, since
        // that centre is what the range check uses.
        Building *building = world.addBuilding(2000, 2000, team);
        building->baseTile->centreX = 1000 + dx;
        building->baseTile->centreY = 1000 + dy;
        return building;
    }
    Tile *importantTileAt(int dx, int dy, int team = TEAM_NONE, int important = 1) {
        Tile *tile = world.addTile(3000, 3000, team);
        tile->important = important;
        tile->centreX = 1000 + dx;
        tile->centreY = 1000 + dy;
        return tile;
    }

    // The direction of the one shot fired, or NONE.
    static int shotDirection() {
        // gBullets points at the newest bullet, so its direction is the latest shot's.
        EXPECT_LE(CombatWorld::bulletCount(), 1);
        return gBullets ? gBullets->direction : NONE;
    }
    static int shotKind() { return gBullets ? gBullets->kind : NONE; }
};

}  // namespace

TEST_F(AutoFire, OnlyWithTheFlagOnAndTheWeaponReloaded) {
    struct Case {
        const char *name;
        int autoFire;
        Uint32 sinceLastShotMs;
        int fires;
    };
    // 181 ms fires and 180 does not, so plasma needs strictly more than 180 ms since the last
    // shot; only a flag of exactly 1 counts as on.
    const Case cases[] = {
        {"on and reloaded", 1, 181, 1},
        {"off", 0, 181, 0},
        {"a flag other than 1", 2, 181, 0},
        {"plasma's 180 ms not yet exceeded", 1, 180, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.clearWorld();
        shooter = armed(TEAM_ENEMY);
        shooter->behaviour.autoFire = c.autoFire;
        // Ages the last shot relative to the game clock instead of moving the clock.
        shooter->weapon.lastFireTime = gGameTime - c.sinceLastShotMs;
        tag(0, 30, 0, 900);
        buildingAt(-30, 0);
        shooter->fireAtEnemyUnits();
        shooter->fireAtEnemyStructures();
        EXPECT_EQ(c.fires, CombatWorld::bulletCount());
    }
}

TEST_F(AutoFire, TheNearestTaggedEnemyBelow14400) {
    struct Slot {
        int dx, dy;  // where the enemy stands now
        int dist2;   // as the tagging stored it
    };
    struct Case {
        const char *name;
        std::vector<Slot> slots;
        int direction;
    };
    // Selection uses the stored dist2, strictly below 14400 and strictly smaller than the best so
    // far, so ties keep the earlier slot; the last case chooses distance 100 and shoots up, toward
    // where that enemy now stands.
    const Case cases[] = {
        {"the smaller stored distance wins", {{100, 0, 5000}, {0, 100, 3000}}, DIR_DOWN},
        {"exactly 14400 is out of range", {{100, 0, 14400}}, NONE},
        {"14399 is in range", {{100, 0, 14399}}, DIR_RIGHT},
        {"a tie keeps the earlier slot", {{-100, 0, 6000}, {0, -100, 6000}}, DIR_LEFT},
        {"judged by its old distance, aimed where it is now", {{0, -300, 100}, {100, 0, 200}}, DIR_UP},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.clearWorld();
        shooter = armed(TEAM_ENEMY);
        for (size_t i = 0; i < c.slots.size(); i++) tag((int)i, c.slots[i].dx, c.slots[i].dy, c.slots[i].dist2);
        shooter->fireAtEnemyUnits();
        EXPECT_EQ(c.direction, shotDirection());
    }

    // An empty slot counts by its unit alone, whatever distance it still holds.
    world.clearWorld();
    shooter = armed(TEAM_ENEMY);
    // A null unit with a tiny stored distance must be skipped, leaving the slot-1 enemy as the
    // target.
    shooter->enemies[0] = {nullptr, 10};
    tag(1, 100, 0, 9000);
    shooter->fireAtEnemyUnits();
    EXPECT_EQ(DIR_RIGHT, shotDirection());
}

TEST_F(AutoFire, WeaponChoiceAgainstUnits) {
    struct Case {
        const char *name;
        int team;
        int mines, flames, missiles;
        int dist2;
        int kindFired;
        int currentAfter;
    };
    // Against units: mines when ammo is nonzero and dist2 below 4000 (-1 is unlimited), then
    // flames only when unlimited, then missiles only for team 0 with more than 10, else plasma.
    // Firing the last mine returns current to plasma.
    const Case cases[] = {
        {"plasma only", 1, 0, 0, 0, 100, WEAPON_PLASMA, WEAPON_PLASMA},
        {"the last mine, then back to plasma", 1, 1, 0, 0, 3999, WEAPON_MINE, WEAPON_PLASMA},
        {"mines left", 1, 2, 0, 0, 3999, WEAPON_MINE, WEAPON_MINE},
        {"unlimited mines", 1, -1, 0, 0, 3999, WEAPON_MINE, WEAPON_MINE},
        {"no mines at 4000", 1, 2, -1, 0, 4000, WEAPON_PLASMA, WEAPON_PLASMA},
        {"mines before flames", 1, 2, -1, 0, 100, WEAPON_MINE, WEAPON_MINE},
        {"unlimited flames", 1, 0, -1, 0, 100, WEAPON_FLAMETHROWER, WEAPON_FLAMETHROWER},
        {"counted flames are kept", 1, 0, 20, 0, 100, WEAPON_PLASMA, WEAPON_PLASMA},
        {"team 0 with 11 missiles", 0, 0, 0, 11, 100, WEAPON_MISSILE, WEAPON_MISSILE},
        {"team 0 with 10 missiles", 0, 0, 0, 10, 100, WEAPON_PLASMA, WEAPON_PLASMA},
        {"team 0 missiles at 4000", 0, 0, 0, 11, 4000, WEAPON_PLASMA, WEAPON_PLASMA},
        {"team 1 never fires missiles here", 1, 0, 0, 50, 100, WEAPON_PLASMA, WEAPON_PLASMA},
        {"flames before missiles", 0, 0, -1, 50, 100, WEAPON_FLAMETHROWER, WEAPON_FLAMETHROWER},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.clearWorld();
        shooter = armed(c.team);
        // Preselects a rocket so currentAfter shows the choice overwrote it.
        shooter->weapon.current = WEAPON_ROCKET;  // whatever was selected before
        shooter->weapon.ammo[WEAPON_MINE] = c.mines;
        shooter->weapon.ammo[WEAPON_FLAMETHROWER] = c.flames;
        shooter->weapon.ammo[WEAPON_MISSILE] = c.missiles;
        world.passMs(1);
        tag(0, 40, 0, c.dist2);
        shooter->fireAtEnemyUnits();
        EXPECT_EQ(c.kindFired, shotKind());
        EXPECT_EQ(c.currentAfter, shooter->weapon.current);
        EXPECT_EQ(gGameTime, shooter->weapon.lastFireTime);
    }
}

TEST_F(AutoFire, AnInfantryManLaysItsMineThenFiresPlasma) {
    shooter->weapon.ammo[WEAPON_MINE] = 1;
    shooter->weapon.extraRefireMs = 20;
    // With 1 mine and 20 ms of extra refire time, the mine fires first; plasma then needs more
    // than 180 + 20 ms, so 200 ms fails and 201 succeeds.
    tag(0, 50, 0, 2500);
    shooter->fireAtEnemyUnits();
    EXPECT_EQ(WEAPON_MINE, shotKind());
    world.passMs(200);
    shooter->fireAtEnemyUnits();
    EXPECT_EQ(1, CombatWorld::bulletCount()) << "plasma waits 180 + 20 ms after the mine";
    world.passMs(1);
    shooter->fireAtEnemyUnits();
    ASSERT_EQ(2, CombatWorld::bulletCount());
    EXPECT_EQ(WEAPON_PLASMA, shotKind());
    EXPECT_EQ(0, shooter->weapon.ammo[WEAPON_MINE]);
}

// Structures count up to 14400 inclusive (120 squared fires, 14401 does not), whether built or
// dying; own-team ones and unimportant tiles are skipped, and a tile must be strictly nearer to
// beat a building.
TEST_F(AutoFire, TheNearestEnemyStructureWithin14400) {
    struct Case {
        const char *name;
        // Captureless lambdas convert to this plain function pointer and place targets through the
        // fixture's helpers.
        void (*place)(AutoFire *);
        int direction;
    };
    const Case cases[] = {
        {"a building's base centre at exactly 14400", [](AutoFire *t) { t->buildingAt(120, 0); }, DIR_RIGHT},
        {"at 14401", [](AutoFire *t) { t->buildingAt(120, 1); }, NONE},
        {"the unit's own team's building", [](AutoFire *t) { t->buildingAt(50, 0, TEAM_ENEMY); }, NONE},
        {"under construction still counts",
         [](AutoFire *t) { t->buildingAt(50, 0)->operational = 0; }, DIR_RIGHT},
        {"dying still counts",
         [](AutoFire *t) {
             Building *building = t->buildingAt(50, 0);
             building->health = 0;
             building->dyingCountdown = 2;
         },
         DIR_RIGHT},
        {"an important tile of nobody", [](AutoFire *t) { t->importantTileAt(0, 60); }, DIR_DOWN},
        {"an unimportant tile", [](AutoFire *t) { t->importantTileAt(0, 60, TEAM_NONE, 0); }, NONE},
        {"an important tile of the unit's team",
         [](AutoFire *t) { t->importantTileAt(0, 60, TEAM_ENEMY); }, NONE},
        {"a tie goes to the building",
         [](AutoFire *t) {
             t->importantTileAt(-100, 0);
             t->buildingAt(100, 0);
         },
         DIR_RIGHT},
        {"the nearer of two buildings",
         [](AutoFire *t) {
             t->buildingAt(100, 0);
             t->buildingAt(0, -90);
         },
         DIR_UP},
        {"a nearer tile beats a building",
         [](AutoFire *t) {
             t->buildingAt(100, 0);
             t->importantTileAt(-50, 0);
         },
         DIR_LEFT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.clearWorld();
        // Also resets the level between cases, so tiles placed by an earlier case cannot become
        // targets here.
        teardownLevel();
        shooter = armed(TEAM_ENEMY);
        c.place(this);
        shooter->fireAtEnemyStructures();
        EXPECT_EQ(c.direction, shotDirection());
    }
}

TEST_F(AutoFire, WeaponChoiceAgainstStructures) {
    struct Case {
        const char *name;
        int team;
        int mines, flames, missiles;
        int dx, dy;  // squared distance 3994, 4000, 7993 or 8000
        int kindFired;
    };
    // Squared distances: 63²+5²=3994, 60²+20²=4000, 72²+53²=7993, 80²+40²=8000. Below 4000 mines
    // then unlimited flames; from 4000 to below 8000 flames, then team 0 missiles even with one
    // left; at 8000 plasma.
    const Case cases[] = {
        {"close: mines", 1, 1, -1, 0, 63, 5, WEAPON_MINE},
        {"close: flames", 1, 0, -1, 0, 63, 5, WEAPON_FLAMETHROWER},
        {"close: no missiles", 0, 0, 0, 5, 63, 5, WEAPON_PLASMA},
        {"4000: no mines", 1, 3, 0, 0, 60, 20, WEAPON_PLASMA},
        {"4000: flames", 1, 3, -1, 0, 60, 20, WEAPON_FLAMETHROWER},
        {"4000: team 0 fires its last missile", 0, 0, 0, 1, 60, 20, WEAPON_MISSILE},
        {"4000: team 1 no missiles", 1, 0, 0, 5, 60, 20, WEAPON_PLASMA},
        {"7993: flames before missiles", 0, 0, -1, 5, 72, 53, WEAPON_FLAMETHROWER},
        {"8000: plasma even with flames", 0, 1, -1, 5, 80, 40, WEAPON_PLASMA},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.clearWorld();
        teardownLevel();
        shooter = armed(c.team);
        shooter->weapon.ammo[WEAPON_MINE] = c.mines;
        shooter->weapon.ammo[WEAPON_FLAMETHROWER] = c.flames;
        shooter->weapon.ammo[WEAPON_MISSILE] = c.missiles;
        importantTileAt(c.dx, c.dy);
        shooter->fireAtEnemyStructures();
        EXPECT_EQ(c.kindFired, shotKind());
    }
}

TEST_F(AutoFire, OneAutomaticShotPerFrameTheUnitFirst) {
    // The unit at 6400 gets the shot even though the building at 3600 is nearer: units are tried
    // first and one shot ends the frame.
    tag(0, 0, 80, 6400);
    buildingAt(-60, 0);
    shooter->fireAtEnemyUnits();
    shooter->fireAtEnemyStructures();
    ASSERT_EQ(1, CombatWorld::bulletCount());
    EXPECT_EQ(DIR_DOWN, shotDirection());

    // In a later frame with no enemy unit tagged the structure gets the shot.
    shooter->enemies[0].unit = nullptr;
    // 181 ms exceeds plasma's 180 ms reload, so the second frame may fire again.
    world.passMs(181);
    shooter->fireAtEnemyUnits();
    shooter->fireAtEnemyStructures();
    ASSERT_EQ(2, CombatWorld::bulletCount());
    EXPECT_EQ(DIR_LEFT, gBullets->direction);
}
