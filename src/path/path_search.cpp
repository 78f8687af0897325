// Search states of the path graph's nodes.
#include "path/path_search.h"

#include <cstdlib>

PathNodeState *gNodeStates;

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

void freeNodeStates(PathNodeState **head) {
    PathNodeState *state = *head;
    while (state) {
        PathNodeState *next = state->next;
        free(state);
        state = next;
    }
    *head = nullptr;
}
