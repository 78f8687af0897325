// Search states of the path graph's nodes.
#pragma once

#include <type_traits>

#include "path/path_graph.h"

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

extern PathNodeState *gNodeStates;  // the loaded level's states, in node-list order

// Appends a fresh state {id, -1, -1, -1} per node at the tail of states; returns the head.
PathNodeState *buildNodeStates(const PathNode *nodes, PathNodeState *states);

// Frees every state and clears the head.
void freeNodeStates(PathNodeState **head);
