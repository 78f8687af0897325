// Path requests: the routes handed to units, the requests dropped with and without a line, one
// request a frame, a removed unit's requests, the queue operations and the teardown.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "path_fixture.h"
#include "units/unit.h"

namespace {

// Units made for one test and freed with their waypoints at its end.
struct TestUnits {
    // Every unit made through add is freed when the test ends.
    std::vector<Unit *> units;

    ~TestUnits() {
        for (Unit *unit : units) {
            // Waypoints are freed before the unit, because the unit owns copies of them.
            freeWaypointList(&unit->behaviour.waypoints);
            free(unit);
        }
    }

    Unit *add(int x, int y, int id = 7) {
        // calloc zeroes every field, so deathState starts at 0 and the waypoint list starts empty.
        Unit *unit = static_cast<Unit *>(calloc(1, sizeof(Unit)));
        unit->rect = {(Sint16)x, (Sint16)y, 20, 20};
        // The name becomes the prefix of each line the request service prints, as in DROPPED_LINE.
        snprintf(unit->name, sizeof unit->name, "(Team 1)Unit %d", id);
        // Sets up the behaviour that the request fields and the waypoint list belong to.
        initBehaviour(&unit->behaviour);
        units.push_back(unit);
        return unit;
    }
};

void requestTo(Unit *unit, int x, int y) {
    unit->behaviour.pathDest = {(Sint16)x, (Sint16)y, 40, 40};
    // As the re-request test shows, requestPath frees any old route, sets needsPath to 1 and
    // appends the unit to gPathRequests even when it is already queued.
    unit->requestPath();
}

int queueLength() {
    int n = 0;
    for (const QueueItem *item = gPathRequests; item; item = item->next) n++;
    return n;
}

const char *const DROPPED_LINE =
    " (Team 1)Unit 7 Failed to make a path, could be because unit is destroyed or does not need the path anymore\n";

struct RouteCase {
    const char *label;
    int searchType;
    std::vector<NodeSpec> nodes;
    std::vector<EdgeSpec> edges;
    int unitX, unitY;
    int destX, destY;
    std::vector<int> waypoints;
};

// A route starts with the start node twice. In the tie case the unit at (0, 0) is 100 from node 2
// and from node 1, and node 2 is listed first, so it starts: 2, 2, 3. In the last case the unit is
// 10 from its destination and the nearest node is 100 away, so no route is made and nothing is
// printed.
TEST(PathRequests, RoutesHandedToTheUnit) {
    const std::vector<NodeSpec> diamond = {{1, 0, 0}, {2, 100, 0}, {3, 0, 100}, {4, 0, 200}};
    const std::vector<NodeSpec> tiedDiamond = {{1, 0, 0}, {2, 100, 0}, {3, 0, 100}, {4, 100, 100}};
    const std::vector<EdgeSpec> diamondEdges = {{1, 2, 1}, {1, 3, 1}, {2, 4, 1}, {3, 4, 1}};
    const RouteCase cases[] = {
        {"start node is the goal node: start, start", 1, {{1, 100, 100}, {2, 500, 500}}, {{1, 2, 1}},
         90, 100, 112, 100, {1, 1}},
        {"S->A->G: S, S, A, G", 1, {{1, 0, 0}, {2, 200, 0}, {3, 400, 0}}, {{1, 2, 1}, {2, 3, 1}},
         5, 0, 400, 5, {1, 1, 2, 3}},
        {"first in, first out: through A", 0, diamond, diamondEdges, 0, 0, 0, 200, {1, 1, 2, 4}},
        {"by distance: through B, nearer the goal", 1, diamond, diamondEdges, 0, 0, 0, 200, {1, 1, 3, 4}},
        {"by distance, a tie: through A", 1, tiedDiamond, diamondEdges, 0, 0, 100, 100, {1, 1, 2, 4}},
        {"a node reached twice: the walk keeps the later route into it", 0,
         {{1, 0, 0}, {2, 50, 0}, {3, 0, 50}, {4, 50, 50}, {5, 100, 100}},
         {{1, 2, 1}, {1, 3, 1}, {2, 4, 1}, {3, 4, 1}, {4, 5, 1}}, 0, 0, 100, 100, {1, 1, 3, 4, 5}},
        {"two nodes as near the unit: the earlier in the file starts", 1,
         {{2, 100, 0}, {1, -100, 0}, {3, 0, 300}}, {{1, 3, 1}, {2, 3, 1}}, 0, 0, 0, 300, {2, 2, 3}},
        {"the unit is nearer its destination than any node: no route", 1, {{1, 0, 0}, {2, 300, 0}},
         {{1, 2, 1}}, 390, 0, 400, 0, {}},
    };
    for (const RouteCase &c : cases) {
        SCOPED_TRACE(c.label);
        PathFixture paths;
        TestUnits units;
        // Set after the fixture is built, because the fixture forces search type 1 and restores
        // the saved type when the case ends.
        gSettings.searchType = c.searchType;
        PathFixture::build(c.nodes, c.edges);
        Unit *unit = units.add(c.unitX, c.unitY);
        requestTo(unit, c.destX, c.destY);

        testing::internal::CaptureStdout();
        // Serves only the request at the front of the queue.
        servicePathRequest();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(PathFixture::ids(unit->behaviour.waypoints), c.waypoints);
        EXPECT_EQ(unit->behaviour.needsPath, 0);
        EXPECT_EQ(gPathRequests, nullptr);
        // The trace and the lent states are released once the route is copied to the unit.
        EXPECT_EQ(gSearchTrace, nullptr);
        for (const PathNode *waypoint = unit->behaviour.waypoints; waypoint; waypoint = waypoint->next) {
            const PathNode *original = PathFixture::node(waypoint->id);
            EXPECT_NE(waypoint, original);  // the unit owns copies
            EXPECT_EQ(waypoint->rect.x, original->rect.x);
            EXPECT_EQ(waypoint->rect.y, original->rect.y);
        }
    }
}

TEST(PathRequests, UnreachableGoalLeavesTheUnitWithoutWaypoints) {
    PathFixture paths;
    TestUnits units;
    // Node 3 has no incoming edge, so the search cannot reach it from node 1.
    PathFixture::build({{1, 10, 20}, {2, 100, 20}, {3, 300, 40}}, {{1, 2, 1}, {2, 1, 1}});
    Unit *unit = units.add(0, 20);
    requestTo(unit, 310, 40);

    testing::internal::CaptureStdout();
    servicePathRequest();
    // The line gives the start node and the goal node, (10, 20) and (300, 40), not the unit's own
    // position or its destination.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "(Team 1)Unit 7 failed make path at 10 20 to 300 40\n");
    EXPECT_EQ(unit->behaviour.waypoints, nullptr);
    EXPECT_EQ(unit->behaviour.needsPath, 0);
    EXPECT_EQ(gPathRequests, nullptr);
    EXPECT_EQ(gSearchTrace, nullptr);
    // The node states lent to the search are handed back even when the search fails.
    EXPECT_EQ(gSearchNodeStates, nullptr);
}

TEST(PathRequests, OneRequestIsServedPerCall) {
    PathFixture paths;
    TestUnits units;
    PathFixture::build({{1, 0, 0}, {2, 400, 0}}, {{1, 2, 1}});
    Unit *first = units.add(0, 0, 1);
    Unit *second = units.add(0, 0, 2);
    Unit *third = units.add(0, 0, 3);
    // All three units are queued before any request is served.
    for (Unit *unit : {first, second, third}) requestTo(unit, 400, 0);

    servicePathRequest();
    EXPECT_NE(first->behaviour.waypoints, nullptr);
    EXPECT_EQ(second->behaviour.waypoints, nullptr);
    EXPECT_EQ(second->behaviour.needsPath, 1);
    // The first call served unit 1 only, and units 2 and 3 still wait in arrival order.
    EXPECT_EQ(queueLength(), 2);
    servicePathRequest();
    EXPECT_NE(second->behaviour.waypoints, nullptr);
    EXPECT_EQ(third->behaviour.needsPath, 1);
    servicePathRequest();
    EXPECT_NE(third->behaviour.waypoints, nullptr);
    servicePathRequest();  // an empty queue: nothing to do
    EXPECT_EQ(gPathRequests, nullptr);
}

struct DropCase {
    const char *label;
    int deathState;
    int withGraph;
    int queuedTwice;
    int needsPathAfter;
};

// Requests dropped with their line. needsPath is left as it was, except where it was already 0.
TEST(PathRequests, RequestsDroppedWithTheirLine) {
    // needsPathAfter is 1 for the dying unit and the missing graph, because dropping a request
    // leaves needsPath set. Only the stale duplicate finds it at 0.
    const DropCase cases[] = {
        {"a dying unit", 2, 1, 0, 1},
        {"a level without a path graph", 0, 0, 0, 1},
        {"the second of two requests: no longer needed", 0, 1, 1, 0},
    };
    for (const DropCase &c : cases) {
        SCOPED_TRACE(c.label);
        PathFixture paths;
        TestUnits units;
        if (c.withGraph) PathFixture::build({{1, 0, 0}, {2, 400, 0}}, {{1, 2, 1}});
        Unit *unit = units.add(0, 0);
        requestTo(unit, 400, 0);
        if (c.queuedTwice) {
            // Queues the unit again without calling requestPath. The first service below builds
            // the route and clears needsPath, so this second entry is stale.
            appendQueue(&gPathRequests, unit);
            servicePathRequest();
        }
        // Set only after the first service, so in the queued-twice case the first request is
        // served normally.
        unit->deathState = c.deathState;

        testing::internal::CaptureStdout();
        servicePathRequest();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), DROPPED_LINE);
        EXPECT_EQ(unit->behaviour.needsPath, c.needsPathAfter);
        EXPECT_EQ(gPathRequests, nullptr);
        // In the queued-twice case the route from the first service stays with the unit.
        if (!c.queuedTwice) {
            EXPECT_EQ(unit->behaviour.waypoints, nullptr);
        }
    }
}

TEST(PathRequests, RequestWithoutAUnitIsDropped) {
    PathFixture paths;
    // A request with no unit must still be popped, with its own line printed.
    appendQueue(&gPathRequests, nullptr);
    testing::internal::CaptureStdout();
    servicePathRequest();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to make a path NULL\n");
    EXPECT_EQ(gPathRequests, nullptr);
}

// The removed unit is freed before the queue is served again: under the sanitizer build any read
// of it would fail the test.
TEST(PathRequests, RemovedUnitsRequestsGoWithoutReadingIt) {
    PathFixture paths;
    TestUnits units;
    PathFixture::build({{1, 0, 0}, {2, 400, 0}}, {{1, 2, 1}});
    // This unit is not held by TestUnits, because the test frees it itself in the middle of the
    // test. initBehaviour is needed before requestPath.
    Unit *removed = static_cast<Unit *>(calloc(1, sizeof(Unit)));
    initBehaviour(&removed->behaviour);
    Unit *kept = units.add(0, 0);
    requestTo(removed, 400, 0);
    requestTo(kept, 400, 0);
    requestTo(removed, 400, 0);

    testing::internal::CaptureStdout();
    // Removes both of the unit's entries and leaves kept's entry in place between them.
    dropPathRequests(removed);
    free(removed);
    EXPECT_EQ(queueLength(), 1);
    servicePathRequest();
    // The queue is empty by now, so this call does nothing.
    servicePathRequest();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(PathFixture::ids(kept->behaviour.waypoints), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(gPathRequests, nullptr);

    dropPathRequests(kept);  // nothing queued: nothing happens
}

TEST(PathRequests, RequestingFreesTheOldRouteAndQueuesTheUnitAgain) {
    PathFixture paths;
    TestUnits units;
    PathFixture::build({{1, 0, 0}, {2, 400, 0}}, {{1, 2, 1}});
    Unit *unit = units.add(0, 0);
    requestTo(unit, 400, 0);
    servicePathRequest();
    ASSERT_NE(unit->behaviour.waypoints, nullptr);

    requestTo(unit, 400, 0);
    requestTo(unit, 400, 0);
    // The second request freed the route built by the first service, and the third request found
    // it already empty.
    EXPECT_EQ(unit->behaviour.waypoints, nullptr);
    EXPECT_EQ(unit->behaviour.needsPath, 1);
    // Two entries for one unit: a request does not check whether the unit is already queued.
    EXPECT_EQ(queueLength(), 2);
    EXPECT_EQ(gPathRequests->payload, unit);
    EXPECT_EQ(gPathRequests->priority, 0);
}

TEST(PathRequests, QueueOperations) {
    int payloads[5] = {};
    const int keys[] = {5, 1, 5, 3, 1};
    QueueItem *queue = nullptr;
    // Each insert returns the new item, so the payload check confirms the caller gets the item
    // that was just added.
    for (int i = 0; i < 5; i++) EXPECT_EQ(insertQueueByPriority(&queue, &payloads[i], keys[i])->payload, &payloads[i]);
    // Ascending keys; equal keys in the order they came.
    const int order[] = {1, 4, 3, 0, 2};
    QueueItem *item = queue;
    for (int index : order) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->payload, &payloads[index]);
        item = item->next;
    }
    EXPECT_EQ(item, nullptr);

    // appendQueue ignores priorities: it puts the item at the end with priority 0, even though the
    // smallest key in the queue is 1.
    QueueItem *appended = appendQueue(&queue, &payloads[0]);
    EXPECT_EQ(lastQueueItem(queue), appended);
    EXPECT_EQ(appended->priority, 0);
    // Five inserted items and one appended item.
    for (int i = 0; i < 6; i++) popQueueFront(&queue);
    EXPECT_EQ(queue, nullptr);
    popQueueFront(&queue);  // an empty queue is left alone
    EXPECT_EQ(queue, nullptr);
}

TEST(PathRequests, TeardownEmptiesTheQueueAndTheTrace) {
    PathFixture paths;
    TestUnits units;
    PathFixture::build({{1, 0, 0}, {2, 400, 0}}, {{1, 2, 1}});
    Unit *unit = units.add(0, 0);
    requestTo(unit, 400, 0);
    requestTo(unit, 400, 0);
    // A search made outside the request service, so it leaves its trace and the lent states for
    // teardownLevel to free.
    ASSERT_EQ(searchPath(&gPathGraph, PathFixture::node(1), PathFixture::node(2)), 1);

    // Teardown must free the queued requests, the trace, the lent and own node states, and the
    // graph.
    teardownLevel();
    EXPECT_EQ(gPathRequests, nullptr);
    EXPECT_EQ(gSearchTrace, nullptr);
    EXPECT_EQ(gSearchNodeStates, nullptr);
    EXPECT_EQ(gNodeStates, nullptr);
    EXPECT_EQ(gPathGraph.nodes, nullptr);
}

}  // namespace
