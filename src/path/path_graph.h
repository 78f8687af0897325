// The level's directed path graph and its file "./levels/<name>_Path.path".
#pragma once

#include <SDL.h>

#include <type_traits>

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

static_assert(std::is_trivial_v<PathNode>);
static_assert(std::is_trivial_v<PathEdge>);
static_assert(std::is_trivial_v<PathIdEdge>);
static_assert(std::is_trivial_v<PathGraph>);

// Bytes of every node and edge record of the path file; its count word is 4 bytes.
const int PATH_RECORD_SIZE = 16;

// Releases the graph, then reads "./levels/" + gLevel.name + "_Path.path" into it. A missing
// file, or a level name holding '/' or '\', leaves the graph empty.
void loadPathGraph(PathGraph *graph);

// Frees the three lists and zeroes the header; safe on an empty graph.
void clearPathGraph(PathGraph *graph);

// Debug overlays: the node image at every node inside the view, then a line per edge.
void drawPathNodes(const PathNode *head);
void drawPathEdges(const PathEdge *head);

// Editing operations of a graph editor; no path of the game calls them.
void savePathGraph(const PathGraph *graph);  // "<gLevel.name>_Path.path" in the working directory
PathNode *appendPathNode(PathNode *head, Uint32 position, int id, Uint32 extent);  // x low half, y high
PathNode *appendEditorNode(PathNode *head, Sint16 x, Sint16 y, int id);
PathNode *appendPathNodeCopy(PathNode *head, const PathNode *node);
PathNode *appendPathNodeCopy3(PathNode **head, const PathNode *node);
PathNode *pushPathNodeCopy(PathNode **head, const PathNode *node);
PathIdEdge *appendBidirectionalEdges(const PathNode *items, PathIdEdge *idEdges);
int containsIdEdge(const PathIdEdge *list, const PathIdEdge *pair);
int containsNodeId(const PathNode *list, int id);
PathNode *findItemById(PathNode **head, int id);
PathNode *findNearestPathNode(PathNode *list, int x, int y);
void clearPathGraphHeader(PathGraph *graph);
