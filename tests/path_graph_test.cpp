// The path graph file: decoding, odd counts, reloading, saving, the debug overlays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "level_fixture.h"
#include "render/camera.h"

namespace {

// Builds the four bytes of a word least significant first; the char cast keeps the low eight bits
// of each shift, so 0x01020304 gives the bytes 04 03 02 01.
std::string le32(Uint32 v) {
    std::string bytes;
    for (int i = 0; i < 4; i++) bytes += (char)(v >> (8 * i));
    return bytes;
}

// A node record is four words, sixteen bytes. Each coordinate goes through Uint16 before packing,
// so a negative x such as -20 becomes 0xFFEC and stays in the low half instead of filling the y
// half with sign bits. The fourth word is a filler that no assertion reads back.
std::string node(int id, int x, int y, int w = 0, int h = 0) {
    return le32((Uint32)id) + le32((Uint32)(Uint16)x | (Uint32)(Uint16)y << 16) +
           le32((Uint32)(Uint16)w | (Uint32)(Uint16)h << 16) + le32(0xDEADBEEF);
}

// The record holds the target id before the source id, so edge(2, 1, 1) is the edge from node 1 to
// node 2.
std::string edge(int to, int from, int cost) { return le32((Uint32)to) + le32((Uint32)from) + le32((Uint32)cost) + le32(7); }

int countNodes() {
    int n = 0;
    for (const PathNode *p = gPathGraph.nodes; p; p = p->next) n++;
    return n;
}

int countEdges() {
    int n = 0;
    for (const PathEdge *e = gPathGraph.edges; e; e = e->next) n++;
    return n;
}

// Each edge adds 0, 1 or 2, one for each end the reader could not resolve to a node.
int countEmptyEnds() {
    int n = 0;
    for (const PathEdge *e = gPathGraph.edges; e; e = e->next) n += !e->to + !e->from;
    return n;
}

// The reader builds its file name from gLevel.name, so the name "G" makes it read
// levels/G_Path.path.
void loadGraph(const std::string &bytes) {
    strcpy(gLevel.name, "G");
    writeFile("levels/G_Path.path", bytes);
    loadPathGraph(&gPathGraph);
}

struct GraphCase {
    const char *label;
    std::string bytes;
    int nodes;
    int edges;
    int emptyEnds;
};

// Records are sixteen bytes, and the header count sets how many are read as nodes. With a count of
// 5, the two node records and two edge records make four full records, all read as nodes before
// the file ends, so 4 nodes and 0 edges. With a count of 0 or -3, every record is an edge whose
// ids name no node, so each edge has two empty ends.
TEST(PathGraph, CasesOfTheFile) {
    const std::string twoNodes = node(1, 100, 40) + node(2, 300, 40);
    const GraphCase cases[] = {
        {"count 0 only", le32(0), 0, 0, 0},
        {"count 0 then edges: every end empty", le32(0) + edge(1, 2, 1) + edge(2, 1, 1), 0, 2, 4},
        {"N nodes then M edges", le32(2) + twoNodes + edge(2, 1, 1) + edge(1, 2, 1) + edge(2, 2, 5), 2, 3, 0},
        {"count larger than the records: edges read as nodes", le32(5) + twoNodes + edge(2, 1, 1) + edge(1, 2, 1), 4,
         0, 0},
        {"negative count reads no node", le32((Uint32)-3) + edge(2, 1, 1), 0, 1, 2},
        {"huge count allocates nothing up front", le32(0x7FFFFFFF) + twoNodes, 2, 0, 0},
        {"file ends inside the nodes", le32(3) + twoNodes + "\x01\x02", 2, 0, 0},
        {"trailing partial edge is ignored", le32(2) + twoNodes + edge(2, 1, 1) + "\x01\x02\x03", 2, 1, 0},
        {"edge naming a missing id keeps an empty end", le32(2) + twoNodes + edge(9, 1, 1), 2, 1, 1},
        {"no count at all", "\x01", 0, 0, 0},
    };
    for (const GraphCase &c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh fixture for each case, so no case sees the graph the previous one loaded.
        LevelFixture fixture;
        loadGraph(c.bytes);
        EXPECT_EQ(countNodes(), c.nodes);
        // nodeCount must match the records actually read, not the count in the header.
        EXPECT_EQ(gPathGraph.nodeCount, c.nodes);
        EXPECT_EQ(countEdges(), c.edges);
        EXPECT_EQ(countEmptyEnds(), c.emptyEnds);
    }
}

TEST(PathGraph, RecordsDecodeLittleEndianFieldByField) {
    LevelFixture fixture;
    // A height of 65535 must come back unchanged, so h is read unsigned, while y = 32000 and x =
    // -20 fit the signed fields. The cost -4 has to survive the trip through a Uint32.
    loadGraph(le32(3) + node(7, -20, 32000, 6, 65535) + node(8, 5, 6) + node(7, 1, 1) + edge(8, 7, -4));
    const PathNode *first = gPathGraph.nodes;
    EXPECT_EQ(first->id, 7);
    EXPECT_EQ(first->rect.x, -20);
    EXPECT_EQ(first->rect.y, 32000);
    EXPECT_EQ(first->rect.w, 6);
    EXPECT_EQ(first->rect.h, 65535);
    const PathEdge *e = gPathGraph.edges;
    // Node 8 is the second record, so its edge end must point at the second list entry.
    EXPECT_EQ(e->to, first->next);
    EXPECT_EQ(e->from, first);  // duplicate ids resolve to the first in file order
    EXPECT_EQ(e->cost, -4);
}

TEST(PathGraph, LoadingTwiceKeepsOneCopy) {
    LevelFixture fixture;
    const std::string bytes = le32(2) + node(1, 100, 40) + node(2, 300, 40) + edge(2, 1, 1) + edge(1, 2, 1);
    loadGraph(bytes);
    // A second load of the same file must replace the graph, not append to it: 2 nodes, not 4.
    loadPathGraph(&gPathGraph);
    EXPECT_EQ(countNodes(), 2);
    EXPECT_EQ(gPathGraph.nodeCount, 2);
    EXPECT_EQ(countEdges(), 2);
}

TEST(PathGraph, MissingFileLeavesTheGraphEmpty) {
    LevelFixture fixture;
    // Loads a graph first, so the failed load below has one it must clear.
    loadGraph(le32(1) + node(1, 0, 0));
    strcpy(gLevel.name, "Absent");
    testing::internal::CaptureStdout();
    loadPathGraph(&gPathGraph);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not read a path for level Absent\n");
    EXPECT_EQ(gPathGraph.nodes, nullptr);
    EXPECT_EQ(gPathGraph.nodeCount, 0);
}

TEST(PathGraph, SavedGraphReadsBackWithItsEditingEdges) {
    LevelFixture fixture;
    strcpy(gLevel.name, "Saved");
    PathGraph graph = {};
    graph.nodes = appendEditorNode(graph.nodes, 10, -20, 1);
    // This append takes packed words: x 300 in the low half and y 40 in the high half, then a 6 by
    // 6 size.
    graph.nodes = appendPathNode(graph.nodes, 300u | 40u << 16, 2, 6u | 6u << 16);
    graph.nodes = appendEditorNode(graph.nodes, 500, 40, 3);
    graph.idEdges = appendBidirectionalEdges(graph.nodes, graph.idEdges);
    testing::internal::CaptureStdout();
    savePathGraph(&graph);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Saving nodes of size 16\nSaving edges of size 16\n");
    std::string bytes = readFile("Saved_Path.path");
    // Four header bytes, three node records and six id-edge records of sixteen bytes each: 148
    // bytes.
    ASSERT_EQ(bytes.size(), 4u + 3 * 16 + 6 * 16);
    // Bytes 16 to 19 are the last word of the first node record, which starts right after the
    // four-byte count.
    EXPECT_EQ(bytes.substr(16, 4), std::string(4, '\0'));  // link words are written as 0

    // The pairs: the first item with itself, then each item with the one before, both ways.
    const int expected[][2] = {{1, 1}, {1, 1}, {2, 1}, {1, 2}, {3, 2}, {2, 3}};  // {to, from}
    int i = 0;
    for (const PathIdEdge *e = graph.idEdges; e; e = e->next, i++) {
        EXPECT_EQ(e->toId, expected[i][0]);
        EXPECT_EQ(e->fromId, expected[i][1]);
        EXPECT_EQ(e->cost, 1);
    }
    // The fields are {toId, fromId, cost, next}. The stored edge has cost 1 and the probe cost 0,
    // yet it is found, so only the ids are compared.
    PathIdEdge pair = {3, 2, 0, nullptr};
    EXPECT_EQ(containsIdEdge(graph.idEdges, &pair), 1);
    pair = {3, 1, 0, nullptr};
    EXPECT_EQ(containsIdEdge(graph.idEdges, &pair), 0);

    // Moves the file to where loadPathGraph looks for a level named Saved.
    rename("Saved_Path.path", "levels/Saved_Path.path");
    loadPathGraph(&gPathGraph);
    ASSERT_EQ(countNodes(), 3);
    EXPECT_EQ(gPathGraph.nodes->rect.y, -20);
    EXPECT_EQ(gPathGraph.nodes->next->rect.w, 6);
    EXPECT_EQ(countEdges(), 6);
    // Every saved id names a saved node, so the reload resolves all twelve ends.
    EXPECT_EQ(countEmptyEnds(), 0);
    clearPathGraph(&graph);
    EXPECT_EQ(graph.nodes, nullptr);
    EXPECT_EQ(graph.idEdges, nullptr);
}

TEST(PathGraph, ListHelpers) {
    PathNode *list = nullptr;
    list = appendEditorNode(list, 0, 0, 4);
    list = appendEditorNode(list, 100, 0, 5);
    list = appendEditorNode(list, -100, 0, 6);  // as near to the origin's right as 5 is
    EXPECT_EQ(findNearestPathNode(list, 50, 0)->id, 4);  // a tie keeps the earlier node
    // At x = 51, node 5 is 49 away and node 4 is 51 away, so node 5 wins.
    EXPECT_EQ(findNearestPathNode(list, 51, 0)->id, 5);
    EXPECT_EQ(findNearestPathNode(nullptr, 0, 0), nullptr);
    EXPECT_EQ(containsNodeId(list, 6), 1);
    EXPECT_EQ(containsNodeId(list, 7), 0);
    EXPECT_EQ(findItemById(&list, 5), list->next);
    PathNode *copies = nullptr;
    // A push puts its copy at the front and appendPathNodeCopy3 puts it at the end, so the copies
    // read 5, 4, 6.
    pushPathNodeCopy(&copies, list);
    pushPathNodeCopy(&copies, list->next);
    appendPathNodeCopy3(&copies, list->next->next);
    EXPECT_EQ(copies->id, 5);
    EXPECT_EQ(copies->next->id, 4);
    EXPECT_EQ(copies->next->next->id, 6);
    EXPECT_NE(copies->next, list);  // copies, never the graph's own nodes
    // Wraps the bare list in a graph so that clearPathGraph frees it.
    PathGraph graph = {list, nullptr, nullptr, 3};
    clearPathGraph(&graph);
    PathGraph copyGraph = {copies, nullptr, nullptr, 0};
    clearPathGraph(&copyGraph);
}

TEST(PathGraph, NodeStatesFollowTheNodeList) {
    LevelFixture fixture;
    // The ids are deliberately out of order; the states must keep file order, not sort by id.
    loadGraph(le32(3) + node(4, 0, 0) + node(9, 0, 0) + node(2, 0, 0));
    gNodeStates = buildNodeStates(gPathGraph.nodes, gNodeStates);
    const int ids[] = {4, 9, 2};
    const PathNodeState *previous = nullptr;
    const PathNodeState *state = gNodeStates;
    for (int id : ids) {
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->nodeId, id);
        EXPECT_EQ(state->visited, -1);
        EXPECT_EQ(state->spare, -1);
        EXPECT_EQ(state->predecessorId, -1);
        EXPECT_EQ(state->prev, previous);
        previous = state;
        state = state->next;
    }
    EXPECT_EQ(state, nullptr);
    freeNodeStates(&gNodeStates);
    EXPECT_EQ(gNodeStates, nullptr);
}

TEST(PathGraph, NodeOnTheViewsLeftEdgeIsNotDrawnOnePixelInsideIs) {
    LevelFixture fixture;
    gBeamImage = makeSurface(6, 6, 255, 255, 255);
    // With the camera at x = 100, y = 100, node 1 lands on screen at (0, 50) and node 2 at (1,
    // 80), which are the pixels checked below.
    gCamera = {100, 100, 320, 240};
    SDL_FillRect(gScreen, nullptr, 0);
    PathNode *nodes = nullptr;
    nodes = appendEditorNode(nodes, 100, 150, 1);  // exactly on the left border
    nodes = appendEditorNode(nodes, 101, 180, 2);  // one pixel inside
    drawPathNodes(nodes);
    Uint32 black = SDL_MapRGB(gScreen->format, 0, 0, 0);
    EXPECT_EQ(pixelAt(gScreen, 0, 50), black);
    EXPECT_NE(pixelAt(gScreen, 1, 80), black);
    PathGraph graph = {nodes, nullptr, nullptr, 2};
    clearPathGraph(&graph);
    SDL_FreeSurface(gBeamImage);
    gBeamImage = nullptr;
    // Puts the camera back at the origin, because gCamera is a global that later tests read.
    gCamera = {0, 0, 320, 240};
}

}  // namespace
