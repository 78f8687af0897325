// Path requests served one per frame, the search over the level's path graph, and the waypoint
// lists handed to units.
#pragma once

#include <type_traits>

#include "path/path_graph.h"

struct Unit;

// The search state of one path node; one per node, built when a level is read.
struct PathNodeState {
    int nodeId;
    int visited;        // -1 not yet, 1 visited
    int spare;          // -1 after a reset
    int predecessorId;  // node the last expansion came from; -1 after a reset
    PathNodeState *next;
    PathNodeState *prev;
};
static_assert(std::is_trivial_v<PathNodeState>);

// An item of the request queue (payload a Unit) and of the search's open list (payload a PathEdge).
struct QueueItem {
    QueueItem *next;
    void *payload;
    int priority;  // key of insertQueueByPriority; 0 for appendQueue
};
static_assert(std::is_trivial_v<QueueItem>);

// One expanded edge of a search, newest first.
struct SearchTraceStep {
    PathNode *from;
    PathNode *to;
    SearchTraceStep *next;
};
static_assert(std::is_trivial_v<SearchTraceStep>);

extern PathNodeState *gNodeStates;        // the loaded level's states, in node-list order
extern PathNodeState *gSearchNodeStates;  // the running search's states
extern SearchTraceStep *gSearchTrace;     // the last search's trace
extern QueueItem *gPathRequests;          // units waiting for a route, first served first

// Request queue and service.
QueueItem *appendQueue(QueueItem **head, void *payload);
QueueItem *insertQueueByPriority(QueueItem **head, void *payload, int key);
void popQueueFront(QueueItem **head);  // the queue must not be empty
void servicePathRequest();             // serves the head request; once a frame
// Drops every queued request of the unit without reading it (the unit is being removed).
void dropPathRequests(const Unit *unit);
// Frees every request (level teardown).
void freePathRequests();

// Search states.
PathNodeState *buildNodeStates(const PathNode *nodes, PathNodeState *states);
void resetNodeStates(PathNodeState **head);
void setNodeVisited(PathNodeState *states, int nodeId);
void setNodePredecessor(PathNodeState *states, int nodeId, int predecessorId);
int getNodeVisited(PathNodeState *states, int nodeId);  // 1 when no state has the id
void freeNodeStates(PathNodeState **head);

// Indexes the graph and states by node id for searchPath (the level reader calls it once both
// are built); 1 when it could not be allocated, and searches then walk the lists. Freed by
// freePathIndex, clearPathGraph, or freeNodeStates of the indexed states.
int buildPathIndex(const PathGraph *graph, PathNodeState *states);
void freePathIndex();

// 1 when the index shows that searchPath from start could never reach goal, so that a request
// can fail at once as the search would; 0 when it might, or when there is no index for graph.
int searchCannotReach(const PathGraph *graph, const PathNode *start, const PathNode *goal);

// The search from start to goal: 1 when the goal was reached. Leaves the trace in gSearchTrace.
int searchPath(PathGraph *graph, PathNode *start, PathNode *goal);
SearchTraceStep *pushSearchTraceStep(SearchTraceStep **head, PathNode *from, PathNode *to);
void freeSearchTrace(SearchTraceStep *first);
void releaseSearchTrace();

// Waypoint lists.
PathNode *removeWaypoint(PathNode *head, PathNode *node);
void freeWaypointList(PathNode **head);

// Operations that no path of the game calls: a depth-first search, a diagnostic Dijkstra search
// over the id-edge list, and list helpers.

// A doubly linked node holding a key and an item it does not own.
struct ListNode {
    int key;
    void *item;
    ListNode *next;
    ListNode *prev;
};
static_assert(std::is_trivial_v<ListNode>);

// A node settled by the diagnostic search, doubly linked in settling order.
struct DistanceRecord {
    int nodeId;
    int spare;          // -1
    int predecessorId;  // node it was reached from; -1 for none
    DistanceRecord *next;
    DistanceRecord *prev;
};
static_assert(std::is_trivial_v<DistanceRecord>);

int searchPathDepthFirst(PathGraph *graph, PathNode *start, PathNode *goal);
void releaseDepthSearchTrace();
int findPathDijkstra(void *ignored, int startId, int goalId);
QueueItem *pushQueueBack(QueueItem *head, void *payload);
QueueItem *lastQueueItem(QueueItem *head);
QueueItem *popQueueBack(QueueItem *head);
PathNodeState *findNodeState(PathNodeState *states, int nodeId);
PathNode *findPathNodeById(PathNode *nodes, int nodeId);
PathNodeState *appendNodeState(PathNodeState *states, int nodeId);
PathNodeState *appendNodeStateAt(PathNodeState **head, int nodeId);
void reverseTraceList(SearchTraceStep **head);
void sortByCost(QueueItem **head);
QueueItem *findMinDistanceItem(QueueItem *head);
void removeQueueItem(QueueItem **head, QueueItem *item);
void freeQueue(QueueItem *head);
void freeQueueList2(QueueItem **head);
ListNode *appendListNode(ListNode *list, int key, void *item);  // returns the head
DistanceRecord *appendDistanceRecord(DistanceRecord **head, int nodeId, int spare, int predecessorId);
