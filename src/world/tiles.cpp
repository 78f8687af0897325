// Rectangle overlap, sectors, tile collision, tile drawing and the removal of destroyed tiles.
#include "world/tiles.h"

#include <cstdlib>

#include "game/clock.h"
#include "render/camera.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "units/team.h"
#include "units/unit.h"
#include "world/effects.h"

// Sector cells in creation order: createSector appends each new cell at the tail, so
// findSectorForRect, which returns the first match, decides borders by this order.
Sector *gSectors;
// Nodes here only refer to tiles owned by the tile list; removeDestroyedTiles unlinks the first
// node that names a destroyed tile before that tile is freed.
TileNode *gDestructibleTiles;

namespace {

const int DAMAGE_BAR_LENGTH = 100;  // px at full health
const int DAMAGE_BAR_RAISE = 6;     // px above the tile's top edge

// Tile position and size as an SDL_Rect, so every overlap test below can go through rectsDisjoint.
SDL_Rect tileRect(const Tile *tile) { return {tile->x, tile->y, tile->w, tile->h}; }

// Home bases and building bases are treated alike; collideRectWithTiles and findTileInList both
// prefer them over any other overlapped tile.
int isBase(const Tile *tile) { return tile->kind == TILE_HOME_BASE || tile->kind == TILE_BUILDING_BASE; }

// Unlinks and frees the nodes that hold tile: the first only, or all of them.
void dropNodes(TileNode **head, const Tile *tile, int all) {
    // link points at the pointer to rewrite, so the head and inner nodes are unlinked the same way
    // with no previous-node pointer.
    for (TileNode **link = head; *link;) {
        TileNode *node = *link;
        if (node->tile != tile) {
            link = &node->next;
            continue;
        }
        *link = node->next;
        free(node);
        // When all is set the loop keeps going from the same link, which now holds the successor,
        // so neighbouring duplicates are caught too.
        if (!all) return;
    }
}

// Counting and debris of a removed important tile, then every reference to it is dropped.
void retireTile(Tile *tile) {
    // Only tiles with important equal to 1 count: losing a player tile credits the enemy and the
    // other way round, and a tile of any other team credits nobody.
    if (tile->important == 1) {
        if (tile->team == TEAM_PLAYER) gTeams[TEAM_ENEMY].importantDestroyed++;
        if (tile->team == TEAM_ENEMY) gTeams[TEAM_PLAYER].importantDestroyed++;
        // One burst per DEBRIS_GRID step over the tile's area: an 80x40 tile gives dx 0 and 40 at
        // dy 0, so two bursts, at (x, y) and (x+40, y).
        for (int dy = 0; dy < tile->h; dy += DEBRIS_GRID)
            for (int dx = 0; dx < tile->w; dx += DEBRIS_GRID)
                spawnExplosion(tile->x + dx, tile->y + dy, DEBRIS_BURSTS, DEBRIS_MAX_DELAY_MS);
    }
    // retireTile reads the tile's fields, so callers run it before they free the tile.
    forgetTile(tile);
}

// A tile with maxHealth 0 or less is never destroyed, whatever its health; for example maxHealth 0
// and health 0 gives 0.
int isDestroyed(const Tile *tile) { return tile->maxHealth > 0 && tile->health <= 0; }

}  // namespace

// Edges are half-open: {0,0,40,40} and {40,0,40,40} give 0+40 <= 40 on the x test, so they count
// as disjoint.
int rectsDisjoint(const SDL_Rect *a, const SDL_Rect *b) {
    return a->x + a->w <= b->x || b->x + b->w <= a->x || a->y + a->h <= b->y || b->y + b->h <= a->y;
}

Sector *createSector(Sint16 x, Sint16 y) {
    // calloc leaves tiles and next null, so the new cell starts empty and can be linked straight
    // in as the tail.
    Sector *sector = static_cast<Sector *>(calloc(1, sizeof(Sector)));
    if (!sector) return nullptr;
    sector->rect = {x, y, (Uint16)SECTOR_SIZE, (Uint16)SECTOR_SIZE};
    // The walk to the tail costs one step per existing sector but keeps creation order.
    Sector **link = &gSectors;
    while (*link) link = &(*link)->next;
    *link = sector;
    return sector;
}

void addSectorTile(Sector *sector, Tile *tile) {
    TileNode *node = static_cast<TileNode *>(calloc(1, sizeof(TileNode)));
    // If the node cannot be allocated, the tile is simply not listed in this sector, and collision
    // in this sector does not see it.
    if (!node) return;
    node->tile = tile;
    // Tail append keeps the order in which tiles were added, and that order decides the last solid
    // tile and the first base in collideRectWithTiles.
    TileNode **link = &sector->tiles;
    while (*link) link = &(*link)->next;
    *link = node;
}

Sector *findSectorForRect(const SDL_Rect *rect) {
    // Linear scan: a rect that straddles several cells gets only the first one in list order.
    for (Sector *sector = gSectors; sector; sector = sector->next)
        if (!rectsDisjoint(&sector->rect, rect)) return sector;
    return nullptr;
}

Tile *collideRectWithTiles(const Sector *sector, const SDL_Rect *body, int setTileUnder, Tile **tileUnder) {
    // With no sector the function returns before *tileUnder is touched, so it keeps its earlier
    // value.
    if (!sector) return nullptr;
    // tileUnder is only dereferenced when setTileUnder is set, so callers that pass 0 may pass a
    // null pointer.
    if (setTileUnder) *tileUnder = nullptr;
    Tile *solid = nullptr;
    int baseFound = 0;
    for (const TileNode *node = sector->tiles; node; node = node->next) {
        Tile *tile = node->tile;
        SDL_Rect rect = tileRect(tile);
        if (rectsDisjoint(&rect, body)) continue;
        // Every overlapping tile is counted, solid or not.
        tile->overlapCount++;
        // A later solid overlap replaces an earlier one, so the last solid tile in list order is
        // returned.
        if (tile->collision == COLLISION_SOLID) solid = tile;
        // Each overlap replaces tileUnder until a base is seen; then it sticks. List road, base,
        // road2, all overlapping, gives road, then base, then road2 ignored; without the base it
        // would end on road2.
        if (setTileUnder && !baseFound) {
            *tileUnder = tile;
            baseFound = isBase(tile);
        }
    }
    return solid;
}

void drawTile(Tile *tile) {
    SDL_Rect rect = tileRect(tile);
    // Tiles outside the camera rect are neither drawn nor have their bar timer advanced.
    if (rectsDisjoint(&rect, &gCamera)) return;
    int sx = tile->x - gCamera.x;
    int sy = tile->y - gCamera.y;
    // A custom image wins; otherwise the shared table is read only when kind and variant are in
    // range, and else image stays NULL and is passed to blitAt as it is.
    SDL_Surface *image = tile->customImage;
    if (!image && tile->kind >= 0 && tile->kind < TILE_IMAGE_KINDS && tile->variant >= 0 &&
        tile->variant < TILE_IMAGE_VARIANTS)
        image = gTileImages[tile->kind][tile->variant];
    blitAt((Sint16)sx, (Sint16)sy, image, gScreen, nullptr);
    if (tile->damageBarMs <= 0) return;
    // The bar's timer runs only while the tile is drawn; it shows this frame whatever is left.
    tile->damageBarMs -= (int)(gGameTime - tile->damageBarTime);
    tile->damageBarTime = gGameTime;
    // Health as a share of 100 px, truncated: health 30 of maxHealth 80 gives 37.5, drawn as 37
    // px.
    int length = tile->maxHealth > 0 ? (int)((float)tile->health / (float)tile->maxHealth * DAMAGE_BAR_LENGTH) : 0;
    // A black line across the full 100 px, then a bright-green line of the health length one px
    // lower, on top of it.
    drawLine(sx, sy - DAMAGE_BAR_RAISE, sx + DAMAGE_BAR_LENGTH, sy - DAMAGE_BAR_RAISE + 1, 3, 0, &gColorBlack, gScreen);
    drawLine(sx, sy - DAMAGE_BAR_RAISE + 1, sx + length, sy - DAMAGE_BAR_RAISE + 1, 1, 0, &gColorBrightGreen, gScreen);
}

void removeDestroyedTiles(Tile **head) {
    // After an unlink link stays on the same slot, which now holds the successor, so that tile is
    // tested next.
    for (Tile **link = head; *link;) {
        Tile *tile = *link;
        if (!isDestroyed(tile)) {
            link = &tile->next;
            continue;
        }
        // All references go before the free: the first node in gDestructibleTiles, and every node
        // in each sector, since one tile may sit in several sectors.
        dropNodes(&gDestructibleTiles, tile, 0);
        for (Sector *sector = gSectors; sector; sector = sector->next) dropNodes(&sector->tiles, tile, 1);
        retireTile(tile);
        *link = tile->next;
        free(tile);
    }
}

// Solid is tested before base, so a solid base tile gives 0; a disjoint tile and an overlapped
// plain tile both give 1.
int rectVsTileKind(const SDL_Rect *rect, const Tile *tile) {
    SDL_Rect other = tileRect(tile);
    if (rectsDisjoint(rect, &other)) return 1;
    if (tile->collision == COLLISION_SOLID) return 0;
    return isBase(tile) ? 2 : 1;
}

// Returns the first overlapped base at once, else the last overlapped tile, else NULL; tiles after
// a base are not counted in overlapCount.
Tile *findTileInList(TileNode *head, const SDL_Rect *rect) {
    Tile *last = nullptr;
    for (TileNode *node = head; node; node = node->next) {
        SDL_Rect other = tileRect(node->tile);
        if (rectsDisjoint(rect, &other)) continue;
        node->tile->overlapCount++;
        if (isBase(node->tile)) return node->tile;
        last = node->tile;
    }
    return last;
}

void removeTile(Tile **head, Tile *tile) {
    // Only the first match is removed, and the loop returns right after the free, so the step
    // never reads the freed tile.
    for (Tile **link = head; *link; link = &(*link)->next) {
        if (*link != tile) continue;
        retireTile(tile);
        *link = tile->next;
        free(tile);
        return;
    }
}

// Tail append returning the new node, or NULL with the list unchanged when allocation fails.
IntNode *appendIntNode(IntNode **head, int value) {
    IntNode *node = static_cast<IntNode *>(calloc(1, sizeof(IntNode)));
    if (!node) return nullptr;
    node->value = value;
    IntNode **link = head;
    while (*link) link = &(*link)->next;
    *link = node;
    return node;
}

Tile *newTile() {
    // calloc zeroes every field; only the two team fields are then set, to TEAM_NONE, and the new
    // tile goes at the tail of gTiles.
    Tile *tile = static_cast<Tile *>(calloc(1, sizeof(Tile)));
    if (!tile) return nullptr;
    tile->baseOwner = TEAM_NONE;
    tile->linkedCitadelTeam = TEAM_NONE;
    Tile **link = &gTiles;
    while (*link) link = &(*link)->next;
    *link = tile;
    return tile;
}
