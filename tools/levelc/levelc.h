// Our level compiler: readable level sources in, the game's ".map" and "_Path.path" files out.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace levelc {

struct Point {
    int x = 0, y = 0;
};

// Everything said while compiling; errors stop the level from being written.
struct Diagnostics {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> notes;  // built-in sizes used in place of a missing image, and the like
    void error(const std::string &where, const std::string &text) { errors.push_back(where + ": error: " + text); }
    void warning(const std::string &where, const std::string &text) { warnings.push_back(where + ": warning: " + text); }
};

// Image sizes, read from the PNGs in the game folder; a missing PNG falls back to the sizes the
// art is drawn at, with a note.
struct ImageSizes {
    std::string gameDir;
    Diagnostics *diagnostics = nullptr;
    std::map<std::string, std::pair<int, int>> cache;
    // path as the game opens it ("./textures/..."); false when neither the file nor a built-in
    // size is known.
    bool size(const std::string &path, int *w, int *h);
};

// Width and height from a PNG's IHDR chunk; false when the file is not a readable PNG.
bool readPngSize(const std::string &file, int *w, int *h);

// One record of the level file, in the order it is written.
struct TileRecord {
    int x = 0, y = 0, kind = 0, variant = 0, family = 0, collision = 0;
    int graphicId = 0;
    std::string imagePath;  // kind 1
    int health = 0, team = 2, important = 0, layer = 0;
    int w = 0, h = 0;       // size the game will give it
    bool ford = false;      // slow water the path graph may lead through (not in the file)
    std::string where;      // source position, for messages
};

// A source says how many units a spawner makes in all; the level file holds one less, since the
// game's spawner makes one unit more than the count it reads.
const int SPAWN_ENDLESS = -1;  // units: a spawner that never runs out ("count=endless")

struct SpawnRecord {
    int x = 0, y = 0, team = 1, type = 0, intervalMs = 0, order = 0, mode = 0;
    int units = 1;  // made in all, or SPAWN_ENDLESS
    std::string where;
    int fileCount() const { return units == SPAWN_ENDLESS ? -1 : units - 1; }
};

enum LevelRole { ROLE_CAMPAIGN, ROLE_TUTORIAL, ROLE_FINAL, ROLE_FREE };

struct HandNode {
    Point at;
    std::string where;
};

struct HandEdge {
    Point from, to;
    std::string where;
};

// Cells (inclusive) where path nodes cut off from the player start are meant: a pocket of ground
// no unit is ever sent to.
struct SealedMark {
    int fromCol = 0, fromRow = 0, toCol = 0, toRow = 0;
    std::string where;
};

// A parsed and laid-out level.
struct Level {
    std::string source;     // path of the source, for messages and the opening comment
    std::string file;       // output name in "levels/"
    std::string name;       // "Level_Name:" token
    std::string ground;     // "Base_Dir:"
    std::string note;
    LevelRole role = ROLE_CAMPAIGN;
    int winPoints = 0;
    int cell = 40;
    int width = 0, height = 0;
    Point enemy, player;
    bool hasEnemy = false, hasPlayer = false;
    int terrainLine = 0;    // source line of the terrain grid's first row; 0 when there is none
    int terrainRows = 0, terrainColumns = 0;
    std::vector<TileRecord> tiles;
    std::vector<SpawnRecord> spawns;
    // Graph options and hand-placed parts.
    bool graphAuto = true;
    int spacing = 140;
    int margin = 16;
    std::vector<HandNode> forcedNodes;
    std::vector<HandEdge> forcedEdges;
    std::vector<SealedMark> sealedMarks;
};

struct PathNodeOut {
    int id;
    Point at;
};
struct PathEdgeOut {
    int to, from, cost;
};
struct Graph {
    std::vector<PathNodeOut> nodes;
    std::vector<PathEdgeOut> edges;  // both directions written out
    int nodeW = 6, nodeH = 6;
    bool wades = false;  // built with slow water open, since some target lay beyond it
    int startNode = -1;  // index in nodes of the player start's node, the part every target lies in
};

// Ground units' largest body and the building images, as the game will size them.
struct Footprints {
    int unitW = 20, unitH = 20;
    int citadelW = 40, citadelH = 48;
};

// Parses a source into a level: header, grids, objects, spawners, graph options.
bool parseLevel(const std::string &text, const std::string &sourceName, ImageSizes *images, Level *level,
                Diagnostics *diagnostics);

Footprints readFootprints(ImageSizes *images);

// Builds the path graph from the tiles; errors for unreachable targets and for nodes cut off from
// the player start that no sealed mark covers, warnings for marks that cover none.
bool buildGraph(const Level &level, const Footprints &footprints, Graph *graph, Diagnostics *diagnostics);

// Every edge of the graph as written, generated or placed by hand, must be a drive a tank's body
// can make past the solid tiles; an error for each one that is not, naming the first tile in its way.
void checkEdgeDrives(const Level &level, const Footprints &footprints, const Graph &graph, Diagnostics *diagnostics);

// How many points of open ground (on the graph's check lattice) have a nearest node, as the game
// picks it, that a unit cannot drive to in a straight seek; a sound graph has none.
int unservedPoints(const Level &level, const Footprints &footprints, const Graph &graph);

// Which unit corners lie too near an obstacle (1) in the grid the graph is built on.
std::vector<unsigned char> roomyMask(const Level &level, const Footprints &footprints, int *w, int *h);

// A half-size PNG picture of the level with its graph; false when it cannot be written.
bool writePreview(const Level &level, const Graph &graph, const Footprints &footprints, const std::string &file);

// The playability checks that do not need the graph.
void checkLevel(const Level &level, const Footprints &footprints, ImageSizes *images, Diagnostics *diagnostics);

std::string mapText(const Level &level);
std::string pathBytes(const Graph &graph);

// One-screen summary of a compiled level.
std::string report(const Level &level, const Graph &graph);

struct CompileResult {
    Level level;
    Graph graph;
    Footprints footprints;
    Diagnostics diagnostics;
    bool ok() const { return diagnostics.errors.empty(); }
};

// Parses, lays out, checks and builds the graph of one source (nothing is written).
CompileResult compileSource(const std::string &text, const std::string &sourceName, const std::string &gameDir);

// Writes "<gameDir>/levels/<file>" and "<gameDir>/levels/<name>_Path.path"; false on a write error.
bool writeLevel(const CompileResult &result, const std::string &gameDir, std::string *error);

}  // namespace levelc
