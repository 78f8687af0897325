// Spawners: the values a level file gives them, their timing, their counts and their removal.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "unit_world.h"
#include "units/unit_behaviours.h"

namespace {

// Each test gets its own UnitWorld alongside the gtest fixture.
struct Spawners : testing::Test, UnitWorld {};

const Uint32 FRAME_MS = 16;

// Counts calls of countingOrder, the standing order handed to spawners, so a test can see when the
// order runs.
int gOrderCalls;
void countingOrder(void *, void *) { gOrderCalls++; }

// Units a spawner has made: spawner units are the only ones in these tests.
int made() { return UnitWorld::unitCount(); }

// addSpawner stores lastTime as minus the interval and remaining as count + 1, both wrapping: 5000
// and 2 give -5000 and 3, count INT_MAX gives INT_MIN, and interval INT_MIN stays INT_MIN. It
// returns 0 for every row.
TEST_F(Spawners, ValuesFromTheLevelFileWrapInsteadOfOverflowing) {
    struct ValueCase {
        int intervalMs, count;
        int lastTime, remaining;
    };
    const ValueCase cases[] = {
        {5000, 2, -5000, 3},     {0, 0, 0, 1},
        {-5000, -1, 5000, 0},    {INT_MAX, INT_MAX, -INT_MAX, INT_MIN},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN + 1},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.intervalMs << " " << c.count);
        // Each case starts from an empty spawner list, so gSpawners is the one just added.
        freeSpawners(&gSpawners);
        EXPECT_EQ(addSpawner(11, 22, TEAM_ENEMY, UNIT_INFANTRY, c.intervalMs, c.count, countingOrder, 1), 0);
        ASSERT_NE(gSpawners, nullptr);
        EXPECT_EQ(gSpawners->lastTime, c.lastTime);
        EXPECT_EQ(gSpawners->remaining, c.remaining);
        EXPECT_EQ(gSpawners->ready, 0);
        EXPECT_EQ(gSpawners->lastUnit, nullptr);
        EXPECT_EQ(gSpawners->x, 11);
        EXPECT_EQ(gSpawners->y, 22);
        EXPECT_EQ(gSpawners->order, countingOrder);
    }
}

// Each pair is {type, team}, passed to addSpawner in team-then-type order; every one prints the
// message naming both values, adds nothing and still returns 0, and a frame afterwards makes no
// unit.
TEST_F(Spawners, RecordsOfAnUnknownTypeOrTeamAreRejected) {
    const int bad[][2] = {{-1, 1}, {4, 1}, {0, 2}, {3, -1}, {INT_MIN, INT_MAX}};
    for (const auto &pair : bad) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(addSpawner(0, 0, pair[1], pair[0], 100, 1, countingOrder, 1), 0);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "Resupply record ignored: unit type " + std::to_string(pair[0]) + ", team " +
                           std::to_string(pair[1]) + "\n");
    }
    EXPECT_EQ(gSpawners, nullptr);
    frame(FRAME_MS);
    EXPECT_EQ(gUnits, nullptr);
}

// Spawners are appended, so the list keeps the order they were added in.
TEST_F(Spawners, SpawnersKeepFileOrder) {
    for (int i = 0; i < 3; i++) addSpawner(i, 0, TEAM_ENEMY, i, 100, 0, nullptr, 1);
    int x = 0;
    for (const Spawner *spawner = gSpawners; spawner; spawner = spawner->next) EXPECT_EQ(spawner->x, x++);
    EXPECT_EQ(x, 3);
}

// Order codes outside the four known ones map to no handler.
TEST_F(Spawners, OrderCodesGiveTheirStartHandlers) {
    EXPECT_EQ(spawnerOrderHandler(ORDER_GUARD), unitStartGuard);
    EXPECT_EQ(spawnerOrderHandler(ORDER_ATTACK_CITADEL), unitStartAttackNearestCitadel);
    EXPECT_EQ(spawnerOrderHandler(ORDER_ATTACK_PLAYER), unitStartAttackUnit);
    EXPECT_EQ(spawnerOrderHandler(ORDER_ATTACK_TILE), unitStartAttackNearestTile);
    EXPECT_EQ(spawnerOrderHandler(4), nullptr);
    EXPECT_EQ(spawnerOrderHandler(-1), nullptr);
}

// made() counts every unit, so 2 is the player plus the one spawned unit, which runSpawners puts
// at the head of gUnits with the player as target. remaining goes from 4 to 3, and neither
// spawning nor removing the unit touches the team's aircraft count.
TEST_F(Spawners, UnitsCarryTheStandingOrderAndNoTeamCount) {
    Unit *player = playerAt(500, 500);
    addSpawner(30, 40, TEAM_ENEMY, UNIT_AIRCRAFT, 1000, 3, countingOrder, 1);
    gOrderCalls = 0;
    runSpawners();
    ASSERT_EQ(made(), 2);
    Unit *unit = gUnits;
    EXPECT_EQ(unit->type, UNIT_AIRCRAFT);
    EXPECT_EQ(unit->team, TEAM_ENEMY);
    EXPECT_EQ(unit->rect.x, 30);
    EXPECT_EQ(unit->rect.y, 40);
    EXPECT_EQ(unit->upgrade, nullptr);
    EXPECT_EQ(unit->isPlayer, 0);
    EXPECT_EQ(unit->behaviour.standing, 1);
    EXPECT_EQ(unit->behaviour.standingHandler, countingOrder);
    EXPECT_EQ(unit->behaviour.handler, countingOrder);
    EXPECT_EQ(unit->behaviour.target, player);
    EXPECT_EQ(gSpawners->lastUnit, unit);
    EXPECT_EQ(gSpawners->remaining, 3);
    EXPECT_EQ(gTeams[TEAM_ENEMY].aircraft, 0);
    EXPECT_EQ(gOrderCalls, 0);  // the order starts at the unit's next behaviour step
    updateUnits();
    EXPECT_EQ(gOrderCalls, 1);
    unit->deathState = 1;
    removeDeadUnits(&gUnits);
    EXPECT_EQ(gTeams[TEAM_ENEMY].aircraft, 0);
}

// remaining counts down one per unit and a spawner at 0 is removed, so count N makes N + 1 units;
// a negative count never reaches 0 again, and with interval -1 a unit comes every frame. Mode 0
// waits for its last unit to go, and towers never go here, so it stops at one.
TEST_F(Spawners, CountNMakesNPlusOneUnits) {
    struct CountCase {
        int count, mode;
        int units;      // after 200 frames
        int remains;    // the spawner is still there
    };
    const CountCase cases[] = {{0, 1, 1, 0}, {2, 1, 3, 0}, {-1, 1, 200, 1}, {-7, 1, 200, 1}, {2, 0, 1, 1}};
    for (const CountCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " mode " << c.mode);
        freeUnits(&gUnits);
        addSpawner(100, 100, TEAM_ENEMY, UNIT_TOWER, -1, c.count, nullptr, c.mode);
        for (int i = 0; i < 200; i++) frame(FRAME_MS);
        EXPECT_EQ(made(), c.units);
        EXPECT_EQ(spawnerCount(), c.remains);
        freeSpawners(&gSpawners);
    }
}

// Because lastTime starts at minus the interval, the first frame always spawns. Later units need
// the game time to pass lastTime by more than the interval, which an hour of 60000 ms frames never
// does for 2000000000 or more, while small and negative intervals spawn again.
TEST_F(Spawners, FirstUnitComesInTheFirstFrameWhateverTheInterval) {
    const int intervals[] = {0, 1, 5000, 2000000000, INT_MAX, -1, -5000, INT_MIN};
    for (int interval : intervals) {
        SCOPED_TRACE(interval);
        freeUnits(&gUnits);
        addSpawner(100, 100, TEAM_ENEMY, UNIT_TOWER, interval, -1, nullptr, 1);
        frame(FRAME_MS);
        EXPECT_EQ(made(), 1);
        // Intervals that no level lasts bring nothing more in an hour of play.
        for (int i = 0; i < 60; i++) frame(60000);
        if (interval >= 2000000000) EXPECT_EQ(made(), 1);
        else EXPECT_GT(made(), 1);
        freeSpawners(&gSpawners);
    }
}

// The first unit comes at 16 ms; after 5000 ms more, exactly one interval, none comes, and 1 ms
// later the second does.
TEST_F(Spawners, PeriodicUnitsComeStrictlyMoreThanAnIntervalApart) {
    addSpawner(100, 100, TEAM_ENEMY, UNIT_INFANTRY, 5000, -1, nullptr, 1);
    frame(FRAME_MS);
    ASSERT_EQ(made(), 1);
    frame(5000);
    EXPECT_EQ(made(), 1);
    frame(1);
    EXPECT_EQ(made(), 2);
    // Earlier units being alive or gone changes nothing.
    for (Unit *unit = gUnits; unit; unit = unit->next) unit->health = 0;
    frame(5000);
    frame(1);
    // The new unit sits at the head of gUnits and is recorded as lastUnit even though every
    // earlier unit was set to zero health.
    EXPECT_EQ(gSpawners->lastUnit, gUnits);
    EXPECT_EQ(gUnits->deathState, 0);
}

// Mode 0 holds the next unit until its last unit has left the list, then counts the interval from
// the frame that saw it go.
TEST_F(Spawners, WaitingSpawnerCountsTheIntervalFromTheRemoval) {
    addSpawner(100, 100, TEAM_ENEMY, UNIT_INFANTRY, 1000, -1, nullptr, 0);
    frame(FRAME_MS);
    ASSERT_EQ(made(), 1);
    Unit *first = gUnits;
    for (int i = 0; i < 100; i++) frame(FRAME_MS);
    EXPECT_EQ(made(), 1);
    first->health = 0;
    frame(FRAME_MS);  // frame N: dying, state 1 after the purge
    EXPECT_EQ(first->deathState, 1);
    EXPECT_EQ(gSpawners->ready, 0);
    frame(FRAME_MS);  // frame N + 1: the spawner sees the removal, the unit is freed
    Uint32 seen = gGameTime;
    EXPECT_EQ(made(), 0);
    EXPECT_EQ(gSpawners->ready, 1);
    // lastTime is the game time of the frame that saw the removal, so the next unit needs 1001 ms
    // more.
    EXPECT_EQ(gSpawners->lastTime, (int)seen);
    EXPECT_EQ(gSpawners->lastUnit, nullptr);
    frame(1000);
    EXPECT_EQ(made(), 0);
    frame(1);
    EXPECT_EQ(made(), 1);
    EXPECT_EQ(gGameTime - seen, 1001u);
}

// Four spawners at x 0..3 with remaining set to 0, -1, left at 1 and 0: only x 0 and x 3 are
// removed, and the other two keep their order.
TEST_F(Spawners, PurgeRemovesOnlyExhaustedSpawners) {
    for (int i = 0; i < 4; i++) addSpawner(i, 0, TEAM_ENEMY, UNIT_TANK, 100, 0, nullptr, 1);
    gSpawners->remaining = 0;
    gSpawners->next->remaining = -1;
    gSpawners->next->next->next->remaining = 0;
    removeExhaustedSpawners(&gSpawners);
    ASSERT_EQ(spawnerCount(), 2);
    EXPECT_EQ(gSpawners->x, 1);
    EXPECT_EQ(gSpawners->next->x, 2);
}

}  // namespace
