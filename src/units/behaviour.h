// The small state machine that units, buildings and teams all act through.
#pragma once

#include <SDL.h>

#include <type_traits>

struct Building;
struct PathNode;
struct Tile;
struct Unit;

// Called once a frame by the world tick as handler(owner, record's target). The owner is the
// Unit, Building or Team whose record it is; the handler casts it on its first line. A handler
// changes state only through setBehaviour or initBehaviour; one installed during a frame first
// runs at the owner's next call.
typedef void (*BehaviourHandler)(void *owner, void *argument);

// Role of a unit, counted by the team AI's strategy.
enum UnitRole {
    ROLE_NONE = 1,
    ROLE_CAPTURE = 2,  // capturing a home base, or guarding
    ROLE_ATTACK = 3,
    ROLE_ESCORT = 4,
};

// Anything added here must be handled by initBehaviour (reset values) and, if it refers to a
// world object, by the forget passes of units/unit.h.
struct Behaviour {
    Tile *tileTarget;               // home base to capture, or destructible tile under attack
    Unit *unitTarget;               // unit under attack or being escorted
    Building *buildingTarget;       // building under attack, or the Citadel repairing the unit
    int autoFire;                   // 1: the unit fires automatically each frame
    int standing;                   // 1: a standing order (spawner units, towers at creation)
    BehaviourHandler handler;       // NULL: idle
    BehaviourHandler prevHandler;   // buildings: the start handler restored after a repair
    BehaviourHandler standingHandler;  // a spawner unit's order, reinstalled whenever it is idle
    int sabotageTime;               // game time (ms) of the last sabotage step; -1 not started
    Uint32 lastMoveTime;            // game time (ms) of the last movement that hit no tile
    Uint32 lastHitTime;             // buildings: game time (ms) of the last full-damage hit
    int repairTime;                 // game time (ms) of the last repair step; -1 not started
    int role;                       // UnitRole
    int needsPath;                  // 1 while a path request for the owner is queued
    SDL_Rect pathDest;              // level px: destination of the next path request
    PathNode *waypoints;            // owned copies of graph nodes, next waypoint first
    void *target;                   // argument passed to the handler
};
static_assert(std::is_trivial_v<Behaviour>);

// Stores the handler and returns the record; changes nothing else.
Behaviour *setBehaviour(Behaviour *record, BehaviourHandler handler);

// Frees the waypoints and resets every field but standing, standingHandler and pathDest.
void initBehaviour(Behaviour *record);
