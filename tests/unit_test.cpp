// Units: creation from the upgrade tables, the death test and countdown, removal with its effects
// and counts, and the forget passes that leave no reference to a removed object.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "unit_world.h"
#include "units/team.h"
#include "world/building.h"

namespace {

struct Units : testing::Test, UnitWorld {};

// One row of the creation table: the level to set for the class, and the health, top speed, refire
// offset, ammo per weapon kind and upgrade record the new unit must end up with.
struct CreationCase {
    const char *label;
    int type;
    int isPlayer;
    int level;  // the team's (or the profile's) level for the class
    int health, maxSpeed, extraRefireMs;
    int ammo[WEAPON_KIND_COUNT];
    UpgradeLevel *record;
};

// Player cases write the profile's player level and every other case writes the enemy team's level
// for its type, so a case only ever affects the record its own unit reads.
void setLevel(const CreationCase &c) {
    if (c.isPlayer) gProfile.upgradeLevels[UPGRADE_PLAYER] = c.level;
    else gTeams[TEAM_ENEMY].upgradeLevels[c.type] = c.level;
}

// Level 0 gives no record and the base values, and level n takes row n-1 of its table: a tank at
// level 3 reads gTankUpgrades[2] and gets health 400. A level above 5 stays on the top row, and a
// negative level behaves like level 0.
TEST_F(Units, CreationTakesTheRowOfItsLevel) {
    const int U = AMMO_UNLIMITED;
    const CreationCase cases[] = {
        {"tank level 0", UNIT_TANK, 0, 0, 200, 60, 500, {U, 2, 0, 0, 0, 0}, nullptr},
        {"tank level 1", UNIT_TANK, 0, 1, 250, 70, 485, {U, 5, 0, 0, 0, 0}, &gTankUpgrades[0]},
        {"tank level 3", UNIT_TANK, 0, 3, 400, 75, 470, {U, 12, 0, 0, 0, 0}, &gTankUpgrades[2]},
        {"tank level 5", UNIT_TANK, 0, 5, 550, 100, 445, {U, 14, 0, 0, 0, 10}, &gTankUpgrades[4]},
        {"infantry level 0", UNIT_INFANTRY, 0, 0, 60, 50, 1000, {U, 0, 0, 1, 0, 0}, nullptr},
        {"infantry level 2", UNIT_INFANTRY, 0, 2, 80, 53, 985, {U, 1, 0, 2, 0, 0}, &gInfantryUpgrades[1]},
        {"infantry level 5", UNIT_INFANTRY, 0, 5, 200, 57, 955, {U, 15, U, 5, 0, 0}, &gInfantryUpgrades[4]},
        {"aircraft level 0", UNIT_AIRCRAFT, 0, 0, 150, 150, 300, {U, 0, 0, 0, 0, 0}, nullptr},
        {"aircraft level 4", UNIT_AIRCRAFT, 0, 4, 220, 156, 215, {U, 10, 0, 0, 0, 0}, &gAircraftUpgrades[3]},
        {"aircraft level 5", UNIT_AIRCRAFT, 0, 5, 250, 160, 175, {U, 15, 0, 2, 0, 0}, &gAircraftUpgrades[4]},
        {"tower level 0", UNIT_TOWER, 0, 0, 300, 0, 300, {U, 0, 0, 0, 0, 0}, nullptr},
        {"tower level 1", UNIT_TOWER, 0, 1, 325, 0, 280, {U, 2, 0, 0, 0, 0}, &gTowerUpgrades[0]},
        {"tower level 5", UNIT_TOWER, 0, 5, 400, 0, 245, {U, 12, U, 3, 0, 0}, &gTowerUpgrades[4]},
        {"player level 0", UNIT_TANK, 1, 0, 200, 120, 0, {U, 2, 0, 0, 0, 0}, nullptr},
        {"player level 3", UNIT_TANK, 1, 3, 400, 135, -30, {U, 15, 0, 0, 0, 10}, &gPlayerUpgrades[2]},
        {"player level 5", UNIT_TANK, 1, 5, 550, 140, -55, {U, 25, 0, 0, 0, 35}, &gPlayerUpgrades[4]},
        {"damaged save above 5 keeps the top row", UNIT_TANK, 1, 9, 550, 140, -55, {U, 25, 0, 0, 0, 35},
         &gPlayerUpgrades[4]},
        {"damaged save below 0 gives no record", UNIT_INFANTRY, 0, -3, 60, 50, 1000, {U, 0, 0, 1, 0, 0}, nullptr},
    };
    // Each case sets its level, creates one unit, checks it against the row, then puts the level
    // back to 0 so the next case starts from the base.
    for (const CreationCase &c : cases) {
        SCOPED_TRACE(c.label);
        setLevel(c);
        int team = c.isPlayer ? TEAM_PLAYER : TEAM_ENEMY;
        // A copy of the team taken before creation, so each counter is checked by its difference
        // and units from earlier cases do not matter.
        Team before = gTeams[team];
        Unit *unit = createUnitForTeam(c.type, team, c.isPlayer, SDL_Rect{30, 40, 0, 0});
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->health, c.health);
        EXPECT_EQ(unit->maxHealth, c.health);
        EXPECT_EQ(unit->maxSpeed, c.maxSpeed);
        EXPECT_EQ(unit->weapon.extraRefireMs, c.extraRefireMs);
        for (int kind = 0; kind < WEAPON_KIND_COUNT; kind++) EXPECT_EQ(unit->weapon.ammo[kind], c.ammo[kind]) << kind;
        EXPECT_EQ(unit->upgrade, c.record);
        const Team &after = gTeams[team];
        // A bool compared with a difference: only the counter for the case's type may rise, and by
        // exactly one.
        EXPECT_EQ(after.tanks - before.tanks, c.type == UNIT_TANK);
        EXPECT_EQ(after.infantry - before.infantry, c.type == UNIT_INFANTRY);
        EXPECT_EQ(after.aircraft - before.aircraft, c.type == UNIT_AIRCRAFT);
        EXPECT_EQ(after.towers - before.towers, c.type == UNIT_TOWER);
        // A copy of the case with level 0, used only to reset the level that setLevel wrote.
        setLevel({c.label, c.type, c.isPlayer, 0, 0, 0, 0, {}, nullptr});
    }
}

// With the cheat on, only the unit made with isPlayer set gets the cheat record, whatever the
// profile level. A second tank of the same team gets no record.
TEST_F(Units, CheatGivesThePlayersTankItsRecordAndNobodyElse) {
    gSettings.cheat = 1;
    gProfile.upgradeLevels[UPGRADE_PLAYER] = 4;
    Unit *player = createUnitForTeam(UNIT_TANK, TEAM_PLAYER, 1, SDL_Rect{40, 40, 0, 0});
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->upgrade, &gCheatUpgrade);
    // 30200 equals the 200 health of a level-0 tank plus the cheat record's 30000.
    EXPECT_EQ(player->health, 30200);
    for (int kind = 0; kind < WEAPON_KIND_COUNT; kind++) EXPECT_EQ(player->weapon.ammo[kind], AMMO_UNLIMITED);
    Unit *tank = createUnitForTeam(UNIT_TANK, TEAM_PLAYER, 0, SDL_Rect{80, 40, 0, 0});
    EXPECT_EQ(tank->upgrade, nullptr);
    EXPECT_EQ(gPlayer, player);
    EXPECT_EQ(gTeams[TEAM_PLAYER].tanks, 2);  // the player's tank counts among its team's tanks
}

// The base record is all zeros, so a unit without an upgrade gains nothing from it. The five
// tables are checked row by row against the menu costs.
TEST_F(Units, UpgradeRecordsBesideTheTables) {
    for (int kind = 0; kind < WEAPON_KIND_COUNT; kind++) EXPECT_EQ(gUpgradeBase.ammo[kind], 0);
    EXPECT_EQ(gUpgradeBase.cost + gUpgradeBase.health + gUpgradeBase.speed + gUpgradeBase.refire, 0);
    EXPECT_EQ(gCheatUpgrade.health, 30000);
    EXPECT_EQ(gCheatUpgrade.ammo[WEAPON_ROCKET], AMMO_UNLIMITED);
    // Only the cheat record carries rockets; costs are what the upgrade menu charges.
    const UpgradeLevel *tables[] = {gPlayerUpgrades, gTankUpgrades, gInfantryUpgrades, gAircraftUpgrades, gTowerUpgrades};
    // One row per table, in the same order as tables above; only the infantry row starts at 1.
    const int costs[][UPGRADE_LEVELS] = {{3, 4, 4, 5, 8}, {3, 4, 4, 5, 8}, {1, 2, 3, 4, 7}, {2, 3, 4, 5, 7}, {2, 3, 4, 5, 7}};
    for (int t = 0; t < 5; t++)
        for (int row = 0; row < UPGRADE_LEVELS; row++) {
            EXPECT_EQ(tables[t][row].ammo[WEAPON_ROCKET], 0);
            EXPECT_EQ(tables[t][row].cost, costs[t][row]) << t << " " << row;
        }
}

// Each case creates a unit at 100,60 and checks its images, size, layer and behaviour flags, the
// shared starting values, its place at the head of gUnits, and the spawn effect it adds.
TEST_F(Units, TypesTakeTheirImagesSizeLayerAndStandingFlag) {
    struct ImageCase {
        int type, team, isPlayer;
        SDL_Surface *image, *damaged;
        int w, h, layer, autoFire, standing;
    };
    // Towers take image 0 or 1 by team. Infantry and aircraft use one image for both states, and
    // only aircraft sit on layer 3.
    const ImageCase cases[] = {
        {UNIT_TANK, TEAM_PLAYER, 1, gPlayerTankImages[FACING_UP], gPlayerTankDamagedImages[FACING_UP], 20, 20, 2, 0, 0},
        // A tank of the player's side looks like the player's own.
        {UNIT_TANK, TEAM_PLAYER, 0, gPlayerTankImages[FACING_UP], gPlayerTankDamagedImages[FACING_UP], 20, 20, 2, 0, 0},
        {UNIT_TANK, TEAM_ENEMY, 0, gEnemyTankImages[FACING_UP], gEnemyTankDamagedImages[FACING_UP], 20, 20, 2, 0, 0},
        {UNIT_INFANTRY, TEAM_ENEMY, 0, gInfantryImage, gInfantryImage, 10, 12, 2, 0, 0},
        {UNIT_AIRCRAFT, TEAM_ENEMY, 0, gAircraftImages[FACING_UP], gAircraftImages[FACING_UP], 24, 24, 3, 1, 0},
        {UNIT_TOWER, TEAM_PLAYER, 0, gTowerImages[0], gTowerImages[0], 20, 20, 2, 1, 1},
        {UNIT_TOWER, TEAM_ENEMY, 0, gTowerImages[1], gTowerImages[1], 20, 20, 2, 1, 1},
    };
    for (const ImageCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " team " << c.team);
        Unit *unit = createUnit(100, 60, c.team, c.type, c.isPlayer, nullptr);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->image, c.image);
        EXPECT_EQ(unit->damagedImage, c.damaged);
        EXPECT_EQ(unit->rect.w, c.w);
        EXPECT_EQ(unit->rect.h, c.h);
        EXPECT_EQ(unit->layer, c.layer);
        EXPECT_EQ(unit->behaviour.autoFire, c.autoFire);
        EXPECT_EQ(unit->behaviour.standing, c.standing);
        // The values below do not depend on type or team; anchor and home both start at the spawn
        // point.
        EXPECT_EQ(unit->steerForce, 800);
        EXPECT_EQ(unit->wanderFacing, -1);
        EXPECT_EQ(unit->anchorX, 100);
        EXPECT_EQ(unit->anchorY, 60);
        EXPECT_EQ(unit->homeX, 100);
        EXPECT_EQ(unit->fy, 60.0f);
        EXPECT_EQ(unit->weapon.team, c.team);
        EXPECT_EQ(unit->wanderTime, gGameTime);
        EXPECT_EQ(gUnits, unit);  // pushed at the head
        // The appearance: the spawn frames centred on the unit.
        Effect *effect = lastEffect();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->frame, &gSpawnFrames[0]);
        // The effect is centred on the unit: for a 20-wide tank at x 100 it sits at 100 + 10 - 12
        // = 98.
        EXPECT_EQ(effect->x, 100 + c.w / 2 - 12);
        EXPECT_EQ(effect->y, 60 + c.h / 2 - 12);
        EXPECT_EQ(effect->frameCount, 4u);
        EXPECT_EQ(effect->frameMs, 100u);
        EXPECT_EQ(effect->layer, 3);
    }
}

// Ids come from gNextUnitId, which rises by one per unit, the player included. Names show the id
// plus one, except the player's, which is fixed.
TEST_F(Units, NamesNumberUnitsFromOneAcrossTheRun) {
    int before = gNextUnitId;
    Unit *first = unitAt(0, 0);
    Unit *player = playerAt(0, 0);
    Unit *third = unitAt(0, 0, TEAM_PLAYER, UNIT_INFANTRY);
    EXPECT_EQ(first->id, before);
    EXPECT_EQ(player->id, before + 1);
    EXPECT_EQ(third->id, before + 2);
    // The first unit has id before and its name shows before + 1, then the player takes before + 1
    // without showing it, and the third unit shows before + 3.
    EXPECT_EQ(std::string(first->name), "(Team 1)Unit " + std::to_string(before + 1));
    EXPECT_EQ(std::string(player->name), "(Team 0)Player");
    EXPECT_EQ(std::string(third->name), "(Team 0)Unit " + std::to_string(before + 3));
    EXPECT_EQ(gNextUnitId, before + 3);
}

TEST_F(Units, SpawnSoundOnlyInViewWithSoundOn) {
    struct SoundCase {
        int x, soundOn, queued;
    };
    // The sound needs sound on and the spawn in view: x 301 still queues one and x 320 does not.
    // Each case makes two units in the same frame and expects at most one queued sound.
    const SoundCase cases[] = {{100, 1, 1}, {100, 0, 0}, {320, 1, 0}, {301, 1, 1}};
    for (const SoundCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " sound " << c.soundOn);
        gSettings.soundOn = c.soundOn;
        unitAt(c.x, 100);
        unitAt(c.x, 110);  // a second one in the same frame plays no second time
        EXPECT_EQ(queued(&spawnSound), c.queued);
        // Cleared so the next case counts only its own sounds.
        dropQueuedSounds();
    }
}

// Types -1 and 4 and teams 2 and -1 are rejected by both entry points, which print a message and
// add no unit and no count.
TEST_F(Units, BadTypeOrTeamCreatesNothing) {
    const int bad[][2] = {{-1, 0}, {4, 0}, {0, 2}, {0, -1}};
    for (const auto &pair : bad) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(createUnit(10, 10, pair[1], pair[0], 0, nullptr), nullptr);
        EXPECT_EQ(createUnitForTeam(pair[0], pair[1], 0, SDL_Rect{10, 10, 0, 0}), nullptr);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Unit not created"), std::string::npos);
    }
    EXPECT_EQ(gUnits, nullptr);
    EXPECT_EQ(gTeams[0].tanks + gTeams[1].tanks, 0);
}

// Spawn coordinates outside the level's maximum side are held at plus or minus LEVEL_MAX_SIDE in
// the rect, the float position and the home point alike.
TEST_F(Units, SpawnPointsBeyondSixteenBitsAreHeldAtTheEdge) {
    Unit *far = unitAt(40000, -70000);
    EXPECT_EQ(far->rect.x, LEVEL_MAX_SIDE);
    EXPECT_EQ(far->rect.y, -LEVEL_MAX_SIDE);
    EXPECT_EQ(far->fx, (float)LEVEL_MAX_SIDE);
    EXPECT_EQ(far->homeY, -LEVEL_MAX_SIDE);
    // One frame of movement then clamps it to the level: x becomes the level width minus the
    // unit's width, and y becomes 0.
    frame(16);  // the movement pass brings it into the level
    EXPECT_EQ(far->rect.x, gLevel.width - far->rect.w);
    EXPECT_EQ(far->rect.y, 0);
}

// checkDeath returns 1 once health is 0 or below, and marks a unit still at state 0 with state 2.
// A unit already at state 1 keeps that state.
TEST_F(Units, DeathTest) {
    Unit *unit = unitAt(10, 10);
    EXPECT_EQ(unit->checkDeath(), 0);
    unit->health = 0;
    EXPECT_EQ(unit->checkDeath(), 1);
    EXPECT_EQ(unit->deathState, 2);
    unit->deathState = 1;
    EXPECT_EQ(unit->checkDeath(), 1);
    EXPECT_EQ(unit->deathState, 1);

    // The player is never marked for removal: each check sets its health and speed to 0, leaves
    // deathState at 0, and so survives every purge.
    Unit *player = createUnitForTeam(UNIT_TANK, TEAM_PLAYER, 1, SDL_Rect{40, 40, 0, 0});
    player->health = -30;
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(player->checkDeath(), 1);
        EXPECT_EQ(player->deathState, 0);
        EXPECT_EQ(player->health, 0);
        EXPECT_EQ(player->maxSpeed, 0);
        removeDeadUnits(&gUnits);
    }
    EXPECT_EQ(gPlayer, player);
    EXPECT_EQ(gTeams[TEAM_PLAYER].tanks, 1);
}

// A dying unit goes through two purges: the first frame moves it to state 1, and only the next
// frame frees it and counts it as destroyed.
TEST_F(Units, DyingUnitIsFreedByTheSecondPurge) {
    Unit *keep = unitAt(10, 10);
    Unit *dying = unitAt(50, 10);
    dying->health = 0;
    frame(16);  // frame N: dying, then state 1 after its purge
    ASSERT_EQ(unitCount(), 2);
    EXPECT_EQ(dying->deathState, 1);
    frame(16);  // frame N + 1 frees it
    EXPECT_EQ(unitCount(), 1);
    EXPECT_EQ(gUnits, keep);
    EXPECT_EQ(gLevelUnitsDestroyed, 1);
}

// One removal case: how much the team's count for the type must drop, how many effects appear, and
// the frames, timing and layer of the newest effect.
struct RemovalCase {
    const char *label;
    int type;
    int team;
    int standing;
    int counted;  // drop of the team's count for the type
    int effects;  // effects added by the removal
    SDL_Surface **frames;
    Uint32 frameCount, frameMs;
    int layer;
    int sound;
};

// Reads the team counter matching a unit type; any type other than the first three reads towers.
int teamCount(int team, int type) {
    const Team &t = gTeams[team];
    return type == UNIT_TANK ? t.tanks : type == UNIT_INFANTRY ? t.infantry : type == UNIT_AIRCRAFT ? t.aircraft : t.towers;
}

// Removing a tank or infantry that is standing leaves the count alone, while towers always lower
// it. Enemy removals raise gLevelUnitsDestroyed, infantry leave a long single-frame body, and
// aircraft leave no effect and no sound.
TEST_F(Units, RemovalShowsItsEndAndLowersTheCount) {
    const RemovalCase cases[] = {
        {"tank", UNIT_TANK, TEAM_ENEMY, 0, 1, 1, gExplosionFrames, 5, 50, 3, 1},
        {"standing tank", UNIT_TANK, TEAM_ENEMY, 1, 0, 1, gExplosionFrames, 5, 50, 3, 1},
        {"infantry leaves its body", UNIT_INFANTRY, TEAM_PLAYER, 0, 1, 1, &gInfantryDamagedImage, 1, 5000, 1, 0},
        {"standing infantry", UNIT_INFANTRY, TEAM_ENEMY, 1, 0, 1, &gInfantryDamagedImage, 1, 5000, 1, 0},
        {"aircraft leaves nothing", UNIT_AIRCRAFT, TEAM_ENEMY, 0, 1, 0, nullptr, 0, 0, 0, 0},
        // Towers always count, standing or not; one burst is four small explosions.
        {"tower", UNIT_TOWER, TEAM_ENEMY, 1, 1, 4, gExplosionFrames, 3, 100, 3, 1},
    };
    for (const RemovalCase &c : cases) {
        SCOPED_TRACE(c.label);
        Unit *unit = createUnitForTeam(c.type, c.team, 0, SDL_Rect{60, 70, 0, 0});
        unit->behaviour.standing = c.standing;
        int count = teamCount(c.team, c.type);
        int destroyed = gLevelUnitsDestroyed;
        // Effects and sounds are cleared first, so the counts below hold only what this removal
        // added.
        freeEffects(&gEffects);
        dropQueuedSounds();
        unit->deathState = 1;
        removeDeadUnits(&gUnits);
        EXPECT_EQ(gUnits, nullptr);
        EXPECT_EQ(count - teamCount(c.team, c.type), c.counted);
        EXPECT_EQ(gLevelUnitsDestroyed - destroyed, c.team == TEAM_ENEMY);
        EXPECT_EQ(effectCount(), c.effects);
        EXPECT_EQ(queued(&destroyedSound), c.sound);
        if (c.frames) {
            ASSERT_NE(gEffects, nullptr);
            EXPECT_EQ(gEffects->frame, c.frames);
            EXPECT_EQ(gEffects->frameCount, c.frameCount);
            EXPECT_EQ(gEffects->frameMs, c.frameMs);
            EXPECT_EQ(gEffects->layer, c.layer);
        }
        // Tank and infantry effects start at the unit's corner. A tower's burst is spread out, so
        // its position is not checked.
        if (c.type != UNIT_TOWER && c.frames) {
            EXPECT_EQ(gEffects->x, 60);
            EXPECT_EQ(gEffects->y, 70);
        }
    }
}

// The unit at 600,500 is out of view and queues no sound. Two removals in one purge queue a single
// sound, and with sound off nothing is queued.
TEST_F(Units, DestructionSoundOncePerFrameAndOnlyInView) {
    Unit *a = unitAt(10, 10), *b = unitAt(40, 10), *away = unitAt(600, 500);
    dropQueuedSounds();
    away->deathState = 1;
    removeDeadUnits(&gUnits);
    EXPECT_EQ(queued(&destroyedSound), 0);
    a->deathState = b->deathState = 1;
    removeDeadUnits(&gUnits);
    EXPECT_EQ(queued(&destroyedSound), 1);
    dropQueuedSounds();
    gSettings.soundOn = 0;
    Unit *c = unitAt(10, 10);
    c->deathState = 1;
    removeDeadUnits(&gUnits);
    EXPECT_EQ(queued(&destroyedSound), 0);
}

// Collects every place where a unit can be named by another record.
int referencesTo(const void *gone) {
    int n = 0;
    for (const Unit *unit = gUnits; unit; unit = unit->next) {
        for (int k = 0; k < TAG_SLOTS; k++) n += (unit->enemies[k].unit == gone) + (unit->friends[k].unit == gone);
        const Behaviour &b = unit->behaviour;
        n += (b.unitTarget == gone) + (b.target == gone) + (b.buildingTarget == gone) + (b.tileTarget == gone) +
             (unit->tileUnder == gone);
    }
    for (const Spawner *spawner = gSpawners; spawner; spawner = spawner->next) n += spawner->lastUnit == gone;
    for (const QueueItem *item = gPathRequests; item; item = item->next) n += item->payload == gone;
    n += (gTagCursor == gone) + (gPlayer == gone);
    return n;
}

// Sets a reference to the victim in every place referencesTo checks, then expects one purge to
// clear them all.
TEST_F(Units, RemovalForgetsTheUnitEverywhere) {
    addSpawner(0, 0, TEAM_ENEMY, UNIT_TANK, 100, 3, nullptr, 1);
    Unit *victim = unitAt(100, 100);
    // Units are pushed at the head, so the first one created, the victim, is the tail and its next
    // is null.
    Unit *after = unitAt(120, 100);  // the victim's successor is the unit created before it
    Unit *watcher = unitAt(140, 100, TEAM_PLAYER);
    ASSERT_EQ(victim->next, nullptr);
    ASSERT_EQ(after->next, victim);
    for (Unit *unit : {after, watcher}) {
        unit->enemies[2].unit = victim;
        unit->friends[4].unit = victim;
        unit->behaviour.unitTarget = victim;
        unit->behaviour.target = victim;
    }
    gSpawners->lastUnit = victim;
    appendQueue(&gPathRequests, watcher);
    appendQueue(&gPathRequests, victim);
    // A duplicate request for the victim; the removal must drop both copies and keep the
    // watcher's.
    appendQueue(&gPathRequests, victim);
    gTagCursor = victim;
    ASSERT_GT(referencesTo(victim), 0);

    victim->deathState = 1;
    removeDeadUnits(&gUnits);
    EXPECT_EQ(referencesTo(victim), 0);
    // The cursor moves to the removed unit's next, which for the tail is null.
    EXPECT_EQ(gTagCursor, nullptr);  // its successor: the end of the list
    ASSERT_NE(gPathRequests, nullptr);
    EXPECT_EQ(gPathRequests->payload, watcher);  // other requests stay
    EXPECT_EQ(gPathRequests->next, nullptr);
    // Takes out the watcher's remaining request so none is left after the test.
    dropPathRequests(watcher);
}

// The list runs first, middle, last. Removing middle moves the cursor to last and links first
// straight to last.
TEST_F(Units, CursorMovesToTheSuccessorOfARemovedUnit) {
    Unit *last = unitAt(0, 0);
    Unit *middle = unitAt(10, 0);
    Unit *first = unitAt(20, 0);
    gTagCursor = middle;
    middle->deathState = 1;
    removeDeadUnits(&gUnits);
    EXPECT_EQ(gTagCursor, last);
    EXPECT_EQ(first->next, last);
}

// Each forget pass clears only the fields that hold its own object, including the shared target
// field. Unit b's other building, and a's tile under it, stay.
TEST_F(Units, ForgetBuildingAndTileClearOnlyTheirOwnReferences) {
    Building building{}, otherBuilding{};
    Tile *tile = addTile(0, 0, 40, 40, COLLISION_PASSABLE);
    Tile *otherTile = addTile(40, 0, 40, 40, COLLISION_PASSABLE);
    Unit *a = unitAt(0, 0), *b = unitAt(40, 0);
    a->behaviour.buildingTarget = &building;
    a->behaviour.target = &building;
    a->tileUnder = otherTile;
    b->behaviour.buildingTarget = &otherBuilding;
    b->behaviour.tileTarget = tile;
    b->behaviour.target = tile;
    b->tileUnder = tile;
    forgetBuilding(&building);
    EXPECT_EQ(referencesTo(&building), 0);
    EXPECT_EQ(b->behaviour.buildingTarget, &otherBuilding);
    EXPECT_EQ(b->behaviour.target, tile);
    forgetTile(tile);
    EXPECT_EQ(referencesTo(tile), 0);
    EXPECT_EQ(a->tileUnder, otherTile);
    EXPECT_EQ(b->behaviour.buildingTarget, &otherBuilding);
}

// freeUnits also clears the player, the cursor and a spawner's last unit. A second call on the
// empty list has no effect.
TEST_F(Units, FreeUnitsEmptiesTheWorld) {
    addSpawner(0, 0, TEAM_ENEMY, UNIT_TANK, 100, 3, nullptr, 1);
    Unit *player = playerAt(40, 40);
    player->behaviour.waypoints = waypoint(10, 10, waypoint(20, 20));
    Unit *other = unitAt(0, 0);
    gSpawners->lastUnit = other;
    gTagCursor = player;
    freeUnits(&gUnits);
    EXPECT_EQ(gUnits, nullptr);
    EXPECT_EQ(gPlayer, nullptr);
    EXPECT_EQ(gTagCursor, nullptr);
    EXPECT_EQ(gSpawners->lastUnit, nullptr);
    freeUnits(&gUnits);  // again: nothing to do
}

// A handler that keeps attacking the nearest tagged enemy and reads it every frame: any
// reference left to a freed unit would be read here (the sanitizer build reports it).
int gChaseReads;
// Keeps the current unit target or else takes the first tagged enemy, and every call reads and
// damages it. A target left pointing at a freed unit would be read on the next frame.
void chaseNearestEnemy(void *owner, void * /*argument*/) {
    Unit *unit = static_cast<Unit *>(owner);
    Unit *target = unit->behaviour.unitTarget;
    if (!target) target = unit->enemies[0].unit;
    unit->behaviour.unitTarget = target;
    unit->behaviour.target = target;
    if (!target) return;
    gChaseReads += target->health > 0;
    target->health -= 7;
    unit->steerSeek(target->rect.x, target->rect.y);
    // Random path requests keep the queue holding units while removals happen.
    if (rand() % 3 == 0) appendQueue(&gPathRequests, unit);
}

// Spawners for every team and type run 1500 frames with this handler. The cursor is moved every 97
// frames and random requests are popped each frame, so removals meet cursors, queues and targets
// in changing states.
TEST_F(Units, FramesAfterRemovalsReadNoFreedUnit) {
    gTeams[TEAM_ENEMY].aiActive = 0;
    playerAt(300, 300);
    for (int team = 0; team < 2; team++)
        for (int type = 0; type < UNIT_TYPE_COUNT; type++)
            addSpawner(200 + 120 * team, 200 + 30 * type, team, type, 150 + 40 * type, -1, chaseNearestEnemy, type % 2);
    gChaseReads = 0;
    int seen = 0;
    for (int i = 0; i < 1500; i++) {
        frame(16);
        // Points the cursor into the middle of the list rather than the head, so later removals
        // have to move it.
        if (i % 97 == 0) gTagCursor = gUnits ? gUnits->next : nullptr;
        seen += unitCount();
        while (gPathRequests && rand() % 2) popQueueFront(&gPathRequests);
    }
    // Lower bounds showing the run did real work: targets were read, units existed throughout, and
    // more than 20 were destroyed.
    EXPECT_GT(gChaseReads, 100);
    EXPECT_GT(seen, 1500);
    EXPECT_GT(gLevelUnitsDestroyed, 20);
    while (gPathRequests) popQueueFront(&gPathRequests);
}

}  // namespace
