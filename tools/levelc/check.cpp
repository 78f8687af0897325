// The checks that keep a level playable: header values, tiles, families, sites, starts, spawners.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "levelc.h"

namespace levelc {

namespace {

// Values of TileRecord.kind. Their order matters: the health rule in checkLevel treats every kind
// from KIND_HOME_BASE up (both kinds of base, roads and water) alike.
const int KIND_CUSTOM = 1, KIND_WALL = 2, KIND_ROCK = 3, KIND_HOME_BASE = 4, KIND_BUILDING_BASE = 5, KIND_ROAD = 6,
          KIND_WATER = 7;
const int MIN_WIDTH = 640, MIN_HEIGHT = 480;      // the half-size mini-map fills its view
// With the 480 px minimum height, the area limit keeps a level at most 10240 px wide (4,915,200 /
// 480).
const int MAX_SIDE = 32767;
const long long MAX_AREA = 2560LL * 1920;         // the mini-map's temporary surface stays near 10 MB
// The longest ground or custom image path accepted; such paths must also hold no whitespace.
const int MAX_TOKEN = 254;
const int MAX_LINKED_BASES = 4;
// Tile avoidance pushes a unit only while its leading edge is within sqrt(2000) px of a solid tile's
// centre; a tile whose corners lie farther out can be met without a push.
const int AVOIDANCE_REACH_SQUARED = 2000;         // px squared
// Sector lists are counted on a 200 px grid, each cell grown by 50 px to catch tiles near its
// edges; see the count at the end of checkLevel.
const int SECTOR = 200, SECTOR_MARGIN = 50;
const int MAX_SECTOR_LIST = 60, MAX_DESTRUCTIBLE = 40;
const int SITE_ROOM = 80;                         // px of open ground kept around a home base
const int GATHERING_ROOM = 80;                    // px of open ground around the enemy start
const int TUTORIAL_BASE_CLEARANCE = 60;           // px around the enemy's pre-owned base
const int TUTORIAL_QUIET_DISTANCE = 400;          // px from the player's base to any guard spawner

// Top-left corner and size in pixels; a box covers x to x+w and y to y+h, with the right and
// bottom edges excluded.
struct Box {
    int x, y, w, h;
};

// A half-open test: {0,0,10,10} and {10,0,10,10} share an edge but do not overlap. A box of zero
// size still overlaps any box it lies strictly inside.
bool overlap(const Box &a, const Box &b) {
    return !(a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y);
}

Box boxOf(const TileRecord &t) { return {t.x, t.y, t.w, t.h}; }

// Walls and rocks always block. Custom and water tiles block only with collision 2. Roads and
// bases never block.
bool isSolid(const TileRecord &t) {
    return t.kind == KIND_WALL || t.kind == KIND_ROCK || ((t.kind == KIND_CUSTOM || t.kind == KIND_WATER) && t.collision == 2);
}

bool isBase(const TileRecord &t) { return t.kind == KIND_HOME_BASE || t.kind == KIND_BUILDING_BASE; }

// The cast to unsigned char keeps std::isspace defined for bytes above 127.
bool hasBlank(const std::string &s) {
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

std::string xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// A unit appearing or standing at p must not meet a solid tile or any base, nor leave the level.
void checkFootprint(const Level &level, const Footprints &feet, int x, int y, const std::string &what,
                    const std::string &where, Diagnostics *d) {
    Box body = {x, y, feet.unitW, feet.unitH};
    // A position outside the level returns at once, so no tile messages follow for it.
    if (x < 0 || y < 0 || x + feet.unitW > level.width || y + feet.unitH > level.height) {
        d->error(where, what + " at " + xy(x, y) + " is not inside the level");
        return;
    }
    // No kind is both solid and a base, so each overlapping tile gives at most one message, though
    // many tiles can each give one.
    for (const TileRecord &t : level.tiles) {
        if (!overlap(body, boxOf(t))) continue;
        if (isSolid(t)) d->error(where, what + " at " + xy(x, y) + " stands on a solid tile (" + t.where + ")");
        if (isBase(t)) d->error(where, what + " at " + xy(x, y) + " stands on a base (" + t.where + ")");
    }
}

}  // namespace

// Width and height are maxima taken separately over every unit image that can be sized, so 24x16
// and 16x24 images give a 24x24 footprint. Images that cannot be sized are skipped.
Footprints readFootprints(ImageSizes *images) {
    Footprints feet;
    feet.unitW = feet.unitH = 0;
    const char *const units[] = {
        "./textures/units/pTank.png", "./textures/units/pTankDown.png", "./textures/units/pTankLeft.png",
        "./textures/units/pTankRight.png", "./textures/units/pTankDamaged.png",
        "./textures/units/pTankDownDamaged.png", "./textures/units/pTankLeftDamaged.png",
        "./textures/units/pTankRightDamaged.png", "./textures/units/eTank.png", "./textures/units/eTankDown.png",
        "./textures/units/eTankLeft.png", "./textures/units/eTankRight.png", "./textures/units/eTankDamaged.png",
        "./textures/units/eTankDownDamaged.png", "./textures/units/eTankLeftDamaged.png",
        "./textures/units/eTankRightDamaged.png", "./textures/units/infantry.png", "./textures/units/infantryD.png"};
    for (const char *path : units) {
        int w = 0, h = 0;
        if (images->size(path, &w, &h)) feet.unitW = std::max(feet.unitW, w), feet.unitH = std::max(feet.unitH, h);
    }
    // When no unit image could be sized, both sides fall back to 20 px.
    if (feet.unitW == 0) feet.unitW = feet.unitH = 20;
    for (const char *path : {"./textures/level/citadel.png", "./textures/level/citadel2.png"}) {
        int w = 0, h = 0;
        if (images->size(path, &w, &h)) feet.citadelW = std::max(feet.citadelW, w), feet.citadelH = std::max(feet.citadelH, h);
    }
    return feet;
}

// Every check runs and none stops early. Each problem goes to d as an error or a warning, tagged
// with the record's location or the level's source. The counts and family maps built in the tile
// pass feed the site, spawner and tutorial checks that follow it.
void checkLevel(const Level &level, const Footprints &feet, ImageSizes *images, Diagnostics *d) {
    const std::string &src = level.source;
    // Header.
    if (level.name.empty() || level.name.size() > 51) d->error(src, "name must have 1 to 51 characters");
    if (level.name.find_first_of("/\\") != std::string::npos) d->error(src, "name must not hold '/' or '\\'");
    // The file name needs at least five characters, so "a.map" passes while a bare ".map" does
    // not.
    if (level.file.size() < 5 || level.file.substr(level.file.size() - 4) != ".map" ||
        level.file.find_first_of("/\\") != std::string::npos)
        d->error(src, "file must be a plain name ending in .map");
    if (level.ground.size() > MAX_TOKEN || hasBlank(level.ground)) d->error(src, "ground path too long or holds a blank");
    int gw = 0, gh = 0;
    // A missing ground image is an error. A found one whose size does not divide 640x480 only
    // warns; for example, 64x64 leaves 480 % 64 = 32.
    if (!images->size(level.ground, &gw, &gh)) d->error(src, "ground image " + level.ground + " not found");
    else if (640 % gw || 480 % gh)
        d->warning(src, "ground " + std::to_string(gw) + "x" + std::to_string(gh) + " does not divide 640x480: a seam shows");
    if (level.width < MIN_WIDTH || level.height < MIN_HEIGHT) d->error(src, "level smaller than 640x480");
    if (level.width > MAX_SIDE || level.height > MAX_SIDE || (long long)level.width * level.height > MAX_AREA)
        d->error(src, "level larger than 2560x1920 px of area or 32767 px a side");
    // The note is split into words on whitespace, and only a lone "/" is refused, so "a/b" or "//"
    // pass.
    std::istringstream note(level.note);
    for (std::string word; note >> word;)
        if (word == "/") d->error(src, "the note must not hold a lone '/': it would end the opening comment");
    if ((level.role == ROLE_TUTORIAL || level.role == ROLE_FINAL) && level.winPoints != 0)
        d->error(src, "the tutorial and the final level give no win points");

    // Tiles.
    std::set<int> gfxIds;
    // Both maps are keyed by family, and std::map walks the families in ascending order. Each
    // vector keeps file order, so element 0 is a family's first tile.
    std::map<int, std::vector<const TileRecord *>> homes, bases;
    int defend = 0, destroy = 0, destructible = 0;
    for (const TileRecord &t : level.tiles) {
        if (t.x < 0 || t.y < 0 || t.x + t.w > level.width || t.y + t.h > level.height)
            d->error(t.where, "tile at " + xy(t.x, t.y) + " reaches outside the level");
        if (t.layer < 0 || t.layer > 3) d->error(t.where, "layer must be 0 to 3");
        // Roads accept variants 0 to 5, walls and rocks 0 or 1, and every other kind only 0.
        int maxVariant = t.kind == KIND_ROAD ? 5 : (t.kind == KIND_WALL || t.kind == KIND_ROCK) ? 1 : 0;
        if (t.variant < 0 || t.variant > maxVariant) d->error(t.where, "no image for this variant");
        // A tile of any kind with health above 0 counts here, and the total is compared with
        // MAX_DESTRUCTIBLE.
        if (t.health > 0) destructible++;
        // Compares the squared half-diagonal with 2000, with the division left out: a 64x64 tile
        // gives 8192 > 8000 and warns, while a 60x60 tile gives 7200 and does not.
        if (isSolid(t) && t.w * t.w + t.h * t.h > 4 * AVOIDANCE_REACH_SQUARED)
            d->warning(t.where, "solid tile too large for tile avoidance (corners more than 44 px from its centre): "
                                "units do not steer around it");
        if (t.kind == KIND_HOME_BASE) homes[t.family].push_back(&t);
        if (t.kind == KIND_BUILDING_BASE) bases[t.family].push_back(&t);
        // The tile is still recorded in its family map, so the family checks below see family 0
        // too.
        if (isBase(t) && t.family == 0) d->error(t.where, "base of family 0");
        if (t.kind == KIND_CUSTOM) {
            gfxIds.insert(t.graphicId);
            if (t.imagePath.size() > MAX_TOKEN || hasBlank(t.imagePath)) d->error(t.where, "image path too long");
            if (t.collision == 1) d->warning(t.where, "custom tiles should use collision 0 or 2");
            // Team-0 objects are the ones to defend and team-1 objects the ones to destroy. These
            // two counts decide the instant win and loss checks and the warning for attack-tile
            // spawners.
            if (t.important == 1) {
                if (t.team != 0 && t.team != 1) d->error(t.where, "an important object belongs to team 0 or 1");
                if (t.health <= 0) d->error(t.where, "an important object needs health above 0, or it can never fall");
                if (t.w == 0) d->error(t.where, "an important object needs its image");
                defend += t.team == 0;
                destroy += t.team == 1;
            }
        }
        // This relies on the kind order: home bases, building bases, roads and water all sit at 4
        // and above.
        if (t.kind >= KIND_HOME_BASE && t.health != 0) d->error(t.where, "bases, roads and water have health 0");
    }
    if (gfxIds.size() > 10) d->error(src, "more than ten custom graphic ids");
    if (gfxIds.count(-1)) d->error(src, "custom graphic id -1");
    if (destructible > MAX_DESTRUCTIBLE) d->warning(src, "more than 40 destructible tiles");

    // Families and sites.
    for (const auto &family : bases) {
        if (!homes.count(family.first))
            d->error(family.second[0]->where, "building base of family " + std::to_string(family.first) + " has no home base");
        // Index MAX_LINKED_BASES is the fifth base, so the error points at the first base too
        // many.
        if (family.second.size() > MAX_LINKED_BASES)
            d->error(family.second[MAX_LINKED_BASES]->where, "a Citadel links only four building bases");
    }
    int player = 0, free = 0, enemy = 0;
    for (const auto &family : homes) {
        if (family.second.size() > 1)
            d->error(family.second[1]->where, "family " + std::to_string(family.first) + " has two home bases");
        for (const TileRecord *home : family.second) {
            player += home->team == 0;
            enemy += home->team == 1;
            // Any team other than 0 or 1 counts as free, including the invalid teams flagged on
            // the next line.
            free += home->team != 0 && home->team != 1;
            if (home->team != 0 && home->team != 1 && home->team != 2) d->error(home->where, "site team must be 0, 1 or 2");
        }
    }
    int sites = player + free + enemy;
    if ((level.role == ROLE_CAMPAIGN || level.role == ROLE_TUTORIAL) && sites < 2)
        d->error(src, "a campaign level needs two Citadel sites or more");
    // With two enemy sites and no team-0 important object the level is lost at once. One free site
    // among them breaks the equality and silences this check.
    if (sites > 0 && enemy == sites && defend == 0) d->error(src, "every site is the enemy's: the level is lost at once");
    if (sites > 0 && player == sites && destroy == 0) d->error(src, "every site is the player's: the level is won at once");
    if (sites == 0 && destroy == 0 && level.role != ROLE_FINAL) d->error(src, "no site and nothing to destroy: won at once");

    // A base shares its ground with nothing: under a wall or an object it could never be built on.
    for (size_t i = 0; i < level.tiles.size(); i++)
        for (size_t j = 0; j < level.tiles.size(); j++) {
            // Every ordered pair of tiles is tried. A base is always tested against a non-base,
            // but two bases only when j < i, so an overlapping pair of bases is reported once, on
            // the later base.
            const TileRecord &base = level.tiles[i], &other = level.tiles[j];
            if (i != j && isBase(base) && (j < i || !isBase(other)) && overlap(boxOf(base), boxOf(other)))
                d->error(base.where, "base overlaps the tile at " + xy(other.x, other.y) + " (" + other.where + ")");
        }
    // Repairs, defender towers and attackers all work within a few cells of a Citadel.
    for (const TileRecord &home : level.tiles) {
        if (home.kind != KIND_HOME_BASE) continue;
        // The room extends SITE_ROOM on every side: an 80x80 home at 400,400 gives a box from
        // 320,320 that is 240 px square.
        Box room = {home.x - SITE_ROOM, home.y - SITE_ROOM, home.w + 2 * SITE_ROOM, home.h + 2 * SITE_ROOM};
        for (const TileRecord &t : level.tiles)
            if (isSolid(t) && overlap(room, boxOf(t)))
                d->warning(home.where, "solid tile at " + xy(t.x, t.y) + " within " + std::to_string(SITE_ROOM) +
                                           " px of a Citadel site");
    }

    // Starts and spawners.
    checkFootprint(level, feet, level.player.x, level.player.y, "the player start", src, d);
    // Both starts get the same footprint test as the spawners: inside the level, and clear of
    // solid tiles and bases.
    checkFootprint(level, feet, level.enemy.x, level.enemy.y, "the enemy start", src, d);
    // The enemy's bought units appear on its start and are pushed apart there.
    Box gathering = {level.enemy.x - GATHERING_ROOM, level.enemy.y - GATHERING_ROOM, feet.unitW + 2 * GATHERING_ROOM,
                     feet.unitH + 2 * GATHERING_ROOM};
    // The gathering box reaches 80 px beyond a unit-sized body at the enemy start: a start at
    // 300,300 with 20x20 units covers 220 to 400 on both axes. Crowding only warns.
    for (const TileRecord &t : level.tiles)
        if ((isSolid(t) || isBase(t)) && overlap(gathering, boxOf(t)))
            d->warning(src, "the tile at " + xy(t.x, t.y) + " crowds the enemy start, where its bought units gather");
    // Each rule reports on its own, so one spawner can collect several messages.
    for (const SpawnRecord &s : level.spawns) {
        checkFootprint(level, feet, s.x, s.y, "the spawner", s.where, d);
        if (s.team != 0 && s.team != 1) d->error(s.where, "spawner team must be 0 or 1");
        if (s.type < 0 || s.type > 3) d->error(s.where, "spawner type must be tank, infantry, aircraft or tower");
        if (s.order < 0 || s.order > 3) d->error(s.where, "spawner order must be 0 to 3");
        if (s.team == 1 && s.order == 3 && defend == 0) d->warning(s.where, "attack-tile spawner with nothing to attack");
        if (s.team == 0 && s.order == 2) d->warning(s.where, "a team-0 unit attacking the player does nothing");
        if (s.team == 1 && s.type == 2) d->warning(s.where, "enemy aircraft are nearly unkillable early on");
        if (s.mode == 1 && s.units == SPAWN_ENDLESS)
            d->warning(s.where, "a periodic spawner that never runs out piles up units");
        if (s.mode == 1 && s.type == 3 && s.units != 1)
            d->warning(s.where, "a periodic tower spawner that makes more than one tower stacks them on one spot");
    }

    // The tutorial's script: build on a free site with four grey bases, then reclaim the enemy's.
    if (level.role == ROLE_TUTORIAL) {
        // The tutorial needs exactly two sites: one free site (any team besides 0 and 1) and one
        // enemy site.
        if (sites != 2 || free != 1 || enemy != 1) d->error(src, "the tutorial has one free site and one enemy site");
        for (const auto &family : homes) {
            const TileRecord *home = family.second[0];
            // The count comes first because operator[] on the map would add an empty family.
            size_t count = bases.count(family.first) ? bases[family.first].size() : 0;
            if (home->team == 2 && count != 4) d->error(home->where, "the tutorial's free site needs four building bases");
            if (home->team != 1) continue;
            // The guard box runs TUTORIAL_BASE_CLEARANCE past each side, plus one unit size more
            // on the left and top. It is tested against unit-sized boxes at each top-left corner:
            // an 80x80 base at 500,500 with 20x20 units spans x from 420 to 640.
            Box guard = {home->x - TUTORIAL_BASE_CLEARANCE - feet.unitW, home->y - TUTORIAL_BASE_CLEARANCE - feet.unitH,
                         home->w + 2 * TUTORIAL_BASE_CLEARANCE + feet.unitW, home->h + 2 * TUTORIAL_BASE_CLEARANCE + feet.unitH};
            Box start = {level.enemy.x, level.enemy.y, feet.unitW, feet.unitH};
            if (overlap(guard, start)) d->error(src, "the enemy start is too close to the enemy's Citadel site");
            for (const SpawnRecord &s : level.spawns)
                if (overlap(guard, {s.x, s.y, feet.unitW, feet.unitH}))
                    d->error(s.where, "spawner too close to the enemy's Citadel site");
        }
        for (const SpawnRecord &s : level.spawns) {
            if (s.order == 2) d->error(s.where, "no attack-player spawners in the tutorial");
            for (const auto &family : homes) {
                const TileRecord *home = family.second[0];
                long long dx = s.x - home->x, dy = s.y - home->y;
                // This is the distance between top-left corners, squared in long long so no square
                // root is needed. Only the free site (team 2) is measured against.
                if (home->team == 2 && dx * dx + dy * dy < (long long)TUTORIAL_QUIET_DISTANCE * TUTORIAL_QUIET_DISTANCE)
                    d->error(s.where, "spawner within 400 px of the player's building site");
            }
        }
        if (defend || destroy) d->error(src, "the tutorial has no important objects");
    }
    if (level.role == ROLE_FINAL) {
        // Waves appear within 49 px of the player start, whatever stands there.
        Box spawnBox = {level.player.x - 49, level.player.y - 49, 98 + feet.unitW, 98 + feet.unitH};
        // The box spans 49 px before the player start and 49 px past a unit standing at it: a
        // start at 100,100 with 20x20 units covers 51 to 169 on both axes.
        if (spawnBox.x < 0 || spawnBox.y < 0 || spawnBox.x + spawnBox.w > level.width || spawnBox.y + spawnBox.h > level.height)
            d->error(src, "the wave box around the player start leaves the level");
        for (const TileRecord &t : level.tiles)
            if ((isSolid(t) || isBase(t)) && overlap(spawnBox, boxOf(t))) d->error(t.where, "tile inside the wave box");
    }

    // Sector lists as the game will build them.
    int largest = 0;
    // The grid starts at 0 with a cell every 200 px, and its last row and column may run past the
    // level's edge.
    for (int x = 0; x < level.width; x += SECTOR)
        for (int y = 0; y < level.height; y += SECTOR) {
            // Cells away from the top or left edge grow by 50 px on all sides. Cells on that edge
            // start at 0 but keep the 300 px size: x = 200 covers 150 to 450, while x = 0 covers 0
            // to 300.
            Box grown = {x ? x - SECTOR_MARGIN : 0, y ? y - SECTOR_MARGIN : 0, SECTOR + 2 * SECTOR_MARGIN,
                         SECTOR + 2 * SECTOR_MARGIN};
            int count = 0;
            // Every tile that overlaps the grown cell counts, whatever its kind.
            for (const TileRecord &t : level.tiles) count += overlap(grown, boxOf(t));
            largest = std::max(largest, count);
        }
    if (largest > MAX_SECTOR_LIST) d->warning(src, "a sector lists " + std::to_string(largest) + " tiles (more than 60)");
}

}  // namespace levelc
