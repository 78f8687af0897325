// The behaviour record's two state changes.
#include "units/behaviour.h"

#include "game/clock.h"
#include "path/path_search.h"

// Targets, waypoints, role and argument are left as they were, so the caller sets them separately.
Behaviour *setBehaviour(Behaviour *record, BehaviourHandler handler) {
    record->handler = handler;
    return record;
}

void initBehaviour(Behaviour *record) {
    // The waypoint list is freed before the pointer fields are cleared. Both timers take the
    // current game time, so elapsed-time checks count from this reset.
    freeWaypointList(&record->waypoints);
    record->tileTarget = nullptr;
    record->unitTarget = nullptr;
    record->buildingTarget = nullptr;
    record->autoFire = 0;
    record->handler = nullptr;
    record->prevHandler = nullptr;
    record->sabotageTime = -1;
    record->lastMoveTime = gGameTime;
    record->lastHitTime = gGameTime;
    record->repairTime = -1;
    record->role = ROLE_NONE;
    record->needsPath = 0;
    record->target = nullptr;
}
