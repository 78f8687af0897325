// Reading a level source: header lines, the terrain and overlay grids, objects, spawners, graph.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>
#include <tuple>

#include "levelc.h"

namespace levelc {

namespace {

// The kind numbers written into each tile record; KIND_CUSTOM is used for obj lines, the others
// for grid glyphs.
const int KIND_CUSTOM = 1, KIND_WALL = 2, KIND_ROCK = 3, KIND_HOME_BASE = 4, KIND_BUILDING_BASE = 5, KIND_ROAD = 6,
          KIND_WATER = 7;

// What one glyph of the legend writes.
struct Glyph {
    // The character as it appears in a grid row.
    char glyph;
    // Copied straight into the TileRecord; a variant of -1 (road '=') means the piece is chosen
    // from the neighbouring cells.
    int kind, variant, collision, health, layer;
    // Set only for ',', so that the path graph can tell wadable water from the other '~' water it
    // matches in every other field.
    bool ford = false;
};

// Walls and rocks sit on layer 1 with collision 2; '~' and ',' are water with collision 0, while
// 'w' is water with collision 2.
const Glyph TERRAIN_GLYPHS[] = {
    {'#', KIND_WALL, 0, 2, 0, 1},  {'X', KIND_WALL, 1, 2, 0, 1},  {'o', KIND_ROCK, 0, 2, 0, 1},
    {'O', KIND_ROCK, 1, 2, 0, 1},  {'d', KIND_ROCK, 0, 2, 1, 1},  // destructible: file health 1, set-up makes it 100
    {'~', KIND_WATER, 0, 0, 0, 0}, {'w', KIND_WATER, 0, 2, 0, 0},
    {',', KIND_WATER, 0, 0, 0, 0, true},  // a ford: the same slow water, but paths may lead through it
};

// Road pieces: 0 horizontal, 1 vertical, then the corners joining right+down, left+down,
// right+up and left+up. '=' picks the piece from the neighbouring road cells.
const Glyph ROAD_GLYPHS[] = {
    {'-', KIND_ROAD, 0, 0, 0, 0}, {'|', KIND_ROAD, 1, 0, 0, 0}, {'r', KIND_ROAD, 2, 0, 0, 0},
    {'q', KIND_ROAD, 3, 0, 0, 0}, {'L', KIND_ROAD, 4, 0, 0, 0}, {'J', KIND_ROAD, 5, 0, 0, 0},
    {'=', KIND_ROAD, -1, 0, 0, 0},
};

// Formats a message position as "source:line".
std::string at(const std::string &source, int line) { return source + ":" + std::to_string(line); }

// Splits on whitespace, so runs of spaces and tabs separate words and no word is ever empty.
std::vector<std::string> words(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

// The whole text must be a decimal integer between -1e9 and 1e9; "12x", "-" and "" are rejected,
// and *value changes only on success.
bool parseInt(const std::string &text, int *value) {
    if (text.empty()) return false;
    char *end = nullptr;
    long parsed = strtol(text.c_str(), &end, 10);
    if (*end != '\0' || parsed < -1000000000L || parsed > 1000000000L) return false;
    *value = (int)parsed;
    return true;
}

// "@c,r" in cells or "x,y" in px.
bool parsePosition(const std::string &text, int cell, Point *point) {
    // "@2,3" with cell 40 gives (80,120); "15,7" gives (15,7). Only the first comma splits, so
    // "1,2,3" fails because "2,3" is not a number.
    bool cells = !text.empty() && text[0] == '@';
    std::string body = cells ? text.substr(1) : text;
    size_t comma = body.find(',');
    if (comma == std::string::npos) return false;
    int a, b;
    if (!parseInt(body.substr(0, comma), &a) || !parseInt(body.substr(comma + 1), &b)) return false;
    point->x = cells ? a * cell : a;
    point->y = cells ? b * cell : b;
    return true;
}

// key=value arguments after the first words of a line.
bool parseOptions(const std::vector<std::string> &items, size_t first, std::map<std::string, std::string> *options,
                  std::string *bad) {
    // Every item from first on must be key=value with a non-empty key; the first bad item is
    // returned in *bad, with the items before it already stored. A repeated key keeps its last
    // value, and an empty value such as "team=" is stored and left for the number parse to reject.
    for (size_t i = first; i < items.size(); i++) {
        size_t eq = items[i].find('=');
        if (eq == std::string::npos || eq == 0) {
            *bad = items[i];
            return false;
        }
        (*options)[items[i].substr(0, eq)] = items[i].substr(eq + 1);
    }
    return true;
}

// A name from the table wins, otherwise the text must be a plain number: with the endless table,
// "endless" gives -1 and "7" gives 7.
bool namedValue(const std::string &text, const std::map<std::string, int> &names, int *value) {
    auto found = names.find(text);
    if (found != names.end()) {
        *value = found->second;
        return true;
    }
    return parseInt(text, value);
}

// The image the game loads for a grid tile; road variants 0 to 5 map to road1 to road6, and a kind
// with no image gives an empty path.
std::string tileImagePath(int kind, int variant) {
    switch (kind) {
    case KIND_WALL: return variant == 0 ? "./textures/level/wall/wall.png" : "./textures/level/wall/wall2.png";
    case KIND_ROCK: return variant == 0 ? "./textures/level/wall/rockA.png" : "./textures/level/wall/rockA2.png";
    case KIND_HOME_BASE: return "./textures/level/home_base.png";
    case KIND_BUILDING_BASE: return "./textures/level/buildingBase.png";
    case KIND_ROAD: return "./textures/level/road/road" + std::to_string(variant + 1) + ".png";
    case KIND_WATER: return "./textures/level/base/waterTile.png";
    default: return "";
    }
}

struct ObjectLine {
    Point at;
    // The defaults an obj line gets for any option it leaves out; gfx has none and must always be
    // given.
    int gfx = 0, collision = 2, health = 0, team = 2, important = 0, layer = 1;
    std::string where;
};

// What the first pass collects before any image is read: the grids as raw rows, and the source
// line of each grid's first row, used to place messages.
struct Source {
    std::vector<std::string> terrain, overlay;
    int terrainLine = 0, overlayLine = 0;
    bool sizeFromGrid = false;
    std::map<int, int> siteTeams;  // family -> team owning its home base at the start
    // Custom graphic id to the image path the game opens.
    std::map<int, std::string> gfx;
    std::vector<ObjectLine> objects;
};

bool isRoadGlyph(char c) {
    for (const Glyph &g : ROAD_GLYPHS)
        if (g.glyph == c) return true;
    return false;
}

// Counts neighbouring road cells of any road glyph, '=' included. One horizontal and one vertical
// neighbour make a corner; otherwise more vertical than horizontal neighbours gives the vertical
// piece, and everything else is horizontal. Roads above, below and to the left give 2 against 1,
// so the piece is vertical; a lone cell or a full crossing gives horizontal.
int autoRoadVariant(const std::vector<std::string> &grid, int col, int row) {
    auto road = [&](int c, int r) {
        return r >= 0 && r < (int)grid.size() && c >= 0 && c < (int)grid[r].size() && isRoadGlyph(grid[r][c]);
    };
    bool left = road(col - 1, row), right = road(col + 1, row), up = road(col, row - 1), down = road(col, row + 1);
    int horizontal = left + right, vertical = up + down;
    if (horizontal == 1 && vertical == 1) {
        if (right && down) return 2;
        if (left && down) return 3;
        if (right && up) return 4;
        return 5;
    }
    if (vertical > horizontal) return 1;
    return 0;
}

// Lays one grid out into tile records, a block of cells per image larger than a cell.
void layOutGrid(const std::vector<std::string> &grid, int firstLine, bool overlay, Level *level, const Source &source,
                ImageSizes *images, Diagnostics *diagnostics) {
    // Marks cells already covered by an earlier block, so that a large image is recorded once,
    // from its top-left cell.
    std::vector<std::string> used(grid.size());
    for (size_t r = 0; r < grid.size(); r++) used[r] = std::string(grid[r].size(), 0);
    for (int row = 0; row < (int)grid.size(); row++) {
        for (int col = 0; col < (int)grid[row].size(); col++) {
            char c = grid[row][col];
            // '.' is an empty cell and writes no tile.
            if (c == '.' || used[row][col]) continue;
            std::string where = at(level->source, firstLine + row) + " column " + std::to_string(col + 1);
            TileRecord tile;
            tile.where = where;
            // The tile sits at its block's top-left cell, in px.
            tile.x = col * level->cell;
            tile.y = row * level->cell;
            bool known = false;
            // Terrain cells are matched against TERRAIN_GLYPHS; in the overlay, digits are home
            // bases, letters a to i are building bases, and anything else must be a road glyph.
            if (!overlay) {
                for (const Glyph &g : TERRAIN_GLYPHS) {
                    if (g.glyph != c) continue;
                    tile.kind = g.kind, tile.variant = g.variant, tile.collision = g.collision;
                    tile.health = g.health, tile.layer = g.layer, tile.ford = g.ford;
                    known = true;
                }
            } else if (c >= '1' && c <= '9') {
                tile.kind = KIND_HOME_BASE, tile.family = c - '0', tile.collision = 1;
                auto site = source.siteTeams.find(tile.family);
                // The home base's team comes from the site line for its family; with no such line
                // it is team 2.
                tile.team = site == source.siteTeams.end() ? 2 : site->second;
                known = true;
            } else if (c >= 'a' && c <= 'i') {
                // Building bases keep the TileRecord's default team; only their family, 1 to 9 for
                // 'a' to 'i', comes from the glyph.
                tile.kind = KIND_BUILDING_BASE, tile.family = c - 'a' + 1, tile.collision = 1;
                known = true;
            } else {
                for (const Glyph &g : ROAD_GLYPHS) {
                    if (g.glyph != c) continue;
                    tile.kind = g.kind;
                    tile.variant = g.variant >= 0 ? g.variant : autoRoadVariant(grid, col, row);
                    known = true;
                }
            }
            // An unknown glyph is reported and scanning goes on, so every bad glyph in the grid is
            // named in one run.
            if (!known) {
                diagnostics->error(where, std::string("unknown ") + (overlay ? "overlay" : "terrain") + " glyph '" + c + "'");
                continue;
            }
            int w = 0, h = 0;
            if (!images->size(tileImagePath(tile.kind, tile.variant), &w, &h)) {
                diagnostics->error(where, "no image for " + tileImagePath(tile.kind, tile.variant));
                continue;
            }
            tile.w = w, tile.h = h;
            // With cell 40, an 80x80 image needs a 2x2 block, while a 40x48 image is rejected
            // here.
            if (w % level->cell || h % level->cell) {
                diagnostics->error(where, "image " + std::to_string(w) + "x" + std::to_string(h) +
                                              " of glyph '" + c + "' is not a whole number of cells");
                continue;
            }
            // A tile larger than a cell is drawn as a block of its glyph of exactly its size.
            int bw = w / level->cell, bh = h / level->cell;
            bool whole = true;
            // The whole block must lie inside the grid, hold the same glyph in every cell and not
            // be taken yet; for a 2x2 image at column 3, row 0, cells (3,0), (4,0), (3,1) and
            // (4,1) must all hold that glyph.
            for (int r = row; r < row + bh; r++)
                for (int k = col; k < col + bw; k++)
                    if (r >= (int)grid.size() || k >= (int)grid[r].size() || grid[r][k] != c || used[r][k]) whole = false;
            if (!whole) {
                diagnostics->error(where, std::string("glyph '") + c + "' needs a block of " + std::to_string(bw) + "x" +
                                              std::to_string(bh) + " cells for its " + std::to_string(w) + "x" +
                                              std::to_string(h) + " image");
                continue;
            }
            // Only a complete block is marked used, so its other cells are skipped instead of
            // making records of their own.
            for (int r = row; r < row + bh; r++)
                for (int k = col; k < col + bw; k++) used[r][k] = 1;
            level->tiles.push_back(tile);
        }
    }
}

}  // namespace

// Works in two passes. The first reads every line into the level and a Source; only if it records
// no error does the second lay the grids and objects out as tiles, the step that needs image
// sizes.
bool parseLevel(const std::string &text, const std::string &sourceName, ImageSizes *images, Level *level,
                Diagnostics *diagnostics) {
    level->source = sourceName;
    Source source;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Set while inside a "terrain:" or "overlay:" block, up to its "end"; it points at the rows
    // being filled.
    std::vector<std::string> *grid = nullptr;
    bool sawSize = false;
    // Words accepted in place of numbers; namedValue also takes a plain number for any of these
    // options.
    const std::map<std::string, int> types = {{"tank", 0}, {"infantry", 1}, {"aircraft", 2}, {"tower", 3}};
    const std::map<std::string, int> orders = {
        {"guard", 0}, {"attack_citadel", 1}, {"attack_player", 2}, {"attack_tile", 3}};
    const std::map<std::string, int> modes = {{"respawn", 0}, {"periodic", 1}};
    const std::map<std::string, int> roles = {
        {"campaign", ROLE_CAMPAIGN}, {"tutorial", ROLE_TUTORIAL}, {"final", ROLE_FINAL}, {"free", ROLE_FREE}};

    while (std::getline(in, line)) {
        number++;
        std::string where = at(sourceName, number);
        if (grid) {
            // Grid rows keep every character: '#' is a wall there, not a comment.
            std::string row = words(line).empty() ? "" : words(line)[0];
            if (row == "end") {
                grid = nullptr;
                continue;
            }
            if (row.empty()) continue;
            grid->push_back(row);
            continue;
        }
        // Outside grids, '#' starts a comment that runs to the end of the line.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        std::vector<std::string> items = words(line);
        if (items.empty()) continue;
        const std::string &key = items[0];
        // n counts the key too, so need(3) asks for two values.
        auto need = [&](size_t n) {
            if (items.size() >= n) return true;
            diagnostics->error(where, "'" + key + "' needs " + std::to_string(n - 1) + " value(s)");
            return false;
        };
        int value = 0;
        std::map<std::string, std::string> options;
        std::string bad;
        // When a key matches but need fails, its branch is skipped and the chain goes on; the last
        // branch lists these keys so the line does not also get an "unknown line" error.
        if (key == "file" && need(2)) level->file = items[1];
        else if (key == "name" && need(2)) level->name = items[1];
        else if (key == "ground" && need(2)) level->ground = items[1];
        else if (key == "note") level->note = line.substr(line.find("note") + 4);
        else if (key == "win" && need(2)) {
            if (!parseInt(items[1], &level->winPoints)) diagnostics->error(where, "win points must be a number");
        } else if (key == "cell" && need(2)) {
            if (!parseInt(items[1], &level->cell) || level->cell < 1) diagnostics->error(where, "bad cell size");
        } else if (key == "role" && need(2)) {
            // A number is accepted as well as a role name.
            if (!namedValue(items[1], roles, &value)) diagnostics->error(where, "unknown role " + items[1]);
            level->role = (LevelRole)value;
        } else if (key == "size" && need(2)) {
            sawSize = true;
            if (items[1] == "grid") source.sizeFromGrid = true;
            else if (!need(3) || !parseInt(items[1], &level->width) || !parseInt(items[2], &level->height))
                diagnostics->error(where, "size is 'grid' or a width and a height in px");
        } else if ((key == "enemy" || key == "player") && need(2)) {
            Point p;
            // Either two px numbers ("player 100 200") or one position ("@2,3" or "100,200"). A
            // bad position leaves the start unset, so the end of the pass also reports it missing.
            bool good = items.size() >= 3 ? parseInt(items[1], &p.x) && parseInt(items[2], &p.y)
                                          : parsePosition(items[1], level->cell, &p);
            if (!good) diagnostics->error(where, key + " needs @col,row or x y");
            (key == "enemy" ? level->enemy : level->player) = p;
            (key == "enemy" ? level->hasEnemy : level->hasPlayer) = good;
        } else if (key == "terrain:") {
            grid = &source.terrain;
            // The grid's first row is on the next line.
            source.terrainLine = number + 1;
        } else if (key == "overlay:") {
            grid = &source.overlay;
            source.overlayLine = number + 1;
        } else if (key == "sites:") {
        } else if (key == "site" && need(3)) {
            int family = 0;
            // "site 3 team=1" gives family 3 to team 1 at the start; a later line for the same
            // family replaces it.
            if (!parseInt(items[1], &family) || !parseOptions(items, 2, &options, &bad) || !options.count("team") ||
                !parseInt(options["team"], &value))
                diagnostics->error(where, "site needs a family and team=");
            else source.siteTeams[family] = value;
        } else if (key == "gfx" && need(3)) {
            if (!parseInt(items[1], &value)) diagnostics->error(where, "gfx needs a number");
            else if (source.gfx.count(value)) diagnostics->error(where, "gfx " + items[1] + " given twice");
            else source.gfx[value] = items[2];
        } else if (key == "obj" && need(2)) {
            // The object is kept even when its line has errors; those errors stop parsing before
            // layout anyway.
            ObjectLine object;
            object.where = where;
            if (!parsePosition(items[1], level->cell, &object.at)) diagnostics->error(where, "obj needs a position");
            if (!parseOptions(items, 2, &options, &bad)) diagnostics->error(where, "bad option " + bad);
            // Each option present must be a number; a missing one keeps the ObjectLine default.
            const std::pair<const char *, int *> fields[] = {
                {"gfx", &object.gfx},       {"collision", &object.collision}, {"health", &object.health},
                {"team", &object.team},     {"important", &object.important}, {"layer", &object.layer}};
            for (const auto &field : fields)
                if (options.count(field.first) && !parseInt(options[field.first], field.second))
                    diagnostics->error(where, std::string("bad ") + field.first);
            if (!options.count("gfx")) diagnostics->error(where, "obj needs gfx=");
            source.objects.push_back(object);
        } else if (key == "spawn" && need(2)) {
            SpawnRecord spawn;
            spawn.where = where;
            Point p;
            if (!parsePosition(items[1], level->cell, &p)) diagnostics->error(where, "spawn needs a position");
            spawn.x = p.x, spawn.y = p.y;
            if (!parseOptions(items, 2, &options, &bad)) diagnostics->error(where, "bad option " + bad);
            // Every spawn option is required; only type, order and mode take names, and count
            // takes "endless".
            const std::map<std::string, int> none;
            const std::map<std::string, int> endless = {{"endless", SPAWN_ENDLESS}};
            const std::tuple<const char *, int *, const std::map<std::string, int> *> fields[] = {
                {"team", &spawn.team, &none},        {"type", &spawn.type, &types},
                {"count", &spawn.units, &endless},   {"interval", &spawn.intervalMs, &none},
                {"order", &spawn.order, &orders},    {"mode", &spawn.mode, &modes}};
            for (const auto &field : fields) {
                const char *name = std::get<0>(field);
                if (!options.count(name)) diagnostics->error(where, std::string("spawn needs ") + name + "=");
                else if (!namedValue(options[name], *std::get<2>(field), std::get<1>(field)))
                    diagnostics->error(where, std::string("bad ") + name + " " + options[name]);
            }
            // "count=-1" parses to the same value as endless, but the text is not "endless" and -1
            // is below 1, so it is reported here.
            if (options.count("count") && options["count"] != "endless" && spawn.units < 1)
                diagnostics->error(where, "count=" + options["count"] +
                                              " is no number of units: count is how many units the spawner makes in "
                                              "all, 1 or more, or endless for one that never runs out");
            level->spawns.push_back(spawn);
        } else if (key == "graph" && need(2)) {
            // Any word other than "auto" turns automatic building off, even one that is then
            // reported as invalid.
            level->graphAuto = items[1] == "auto";
            if (items[1] != "auto" && items[1] != "manual") diagnostics->error(where, "graph is auto or manual");
            if (!parseOptions(items, 2, &options, &bad)) diagnostics->error(where, "bad option " + bad);
            // Spacing must be at least 40 px and the margin 0 or more; the defaults stay when
            // these options are absent.
            if (options.count("spacing") && (!parseInt(options["spacing"], &level->spacing) || level->spacing < 40))
                diagnostics->error(where, "spacing must be 40 px or more");
            if (options.count("margin") && (!parseInt(options["margin"], &level->margin) || level->margin < 0))
                diagnostics->error(where, "bad margin");
        } else if (key == "node" && need(2)) {
            Point p;
            if (!parsePosition(items[1], level->cell, &p)) diagnostics->error(where, "node needs a position");
            else level->forcedNodes.push_back({p, where});
        } else if (key == "edge" && need(3)) {
            Point a, b;
            if (!parsePosition(items[1], level->cell, &a) || !parsePosition(items[2], level->cell, &b))
                diagnostics->error(where, "edge needs two positions");
            else level->forcedEdges.push_back({a, b, where});
        } else if (key == "sealed" && need(2)) {
            // Cells only: a pocket is found by the cell its node lies in, as the error names it.
            Point from, to;
            // One or two "@col,row" positions, read with cell 1 so the values stay in cells. The
            // corners are ordered, so "sealed @5,2 @3,4" covers columns 3 to 5 and rows 2 to 4.
            bool good = items.size() <= 3 && items[1][0] == '@' && parsePosition(items[1], 1, &from);
            to = from;
            if (items.size() == 3) good = good && items[2][0] == '@' && parsePosition(items[2], 1, &to);
            if (!good) diagnostics->error(where, "sealed needs @col,row, or two of them for an area");
            else
                level->sealedMarks.push_back({std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                                              std::max(from.y, to.y), where});
        } else if (!(key == "file" || key == "name" || key == "ground" || key == "win" || key == "cell" ||
                     key == "role" || key == "size" || key == "enemy" || key == "player" || key == "site" ||
                     key == "gfx" || key == "obj" || key == "spawn" || key == "graph" || key == "node" ||
                     key == "edge" || key == "sealed")) {
            diagnostics->error(where, "unknown line '" + key + "'");
        }
    }
    // The file ended inside a grid.
    if (grid) diagnostics->error(at(sourceName, number), "grid not closed with 'end'");
    if (level->file.empty()) diagnostics->error(sourceName, "no 'file' line");
    if (level->name.empty()) diagnostics->error(sourceName, "no 'name' line");
    if (level->ground.empty()) diagnostics->error(sourceName, "no 'ground' line");
    if (!sawSize) diagnostics->error(sourceName, "no 'size' line");
    if (!level->hasEnemy) diagnostics->error(sourceName, "no 'enemy' start");
    if (!level->hasPlayer) diagnostics->error(sourceName, "no 'player' start");

    // The first terrain row sets the width; every terrain row, and every overlay row, must match
    // it, and the overlay must have as many rows as the terrain.
    size_t columns = source.terrain.empty() ? 0 : source.terrain[0].size();
    for (size_t r = 0; r < source.terrain.size(); r++)
        if (source.terrain[r].size() != columns)
            diagnostics->error(at(sourceName, source.terrainLine + (int)r), "terrain rows differ in length");
    if (!source.overlay.empty()) {
        if (source.overlay.size() != source.terrain.size())
            diagnostics->error(at(sourceName, source.overlayLine), "overlay and terrain differ in rows");
        for (size_t r = 0; r < source.overlay.size(); r++)
            if (source.overlay[r].size() != columns)
                diagnostics->error(at(sourceName, source.overlayLine + (int)r), "overlay rows differ in length");
    }
    // A terrain line of 0 tells later steps that there is no terrain grid.
    level->terrainLine = source.terrain.empty() ? 0 : source.terrainLine;
    level->terrainRows = (int)source.terrain.size();
    level->terrainColumns = (int)columns;
    // "size grid" with 20 columns, 15 rows and cell 40 gives 800x600 px.
    if (source.sizeFromGrid) {
        level->width = (int)columns * level->cell;
        level->height = (int)source.terrain.size() * level->cell;
    }
    // Stops on any error already in diagnostics, not only those from this pass, before layout
    // reads any image.
    if (!diagnostics->errors.empty()) return false;

    // Terrain tiles come first, then overlay tiles, then objects; this is the order the tiles
    // vector keeps.
    layOutGrid(source.terrain, source.terrainLine, false, level, source, images, diagnostics);
    layOutGrid(source.overlay, source.overlayLine, true, level, source, images, diagnostics);
    for (const ObjectLine &object : source.objects) {
        TileRecord tile;
        tile.where = object.where;
        tile.x = object.at.x, tile.y = object.at.y;
        tile.kind = KIND_CUSTOM;
        tile.collision = object.collision, tile.health = object.health, tile.team = object.team;
        tile.important = object.important, tile.layer = object.layer;
        tile.graphicId = object.gfx;
        auto gfx = source.gfx.find(object.gfx);
        // An object whose gfx id was never declared is dropped, while one whose image cannot be
        // sized is kept with size 0x0 and an error.
        if (gfx == source.gfx.end()) {
            diagnostics->error(object.where, "gfx " + std::to_string(object.gfx) + " is not declared");
            continue;
        }
        tile.imagePath = gfx->second;
        if (!images->size(tile.imagePath, &tile.w, &tile.h))
            diagnostics->error(object.where, "image " + tile.imagePath + " not found");
        level->tiles.push_back(tile);
    }
    // At most ten custom graphic ids may be declared, and the id -1 is rejected.
    if (source.gfx.size() > 10) diagnostics->error(sourceName, "more than ten custom graphics");
    for (const auto &gfx : source.gfx)
        if (gfx.first == -1) diagnostics->error(sourceName, "custom graphic id -1 names no cache slot");
    // True only when diagnostics holds no error at all, counting any recorded before this call.
    return diagnostics->errors.empty();
}

}  // namespace levelc
