// The search over hand-made graphs: expansion order by search type, what is never followed, the
// node states and trace it leaves; the waypoint list operations; the searches and list helpers
// that the game itself does not call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "path_fixture.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "shell/ticks.h"
#include "test_support.h"
#include "units/unit.h"

namespace {

struct TracedStep {
    int from, to;
    bool operator==(const TracedStep &other) const { return from == other.from && to == other.to; }
};

std::ostream &operator<<(std::ostream &out, const TracedStep &step) {
    return out << "{" << step.from << "->" << step.to << "}";
}

// The last search's expansions, oldest first.
std::vector<TracedStep> trace() {
    std::vector<TracedStep> steps;
    for (const SearchTraceStep *step = gSearchTrace; step; step = step->next)
        steps.insert(steps.begin(), {step->from->id, step->to->id});
    return steps;
}

struct ExpansionCase {
    const char *label;
    int searchType;
    NodeSpec goal;  // id 4
    std::vector<TracedStep> expected;
};

// S = 1, A = 2, B = 3, G = 4; edges S->A, S->B, A->G, B->G in that order. The costs favour the
// route through A strongly, and no case may notice.
TEST(PathSearch, ExpansionOrderFollowsTheSearchTypeNotTheCosts) {
    const ExpansionCase cases[] = {
        {"breadth first: arrival order", 0, {4, 0, 200}, {{1, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {"by distance: B is nearer to G", 1, {4, 0, 200}, {{1, 1}, {1, 3}, {3, 4}}},
        {"by distance, a tie: A came first", 1, {4, 100, 100}, {{1, 1}, {1, 2}, {2, 4}}},
    };
    for (const ExpansionCase &c : cases) {
        SCOPED_TRACE(c.label);
        PathFixture paths;
        gSettings.searchType = c.searchType;
        PathFixture::build({{1, 0, 0}, {2, 100, 0}, {3, 0, 100}, c.goal},
                           {{1, 2, 1}, {1, 3, 1000}, {2, 4, 1}, {3, 4, 1000}});
        EXPECT_EQ(searchPath(&gPathGraph, PathFixture::node(1), PathFixture::node(4)), 1);
        EXPECT_EQ(trace(), c.expected);
    }
}

TEST(PathSearch, StartEqualToGoalIsReachedByTheSeedAlone) {
    PathFixture paths;
    PathFixture::build({{1, 0, 0}, {2, 50, 0}}, {{1, 2, 1}});
    EXPECT_EQ(searchPath(&gPathGraph, PathFixture::node(1), PathFixture::node(1)), 1);
    EXPECT_EQ(trace(), (std::vector<TracedStep>{{1, 1}}));
}

// A cycle S<->A with the goal cut off, an edge whose far end names no node, and one whose near
// end does: the search ends, follows neither broken edge, and reports no route.
TEST(PathSearch, UnreachableGoalEndsTheSearchWithoutARoute) {
    PathFixture paths;
    PathFixture::build({{1, 0, 0}, {2, 50, 0}, {3, 900, 900}}, {{1, 2, 1}, {2, 1, 1}, {2, 99, 1}, {99, 3, 1}});
    EXPECT_EQ(searchPath(&gPathGraph, PathFixture::node(1), PathFixture::node(3)), 0);
    EXPECT_EQ(trace(), (std::vector<TracedStep>{{1, 1}, {1, 2}}));
    releaseSearchTrace();
}

// A node the state list does not know counts as visited, so the search never enters it.
TEST(PathSearch, NodeWithoutAStateIsNeverEntered) {
    PathFixture paths;
    PathFixture::build({{1, 0, 0}, {3, 100, 0}}, {{1, 2, 1}, {2, 3, 1}});
    gPathGraph.nodes = appendEditorNode(gPathGraph.nodes, 50, 0, 2);  // after the states were built
    gPathGraph.edges->to = PathFixture::node(2);
    gPathGraph.edges->next->from = PathFixture::node(2);
    EXPECT_EQ(searchPath(&gPathGraph, PathFixture::node(1), PathFixture::node(3)), 0);
}

// A node is expanded again when a second route reaches it before it has led anywhere; the search
// stops at the first arrival at the goal.
TEST(PathSearch, NodeReachedTwiceIsExpandedTwice) {
    PathFixture paths;
    gSettings.searchType = 0;
    PathFixture::build({{1, 0, 0}, {2, 50, 0}, {3, 0, 50}, {4, 50, 50}, {5, 100, 100}},
                       {{1, 2, 1}, {1, 3, 1}, {2, 4, 1}, {3, 4, 1}, {4, 5, 1}});
    EXPECT_EQ(searchPath(&gPathGraph, PathFixture::node(1), PathFixture::node(5)), 1);
    EXPECT_EQ(trace(), (std::vector<TracedStep>{{1, 1}, {1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 5}}));
}

TEST(PathSearch, StatesAreLentToTheSearchUntilTheTraceIsReleased) {
    PathFixture paths;
    PathFixture::build({{1, 0, 0}, {2, 50, 0}, {3, 100, 0}}, {{1, 2, 1}, {2, 3, 1}});
    ASSERT_EQ(searchPath(&gPathGraph, PathFixture::node(1), PathFixture::node(3)), 1);
    EXPECT_EQ(gSearchNodeStates, gNodeStates);
    EXPECT_EQ(findNodeState(gNodeStates, 3)->predecessorId, 2);
    EXPECT_EQ(getNodeVisited(gNodeStates, 1), 1);
    EXPECT_EQ(getNodeVisited(gNodeStates, 2), 1);
    EXPECT_EQ(getNodeVisited(gNodeStates, 3), -1);  // the goal is reached, never expanded
    releaseSearchTrace();
    EXPECT_EQ(gSearchTrace, nullptr);
    EXPECT_EQ(gSearchNodeStates, nullptr);
    EXPECT_NE(gNodeStates, nullptr);

    // The next search starts from clean states.
    ASSERT_EQ(searchPath(&gPathGraph, PathFixture::node(2), PathFixture::node(3)), 1);
    EXPECT_EQ(getNodeVisited(gNodeStates, 1), -1);
    EXPECT_EQ(findNodeState(gNodeStates, 2)->predecessorId, 2);

    freeNodeStates(&gNodeStates);
    EXPECT_EQ(searchPath(&gPathGraph, PathFixture::node(1), PathFixture::node(3)), 0);
    EXPECT_EQ(gSearchTrace, nullptr);
}

TEST(PathSearch, NodeStateOperationsTakeTheFirstMatch) {
    PathNodeState *states = nullptr;
    for (int id : {4, 9, 4}) appendNodeStateAt(&states, id);
    setNodeVisited(states, 4);
    setNodePredecessor(states, 4, 9);
    setNodeVisited(states, 77);  // no such node: no change, no crash
    EXPECT_EQ(getNodeVisited(states, 4), 1);
    EXPECT_EQ(states->predecessorId, 9);
    EXPECT_EQ(states->next->next->visited, -1);
    EXPECT_EQ(states->next->next->predecessorId, -1);
    EXPECT_EQ(getNodeVisited(states, 9), -1);
    EXPECT_EQ(getNodeVisited(states, 77), 1);
    EXPECT_EQ(states->next->next->prev, states->next);

    states->spare = 12;
    resetNodeStates(&states);
    EXPECT_EQ(states->visited, -1);
    EXPECT_EQ(states->spare, -1);
    EXPECT_EQ(states->predecessorId, -1);
    freeNodeStates(&states);
    EXPECT_EQ(states, nullptr);
}

TEST(Waypoints, RemovingAndFreeing) {
    PathFixture paths;
    PathFixture::build({{1, 0, 0}, {2, 10, 0}, {3, 20, 0}}, {});
    PathNode *list = nullptr;
    for (int id : {1, 2, 3}) appendPathNodeCopy3(&list, PathFixture::node(id));

    PathNode *stranger = nullptr;
    pushPathNodeCopy(&stranger, PathFixture::node(2));
    list = removeWaypoint(list, stranger);  // not in the list: nothing changes
    EXPECT_EQ(PathFixture::ids(list), (std::vector<int>{1, 2, 3}));
    freeWaypointList(&stranger);

    list = removeWaypoint(list, list->next);
    EXPECT_EQ(PathFixture::ids(list), (std::vector<int>{1, 3}));
    list = removeWaypoint(list, list);
    EXPECT_EQ(PathFixture::ids(list), (std::vector<int>{3}));
    list = removeWaypoint(list, list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(removeWaypoint(nullptr, nullptr), nullptr);

    for (int id : {1, 2}) appendPathNodeCopy3(&list, PathFixture::node(id));
    freeWaypointList(&list);
    EXPECT_EQ(list, nullptr);
}

// Two records share id 2. The live search matches edges by id, the depth-first one by record.
TEST(PathSearchExtras, DepthFirstFollowsRecordsWhereTheSearchFollowsIds) {
    PathFixture paths;
    PathFixture::build({{1, 0, 0}, {2, 50, 0}, {2, 60, 0}, {3, 100, 0}}, {{1, 2, 1}});
    PathEdge *fromCopy = static_cast<PathEdge *>(calloc(1, sizeof(PathEdge)));
    fromCopy->from = PathFixture::node(2)->next;  // the second record with id 2
    fromCopy->to = PathFixture::node(3);
    gPathGraph.edges->next = fromCopy;

    EXPECT_EQ(searchPath(&gPathGraph, PathFixture::node(1), PathFixture::node(3)), 1);
    releaseSearchTrace();
    EXPECT_EQ(searchPathDepthFirst(&gPathGraph, PathFixture::node(1), PathFixture::node(3)), 0);
    releaseDepthSearchTrace();

    fromCopy->from = PathFixture::node(2);
    EXPECT_EQ(searchPathDepthFirst(&gPathGraph, PathFixture::node(1), PathFixture::node(3)), 1);
    releaseDepthSearchTrace();
}

// Takes the last edge pushed first: on S->A, S->B, B->G, A->G it never needs A.
TEST(PathSearchExtras, DepthFirstTakesTheNewestEdgeFirst) {
    PathFixture paths;
    PathFixture::build({{1, 0, 0}, {2, 50, 0}, {3, 0, 50}, {4, 50, 50}}, {{1, 2, 1}, {1, 3, 1}, {3, 4, 1}, {2, 4, 1}});
    ASSERT_EQ(searchPathDepthFirst(&gPathGraph, PathFixture::node(1), PathFixture::node(4)), 1);
    EXPECT_EQ(getNodeVisited(gNodeStates, 3), 1);
    EXPECT_EQ(getNodeVisited(gNodeStates, 2), -1);
    EXPECT_EQ(findNodeState(gNodeStates, 4)->predecessorId, 3);
    releaseDepthSearchTrace();
}

PathIdEdge *idEdge(PathIdEdge *next, int from, int to, int cost) {
    PathIdEdge *edge = static_cast<PathIdEdge *>(calloc(1, sizeof(PathIdEdge)));
    *edge = {to, from, cost, next};
    return edge;
}

TEST(PathSearchExtras, DijkstraPrintsItsSearchAndDrawsEachNewEdge) {
    openTestScreen();
    useSimulatedClock(5000);
    PathFixture paths;
    PathFixture::build({{1, 10, 20}, {2, 110, 20}, {3, 110, 120}}, {});
    gPathGraph.idEdges = idEdge(idEdge(idEdge(nullptr, 1, 3, 5), 2, 3, 1), 1, 2, 1);  // 1->2, 2->3, 1->3
    SDL_FillRect(gScreen, nullptr, 0);

    testing::internal::CaptureStdout();
    EXPECT_EQ(findPathDijkstra(nullptr, 1, 3), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Starting Dijkstra search (1 to 6)\n"
              "Searching Node 1\n"
              "Searching Node 2\n"
              "Searching Node 3\n"
              "Dijkstra search found path to 3Node start at 2\n"
              "Node from 3 to 1\n"
              "Node from 2 to -1\n");
    EXPECT_EQ(tickCount(), 5000u + 3 * 500);  // a pause after each of the three new edges
    const SDL_Color &green = gColorDarkGreen;
    EXPECT_EQ(pixelAt(gScreen, 60, 20), SDL_MapRGB(gScreen->format, green.r, green.g, green.b));

    testing::internal::CaptureStdout();
    EXPECT_EQ(findPathDijkstra(nullptr, 42, 3), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Starting Dijkstra search (1 to 6)\nFailed to find path (Dijkstra)\n");
    useRealClock();
}

int priorityAt(QueueItem *item) { return item ? item->priority : -99; }

TEST(PathSearchExtras, ListHelpers) {
    int payloads[4] = {};
    QueueItem *stack = nullptr;
    for (int &payload : payloads) stack = pushQueueBack(stack, &payload);
    EXPECT_EQ(lastQueueItem(stack)->payload, &payloads[3]);
    stack = popQueueBack(stack);
    EXPECT_EQ(lastQueueItem(stack)->payload, &payloads[2]);
    removeQueueItem(&stack, stack->next);
    QueueItem stranger = {};
    removeQueueItem(&stack, &stranger);  // not in the list: nothing happens
    EXPECT_EQ(stack->next->payload, &payloads[2]);
    stack = popQueueBack(popQueueBack(stack));
    EXPECT_EQ(stack, nullptr);
    EXPECT_EQ(popQueueBack(nullptr), nullptr);

    // The smallest priority, the first on a tie; a best of -1 so far counts as nothing yet.
    const std::vector<std::vector<int>> lists = {{5, 3, 7}, {3, 3}, {-1, 5, 4}, {4, -1, 2}, {}};
    const int expected[] = {3, 3, 4, 2, -99};
    for (size_t i = 0; i < lists.size(); i++) {
        QueueItem *queue = nullptr;
        for (int priority : lists[i]) appendQueue(&queue, nullptr)->priority = priority;
        QueueItem *best = findMinDistanceItem(queue);
        EXPECT_EQ(priorityAt(best), expected[i]) << "list " << i;
        if (i == 1) {
            EXPECT_EQ(best, queue);
        }
        freeQueue(queue);
    }

    PathNodeState *states = nullptr;
    for (int id : {1, 2, 3}) states = appendNodeState(states, id);
    const int distances[] = {9, 2, 5};
    QueueItem *open = nullptr;
    int i = 0;
    for (PathNodeState *state = states; state; state = state->next) {
        state->spare = distances[i++];
        appendQueue(&open, state);
    }
    sortByCost(&open);
    std::vector<int> sorted;
    for (QueueItem *item = open; item; item = item->next) sorted.push_back(static_cast<PathNodeState *>(item->payload)->nodeId);
    EXPECT_EQ(sorted, (std::vector<int>{2, 3, 1}));
    freeQueueList2(&open);
    EXPECT_EQ(open, nullptr);
    EXPECT_EQ(findNodeState(states, 3), states->next->next);
    EXPECT_EQ(findNodeState(states, 8), nullptr);
    freeNodeStates(&states);

    SearchTraceStep *steps = nullptr;
    PathNode nodes[3] = {};
    for (PathNode &node : nodes) pushSearchTraceStep(&steps, &node, &node);
    reverseTraceList(&steps);
    EXPECT_EQ(steps->to, &nodes[0]);
    EXPECT_EQ(steps->next->next->to, &nodes[2]);
    freeSearchTrace(steps);

    ListNode *list = nullptr;
    for (int key : {7, 8}) list = appendListNode(list, key, &payloads[key - 7]);
    EXPECT_EQ(list->key, 7);
    EXPECT_EQ(list->next->item, &payloads[1]);
    EXPECT_EQ(list->next->prev, list);
    free(list->next);
    free(list);

    DistanceRecord *records = nullptr;
    DistanceRecord *first = appendDistanceRecord(&records, 1, -1, -1);
    DistanceRecord *second = appendDistanceRecord(&records, 2, -1, 1);
    EXPECT_EQ(records, first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->prev, first);
    EXPECT_EQ(second->predecessorId, 1);
    free(second);
    free(first);

    EXPECT_EQ(findPathNodeById(nullptr, 1), nullptr);
}

}  // namespace

namespace {

struct SearchOutcome {
    int found;
    std::vector<TracedStep> steps;
    std::vector<std::pair<int, int>> states;  // visited and predecessor of every state, in list order
    bool operator==(const SearchOutcome &other) const {
        return found == other.found && steps == other.steps && states == other.states;
    }
};

SearchOutcome searchOutcome(PathNode *start, PathNode *goal) {
    SearchOutcome outcome;
    outcome.found = searchPath(&gPathGraph, start, goal);
    outcome.steps = trace();
    for (const PathNodeState *state = gNodeStates; state; state = state->next)
        outcome.states.push_back({state->visited, state->predecessorId});
    releaseSearchTrace();
    return outcome;
}

std::vector<PathNode *> nodeList() {
    std::vector<PathNode *> nodes;
    for (PathNode *node = gPathGraph.nodes; node; node = node->next) nodes.push_back(node);
    return nodes;
}

// Searches between sampled pairs of nodes, with the index and with the lists walked: the
// results, traces and the states left behind are the same. A pair the index calls unreachable is
// one the search fails on; with exactReach, every pair the search fails on is called so.
void expectIndexChangesNothing(int searchType, int startStep, int goalStep, bool exactReach = false) {
    std::vector<PathNode *> nodes = nodeList();
    ASSERT_FALSE(nodes.empty());
    {
        gSettings.searchType = searchType;
        for (size_t s = 0; s < nodes.size(); s += startStep) {
            for (size_t g = s % goalStep; g < nodes.size(); g += goalStep) {
                ASSERT_EQ(0, buildPathIndex(&gPathGraph, gNodeStates));
                const int cannotReach = searchCannotReach(&gPathGraph, nodes[s], nodes[g]);
                SearchOutcome indexed = searchOutcome(nodes[s], nodes[g]);
                if (cannotReach) {
                    ASSERT_EQ(0, indexed.found) << "from " << nodes[s]->id << " to " << nodes[g]->id;
                }
                if (exactReach) {
                    ASSERT_EQ(!indexed.found, cannotReach) << "from " << nodes[s]->id << " to " << nodes[g]->id;
                }
                freePathIndex();
                SearchOutcome walked = searchOutcome(nodes[s], nodes[g]);
                ASSERT_EQ(walked, indexed) << "search type " << searchType << " from node " << nodes[s]->id
                                           << " to node " << nodes[g]->id;
            }
        }
    }
}

}  // namespace

// A damaged graph: ids shared by two nodes, edges with a missing end, a self-loop, a node without
// a state and ids far apart.
TEST(PathIndex, DamagedGraphSearchesAsTheListsDo) {
    PathFixture paths;
    PathFixture::build({{1, 0, 0}, {2, 100, 0}, {2, 100, 50}, {3, 0, 100}, {-7, 300, 300}, {1 << 30, 200, 40},
                        {5, 60, 60}},
                       {{1, 2, 1}, {2, 2, 1}, {2, 3, 1}, {1, 99, 1}, {99, 3, 1}, {3, -7, 1}, {-7, 1 << 30, 1},
                        {1 << 30, 5, 1}, {5, 1, 1}, {3, 1, 1}, {2, 5, 1}});
    gPathGraph.nodes = appendEditorNode(gPathGraph.nodes, 400, 0, 8);  // no state of its own
    gPathGraph.edges->next->to = PathFixture::node(8);
    for (int searchType : {0, 1}) expectIndexChangesNothing(searchType, 1, 1);
}

// The graphs of the game's own levels, as the level reader leaves them. The walk of the lists is
// slow on the larger graphs (a search to a goal it cannot reach takes long), so pairs are sampled.
TEST(PathIndex, LevelGraphsSearchAsTheListsDo) {
    const std::string levels = std::string(TOLLMARSH_GAME_DIR) + "/levels";
    struct Case {
        const char *name;
        int searchType;
        int startStep, goalStep;
    };
    const Case cases[] = {
        {"Level_One", 1, 1, 1}, {"Level_One", 0, 3, 2}, {"Level_Five", 1, 11, 7},
        {"Level_Five", 0, 11, 7}, {"Level_Nine", 0, 43, 29},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathFixture paths;
        TempDir dir;
        ASSERT_EQ(0, system(("mkdir -p levels && cp '" + levels + "/" + c.name + "_Path.path' levels/").c_str()));
        snprintf(gLevel.name, sizeof gLevel.name, "%s", c.name);
        loadPathGraph(&gPathGraph);
        gNodeStates = buildNodeStates(gPathGraph.nodes, gNodeStates);
        expectIndexChangesNothing(c.searchType, c.startStep, c.goalStep, true);
    }
}

// A request whose goal the search cannot reach fails at once, with the search's own line and
// outcome; so does it without the index, through the search.
TEST(PathIndex, RequestsForAnUnreachableGoalFailAsTheSearchWould) {
    for (bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "indexed" : "walked");
        PathFixture paths;
        PathFixture::build({{1, 0, 0}, {2, 100, 0}, {3, 900, 900}}, {{1, 2, 1}, {2, 1, 1}, {3, 2, 1}});
        if (indexed) {
            ASSERT_EQ(0, buildPathIndex(&gPathGraph, gNodeStates));
        }
        EXPECT_EQ(indexed ? 1 : 0, searchCannotReach(&gPathGraph, PathFixture::node(1), PathFixture::node(3)));
        EXPECT_EQ(0, searchCannotReach(&gPathGraph, PathFixture::node(3), PathFixture::node(1)));
        Unit unit = Unit();
        snprintf(unit.name, sizeof unit.name, "(Team 1)Unit 4");
        initBehaviour(&unit.behaviour);
        unit.rect = {0, 0, 20, 20};
        unit.behaviour.pathDest = {880, 880, 40, 40};
        unit.requestPath();
        testing::internal::CaptureStdout();
        servicePathRequest();
        EXPECT_EQ("(Team 1)Unit 4 failed make path at 0 0 to 900 900\n", testing::internal::GetCapturedStdout());
        EXPECT_EQ(0, unit.behaviour.needsPath);
        EXPECT_EQ(nullptr, unit.behaviour.waypoints);
        EXPECT_EQ(nullptr, gPathRequests);
        EXPECT_EQ(nullptr, gSearchTrace);
        EXPECT_EQ(nullptr, gSearchNodeStates);
    }
}

// Freeing either list the index points into drops it: a graph built anew at the same addresses
// is searched through its own lists.
TEST(PathIndex, FreeingTheListsDropsTheIndex) {
    PathFixture paths;
    PathFixture::build({{1, 0, 0}, {2, 100, 0}}, {{1, 2, 1}});
    ASSERT_EQ(0, buildPathIndex(&gPathGraph, gNodeStates));
    PathFixture::build({{1, 0, 0}, {2, 100, 0}, {3, 200, 0}}, {{1, 3, 1}, {3, 2, 1}});
    EXPECT_EQ(1, searchPath(&gPathGraph, PathFixture::node(1), PathFixture::node(2)));
    EXPECT_EQ(trace(), (std::vector<TracedStep>{{1, 1}, {1, 3}, {3, 2}}));
}
