// The loaded level, its tiles and the custom tile graphics cache.
#pragma once

#include <SDL.h>

#include <type_traits>

#include "path/path_graph.h"

enum TileKind {
    TILE_NONE = 0,
    TILE_CUSTOM = 1,
    TILE_WALL = 2,
    TILE_ROCK = 3,
    TILE_HOME_BASE = 4,
    TILE_BUILDING_BASE = 5,
    TILE_ROAD = 6,
    TILE_WATER = 7,
};

// Collision classes of a tile.
const int COLLISION_PASSABLE = 0;
const int COLLISION_BASE = 1;
const int COLLISION_SOLID = 2;

const int TEAM_NONE = 2;  // "nobody" on a tile or base

// One object of the level file, in file order through next.
struct Tile {
    Sint16 x, y;              // top-left, level px
    Uint16 w, h;              // px, from the kind's image
    int kind;                 // TileKind
    int variant;              // image column for walls, rocks and roads
    int family;               // ties a home base to its building bases
    int baseOwner;            // team owning the building on this base; 2 free
    int powerStock;           // credits stored in a building base
    int linkedCitadelTeam;    // team of the Citadel that linked this base; 2 none
    int collision;            // 0 passable, 1 base, 2 solid
    int overlapCount;         // unit overlaps in the current movement pass
    int layer;                // draw layer 0 to 3
    int important;            // an important object of its team
    int damageBarMs;          // ms the damage bar stays visible
    Uint32 damageBarTime;     // game time (ms) damageBarMs was last brought up to date
    int friction;             // 9999 none, water 20
    int centreX, centreY;     // level px
    Tile *next;
    int health;
    int maxHealth;
    int team;                 // 0 player, 1 computer, 2 none
    SDL_Surface *customImage; // kind 1: shared from the cache, not owned
    char customImagePath[256];
    int customGraphicId;

    // Attaches the cached image of customGraphicId, loading it on first use; 0 done, 1 the
    // cache is full (or the id is -1, which names no slot).
    int loadCustomGraphic();
};
static_assert(std::is_trivial_v<Tile>);

struct CustomGraphicSlot {
    int id;               // -1 when free
    SDL_Surface *image;
};

const int CUSTOM_GRAPHIC_SLOTS = 10;
extern CustomGraphicSlot gCustomGraphics[CUSTOM_GRAPHIC_SLOTS];

struct Level {
    char name[52];            // "Level_Name:" token; also names the path graph file
    int citadelSiteCount;     // home-base tiles
    int defendCount;          // important custom tiles of team 0
    int destroyCount;         // important custom tiles of team 1
    int height;               // px
    int width;                // px
    int winPoints;            // campaign points of the first win
    char groundImagePath[256];
    Tile *tiles;              // file order; also known as gTiles
    SDL_Surface *ground;      // 640x480, tiled with the ground texture
    SDL_Rect enemyStart;      // x, y only
    SDL_Rect playerStart;     // x, y only
    PathGraph paths;
};

static_assert(std::is_trivial_v<Level>);

extern Level gLevel;
extern Tile *&gTiles;           // the tile list of gLevel
extern PathGraph &gPathGraph;   // the path graph of gLevel

// Results of loadLevelFile.
const int LEVEL_LOADED = 0;
const int LEVEL_FILE_MISSING = 1;    // the file does not open, or its name does not fit a path
const int LEVEL_MARKER_MISMATCH = 2; // a marker did not match, or the level size is unusable

// Largest level side in px: positions are 16-bit.
const int LEVEL_MAX_SIDE = 32767;

// Reads "./levels/" + fileName into level (always gLevel: the path graph is named after
// gLevel.name), registers its spawners and loads its path graph.
int loadLevelFile(Level *level, const char *fileName);

// Results of setupLevel.
const int SETUP_OK = 0;
const int SETUP_FAILED = 1;  // no usable size, or a surface or list could not be allocated

// Turns the records read from the file into a playable level: ground, tile sizes and classes,
// counts and the sector grid.
int setupLevel(Level *level);

// Frees the level's ground surface (and the pixels set-up made for it); NULL after.
void freeLevelGround(Level *level);

// Frees everything whose lifetime is one level; safe to call any number of times.
void teardownLevel();
