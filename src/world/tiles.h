// Tile services used every frame: rectangle overlap, sectors, tile collision, drawing and removal.
#pragma once

#include <SDL.h>

#include <type_traits>

#include "world/level.h"

const int SECTOR_SIZE = 200;         // px, side of a sector cell
const int SECTOR_MARGIN = 50;        // px by which a cell is grown when its tiles are collected
const int POWER_STOCK = 25000;       // credits in every building base
const int FRICTION_NONE = 9999;
const int FRICTION_WATER = 20;
const int ROCK_HEALTH = 100;
const int DEBRIS_GRID = 40;          // px between debris bursts of a destroyed important tile
const int DEBRIS_BURSTS = 7;
const int DEBRIS_MAX_DELAY_MS = 3000;

// Holds one tile in a sector's list or in gDestructibleTiles; refers to the tile, never owns it.
struct TileNode {
    Tile *tile;
    TileNode *next;
};
static_assert(std::is_trivial_v<TileNode>);

// A 200x200 cell listing every tile that overlaps the cell grown by SECTOR_MARGIN.
struct Sector {
    TileNode *tiles;  // tile-list order
    SDL_Rect rect;    // the cell, level px
    Sector *next;     // column by column from x 0, top to bottom within a column
};
static_assert(std::is_trivial_v<Sector>);

extern Sector *gSectors;
extern TileNode *gDestructibleTiles;  // tiles whose file health was above 0; bullets test only these

// 1 when the rectangles do not overlap; edges that only touch count as disjoint.
int rectsDisjoint(const SDL_Rect *a, const SDL_Rect *b);

Sector *createSector(Sint16 x, Sint16 y);
void addSectorTile(Sector *sector, Tile *tile);  // Sector::addTile

// The first sector whose cell overlaps rect (lower x, then lower y, wins a border), or NULL.
Sector *findSectorForRect(const SDL_Rect *rect);

// The tile part of Unit::collideWithTiles, for a unit body in a sector: counts the body's
// overlaps with the sector's tiles and returns the last solid tile it overlaps, or NULL. With
// setTileUnder, *tileUnder becomes the first overlapped base tile, else the last overlapped
// tile, else NULL. With no sector nothing changes and the result is NULL.
Tile *collideRectWithTiles(const Sector *sector, const SDL_Rect *body, int setTileUnder, Tile **tileUnder);

// Draws the tile and its damage bar when it overlaps the camera.
void drawTile(Tile *tile);

// Removes and frees every tile whose max health is above 0 and health at or below 0.
void removeDestroyedTiles(Tile **head);

// Editor and debug operations; no path of the game calls them.
int rectVsTileKind(const SDL_Rect *rect, const Tile *tile);  // 1 disjoint, 0 solid, 2 base, 1 other
Tile *findTileInList(TileNode *head, const SDL_Rect *rect);
void removeTile(Tile **head, Tile *tile);
struct IntNode {
    int value;
    IntNode *next;
};
static_assert(std::is_trivial_v<IntNode>);
IntNode *appendIntNode(IntNode **head, int value);
Tile *newTile();
