// The path graph file: fixed 16-byte little-endian records read and written field by field.
#include "path/path_graph.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "path/path_search.h"
#include "render/camera.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "world/level.h"
#include "world/tiles.h"

namespace {

// 71 bytes: a level name longer than 51 characters no longer fits, which loadPathGraph detects
// from snprintf's result.
const int PATH_NAME_SIZE = 9 + 51 + 10 + 1;  // "./levels/" + level name + "_Path.path"
const int EDGE_LINE_SIZE = 2;                 // brush of the debug edge lines, px

// Assembled unsigned, then converted: the bytes FF FF FF FF read as -1.
Sint32 readLe32(const unsigned char *bytes) {
    Uint32 value = (Uint32)bytes[0] | (Uint32)bytes[1] << 8 | (Uint32)bytes[2] << 16 | (Uint32)bytes[3] << 24;
    return (Sint32)value;
}

Uint16 readLe16(const unsigned char *bytes) { return (Uint16)(bytes[0] | bytes[1] << 8); }

void writeLe32(unsigned char *bytes, Uint32 value) {
    bytes[0] = (unsigned char)value;
    bytes[1] = (unsigned char)(value >> 8);
    bytes[2] = (unsigned char)(value >> 16);
    bytes[3] = (unsigned char)(value >> 24);
}

void writeLe16(unsigned char *bytes, Uint16 value) {
    bytes[0] = (unsigned char)value;
    bytes[1] = (unsigned char)(value >> 8);
}

// calloc zeroes next, id and rect, so a node that fails to be filled in still ends a list.
PathNode *newNode() { return static_cast<PathNode *>(calloc(1, sizeof(PathNode))); }

PathNode *lastNode(PathNode *head) {
    while (head && head->next) head = head->next;
    return head;
}

PathNode *firstNodeWithId(PathNode *head, int id) {
    for (PathNode *node = head; node; node = node->next)
        if (node->id == id) return node;
    return nullptr;
}

// The first node of each id among the nodes read so far, for joining the edges to their ends
// without walking the node list for each end. Open addressing; grows at half full.
struct NodeTable {
    PathNode **slots;  // NULL: free
    Uint32 mask;       // slot count - 1
    Uint32 used;
};

Uint32 nodeSlot(int id) { return ((Uint32)id * 2654435761u) >> 7; }

// Linear probing from the hashed slot; the loop always ends because rememberNode keeps at least
// half of the slots free. It returns the slot holding id, or the free slot where id would go.
PathNode **findNodeSlot(const NodeTable *table, int id) {
    for (Uint32 i = nodeSlot(id) & table->mask;; i = (i + 1) & table->mask)
        if (!table->slots[i] || table->slots[i]->id == id) return &table->slots[i];
}

// Adds the node unless its id is known. 1 when the table could not grow: it is then dropped,
// and ends are found by walking the list.
int rememberNode(NodeTable *table, PathNode *node) {
    if (!table->slots) return 1;
    // Grows before the insert that would pass half full: 256 slots hold up to 128 nodes, and
    // adding a node while 128 are in use doubles the table first.
    if (2 * (table->used + 1) > table->mask + 1) {
        // 256 slots with mask 255 become 512 slots with mask 511; the used count carries over.
        NodeTable grown = {static_cast<PathNode **>(calloc(2 * ((size_t)table->mask + 1), sizeof(PathNode *))),
                           2 * table->mask + 1, table->used};
        if (!grown.slots) {
            // The old table is freed and zeroed, so nodeWithId from then on walks the node list;
            // the nodes already linked stay in it.
            free(table->slots);
            *table = NodeTable();
            return 1;
        }
        for (Uint32 i = 0; i <= table->mask; i++)
            if (table->slots[i]) *findNodeSlot(&grown, table->slots[i]->id) = table->slots[i];
        free(table->slots);
        *table = grown;
    }
    PathNode **slot = findNodeSlot(table, node->id);
    // A repeated id keeps its first node, the same one firstNodeWithId would find.
    if (!*slot) {
        *slot = node;
        table->used++;
    }
    return 0;
}

// An id with no node gives nullptr on both paths, since a free slot is NULL.
PathNode *nodeWithId(const NodeTable *table, PathNode *head, int id) {
    if (!table->slots) return firstNodeWithId(head, id);
    return *findNodeSlot(table, id);
}

// A level name with a path separator would let a level file name a path outside "./levels/".
int nameIsSafe(const char *name) { return !strchr(name, '/') && !strchr(name, '\\'); }

}  // namespace

void clearPathGraph(PathGraph *graph) {
    // The index is freed before the nodes it points into, and the header is reset last, leaving an
    // empty graph ready for another load.
    freePathIndex();  // it points into the lists
    for (PathNode *node = graph->nodes; node;) {
        PathNode *next = node->next;
        free(node);
        node = next;
    }
    for (PathIdEdge *edge = graph->idEdges; edge;) {
        PathIdEdge *next = edge->next;
        free(edge);
        edge = next;
    }
    for (PathEdge *edge = graph->edges; edge;) {
        PathEdge *next = edge->next;
        free(edge);
        edge = next;
    }
    clearPathGraphHeader(graph);
}

void loadPathGraph(PathGraph *graph) {
    clearPathGraph(graph);
    char path[PATH_NAME_SIZE];
    // snprintf returns the length it needed, so a result of 71 or more means the name was cut and
    // the file is not opened.
    int fits = snprintf(path, sizeof path, "./levels/%s_Path.path", gLevel.name) < (int)sizeof path;
    FILE *file = fits && nameIsSafe(gLevel.name) ? fopen(path, "rb") : nullptr;
    if (!file) {
        printf("Could not read a path for level %s\n", gLevel.name);
        return;
    }
    puts("Loading nodes");
    unsigned char record[PATH_RECORD_SIZE];
    Sint32 count = 0;
    // A file shorter than 4 bytes leaves the count at 0; a negative count reads no nodes.
    if (fread(record, 1, 4, file) == 4) count = readLe32(record);

    // Nodes are read one record at a time up to the count, so a huge count costs nothing.
    const Uint32 FIRST_TABLE_SLOTS = 256;
    // If this calloc fails, slots is NULL and rememberNode and nodeWithId fall back to the node
    // list.
    NodeTable table = {static_cast<PathNode **>(calloc(FIRST_TABLE_SLOTS, sizeof(PathNode *))), FIRST_TABLE_SLOTS - 1, 0};
    PathNode *tail = nullptr;
    for (Sint32 read = 0; read < count; read++) {
        // Stops at the first short record or failed allocation, keeping the nodes read so far.
        if (fread_unlocked(record, 1, PATH_RECORD_SIZE, file) != (size_t)PATH_RECORD_SIZE) break;
        PathNode *node = static_cast<PathNode *>(malloc(sizeof(PathNode)));
        if (!node) break;
        node->next = nullptr;
        node->id = readLe32(record);
        // The 16-bit fields are read unsigned and stored in x and y as signed, so 0xFFFF becomes
        // -1; bytes 12 to 15 are not read.
        node->rect.x = (Sint16)readLe16(record + 4);
        node->rect.y = (Sint16)readLe16(record + 6);
        node->rect.w = readLe16(record + 8);
        node->rect.h = readLe16(record + 10);
        // The tail pointer keeps the file's order without walking the list for each node.
        if (tail) tail->next = node;
        else graph->nodes = node;
        tail = node;
        // Counts from the 0 that clearPathGraph left.
        graph->nodeCount++;
        rememberNode(&table, node);
    }

    PathEdge *edgeTail = nullptr;
    // Every remaining whole record is an edge; a partial record at the end is ignored.
    while (fread_unlocked(record, 1, PATH_RECORD_SIZE, file) == (size_t)PATH_RECORD_SIZE) {
        PathEdge *edge = static_cast<PathEdge *>(malloc(sizeof(PathEdge)));
        if (!edge) break;
        edge->next = nullptr;
        // The destination id comes first, then the source, the same order savePathGraph writes. An
        // id with no node leaves that end NULL, which drawPathEdges skips.
        edge->to = nodeWithId(&table, graph->nodes, readLe32(record));
        edge->from = nodeWithId(&table, graph->nodes, readLe32(record + 4));
        edge->cost = readLe32(record + 8);
        if (edgeTail) edgeTail->next = edge;
        else graph->edges = edge;
        edgeTail = edge;
    }
    // The table only served the load; the edges keep their node pointers.
    free(table.slots);
    fclose(file);
}

void drawPathNodes(const PathNode *head) {
    if (!gBeamImage) return;
    for (const PathNode *node = head; node; node = node->next) {
        // Nodes outside the camera are skipped; the others are drawn at their top-left corner,
        // shifted by the camera.
        if (rectsDisjoint(&node->rect, &gCamera)) continue;
        blitAt((Sint16)(node->rect.x - gCamera.x), (Sint16)(node->rect.y - gCamera.y), gBeamImage, gScreen, nullptr);
    }
}

void drawPathEdges(const PathEdge *head) {
    for (const PathEdge *edge = head; edge; edge = edge->next) {
        if (!edge->from || !edge->to) continue;
        // Lines run between the nodes' top-left corners, not their centres.
        drawLine(edge->from->rect.x - gCamera.x, edge->from->rect.y - gCamera.y, edge->to->rect.x - gCamera.x,
                 edge->to->rect.y - gCamera.y, EDGE_LINE_SIZE, 1, &gColorBlack, gScreen);
    }
}

void savePathGraph(const PathGraph *graph) {
    char path[PATH_NAME_SIZE];
    snprintf(path, sizeof path, "%s_Path.path", gLevel.name);
    FILE *file = fopen(path, "wb");
    if (!file) {
        puts("Error could not create a file to save the path");
        return;
    }
    // The nodes are counted by walking the list, so the count written always matches the records
    // that follow.
    Sint32 count = 0;
    for (const PathNode *node = graph->nodes; node; node = node->next) count++;
    printf("Saving nodes of size %d\n", PATH_RECORD_SIZE);
    unsigned char record[PATH_RECORD_SIZE];
    writeLe32(record, (Uint32)count);
    fwrite(record, 1, 4, file);
    for (const PathNode *node = graph->nodes; node; node = node->next) {
        memset(record, 0, sizeof record);  // the link word carries no meaning: 0
        writeLe32(record, (Uint32)node->id);
        writeLe16(record + 4, (Uint16)node->rect.x);
        writeLe16(record + 6, (Uint16)node->rect.y);
        writeLe16(record + 8, node->rect.w);
        writeLe16(record + 10, node->rect.h);
        fwrite(record, 1, sizeof record, file);
    }
    printf("Saving edges of size %d\n", PATH_RECORD_SIZE);
    // The edges written are the id edges; loading turns them back into pointer edges by looking up
    // each id.
    for (const PathIdEdge *edge = graph->idEdges; edge; edge = edge->next) {
        memset(record, 0, sizeof record);
        writeLe32(record, (Uint32)edge->toId);
        writeLe32(record + 4, (Uint32)edge->fromId);
        writeLe32(record + 8, (Uint32)edge->cost);
        fwrite(record, 1, sizeof record, file);
    }
    fclose(file);
}

// position holds x in its low 16 bits and y in its high 16 bits: 0x00200010 gives x 16 and y 32;
// extent packs w and h the same way. On allocation failure the list comes back unchanged, and an
// empty list returns the new node as its head.
PathNode *appendPathNode(PathNode *head, Uint32 position, int id, Uint32 extent) {
    PathNode *node = newNode();
    if (!node) return head;
    node->id = id;
    node->rect.x = (Sint16)(Uint16)(position & 0xFFFF);
    node->rect.y = (Sint16)(Uint16)(position >> 16);
    node->rect.w = (Uint16)(extent & 0xFFFF);
    node->rect.h = (Uint16)(extent >> 16);
    PathNode *tail = lastNode(head);
    if (!tail) return node;
    tail->next = node;
    return head;
}

PathNode *appendEditorNode(PathNode *head, Sint16 x, Sint16 y, int id) {
    // Editor nodes have a zero width and height.
    return appendPathNode(head, (Uint32)(Uint16)x | (Uint32)(Uint16)y << 16, id, 0);
}

PathNode *appendPathNodeCopy(PathNode *head, const PathNode *node) {
    appendPathNodeCopy3(&head, node);
    return head;
}

PathNode *appendPathNodeCopy3(PathNode **head, const PathNode *node) {
    PathNode *copy = newNode();
    if (!copy) return *head;
    *copy = *node;
    // next is cleared after the struct copy so the copy does not share the original's tail.
    copy->next = nullptr;
    PathNode *tail = lastNode(*head);
    if (tail) tail->next = copy;
    else *head = copy;
    return *head;
}

PathNode *pushPathNodeCopy(PathNode **head, const PathNode *node) {
    PathNode *copy = newNode();
    if (!copy) return *head;
    *copy = *node;
    // Pushed onto the front, so the newest copy is found first by id.
    copy->next = *head;
    *head = copy;
    return *head;
}

// Two id edges of cost 1 per item are appended at the end of idEdges: items A, B, C give A to A
// twice, then B from A, A from B, C from B, B from C. On an allocation failure the list built so
// far is returned.
PathIdEdge *appendBidirectionalEdges(const PathNode *items, PathIdEdge *idEdges) {
    PathIdEdge *tail = idEdges;
    while (tail && tail->next) tail = tail->next;
    const PathNode *before = items;
    for (const PathNode *item = items; item; before = item, item = item->next) {
        // The first item pairs with itself, every later one with the item before it.
        const int ends[2][2] = {{item->id, before->id}, {before->id, item->id}};  // {to, from}
        for (const auto &end : ends) {
            PathIdEdge *edge = static_cast<PathIdEdge *>(calloc(1, sizeof(PathIdEdge)));
            if (!edge) return idEdges;
            edge->toId = end[0];
            edge->fromId = end[1];
            edge->cost = 1;
            if (tail) tail->next = edge;
            else idEdges = edge;
            tail = edge;
        }
    }
    return idEdges;
}

int containsIdEdge(const PathIdEdge *list, const PathIdEdge *pair) {
    // Direction counts: only the same to and from ids match.
    for (const PathIdEdge *edge = list; edge; edge = edge->next)
        if (edge->toId == pair->toId && edge->fromId == pair->fromId) return 1;
    return 0;
}

int containsNodeId(const PathNode *list, int id) {
    for (const PathNode *node = list; node; node = node->next)
        if (node->id == id) return 1;
    return 0;
}

// The first node with that id, or nullptr when none has it.
PathNode *findItemById(PathNode **head, int id) { return firstNodeWithId(*head, id); }

PathNode *findNearestPathNode(PathNode *list, int x, int y) {
    PathNode *best = nullptr;
    Sint64 bestDistance = 0;
    for (PathNode *node = list; node; node = node->next) {
        // Squared distances in 64 bits cannot overflow; ties keep the earlier node, and an empty
        // list gives nullptr.
        Sint64 dx = node->rect.x - x, dy = node->rect.y - y;
        Sint64 distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = node;
            bestDistance = distance;
        }
    }
    return best;
}

// Drops the lists without freeing them; clearPathGraph frees them first.
void clearPathGraphHeader(PathGraph *graph) {
    graph->nodes = nullptr;
    graph->idEdges = nullptr;
    graph->edges = nullptr;
    graph->nodeCount = 0;
}
