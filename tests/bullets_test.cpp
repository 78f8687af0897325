// Weapons and bullets: the weapon table, firing with its bearings and ammunition, flight, smoke
// trails, hits on units, buildings and tiles, bounces, mines, sound, removal and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "combat_fixture.h"
#include "shell/assets.h"
#include "shell/startup.h"

namespace {

// Each test gets its own CombatWorld, through which the tests clear the world, add units,
// buildings and tiles, pass game time and fly bullets.
class Bullets : public ::testing::Test {
protected:
    CombatWorld world;
};

// Indexed by a direction value, so the order must follow the DIR_ constants (up 0 through
// down-left 7, as the reversal table below also assumes); it only labels failure messages.
const char *const DIRECTION_NAMES[] = {"up", "down", "left", "right", "up-right", "up-left", "down-right", "down-left"};

// The bullet fired last, which must exist.
Bullet *newest() {
    // The newest bullet sits at the head of gBullets, as the pushBullet checks in
    // DirectionsReverseInPairs show. A failed check here is not fatal, so a null head is still
    // returned.
    EXPECT_NE(nullptr, gBullets);
    return gBullets;
}

// A shooter's weapon state holding one kind.
WeaponState weaponOf(int kind, int team = TEAM_PLAYER, int ammo = AMMO_UNLIMITED) {
    // Zero-initialised, so every kind but the chosen one and plasma starts with no ammunition.
    WeaponState ws = {};
    ws.current = kind;
    ws.team = team;
    ws.ammo[WEAPON_PLASMA] = AMMO_UNLIMITED;
    // Set after plasma, so weaponOf(WEAPON_PLASMA, team, n) gives plasma n shots rather than
    // unlimited.
    ws.ammo[kind] = ammo;
    return ws;
}

}  // namespace

TEST_F(Bullets, TemplatesHoldTheWeaponTable) {
    struct Row {
        int kind;
        int damage;
        float speed;
        int refireMs;
        Uint32 range;
        int flashMs;
        Uint32 reach;
        int layer;
        int bounces;
        SDL_Surface *vertical, *horizontal;
    };
    // Columns follow Row: damage, speed in px/s, refire wait, range in px, flash time, reach,
    // layer, bounces and the two images. The mine's speed 0 and the repair gun's negative damage,
    // which heals, are the unusual entries.
    const Row rows[] = {
        {WEAPON_PLASMA, 6, 200.0f, 180, 200, 250, 2, 2, 0, gPlasmaImages[0], gPlasmaImages[1]},
        {WEAPON_MISSILE, 70, 100.0f, 400, 350, 500, 3, 3, 0, gMissileImages[0], gMissileImages[1]},
        {WEAPON_FLAMETHROWER, 8, 100.0f, 55, 50, 100, 2, 2, 0, gBeamImage, gBeamImage},
        {WEAPON_MINE, 150, 0.0f, 1000, 1, 1000, 2, 1, 0, gMineImages[0], gMineImages[0]},
        {WEAPON_ROCKET, 250, 80.0f, 1500, 1000, 500, 2, 2, 0, gRocketImages[0], gRocketImages[1]},
        {WEAPON_REPAIR_GUN, -50, 200.0f, 500, 1000, 0, 3, 3, 1, gRepairShotImages[0], gRepairShotImages[1]},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(gWeaponNames[row.kind]);
        const WeaponType &type = gWeaponTypes[row.kind];
        EXPECT_EQ(row.damage, type.damage);
        EXPECT_EQ(row.speed, type.speed);
        EXPECT_EQ(row.refireMs, type.refireMs);
        EXPECT_EQ(row.range, type.range);
        EXPECT_EQ(row.flashMs, type.flashMs);
        EXPECT_EQ(row.reach, type.reach);
        EXPECT_EQ(row.layer, type.layer);
        EXPECT_EQ(row.bounces, type.bounces);
        EXPECT_EQ(row.vertical, type.imageVertical);
        EXPECT_EQ(row.horizontal, type.imageHorizontal);

        // Every bullet of the kind gets the same row; a repair shot changes sides and a mine
        // shows its owner's image.
        for (int team = 0; team < 2; team++) {
            spawnBullet(100, 100, DIR_RIGHT, team, row.kind);
            const Bullet *bullet = newest();
            EXPECT_EQ(row.kind, bullet->kind);
            EXPECT_EQ(row.damage, bullet->damage);
            EXPECT_EQ(row.speed, bullet->speed);
            EXPECT_EQ(row.range, bullet->range);
            EXPECT_EQ(row.flashMs, bullet->flashMs);
            EXPECT_EQ(row.reach, bullet->reach);
            EXPECT_EQ(row.layer, bullet->layer);
            EXPECT_EQ(row.bounces, bullet->bounces);
            // A repair shot takes the other side's team, so it collides as an enemy of the
            // shooter's own units; for team 0 the bullet's team is 1 and for team 1 it is 0.
            EXPECT_EQ(row.kind == WEAPON_REPAIR_GUN ? 1 - team : team, bullet->team);
            if (row.kind == WEAPON_MINE) {
                EXPECT_EQ(gMineImages[team], bullet->imageVertical);
                EXPECT_EQ(gMineImages[team], bullet->imageHorizontal);
            } else {
                EXPECT_EQ(row.horizontal, bullet->imageHorizontal);
            }
            // A fresh bullet is stamped with the current game time, so its first update moves it
            // only by time passed since spawning.
            EXPECT_EQ(gGameTime, bullet->lastUpdate);
            EXPECT_EQ(0, bullet->noCollide);
            EXPECT_EQ(0, bullet->spent);
            EXPECT_EQ(0.0f, bullet->travelled);
            EXPECT_EQ(0.0f, bullet->lastPuff);
        }
    }
    // Six kinds spawned for two teams with no update in between, so all 12 bullets are still
    // listed.
    EXPECT_EQ(2 * 6, CombatWorld::bulletCount());
}

TEST_F(Bullets, BodyIsAnchoredAtTheMuzzleByDirection) {
    // Plasma: the vertical image is 4x8, the horizontal one 8x4.
    struct Case {
        int direction;
        SDL_Rect rect;
    };
    // The muzzle is (100, 100). Up: x = 100 - 4/2 = 98, y = 100 - 8 = 92. Left: x = 100 - 8 = 92,
    // y = 100 - 4/2 = 98. Diagonals use the 4x8 vertical image, so up-left is x = 100 - 4 = 96, y
    // = 92.
    const Case cases[] = {
        {DIR_UP, {98, 92, 4, 8}},         {DIR_DOWN, {98, 100, 4, 8}},      {DIR_LEFT, {92, 98, 8, 4}},
        {DIR_RIGHT, {100, 98, 8, 4}},     {DIR_UP_RIGHT, {100, 92, 4, 8}},  {DIR_UP_LEFT, {96, 92, 4, 8}},
        {DIR_DOWN_RIGHT, {100, 100, 4, 8}}, {DIR_DOWN_LEFT, {96, 100, 4, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(DIRECTION_NAMES[c.direction]);
        spawnBullet(100, 100, c.direction, TEAM_PLAYER, WEAPON_PLASMA);
        const Bullet *bullet = newest();
        EXPECT_EQ(c.direction, bullet->direction);
        EXPECT_EQ(c.rect.x, bullet->rect.x);
        EXPECT_EQ(c.rect.y, bullet->rect.y);
        EXPECT_EQ(c.rect.w, bullet->rect.w);
        EXPECT_EQ(c.rect.h, bullet->rect.h);
        // The float position starts exactly at the integer corner, so later flight is measured
        // from the anchored rect.
        EXPECT_EQ((float)c.rect.x, bullet->fx);
        EXPECT_EQ((float)c.rect.y, bullet->fy);
    }

    // An odd height puts the muzzle one row below the middle of a leftward body.
    SDL_FreeSurface(gPlasmaImages[1]);
    // With an 8x5 image the body starts at y = 100 - 3 = 97, covering rows 97 to 101. The 8x4
    // image gives 100 - 2 = 98.
    world.fill(&gPlasmaImages[1], 8, 5);
    spawnBullet(100, 100, DIR_LEFT, TEAM_PLAYER, WEAPON_PLASMA);
    EXPECT_EQ(92, newest()->rect.x);
    EXPECT_EQ(97, newest()->rect.y);
}

TEST_F(Bullets, FireWeaponTakesTheBearingFromTheCorner) {
    const SDL_Rect body = {100, 100, 20, 20};
    struct Case {
        const char *name;
        int tx, ty;
        int direction;
        int muzzleX, muzzleY;  // where the plasma body's anchor point lies
    };
    // The anchor point of each direction, from the body's rect (see the anchoring test).
    const Case cases[] = {
        {"50 right and 50 up reads 134 degrees", 150, 50, DIR_UP_RIGHT, 121, 100},
        {"straight up", 100, 0, DIR_UP, 110, 98},
        {"straight right", 200, 100, DIR_RIGHT, 121, 110},
        {"straight down", 100, 200, DIR_DOWN, 110, 121},
        {"level and to the left", 0, 100, DIR_LEFT, 100, 110},
        {"on the corner itself", 100, 100, DIR_LEFT, 100, 110},
        {"up-left", 50, 50, DIR_UP_LEFT, 100, 100},
        {"down-left", 50, 150, DIR_DOWN_LEFT, 99, 121},
        {"down-right", 150, 150, DIR_DOWN_RIGHT, 121, 120},
        {"far beyond the level", 2000000000, -2000000000, DIR_UP_RIGHT, 121, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WeaponState ws = weaponOf(WEAPON_PLASMA);
        fireWeapon(&body, &ws, c.tx, c.ty);
        const Bullet *bullet = newest();
        EXPECT_EQ(c.direction, bullet->direction) << DIRECTION_NAMES[bullet->direction];
        // Undoes the anchoring to recover the muzzle; for up the body is half its width (2) left
        // of the muzzle and its full height (8) above it.
        int anchorX = bullet->rect.x, anchorY = bullet->rect.y;
        switch (c.direction) {
        case DIR_UP: anchorX += 2; anchorY += 8; break;
        case DIR_DOWN: anchorX += 2; break;
        case DIR_LEFT: anchorX += 8; anchorY += 2; break;
        case DIR_RIGHT: anchorY += 2; break;
        case DIR_UP_RIGHT: anchorY += 8; break;
        case DIR_UP_LEFT: anchorX += 4; anchorY += 8; break;
        case DIR_DOWN_LEFT: anchorX += 4; break;
        // Down-right anchors the body's corner at the muzzle itself, so nothing is added.
        default: break;
        }
        EXPECT_EQ(c.muzzleX, anchorX);
        EXPECT_EQ(c.muzzleY, anchorY);
    }
}

TEST_F(Bullets, SectorsOfTheCompassBearing) {
    // A target far off at half a degree past the bearing, so the truncated angle is exact.
    const SDL_Rect body = {1000, 1000, 20, 20};
    // Fires from the body's corner at a target 20000 px away on the given compass bearing,
    // measured clockwise from straight up.
    auto fireAtBearing = [&](int bearing) {
        // Turns the compass bearing into the angle the target is placed at. Bearing 360 gives 90,
        // and the target ends up straight up. Bearing 90 gives 180, straight right. Bearing 180
        // gives -90, straight down.
        int d = bearing <= 90 ? bearing + 90 : bearing - 270;
        // Moving half a degree away from zero keeps a truncated angle on the intended whole
        // degree; the divisor converts degrees to radians.
        double radians = (d + (d > 0 ? 0.5 : -0.5)) / 57.295647;
        int tx = body.x - (int)lround(20000 * cos(radians));
        int ty = body.y - (int)lround(20000 * sin(radians));
        WeaponState ws = weaponOf(WEAPON_PLASMA);
        fireWeapon(&body, &ws, tx, ty);
        return newest()->direction;
    };
    // Cardinal sectors are wide and diagonal ones narrow. Up spans 330 to 29, right 60 to 129,
    // down 160 to 199 and left 230 to 299. Up-right spans 30 to 59, down-right 130 to 159,
    // down-left 200 to 229 and up-left 300 to 329.
    const std::pair<int, int> cases[] = {
        {1, DIR_UP},           {29, DIR_UP},         {30, DIR_UP_RIGHT},   {59, DIR_UP_RIGHT},
        {60, DIR_RIGHT},       {129, DIR_RIGHT},     {130, DIR_DOWN_RIGHT}, {159, DIR_DOWN_RIGHT},
        {160, DIR_DOWN},       {199, DIR_DOWN},      {200, DIR_DOWN_LEFT}, {229, DIR_DOWN_LEFT},
        {230, DIR_LEFT},       {269, DIR_LEFT},      {271, DIR_LEFT},      {299, DIR_LEFT},
        {300, DIR_UP_LEFT},    {329, DIR_UP_LEFT},   {330, DIR_UP},        {360, DIR_UP},
    };
    for (auto [bearing, direction] : cases) {
        EXPECT_EQ(direction, fireAtBearing(bearing)) << "bearing " << bearing;
    }
}

TEST_F(Bullets, AmmunitionIsSpentAndTheLastShotFallsBackToPlasma) {
    const SDL_Rect body = {100, 100, 20, 20};
    struct Case {
        const char *name;
        int kind;
        int ammo;
        int tx, ty;
        int isPlayer;
        int bulletsMade;
        int ammoAfter;
        int currentAfter;
        int counted;
    };
    // Each finite shot costs one round and the last round falls back to plasma. A rocket aimed
    // diagonally makes no bullet yet still costs a round and counts. Only shots with isPlayer set
    // count, and unlimited ammunition is never decremented.
    const Case cases[] = {
        {"missiles left", WEAPON_MISSILE, 3, 200, 100, 1, 1, 2, WEAPON_MISSILE, 1},
        {"the last missile", WEAPON_MISSILE, 1, 200, 100, 1, 1, 0, WEAPON_PLASMA, 1},
        {"unlimited stays unlimited", WEAPON_FLAMETHROWER, AMMO_UNLIMITED, 200, 100, 0, 1, AMMO_UNLIMITED,
         WEAPON_FLAMETHROWER, 0},
        {"a rocket aimed straight", WEAPON_ROCKET, 2, 200, 100, 1, 1, 1, WEAPON_ROCKET, 1},
        {"a rocket aimed diagonally is wasted", WEAPON_ROCKET, 2, 150, 50, 1, 0, 1, WEAPON_ROCKET, 1},
        {"the last rocket aimed diagonally", WEAPON_ROCKET, 1, 150, 150, 1, 0, 0, WEAPON_PLASMA, 1},
        {"a computer's shot is not counted", WEAPON_MINE, 1, 200, 100, 0, 1, 0, WEAPON_PLASMA, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.clearWorld();
        // The level's counter is global, so it is reset for each case.
        gLevelBulletsFired = 0;
        WeaponState ws = weaponOf(c.kind, TEAM_PLAYER, c.ammo);
        ws.isPlayer = c.isPlayer;
        ws.lastFireTime = 0;
        // Moves the clock off 0, so the lastFireTime check proves the shot restamped it even when
        // no bullet was made.
        world.passMs(7);
        fireWeapon(&body, &ws, c.tx, c.ty);
        EXPECT_EQ(c.bulletsMade, CombatWorld::bulletCount());
        EXPECT_EQ(c.ammoAfter, ws.ammo[c.kind]);
        EXPECT_EQ(c.currentAfter, ws.current);
        EXPECT_EQ(gGameTime, ws.lastFireTime);
        EXPECT_EQ(c.counted, gLevelBulletsFired);
    }

    // Many shots of unlimited plasma never change the counter.
    WeaponState ws = weaponOf(WEAPON_PLASMA);
    for (int i = 0; i < 50; i++) fireWeapon(&body, &ws, 0, 100);
    EXPECT_EQ(AMMO_UNLIMITED, ws.ammo[WEAPON_PLASMA]);
}

TEST_F(Bullets, FlightByDirection) {
    // Plasma flies 200 px/s: 20 px in 100 ms, on each axis for a diagonal, while travelled
    // grows by 20 only.
    struct Case {
        int direction;
        float dx, dy;
    };
    const Case cases[] = {
        {DIR_UP, 0, -20},         {DIR_DOWN, 0, 20},        {DIR_LEFT, -20, 0},     {DIR_RIGHT, 20, 0},
        {DIR_UP_RIGHT, 20, -20},  {DIR_UP_LEFT, -20, -20},  {DIR_DOWN_RIGHT, 20, 20}, {DIR_DOWN_LEFT, -20, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(DIRECTION_NAMES[c.direction]);
        world.clearWorld();
        spawnBullet(500, 500, c.direction, TEAM_PLAYER, WEAPON_PLASMA);
        Bullet *bullet = newest();
        // Recorded after spawning, since the anchored corner differs by direction.
        float x0 = bullet->fx, y0 = bullet->fy;
        world.passMs(100);
        // Zero is returned here, and the bullet stays listed, because it is far short of its 200
        // px range.
        EXPECT_EQ(0, updateBullets(gBullets));
        EXPECT_FLOAT_EQ(x0 + c.dx, bullet->fx);
        EXPECT_FLOAT_EQ(y0 + c.dy, bullet->fy);
        // The integer rect follows the float position by truncation.
        EXPECT_EQ((int)bullet->fx, bullet->rect.x);
        EXPECT_EQ((int)bullet->fy, bullet->rect.y);
        // Diagonal flight moves 20 px on each axis but adds only 20 to travelled, so a diagonal
        // bullet covers more ground before it reaches its range.
        EXPECT_FLOAT_EQ(20.0f, bullet->travelled);
        EXPECT_EQ(gGameTime, bullet->lastUpdate);
    }
}

TEST_F(Bullets, EachKindFliesItsRangeAndIsRemoved) {
    struct Case {
        int kind;
        Uint32 lifetimeMs;
    };
    // Lifetime is range divided by speed. Plasma takes 200/200 = 1 s and the missile 350/100 = 3.5
    // s. The flamethrower takes 50/100 = 0.5 s, the rocket 1000/80 = 12.5 s and the repair gun
    // 1000/200 = 5 s. The mine, with speed 0, is left to its own test.
    const Case cases[] = {
        {WEAPON_PLASMA, 1000}, {WEAPON_MISSILE, 3500}, {WEAPON_FLAMETHROWER, 500},
        {WEAPON_ROCKET, 12500}, {WEAPON_REPAIR_GUN, 5000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(gWeaponNames[c.kind]);
        world.clearWorld();
        spawnBullet(5000, 5000, DIR_RIGHT, TEAM_PLAYER, c.kind);
        // Checks 10 ms either side of the exact lifetime, so an off-by-one in range handling would
        // show.
        world.flyBullets(c.lifetimeMs - 10);
        EXPECT_EQ(1, CombatWorld::bulletCount()) << "still short of its range";
        world.flyBullets(20);
        EXPECT_EQ(0, CombatWorld::bulletCount()) << "flew its range";
    }
}

TEST_F(Bullets, AMineNeverMovesNorExpires) {
    spawnBullet(300, 300, DIR_DOWN_RIGHT, TEAM_PLAYER, WEAPON_MINE);
    Bullet *mine = newest();
    SDL_Rect placed = mine->rect;
    // Ten minutes of flight. With speed 0, travelled stays 0 and never reaches the mine's range of
    // 1.
    for (int minute = 0; minute < 10; minute++) world.flyBullets(60000);
    ASSERT_EQ(1, CombatWorld::bulletCount());
    EXPECT_EQ(placed.x, mine->rect.x);
    EXPECT_EQ(placed.y, mine->rect.y);
    EXPECT_EQ(0.0f, mine->travelled);
}

TEST_F(Bullets, RocketsLeaveASmokeTrailBehindThemFlyingStraight) {
    // Rocket images: vertical 6x10 (H 10), horizontal 10x6 (W 10); trail frames 5x5, so a
    // 15 px line is three puffs. The line starts from the body before the step.
    struct Case {
        int direction;
        int fromDx, fromDy;  // first puff from the body's old corner
        int stepX, stepY;    // between puffs
    };
    const Case cases[] = {
        {DIR_UP, 0, 10, 0, 5},
        {DIR_DOWN, 0, -10 + 7, 0, -5},
        {DIR_LEFT, 10, 0, 5, 0},
        {DIR_RIGHT, -10 + 7, 0, -5, 0},
        {DIR_UP_RIGHT, 0, 0, 0, 0},
        {DIR_DOWN_LEFT, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(DIRECTION_NAMES[c.direction]);
        world.clearWorld();
        spawnBullet(500, 500, c.direction, TEAM_PLAYER, WEAPON_ROCKET);
        Bullet *rocket = newest();
        SDL_Rect before = rocket->rect;
        // 80 px/s: 0.8 px in 10 ms is not yet more than a pixel of flight.
        world.passMs(10);
        updateBullets(gBullets);
        EXPECT_EQ(0, CombatWorld::effectCount());
        // Puff positions are measured from the body as it stood before the step that makes them.
        before = rocket->rect;
        // Now 1.6 px in all, which passes a pixel and draws the trail.
        world.passMs(10);
        updateBullets(gBullets);
        if (c.stepX == 0 && c.stepY == 0) {
            EXPECT_EQ(0, CombatWorld::effectCount()) << "no trail on a diagonal";
            continue;
        }
        // lastPuff catches up with travelled, so the next trail starts where this one ended.
        EXPECT_FLOAT_EQ(rocket->travelled, rocket->lastPuff);
        ASSERT_EQ(3, CombatWorld::effectCount());
        int i = 0;
        for (const Effect *puff = gEffects; puff; puff = puff->next, i++) {
            // Puff i lies a fixed step further from the first in list order. Flying up, the puffs
            // sit at before.y + 10, + 15 and + 20, below the tail. Flying right, they sit at
            // before.x - 3, - 8 and - 13.
            EXPECT_EQ(before.x + c.fromDx + i * c.stepX, puff->x);
            EXPECT_EQ(before.y + c.fromDy + i * c.stepY, puff->y);
            EXPECT_EQ(gTrailFrames, puff->frame);
            EXPECT_EQ(5u, puff->frameCount);
            EXPECT_EQ(100u, puff->frameMs);
            EXPECT_EQ(0, puff->delayMs);
            EXPECT_EQ(3, puff->layer);
        }
    }
}

TEST_F(Bullets, WhichKindsReachGroundUnitsAndAircraft) {
    struct Case {
        int kind;
        int hitsAircraft;
    };
    // This matches the reach column of the weapon table: the two kinds with reach 3 also hit
    // layer-3 units, and the reach-2 kinds hit only layer 2.
    const Case cases[] = {
        {WEAPON_PLASMA, 0}, {WEAPON_MISSILE, 1}, {WEAPON_FLAMETHROWER, 0},
        {WEAPON_MINE, 0},   {WEAPON_ROCKET, 0},  {WEAPON_REPAIR_GUN, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(gWeaponNames[c.kind]);
        for (int layer = 2; layer <= 3; layer++) {
            world.clearWorld();
            // A repair shot of team 1 belongs to team 0 and heals team 1.
            int shooterTeam = c.kind == WEAPON_REPAIR_GUN ? TEAM_ENEMY : TEAM_PLAYER;
            Unit *target = world.addUnit(95, 90, TEAM_ENEMY, layer);
            target->health = 60;
            spawnBullet(100, 100, DIR_RIGHT, shooterTeam, c.kind);
            world.passMs(1);
            updateBullets(gBullets);
            int expectHit = layer == 2 || c.hitsAircraft;
            // Damage is subtracted and the result capped at 100. The repair gun gives 60 + 50 =
            // 110, capped to 100. Plasma gives 60 - 6 = 54, and a mine 60 - 150 = -90.
            int expected = expectHit ? std::min(100, 60 - gWeaponTypes[c.kind].damage) : 60;
            EXPECT_EQ(expected, target->health) << "layer " << layer;
        }
    }
}

TEST_F(Bullets, AHitOnAUnitDamagesFlashesAndSpendsTheBullet) {
    Unit *enemy = world.addUnit(105, 90, TEAM_ENEMY);
    Unit *friendly = world.addUnit(100, 95, TEAM_PLAYER);
    // A unit already dying with negative health is placed to check that it is still struck.
    Unit *dying = world.addUnit(104, 96, TEAM_ENEMY);
    dying->deathState = 2;
    dying->health = -5;
    spawnBullet(100, 100, DIR_RIGHT, TEAM_PLAYER, WEAPON_PLASMA);
    Bullet *bullet = newest();
    world.passMs(5);
    updateBullets(gBullets);

    // Plasma damage 6 takes 100 down to 94. The flash length is plasma's flashMs of 250, stamped
    // at the hit time.
    EXPECT_EQ(94, enemy->health);
    EXPECT_EQ(250, enemy->hitFlashMs);
    EXPECT_EQ(gGameTime, enemy->hitFlashTime);
    EXPECT_EQ(-11, dying->health) << "dying units are still hit";
    EXPECT_EQ(100, friendly->health) << "the shooter's own team is never hit";
    EXPECT_EQ(0, friendly->hitFlashMs);
    // A hit only marks the bullet spent; it stays listed until removeSpentBullets runs.
    EXPECT_EQ(1, bullet->spent);

    // One smoke puff at the bullet's corner for the hit.
    ASSERT_EQ(1, CombatWorld::effectCount());
    EXPECT_EQ(gSmokeFrames, gEffects->frame);
    EXPECT_EQ(3u, gEffects->frameCount);
    EXPECT_EQ(bullet->rect.x, gEffects->x);
    EXPECT_EQ(bullet->rect.y, gEffects->y);
    EXPECT_EQ(3, gEffects->layer);

    removeSpentBullets(&gBullets);
    EXPECT_EQ(0, CombatWorld::bulletCount());
}

TEST_F(Bullets, TouchingEdgesDoNotHit) {
    // The plasma body runs from x 100 to 107 and y 98 to 101.
    Unit *left = world.addUnit(80, 95, TEAM_ENEMY);
    Unit *below = world.addUnit(100, 102, TEAM_ENEMY);
    spawnBullet(100, 100, DIR_RIGHT, TEAM_PLAYER, WEAPON_PLASMA);
    // Zero time passes, so only the bullet's spawn rect is tested against the units that abut it.
    world.passMs(0);
    updateBullets(gBullets);
    EXPECT_EQ(100, left->health);
    EXPECT_EQ(100, below->health);
    EXPECT_EQ(0, newest()->spent);
}

TEST_F(Bullets, ARepairShotHealsFriendsBouncesOnceAndFliesThroughEnemies) {
    // A team-0 repair shot flies right from x 100 (8x4, y 98 to 101) at 200 px/s.
    Unit *enemy = world.addUnit(120, 90, TEAM_ENEMY);
    Unit *ahead = world.addUnit(170, 90, TEAM_PLAYER);
    Unit *behind = world.addUnit(40, 90, TEAM_PLAYER);
    ahead->health = 80;
    behind->health = 30;
    spawnBullet(100, 100, DIR_RIGHT, TEAM_PLAYER, WEAPON_REPAIR_GUN);
    Bullet *shot = newest();
    // The shot is on team 1, so team-0 units count as its targets and the team-1 unit does not.
    ASSERT_EQ(TEAM_ENEMY, shot->team);

    while (shot->direction == DIR_RIGHT && shot->travelled < 200) world.flyBullets(10);
    EXPECT_EQ(100, enemy->health) << "an enemy of the shooter is passed through";
    // 80 + 50 is capped at the unit's maximum of 100.
    EXPECT_EQ(100, ahead->health) << "healed, never above the maximum";
    EXPECT_EQ(DIR_LEFT, shot->direction);
    EXPECT_EQ(0, shot->bounces);
    // After the bounce, one bounce remains (now 0) and noCollide is set to 20. It counts down over
    // the next 20 px of flight.
    EXPECT_EQ(20, shot->noCollide);
    EXPECT_EQ(0, shot->spent);
    ASSERT_EQ(1, CombatWorld::effectCount());
    EXPECT_EQ(gHealthRegenFrames, gEffects->frame);
    EXPECT_EQ(4u, gEffects->frameCount);

    // The next 20 px hit nothing, though the shot still overlaps the unit it healed.
    ahead->health = 50;
    // Ten 10 ms steps at 200 px/s are exactly 20 px, which brings noCollide to 0.
    for (int step = 0; step < 10; step++) world.flyBullets(10);
    EXPECT_EQ(0, shot->noCollide);
    EXPECT_EQ(50, ahead->health);

    while (CombatWorld::bulletCount() && shot->travelled < 400) world.flyBullets(10);
    EXPECT_EQ(0, CombatWorld::bulletCount()) << "the second hit spends it";
    // 30 + 50 = 80.
    EXPECT_EQ(80, behind->health);
    EXPECT_EQ(100, enemy->health);
}

TEST_F(Bullets, HitsOnBuildings) {
    struct Case {
        const char *name;
        int kind;
        int shooterTeam;
        int buildingTeam;
        int operational;
        int linkedTeam;  // of the base
        int health;      // after the hit, from 400 of 500
        int stampsLastHit;
        int spent;
    };
    // Health starts at 400 of 500. Plasma costs 6 (394) and a rocket 250 (150). A team-1 building
    // whose base tile is linked to team 1 loses a single point whatever the kind, and keeps its
    // last-hit time. Repair shots are never spent on buildings.
    const Case cases[] = {
        {"plasma on an enemy building", WEAPON_PLASMA, 0, 1, 1, TEAM_NONE, 394, 1, 1},
        {"a rocket on a base of team 1's Citadel", WEAPON_ROCKET, 0, 1, 1, TEAM_ENEMY, 399, 0, 1},
        {"a rocket once that Citadel is gone", WEAPON_ROCKET, 0, 1, 1, TEAM_NONE, 150, 1, 1},
        {"a base of team 0's Citadel takes full damage", WEAPON_MISSILE, 1, 0, 1, TEAM_PLAYER, 330, 1, 1},
        {"a repair shot still costs a point there", WEAPON_REPAIR_GUN, 1, 1, 1, TEAM_ENEMY, 399, 0, 0},
        {"a repair shot heals elsewhere", WEAPON_REPAIR_GUN, 1, 1, 1, TEAM_NONE, 450, 1, 0},
        {"under construction", WEAPON_PLASMA, 0, 1, 0, TEAM_NONE, 400, 0, 0},
        {"the shooter's own", WEAPON_PLASMA, 1, 1, 1, TEAM_NONE, 400, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.clearWorld();
        Building *building = world.addBuilding(104, 80, c.buildingTeam);
        building->operational = c.operational;
        // The link is kept on the building's base tile, not on the building itself.
        building->baseTile->linkedCitadelTeam = c.linkedTeam;
        building->health = 400;
        // A sentinel, so a restamp to the current time shows.
        building->behaviour.lastHitTime = 1;
        world.passMs(3);
        spawnBullet(100, 100, DIR_RIGHT, c.shooterTeam, c.kind);
        updateBullets(gBullets);
        EXPECT_EQ(c.health, building->health);
        EXPECT_EQ(c.stampsLastHit ? gGameTime : 1u, building->behaviour.lastHitTime);
        // A hit is inferred from any change in health. The health bar shows for the kind's
        // flashMs, which is 0 for the repair gun.
        bool hit = c.health != 400;
        EXPECT_EQ(hit ? gWeaponTypes[c.kind].flashMs : 0, building->healthBarMs);
        EXPECT_EQ(hit ? gGameTime : 0u, building->healthBarTime);
        EXPECT_EQ(c.spent, newest()->spent);
    }

    // Healing stops at the maximum.
    world.clearWorld();
    Building *building = world.addBuilding(104, 80, TEAM_ENEMY);
    building->health = 490;
    // A team-1 shooter makes a team-0 shot, which heals the team-1 building: 490 + 50 is capped at
    // 500.
    spawnBullet(100, 100, DIR_RIGHT, TEAM_ENEMY, WEAPON_REPAIR_GUN);
    updateBullets(gBullets);
    EXPECT_EQ(500, building->health);
}

TEST_F(Bullets, HitsOnDestructibleTiles) {
    struct Case {
        const char *name;
        int tileTeam;
        int shooterTeam;
        int health;
        int healthAfter;
    };
    // Ownerless tiles are hit by either team, and an enemy's tile is hit too. The shooter's own
    // tiles are skipped, and so are tiles at 0 health. A tile at 1 goes to 1 - 6 = -5.
    const Case cases[] = {
        {"a rock of nobody, team 0", TEAM_NONE, 0, 100, 94},
        {"a rock of nobody, team 1", TEAM_NONE, 1, 100, 94},
        {"an enemy's important object", TEAM_ENEMY, 0, 100, 94},
        {"the shooter's own", TEAM_PLAYER, 0, 100, 100},
        {"already destroyed", TEAM_NONE, 0, 0, 0},
        {"at its last point", TEAM_NONE, 0, 1, -5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.clearWorld();
        teardownLevel();
        Tile *tile = world.addTile(104, 80, c.tileTeam, 100);
        tile->health = c.health;
        world.passMs(3);
        spawnBullet(100, 100, DIR_RIGHT, c.shooterTeam, WEAPON_PLASMA);
        updateBullets(gBullets);
        EXPECT_EQ(c.healthAfter, tile->health);
        bool hit = c.healthAfter != c.health;
        // The damage bar lasts 250 ms, plasma's flashMs.
        EXPECT_EQ(hit ? 250 : 0, tile->damageBarMs);
        EXPECT_EQ(hit ? gGameTime : 0u, tile->damageBarTime);
        EXPECT_EQ(hit ? 1 : 0, newest()->spent);
    }
}

// Every target overlapping the missile's body in one update is hit.
TEST_F(Bullets, EveryOverlappedTargetIsHitInTheSameFrame) {
    Unit *first = world.addUnit(96, 90, TEAM_ENEMY);
    Unit *second = world.addUnit(102, 92, TEAM_ENEMY);
    Tile *rock = world.addTile(104, 96, TEAM_NONE);
    Building *building = world.addBuilding(100, 99, TEAM_ENEMY);
    spawnBullet(100, 100, DIR_RIGHT, TEAM_PLAYER, WEAPON_MISSILE);
    updateBullets(gBullets);
    // Each target takes the full 70: units 100 - 70 = 30, the rock 100 - 70 = 30 and the building
    // 500 - 70 = 430.
    EXPECT_EQ(30, first->health);
    EXPECT_EQ(30, second->health);
    EXPECT_EQ(30, rock->health);
    EXPECT_EQ(430, building->health);
    EXPECT_EQ(1, newest()->spent);
    EXPECT_EQ(0, CombatWorld::effectCount()) << "only plasma and repair shots leave a puff";
    removeSpentBullets(&gBullets);
    EXPECT_EQ(0, CombatWorld::bulletCount());
}

TEST_F(Bullets, AMineWaitsForAnEnemyOnTheGround) {
    // A team-0 mine: 6x6 at (300, 300).
    spawnBullet(300, 300, DIR_DOWN_RIGHT, TEAM_PLAYER, WEAPON_MINE);
    Bullet *mine = newest();
    // Layer 1 puts the mine below units.
    ASSERT_EQ(1, mine->layer);

    Unit *own = world.addUnit(295, 295, TEAM_PLAYER);
    Unit *aircraft = world.addUnit(290, 290, TEAM_ENEMY, 3);
    // Five seconds of updates with a friendly ground unit and an enemy aircraft overlapping the
    // mine.
    world.flyBullets(5000);
    EXPECT_EQ(1, CombatWorld::bulletCount()) << "own units and aircraft pass over it";
    EXPECT_EQ(100, own->health);
    EXPECT_EQ(100, aircraft->health);

    Unit *enemy = world.addUnit(304, 304, TEAM_ENEMY);
    // Raised to 400 so the unit survives and the exact damage of 150 shows.
    enemy->health = enemy->maxHealth = 400;
    // The rock is inside the mine's blast, so it is hit in the same update and falls from 200 to
    // 50.
    Tile *rock = world.addTile(280, 302, TEAM_NONE, 200);
    world.flyBullets(16);
    EXPECT_EQ(250, enemy->health);
    EXPECT_EQ(50, rock->health);
    EXPECT_EQ(0, CombatWorld::bulletCount());
}

TEST_F(Bullets, WithBulletCollisionDisabledNothingIsHit) {
    gSettings.disableBulletCollision = 1;
    Unit *enemy = world.addUnit(110, 90, TEAM_ENEMY);
    spawnBullet(100, 100, DIR_RIGHT, TEAM_PLAYER, WEAPON_PLASMA);
    // With collisions off, the shot passes the enemy and stays listed at 500 ms. By 1100 ms it has
    // flown past its 1 s lifetime and is removed on range alone.
    world.flyBullets(500);
    EXPECT_EQ(1, CombatWorld::bulletCount());
    world.flyBullets(600);
    EXPECT_EQ(0, CombatWorld::bulletCount());
    EXPECT_EQ(100, enemy->health);
}

TEST_F(Bullets, OnlyTheComputersPlasmaInViewIsHeard) {
    Mix_Chunk fire = {};
    Mix_Chunk *saved = gSndPlasmaFire;
    // A local chunk lets the queue entry be matched by pointer; the original is restored at the
    // end.
    gSndPlasmaFire = &fire;
    struct Case {
        const char *name;
        int soundOn;
        int team;
        int kind;
        int x;
        int queued;
    };
    const Case cases[] = {
        {"team 1 plasma in view, three shots", 1, 1, WEAPON_PLASMA, 100, 1},
        {"team 1 plasma out of view", 1, 1, WEAPON_PLASMA, 400, 0},
        {"team 0 plasma", 1, 0, WEAPON_PLASMA, 100, 0},
        {"team 1 missiles", 1, 1, WEAPON_MISSILE, 100, 0},
        {"sound off", 0, 1, WEAPON_PLASMA, 100, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.clearWorld();
        gSettings.soundOn = c.soundOn;
        // Three shots in one frame give a single queue entry with count 1, so repeats are not
        // stacked.
        for (int shot = 0; shot < 3; shot++) spawnBullet(c.x, 100, DIR_RIGHT, c.team, c.kind);
        if (c.queued) {
            ASSERT_NE(nullptr, gSoundQueue);
            EXPECT_EQ(&fire, gSoundQueue->chunk);
            EXPECT_EQ(1, gSoundQueue->count);
            EXPECT_EQ(nullptr, gSoundQueue->next);
        } else {
            // Nothing was queued in this case, and clearWorld emptied the queue left by the case
            // before.
            EXPECT_EQ(nullptr, gSoundQueue);
        }
    }
    // Empties the queue before the local chunk goes out of scope.
    world.clearWorld();
    gSndPlasmaFire = saved;
}

TEST_F(Bullets, RemovalKeepsTheOthersInOrderAndTeardownFreesAll) {
    for (int i = 0; i < 5; i++) spawnBullet(100 + 20 * i, 100, DIR_RIGHT, TEAM_PLAYER, WEAPON_PLASMA);
    Bullet *order[5];
    int n = 0;
    for (Bullet *bullet = gBullets; bullet; bullet = bullet->next) order[n++] = bullet;
    // Cases for removal. Order[0] is spent. Order[2] has flown exactly plasma's 200 px range.
    // Order[4] has a NaN distance. Order[3] is still 0.1 px short.
    order[0]->spent = 1;
    order[2]->travelled = 200.0f;  // flew its range exactly
    order[4]->travelled = NAN;
    order[3]->travelled = 199.9f;
    removeSpentBullets(&gBullets);
    // Spent bullets, bullets at or past range and the NaN entry are removed. The two survivors
    // keep their relative order.
    ASSERT_EQ(2, CombatWorld::bulletCount());
    EXPECT_EQ(order[1], gBullets);
    EXPECT_EQ(order[3], gBullets->next);

    // freeBullets empties the list and nulls the head. A second call on the empty list is made as
    // well.
    freeBullets(&gBullets);
    EXPECT_EQ(nullptr, gBullets);
    freeBullets(&gBullets);
}

TEST_F(Bullets, DirectionsReverseInPairs) {
    // Indexed by direction value: up and down, left and right swap, and each diagonal swaps with
    // its opposite corner.
    const int opposite[] = {DIR_DOWN, DIR_UP, DIR_RIGHT, DIR_LEFT, DIR_DOWN_LEFT, DIR_DOWN_RIGHT, DIR_UP_LEFT, DIR_UP_RIGHT};
    for (int direction = 0; direction < 8; direction++) {
        int reversed = direction;
        reverseDirection(&reversed);
        EXPECT_EQ(opposite[direction], reversed) << DIRECTION_NAMES[direction];
    }
    // A value outside 0 to 7 is left as it was.
    int unknown = 12;
    reverseDirection(&unknown);
    EXPECT_EQ(12, unknown);

    Bullet *head = nullptr;
    // pushBullet links a new zero-filled bullet at the head, so the second push comes before the
    // first.
    Bullet *first = pushBullet(&head);
    Bullet *second = pushBullet(&head);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(second, head);
    EXPECT_EQ(first, second->next);
    EXPECT_EQ(0, second->damage);
    EXPECT_EQ(nullptr, first->next);
    freeBullets(&head);
}

TEST_F(Bullets, DrawingUsesTheImageOfTheDirectionThroughTheCamera) {
    // Horizontal plasma is 8x4, vertical 4x8; both grey.
    gCamera = {10, 20, 320, 240};
    Uint32 black = SDL_MapRGB(gScreen->format, 0, 0, 0);
    struct Case {
        int direction;
        int litX, litY;   // screen pixels only that image covers
        int darkX, darkY;
    };
    // Right uses the 8x4 horizontal image, covering x 40 to 47 and y 40 to 43. Up uses the 4x8
    // vertical image, covering x 40 to 43 and y 40 to 47. Pixel (40, 40) lies under both.
    const Case cases[] = {
        {DIR_RIGHT, 47, 40, 40, 47},
        {DIR_UP, 40, 47, 47, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(DIRECTION_NAMES[c.direction]);
        SDL_FillRect(gScreen, nullptr, black);
        Bullet *bullet = pushBullet(&gBullets);
        bullet->imageVertical = gPlasmaImages[0];
        bullet->imageHorizontal = gPlasmaImages[1];
        bullet->direction = c.direction;
        // The rect is 8x8, but the chosen image's own size decides what is drawn.
        bullet->rect = {50, 60, 8, 8};
        EXPECT_EQ(0, bullet->draw());
        EXPECT_NE(black, pixelAt(gScreen, c.litX, c.litY));
        EXPECT_EQ(black, pixelAt(gScreen, c.darkX, c.darkY));
        EXPECT_NE(black, pixelAt(gScreen, 40, 40));
    }
}

TEST(WeaponState, SelectingRestartsTheRefireWaitAndClearingKeepsTheRest) {
    CombatWorld world;
    // Fields in order: current, extraRefireMs, lastFireTime, team, isPlayer, then the ammunition
    // of each kind.
    WeaponState ws = {WEAPON_MISSILE, 30, 5, TEAM_ENEMY, 1, {-1, 4, 2, 1, 3, 9}};
    world.passMs(40);
    selectWeapon(&ws, WEAPON_MISSILE);
    EXPECT_EQ(WEAPON_MISSILE, ws.current);
    EXPECT_EQ(gGameTime, ws.lastFireTime) << "the weapon already in use is restamped too";

    // Zeroes every kind's count, plasma included, and leaves the other fields as they were.
    clearWeaponAmmo(&ws);
    for (int kind = 0; kind < WEAPON_KIND_COUNT; kind++) EXPECT_EQ(0, ws.ammo[kind]);
    EXPECT_EQ(WEAPON_MISSILE, ws.current);
    EXPECT_EQ(30, ws.extraRefireMs);
    EXPECT_EQ(gGameTime, ws.lastFireTime);
    EXPECT_EQ(TEAM_ENEMY, ws.team);
    EXPECT_EQ(1, ws.isPlayer);
    EXPECT_STREQ("Repair Gun", gWeaponNames[WEAPON_REPAIR_GUN]);
    EXPECT_STREQ("Flamethrower", gWeaponNames[WEAPON_FLAMETHROWER]);
}

TEST(WeaponState, TheExtraRefireDelayCountsFrom100Ms) {
    CombatWorld world;
    struct Case {
        int refireMs;
        int extraMs;
        Uint32 waitedMs;
        int reloaded;
    };
    // The wait is refireMs, plus extraMs only when refireMs is at least 100, and it must be
    // strictly exceeded. 100 + 50 needs 151 ms, while 99 + 50 needs only 100 ms and 55 + 400 only
    // 56 ms.
    const Case cases[] = {
        {99, 50, 99, 0},   {99, 50, 100, 1},   // 99 ms is never lengthened
        {100, 50, 150, 0}, {100, 50, 151, 1},
        {180, 0, 180, 0},  {180, 0, 181, 1},   // the wait must be exceeded
        {55, 400, 56, 1},
    };
    // The table is global, so the missile row is saved and restored around the cases.
    const WeaponType saved = gWeaponTypes[WEAPON_MISSILE];
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.refireMs) + " + " + std::to_string(c.extraMs) + " after " +
                     std::to_string(c.waitedMs));
        gWeaponTypes[WEAPON_MISSILE].refireMs = c.refireMs;
        WeaponState ws = weaponOf(WEAPON_MISSILE);
        ws.extraRefireMs = c.extraMs;
        // Sets the last shot exactly waitedMs in the past.
        ws.lastFireTime = gGameTime - c.waitedMs;
        EXPECT_EQ(c.reloaded, weaponReloaded(&ws));
    }
    gWeaponTypes[WEAPON_MISSILE] = saved;

    // Across the wrap of the 32-bit clock.
    WeaponState ws = weaponOf(WEAPON_PLASMA);
    // Unsigned subtraction gives an elapsed time of 0x80000000 ms, far beyond plasma's 180 ms
    // wait, so a stamp on the far side of the wrap reads as long ago.
    ws.lastFireTime = gGameTime + 0x80000000u;
    EXPECT_EQ(1, weaponReloaded(&ws));
}
