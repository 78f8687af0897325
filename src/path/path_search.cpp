// Search states of the path graph's nodes, the search over the graph with its trace, and the
// waypoint lists a found route becomes.
#include "path/path_search.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "shell/settings.h"

PathNodeState *gNodeStates;
PathNodeState *gSearchNodeStates;
SearchTraceStep *gSearchTrace;

namespace {

const int SEARCH_BY_DISTANCE = 1;  // searchType: nearest to the goal first; anything else in arrival order

// The open list's key: the squared straight-line distance from a node to the goal, px². Level
// positions are 16-bit, so it is taken wide and held at INT_MAX should a damaged graph exceed it.
int distanceKey(const PathNode *node, const PathNode *goal) {
    Sint64 dx = (Sint64)node->rect.x - goal->rect.x;
    Sint64 dy = (Sint64)node->rect.y - goal->rect.y;
    Sint64 d2 = dx * dx + dy * dy;
    return d2 > INT_MAX ? INT_MAX : (int)d2;
}

}  // namespace

PathNodeState *buildNodeStates(const PathNode *nodes, PathNodeState *states) {
    PathNodeState *tail = states;
    while (tail && tail->next) tail = tail->next;
    for (const PathNode *node = nodes; node; node = node->next) {
        PathNodeState *state = static_cast<PathNodeState *>(calloc(1, sizeof(PathNodeState)));
        if (!state) break;  // fewer states than nodes: a node without one counts as visited
        state->nodeId = node->id;
        state->visited = -1;
        state->spare = -1;
        state->predecessorId = -1;
        state->prev = tail;
        if (tail) tail->next = state;
        else states = state;
        tail = state;
    }
    return states;
}

void resetNodeStates(PathNodeState **head) {
    for (PathNodeState *state = *head; state; state = state->next) {
        state->visited = -1;
        state->spare = -1;
        state->predecessorId = -1;
    }
}

PathNodeState *findNodeState(PathNodeState *states, int nodeId) {
    for (PathNodeState *state = states; state; state = state->next)
        if (state->nodeId == nodeId) return state;
    return nullptr;
}

void setNodeVisited(PathNodeState *states, int nodeId) {
    PathNodeState *state = findNodeState(states, nodeId);
    if (state) state->visited = 1;
}

void setNodePredecessor(PathNodeState *states, int nodeId, int predecessorId) {
    PathNodeState *state = findNodeState(states, nodeId);
    if (state) state->predecessorId = predecessorId;
}

int getNodeVisited(PathNodeState *states, int nodeId) {
    const PathNodeState *state = findNodeState(states, nodeId);
    return state ? state->visited : 1;
}

void freeNodeStates(PathNodeState **head) {
    PathNodeState *state = *head;
    while (state) {
        PathNodeState *next = state->next;
        free(state);
        state = next;
    }
    *head = nullptr;
}

SearchTraceStep *pushSearchTraceStep(SearchTraceStep **head, PathNode *from, PathNode *to) {
    SearchTraceStep *step = static_cast<SearchTraceStep *>(malloc(sizeof(SearchTraceStep)));
    if (!step) {
        puts("Could not allocate a path search step");
        return nullptr;
    }
    step->from = from;
    step->to = to;
    step->next = *head;
    *head = step;
    return step;
}

void freeSearchTrace(SearchTraceStep *first) {
    while (first) {
        SearchTraceStep *next = first->next;
        free(first);
        first = next;
    }
}

void releaseSearchTrace() {
    freeSearchTrace(gSearchTrace);
    gSearchTrace = nullptr;
    gSearchNodeStates = nullptr;  // the states belong to gNodeStates
}

int searchPath(PathGraph *graph, PathNode *start, PathNode *goal) {
    gSearchNodeStates = gNodeStates;
    resetNodeStates(&gSearchNodeStates);
    // Every service releases its trace; one left over would only leak, so it goes here.
    freeSearchTrace(gSearchTrace);
    gSearchTrace = nullptr;
    if (!gSearchNodeStates || !graph || !start || !goal) return 0;

    // The seed lets the start node be expanded like any other: it leaves the trace its start step.
    PathEdge seed = {start, start, 0, nullptr};
    QueueItem *open = nullptr;
    if (!appendQueue(&open, &seed)) return 0;
    const int byDistance = gSettings.searchType == SEARCH_BY_DISTANCE;

    while (open) {
        const PathEdge *taken = static_cast<const PathEdge *>(open->payload);
        popQueueFront(&open);
        if (!pushSearchTraceStep(&gSearchTrace, taken->from, taken->to)) break;
        setNodePredecessor(gSearchNodeStates, taken->to->id, taken->from->id);
        if (taken->to == goal) {
            freeQueue(open);
            return 1;
        }
        for (PathEdge *edge = graph->edges; edge; edge = edge->next) {
            if (!edge->from || !edge->to) continue;
            if (edge->from->id != taken->to->id || getNodeVisited(gSearchNodeStates, edge->to->id) != -1) continue;
            // The expanded node, not the neighbour, is marked: a node stays open to later routes
            // until it has led somewhere.
            setNodeVisited(gSearchNodeStates, taken->to->id);
            QueueItem *added = byDistance ? insertQueueByPriority(&open, edge, distanceKey(edge->to, goal))
                                          : appendQueue(&open, edge);
            if (!added) {
                freeQueue(open);
                return 0;
            }
        }
    }
    freeQueue(open);
    return 0;
}

PathNode *removeWaypoint(PathNode *head, PathNode *node) {
    for (PathNode **link = &head; *link; link = &(*link)->next) {
        if (*link != node) continue;
        *link = node->next;
        free(node);
        break;
    }
    return head;
}

void freeWaypointList(PathNode **head) {
    PathNode *node = *head;
    while (node) {
        PathNode *next = node->next;
        free(node);
        node = next;
    }
    *head = nullptr;
}
