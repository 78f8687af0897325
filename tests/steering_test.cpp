// Steering forces and the movement pass: braking, friction, speed limits, tile collision, the
// level's bounds, facing, the tank crush and the jump to a waypoint of a stuck unit.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "render/camera.h"
#include "unit_world.h"

namespace {

struct Steering : testing::Test, UnitWorld {};

const Uint32 FRAME_MS = 16;

// The expected pair for one steering slot.
struct Force {
    int x, y;
};

void expectSlot(const SteerSlot &slot, Force expected) {
    EXPECT_EQ(slot.x, expected.x);
    EXPECT_EQ(slot.y, expected.y);
}

// Lets the unit know its sector, as its first movement would.
void placeInSector(Unit *unit) { unit->sector = findSectorForRect(&unit->rect); }

// One movement pass per frame while the unit seeks the point.
void seekFrames(UnitWorld &world, Unit *unit, int x, int y, int frames, Uint32 frameMs = FRAME_MS) {
    // The seek is set again each iteration because the movement pass clears every slot once it has
    // used them, as BrakingAndFriction checks.
    for (int i = 0; i < frames; i++) {
        unit->steerSeek(x, y);
        world.passMs(frameMs);
        moveUnitsAndBullets();
    }
}

// At full speed a tank presses more than a pixel into a wall in frames of this length, so that
// every frame hits it (in shorter frames every other one stops just short of it).
const Uint32 PRESSING_FRAME_MS = 20;

// Offsets are from where unitAt placed the unit, (100, 100). Each axis is separate: more than 10
// px gives the full 800 toward the point, 10 or less gives 0 (110 and 90 do nothing, 111 and 89
// do). Every call returns 0 and clears wanderFacing to -1.
TEST_F(Steering, SeekHasADeadZoneOfTenPixels) {
    struct SeekCase {
        int x, y;
        Force force;
    };
    const SeekCase cases[] = {{110, 100, {0, 0}},     {111, 100, {800, 0}},  {90, 100, {0, 0}},
                              {89, 89, {-800, -800}}, {100, 111, {0, 800}}, {100, 90, {0, 0}}};
    Unit *unit = unitAt(100, 100);
    for (const SeekCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        unit->wanderFacing = FACING_LEFT;
        EXPECT_EQ(unit->steerSeek(c.x, c.y), 0);
        expectSlot(unit->steer[STEER_SEEK], c.force);
        EXPECT_EQ(unit->wanderFacing, -1);
    }
}

// Each axis pushes 800 away from the point, and the point at the unit's own position gives (800,
// 0); each call also clears wanderFacing.
TEST_F(Steering, StrafePushesAwayFromThePoint) {
    struct StrafeCase {
        int x, y;
        Force force;
    };
    // A point straight above or below pushes right.
    const StrafeCase cases[] = {{150, 150, {-800, -800}}, {50, 50, {800, 800}}, {100, 150, {800, -800}},
                                {100, 100, {800, 0}},     {101, 99, {-800, 800}}};
    Unit *unit = unitAt(100, 100);
    for (const StrafeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        unit->wanderFacing = FACING_UP;
        unit->steerStrafe(c.x, c.y);
        expectSlot(unit->steer[STEER_STRAFE], c.force);
        EXPECT_EQ(unit->wanderFacing, -1);
    }
}

// Each close unit pushes 200 per axis away from it, e.g. the near friend at (+20, -10) gives
// (-200, +200). Friends count up to a stored squared distance of 1600 and not at 1601. Enemy tanks
// push only infantry, and only up to 3200; the enemy infantry never pushes. So the tank rows see
// the friends alone, the infantry rows the friends plus the enemy tank.
TEST_F(Steering, SeparationFromCloseFriendsAndFromTanksForInfantry) {
    Unit *friendNear = unitAt(120, 90);
    Unit *friendFar = unitAt(60, 140);
    Unit *enemyTank = unitAt(80, 130, TEAM_PLAYER, UNIT_TANK);
    Unit *enemyInfantry = unitAt(90, 90, TEAM_PLAYER, UNIT_INFANTRY);
    struct SeparationCase {
        int type;
        int friendFarDist2;
        Force avoid;
    };
    const SeparationCase cases[] = {
        // Near friend at (120, 90): (-200, +200). Enemy tank at (80, 130): (+200, -200).
        {UNIT_TANK, 1601, {-200, 200}},
        {UNIT_TANK, 1600, {0, 0}},  // the far friend at (60, 140) adds (+200, -200)
        {UNIT_INFANTRY, 1601, {0, 0}},
        {UNIT_INFANTRY, 1600, {200, -200}},
    };
    for (const SeparationCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " far friend at " << c.friendFarDist2);
        Unit *unit = unitAt(100, 100, TEAM_ENEMY, c.type);
        unit->friends[0] = {friendNear, 500};
        unit->friends[3] = {friendFar, c.friendFarDist2};
        unit->enemies[1] = {enemyTank, 3200};
        unit->enemies[2] = {enemyInfantry, 100};
        unit->enemies[4] = {enemyTank, 3201};  // too far: no second push
        unit->steerSeparate();
        expectSlot(unit->steer[STEER_AVOID], c.avoid);
        // The positions are current: only the stored distance is from the tagging.
        friendNear->rect.x = 80;
        clearSteering(unit);
        unit->steerSeparate();
        EXPECT_EQ(unit->steer[STEER_AVOID].x, c.avoid.x + 400);
        friendNear->rect.x = 120;
    }
}

// Only solid tiles and bases with an owner are obstacles; the first close one overwrites the avoid
// slot with 500 per axis away from its centre, and with none close the slot keeps what separation
// left. Along x, 40 px from the centre is close and 41 is not; a y offset of 0 pushes up (-500),
// as the right-of-centre row shows.
TEST_F(Steering, TileAvoidanceReplacesTheAvoidSlot) {
    Tile *road = addTile(160, 80, 40, 40, COLLISION_PASSABLE);
    Tile *wall = addTile(200, 100, 40, 40, COLLISION_SOLID);  // centre (220, 120)
    Tile *base = addTile(100, 200, 40, 40, COLLISION_BASE);   // centre (120, 220)
    buildSectors();
    struct AvoidCase {
        const char *label;
        int x, y;
        int baseOwner;
        Force avoid;
    };
    const AvoidCase cases[] = {
        {"at the limit of the wall", 180, 100, TEAM_NONE, {-500, -500}},
        {"just beyond it", 179, 100, TEAM_NONE, {9, 9}},
        {"right of the centre pushes right", 221, 120, TEAM_NONE, {500, -500}},
        {"a free base is no obstacle", 100, 200, TEAM_NONE, {9, 9}},
        {"a base with a building is one", 100, 200, TEAM_PLAYER, {-500, -500}},
    };
    for (const AvoidCase &c : cases) {
        SCOPED_TRACE(c.label);
        base->baseOwner = c.baseOwner;
        Unit *unit = unitAt(c.x, c.y);
        placeInSector(unit);
        unit->steer[STEER_AVOID] = {9, 9};  // what separation added
        steerAvoidTiles(unit);
        expectSlot(unit->steer[STEER_AVOID], c.avoid);
    }
    (void)road;
    (void)wall;
    Unit *nowhere = unitAt(180, 100);
    nowhere->steer[STEER_AVOID] = {9, 9};
    steerAvoidTiles(nowhere);  // no sector yet: nothing
    expectSlot(nowhere->steer[STEER_AVOID], {9, 9});
}

// When several tiles are close only the first one found counts, here the tile added first; the
// second's push of (+500, +500) is not added.
TEST_F(Steering, FirstCloseObstacleInListOrderWins) {
    addTile(200, 100, 40, 40, COLLISION_SOLID);  // centre (220, 120)
    addTile(160, 60, 40, 40, COLLISION_SOLID);   // centre (180, 80)
    buildSectors();
    Unit *unit = unitAt(200, 95);  // close to both: (-20, -25) and (+20, +15)
    placeInSector(unit);
    steerAvoidTiles(unit);
    expectSlot(unit->steer[STEER_AVOID], {-500, -500});
}

// Home 400 px away on each axis is sought with full force.
TEST_F(Steering, WanderSeeksHomeOrCreepsAlongOneAxis) {
    Unit *unit = unitAt(500, 500);
    Vec2 farHome = {100, 400};
    steerWander(unit, &farHome);
    expectSlot(unit->steer[STEER_SEEK], {-800, -800});
    clearSteering(unit);

    Vec2 home = {400, 400};  // 100 px away on each axis: within 300 px
    // After 4000 ms of game time, with home in range, the call stops the unit, clears its facing
    // and seeks nothing.
    passMs(4000);
    steerWander(unit, &home);
    EXPECT_EQ(unit->wanderFacing, -1);
    EXPECT_EQ(unit->vx, 0.0f);
    EXPECT_EQ(unit->vy, 0.0f);
    expectSlot(unit->steer[STEER_SEEK], {0, 0});

    // One millisecond later a call with no home draws a new facing with rand() % 4 and stamps
    // wanderTime; seeding 7 twice lets the test predict the draw.
    passMs(1);
    srand(7);
    int expected = rand() % 4;
    srand(7);
    steerWander(unit, nullptr);
    EXPECT_EQ(unit->wanderFacing, expected);
    EXPECT_EQ(unit->wanderTime, gGameTime);

    // With a wander facing each call sets the speed on that axis to 25 toward it and leaves the
    // other axis; with -1 neither changes.
    struct WanderCase {
        int facing;
        float vx, vy;
    };
    const WanderCase cases[] = {{FACING_LEFT, -25, 3}, {FACING_RIGHT, 25, 3}, {FACING_UP, 3, -25}, {FACING_DOWN, 3, 25},
                                {-1, 3, 3}};
    for (const WanderCase &c : cases) {
        unit->wanderFacing = c.facing;
        unit->vx = unit->vy = 3;
        steerWander(unit, &home);
        EXPECT_EQ(unit->vx, c.vx) << c.facing;
        EXPECT_EQ(unit->vy, c.vy) << c.facing;
    }
}

// A waypoint closer than 20 px is dropped (20 px keeps it, 19 drops it), but the frame that drops
// it still seeks it: at (290, 105) the dropped (300, 100) lies inside the 10 px dead zone on both
// axes, hence no force. Each call clears wanderFacing.
TEST_F(Steering, WaypointIsDroppedWithinTwentyPixels) {
    struct WaypointCase {
        int x, y;
        int dropped;
        Force seek;
    };
    const WaypointCase cases[] = {
        {100, 100, 0, {800, 0}}, {280, 100, 0, {800, 0}}, {281, 100, 1, {800, 0}}, {290, 105, 1, {0, 0}}};
    for (const WaypointCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Unit *unit = unitAt(c.x, c.y);
        PathNode *second = waypoint(400, 100);
        unit->behaviour.waypoints = waypoint(300, 100, second);
        unit->wanderFacing = FACING_DOWN;
        unit->followWaypoints();
        expectSlot(unit->steer[STEER_SEEK], c.seek);
        EXPECT_EQ(unit->wanderFacing, -1);
        EXPECT_EQ(unit->behaviour.waypoints == second, c.dropped == 1);
    }
}

// integrateSteering sums the slots into the acceleration and then clears every slot; the speed
// itself is not changed. With no force a ground unit brakes by 200 against its motion unless it
// moves at 7 px/s or less, where it stops outright. Water takes a further 200 off in both water
// rows (800 to 600, -200 to -400). Aircraft neither brake nor feel water.
TEST_F(Steering, BrakingAndFriction) {
    Tile *water = addTile(0, 0, 40, 40, COLLISION_PASSABLE, FRICTION_WATER);
    struct BrakeCase {
        const char *label;
        int type;
        float vx;
        int force;
        Tile *under;
        int ax;
        float vxAfter;
    };
    const BrakeCase cases[] = {
        {"no force: braking", UNIT_TANK, 100, 0, nullptr, -200, 100},
        {"backwards too", UNIT_INFANTRY, -7.5f, 0, nullptr, 200, -7.5f},
        {"7 px/s or less stops at once", UNIT_TANK, 7, 0, nullptr, 0, 0},
        {"a force is not braked", UNIT_TANK, 100, 800, nullptr, 800, 100},
        {"water slows", UNIT_TANK, 10, 800, water, 600, 10},
        {"water after braking", UNIT_TANK, 10, 0, water, -400, 10},
        {"aircraft keep flying", UNIT_AIRCRAFT, 100, 0, water, 0, 100},
        {"aircraft feel no water", UNIT_AIRCRAFT, 10, 800, water, 800, 10},
    };
    for (const BrakeCase &c : cases) {
        SCOPED_TRACE(c.label);
        Unit *unit = unitAt(100, 100, TEAM_ENEMY, c.type);
        unit->vx = c.vx;
        unit->tileUnder = c.under;
        // The force is split over two slots to show that only their sum counts.
        unit->steer[STEER_SEEK].x = c.force / 2;
        unit->steer[STEER_DRIVE].x = c.force - c.force / 2;
        unit->steer[STEER_SPARE].y = 5;
        unit->steer[STEER_AVOID].y = -5;  // the sum is 0: the y axis brakes from 0
        unit->integrateSteering();
        EXPECT_EQ(unit->ax, c.ax);
        EXPECT_EQ(unit->ay, 0);
        EXPECT_EQ(unit->vx, c.vxAfter);
        for (const SteerSlot &slot : unit->steer) expectSlot(slot, {0, 0});
    }
}

// Over repeated passes the swimmer levels off near 40 px/s per axis, while the driver reaches
// exactly 60 per axis.
TEST_F(Steering, SpeedSettlesAtFortyOnWaterAndMaxSpeedElsewhere) {
    addTile(0, 0, 1000, 400, COLLISION_PASSABLE, FRICTION_WATER);
    buildSectors();
    Unit *swimmer = unitAt(100, 100);
    Unit *driver = unitAt(100, 500);
    for (int i = 0; i < 120; i++) {
        driver->steerSeek(900, 790);
        swimmer->steerSeek(900, 390);
        passMs(FRAME_MS);
        moveUnitsAndBullets();
    }
    EXPECT_NEAR(swimmer->vx, 40.0f, 0.5f);
    EXPECT_NEAR(swimmer->vy, 40.0f, 0.5f);
    EXPECT_EQ(driver->vx, 60.0f);  // per-axis limit: diagonally faster than maxSpeed
    EXPECT_EQ(driver->vy, 60.0f);
}

// Aircraft settle at 150 per axis, cross a solid wall and never get a tile underneath.
TEST_F(Steering, AircraftClampPerAxisAndIgnoreTiles) {
    addTile(200, 0, 40, 800, COLLISION_SOLID);
    buildSectors();
    Unit *aircraft = unitAt(100, 100, TEAM_ENEMY, UNIT_AIRCRAFT);
    seekFrames(*this, aircraft, 900, 700, 120);
    EXPECT_EQ(aircraft->vx, 150.0f);
    EXPECT_EQ(aircraft->vy, 150.0f);
    EXPECT_GT(aircraft->rect.x, 240);  // over the wall
    EXPECT_EQ(aircraft->tileUnder, nullptr);
}

// The wall spans x 300..340 and y 100..140 and the unit's body is 20 px square, so each run rests
// flush on the side it drives at (280 = 300 - 20, 340, 80 = 100 - 20, 140), with fx and fy held on
// the same whole numbers.
TEST_F(Steering, WallStopsTheUnitButNotItsVelocity) {
    Tile *wall = addTile(300, 100, 40, 40, COLLISION_SOLID);
    buildSectors();
    struct WallCase {
        const char *label;
        int x, y, seekX, seekY;
        int restX, restY;
    };
    const WallCase cases[] = {
        {"moving right", 250, 110, 600, 110, 280, 110},
        {"moving left", 380, 110, 0, 110, 340, 110},
        {"moving down", 310, 50, 310, 600, 310, 80},
        {"moving up", 310, 180, 310, 0, 310, 140},
    };
    for (const WallCase &c : cases) {
        SCOPED_TRACE(c.label);
        freeUnits(&gUnits);
        Unit *unit = unitAt(c.x, c.y);
        placeInSector(unit);
        seekFrames(*this, unit, c.seekX, c.seekY, 60, PRESSING_FRAME_MS);
        EXPECT_EQ(unit->rect.x, c.restX);
        EXPECT_EQ(unit->rect.y, c.restY);
        EXPECT_EQ(unit->fx, (float)c.restX);
        EXPECT_EQ(unit->fy, (float)c.restY);
        // The blocked axis keeps its full 60 px/s, and lastMoveTime stops advancing while the unit
        // is held.
        EXPECT_EQ(std::fabs(unit->vx) + std::fabs(unit->vy), 60.0f);  // still pressing on
        EXPECT_LT(unit->behaviour.lastMoveTime, gGameTime);
        EXPECT_GT(wall->overlapCount, 0);
        // The hit leaves its mark for the facing.
        unit->steerSeek(c.seekX, c.seekY);
        float dt = PRESSING_FRAME_MS / 1000.0f;
        unit->move(dt);
        EXPECT_EQ(unit->restoreFacing, 1);
    }
}

// Up to 500 frames of 20 ms; lastFree keeps the last time the unit moved without being placed on
// the waypoint. After more than 2000 ms, and at most one frame past that, without moving, the unit
// is set exactly onto the waypoint, in rect and in fx, fy, and lastMoveTime is stamped.
TEST_F(Steering, StuckUnitJumpsOntoItsWaypointAfterTwoSeconds) {
    addTile(300, 100, 40, 40, COLLISION_SOLID);
    buildSectors();
    Unit *unit = unitAt(250, 110);
    placeInSector(unit);
    unit->behaviour.waypoints = waypoint(500, 300);
    Uint32 lastFree = 0;
    int frames = 0;
    while (unit->rect.x != 500 && frames++ < 500) {
        Uint32 before = unit->behaviour.lastMoveTime;
        seekFrames(*this, unit, 600, 110, 1, PRESSING_FRAME_MS);
        if (unit->behaviour.lastMoveTime != before && unit->rect.x != 500) lastFree = gGameTime;
    }
    ASSERT_EQ(unit->rect.x, 500);
    EXPECT_EQ(unit->rect.y, 300);
    EXPECT_EQ(unit->fx, 500.0f);
    EXPECT_EQ(unit->fy, 300.0f);
    EXPECT_GT(gGameTime - lastFree, 2000u);
    EXPECT_LE(gGameTime - lastFree, 2000u + PRESSING_FRAME_MS);
    EXPECT_EQ(unit->behaviour.lastMoveTime, gGameTime);
    EXPECT_NE(unit->behaviour.waypoints, nullptr);  // reaching it is the behaviour's business
}

// With gSettings.collision at 0 the unit crosses the wall, keeps its tileUnder and adds nothing to
// the wall's overlap count.
TEST_F(Steering, WithoutCollisionUnitsPassThroughTiles) {
    Tile *wall = addTile(300, 100, 40, 40, COLLISION_SOLID);
    Tile *road = addTile(0, 0, 40, 40, COLLISION_PASSABLE);
    buildSectors();
    gSettings.collision = 0;
    Unit *unit = unitAt(250, 110);
    placeInSector(unit);
    unit->tileUnder = road;
    seekFrames(*this, unit, 600, 110, 120);
    EXPECT_GT(unit->rect.x, 340);
    EXPECT_EQ(unit->tileUnder, road);
    EXPECT_EQ(wall->overlapCount, 0);
}

// Each row drives a unit at one edge for 90 frames; it must rest exactly on the bound (0 on the
// left and top) with fx and fy matching the rect. The rest positions on the right and bottom
// differ by type.
TEST_F(Steering, LevelBoundsHoldOnEverySide) {
    struct BoundCase {
        int type, x, y, seekX, seekY, restX, restY;
    };
    const BoundCase cases[] = {
        {UNIT_TANK, 970, 400, 2000, 400, 980, 400},  {UNIT_TANK, 10, 400, -500, 400, 0, 400},
        {UNIT_TANK, 500, 10, 500, -500, 500, 0},     {UNIT_INFANTRY, 500, 770, 500, 2000, 500, 788},
        {UNIT_AIRCRAFT, 950, 750, 5000, 5000, 976, 776},
    };
    for (const BoundCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.x << "," << c.y);
        freeUnits(&gUnits);
        Unit *unit = unitAt(c.x, c.y, TEAM_ENEMY, c.type);
        seekFrames(*this, unit, c.seekX, c.seekY, 90);
        EXPECT_EQ(unit->rect.x, c.restX);
        EXPECT_EQ(unit->rect.y, c.restY);
        EXPECT_EQ(unit->fx, (float)c.restX);
        EXPECT_EQ(unit->fy, (float)c.restY);
    }
}

// Turning goes by |vx| + |vy|: 40 or more, or the unit's maxSpeed, turns it (39.9 does not, 20 +
// 20 does), and equal magnitudes pick the vertical facing. A turn stores the old facing in
// prevFacing and moves the anchor to a corner of the body: the right edge for right (120, 100),
// the bottom for down (100, 120), the top left for up and left.
TEST_F(Steering, FacingFollowsVelocity) {
    struct FacingCase {
        const char *label;
        float vx, vy;
        int maxSpeed;
        int facing;  // FACING_LEFT at the start
        int anchorX, anchorY;
    };
    // The unit's body is 20x20 at (100, 100).
    const FacingCase cases[] = {
        {"39 px/s does not turn", 39.9f, 0, 60, FACING_LEFT, 0, 0},
        {"40 px/s turns", 40, 0, 60, FACING_RIGHT, 120, 100},
        {"full speed turns", 30, 0, 30, FACING_RIGHT, 120, 100},
        {"both axes add up", 20, 20, 60, FACING_DOWN, 100, 120},
        {"equal magnitudes turn vertically", 30, -30, 60, FACING_UP, 100, 100},
        {"left", -50, 10, 60, FACING_LEFT, 100, 100},
        {"down", 10, 50, 60, FACING_DOWN, 100, 120},
    };
    for (const FacingCase &c : cases) {
        SCOPED_TRACE(c.label);
        Unit *unit = unitAt(100, 100);
        unit->facing = FACING_LEFT;
        unit->anchorX = unit->anchorY = 0;
        unit->vx = c.vx;
        unit->vy = c.vy;
        unit->maxSpeed = c.maxSpeed;
        EXPECT_EQ(unit->updateFacing(), 0);
        EXPECT_EQ(unit->facing, c.facing);
        EXPECT_EQ(unit->anchorX, c.anchorX);
        EXPECT_EQ(unit->anchorY, c.anchorY);
        if (c.anchorX) {
            EXPECT_EQ(unit->prevFacing, FACING_LEFT);
        }
    }
}

// After a tile hit the turn leaves prevFacing as it was and clears restoreFacing. A set
// wanderFacing overrides the velocity (vx is still 50, yet the facing goes up), records the old
// facing and leaves the anchor alone.
TEST_F(Steering, FacingAfterATileHitAndWhileWandering) {
    Unit *unit = unitAt(100, 100);
    unit->facing = FACING_LEFT;
    unit->prevFacing = FACING_DOWN;
    unit->restoreFacing = 1;
    unit->vx = 50;
    unit->updateFacing();
    EXPECT_EQ(unit->facing, FACING_RIGHT);
    EXPECT_EQ(unit->prevFacing, FACING_DOWN);
    EXPECT_EQ(unit->restoreFacing, 0);

    unit->wanderFacing = FACING_UP;
    unit->anchorX = unit->anchorY = 7;
    unit->updateFacing();
    EXPECT_EQ(unit->facing, FACING_UP);
    EXPECT_EQ(unit->prevFacing, FACING_RIGHT);
    EXPECT_EQ(unit->anchorX, 7);
}

// One pass over every unit: it returns 0, stamps gLastMoveTime, resets each tile's overlap count
// and moves units by the time since the last pass (the aircraft goes 100 px/s × 0.5 s = 50 px).
TEST_F(Steering, MovementPassSkipsTheDeadAndTheStillAndFollowsTheClock) {
    Unit *player = playerAt(400, 300);
    Unit *doomed = unitAt(100, 100);
    Unit *tower = unitAt(200, 100, TEAM_ENEMY, UNIT_TOWER);
    Unit *aircraft = unitAt(300, 100, TEAM_ENEMY, UNIT_AIRCRAFT);
    Tile *road = addTile(0, 0, 40, 40, COLLISION_PASSABLE);
    road->overlapCount = 9;
    doomed->health = 0;
    doomed->vx = 50;
    tower->steer[STEER_SEEK] = {800, 0};
    aircraft->vx = 100;
    player->health = -5;
    player->vx = 120;
    gLastMoveTime = gGameTime;
    passMs(500);
    EXPECT_EQ(moveUnitsAndBullets(), 0);
    EXPECT_EQ(gLastMoveTime, gGameTime);
    EXPECT_EQ(road->overlapCount, 0);
    // A unit at zero health is marked dying (state 2) and not moved; the tower stays put.
    EXPECT_EQ(doomed->deathState, 2);
    EXPECT_EQ(doomed->rect.x, 100);
    EXPECT_EQ(tower->rect.x, 200);
    expectSlot(tower->steer[STEER_SEEK], {800, 0});  // a unit that never moves keeps its slots
    EXPECT_EQ(aircraft->rect.x, 350);
    // The player's tank at -5 health is not marked dying: its health is raised to 0, maxSpeed set
    // to 0, and it does not move.
    EXPECT_EQ(player->deathState, 0);
    EXPECT_EQ(player->health, 0);
    EXPECT_EQ(player->maxSpeed, 0);
    EXPECT_EQ(player->rect.x, 400);
    // The camera follows the player's tank last.
    EXPECT_EQ(gCamera.x, 400 + 10 - 160);
    EXPECT_EQ(gCamera.y, 300 + 10 - 120);
}

// A crush needs a tank crusher and an infantry victim on the other team that is tagged in the
// crusher's enemies and truly overlaps it; the victim then goes to death state 2, even from 1.
// Edges that meet at x 120 do not overlap. move gets a zero step so that only the crush acts.
TEST_F(Steering, TankCrushesOverlappingTaggedEnemyInfantry) {
    struct CrushCase {
        const char *label;
        int crusherType;
        int team, type, x, deathState;
        int tagged;
        int deathAfter;
    };
    const CrushCase cases[] = {
        {"enemy infantry underneath", UNIT_TANK, TEAM_PLAYER, UNIT_INFANTRY, 110, 0, 1, 2},
        {"even a dying one, again", UNIT_TANK, TEAM_PLAYER, UNIT_INFANTRY, 110, 1, 1, 2},
        {"edges that only touch", UNIT_TANK, TEAM_PLAYER, UNIT_INFANTRY, 120, 0, 1, 0},
        {"own infantry", UNIT_TANK, TEAM_ENEMY, UNIT_INFANTRY, 110, 0, 1, 0},
        {"an enemy tank", UNIT_TANK, TEAM_PLAYER, UNIT_TANK, 110, 0, 1, 0},
        {"not tagged", UNIT_TANK, TEAM_PLAYER, UNIT_INFANTRY, 110, 0, 0, 0},
        {"only tanks crush", UNIT_AIRCRAFT, TEAM_PLAYER, UNIT_INFANTRY, 110, 0, 1, 0},
    };
    for (const CrushCase &c : cases) {
        SCOPED_TRACE(c.label);
        freeUnits(&gUnits);
        Unit *victim = unitAt(c.x, 100, c.team, c.type);
        victim->deathState = c.deathState;
        Unit *crusher = unitAt(100, 100, TEAM_ENEMY, c.crusherType);
        crusher->rect.w = crusher->rect.h = 20;
        if (c.tagged) crusher->enemies[3] = {victim, 0};
        float dt = 0.0f;
        EXPECT_EQ(crusher->move(dt), 0);
        EXPECT_EQ(victim->deathState, c.deathAfter);
    }
}

// Tagged and overlapping, the player's unit still keeps death state 0.
TEST_F(Steering, PlayersTankIsNeverCrushed) {
    Unit *player = playerAt(100, 100);
    player->type = UNIT_INFANTRY;  // even if it were infantry
    Unit *tank = unitAt(105, 100);
    tank->enemies[0] = {player, 25};
    float dt = 0.0f;
    tank->move(dt);
    EXPECT_EQ(player->deathState, 0);
}

// steerAlongMajorAxis seeks on the axis with the larger offset only, with a 15 px dead zone (15
// gives nothing, 16 gives -800). Only the rows where y is chosen, or the offsets tie at zero,
// clear wanderFacing.
TEST_F(Steering, HelpersNoGamePathCalls) {
    Unit *unit = unitAt(100, 100);
    struct MajorCase {
        int x, y;
        Force seek;
        int wanderCleared;
    };
    const MajorCase majors[] = {
        {200, 150, {800, 0}, 0}, {115, 100, {0, 0}, 0}, {84, 100, {-800, 0}, 0}, {130, 300, {0, 800}, 1}, {100, 100, {0, 0}, 1}};
    for (const MajorCase &c : majors) {
        unit->wanderFacing = FACING_LEFT;
        unit->steerAlongMajorAxis(c.x, c.y);
        expectSlot(unit->steer[STEER_SEEK], c.seek);
        EXPECT_EQ(unit->wanderFacing == -1, c.wanderCleared == 1) << c.x << "," << c.y;
    }
    struct SeekStrafeCase {
        int x, y;
        int result;
        Force seek, strafe;
    };
    const SeekStrafeCase mixed[] = {
        {300, -200, 0, {800, -800}, {0, 0}},
        {150, 400, 1, {50, 800}, {0, 0}},
        {150, 60, 2, {50, -40}, {-800, 800}},
        {200, 0, 2, {100, -100}, {-800, 800}},
    };
    // steerSeekOrStrafe reports the branch it took: 0 and 1 fill only the seek slot, 2 also
    // strafes away from the point, and outside branch 0 the seek can be less than full force, as
    // (50, -40) shows.
    for (const SeekStrafeCase &c : mixed) {
        clearSteering(unit);
        EXPECT_EQ(unit->steerSeekOrStrafe(c.x, c.y), c.result) << c.x << "," << c.y;
        expectSlot(unit->steer[STEER_SEEK], c.seek);
        expectSlot(unit->steer[STEER_STRAFE], c.strafe);
    }
    // The Vec2 helpers work per component on ints and return their output pointer.
    Vec2 a = {6, -9}, b = {3, 0}, out{};
    EXPECT_EQ(vecAdd(&out, &a, &b), &out);
    EXPECT_EQ(out.x, 9);
    EXPECT_EQ(vecSub(&out, &a, &b)->y, -9);
    EXPECT_EQ(vecMul(&out, &a, &b)->x, 18);
    vecDiv(&out, &a, &b);
    EXPECT_EQ(out.x, 2);
    EXPECT_EQ(out.y, 0);  // no quotient by zero
    Vec2 extreme = {INT_MIN, 1}, minusOne = {-1, 1};
    // INT_MIN / -1 does not fit in an int; vecDiv gives 0 there.
    EXPECT_EQ(vecDiv(&out, &extreme, &minusOne)->x, 0);
    // 6² + 9² = 36 + 81 = 117.
    EXPECT_EQ(vecLengthSquared(&a), 117.0f);
    Vec2 v = {30, -40};
    vecNormalize(&v);
    EXPECT_EQ(v.x, 0);  // 0.6 truncated
    // -0.8 also truncates toward zero.
    EXPECT_EQ(v.y, 0);
    Vec2 axis = {0, -7}, zero = {0, 0};
    // (0, -7) has length 7, giving exactly -1; the zero vector stays zero.
    EXPECT_EQ(vecNormalize(&axis)->y, -1);
    EXPECT_EQ(vecNormalize(&zero)->x, 0);
}

}  // namespace
