// The path graph generator: nodes in the space a ground unit's corner can occupy with a margin,
// edges only where the drive between them is clear, and a check that every target is reachable.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>

#include "levelc.h"

namespace levelc {

namespace {

const int KIND_HOME_BASE = 4, KIND_BUILDING_BASE = 5;
const int MERGE_RADIUS = 30;        // px: a target this close to an existing node shares it
const int TARGET_RADIUS = 100;      // px: a target's node lies at most this far from it
const int MAX_DEGREE = 5;
const int COVERAGE_STEP = 20;       // px between the points whose nearest node must be drivable
const int FILL_STEP = 20;           // px between the candidates of the open-ground fill
const int MAX_REPAIR_PASSES = 6;
const double CORNER_SPACING = 0.7;  // of the spacing: corner nodes lie this far apart at least
const int MAX_DOOR = 160;           // px: a gap between two obstacles this wide or narrower is a door
const int DOOR_STEP = 4;            // px: how far a door's mouth moves at a time to find open ground
const int SPACIOUS_EXTRA = 12;      // px beyond the margin that a target's node prefers
const int TIGHT_MARGIN = 4;         // px of room a unit needs to slide past an obstacle's corner
const double COLLINEAR_SLACK = 1.08;  // a detour this much longer than the direct edge makes it redundant
const int BRIDGE_STEP = 4;          // px between the points tried for a node that joins a cut-off one

struct Rect {
    int x, y, w, h;
    bool wet;  // slow water kept off the graph: the body alone must stay off it, without a margin
    const TileRecord *tile;  // what stands there, for messages
};

// Which top-left corners a unit body of w x h may occupy with `margin` px of room around it.
struct FreeGrid {
    int w = 0, h = 0;
    std::vector<unsigned char> blocked;
    bool free(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && !blocked[(size_t)y * w + x]; }
    bool free(Point p) const { return free(p.x, p.y); }
};

// The corners p (inclusive) whose body grown by the margin (p - margin, unit + 2 margin) overlaps
// o, edges touching excluded.
struct Span {
    int x0, y0, x1, y1;
};

Span blockedSpan(const Rect &o, int unitW, int unitH, int margin) {
    int room = o.wet ? 0 : margin;
    return {o.x - unitW - room + 1, o.y - unitH - room + 1, o.x + o.w + room - 1, o.y + o.h + room - 1};
}

FreeGrid makeGrid(int levelW, int levelH, int unitW, int unitH, int margin, const std::vector<Rect> &obstacles) {
    FreeGrid grid;
    grid.w = std::max(0, levelW - unitW + 1);
    grid.h = std::max(0, levelH - unitH + 1);
    std::vector<int> diff((size_t)(grid.w + 1) * (grid.h + 1), 0);
    auto add = [&](int x, int y, int v) { diff[(size_t)y * (grid.w + 1) + x] += v; };
    for (const Rect &o : obstacles) {
        Span s = blockedSpan(o, unitW, unitH, margin);
        int x0 = std::max(0, s.x0), x1 = std::min(grid.w - 1, s.x1);
        int y0 = std::max(0, s.y0), y1 = std::min(grid.h - 1, s.y1);
        if (x0 > x1 || y0 > y1) continue;
        add(x0, y0, 1);
        add(x1 + 1, y0, -1);
        add(x0, y1 + 1, -1);
        add(x1 + 1, y1 + 1, 1);
    }
    grid.blocked.assign((size_t)grid.w * grid.h, 0);
    std::vector<int> row(grid.w + 1, 0);
    for (int y = 0; y < grid.h; y++) {
        int running = 0;
        for (int x = 0; x < grid.w; x++) {
            row[x] += diff[(size_t)y * (grid.w + 1) + x];
            running += row[x];
            grid.blocked[(size_t)y * grid.w + x] = running > 0;
        }
    }
    return grid;
}

int sign(int v) { return (v > 0) - (v < 0); }

// A unit's corner swept from a to b; when it meets a blocked point, that point goes to *stop.
bool segmentClear(const FreeGrid &grid, Point a, Point b, Point *stop = nullptr) {
    int dx = b.x - a.x, dy = b.y - a.y;
    int steps = std::max(std::abs(dx), std::abs(dy));
    for (int i = 0; i <= steps; i++) {
        int x = steps ? a.x + (int)std::lround((double)dx * i / steps) : a.x;
        int y = steps ? a.y + (int)std::lround((double)dy * i / steps) : a.y;
        if (!grid.free(x, y)) {
            if (stop) *stop = {x, y};
            return false;
        }
    }
    return true;
}

// A seeking unit pushes on both axes until one is nearly reached: 45 degrees first, then straight.
bool octilinearClear(const FreeGrid &grid, Point a, Point b, Point *stop = nullptr) {
    int dx = b.x - a.x, dy = b.y - a.y;
    int d = std::min(std::abs(dx), std::abs(dy));
    Point mid = {a.x + sign(dx) * d, a.y + sign(dy) * d};
    return segmentClear(grid, a, mid, stop) && segmentClear(grid, mid, b, stop);
}

// Whether a unit following an edge from a to b gets there, straight or as its seek steers it, in
// either direction.
bool driveClear(const FreeGrid &grid, Point a, Point b, Point *stop = nullptr) {
    return segmentClear(grid, a, b, stop) && octilinearClear(grid, a, b, stop) && octilinearClear(grid, b, a, stop);
}

long long cross(Point o, Point a, Point b) {
    return (long long)(a.x - o.x) * (b.y - o.y) - (long long)(a.y - o.y) * (b.x - o.x);
}

// Segments that cross at a point inside both (sharing an end does not count).
bool properlyCross(Point a, Point b, Point c, Point d) {
    long long d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

double distance(Point a, Point b) { return std::hypot((double)(a.x - b.x), (double)(a.y - b.y)); }

long long distanceSquared(Point a, Point b) {
    long long dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The free point nearest to target within radius, on a lattice of step px through target, for
// which accept holds; false when none.
template <typename Accept>
bool nearestFree(const FreeGrid &grid, Point target, int radius, int step, Accept accept, Point *found) {
    std::vector<std::pair<long long, Point>> candidates;
    int span = radius / step * step;
    for (int y = target.y - span; y <= target.y + span; y += step)
        for (int x = target.x - span; x <= target.x + span; x += step) {
            Point p = {x, y};
            long long d = distanceSquared(p, target);
            if (d <= (long long)radius * radius && grid.free(p)) candidates.push_back({d, p});
        }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &candidate : candidates)
        if (accept(candidate.second)) {
            *found = candidate.second;
            return true;
        }
    return false;
}

// Which part of the graph each node lies in: nodes joined by edges share a number.
std::vector<int> componentsOf(const std::vector<std::vector<int>> &links) {
    std::vector<int> part(links.size(), -1);
    int count = 0;
    for (size_t s = 0; s < links.size(); s++) {
        if (part[s] >= 0) continue;
        std::vector<int> stack = {(int)s};
        part[s] = count;
        while (!stack.empty()) {
            int v = stack.back();
            stack.pop_back();
            for (int w : links[v])
                if (part[w] < 0) part[w] = count, stack.push_back(w);
        }
        count++;
    }
    return part;
}

struct Builder {
    const Level &level;
    const Footprints &feet;
    Diagnostics *diagnostics;
    FreeGrid roomy;  // the unit with its margin, against everything solid or able to become solid
    FreeGrid body;   // the bare unit, against solid tiles only: may it drive there at all
    FreeGrid tight;  // the unit with a hair of room, against the same obstacles as roomy
    FreeGrid spacious;  // more room than roomy: a target's node is looked for here first, away from slivers
    std::vector<Point> nodes;
    std::vector<std::vector<int>> links;

    int addNode(Point p) {
        nodes.push_back(p);
        links.emplace_back();
        return (int)nodes.size() - 1;
    }

    int nodeNear(Point p, int radius) const {
        for (size_t i = 0; i < nodes.size(); i++)
            if (distanceSquared(nodes[i], p) <= (long long)radius * radius) return (int)i;
        return -1;
    }

    // The node nearest to p by plain distance, the earlier one on ties, as the game picks it.
    int nearestNode(Point p) const {
        int best = -1;
        long long bestD = 0;
        for (size_t i = 0; i < nodes.size(); i++) {
            long long d = distanceSquared(nodes[i], p);
            if (best < 0 || d < bestD) best = (int)i, bestD = d;
        }
        return best;
    }

    double minDistance(Point p) const {
        double best = 1e18;
        for (const Point &n : nodes) best = std::min(best, distance(n, p));
        return best;
    }

    bool linked(int a, int b) const { return std::find(links[a].begin(), links[a].end(), b) != links[a].end(); }

    void link(int a, int b) {
        if (a == b || linked(a, b)) return;
        links[a].push_back(b);
        links[b].push_back(a);
    }

    // A node for a target the units drive to: near it, in roomy space, and (with approach) from
    // where the last straight seek onto the target is clear.
    int targetNode(Point target, bool approach, const std::string &what, const std::string &where) {
        Point p;
        auto accept = [&](Point q) { return !approach || octilinearClear(body, q, target); };
        if (!nearestFree(spacious, target, TARGET_RADIUS, 1, accept, &p) &&
            !nearestFree(roomy, target, TARGET_RADIUS, 1, accept, &p)) {
            diagnostics->error(where, "no room for a path node within " + std::to_string(TARGET_RADIUS) + " px of " +
                                          what);
            return -1;
        }
        int near = nodeNear(p, MERGE_RADIUS);
        if (near >= 0 && (!approach || octilinearClear(body, nodes[near], target))) return near;
        return addNode(p);
    }

    // A node for a point p whose nearest node (index near, or -1) cannot be driven to. The scan
    // runs row by row, so the unserved ground mostly lies to the right of and below p: the node
    // goes as far that way as keeps p's drive to it clear and makes it p's nearest.
    Point repairNode(Point p, int near) const {
        long long limit = near >= 0 ? distanceSquared(p, nodes[near]) : (long long)1 << 40;
        const int reach = level.spacing / 2;
        const Point directions[] = {{1, 1}, {1, 0}, {0, 1}, {-1, 1}};
        for (int step = reach; step >= COVERAGE_STEP; step -= COVERAGE_STEP)
            for (const Point &d : directions) {
                Point q = {p.x + d.x * step, p.y + d.y * step};
                if (roomy.free(q) && distanceSquared(p, q) < limit && octilinearClear(tight, p, q) &&
                    octilinearClear(tight, q, p))
                    return q;
            }
        return p;
    }

    // Whether every point of open ground that a new node at q would become the nearest node of can
    // drive to it, as the repair pass made sure of for the nodes already placed.
    bool drivableWhereNearest(Point q) const {
        for (int y = 0; y < roomy.h; y += COVERAGE_STEP)
            for (int x = 0; x < roomy.w; x += COVERAGE_STEP) {
                Point p = {x, y};
                int n = nearestNode(p);
                if (roomy.free(p) && (n < 0 || distanceSquared(p, q) < distanceSquared(p, nodes[n])) &&
                    !octilinearClear(tight, p, q))
                    return false;
            }
        return true;
    }

    // Points where a unit starts: the node stands on the point itself when there is room.
    int startNode(Point start, const std::string &what, const std::string &where) {
        if (roomy.free(start)) {
            int near = nodeNear(start, MERGE_RADIUS / 2);
            return near >= 0 ? near : addNode(start);
        }
        return targetNode(start, true, what, where);
    }
};

}  // namespace

namespace {

bool overlaps(const TileRecord &a, const TileRecord &b) {
    return !(a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y);
}

// With avoidWater, slow water that no road bridges is kept off the graph too: the search
// ignores costs, so a route through water would be taken as readily as a dry one. Fords are the
// crossings a level means to be waded, and stay open.
void collectObstacles(const Level &level, bool avoidWater, std::vector<Rect> *obstacles, std::vector<Rect> *solids) {
    for (const TileRecord &t : level.tiles) {
        Rect r = {t.x, t.y, t.w, t.h, false, &t};
        bool base = t.kind == KIND_HOME_BASE || t.kind == KIND_BUILDING_BASE;
        // Walls and rocks are solid whatever the file says; water and custom tiles as written.
        bool solid = t.kind == 2 || t.kind == 3 || ((t.kind == 1 || t.kind == 7) && t.collision == 2);
        // Bases become solid once built, and traffic over them holds construction back.
        if (solid || base) obstacles->push_back(r);
        if (solid) solids->push_back(r);
        if (avoidWater && t.kind == 7 && !solid && !t.ford) {
            bool bridged = false;
            for (const TileRecord &road : level.tiles)
                if (road.kind == 6 && overlaps(road, t)) bridged = true;
            if (!bridged) obstacles->push_back({t.x, t.y, t.w, t.h, true, &t});
        }
    }
}

std::string cellName(Point at, int cell) { return "@" + std::to_string(at.x / cell) + "," + std::to_string(at.y / cell); }

std::string xy(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

const char *tileNoun(const TileRecord &t) {
    switch (t.kind) {
    case 1: return "object";
    case 2: return "wall";
    case 3: return "rock";
    case KIND_HOME_BASE: return "home base";
    case KIND_BUILDING_BASE: return "building base";
    case 7: return t.collision == 2 ? "deep water" : "slow water";
    default: return "tile";
    }
}

// A grid with the obstacles and the margin it was made of, so that a blocked drive can name the
// tile that blocks it.
struct Sweep {
    const FreeGrid &grid;
    const std::vector<Rect> &obstacles;
    int margin;
};

// Empty when a unit drives from a to b on the sweep's grid as driveClear has it; otherwise the
// error: the level, both ends with their cells, and the first tile met on the way from a.
std::string blockedDrive(const Level &level, const Footprints &feet, const Sweep &sweep, Point a, Point b) {
    Point stop;
    if (driveClear(sweep.grid, a, b, &stop)) return "";
    const Rect *in = nullptr;
    for (const Rect &o : sweep.obstacles) {
        Span s = blockedSpan(o, feet.unitW, feet.unitH, sweep.margin);
        if (stop.x >= s.x0 && stop.x <= s.x1 && stop.y >= s.y0 && stop.y <= s.y1) {
            in = &o;
            break;
        }
    }
    std::string tank = std::to_string(feet.unitW) + "x" + std::to_string(feet.unitH) + " tank";
    if (sweep.margin) tank += " with " + std::to_string(sweep.margin) + " px of room";
    // Only the level's edge is left to stop a corner that no obstacle blocks.
    std::string what = "it leaves the level at " + xy(stop);
    if (in)
        what = std::string("the first ") + (sweep.margin ? "" : "solid ") + "tile in its way is the " +
               tileNoun(*in->tile) + " at " + xy({in->x, in->y}) + " (" + in->tile->where + ")";
    return level.name + ": path edge " + xy(a) + " (cell " + cellName(a, level.cell) + ") to " + xy(b) + " (cell " +
           cellName(b, level.cell) + ") is not a clear drive for a " + tank + ": " + what;
}

}  // namespace

std::vector<unsigned char> roomyMask(const Level &level, const Footprints &feet, int *w, int *h) {
    std::vector<Rect> obstacles, solids;
    collectObstacles(level, true, &obstacles, &solids);
    FreeGrid grid = makeGrid(level.width, level.height, feet.unitW, feet.unitH, level.margin, obstacles);
    *w = grid.w;
    *h = grid.h;
    return grid.blocked;
}

namespace {

bool buildGraphOnce(const Level &level, const Footprints &feet, bool avoidWater, Graph *graph, Diagnostics *diagnostics) {
    std::vector<Rect> obstacles, solids;
    collectObstacles(level, avoidWater, &obstacles, &solids);
    Builder b{level, feet, diagnostics, {}, {}, {}, {}, {}, {}};
    b.roomy = makeGrid(level.width, level.height, feet.unitW, feet.unitH, level.margin, obstacles);
    b.body = makeGrid(level.width, level.height, feet.unitW, feet.unitH, 0, solids);
    b.tight = makeGrid(level.width, level.height, feet.unitW, feet.unitH, TIGHT_MARGIN, obstacles);
    b.spacious = makeGrid(level.width, level.height, feet.unitW, feet.unitH, level.margin + SPACIOUS_EXTRA, obstacles);

    // Targets first, so that they win the game's distance ties: home bases, building bases, the
    // two starts, spawners and the objects units are sent to destroy.
    std::vector<int> targets;
    int playerNode = -1;
    auto target = [&](int node) {
        if (node >= 0) targets.push_back(node);
        return node;
    };
    if (level.graphAuto) {
        for (const TileRecord &t : level.tiles)
            if (t.kind == KIND_HOME_BASE) target(b.targetNode({t.x, t.y}, true, "this home base", t.where));
        for (const TileRecord &t : level.tiles)
            if (t.kind == KIND_BUILDING_BASE) target(b.targetNode({t.x, t.y}, false, "this building base", t.where));
        playerNode = target(b.startNode(level.player, "the player start", level.source));
        target(b.startNode(level.enemy, "the enemy start", level.source));
        for (const SpawnRecord &s : level.spawns) target(b.startNode({s.x, s.y}, "this spawner", s.where));
        for (const TileRecord &t : level.tiles)
            if (t.health > 0 && (t.team == 0 || t.team == 1))
                target(b.targetNode({t.x, t.y}, false, "this destructible object", t.where));
    }
    for (const HandNode &hand : level.forcedNodes) {
        if (!b.roomy.free(hand.at))
            diagnostics->error(hand.where, "node " + std::to_string(hand.at.x) + "," + std::to_string(hand.at.y) +
                                               " is not in open ground");
        else if (b.nodeNear(hand.at, 0) < 0) b.addNode(hand.at);
    }
    if (!diagnostics->errors.empty()) return false;

    if (level.graphAuto) {
        // Doors: a node before and after every narrow gap between two obstacles that a unit can
        // drive straight through, so that paths lead through passes and gates rather than past
        // them (an edge along a wall's face would otherwise cut every way through).
        for (const Rect &a : obstacles)
            for (const Rect &o : obstacles) {
                if (a.wet || o.wet) continue;
                int gapY = o.y - (a.y + a.h), gapX = o.x - (a.x + a.w);
                int fromX = std::max(a.x, o.x), toX = std::min(a.x + a.w, o.x + o.w);
                int fromY = std::max(a.y, o.y), toY = std::min(a.y + a.h, o.y + o.h);
                Point mouths[2], outward, across;  // across: from a mouth to either side along the gap
                if (gapY > 0 && gapY <= MAX_DOOR && toX > fromX) {
                    int y = a.y + a.h + gapY / 2 - feet.unitH / 2;
                    mouths[0] = {fromX - feet.unitW - level.margin, y};
                    mouths[1] = {toX + level.margin, y};
                    outward = {1, 0};
                    across = {0, gapY};
                } else if (gapX > 0 && gapX <= MAX_DOOR && toY > fromY) {
                    int x = a.x + a.w + gapX / 2 - feet.unitW / 2;
                    mouths[0] = {x, fromY - feet.unitH - level.margin};
                    mouths[1] = {x, toY + level.margin};
                    outward = {0, 1};
                    across = {gapX, 0};
                } else {
                    continue;
                }
                // Each mouth moves out of the gap (through a thick wall's pass, past a bank's
                // bend) until the ground opens on both sides; the level's edge counts as open.
                auto openAt = [&](int x, int y) {
                    return b.roomy.free(std::clamp(x, 0, b.roomy.w - 1), std::clamp(y, 0, b.roomy.h - 1));
                };
                bool open = true;
                for (int side = 0; side < 2 && open; side++) {
                    Point &m = mouths[side];
                    int sign = side ? 1 : -1, moved = 0;
                    while (b.roomy.free(m) &&
                           !(openAt(m.x - across.x, m.y - across.y) && openAt(m.x + across.x, m.y + across.y))) {
                        m = {m.x + sign * outward.x * DOOR_STEP, m.y + sign * outward.y * DOOR_STEP};
                        if ((moved += DOOR_STEP) > MAX_DOOR) break;
                    }
                    open = b.roomy.free(m) && moved <= MAX_DOOR;
                }
                if (!open || !segmentClear(b.roomy, mouths[0], mouths[1])) continue;
                for (const Point &m : mouths)
                    if (b.nodeNear(m, MERGE_RADIUS) < 0) b.addNode(m);
            }
        // Junctions: the outer corners of every obstacle, grown by the unit and its margin.
        for (const Rect &o : obstacles) {
            if (o.wet) continue;
            const Point corners[] = {{o.x - feet.unitW - level.margin, o.y - feet.unitH - level.margin},
                                     {o.x + o.w + level.margin, o.y - feet.unitH - level.margin},
                                     {o.x - feet.unitW - level.margin, o.y + o.h + level.margin},
                                     {o.x + o.w + level.margin, o.y + o.h + level.margin}};
            for (const Point &c : corners)
                if (b.roomy.free(c) && b.minDistance(c) >= level.spacing * CORNER_SPACING) b.addNode(c);
        }
        // Along the roads, which the player is told to follow.
        for (const TileRecord &t : level.tiles) {
            Point p = {t.x + (t.w - feet.unitW) / 2, t.y + (t.h - feet.unitH) / 2};
            if (t.kind == 6 && b.roomy.free(p) && b.minDistance(p) >= level.spacing * CORNER_SPACING) b.addNode(p);
        }
        // Open ground at the chosen spacing.
        for (int y = 0; y < b.roomy.h; y += FILL_STEP)
            for (int x = 0; x < b.roomy.w; x += FILL_STEP)
                if (b.roomy.free(x, y) && b.minDistance({x, y}) >= level.spacing) b.addNode({x, y});
        // From anywhere a unit may stand, the node the game will pick as nearest must be drivable.
        for (int pass = 0; pass < MAX_REPAIR_PASSES; pass++) {
            int added = 0;
            for (int y = 0; y < b.roomy.h; y += COVERAGE_STEP)
                for (int x = 0; x < b.roomy.w; x += COVERAGE_STEP) {
                    Point p = {x, y};
                    if (!b.roomy.free(p)) continue;
                    int n = b.nearestNode(p);
                    if (n >= 0 && octilinearClear(b.tight, p, b.nodes[n])) continue;
                    b.addNode(b.repairNode(p, n));
                    added++;
                }
            if (!added) break;
        }
    }

    // Candidate edges, shortest first; skip one that a nearly straight pair of kept edges already
    // covers, and keep degrees low so that the search stays cheap.
    const double reach = level.spacing * 2.5;
    struct Candidate {
        double length;
        int a, b;
    };
    std::vector<Candidate> candidates;
    int n = (int)b.nodes.size();
    if (level.graphAuto) {
        for (int i = 0; i < n; i++)
            for (int j = i + 1; j < n; j++) {
                double d = distance(b.nodes[i], b.nodes[j]);
                if (d <= reach && driveClear(b.roomy, b.nodes[i], b.nodes[j])) candidates.push_back({d, i, j});
            }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate &x, const Candidate &y) { return x.length < y.length; });
        std::vector<Candidate> kept;
        for (const Candidate &c : candidates) {
            if ((int)b.links[c.a].size() >= MAX_DEGREE || (int)b.links[c.b].size() >= MAX_DEGREE) continue;
            // Covered: a kept detour through a third node whose legs are both shorter, or that is
            // nearly as short as the edge itself.
            bool covered = false;
            for (int m : b.links[c.a]) {
                if (!b.linked(m, c.b)) continue;
                double first = distance(b.nodes[c.a], b.nodes[m]), second = distance(b.nodes[m], b.nodes[c.b]);
                if (std::max(first, second) < c.length || first + second <= c.length * COLLINEAR_SLACK) covered = true;
            }
            // Crossing edges add nothing a unit can use and clutter the debug view.
            for (size_t k = 0; k < kept.size() && !covered; k++) {
                const Candidate &other = kept[k];
                if (other.a == c.a || other.a == c.b || other.b == c.a || other.b == c.b) continue;
                if (properlyCross(b.nodes[c.a], b.nodes[c.b], b.nodes[other.a], b.nodes[other.b])) covered = true;
            }
            if (covered) continue;
            b.link(c.a, c.b);
            kept.push_back(c);
        }
    }
    for (const HandEdge &e : level.forcedEdges) {
        int a = b.nodeNear(e.from, 0), c = b.nodeNear(e.to, 0);
        if (a < 0 || c < 0) {
            diagnostics->error(e.where, "an edge end is not a node");
            continue;
        }
        // A solid tile the body runs into is named before one it only comes too near.
        std::string blocked = blockedDrive(level, feet, {b.body, solids, 0}, b.nodes[a], b.nodes[c]);
        if (blocked.empty())
            blocked = blockedDrive(level, feet, {b.roomy, obstacles, level.margin}, b.nodes[a], b.nodes[c]);
        if (!blocked.empty()) diagnostics->error(e.where, blocked);
        else b.link(a, c);
    }

    // Join components that a valid edge can join, whatever the degrees.
    for (bool joined = true; joined;) {
        joined = false;
        std::vector<int> part = componentsOf(b.links);
        for (const Candidate &c : candidates)
            if (part[c.a] != part[c.b]) {
                b.link(c.a, c.b);
                joined = true;
                break;
            }
    }

    // A node placed to serve a bay or a sliver of ground (a notch in a ridge, the strip between a
    // wall and the level's edge) may have no straight drive to any other node; one more node with a
    // clear drive to it and to the player start's part of the graph joins it, where it takes no
    // ground from a node that ground could drive to. Ground sealed off by solids has no such point
    // and stays cut off.
    if (level.graphAuto && playerNode >= 0)
        for (int v = 0; v < n; v++) {
            std::vector<int> part = componentsOf(b.links);
            if (part[v] == part[playerNode]) continue;
            int joined = -1;  // the node the accepted point joins
            auto bridges = [&](Point q) {
                if (!driveClear(b.roomy, b.nodes[v], q)) return false;
                // Each point finds its own node: one found from a point turned down says nothing
                // of the drive from this one.
                int nearest = -1;
                for (int m = 0; m < n; m++)
                    if (part[m] == part[playerNode] && distance(q, b.nodes[m]) <= reach &&
                        driveClear(b.roomy, q, b.nodes[m]) &&
                        (nearest < 0 || distance(q, b.nodes[m]) < distance(q, b.nodes[nearest])))
                        nearest = m;
                if (nearest < 0 || !b.drivableWhereNearest(q)) return false;
                joined = nearest;
                return true;
            };
            Point q;
            if (!nearestFree(b.roomy, b.nodes[v], (int)reach, BRIDGE_STEP, bridges, &q)) continue;
            int bridge = b.addNode(q);
            n++;
            b.link(v, bridge);
            b.link(bridge, joined);
        }

    if (!level.graphAuto) {
        // Hand-placed graphs: every target's nearest node must be close to it.
        auto need = [&](Point p, const std::string &what, const std::string &where) {
            int node = b.nearestNode(p);
            if (node < 0 || distance(b.nodes[node], p) > TARGET_RADIUS)
                diagnostics->error(where, "no node within " + std::to_string(TARGET_RADIUS) + " px of " + what);
            return target(node);
        };
        for (const TileRecord &t : level.tiles)
            if (t.kind == KIND_HOME_BASE || t.kind == KIND_BUILDING_BASE) need({t.x, t.y}, "this base", t.where);
        playerNode = need(level.player, "the player start", level.source);
        need(level.enemy, "the enemy start", level.source);
        for (const SpawnRecord &s : level.spawns) need({s.x, s.y}, "this spawner", s.where);
    }

    std::vector<int> part = componentsOf(b.links);
    for (int t : targets)
        if (t >= 0 && playerNode >= 0 && part[t] != part[playerNode])
            diagnostics->error(level.source, "path node at " + std::to_string(b.nodes[t].x) + "," +
                                                 std::to_string(b.nodes[t].y) +
                                                 " cannot be reached from the player start");

    graph->nodes.clear();
    graph->edges.clear();
    graph->wades = !avoidWater;
    graph->startNode = playerNode;
    for (int i = 0; i < n; i++) graph->nodes.push_back({i + 1, b.nodes[i]});
    for (int i = 0; i < n; i++) {
        std::vector<int> sorted = b.links[i];
        std::sort(sorted.begin(), sorted.end());
        for (int j : sorted)
            graph->edges.push_back({j + 1, i + 1, (int)std::lround(distance(b.nodes[i], b.nodes[j]))});
    }
    return diagnostics->errors.empty();
}

bool marks(const SealedMark &mark, Point at, int cell) {
    int col = at.x / cell, row = at.y / cell;
    return col >= mark.fromCol && col <= mark.toCol && row >= mark.fromRow && row <= mark.toRow;
}

// Where a node comes from in the source: the line that placed it by hand, or else its cell's row
// of the terrain grid.
std::string nodeWhere(const Level &level, Point at) {
    for (const HandNode &hand : level.forcedNodes)
        if (hand.at.x == at.x && hand.at.y == at.y) return hand.where;
    int col = at.x / level.cell, row = at.y / level.cell;
    if (level.terrainLine > 0 && row < level.terrainRows && col < level.terrainColumns)
        return level.source + ":" + std::to_string(level.terrainLine + row) + " column " + std::to_string(col + 1);
    return level.source;
}

// A part of the graph with no edge to the player start's part is a pocket of ground that units
// can neither be sent into nor led out of: a unit standing there finds no path, and a search
// for a goal there runs through the whole graph before it fails. Every target already lies in
// the start's part; any other part is an error unless a sealed mark covers one of its nodes.
void checkSealedNodes(const Level &level, const Graph &graph, Diagnostics *diagnostics) {
    if (graph.startNode < 0) return;
    std::vector<std::vector<int>> links(graph.nodes.size());
    for (const PathEdgeOut &e : graph.edges) links[e.from - 1].push_back(e.to - 1);
    std::vector<int> part = componentsOf(links);
    std::map<int, std::vector<Point>> pockets;  // part -> where its nodes stand, in node order
    for (size_t i = 0; i < graph.nodes.size(); i++)
        if (part[i] != part[graph.startNode]) pockets[part[i]].push_back(graph.nodes[i].at);
    std::vector<bool> used(level.sealedMarks.size(), false);
    for (const auto &pocket : pockets) {
        bool meant = false;
        for (size_t m = 0; m < level.sealedMarks.size(); m++)
            for (const Point &at : pocket.second)
                if (marks(level.sealedMarks[m], at, level.cell)) meant = used[m] = true;
        if (meant) continue;
        Point at = pocket.second[0];
        std::string cell = cellName(at, level.cell);
        std::string cutOff = pocket.second.size() == 1
                                 ? " has no edge"
                                 : " and " + std::to_string(pocket.second.size() - 1) +
                                       " more joined to it are cut off from the player start";
        diagnostics->error(nodeWhere(level, at), "path node at " + std::to_string(at.x) + "," + std::to_string(at.y) +
                                                     " (cell " + cell + ")" + cutOff +
                                                     ": a pocket of ground the path graph cannot leave; open it, "
                                                     "or mark it 'sealed " + cell + "' if it is meant");
    }
    for (size_t m = 0; m < level.sealedMarks.size(); m++)
        if (!used[m])
            diagnostics->warning(level.sealedMarks[m].where, "sealed marks no path node cut off from the player start");
}

}  // namespace

// A unit is led along an edge by seeking its far node, and one pressed against solid ground for two
// seconds jumps through it; so whatever made an edge, the graph as written is checked once more
// against the bare body and the solid tiles alone, as the generator checks every edge it makes.
void checkEdgeDrives(const Level &level, const Footprints &feet, const Graph &graph, Diagnostics *diagnostics) {
    std::vector<Rect> obstacles, solids;
    collectObstacles(level, false, &obstacles, &solids);
    FreeGrid body = makeGrid(level.width, level.height, feet.unitW, feet.unitH, 0, solids);
    for (const PathEdgeOut &e : graph.edges) {
        // Written both ways: each pair once, from the earlier node.
        if (e.from > e.to || e.from < 1 || e.to > (int)graph.nodes.size()) continue;
        Point a = graph.nodes[e.from - 1].at, b = graph.nodes[e.to - 1].at;
        std::string blocked = blockedDrive(level, feet, {body, solids, 0}, a, b);
        if (blocked.empty()) continue;
        std::string where = level.source;
        for (const HandEdge &hand : level.forcedEdges)
            if ((hand.from.x == a.x && hand.from.y == a.y && hand.to.x == b.x && hand.to.y == b.y) ||
                (hand.from.x == b.x && hand.from.y == b.y && hand.to.x == a.x && hand.to.y == a.y))
                where = hand.where;
        diagnostics->error(where, blocked);
    }
}

int unservedPoints(const Level &level, const Footprints &feet, const Graph &graph) {
    std::vector<Rect> obstacles, solids;
    collectObstacles(level, !graph.wades, &obstacles, &solids);
    FreeGrid roomy = makeGrid(level.width, level.height, feet.unitW, feet.unitH, level.margin, obstacles);
    FreeGrid tight = makeGrid(level.width, level.height, feet.unitW, feet.unitH, TIGHT_MARGIN, obstacles);
    int unserved = 0;
    for (int y = 0; y < roomy.h; y += COVERAGE_STEP)
        for (int x = 0; x < roomy.w; x += COVERAGE_STEP) {
            Point p = {x, y};
            if (!roomy.free(p)) continue;
            const PathNodeOut *nearest = nullptr;
            for (const PathNodeOut &node : graph.nodes)
                if (!nearest || distanceSquared(node.at, p) < distanceSquared(nearest->at, p)) nearest = &node;
            if (!nearest || !octilinearClear(tight, p, nearest->at)) unserved++;
        }
    return unserved;
}

bool buildGraph(const Level &level, const Footprints &feet, Graph *graph, Diagnostics *diagnostics) {
    Diagnostics dry;
    bool built = buildGraphOnce(level, feet, true, graph, &dry);
    if (built) diagnostics->notes.insert(diagnostics->notes.end(), dry.notes.begin(), dry.notes.end());
    // Some target lies beyond water only: let the graph wade.
    else built = buildGraphOnce(level, feet, false, graph, diagnostics);
    // Checked on the graph as written: a pocket is no reason to wade.
    if (built) checkSealedNodes(level, *graph, diagnostics);
    if (built) checkEdgeDrives(level, feet, *graph, diagnostics);
    return diagnostics->errors.empty();
}

}  // namespace levelc
