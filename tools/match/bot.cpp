// The scripted player: plays team 0 the way a person would, through the controls only. Each frame
// it looks at the world (the tanks, buildings, tiles and the path graph), picks a task (repair,
// capture a free site, build, attack the enemy's Citadels and objects, defend its own), and turns
// it into joystick-0 button events: the stick to drive, the face buttons to aim and fire, L for
// the base action and the build menu, SELECT for the deploy box, VOL+ and VOL- for the weapon.
#include "match/bot.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <queue>
#include <vector>

#include <SDL.h>

#include "game/clock.h"
#include "platform/console.h"
#include "units/team.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "world/building.h"
#include "world/level.h"
#include "world/tiles.h"

namespace {

const Uint32 TASK_REVIEW_MS = 500;      // a task is looked at again this often
const Uint32 GRID_REFRESH_MS = 500;     // solid ground changes as buildings rise, walls fall, mines are laid
const Uint32 SHORTCUT_MS = 250;         // how often the route is tried for a straight shortcut
const Uint32 FIRING_REVIEW_MS = 1000;   // firing positions for a structure are chosen again
const Uint32 ROUTE_RETRY_MS = 500;      // a route dropped or not found is laid again after this
const Uint32 STUCK_CHECK_MS = 1500;     // driving this long without getting anywhere is stuck
const Uint32 UNSTICK_MS = 400;          // the wriggle that gets a stuck tank free
const Uint32 ACTION_RETRY_MS = 1500;    // a base action or purchase that did nothing is tried again
const Uint32 FIRST_LOOK_SPREAD_MS = 500;  // the first press comes up to this long after the start
const int REPAIR_ATTEMPTS = 3;          // repair presses in a row that did nothing before giving up
const Uint32 REPAIR_PAUSE_MS = 30000;   // and for how long
const Uint32 REPAIR_TASK_MS = 20000;    // a repair not done in this long is given up
const int CELL = 4;                     // px of the clearance grid
const int ROOM = 2;                     // px kept free around the tank when judging ground
const int MINE_ROOM = 4;                // px kept between the tank and an enemy mine
const int MINED_EDGE_COST = 1500;       // px a route is willing to go round to keep off a mine
const int DETOUR_OFFSETS[] = {30, 45, 60};  // px to either side of a mined drive
const int SAMPLE_STEP = 3;              // px between the points a drive is checked at
const int WAYPOINT_REACH = 14;          // px: an intermediate node counts as reached
const int ARRIVE_REACH = 3;             // px: the end of a route counts as reached
const float BRAKE_FORCE = 200.0f;       // px/s² the tank slows by with the stick let go
const int NODE_SEARCH_RADIUS = 260;     // px around a goal searched for a node to leave the graph at
const int DIRECT_DRIVE_RANGE = 320;     // px: a goal this close with a clear drive needs no route
const int STUCK_DISTANCE = 4;           // px
const int THREAT_RANGE = 150;           // px between corners: an enemy unit this close is fought
const int FIRE_RANGE = 200;             // px: a unit farther than this is not shot at
const int PRIORITY_RANGE = 170;         // px: such a unit is shot before the structure attacked
const int ALIGN_MIN_DISTANCE = 55;      // px: closer enemy tanks are not lined up with, but left
const int INFANTRY_MIN_DISTANCE = 75;   // px: the same for infantry, which lays mines close by
const int REPAIR_REACH = 92;            // px between corners: the repair works under 100
// px between corners: L is pressed for a repair this close. The few px over REPAIR_REACH are for a
// tank that braked a little past its point beside the Citadel; it is still under the game's 100.
const int REPAIR_PRESS_REACH = REPAIR_REACH + 3;
const int TOWER_REACH = 140;            // px between corners: towers are bought under 150
const int DEFEND_RADIUS = 200;          // px around an own Citadel that counts as its ground
const int GUARDS_PER_CITADEL = 2;       // tanks left to guard each own Citadel
const int GUARD_DEPLOY_REACH = 110;     // px between corners: a unit deployed this close guards it
const int GUARD_RADIUS = 320;           // px: guards wander this far from where they were posted
const int DEFEND_TRAVEL = 1100;         // px of route the tank goes back to defend
const int SITE_RESERVE = 900;           // credits kept for the next Citadel
const int REPAIR_PRICE = 200;           // credits
const int TOWER_PRICE = 50;
const int CITADEL_PRICE = 800;
const float REPAIR_BELOW = 0.35f;       // of max health
const float FIGHT_ABOVE = 0.3f;         // of max health: below it the tank only drives on
const Uint32 REACTION_MS = 200;         // between seeing the fight change and answering it
const float REPAIR_WHILE_NEAR = 0.8f;   // of max health, when an own Citadel is close anyway
const int NEAR_CITADEL = 260;           // px between corners
const int APPROACH_GAPS[] = {12, 32, 52};  // px between a structure's body and a tank driven up to it

// Base kinds to put up, in turn. The expert: aircraft the enemy cannot shoot down, tanks, then
// income. The novice walks the build menu as it opens: Power Station first, then the next one.
const int EXPERT_BUILD_ORDER[] = {BUILDING_AIRCRAFT, BUILDING_TANK, BUILDING_POWER_STATION, BUILDING_AIRCRAFT,
                                  BUILDING_INFANTRY, BUILDING_POWER_STATION, BUILDING_TANK, BUILDING_POWER_STATION};
const int NOVICE_BUILD_ORDER[] = {BUILDING_POWER_STATION, BUILDING_TANK, BUILDING_INFANTRY, BUILDING_AIRCRAFT,
                                  BUILDING_POWER_STATION};

// What sets one player apart from another: how soon it answers what it sees, how it aims, and
// which parts of the game it makes use of. Everything the two players differ in is here; the
// values given are the expert's.
struct BotProfile {
    const char *name = "expert";
    Uint32 taskReviewMs = TASK_REVIEW_MS;  // how often the task in hand is looked at again
    Uint32 lookEveryMs = REACTION_MS;      // how often the fight around the tank is looked at
    // Between seeing something and acting on it (0: at once): the fight around the tank, and the
    // task, its target and the way there alike. The tank's own place and health are known at once.
    Uint32 answerAfterMs = 0;
    Uint32 answerSpreadMs = 0;  // a person is not a clock: up to this much longer, drawn each time
    bool aimsExactly = true;    // fires only along a heading whose shot meets the target, taking the
                                // structures and buildings in the way into account
    int roughAimDegrees = 0;    // otherwise: fires when the target lies within this of a fire direction
    bool objectiveFirst = false;  // shoots the structure it attacks before the enemy units close by
    bool linesUp = true;        // drives sideways to line up with an enemy tank close by
    bool seeksFiringPositions = true;  // drives to where a shot meets what it attacks or hunts;
                                       // otherwise straight at a unit, up to a structure
    bool changesWeapons = true;  // missiles at structures, plasma else (VOL+ and VOL-)
    bool defends = true;        // goes back to an own Citadel with enemies on its ground
    bool drivesToRepair = true;  // drives to an own Citadel to repair; otherwise repairs only where it is
    float repairBelow = REPAIR_BELOW;  // of max health
    int siteReserve = SITE_RESERVE;    // credits kept for the next Citadel when building or deploying
    const int *buildOrder = EXPERT_BUILD_ORDER;  // building types to put up, in turn (the last repeats)
    int buildOrderLength = sizeof EXPERT_BUILD_ORDER / sizeof EXPERT_BUILD_ORDER[0];
    Uint32 firstDeployMs = 0;   // game time before the first unit is deployed
    Uint32 deployEveryMs = 0;   // at least this long between two deploys (0: whenever credits allow)
    bool deploysTowers = true;
    bool postsGuards = true;    // deploys tanks beside its Citadels with their own order, to guard them
    bool infantryInForce = true;  // sends infantry out a full stock at a time (or at an enemy Citadel)
};

const BotProfile EXPERT;

// A person new to the game: answers a second or more after it sees something (what to do next as
// much as where to shoot), drives straight at an enemy unit or up to a structure and shoots when it
// lies roughly along one of the eight fire directions, keeps shooting at what it came for, sticks
// to plasma, fights where it stands, takes the nearest free site, builds once it has a
// Citadel and the price, deploys a unit now and then after the first minute, never goes back to
// defend, and repairs only when it happens to be beside its own Citadel.
const BotProfile NOVICE = [] {
    BotProfile p;
    p.name = "novice";
    p.taskReviewMs = 1000;
    p.lookEveryMs = 250;
    p.answerAfterMs = 1000;
    p.answerSpreadMs = 500;
    p.aimsExactly = false;
    p.roughAimDegrees = 15;
    p.objectiveFirst = true;
    p.linesUp = false;
    p.seeksFiringPositions = false;
    p.changesWeapons = false;
    p.defends = false;
    p.drivesToRepair = false;
    p.repairBelow = 0.6f;
    p.siteReserve = 0;
    p.buildOrder = NOVICE_BUILD_ORDER;
    p.buildOrderLength = sizeof NOVICE_BUILD_ORDER / sizeof NOVICE_BUILD_ORDER[0];
    p.firstDeployMs = 60000;
    p.deployEveryMs = 45000;
    p.deploysTowers = false;
    p.postsGuards = false;
    p.infantryInForce = false;
    return p;
}();

// Shots travel these distances before they reach the target's centre at the chosen positions;
// longer first, since they keep the tank out of the defenders' reach.
const int STRUCTURE_SHOT_TRAVEL[] = {160, 130, 100, 180, 70};
const int UNIT_SHOT_TRAVEL[] = {120, 150, 90};

struct Point {
    int x, y;
};

int distance(Point a, Point b) { return (int)std::lround(std::hypot((double)(a.x - b.x), (double)(a.y - b.y))); }
int sign(int v) { return (v > 0) - (v < 0); }

bool overlaps(const SDL_Rect &a, const SDL_Rect &b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Point corner(const SDL_Rect &r) { return {r.x, r.y}; }
Point centre(const SDL_Rect &r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
SDL_Rect tileRect(const Tile *t) { return {t->x, t->y, t->w, t->h}; }

// ---- The eight directions, as the stick and as the face buttons aim them

struct Heading {
    int dx, dy;
    int stick;             // stick button
    int fire, fireSecond;  // face buttons (second -1 for one button)
    int shot;              // FireDirection the aim gives
};
const int NONE = -1;
const Heading HEADINGS[8] = {
    {0, -1, BUTTON_UP, BUTTON_Y, NONE, DIR_UP},
    {0, 1, BUTTON_DOWN, BUTTON_X, NONE, DIR_DOWN},
    {-1, 0, BUTTON_LEFT, BUTTON_A, NONE, DIR_LEFT},
    {1, 0, BUTTON_RIGHT, BUTTON_B, NONE, DIR_RIGHT},
    {1, -1, BUTTON_UP_RIGHT, BUTTON_B, BUTTON_Y, DIR_UP_RIGHT},
    {-1, -1, BUTTON_UP_LEFT, BUTTON_A, BUTTON_Y, DIR_UP_LEFT},
    {1, 1, BUTTON_DOWN_RIGHT, BUTTON_B, BUTTON_X, DIR_DOWN_RIGHT},
    {-1, 1, BUTTON_DOWN_LEFT, BUTTON_A, BUTTON_X, DIR_DOWN_LEFT},
};

int headingFor(int dx, int dy) {
    for (int i = 0; i < 8; i++)
        if (HEADINGS[i].dx == dx && HEADINGS[i].dy == dy) return i;
    return NONE;
}

// ---- Shots: where a bullet leaves the tank and where it flies, as the weapon code fires it

SDL_Rect bulletBody(int direction, int kind, const SDL_Rect &tank) {
    const WeaponType &type = gWeaponTypes[kind];
    const SDL_Surface *image =
        direction == DIR_LEFT || direction == DIR_RIGHT ? type.imageHorizontal : type.imageVertical;
    int bw = image ? image->w : 4, bh = image ? image->h : 4;
    int x = tank.x, y = tank.y, w = tank.w, h = tank.h;
    int px, py;
    switch (direction) {
    case DIR_LEFT: px = x; py = y + h / 2; break;
    case DIR_RIGHT: px = x + w + 1; py = y + h / 2; break;
    case DIR_UP: px = x + w / 2; py = y - 2; break;
    case DIR_UP_RIGHT: px = x + w + 1; py = y; break;
    case DIR_UP_LEFT: px = x; py = y; break;
    case DIR_DOWN: px = x + w / 2; py = y + h + 1; break;
    case DIR_DOWN_LEFT: px = x - 1; py = y + h + 1; break;
    default: px = x + w + 1; py = y + h; break;
    }
    SDL_Rect body = {0, 0, (Uint16)bw, (Uint16)bh};
    switch (direction) {
    case DIR_UP: body.x = px - bw / 2; body.y = py - bh; break;
    case DIR_DOWN: body.x = px - bw / 2; body.y = py; break;
    case DIR_LEFT: body.x = px - bw; body.y = py + bh / 2 - bh; break;
    case DIR_RIGHT: body.x = px; body.y = py - bh / 2; break;
    case DIR_UP_RIGHT: body.x = px; body.y = py - bh; break;
    case DIR_UP_LEFT: body.x = px - bw; body.y = py - bh; break;
    case DIR_DOWN_LEFT: body.x = px - bw; body.y = py; break;
    default: body.x = px; body.y = py; break;
    }
    return body;
}

// What stops a bullet short of its target: buildings of the enemy and the destructible tiles it
// can hit. Gathered once a frame.
std::vector<SDL_Rect> gBlockers;

void gatherBlockers() {
    gBlockers.clear();
    for (const Building *b = gBuildings; b; b = b->next)
        if (b->team != TEAM_PLAYER && b->operational) gBlockers.push_back(b->rect);
    for (const TileNode *node = gDestructibleTiles; node; node = node->next) {
        const Tile *t = node->tile;
        if (t && t->health > 0 && t->team != TEAM_PLAYER) gBlockers.push_back({t->x, t->y, t->w, t->h});
    }
}

bool sameRect(const SDL_Rect &a, const SDL_Rect &b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Travel (px) after which a shot of the heading from the tank meets the target, or -1 when it
// flies past or something else stops it first.
int shotMeets(const SDL_Rect &tank, int heading, int kind, const SDL_Rect &target) {
    const Heading &h = HEADINGS[heading];
    SDL_Rect body = bulletBody(h.shot, kind, tank);
    int range = (int)gWeaponTypes[kind].range - 4;
    for (int t = 0; t < range; t += 2) {
        SDL_Rect at = {(Sint16)(body.x + h.dx * t), (Sint16)(body.y + h.dy * t), body.w, body.h};
        if (overlaps(at, target)) return t;
        for (const SDL_Rect &blocker : gBlockers)
            if (overlaps(at, blocker) && !sameRect(blocker, target)) return -1;
    }
    return -1;
}

// ---- Ground: where the tank's body fits, from the solid tiles, as prefix sums over a grid

struct Ground {
    int cols = 0, rows = 0;
    std::vector<int> sum;  // (cols + 1) x (rows + 1) blocked cells above and left
    Uint32 builtAt = 0;
    int mines = 0;         // enemy mines on the ground at the last build

    void build() {
        cols = (gLevel.width + CELL - 1) / CELL;
        rows = (gLevel.height + CELL - 1) / CELL;
        std::vector<unsigned char> blocked((size_t)cols * rows, 0);
        auto block = [&](int x, int y, int w, int h) {
            int c0 = std::max(0, x / CELL), r0 = std::max(0, y / CELL);
            int c1 = std::min(cols - 1, (x + w - 1) / CELL), r1 = std::min(rows - 1, (y + h - 1) / CELL);
            for (int r = r0; r <= r1; r++)
                for (int c = c0; c <= c1; c++) blocked[(size_t)r * cols + c] = 1;
        };
        for (const Tile *t = gTiles; t; t = t->next)
            if (t->collision == COLLISION_SOLID && t->w > 0 && t->h > 0) block(t->x, t->y, t->w, t->h);
        // The enemy's mines lie where they were laid until something drives over them: a person
        // sees them and drives round.
        mines = 0;
        for (const Bullet *b = gBullets; b; b = b->next)
            if (b->kind == WEAPON_MINE && b->team != TEAM_PLAYER) {
                block(b->rect.x - MINE_ROOM, b->rect.y - MINE_ROOM, b->rect.w + 2 * MINE_ROOM, b->rect.h + 2 * MINE_ROOM);
                mines++;
            }
        sum.assign((size_t)(cols + 1) * (rows + 1), 0);
        for (int r = 0; r < rows; r++)
            for (int c = 0; c < cols; c++)
                sum[(size_t)(r + 1) * (cols + 1) + c + 1] = blocked[(size_t)r * cols + c] +
                                                            sum[(size_t)r * (cols + 1) + c + 1] +
                                                            sum[(size_t)(r + 1) * (cols + 1) + c] -
                                                            sum[(size_t)r * (cols + 1) + c];
        builtAt = gGameTime;
    }

    // The tank's body with its corner at p, and a little room, lies on free ground in the level.
    bool fits(Point p, int w, int h) const {
        if (p.x < 0 || p.y < 0 || p.x + w > gLevel.width || p.y + h > gLevel.height) return false;
        int c0 = std::max(0, (p.x - ROOM) / CELL), r0 = std::max(0, (p.y - ROOM) / CELL);
        int c1 = std::min(cols - 1, (p.x + w + ROOM - 1) / CELL), r1 = std::min(rows - 1, (p.y + h + ROOM - 1) / CELL);
        if (c0 > c1 || r0 > r1) return true;
        int stride = cols + 1;
        int n = sum[(size_t)(r1 + 1) * stride + c1 + 1] - sum[(size_t)r0 * stride + c1 + 1] -
                sum[(size_t)(r1 + 1) * stride + c0] + sum[(size_t)r0 * stride + c0];
        return n == 0;
    }

    // The drive a stick gives from a to b: diagonal first, then straight on.
    bool driveClear(Point a, Point b, int w, int h) const {
        int dx = b.x - a.x, dy = b.y - a.y;
        int diagonal = std::min(std::abs(dx), std::abs(dy));
        Point p = a;
        for (int s = 0; s < diagonal; s += SAMPLE_STEP) {
            p = {a.x + sign(dx) * s, a.y + sign(dy) * s};
            if (!fits(p, w, h)) return false;
        }
        Point bend = {a.x + sign(dx) * diagonal, a.y + sign(dy) * diagonal};
        int rest = std::max(std::abs(b.x - bend.x), std::abs(b.y - bend.y));
        for (int s = 0; s <= rest; s += SAMPLE_STEP) {
            p = {bend.x + sign(b.x - bend.x) * s, bend.y + sign(b.y - bend.y) * s};
            if (!fits(p, w, h)) return false;
        }
        return fits(b, w, h);
    }
};

// ---- The path graph as the bot routes over it

struct Graph {
    std::vector<Point> nodes;
    std::vector<std::vector<std::pair<int, int>>> out;  // (to, length)

    void build() {
        nodes.clear();
        out.clear();
        std::vector<const PathNode *> records;
        for (const PathNode *n = gPathGraph.nodes; n; n = n->next) {
            records.push_back(n);
            nodes.push_back({n->rect.x, n->rect.y});
        }
        out.resize(nodes.size());
        auto indexOf = [&](const PathNode *n) {
            for (size_t i = 0; i < records.size(); i++)
                if (records[i] == n) return (int)i;
            return -1;
        };
        for (const PathEdge *e = gPathGraph.edges; e; e = e->next) {
            int from = indexOf(e->from), to = indexOf(e->to);
            if (from < 0 || to < 0) continue;
            out[from].push_back({to, distance(nodes[from], nodes[to])});
        }
    }
};

// Route lengths from the tank to every node, and the way back.
struct Reach {
    std::vector<int> dist;
    std::vector<int> prev;   // -1: a first node, driven to straight from the tank
};

// ---- The presses

struct Presses {
    int held[BUTTON_COUNT] = {};

    void press(int button) {
        consoleQueueButton(button, 1);
        held[button] = 1;
    }
    void release(int button) {
        consoleQueueButton(button, 0);
        held[button] = 0;
    }
    void tap(int button) {
        press(button);
        release(button);
    }
    void releaseAll() {
        for (int b = 0; b < BUTTON_COUNT; b++)
            if (held[b]) release(b);
    }
    // The play loop takes one event a frame; nothing more is decided until it took them all.
    static bool pending() {
        SDL_Event events[8];
        return SDL_PeepEvents(events, 8, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0;
    }
};

// ---- What the bot is doing

enum TaskKind { TASK_NONE, TASK_REPAIR, TASK_CAPTURE, TASK_BUILD, TASK_ATTACK, TASK_DEFEND, TASK_HUNT };
const char *const TASK_NAMES[] = {"none", "repair", "capture", "build", "attack", "defend", "hunt"};

// A building or tile is remembered with what tells it apart from a record later made at the
// same address; it is looked up again in its list before every use.
struct BuildingRef {
    const Building *record = nullptr;
    Uint32 createdAt = 0;
    int team = 0, type = 0;
};

// A task as it was seen: the tile and building may be gone by the time it is acted on, so they
// are looked up again before any use, and what the notes tell of them is kept here.
struct Task {
    TaskKind kind = TASK_NONE;
    BuildingRef building;    // attack, repair, defend
    const Tile *tile = nullptr;  // capture, build: the base; attack: an important tile
    int buildType = 0;
    Point goal = {0, 0};     // where the tank's corner is going
    bool goalSet = false;
    SDL_Rect target = {0, 0, 0, 0};  // attack, hunt: the target's body where it was seen
};

struct Aim {
    int heading = NONE;
    bool structure = false;  // the shot is meant for a Citadel or an object
    SDL_Rect target = {0, 0, 0, 0};  // what the shot is meant for, where it was seen
};

struct Bot {
    int verbose = 0;
    BotReport report;
    Presses presses;
    Ground ground;
    Graph graph;
    Task task;
    std::vector<Point> route;
    size_t routeStep = 0;
    Point routeGoal = {-1, -1};
    Uint32 lastReview = 0, lastShortcut = 0, lastFiringChoice = 0, lastActionAt = 0, lastRouteTry = 0;
    Point stuckFrom = {0, 0};
    Uint32 stuckSince = 0;
    Uint32 unstickUntil = 0;
    int unstickHeading = 0;
    int enemyCitadelsSeen = -1;
    int buildCount = 0;
    bool begun = false;
    Uint32 lastTrace = 0;
    Uint32 startTime = 0;  // game time (ms) when the level began
    Uint32 lastReaction = 0;
    int fightHeading = -1;
    Aim aim;
    const BotProfile *profile = &EXPERT;
    std::deque<std::pair<Uint32, Aim>> seen;  // aims seen, with the game times they will be acted on
    // The same for the tasks, only while there is a wait. The expert's go straight in hand: one
    // more allocation would move later records on the heap, and units at equal distance are taken
    // in the order of their addresses (chooseAim), so its matches would change.
    std::vector<std::pair<Uint32, Task>> seenTasks;
    Uint32 lastDeployAt = 0;
    int repairAttempts = 0;          // repair presses in a row, the earlier ones without effect
    int healthAtRepair = 0;          // the tank's health at the last repair press
    Uint32 repairsBlockedUntil = 0;  // game time (ms)
    Uint32 repairTaskSince = 0;      // game time (ms) the repair in hand was chosen
    Uint32 firstPressAt = 0;         // game time (ms)
};
Bot gBot;

void note(const char *format, ...) __attribute__((format(printf, 1, 2)));
void note(const char *format, ...) {
    char line[160];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    char stamped[200];
    snprintf(stamped, sizeof stamped, "%.1fs %s", (double)(gGameTime - gBot.startTime) / 1000.0, line);
    if (gBot.verbose) fprintf(stderr, "bot: %s\n", stamped);
    if (gBot.report.story.size() < 4000) {
        if (!gBot.report.story.empty()) gBot.report.story += "; ";
        gBot.report.story += stamped;
    }
}

// ---- Looking things up again

const Building *findBuilding(const BuildingRef &ref) {
    for (const Building *b = gBuildings; b; b = b->next)
        if (b == ref.record && b->createdAt == ref.createdAt && b->team == ref.team && b->type == ref.type) return b;
    return nullptr;
}

BuildingRef refOf(const Building *b) {
    BuildingRef ref;
    ref.record = b;
    ref.createdAt = b->createdAt;
    ref.team = b->team;
    ref.type = b->type;
    return ref;
}

bool tileExists(const Tile *tile) {
    for (const Tile *t = gTiles; t; t = t->next)
        if (t == tile) return true;
    return false;
}

Team &own() { return gTeams[TEAM_PLAYER]; }

int tankW() { return gPlayer->rect.w; }
int tankH() { return gPlayer->rect.h; }
Point tankAt() { return corner(gPlayer->rect); }

bool alive(const Unit *u) { return u->deathState == 0 && u->health > 0; }

// ---- Routes

Reach reachFrom(Point from) {
    Reach reach;
    size_t n = gBot.graph.nodes.size();
    reach.dist.assign(n, INT_MAX);
    reach.prev.assign(n, -1);
    typedef std::pair<int, int> Item;  // (distance, node)
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    // The nodes the tank can drive to straight from where it stands; the nearest one in any case.
    std::vector<std::pair<int, int>> near;
    for (size_t i = 0; i < n; i++) near.push_back({distance(from, gBot.graph.nodes[i]), (int)i});
    std::sort(near.begin(), near.end());
    int seeds = 0;
    for (size_t k = 0; k < near.size() && k < 8; k++) {
        int i = near[k].second;
        if (!gBot.ground.driveClear(from, gBot.graph.nodes[i], tankW(), tankH())) continue;
        reach.dist[i] = near[k].first;
        open.push({near[k].first, i});
        seeds++;
    }
    if (seeds == 0 && !near.empty()) {
        reach.dist[near[0].second] = near[0].first;
        open.push({near[0].first, near[0].second});
    }
    while (!open.empty()) {
        Item item = open.top();
        open.pop();
        if (item.first > reach.dist[item.second]) continue;
        for (const auto &edge : gBot.graph.out[item.second]) {
            int d = item.first + edge.second;
            // Only mines get in the way of a graph edge (the graph keeps clear of solid ground): such
            // an edge is taken only where no other way is much shorter, with a detour round the mine.
            if (gBot.ground.mines > 0 && !gBot.ground.driveClear(gBot.graph.nodes[item.second],
                                                                  gBot.graph.nodes[edge.first], tankW(), tankH()))
                d += MINED_EDGE_COST;
            if (d >= reach.dist[edge.first]) continue;
            if (d < reach.dist[edge.first]) {
                reach.dist[edge.first] = d;
                reach.prev[edge.first] = item.second;
                open.push({d, edge.first});
            }
        }
    }
    return reach;
}

// The cheapest way to a goal point: the route length (INT_MAX when none) and the node the
// route leaves the graph at (-1 for a straight drive).
struct Way {
    int length = INT_MAX;
    int lastNode = -1;
};

Way wayTo(const Reach &reach, Point goal) {
    Way best;
    Point from = tankAt();
    int straight = distance(from, goal);
    if (straight <= DIRECT_DRIVE_RANGE && gBot.ground.driveClear(from, goal, tankW(), tankH())) {
        best.length = straight;
        return best;
    }
    std::vector<std::pair<int, int>> near;
    for (size_t i = 0; i < gBot.graph.nodes.size(); i++) {
        if (reach.dist[i] == INT_MAX) continue;
        int d = distance(gBot.graph.nodes[i], goal);
        if (d <= NODE_SEARCH_RADIUS) near.push_back({d, (int)i});
    }
    std::sort(near.begin(), near.end());
    int checked = 0;
    for (const auto &candidate : near) {
        if (checked++ >= 6) break;
        int total = reach.dist[candidate.second] + candidate.first;
        if (total >= best.length) continue;
        if (!gBot.ground.driveClear(gBot.graph.nodes[candidate.second], goal, tankW(), tankH())) continue;
        best.length = total;
        best.lastNode = candidate.second;
    }
    return best;
}

void setRoute(const Reach &reach, const Way &way, Point goal) {
    gBot.route.clear();
    for (int i = way.lastNode; i >= 0; i = reach.prev[i]) gBot.route.push_back(gBot.graph.nodes[i]);
    std::reverse(gBot.route.begin(), gBot.route.end());
    gBot.route.push_back(goal);
    gBot.routeStep = 0;
    gBot.routeGoal = goal;
}

int routeLength(const Reach &reach, Point goal) { return wayTo(reach, goal).length; }

// ---- Firing positions

// The best place for the tank's corner to shoot at a target from, by route length, with the
// way there set as the route; false when none can be reached.
bool routeToFiringPosition(const Reach &reach, const SDL_Rect &target, const int *travels, int travelCount, int kind) {
    struct Candidate {
        Point at;
        int straight;
    };
    std::vector<Candidate> candidates;
    Point here = tankAt();
    Point aim = centre(target);
    for (int h = 0; h < 8; h++) {
        SDL_Rect zero = {0, 0, (Uint16)tankW(), (Uint16)tankH()};
        SDL_Rect body = bulletBody(HEADINGS[h].shot, kind, zero);
        for (int k = 0; k < travelCount; k++) {
            int t = travels[k];
            // The bullet's centre is at the target's centre after t px of flight.
            Point at = {aim.x - body.w / 2 - HEADINGS[h].dx * t - body.x, aim.y - body.h / 2 - HEADINGS[h].dy * t - body.y};
            if (!gBot.ground.fits(at, tankW(), tankH())) continue;
            SDL_Rect tank = {(Sint16)at.x, (Sint16)at.y, (Uint16)tankW(), (Uint16)tankH()};
            if (overlaps(tank, target) || shotMeets(tank, h, kind, target) < 0) continue;
            candidates.push_back({at, distance(here, at)});
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate &a, const Candidate &b) { return a.straight < b.straight; });
    Way best;
    Point bestAt = {0, 0};
    for (size_t i = 0; i < candidates.size() && i < 12; i++) {
        Way way = wayTo(reach, candidates[i].at);
        if (way.length < best.length) {
            best = way;
            bestAt = candidates[i].at;
        }
    }
    if (best.length == INT_MAX) return false;
    setRoute(reach, best, bestAt);
    return true;
}

// ---- Driving

// The stick heading that takes the corner towards the point, letting go in time to stop on it.
int headingTowards(Point to, bool stopThere) {
    Point at = tankAt();
    int dx = to.x - at.x, dy = to.y - at.y;
    float vx = gPlayer->vx, vy = gPlayer->vy;
    auto axis = [&](int d, float v) {
        float brakeDistance = v * v / (2.0f * BRAKE_FORCE);
        int reach = stopThere ? ARRIVE_REACH : WAYPOINT_REACH / 2;
        if (std::abs(d) <= reach) return 0;
        // Moving towards the point and about to reach it: let go and brake.
        if (stopThere && sign(d) == sign((int)v) && (float)std::abs(d) <= brakeDistance + 1.0f) return 0;
        return sign(d);
    };
    int sx = axis(dx, vx), sy = axis(dy, vy);
    if (sx == 0 && sy == 0) return NONE;
    return headingFor(sx, sy);
}

// A mine on the straight drive to the next route point: a point beside it goes into the route.
void insertDetour() {
    if (gBot.ground.mines == 0) return;
    Point at = tankAt();
    Point next = gBot.route[gBot.routeStep];
    if (gBot.ground.driveClear(at, next, tankW(), tankH())) return;
    int dx = next.x - at.x, dy = next.y - at.y;
    double length = std::max(1.0, std::hypot((double)dx, (double)dy));
    for (int offset : DETOUR_OFFSETS)
        for (int side = -1; side <= 1; side += 2)
            for (double along : {0.5, 0.3, 0.7}) {
                Point p = {at.x + (int)(dx * along - side * offset * dy / length),
                           at.y + (int)(dy * along + side * offset * dx / length)};
                if (gBot.ground.driveClear(at, p, tankW(), tankH()) && gBot.ground.driveClear(p, next, tankW(), tankH())) {
                    gBot.route.insert(gBot.route.begin() + (long)gBot.routeStep, p);
                    return;
                }
            }
}

// The stick heading along the route, or NONE at its end.
int followRoute() {
    if (gBot.route.empty()) return NONE;
    Point at = tankAt();
    // Shortcuts: a later point the tank can drive to straight.
    if (gGameTime - gBot.lastShortcut > SHORTCUT_MS) {
        gBot.lastShortcut = gGameTime;
        for (size_t k = gBot.route.size() - 1; k > gBot.routeStep; k--) {
            if (distance(at, gBot.route[k]) > DIRECT_DRIVE_RANGE) continue;
            if (gBot.ground.driveClear(at, gBot.route[k], tankW(), tankH())) {
                gBot.routeStep = k;
                break;
            }
        }
    }
    while (gBot.routeStep + 1 < gBot.route.size() && distance(at, gBot.route[gBot.routeStep]) <= WAYPOINT_REACH)
        gBot.routeStep++;
    insertDetour();
    bool last = gBot.routeStep + 1 == gBot.route.size();
    return headingTowards(gBot.route[gBot.routeStep], last);
}

bool stopped() { return std::fabs(gPlayer->vx) < 1.0f && std::fabs(gPlayer->vy) < 1.0f; }

// ---- Enemies

struct Threat {
    const Unit *unit = nullptr;
    int dist = INT_MAX;
};

Threat nearestEnemyUnit(Point from, int within, bool groundOnly) {
    Threat best;
    for (const Unit *u = gUnits; u; u = u->next) {
        if (u->team != TEAM_ENEMY || !alive(u)) continue;
        if (groundOnly && u->layer > 2) continue;
        int d = distance(from, corner(u->rect));
        if (d <= within && d < best.dist) {
            best.unit = u;
            best.dist = d;
        }
    }
    return best;
}

int enemyUnitsNear(Point at, int within) {
    int count = 0;
    for (const Unit *u = gUnits; u; u = u->next)
        if (u->team == TEAM_ENEMY && alive(u) && u->layer <= 2 && distance(at, corner(u->rect)) <= within) count++;
    return count;
}

// ---- Choosing a task

bool isOwnFreeLinkedBase(const Tile *t) {
    return t->kind == TILE_BUILDING_BASE && t->baseOwner == TEAM_NONE && t->linkedCitadelTeam == TEAM_PLAYER;
}

int nextBuildType() {
    const BotProfile &p = *gBot.profile;
    return p.buildOrder[std::min(gBot.buildCount, p.buildOrderLength - 1)];
}

const Building *ownCitadelNear(Point at, int within, bool operationalOnly) {
    const Building *best = nullptr;
    int bestD = within + 1;
    for (const Building *b = gBuildings; b; b = b->next) {
        if (b->type != BUILDING_CITADEL || b->team != TEAM_PLAYER || b->health <= 0) continue;
        if (operationalOnly && !b->operational) continue;
        int d = distance(at, corner(b->rect));
        if (d < bestD) {
            best = b;
            bestD = d;
        }
    }
    return best;
}

// Whether the tank with its corner at p would stand on a base (home or grey): the tile under a
// tank is the base whenever it overlaps one.
bool standsOnBase(Point p) {
    SDL_Rect tank = {(Sint16)p.x, (Sint16)p.y, (Uint16)tankW(), (Uint16)tankH()};
    for (const Tile *t = gTiles; t; t = t->next)
        if ((t->kind == TILE_HOME_BASE || t->kind == TILE_BUILDING_BASE) && overlaps(tank, tileRect(t))) return true;
    return false;
}

// Whether L where the tank stands does something other than repair: raise a Citadel on a free
// site or open the build menu on a free grey base of an own Citadel.
bool baseActionComesFirst() {
    const Tile *t = gPlayer->tileUnder;
    if (!t) return false;
    if (t->kind == TILE_HOME_BASE) return t->baseOwner == TEAM_NONE;
    return t->kind == TILE_BUILDING_BASE && t->baseOwner == TEAM_NONE && t->linkedCitadelTeam == TEAM_PLAYER;
}

// Of the points for the tank's corner on rings round a hub (sixteen to a ring, the radii in px),
// the one on free ground that the shortest route reaches; `refused` turns others down.
template <class Refused>
bool nearestPointOnRings(const Reach &reach, Point hub, const int *radii, int rings, Refused refused, Point *out,
                         int *length) {
    int bestLength = INT_MAX;
    for (int ring = 0; ring < rings; ring++)
        for (int a = 0; a < 16; a++) {
            int r = radii[ring];
            double angle = a * M_PI / 8;
            Point p = {hub.x + (int)std::lround(r * std::cos(angle)), hub.y + (int)std::lround(r * std::sin(angle))};
            if (!gBot.ground.fits(p, tankW(), tankH()) || refused(p)) continue;
            int len = routeLength(reach, p);
            if (len < bestLength) {
                bestLength = len;
                *out = p;
            }
        }
    *length = bestLength;
    return bestLength != INT_MAX;
}

// A point beside a Citadel to stand on: within the repair reach of its corner, on free ground and
// off the bases, where L repairs.
bool pointBesideCitadel(const Reach &reach, const Building *citadel, Point *out, int *length) {
    const int radii[] = {50, 68, REPAIR_REACH - 6};
    return nearestPointOnRings(reach, corner(citadel->rect), radii, 3, standsOnBase, out, length);
}

// A point close beside a structure, as a person drives up to it: of those a few px off its body
// all round, the nearest by route, whether or not a shot from there would meet it; a little
// further off only where no such point can be reached.
bool pointUpTo(const Reach &reach, const SDL_Rect &body, Point *out) {
    Point hub = {body.x + body.w / 2 - tankW() / 2, body.y + body.h / 2 - tankH() / 2};
    auto onIt = [&](Point p) { return overlaps({(Sint16)p.x, (Sint16)p.y, (Uint16)tankW(), (Uint16)tankH()}, body); };
    for (int gap : APPROACH_GAPS) {
        int radius = std::max(body.w, body.h) / 2 + std::max(tankW(), tankH()) / 2 + gap, length;
        if (nearestPointOnRings(reach, hub, &radius, 1, onIt, out, &length)) return true;
    }
    return false;
}

bool chooseRepair(const Reach &reach, Task *task) {
    if (!gBot.profile->drivesToRepair || gGameTime < gBot.repairsBlockedUntil) return false;
    // A repair that has not come about in this long (the point beside the Citadel cannot be
    // reached, or L does something else there) is given up for a while.
    if (gBot.task.kind == TASK_REPAIR && gGameTime - gBot.repairTaskSince > REPAIR_TASK_MS) {
        gBot.repairsBlockedUntil = gGameTime + REPAIR_PAUSE_MS;
        note("the repair did not come about; none for %u s", REPAIR_PAUSE_MS / 1000);
        return false;
    }
    if (own().citadels < 1 || (Uint32)own().credits < (Uint32)REPAIR_PRICE) return false;
    float health = (float)gPlayer->health / (float)std::max(1, gPlayer->maxHealth);
    const Building *near = ownCitadelNear(tankAt(), NEAR_CITADEL, true);
    if (health >= gBot.profile->repairBelow && !(near && health < REPAIR_WHILE_NEAR)) return false;
    int bestLength = INT_MAX;
    for (const Building *b = gBuildings; b; b = b->next) {
        if (b->type != BUILDING_CITADEL || b->team != TEAM_PLAYER || !b->operational || b->health <= 0) continue;
        Point p;
        int length;
        if (!pointBesideCitadel(reach, b, &p, &length) || length >= bestLength) continue;
        bestLength = length;
        task->kind = TASK_REPAIR;
        task->building = refOf(b);
        task->goal = p;
        task->goalSet = true;
    }
    return bestLength != INT_MAX;
}

Point onBase(const Tile *base) { return {base->x + (base->w - tankW()) / 2, base->y + (base->h - tankH()) / 2}; }

bool chooseCapture(const Reach &reach, Task *task) {
    if ((Uint32)own().credits < (Uint32)CITADEL_PRICE) return false;
    int bestLength = INT_MAX;
    for (const Tile *t = gTiles; t; t = t->next) {
        if (t->kind != TILE_HOME_BASE || t->baseOwner != TEAM_NONE) continue;
        int length = routeLength(reach, onBase(t));
        if (length >= bestLength) continue;
        bestLength = length;
        task->kind = TASK_CAPTURE;
        task->tile = t;
        task->goal = onBase(t);
        task->goalSet = true;
    }
    return bestLength != INT_MAX;
}

bool chooseBuild(const Reach &reach, Task *task, int maxLength) {
    int type = nextBuildType();
    int price = gBuildingTemplates[type].price;
    if ((Uint32)own().credits < (Uint32)(price + gBot.profile->siteReserve)) return false;
    int bestLength = INT_MAX;
    for (const Tile *t = gTiles; t; t = t->next) {
        if (!isOwnFreeLinkedBase(t)) continue;
        int length = routeLength(reach, onBase(t));
        if (length > maxLength || length >= bestLength) continue;
        bestLength = length;
        task->kind = TASK_BUILD;
        task->tile = t;
        task->buildType = type;
        task->goal = onBase(t);
        task->goalSet = true;
    }
    return bestLength != INT_MAX;
}

// The enemy's Citadels and its important objects still to destroy, nearest by route first.
bool chooseAttack(const Reach &reach, Task *task) {
    int bestLength = INT_MAX;
    Point here = tankAt();
    for (const Building *b = gBuildings; b; b = b->next) {
        if (b->type != BUILDING_CITADEL || b->team != TEAM_ENEMY || b->health <= 0) continue;
        // A straight-line guess first; the route is only measured for the closer ones.
        int guess = distance(here, corner(b->rect));
        if (guess >= bestLength) continue;
        Point near = corner(b->rect);
        int length = routeLength(reach, near);
        if (length == INT_MAX) length = guess * 2;
        if (length >= bestLength) continue;
        bestLength = length;
        task->kind = TASK_ATTACK;
        task->building = refOf(b);
        task->tile = nullptr;
        task->goalSet = false;
        task->target = b->rect;
    }
    if ((Uint32)own().importantDestroyed < (Uint32)gLevel.destroyCount) {
        for (const TileNode *node = gDestructibleTiles; node; node = node->next) {
            const Tile *t = node->tile;
            if (!t || t->team != TEAM_ENEMY || t->important != 1 || t->health <= 0) continue;
            int guess = distance(here, corner(tileRect(t)));
            if (guess >= bestLength) continue;
            int length = routeLength(reach, corner(tileRect(t)));
            if (length == INT_MAX) length = guess * 2;
            if (length >= bestLength) continue;
            bestLength = length;
            task->kind = TASK_ATTACK;
            task->building = BuildingRef();
            task->tile = t;
            task->goalSet = false;
            task->target = tileRect(t);
        }
    }
    if (bestLength == INT_MAX) return false;
    // Without firing positions worked out, the way is straight up to the target.
    if (!gBot.profile->seeksFiringPositions) task->goalSet = pointUpTo(reach, task->target, &task->goal);
    return true;
}

// An own Citadel with enemies on its ground, close enough to go back for.
bool chooseDefend(const Reach &reach, Task *task) {
    if (!gBot.profile->defends) return false;
    int bestLength = INT_MAX;
    for (const Building *b = gBuildings; b; b = b->next) {
        if (b->type != BUILDING_CITADEL || b->team != TEAM_PLAYER || b->health <= 0) continue;
        if (enemyUnitsNear(corner(b->rect), DEFEND_RADIUS) == 0) continue;
        Point p;
        int length;
        if (!pointBesideCitadel(reach, b, &p, &length) || length > DEFEND_TRAVEL || length >= bestLength) continue;
        bestLength = length;
        task->kind = TASK_DEFEND;
        task->building = refOf(b);
        task->goal = p;
        task->goalSet = true;
    }
    return bestLength != INT_MAX;
}

bool chooseHunt(Task *task) {
    Threat t = nearestEnemyUnit(tankAt(), INT_MAX, true);
    if (!t.unit) return false;
    task->kind = TASK_HUNT;
    task->goal = corner(t.unit->rect);
    task->goalSet = true;
    task->target = t.unit->rect;
    return true;
}

// Whether the task in hand is still worth going on with.
bool taskStillValid(const Task &task) {
    switch (task.kind) {
    case TASK_NONE: return false;
    case TASK_REPAIR: {
        const Building *b = findBuilding(task.building);
        return b && b->operational && gPlayer->health < gPlayer->maxHealth &&
               (Uint32)own().credits >= (Uint32)REPAIR_PRICE;
    }
    case TASK_CAPTURE:
        return tileExists(task.tile) && task.tile->baseOwner == TEAM_NONE &&
               (Uint32)own().credits >= (Uint32)CITADEL_PRICE;
    case TASK_BUILD: return tileExists(task.tile) && isOwnFreeLinkedBase(task.tile);
    case TASK_ATTACK:
        if (task.tile) return tileExists(task.tile) && task.tile->health > 0;
        return findBuilding(task.building) != nullptr;
    case TASK_DEFEND: {
        const Building *b = findBuilding(task.building);
        return b && enemyUnitsNear(corner(b->rect), DEFEND_RADIUS) > 0;
    }
    case TASK_HUNT: return false;  // chosen again every review
    }
    return false;
}

// The task the player would take on, from what it sees now: the target and the goal where they
// are at this moment. It goes on with what it last made up its mind to do, though it may not have
// begun on that yet.
Task seeTask(const Reach &reach) {
    const Task &inHand = gBot.seenTasks.empty() ? gBot.task : gBot.seenTasks.back().second;
    Task next;
    // Urgent first; a task in hand goes on unless something more urgent came up.
    bool found = chooseRepair(reach, &next);
    if (!found && inHand.kind != TASK_REPAIR && taskStillValid(inHand) && inHand.kind != TASK_ATTACK) {
        next = inHand;
        found = true;
    }
    if (!found) found = chooseCapture(reach, &next);
    if (!found) found = chooseBuild(reach, &next, 700);
    if (!found) found = chooseDefend(reach, &next);
    if (!found && inHand.kind == TASK_ATTACK && taskStillValid(inHand)) {
        next = inHand;
        found = true;
    }
    if (!found) found = chooseAttack(reach, &next);
    if (!found) found = chooseBuild(reach, &next, INT_MAX);
    if (!found) found = chooseHunt(&next);
    return next;
}

// Takes on a task seen a reaction time ago (the expert's at once, with the route lengths it chose
// by; null for lengths from where the tank is now): the route runs from where the tank is to the
// goal as it was seen.
void takeTask(const Task &next, const Reach *reachNow) {
    bool changed = next.kind != gBot.task.kind || next.tile != gBot.task.tile ||
                   next.building.record != gBot.task.building.record ||
                   next.building.createdAt != gBot.task.building.createdAt;
    if (changed) {
        if (next.kind == TASK_BUILD) {
            note("build a %s at %d,%d", gBuildingTemplates[next.buildType].name, next.goal.x, next.goal.y);
        } else if (next.kind == TASK_ATTACK) {
            if (next.tile) note("attack the object at %d,%d", next.target.x, next.target.y);
            else note("attack the %s at %d,%d", gBuildingTemplates[next.building.type].name, next.target.x,
                      next.target.y);
        } else if (next.kind != TASK_HUNT && next.kind != TASK_NONE) {
            note("%s at %d,%d", TASK_NAMES[next.kind], next.goal.x, next.goal.y);
        }
        gBot.route.clear();
        gBot.routeGoal = {-1, -1};
        gBot.lastFiringChoice = 0;
        if (next.kind == TASK_REPAIR) gBot.repairTaskSince = gGameTime;
    }
    gBot.task = next;
    if (next.goalSet && (gBot.route.empty() || gBot.routeGoal.x != next.goal.x || gBot.routeGoal.y != next.goal.y)) {
        Reach fresh;
        if (!reachNow) {
            fresh = reachFrom(tankAt());
            reachNow = &fresh;
        }
        Way way = wayTo(*reachNow, next.goal);
        if (way.length != INT_MAX) setRoute(*reachNow, way, next.goal);
        else gBot.route.clear();
    }
}

// ---- Firing

// The heading of a shot from where the tank stands that meets the rectangle, or NONE.
int headingToHit(const SDL_Rect &target, int kind) {
    int best = NONE, bestT = INT_MAX;
    for (int h = 0; h < 8; h++) {
        int t = shotMeets(gPlayer->rect, h, kind, target);
        if (t >= 0 && t < bestT) {
            best = h;
            bestT = t;
        }
    }
    return best;
}

const SDL_Rect *attackTargetRect(SDL_Rect *storage) {
    if (gBot.task.kind != TASK_ATTACK) return nullptr;
    if (gBot.task.tile) {
        if (!tileExists(gBot.task.tile)) return nullptr;
        *storage = tileRect(gBot.task.tile);
        return storage;
    }
    const Building *b = findBuilding(gBot.task.building);
    if (!b || !b->operational) return nullptr;
    *storage = b->rect;
    return storage;
}

// Whether the line from p along the heading runs through the rectangle within the given px.
bool lineCrosses(Point p, int heading, const SDL_Rect &r, double within) {
    double length = std::hypot((double)HEADINGS[heading].dx, (double)HEADINGS[heading].dy);
    double dir[2] = {HEADINGS[heading].dx / length, HEADINGS[heading].dy / length};
    double from[2] = {(double)p.x, (double)p.y}, lo[2] = {(double)r.x, (double)r.y};
    double hi[2] = {(double)(r.x + r.w), (double)(r.y + r.h)};
    double enter = 0, leave = within;
    for (int axis = 0; axis < 2; axis++) {
        if (dir[axis] == 0) {
            if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
            continue;
        }
        double a = (lo[axis] - from[axis]) / dir[axis], b = (hi[axis] - from[axis]) / dir[axis];
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    return enter <= leave;
}

// The fire direction a person picks by eye, from where the tank is now: the one nearest the bearing
// from the tank's centre to the target's, when the target lies within the profile's tolerance of
// it and the plasma could reach it; or, for a body as large as a building close by, one that
// plainly runs through it. Whatever stands in the way is not considered.
int roughHeading(const SDL_Rect &target) {
    Point from = centre(gPlayer->rect), to = centre(target);
    double dx = to.x - from.x, dy = to.y - from.y;
    double d = std::hypot(dx, dy);
    double range = gWeaponTypes[WEAPON_PLASMA].range;
    if (d < 1.0 || d > range + std::min(target.w, target.h) / 2) return NONE;
    double bearing = std::atan2(dy, dx);
    int through = NONE;
    double throughOff = M_PI;
    for (int h = 0; h < 8; h++) {
        double off = std::fabs(std::remainder(bearing - std::atan2(HEADINGS[h].dy, HEADINGS[h].dx), 2 * M_PI));
        if (off * 180.0 / M_PI <= gBot.profile->roughAimDegrees) return h;
        if (off < throughOff && lineCrosses(from, h, target, range)) {
            through = h;
            throughOff = off;
        }
    }
    return through;
}

int aimAt(const SDL_Rect &target, int kind) {
    return gBot.profile->aimsExactly ? headingToHit(target, kind) : roughHeading(target);
}

Aim chooseAim() {
    Aim aim;
    Point here = tankAt();
    auto inLine = [&aim](const SDL_Rect &target, int kind, bool structure) {
        int h = aimAt(target, kind);
        if (h == NONE) return false;
        aim.heading = h;
        aim.structure = structure;
        aim.target = target;
        return true;
    };
    // Enemy units close by first, nearest first; then the structure attacked; then anything. A
    // newcomer keeps shooting at what it came for while that is in line.
    const int priorityRange = gBot.profile->objectiveFirst ? -1 : PRIORITY_RANGE;
    std::vector<std::pair<int, const Unit *>> units;
    for (const Unit *u = gUnits; u; u = u->next) {
        if (u->team != TEAM_ENEMY || !alive(u) || u->layer > 2) continue;
        int d = distance(here, corner(u->rect));
        if (d <= FIRE_RANGE) units.push_back({d, u});
    }
    std::sort(units.begin(), units.end());
    for (const auto &entry : units) {
        if (entry.first > priorityRange) break;
        if (inLine(entry.second->rect, WEAPON_PLASMA, false)) return aim;
    }
    SDL_Rect storage;
    if (const SDL_Rect *target = attackTargetRect(&storage)) {
        int kind = gPlayer->weapon.current == WEAPON_MISSILE ? WEAPON_MISSILE : WEAPON_PLASMA;
        if (inLine(*target, kind, true)) return aim;
    }
    for (const auto &entry : units)
        if (inLine(entry.second->rect, WEAPON_PLASMA, false)) return aim;
    // Enemy buildings and objects in reach, whatever the task.
    for (const Building *b = gBuildings; b; b = b->next) {
        if (b->team != TEAM_ENEMY || !b->operational || b->health <= 0) continue;
        if (b->baseTile && b->baseTile->linkedCitadelTeam == TEAM_ENEMY) continue;  // one point a hit: not worth it
        if (inLine(b->rect, WEAPON_PLASMA, false)) return aim;
    }
    for (const TileNode *node = gDestructibleTiles; node; node = node->next) {
        const Tile *t = node->tile;
        if (!t || t->team != TEAM_ENEMY || t->health <= 0) continue;
        if (inLine(tileRect(t), WEAPON_PLASMA, false)) return aim;
    }
    return aim;
}

// ---- Fighting close by: lining up with the nearest enemy tank, running over infantry

int fightingHeading() {
    Point here = tankAt();
    Threat threat = nearestEnemyUnit(here, THREAT_RANGE, true);
    if (!threat.unit) return NONE;
    if (headingToHit(threat.unit->rect, WEAPON_PLASMA) != NONE) return NONE;  // already lined up
    Point them = corner(threat.unit->rect);
    // Infantry close by lays mines at its feet, so it is shot from further off, never run over.
    if (threat.dist < (threat.unit->type == UNIT_INFANTRY ? INFANTRY_MIN_DISTANCE : ALIGN_MIN_DISTANCE)) return NONE;
    int dx = them.x - here.x, dy = them.y - here.y;
    // The shortest sideways move that lines the tank up: level, plumb or diagonal.
    struct Option {
        int mx, my;
    };
    Option options[] = {{0, dy}, {dx, 0}, {dx - sign(dx) * std::abs(dy), 0}, {0, dy - sign(dy) * std::abs(dx)}};
    int best = NONE, bestMove = INT_MAX;
    for (const Option &o : options) {
        int move = std::abs(o.mx) + std::abs(o.my);
        if (move == 0 || move >= bestMove || move > 80) continue;
        Point to = {here.x + o.mx, here.y + o.my};
        if (!gBot.ground.driveClear(here, to, tankW(), tankH())) continue;
        int h = headingFor(sign(o.mx), sign(o.my));
        if (h == NONE) continue;
        best = h;
        bestMove = move;
    }
    return best;
}

// ---- Purchases through the boxes

bool actionAllowed() { return gGameTime - gBot.lastActionAt > ACTION_RETRY_MS || gBot.lastActionAt == 0; }

void pressBaseAction(const char *what) {
    gBot.presses.releaseAll();
    gBot.presses.press(BUTTON_L);
    gBot.presses.release(BUTTON_L);
    // Closes the build menu should one have opened where none was meant.
    gBot.presses.tap(BUTTON_X);
    gBot.lastActionAt = gGameTime;
    (void)what;
}

void buildOnBase(int type) {
    gBot.presses.releaseAll();
    gBot.presses.press(BUTTON_L);
    // The menu opens on the Power Station and runs over the four types in a ring.
    int steps = type - BUILDING_POWER_STATION;
    int button = BUTTON_RIGHT;
    if (steps > 2) {
        steps = 4 - steps;
        button = BUTTON_LEFT;
    }
    for (int i = 0; i < steps; i++) gBot.presses.tap(button);
    gBot.presses.tap(BUTTON_B);
    gBot.presses.release(BUTTON_L);
    gBot.presses.tap(BUTTON_X);
    gBot.lastActionAt = gGameTime;
}

// Row 0 infantry, 1 tanks, 2 aircraft, 3 tower; Y gives the unit its own first order, B none (it
// then follows the player's tank).
void deploy(int row, bool withOrder) {
    gBot.presses.releaseAll();
    gBot.presses.tap(BUTTON_SELECT);
    for (int i = 0; i < row; i++) gBot.presses.tap(BUTTON_DOWN);
    gBot.presses.tap(withOrder ? BUTTON_Y : BUTTON_B);
    // Closes the box should the purchase have been refused.
    gBot.presses.tap(BUTTON_X);
    gBot.lastActionAt = gGameTime;
    gBot.lastDeployAt = gGameTime;
    gBot.report.deployed++;
}

int ownTowersNear(Point at, int within) {
    int count = 0;
    for (const Unit *u = gUnits; u; u = u->next)
        if (u->team == TEAM_PLAYER && u->type == UNIT_TOWER && alive(u) && distance(at, corner(u->rect)) <= within)
            count++;
    return count;
}

int ownGuardsNear(Point at) {
    int count = 0;
    for (const Unit *u = gUnits; u; u = u->next)
        if (u->team == TEAM_PLAYER && u->type == UNIT_TANK && u != gPlayer && alive(u) &&
            u->behaviour.role == ROLE_CAPTURE && distance(at, corner(u->rect)) <= GUARD_RADIUS)
            count++;
    return count;
}

const Building *enemyCitadelInReach(Point at) {
    for (const Building *b = gBuildings; b; b = b->next)
        if (b->type == BUILDING_CITADEL && b->team == TEAM_ENEMY && b->operational && b->health > 0 &&
            distance(at, corner(b->rect)) < 115)
            return b;
    return nullptr;
}

// A purchase through the deploy box worth making now; true when one was queued.
bool tryDeploy() {
    const BotProfile &profile = *gBot.profile;
    if (gGameTime - gBot.startTime < profile.firstDeployMs) return false;
    if (profile.deployEveryMs && gBot.report.deployed > 0 && gGameTime - gBot.lastDeployAt < profile.deployEveryMs) return false;
    Team &team = own();
    int credits = team.credits;
    bool freeSite = false;
    for (const Tile *t = gTiles; t; t = t->next) freeSite = freeSite || (t->kind == TILE_HOME_BASE && t->baseOwner != TEAM_PLAYER);
    int reserve = freeSite ? profile.siteReserve : 0;
    auto price = [](int type) {
        switch (type) {
        case UNIT_TANK: return gBuildingTemplates[BUILDING_TANK].params[0];
        case UNIT_INFANTRY: return gBuildingTemplates[BUILDING_INFANTRY].params[2];
        default: return gBuildingTemplates[BUILDING_AIRCRAFT].params[2];
        }
    };
    Point here = tankAt();
    if (team.aircraftStock > 0 && credits >= price(UNIT_AIRCRAFT) + reserve) {
        deploy(2, false);
        note("deploy aircraft");
        return true;
    }
    if (team.tankStock > 0 && credits >= price(UNIT_TANK) + reserve) {
        // By an own Citadel with too few guards the tank is given its own first order: it stays
        // and guards there. Elsewhere it follows the player's tank.
        const Building *home = profile.postsGuards ? ownCitadelNear(here, GUARD_DEPLOY_REACH, false) : nullptr;
        if (home && ownGuardsNear(corner(home->rect)) < GUARDS_PER_CITADEL) {
            deploy(1, true);
            note("deploy a tank to guard the Citadel");
        } else {
            deploy(1, false);
            note("deploy tank");
        }
        return true;
    }
    if (team.infantryStock > 0 && credits >= price(UNIT_INFANTRY) + reserve) {
        // Infantry lays charges at an enemy Citadel it is sent to; otherwise it follows.
        if (enemyCitadelInReach(here) && !ownCitadelNear(here, 120, false)) {
            deploy(0, true);
            note("deploy infantry at the enemy's Citadel");
            return true;
        }
        if (team.infantryStock >= MAX_UNIT_STOCK || !profile.infantryInForce) {
            deploy(0, false);
            note("deploy infantry");
            return true;
        }
    }
    const Building *citadel = profile.deploysTowers ? ownCitadelNear(here, TOWER_REACH, true) : nullptr;
    if (citadel && (Uint32)team.towers < 2u * (Uint32)team.citadels && credits >= TOWER_PRICE + reserve &&
        ownTowersNear(corner(citadel->rect), 160) < 2 && enemyUnitsNear(here, 60) == 0) {
        deploy(3, false);
        note("deploy tower");
        return true;
    }
    return false;
}

// The weapon for the shot: missiles at Citadels and objects while any are left, plasma else.
bool tryWeaponChange(const Aim &aim) {
    if (!gBot.profile->changesWeapons) return false;
    const WeaponState &ws = gPlayer->weapon;
    bool wantMissile = aim.structure && ws.ammo[WEAPON_MISSILE] != 0;
    if (wantMissile && ws.current != WEAPON_MISSILE) {
        gBot.presses.releaseAll();
        gBot.presses.tap(BUTTON_VOL_UP);
        return true;
    }
    if (!wantMissile && ws.current != WEAPON_PLASMA && aim.heading != NONE) {
        gBot.presses.releaseAll();
        gBot.presses.tap(BUTTON_VOL_DOWN);
        return true;
    }
    return false;
}

// ---- The held buttons

void holdOnly(const std::vector<int> &wanted, const int *group, int groupSize) {
    for (int i = 0; i < groupSize; i++) {
        int b = group[i];
        bool want = std::find(wanted.begin(), wanted.end(), b) != wanted.end();
        if (gBot.presses.held[b] && !want) gBot.presses.release(b);
    }
    for (int b : wanted)
        if (!gBot.presses.held[b]) gBot.presses.press(b);
}

const int STICK_BUTTONS[] = {BUTTON_UP, BUTTON_UP_LEFT, BUTTON_LEFT, BUTTON_DOWN_LEFT,
                             BUTTON_DOWN, BUTTON_DOWN_RIGHT, BUTTON_RIGHT, BUTTON_UP_RIGHT};
const int FIRE_BUTTONS[] = {BUTTON_A, BUTTON_B, BUTTON_X, BUTTON_Y};

void holdStick(int heading) {
    std::vector<int> wanted;
    if (heading != NONE) wanted.push_back(HEADINGS[heading].stick);
    holdOnly(wanted, STICK_BUTTONS, 8);
}

void holdFire(int heading) {
    std::vector<int> wanted;
    if (heading != NONE) {
        wanted.push_back(HEADINGS[heading].fire);
        if (HEADINGS[heading].fireSecond != NONE) wanted.push_back(HEADINGS[heading].fireSecond);
    }
    holdOnly(wanted, FIRE_BUTTONS, 4);
}

// ---- Stuck

int unstuckHeading() {
    Point here = tankAt();
    if (gGameTime < gBot.unstickUntil) return gBot.unstickHeading;
    if (gBot.presses.held[BUTTON_L]) return NONE;
    bool driving = false;
    for (int b : STICK_BUTTONS) driving = driving || gBot.presses.held[b];
    if (!driving || distance(here, gBot.stuckFrom) > STUCK_DISTANCE) {
        gBot.stuckFrom = here;
        gBot.stuckSince = gGameTime;
        return NONE;
    }
    if (gGameTime - gBot.stuckSince < STUCK_CHECK_MS) return NONE;
    gBot.unstickHeading = rand() % 8;
    gBot.unstickUntil = gGameTime + UNSTICK_MS;
    gBot.stuckSince = gGameTime + UNSTICK_MS;
    gBot.route.clear();
    gBot.routeGoal = {-1, -1};
    return gBot.unstickHeading;
}

// L for a repair. Presses that leave the tank short of full health (the Citadel is out of reach
// after all) are counted: after a few in a row the tank stops trying for a while and goes about its
// business, instead of pressing L for the rest of the match.
void pressRepair() {
    bool lastDidNothing = gBot.repairAttempts > 0 && gPlayer->health <= gBot.healthAtRepair;
    gBot.repairAttempts = lastDidNothing ? gBot.repairAttempts + 1 : 1;
    if (gBot.repairAttempts > REPAIR_ATTEMPTS) {
        gBot.repairAttempts = 0;
        gBot.repairsBlockedUntil = gGameTime + REPAIR_PAUSE_MS;
        note("repairs do nothing here; none for %u s", REPAIR_PAUSE_MS / 1000);
        return;
    }
    pressBaseAction("repair");
    gBot.healthAtRepair = gPlayer->health;
    gBot.report.repairs++;
    note("repair");
}

// The repair of the base action, pressed only where the tank happens to be: beside an own Citadel.
bool repairWhereItStands() {
    if (own().credits < REPAIR_PRICE || gGameTime < gBot.repairsBlockedUntil || baseActionComesFirst()) return false;
    if ((float)gPlayer->health >= gBot.profile->repairBelow * (float)gPlayer->maxHealth) return false;
    if (!ownCitadelNear(tankAt(), REPAIR_PRESS_REACH, true)) return false;
    pressRepair();
    return true;
}

// Game ms between seeing something and acting on it, drawn afresh each time.
Uint32 reactionTime() {
    const BotProfile &p = *gBot.profile;
    return p.answerAfterMs + (p.answerSpreadMs ? (Uint32)rand() % p.answerSpreadMs : 0);
}

int enemyCitadels() {
    int n = 0;
    for (const Building *b = gBuildings; b; b = b->next) n += b->type == BUILDING_CITADEL && b->team == TEAM_ENEMY;
    return n;
}

}  // namespace

void botBegin(int verbose, BotKind kind) {
    gBot = Bot();
    gBot.verbose = verbose;
    gBot.profile = kind == BOT_NOVICE ? &NOVICE : &EXPERT;
    gBot.startTime = gGameTime;
    // A person takes a moment to look before the first press, never the same twice: the seed
    // decides it, and with it the frames every later look falls on, so matches differ by seed
    // even where the team AI draws no random number.
    gBot.firstPressAt = gGameTime + (Uint32)rand() % FIRST_LOOK_SPREAD_MS;
    note("plays as the %s", gBot.profile->name);
    gBot.ground.build();
    gBot.graph.build();
    gBot.begun = true;
}

const BotReport &botReport() { return gBot.report; }

void botFrame() {
    if (!gBot.begun || !gPlayer || gPlayer->health <= 0 || (Sint32)(gGameTime - gBot.firstPressAt) < 0) return;
    int mines = 0;
    for (const Bullet *b = gBullets; b; b = b->next) mines += b->kind == WEAPON_MINE && b->team != TEAM_PLAYER;
    if (gGameTime - gBot.ground.builtAt > GRID_REFRESH_MS || mines != gBot.ground.mines) gBot.ground.build();
    int citadels = enemyCitadels();
    if (gBot.enemyCitadelsSeen > citadels) {
        gBot.report.enemyCitadelsDown += gBot.enemyCitadelsSeen - citadels;
        note("an enemy Citadel fell (%d left)", citadels);
    }
    gBot.enemyCitadelsSeen = citadels;
    if (Presses::pending()) return;
    gatherBlockers();

    const BotProfile &profile = *gBot.profile;
    // What to do next is seen now and taken on a reaction time later, as a person does.
    bool idle = gBot.task.kind == TASK_NONE && gBot.seenTasks.empty();
    if (gGameTime - gBot.lastReview > profile.taskReviewMs || idle) {
        gBot.lastReview = gGameTime;
        Uint32 wait = reactionTime();
        Reach reach = reachFrom(tankAt());
        if (wait == 0) takeTask(seeTask(reach), &reach);
        else gBot.seenTasks.push_back({gGameTime + wait, seeTask(reach)});
    }
    while (!gBot.seenTasks.empty() && (Sint32)(gGameTime - gBot.seenTasks.front().first) >= 0) {
        takeTask(gBot.seenTasks.front().second, nullptr);
        gBot.seenTasks.erase(gBot.seenTasks.begin());
    }
    Task &task = gBot.task;

    // Actions at the end of a route. What its own press did the player sees at once, however slow
    // it is to take in the rest: a base it has just taken is not pressed on again.
    if (actionAllowed() && (task.kind == TASK_CAPTURE || task.kind == TASK_BUILD) && tileExists(task.tile) &&
        task.tile->baseOwner != TEAM_PLAYER && gPlayer->tileUnder == task.tile && stopped()) {
        if (task.kind == TASK_CAPTURE) {
            pressBaseAction("capture");
            gBot.report.captures++;
            note("raise a Citadel at %d,%d", task.tile->x, task.tile->y);
        } else {
            buildOnBase(task.buildType);
            gBot.report.buildings++;
            gBot.buildCount++;
            note("buy a %s", gBuildingTemplates[task.buildType].name);
        }
        return;
    }
    if (actionAllowed() && task.kind == TASK_REPAIR) {
        const Building *b = findBuilding(task.building);
        if (b && distance(tankAt(), corner(b->rect)) <= REPAIR_PRESS_REACH && !baseActionComesFirst()) {
            pressRepair();
            return;
        }
    }
    if (!profile.drivesToRepair && actionAllowed() && repairWhereItStands()) return;
    if (actionAllowed() && tryDeploy()) return;

    // Where to drive: to firing positions, or else to the goal as it was seen, should the route
    // have been dropped on the way.
    if (!profile.seeksFiringPositions) {
        if (task.goalSet && gBot.route.empty() && gGameTime - gBot.lastRouteTry > ROUTE_RETRY_MS) {
            gBot.lastRouteTry = gGameTime;
            takeTask(Task(task), nullptr);
        }
    } else if (task.kind == TASK_ATTACK &&
               (gBot.route.empty() || gGameTime - gBot.lastFiringChoice > FIRING_REVIEW_MS)) {
        SDL_Rect target;
        if (task.tile && tileExists(task.tile)) target = tileRect(task.tile);
        else if (const Building *b = findBuilding(task.building)) target = b->rect;
        else target = gPlayer->rect;
        gBot.lastFiringChoice = gGameTime;
        // Stay put while the shot from here still meets it.
        int kind = gPlayer->weapon.current == WEAPON_MISSILE ? WEAPON_MISSILE : WEAPON_PLASMA;
        if (headingToHit(target, kind) != NONE && !overlaps(gPlayer->rect, target)) {
            gBot.route.clear();
        } else {
            Reach reach = reachFrom(tankAt());
            if (!routeToFiringPosition(reach, target, STRUCTURE_SHOT_TRAVEL, 5, kind)) {
                gBot.route.clear();
                if (gBot.verbose > 1) fprintf(stderr, "bot: no firing position for %d,%d %dx%d\n", target.x, target.y, target.w, target.h);
            }
        }
    }
    if (profile.seeksFiringPositions && task.kind == TASK_HUNT && gBot.route.empty()) {
        Threat t = nearestEnemyUnit(tankAt(), INT_MAX, true);
        if (t.unit) {
            Reach reach = reachFrom(tankAt());
            if (!routeToFiringPosition(reach, t.unit->rect, UNIT_SHOT_TRAVEL, 3, WEAPON_PLASMA)) gBot.route.clear();
        }
    }

    // What it sees of the fight it answers a reaction time later, as a person does.
    if (gGameTime - gBot.lastReaction >= profile.lookEveryMs) {
        gBot.lastReaction = gGameTime;
        bool repairing = task.kind == TASK_REPAIR;
        float health = (float)gPlayer->health / (float)std::max(1, gPlayer->maxHealth);
        gBot.fightHeading = profile.linesUp && !repairing && health > FIGHT_ABOVE ? fightingHeading() : NONE;
        // Stamped with the time it will be acted on.
        gBot.seen.push_back({gGameTime + reactionTime(), chooseAim()});
    }
    while (!gBot.seen.empty() && (Sint32)(gGameTime - gBot.seen.front().first) >= 0) {
        gBot.aim = gBot.seen.front().second;
        gBot.seen.pop_front();
    }
    int heading = unstuckHeading();
    if (heading == NONE) heading = gBot.fightHeading;
    if (heading == NONE) heading = followRoute();
    Aim aim = gBot.aim;
    // By eye the shot goes from where the tank is now towards where the target was seen.
    if (!profile.aimsExactly && aim.heading != NONE) aim.heading = roughHeading(aim.target);
    if (gBot.verbose > 1 && gGameTime - gBot.lastTrace > (gBot.verbose > 2 ? 0u : 2000u)) {
        gBot.lastTrace = gGameTime;
        fprintf(stderr, "bot trace %.1fs: at %d,%d v %.0f,%.0f hp %d task %s route %zu/%zu goal %d,%d heading %d aim %d\n",
                (double)(gGameTime - gBot.startTime) / 1000.0, gPlayer->rect.x, gPlayer->rect.y, gPlayer->vx, gPlayer->vy, gPlayer->health,
                TASK_NAMES[task.kind], gBot.routeStep, gBot.route.size(), gBot.route.empty() ? -1 : gBot.route.back().x,
                gBot.route.empty() ? -1 : gBot.route.back().y, heading, aim.heading);
    }
    if (tryWeaponChange(aim)) return;
    holdStick(heading);
    holdFire(aim.heading);
}
