// Search states of the path graph's nodes, the search over the graph with its trace, and the
// waypoint lists a found route becomes.
#include "path/path_search.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// The level's graph indexed by node id, so that a search step reads only the edges leaving the
// node it expands and finds a state without walking the list. It answers exactly as the lists
// do: edges in list order, the first state of an id. Built when the level is read, for the graph
// and states as they then stand; freeing either list drops it, and a search over any other graph
// or state list walks the lists.
struct IdSlot {
    int id;
    int used;
    PathNodeState *state;  // the first state with the id, or NULL
    int edgeStart;         // the id's edges in gIndex.edges
    int edgeCount;
    Uint32 reached;        // the reach query that last got here
};

struct PathIndex {
    const PathGraph *graph;
    const PathEdge *edgeHead;
    const PathNode *nodeHead;
    const PathNodeState *stateHead;
    IdSlot *slots;
    Uint32 mask;       // slot count - 1; the count is a power of two
    PathEdge **edges;  // edges with both ends, grouped by the id of the node they leave
    IdSlot **queue;    // work list of a reach query, one place per slot
    Uint32 query;      // number of the last reach query
};

PathIndex gIndex;

Uint32 slotFor(int id) { return ((Uint32)id * 2654435761u) >> 7; }

IdSlot *findSlot(int id) {
    for (Uint32 i = slotFor(id) & gIndex.mask;; i = (i + 1) & gIndex.mask) {
        IdSlot *slot = &gIndex.slots[i];
        if (!slot->used || slot->id == id) return slot;
    }
}

IdSlot *claimSlot(int id) {
    IdSlot *slot = findSlot(id);
    if (!slot->used) *slot = {id, 1, nullptr, 0, 0, 0};
    return slot;
}

// The index answers for this search: the lists are the ones it was built from.
int indexServes(const PathGraph *graph, const PathNodeState *states) {
    return gIndex.slots && gIndex.graph == graph && gIndex.edgeHead == graph->edges &&
           gIndex.nodeHead == graph->nodes && gIndex.stateHead == states;
}

PathNodeState *indexedState(int nodeId) {
    const IdSlot *slot = findSlot(nodeId);
    return slot->used ? slot->state : nullptr;
}

int indexedVisited(int nodeId) {
    const PathNodeState *state = indexedState(nodeId);
    return state ? state->visited : 1;
}

// The open list of an indexed search as a binary heap, kept between searches. Entries come out
// as the list would give them: the smallest key first and, among equal keys, the one added first
// (in arrival order every key is 0).
struct OpenEntry {
    int key;
    Uint32 order;
    const PathEdge *edge;
};

OpenEntry *gOpen;
size_t gOpenCapacity;
size_t gOpenCount;
Uint32 gOpenOrder;

int before(const OpenEntry &a, const OpenEntry &b) { return a.key < b.key || (a.key == b.key && a.order < b.order); }

int pushOpen(const PathEdge *edge, int key) {
    if (gOpenCount == gOpenCapacity) {
        size_t capacity = gOpenCapacity ? gOpenCapacity * 2 : 256;
        OpenEntry *grown = static_cast<OpenEntry *>(realloc(gOpen, capacity * sizeof(OpenEntry)));
        if (!grown) {
            puts("Could not allocate a queue item");
            return 0;
        }
        gOpen = grown;
        gOpenCapacity = capacity;
    }
    OpenEntry entry = {key, gOpenOrder++, edge};
    size_t i = gOpenCount++;
    while (i > 0) {
        size_t parent = (i - 1) / 2;
        if (!before(entry, gOpen[parent])) break;
        gOpen[i] = gOpen[parent];
        i = parent;
    }
    gOpen[i] = entry;
    return 1;
}

const PathEdge *popOpen() {
    const PathEdge *taken = gOpen[0].edge;
    OpenEntry last = gOpen[--gOpenCount];
    size_t i = 0;
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= gOpenCount) break;
        if (child + 1 < gOpenCount && before(gOpen[child + 1], gOpen[child])) child++;
        if (!before(gOpen[child], last)) break;
        gOpen[i] = gOpen[child];
        i = child;
    }
    if (gOpenCount > 0) gOpen[i] = last;
    return taken;
}

// searchPath over the index: the same expansions, trace and states as the walk of the lists.
int searchIndexed(PathNode *start, PathNode *goal) {
    const PathEdge seed = {start, start, 0, nullptr};
    gOpenCount = 0;
    gOpenOrder = 0;
    if (!pushOpen(&seed, 0)) return 0;
    const int byDistance = gSettings.searchType == SEARCH_BY_DISTANCE;
    while (gOpenCount > 0) {
        const PathEdge *taken = popOpen();
        if (!pushSearchTraceStep(&gSearchTrace, taken->from, taken->to)) break;
        PathNodeState *expanded = indexedState(taken->to->id);
        if (expanded) expanded->predecessorId = taken->from->id;
        if (taken->to == goal) return 1;
        const IdSlot *slot = findSlot(taken->to->id);
        if (!slot->used) continue;
        PathEdge *const *edges = gIndex.edges + slot->edgeStart;
        for (int i = 0; i < slot->edgeCount; i++) {
            const PathEdge *edge = edges[i];
            if (indexedVisited(edge->to->id) != -1) continue;
            if (expanded) expanded->visited = 1;
            if (!pushOpen(edge, byDistance ? distanceKey(edge->to, goal) : 0)) return 0;
        }
    }
    return 0;
}

}  // namespace

void freePathIndex() {
    free(gIndex.slots);
    free(gIndex.edges);
    free(gIndex.queue);
    gIndex = PathIndex();
    free(gOpen);
    gOpen = nullptr;
    gOpenCapacity = 0;
    gOpenCount = 0;
}

int buildPathIndex(const PathGraph *graph, PathNodeState *states) {
    freePathIndex();
    if (!graph) return 1;
    size_t keys = 0, edgeCount = 0;
    for (const PathNodeState *state = states; state; state = state->next) keys++;
    for (const PathEdge *edge = graph->edges; edge; edge = edge->next) {
        if (!edge->from || !edge->to) continue;
        keys++;
        edgeCount++;
    }
    Uint32 capacity = 16;
    while (capacity < 2 * keys && capacity < 0x40000000u) capacity <<= 1;
    gIndex.slots = static_cast<IdSlot *>(malloc(capacity * sizeof(IdSlot)));
    gIndex.edges = static_cast<PathEdge **>(malloc((edgeCount ? edgeCount : 1) * sizeof(PathEdge *)));
    gIndex.queue = static_cast<IdSlot **>(malloc(capacity * sizeof(IdSlot *)));
    if (!gIndex.slots || !gIndex.edges || !gIndex.queue) {
        puts("Could not allocate the path index; searches walk the lists");
        freePathIndex();
        return 1;
    }
    gIndex.mask = capacity - 1;
    // Only the flags: a zeroing loop of the whole table costs more than the table is used.
    for (Uint32 i = 0; i < capacity; i++) gIndex.slots[i].used = 0;
    for (PathNodeState *state = states; state; state = state->next) {
        IdSlot *slot = claimSlot(state->nodeId);
        if (!slot->state) slot->state = state;
    }
    for (const PathEdge *edge = graph->edges; edge; edge = edge->next)
        if (edge->from && edge->to) claimSlot(edge->from->id)->edgeCount++;
    int start = 0;
    for (Uint32 i = 0; i <= gIndex.mask; i++) {
        IdSlot &slot = gIndex.slots[i];
        if (!slot.used) continue;
        slot.edgeStart = start;
        start += slot.edgeCount;
        slot.edgeCount = 0;
    }
    for (PathEdge *edge = graph->edges; edge; edge = edge->next) {
        if (!edge->from || !edge->to) continue;
        IdSlot *slot = findSlot(edge->from->id);
        gIndex.edges[slot->edgeStart + slot->edgeCount++] = edge;
    }
    gIndex.graph = graph;
    gIndex.edgeHead = graph->edges;
    gIndex.nodeHead = graph->nodes;
    gIndex.stateHead = states;
    return 0;
}

int searchCannotReach(const PathGraph *graph, const PathNode *start, const PathNode *goal) {
    if (!graph || !start || !goal || start == goal || !indexServes(graph, gNodeStates)) return 0;
    // The ids the search could ever expand: the start's, then those of the far ends of their
    // edges that have a state (the search never enters a node without one). The search reaches
    // the goal only through an edge leaving one of them, so if none of their edges ends at the
    // goal, it cannot. Visiting each id once, this takes a moment where the search, which expands
    // a node again whenever a new route reaches it first, can take many frames' worth.
    if (++gIndex.query == 0) {
        for (Uint32 i = 0; i <= gIndex.mask; i++) gIndex.slots[i].reached = 0;
        gIndex.query = 1;
    }
    IdSlot *first = findSlot(start->id);
    if (!first->used) return 1;  // no edge leaves the start
    first->reached = gIndex.query;
    size_t head = 0, tail = 0;
    gIndex.queue[tail++] = first;
    while (head < tail) {
        const IdSlot *slot = gIndex.queue[head++];
        PathEdge *const *edges = gIndex.edges + slot->edgeStart;
        for (int i = 0; i < slot->edgeCount; i++) {
            const PathNode *to = edges[i]->to;
            if (to == goal) return 0;
            IdSlot *next = findSlot(to->id);
            if (!next->used || !next->state || next->reached == gIndex.query) continue;
            next->reached = gIndex.query;
            gIndex.queue[tail++] = next;
        }
    }
    return 1;
}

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
    if (*head && *head == gIndex.stateHead) freePathIndex();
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
    if (indexServes(graph, gSearchNodeStates)) return searchIndexed(start, goal);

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
