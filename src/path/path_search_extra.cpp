// Searches and list operations that the game itself never calls: a depth-first search, a
// Dijkstra search that draws what it relaxes, for looking at a graph, and their list helpers.
#include <cstdio>
#include <cstdlib>

#include "path/path_search.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "shell/ticks.h"
#include "world/level.h"

namespace {

const int DIJKSTRA_SHOWN_START = 1;  // the start line always names these two ids
const int DIJKSTRA_SHOWN_GOAL = 6;
const int RELAX_LINE_SIZE = 2;       // px, brush of a relaxed edge
const Uint32 RELAX_PAUSE_MS = 500;   // ms shown after each new edge

// Starts as an alias of gNodeStates, so the depth-first search marks the same state records the
// rest of the program uses; releaseDepthSearchTrace only drops this pointer.
PathNodeState *gDepthSearchNodeStates;
// Trace of the last depth-first search. It is owned here and outlives the call until
// releaseDepthSearchTrace or the next search frees it.
SearchTraceStep *gDepthSearchTrace;

template <typename Record>
void freeChain(Record *record) {
    while (record) {
        Record *next = record->next;
        free(record);
        record = next;
    }
}

// calloc leaves the links null, and -1 marks visited, spare and predecessor as unset. On
// allocation failure it prints and returns null, so callers must check.
PathNodeState *newNodeState(int nodeId) {
    PathNodeState *state = static_cast<PathNodeState *>(calloc(1, sizeof(PathNodeState)));
    if (!state) {
        puts("Could not allocate a path node state");
        return nullptr;
    }
    state->nodeId = nodeId;
    state->visited = -1;
    state->spare = -1;
    state->predecessorId = -1;
    return state;
}

// Walks the whole chain, so each append costs one pass; an empty list gives null.
PathNodeState *lastNodeState(PathNodeState *states) {
    while (states && states->next) states = states->next;
    return states;
}

// Draws the edge between the top-left corners of the two nodes' rects. The pause runs even when a
// node is missing or there is no screen, so each new edge costs 500 ms either way.
void drawRelaxedEdge(const PathIdEdge *edge) {
    const PathNode *from = findPathNodeById(gPathGraph.nodes, edge->fromId);
    const PathNode *to = findPathNodeById(gPathGraph.nodes, edge->toId);
    if (gScreen && from && to) {
        drawLine(from->rect.x, from->rect.y, to->rect.x, to->rect.y, RELAX_LINE_SIZE, 1, &gColorDarkGreen, gScreen);
        presentScreen();
    }
    sleepTicks(RELAX_PAUSE_MS);
}

// Prints the route back from the goal's record, walking the settled records from the newest.
void printSettledRoute(DistanceRecord *settled) {
    DistanceRecord *current = settled;
    while (current && current->next) current = current->next;
    if (!current) return;
    printf("Node start at %d\n", current->predecessorId);
    // Example: settled 1 (pred -1), 3 (pred 1), 6 (pred 3) prints "start at 3", skips 6, prints
    // "from 6 to 1" at 3, then "from 3 to -1" at 1.
    for (DistanceRecord *record = current; record; record = record->prev) {
        if (record->nodeId != current->predecessorId) continue;
        printf("Node from %d to %d\n", current->nodeId, record->predecessorId);
        current = record;
    }
}

}  // namespace

// Returns the head to keep. An empty list makes the new item the head. On allocation failure the
// payload is dropped and the old head comes back unchanged.
QueueItem *pushQueueBack(QueueItem *head, void *payload) {
    QueueItem *item = static_cast<QueueItem *>(calloc(1, sizeof(QueueItem)));
    if (!item) {
        puts("Could not allocate a queue item");
        return head;
    }
    item->payload = payload;
    QueueItem *tail = lastQueueItem(head);
    if (!tail) return item;
    tail->next = item;
    return head;
}

QueueItem *lastQueueItem(QueueItem *head) {
    while (head && head->next) head = head->next;
    return head;
}

// Frees only the tail item, never its payload, so the payload must be read first. It returns null
// once the list is empty.
QueueItem *popQueueBack(QueueItem *head) {
    if (!head) return nullptr;
    if (!head->next) {
        free(head);
        return nullptr;
    }
    QueueItem *beforeTail = head;
    while (beforeTail->next->next) beforeTail = beforeTail->next;
    free(beforeTail->next);
    beforeTail->next = nullptr;
    return head;
}

// The queue used as a stack (push and pop at the back) gives depth-first order. Returns 1 when the
// goal is taken and 0 otherwise, leaving the states and trace in the globals either way.
int searchPathDepthFirst(PathGraph *graph, PathNode *start, PathNode *goal) {
    releaseDepthSearchTrace();
    gDepthSearchNodeStates = gNodeStates;
    resetNodeStates(&gDepthSearchNodeStates);
    if (!gDepthSearchNodeStates || !graph || !start || !goal) return 0;

    // A start-to-start edge, so the first step records the start as visited, traced and its own
    // predecessor. It lives on this frame, which is safe because the stack is freed before each
    // return.
    PathEdge seed = {start, start, 0, nullptr};
    QueueItem *stack = pushQueueBack(nullptr, &seed);
    while (stack) {
        // The payload is taken before popQueueBack frees its item.
        const PathEdge *taken = static_cast<const PathEdge *>(lastQueueItem(stack)->payload);
        stack = popQueueBack(stack);
        setNodeVisited(gDepthSearchNodeStates, taken->to->id);
        // If a trace step cannot be stored, the search stops and reports no path.
        if (!pushSearchTraceStep(&gDepthSearchTrace, taken->from, taken->to)) break;
        setNodePredecessor(gDepthSearchNodeStates, taken->to->id, taken->from->id);
        if (taken->to == goal) {
            freeQueue(stack);
            return 1;
        }
        for (PathEdge *edge = graph->edges; edge; edge = edge->next) {
            if (!edge->from || !edge->to) continue;
            if (edge->from == taken->to && getNodeVisited(gDepthSearchNodeStates, edge->to->id) == -1)
                stack = pushQueueBack(stack, edge);
        }
    }
    freeQueue(stack);
    return 0;
}

void releaseDepthSearchTrace() {
    freeSearchTrace(gDepthSearchTrace);
    gDepthSearchTrace = nullptr;
    gDepthSearchNodeStates = nullptr;
}

// The first argument is unused. Nodes leave open from the front, each taken node is appended to
// settled, and relaxed remembers which id-edges were already met. All three lists are freed before
// returning 1 or 0.
int findPathDijkstra(void * /*ignored*/, int startId, int goalId) {
    printf("Starting Dijkstra search (%d to %d)\n", DIJKSTRA_SHOWN_START, DIJKSTRA_SHOWN_GOAL);
    PathNodeState *states = gNodeStates;
    resetNodeStates(&states);
    QueueItem *open = nullptr;     // payloads: states, nearest first once sorted
    DistanceRecord *settled = nullptr;
    PathIdEdge *relaxed = nullptr;  // copies of the id-edges met so far
    PathNodeState *startState = findNodeState(states, startId);
    // An unknown start id leaves open empty, so the loop never runs and the failure line is
    // printed.
    if (startState) appendQueue(&open, startState);

    int found = 0;
    while (open && !found) {
        PathNodeState *taken = static_cast<PathNodeState *>(open->payload);
        popQueueFront(&open);
        printf("Searching Node %d\n", taken->nodeId);
        appendDistanceRecord(&settled, taken->nodeId, -1, taken->predecessorId);
        if (taken->nodeId == goalId) {
            printf("Dijkstra search found path to %d", goalId);
            printSettledRoute(settled);
            found = 1;
            break;
        }
        for (const PathIdEdge *edge = gPathGraph.idEdges; edge; edge = edge->next) {
            if (edge->fromId != taken->nodeId) continue;
            PathNodeState *neighbour = findNodeState(states, edge->toId);
            if (!neighbour) continue;
            // The spare word is this search's distance; the start's stays -1, as reset.
            int distance = taken->spare + edge->cost;
            // On the first meeting of an edge the neighbour's distance is set without comparing;
            // later meetings only lower it. Example: taken spare 4 plus cost 3 gives 7.
            if (!containsIdEdge(relaxed, edge)) {
                neighbour->spare = distance;
                neighbour->predecessorId = taken->nodeId;
                appendQueue(&open, neighbour);
                // The copy is prepended. If malloc fails, the edge counts as new again the next
                // time it is met.
                PathIdEdge *copy = static_cast<PathIdEdge *>(malloc(sizeof(PathIdEdge)));
                if (copy) {
                    *copy = *edge;
                    copy->next = relaxed;
                    relaxed = copy;
                }
                drawRelaxedEdge(edge);
            } else if (distance < neighbour->spare) {
                neighbour->spare = distance;
                // The sort swaps payloads only, so setting the predecessor after it changes
                // nothing in the order.
                sortByCost(&open);
                neighbour->predecessorId = taken->nodeId;
            }
        }
    }
    if (!found) puts("Failed to find path (Dijkstra)");
    freeQueue(open);
    freeChain(settled);
    freeChain(relaxed);
    return found;
}

PathNode *findPathNodeById(PathNode *nodes, int nodeId) {
    for (PathNode *node = nodes; node; node = node->next)
        if (node->id == nodeId) return node;
    return nullptr;
}

// Returns the head, which is the new state when the list was empty. On failure the list comes back
// unchanged.
PathNodeState *appendNodeState(PathNodeState *states, int nodeId) {
    appendNodeStateAt(&states, nodeId);
    return states;
}

// Returns the new state, not the head, and fills *head only when the list was empty; prev keeps
// the chain walkable both ways.
PathNodeState *appendNodeStateAt(PathNodeState **head, int nodeId) {
    PathNodeState *state = newNodeState(nodeId);
    if (!state) return nullptr;
    PathNodeState *tail = lastNodeState(*head);
    state->prev = tail;
    if (tail) tail->next = state;
    else *head = state;
    return state;
}

// Relinks the nodes in place without allocating; an empty list stays null.
void reverseTraceList(SearchTraceStep **head) {
    SearchTraceStep *reversed = nullptr;
    for (SearchTraceStep *step = *head; step;) {
        SearchTraceStep *next = step->next;
        step->next = reversed;
        reversed = step;
        step = next;
    }
    *head = reversed;
}

// The payloads are node states; their third word, spare, holds the diagnostic search's distance.
void sortByCost(QueueItem **head) {
    // Bubble sort by spare that swaps payloads, not items, so item pointers stay valid. Equal
    // distances keep their order. Example: 5,2,9 becomes 2,5,9 after one pass, and a second pass
    // with no swap ends it.
    int exchanged = 1;
    while (exchanged) {
        exchanged = 0;
        for (QueueItem *item = *head; item && item->next; item = item->next) {
            const PathNodeState *a = static_cast<const PathNodeState *>(item->payload);
            const PathNodeState *b = static_cast<const PathNodeState *>(item->next->payload);
            if (a->spare <= b->spare) continue;
            void *payload = item->payload;
            item->payload = item->next->payload;
            item->next->payload = payload;
            exchanged = 1;
        }
    }
}

// Only a strictly smaller priority replaces the best, so ties keep the earliest item. Example:
// priorities 4,2,2 give the second item. An empty queue gives null.
QueueItem *findMinDistanceItem(QueueItem *head) {
    QueueItem *best = nullptr;
    int bestPriority = -1;  // -1: nothing taken yet
    for (QueueItem *item = head; item; item = item->next) {
        if (bestPriority != -1 && item->priority >= bestPriority) continue;
        best = item;
        bestPriority = item->priority;
    }
    return best;
}

// Walking the links instead of the items lets removing the head use the same step. An item not in
// the list is neither unlinked nor freed.
void removeQueueItem(QueueItem **head, QueueItem *item) {
    for (QueueItem **link = head; *link; link = &(*link)->next) {
        if (*link != item) continue;
        *link = item->next;
        free(item);
        return;
    }
}

void freeQueue(QueueItem *head) { freeChain(head); }

// Also nulls the caller's head, so it cannot be used after being freed.
void freeQueueList2(QueueItem **head) {
    freeChain(*head);
    *head = nullptr;
}

// Returns the head, which is the new node for an empty list. On failure the list is returned
// unchanged.
ListNode *appendListNode(ListNode *list, int key, void *item) {
    ListNode *node = static_cast<ListNode *>(calloc(1, sizeof(ListNode)));
    if (!node) {
        puts("Could not allocate a list node");
        return list;
    }
    node->key = key;
    node->item = item;
    ListNode *tail = list;
    while (tail && tail->next) tail = tail->next;
    node->prev = tail;
    if (!tail) return node;
    tail->next = node;
    return list;
}

// Returns the new record, not the head, and sets *head only when the list was empty. On failure it
// prints and returns null.
DistanceRecord *appendDistanceRecord(DistanceRecord **head, int nodeId, int spare, int predecessorId) {
    DistanceRecord *record = static_cast<DistanceRecord *>(calloc(1, sizeof(DistanceRecord)));
    if (!record) {
        puts("Could not allocate a distance record");
        return nullptr;
    }
    record->nodeId = nodeId;
    record->spare = spare;
    record->predecessorId = predecessorId;
    DistanceRecord *tail = *head;
    while (tail && tail->next) tail = tail->next;
    record->prev = tail;
    if (tail) tail->next = record;
    else *head = record;
    return record;
}
