// The level's directed path graph and its file "./levels/<name>_Path.path".
#pragma once

#include <SDL.h>

// One node; also the record of a unit's waypoint list (which holds copies).
struct PathNode {
    int id;          // edges name nodes by it; lookups take the first match
    SDL_Rect rect;   // x, y: level px; w, h: extent, only for the debug view
    PathNode *next;
};

// One directed edge from `from` to `to`; an end is NULL when the file names no such node.
struct PathEdge {
    PathNode *to;
    PathNode *from;
    int cost;        // kept from the file; the search does not use it
    PathEdge *next;
};

// An edge of the editing operations, naming its ends by id.
struct PathIdEdge {
    int toId;
    int fromId;
    int cost;
    PathIdEdge *next;
};

struct PathGraph {
    PathNode *nodes;      // file order
    PathIdEdge *idEdges;  // editing operations only; empty in play
    PathEdge *edges;      // file order
    int nodeCount;        // node records read by the last load
};
