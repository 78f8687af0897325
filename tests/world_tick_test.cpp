// The world tick: nearest-unit tagging, team turns, every unit's handler with the idle rule, and
// the building pass.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "unit_world.h"
#include "units/team_ai.h"
#include "units/unit_behaviours.h"
#include "world/building.h"

namespace {

// Mixing UnitWorld into the gtest fixture lets every test call its helpers (unitAt, playerAt,
// waypoint, passMs) unqualified, on the globals the fixture sets up.
struct WorldTick : testing::Test, UnitWorld {};

// Units created in list order: the first of positions ends first in gUnits.
std::vector<Unit *> unitsInListOrder(const std::vector<std::pair<int, int>> &positions, int team) {
    // The comment above implies unitAt puts each new unit at the head of gUnits, so building from
    // the last position backwards leaves positions[0] first in the list.
    std::vector<Unit *> units(positions.size());
    // Counting down with i-- > 0 stops after index 0 without the unsigned index wrapping; for
    // three positions the body runs with i = 2, 1, 0.
    for (size_t i = positions.size(); i-- > 0;)
        units[i] = UnitWorld::unitAt(positions[i].first, positions[i].second, team);
    return units;
}

// Tags the unit (and, as the second unit of the frame, its successor).
void tagOnce(Unit *unit) {
    // Pointing the cursor at the unit makes the next world tick tag it first.
    gTagCursor = unit;
    updateWorld();
}

// With no units the cursor has nothing to advance to and stays null.
TEST_F(WorldTick, EmptyListTagsNothing) {
    updateWorld();
    EXPECT_EQ(gTagCursor, nullptr);
}

TEST_F(WorldTick, SingleUnitEndsWithEveryRowEmpty) {
    Unit *unit = unitAt(10, 10);
    // Every slot is preset to the unit itself, so the checks below prove the tick clears rows it
    // cannot fill rather than leaving them untouched.
    for (int k = 0; k < TAG_SLOTS; k++) unit->enemies[k].unit = unit->friends[k].unit = unit;
    updateWorld();
    for (int k = 0; k < TAG_SLOTS; k++) {
        EXPECT_EQ(unit->enemies[k].unit, nullptr);
        EXPECT_EQ(unit->friends[k].unit, nullptr);
    }
    EXPECT_EQ(gTagCursor, nullptr);
}

// Trace: tick 1 tags a and b and parks the cursor on c; tick 2 skips dying c and d, tags e and
// runs off the end (null); tick 3 starts from the head again.
TEST_F(WorldTick, CursorTagsTwoLiveUnitsAFrame) {
    // List order a b c d e; c and d are dying.
    std::vector<Unit *> u = unitsInListOrder({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, TEAM_ENEMY);
    u[2]->deathState = 2;
    u[3]->deathState = 1;
    updateWorld();
    EXPECT_EQ(gTagCursor, u[2]);
    EXPECT_EQ(u[0]->friends[0].unit, u[1]);
    EXPECT_EQ(u[1]->friends[0].unit, u[0]);
    EXPECT_EQ(u[4]->friends[0].unit, nullptr);
    // The dying units do not count: the end of the list comes after one live unit.
    updateWorld();
    EXPECT_EQ(gTagCursor, nullptr);
    // e at x 40 sees a at 40 px and b at 30 px; c and d are nearer but dying, so b wins.
    EXPECT_EQ(u[4]->friends[0].unit, u[1]);  // dying units are no candidates
    EXPECT_EQ(u[2]->friends[0].unit, nullptr);
    updateWorld();
    EXPECT_EQ(gTagCursor, u[2]);  // round again from the head
}

TEST_F(WorldTick, SlotRules) {
    struct Candidate {
        int x, y, team;
    };
    struct SlotCase {
        const char *label;
        std::vector<Candidate> candidates;  // in list order after the tagged unit at (0, 0)
        std::vector<int> friends;           // candidate index per slot, -1 empty
        std::vector<int> enemies;
        std::vector<int> friendDist;
    };
    // The tagged unit is on TEAM_ENEMY, so F candidates fill its friends row and E candidates fill
    // its enemies row.
    const int F = TEAM_ENEMY, E = TEAM_PLAYER;
    // Case 1 trace: 30 fills slot 0, 20 and then 10 each displace it and the old one is dropped,
    // and 25 loses to 10 and takes empty slot 1, leaving dist2 100 and 625. (99, 14) gives 9801 +
    // 196 = 9997, under 10000; (60, 80) gives exactly 10000.
    const SlotCase cases[] = {
        {"friends: first slot empty or farther; the displaced one is dropped",
         {{30, 0, F}, {20, 0, F}, {10, 0, F}, {25, 0, F}},
         {2, 3, -1, -1, -1},
         {-1, -1, -1, -1, -1},
         {100, 625}},
        {"a tie keeps the earlier one and goes to the next slot",
         {{30, 0, F}, {0, 30, F}},
         {0, 1, -1, -1, -1},
         {-1, -1, -1, -1, -1},
         {900, 900}},
        {"five nearer friends leave a farther one out",
         {{1, 0, F}, {2, 0, F}, {3, 0, F}, {4, 0, F}, {5, 0, F}, {6, 0, F}},
         {0, 1, 2, 3, 4},
         {-1, -1, -1, -1, -1},
         {1, 4, 9, 16, 25}},
        {"an enemy just under 100 px displaces a farther one",
         {{200, 0, E}, {99, 14, E}},
         {-1, -1, -1, -1, -1},
         {1, -1, -1, -1, -1},
         {}},
        {"an enemy at 100 px only fills an empty slot",
         {{200, 0, E}, {60, 80, E}},
         {-1, -1, -1, -1, -1},
         {0, 1, -1, -1, -1},
         {}},
        {"far enemies stand in list order, not by distance",
         {{300, 0, E}, {200, 0, E}, {5, 0, E}},
         {-1, -1, -1, -1, -1},
         {2, 1, -1, -1, -1},
         {}},
    };
    for (const SlotCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty list so earlier cases' units cannot become candidates.
        freeUnits(&gUnits);
        std::vector<Unit *> candidates(c.candidates.size());
        for (size_t i = c.candidates.size(); i-- > 0;)
            candidates[i] = unitAt(c.candidates[i].x, c.candidates[i].y, c.candidates[i].team);
        // Created last, the tagged unit heads the list with the candidates after it in table
        // order; the assert guards that assumption.
        Unit *tagged = unitAt(0, 0, F);
        ASSERT_EQ(tagged->next, candidates[0]);
        tagOnce(tagged);
        for (int k = 0; k < TAG_SLOTS; k++) {
            SCOPED_TRACE(k);
            EXPECT_EQ(tagged->friends[k].unit, c.friends[k] < 0 ? nullptr : candidates[c.friends[k]]);
            EXPECT_EQ(tagged->enemies[k].unit, c.enemies[k] < 0 ? nullptr : candidates[c.enemies[k]]);
        }
        // Only the filled prefix of the friends row is checked for distances; an empty friendDist
        // checks none.
        for (size_t k = 0; k < c.friendDist.size(); k++) EXPECT_EQ(tagged->friends[k].dist2, c.friendDist[k]);
    }
}

TEST_F(WorldTick, SecondUnitOfAFrameGetsTheSameTables) {
    std::vector<Unit *> u = unitsInListOrder({{0, 0}, {50, 0}, {20, 5}, {90, 90}, {7, 300}}, TEAM_ENEMY);
    // One unit is moved to the player's side so that the compared tables include an enemies entry.
    u[3]->team = TEAM_PLAYER;
    // As the second unit of this frame, u1 is tagged right after u0; its rows are saved and then
    // compared with a pass where it is tagged first.
    updateWorld();  // tags u0 and u1
    TagSlot tagged[TAG_SLOTS * 2];
    for (int k = 0; k < TAG_SLOTS; k++) {
        tagged[k] = u[1]->friends[k];
        tagged[TAG_SLOTS + k] = u[1]->enemies[k];
    }
    tagOnce(u[1]);
    for (int k = 0; k < TAG_SLOTS; k++) {
        EXPECT_EQ(u[1]->friends[k].unit, tagged[k].unit);
        EXPECT_EQ(u[1]->enemies[k].unit, tagged[TAG_SLOTS + k].unit);
    }
}

TEST_F(WorldTick, DisabledTaggingKeepsSlotsButRemovalStillEmptiesThem) {
    std::vector<Unit *> u = unitsInListOrder({{0, 0}, {10, 0}, {20, 0}}, TEAM_ENEMY);
    updateWorld();
    ASSERT_EQ(u[0]->friends[0].unit, u[1]);
    ASSERT_EQ(u[0]->friends[1].unit, u[2]);
    // With tagging off the tick leaves rows as they are, even after u2 moves to x 5, nearer than
    // u1.
    gSettings.disableTagging = 1;
    u[2]->rect.x = 5;  // would be the nearest now
    updateWorld();
    EXPECT_EQ(u[0]->friends[0].unit, u[1]);
    u[1]->deathState = 1;
    // Removing the dead unit clears only the slot that pointed at it; u2 stays in slot 1 rather
    // than moving up.
    removeDeadUnits(&gUnits);
    EXPECT_EQ(u[0]->friends[0].unit, nullptr);
    EXPECT_EQ(u[0]->friends[1].unit, u[2]);
    // gSettings outlives the test, so the flag is put back.
    gSettings.disableTagging = 0;
}

int gStrategyCalls;
void countingStrategy(void *team, void *) {
    // Only the enemy team's strategy may run; a call for any other team fails here.
    EXPECT_EQ(team, &gTeams[TEAM_ENEMY]);
    gStrategyCalls++;
}

TEST_F(WorldTick, TeamTurnOnceASecondOnlyForPlayingTeams) {
    gTeams[TEAM_PLAYER].aiActive = 0;
    gTeams[TEAM_PLAYER].strategy.handler = nullptr;
    gTeams[TEAM_ENEMY].aiActive = 1;
    gTeams[TEAM_ENEMY].strategy.handler = nullptr;
    Uint32 start = gGameTime;
    gTeams[TEAM_ENEMY].lastTickTime = start;
    updateWorld();
    // An AI-played team with no strategy handler gets startTeamStrategy; a team the AI does not
    // play is left with none.
    EXPECT_EQ(gTeams[TEAM_ENEMY].strategy.handler, startTeamStrategy);
    EXPECT_EQ(gTeams[TEAM_PLAYER].strategy.handler, nullptr);

    gTeams[TEAM_ENEMY].strategy.handler = countingStrategy;
    gStrategyCalls = 0;
    // Exactly 1000 ms since lastTickTime is not yet a turn; one more millisecond is, and the turn
    // stamps lastTickTime with the current game time.
    passMs(1000);
    updateWorld();
    EXPECT_EQ(gStrategyCalls, 0);
    EXPECT_EQ(gTeams[TEAM_ENEMY].lastTickTime, start);
    passMs(1);
    updateWorld();
    EXPECT_EQ(gStrategyCalls, 1);
    EXPECT_EQ(gTeams[TEAM_ENEMY].lastTickTime, gGameTime);
    passMs(999);
    updateWorld();
    EXPECT_EQ(gStrategyCalls, 1);
    gTeams[TEAM_ENEMY].aiActive = 0;
    // Once the AI stops playing the team, no amount of elapsed time brings a turn.
    passMs(5000);
    updateWorld();
    EXPECT_EQ(gStrategyCalls, 1);
}

std::vector<std::pair<void *, void *>> gCalls;
void recordingHandler(void *owner, void *argument) { gCalls.push_back({owner, argument}); }
void handOverHandler(void *owner, void *argument) {
    gCalls.push_back({owner, argument});
    // Replacing its own handler lets the test check that the new handler waits for the next visit.
    setBehaviour(&static_cast<Unit *>(owner)->behaviour, recordingHandler);
}

TEST_F(WorldTick, HandlersRunForLiveUnitsButNotThePlayersTank) {
    Unit *player = playerAt(0, 0);
    Unit *dying = unitAt(10, 0);
    Unit *zeroHealth = unitAt(20, 0);
    Unit *live = unitAt(30, 0);
    int marker = 0;
    for (Unit *unit : {player, dying, zeroHealth, live}) {
        unit->behaviour.handler = handOverHandler;
        unit->behaviour.target = &marker;
    }
    dying->deathState = 2;
    // Zero health without a death state: the pass skips the handler and sets deathState to 2.
    zeroHealth->health = 0;
    gCalls.clear();
    updateUnits();
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].first, live);
    // The handler receives the unit as owner and the behaviour's target as argument.
    EXPECT_EQ(gCalls[0].second, &marker);
    EXPECT_EQ(zeroHealth->deathState, 2);
    // The handler it installed runs at the next visit, not in the same pass.
    EXPECT_EQ(live->behaviour.handler, recordingHandler);
    updateUnits();
    // The second pass adds exactly one call: the live unit's recordingHandler, installed in the
    // first pass.
    EXPECT_EQ(gCalls.size(), 2u);
}

TEST_F(WorldTick, IdleRule) {
    struct IdleCase {
        const char *label;
        // Columns: the unit's team and type, whether it is standing and has a standing order,
        // whether the AI plays team 0, then the expected handler, standing flag and whether its
        // target becomes the player's tank.
        int team, type, standing, hasStandingHandler, teamZeroPlaysItself;
        BehaviourHandler handler;  // installed by the rule
        int standingAfter;
        int targetIsPlayer;
    };
    const IdleCase cases[] = {
        {"standing unit takes its order again", TEAM_ENEMY, UNIT_INFANTRY, 1, 1, 0, recordingHandler, 1, 1},
        {"standing unit of the player's side too", TEAM_PLAYER, UNIT_TANK, 1, 1, 0, recordingHandler, 1, 1},
        {"standing without an order stops standing", TEAM_ENEMY, UNIT_TOWER, 1, 0, 0, nullptr, 0, 1},
        {"the player's side escorts the player", TEAM_PLAYER, UNIT_AIRCRAFT, 0, 0, 0, unitStartEscort, 0, 1},
        {"not while the AI plays that side", TEAM_PLAYER, UNIT_AIRCRAFT, 0, 0, 1, nullptr, 0, 0},
        {"never a tower", TEAM_PLAYER, UNIT_TOWER, 0, 0, 0, nullptr, 0, 0},
        {"the enemy waits for its strategy", TEAM_ENEMY, UNIT_TANK, 0, 0, 0, nullptr, 0, 0},
    };
    for (const IdleCase &c : cases) {
        SCOPED_TRACE(c.label);
        freeUnits(&gUnits);
        Unit *player = playerAt(500, 500);
        Unit *unit = unitAt(50, 50, c.team, c.type);
        unit->behaviour.standing = c.standing;
        unit->behaviour.standingHandler = c.hasStandingHandler ? recordingHandler : nullptr;
        // The player's team's AI flag varies per case and is restored after the loop.
        gTeams[TEAM_PLAYER].aiActive = c.teamZeroPlaysItself;
        gCalls.clear();
        updateUnits();
        EXPECT_EQ(unit->behaviour.handler, c.handler);
        EXPECT_EQ(unit->behaviour.standing, c.standingAfter);
        EXPECT_EQ(unit->behaviour.target, c.targetIsPlayer ? player : nullptr);
        // A handler installed by the idle rule is not also run in the same pass.
        EXPECT_TRUE(gCalls.empty());
    }
    gTeams[TEAM_PLAYER].aiActive = 0;
}

TEST_F(WorldTick, IdleStandingUnitWandersInTheSameFrame) {
    Unit *unit = unitAt(700, 500, TEAM_ENEMY, UNIT_INFANTRY);
    unit->behaviour.standing = 1;
    // Offsets from home differ per axis (600 and 400), yet both seek components are expected to be
    // -800.
    unit->homeX = unit->homeY = 100;  // far from home: it heads back
    updateUnits();
    EXPECT_EQ(unit->steer[STEER_SEEK].x, -800);
    EXPECT_EQ(unit->steer[STEER_SEEK].y, -800);
}

TEST_F(WorldTick, PlayersTankFollowsWaypointsOnlyWithDebugOne) {
    const int debugValues[] = {1, 2, 0};
    for (int debug : debugValues) {
        SCOPED_TRACE(debug);
        freeUnits(&gUnits);
        Unit *player = playerAt(40, 40);
        // Zero health is set to show that waypoint following runs even for a dying player's tank.
        player->health = 0;  // even while dying
        player->behaviour.waypoints = waypoint(300, 40);
        player->behaviour.handler = recordingHandler;
        gSettings.debug = debug;
        gCalls.clear();
        updateUnits();
        // Only debug 1 produces a seek towards the waypoint; the player's tank's handler is never
        // called for any value.
        EXPECT_EQ(player->steer[STEER_SEEK].x, debug == 1 ? 800 : 0);
        EXPECT_TRUE(gCalls.empty());
    }
}

TEST_F(WorldTick, OperationalBuildingsRunTheirHandlers) {
    Building building[3] = {};
    int marker = 0;
    for (int i = 0; i < 3; i++) {
        building[i].behaviour.handler = recordingHandler;
        building[i].behaviour.target = &marker;
        building[i].operational = 1;
        building[i].next = i < 2 ? &building[i + 1] : nullptr;
    }
    building[1].operational = 0;
    building[2].behaviour.handler = nullptr;
    // The buildings are local stack objects, so gBuildings is reset before any assert can return
    // early and leave it pointing at them.
    gBuildings = &building[0];
    gCalls.clear();
    updateWorld();
    gBuildings = nullptr;
    // Building 1 is not operational and building 2 has no handler, so only building 0 runs.
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].first, &building[0]);
    EXPECT_EQ(gCalls[0].second, &marker);
}

TEST_F(WorldTick, DistanceHelpers) {
    EXPECT_EQ(distanceSquared(3, -4), 25);
    // 32767² × 2 = 2147352578 still fits in an int; 65535² alone exceeds it and the result is
    // expected to clamp to INT_MAX.
    EXPECT_EQ(distanceSquared(32767, 32767), 2147352578);
    EXPECT_EQ(distanceSquared(65535, 0), INT_MAX);  // corners at opposite ends of 16 bits
    struct DeltaCase {
        int a, b, flag, result;
    };
    // With flag 1 the result is 1 when a ≤ b and 0 otherwise; with flag 0 it is 3 when a > b and 2
    // otherwise. The INT_MIN and INT_MAX pairs would overflow a plain a − b.
    const DeltaCase cases[] = {{1, 2, 1, 1}, {2, 2, 1, 1}, {3, 2, 1, 0},    {3, 2, 0, 3},
                               {2, 2, 0, 2}, {1, 2, 0, 2}, {INT_MIN, 1, 1, 1}, {INT_MAX, -1, 0, 3}};
    for (const DeltaCase &c : cases) EXPECT_EQ(compareDelta(c.a, c.b, c.flag), c.result) << c.a << " " << c.b;
}

}  // namespace
