// Path graphs built by hand for the search and request tests, with every path list empty before
// and after each test.
#pragma once

#include <cstdlib>
#include <vector>

#include "path/path_search.h"
#include "shell/settings.h"
#include "world/level.h"

struct NodeSpec {
    int id;
    int x, y;  // level px
};

// A directed edge by node ids; an id no node has leaves that end empty, as the file reader does.
struct EdgeSpec {
    int from, to;
    int cost;
};

struct PathFixture {
    int savedSearchType;

    PathFixture() : savedSearchType(gSettings.searchType) {
        clearPaths();
        gSettings.searchType = 1;
    }

    ~PathFixture() {
        clearPaths();
        gSettings.searchType = savedSearchType;
    }

    static void clearPaths() {
        releaseSearchTrace();
        clearPathGraph(&gPathGraph);
        freeNodeStates(&gNodeStates);
        freePathRequests();
    }

    // Replaces the level's graph; the node states are built as the level reader builds them.
    static void build(const std::vector<NodeSpec> &nodes, const std::vector<EdgeSpec> &edges) {
        clearPaths();
        for (const NodeSpec &spec : nodes)
            gPathGraph.nodes = appendEditorNode(gPathGraph.nodes, (Sint16)spec.x, (Sint16)spec.y, spec.id);
        PathEdge **tail = &gPathGraph.edges;
        for (const EdgeSpec &spec : edges) {
            PathEdge *edge = static_cast<PathEdge *>(calloc(1, sizeof(PathEdge)));
            edge->from = findItemById(&gPathGraph.nodes, spec.from);
            edge->to = findItemById(&gPathGraph.nodes, spec.to);
            edge->cost = spec.cost;
            *tail = edge;
            tail = &edge->next;
        }
        gNodeStates = buildNodeStates(gPathGraph.nodes, gNodeStates);
    }

    static PathNode *node(int id) { return findItemById(&gPathGraph.nodes, id); }

    static std::vector<int> ids(const PathNode *list) {
        std::vector<int> result;
        for (const PathNode *node = list; node; node = node->next) result.push_back(node->id);
        return result;
    }
};
