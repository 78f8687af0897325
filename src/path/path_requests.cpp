// The queue of units waiting for a route, served one request a frame, and the queue operations
// the search's open list shares with it.
#include <cstdio>
#include <cstdlib>

#include "path/path_search.h"
#include "units/unit.h"
#include "world/level.h"

QueueItem *gPathRequests;

namespace {

QueueItem *newQueueItem(void *payload, int priority) {
    QueueItem *item = static_cast<QueueItem *>(malloc(sizeof(QueueItem)));
    if (!item) {
        puts("Could not allocate a queue item");
        return nullptr;
    }
    item->next = nullptr;
    item->payload = payload;
    item->priority = priority;
    return item;
}

// Squared distance between two level points, px²; wide, since a damaged graph may hold any 16-bit
// position.
Sint64 squaredDistance(int ax, int ay, int bx, int by) {
    Sint64 dx = (Sint64)ax - bx;
    Sint64 dy = (Sint64)ay - by;
    return dx * dx + dy * dy;
}

// Copies of the route's nodes, start first. The trace runs newest first; following each node back
// to the step that reached it gives the route in reverse, so pushing at the head puts it in order.
// The seed step, start to start, is met last and puts the start node in twice.
void buildWaypoints(Behaviour *record) {
    freeWaypointList(&record->waypoints);  // already empty: the request freed it
    const PathNode *current = gSearchTrace->to;
    pushPathNodeCopy(&record->waypoints, current);
    for (const SearchTraceStep *step = gSearchTrace; step; step = step->next) {
        if (step->to->id != current->id) continue;
        current = step->from;
        pushPathNodeCopy(&record->waypoints, current);
    }
}

}  // namespace

QueueItem *appendQueue(QueueItem **head, void *payload) {
    QueueItem *item = newQueueItem(payload, 0);
    if (!item) return nullptr;
    QueueItem **link = head;
    while (*link) link = &(*link)->next;
    *link = item;
    return item;
}

QueueItem *insertQueueByPriority(QueueItem **head, void *payload, int key) {
    QueueItem *item = newQueueItem(payload, key);
    if (!item) return nullptr;
    // After every equal key too, so that equal keys are served in the order they came.
    QueueItem **link = head;
    while (*link && (*link)->priority <= key) link = &(*link)->next;
    item->next = *link;
    *link = item;
    return item;
}

void popQueueFront(QueueItem **head) {
    QueueItem *item = *head;
    if (!item) return;
    *head = item->next;
    free(item);
}

void Unit::requestPath() {
    freeWaypointList(&behaviour.waypoints);
    behaviour.needsPath = 1;
    if (!appendQueue(&gPathRequests, this)) behaviour.needsPath = 0;  // nothing queued, nothing to wait for
}

void servicePathRequest() {
    if (!gPathRequests) return;
    Unit *unit = static_cast<Unit *>(gPathRequests->payload);
    if (!unit) {
        puts("Failed to make a path NULL");
        popQueueFront(&gPathRequests);
        return;
    }
    Behaviour *record = &unit->behaviour;
    PathNode *start = findNearestPathNode(gPathGraph.nodes, unit->rect.x, unit->rect.y);
    PathNode *goal = findNearestPathNode(gPathGraph.nodes, record->pathDest.x, record->pathDest.y);
    if (unit->deathState != 0 || record->needsPath == 0 || !gNodeStates || !start || !goal) {
        printf(" %.*s Failed to make a path, could be because unit is destroyed or does not need the path anymore\n",
               (int)sizeof unit->name, unit->name);
        popQueueFront(&gPathRequests);
        return;
    }

    const int destX = record->pathDest.x, destY = record->pathDest.y;
    if (squaredDistance(goal->rect.x, goal->rect.y, destX, destY) >
        squaredDistance(unit->rect.x, unit->rect.y, destX, destY)) {
        // The graph would only lead the unit away from where it is going.
        record->needsPath = 0;
        popQueueFront(&gPathRequests);
        return;
    }

    // A goal the search cannot reach fails as the search would have failed, without its work.
    if (searchCannotReach(&gPathGraph, start, goal) || !searchPath(&gPathGraph, start, goal) || !gSearchTrace) {
        record->needsPath = 0;
        popQueueFront(&gPathRequests);
        printf("%.*s failed make path at %d %d to %d %d\n", (int)sizeof unit->name, unit->name, start->rect.x,
               start->rect.y, goal->rect.x, goal->rect.y);
        releaseSearchTrace();
        return;
    }
    buildWaypoints(record);
    releaseSearchTrace();
    record->needsPath = 0;
    popQueueFront(&gPathRequests);
}

void dropPathRequests(const Unit *unit) {
    // Compares the payload only: the unit may already be half torn down.
    for (QueueItem **link = &gPathRequests; *link;) {
        QueueItem *item = *link;
        if (item->payload == unit) {
            *link = item->next;
            free(item);
        } else {
            link = &item->next;
        }
    }
}

void freePathRequests() {
    while (gPathRequests) popQueueFront(&gPathRequests);
}
