// Level set-up: the ground, tile sizes and classes by kind, the counts and the sector grid.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/minimap.h"
#include "shell/assets.h"
#include "shell/message_box.h"
#include "shell/startup.h"
#include "units/team.h"
#include "units/unit.h"
#include "world/building.h"
#include "world/level.h"
#include "world/tiles.h"

namespace {

const int GROUND_WIDTH = 640;   // px of the wrapped ground surface
const int GROUND_HEIGHT = 480;

// 16-bit 5-6-5, the console's screen format, for a ground made before any screen exists.
const int FALLBACK_BPP = 16;
const Uint32 FALLBACK_RED_MASK = 0xF800;
const Uint32 FALLBACK_GREEN_MASK = 0x07E0;
const Uint32 FALLBACK_BLUE_MASK = 0x001F;

// The pixels of the ground surface set-up made: SDL would clear a surface of its own first,
// and the texture covers every pixel anyway. Frees what a ground freed by other means left.
void *gGroundPixels;

SDL_Surface *createGroundSurface() {
    free(gGroundPixels);
    gGroundPixels = nullptr;
    const SDL_PixelFormat *format = gScreen ? gScreen->format : nullptr;
    const int bits = format ? format->BitsPerPixel : FALLBACK_BPP;
    const int pitch = (GROUND_WIDTH * ((bits + 7) / 8) + 3) & ~3;
    gGroundPixels = malloc((size_t)pitch * GROUND_HEIGHT);
    if (!gGroundPixels) return nullptr;
    SDL_Surface *ground =
        format ? SDL_CreateRGBSurfaceFrom(gGroundPixels, GROUND_WIDTH, GROUND_HEIGHT, bits, pitch, format->Rmask,
                                          format->Gmask, format->Bmask, format->Amask)
               : SDL_CreateRGBSurfaceFrom(gGroundPixels, GROUND_WIDTH, GROUND_HEIGHT, bits, pitch, FALLBACK_RED_MASK,
                                          FALLBACK_GREEN_MASK, FALLBACK_BLUE_MASK, 0);
    if (!ground) {
        free(gGroundPixels);
        gGroundPixels = nullptr;
    }
    return ground;
}

// A texture in the ground's own format without key or alpha: its blit is a plain copy.
int copiesPlainly(const SDL_Surface *texture, const SDL_Surface *ground) {
    const SDL_PixelFormat *a = texture->format, *b = ground->format;
    return a->BytesPerPixel == b->BytesPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask && a->Amask == b->Amask && !(texture->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA));
}

// The texture repeated from the corner, as its blits at every multiple of its size would leave it.
void copyTexture(SDL_Surface *texture, SDL_Surface *ground) {
    if (SDL_MUSTLOCK(texture) && SDL_LockSurface(texture) < 0) return;
    const size_t bytes = ground->format->BytesPerPixel;
    const size_t rowBytes = (size_t)ground->w * bytes;
    const size_t pieceBytes = (size_t)texture->w * bytes;
    Uint8 *pixels = static_cast<Uint8 *>(ground->pixels);
    for (int y = 0; y < ground->h; y++) {
        Uint8 *row = pixels + (size_t)y * ground->pitch;
        if (y >= texture->h) {
            memcpy(row, pixels + (size_t)(y - texture->h) * ground->pitch, rowBytes);
            continue;
        }
        const Uint8 *source = static_cast<const Uint8 *>(texture->pixels) + (size_t)y * texture->pitch;
        for (size_t done = 0; done < rowBytes; done += pieceBytes)
            memcpy(row + done, source, pieceBytes < rowBytes - done ? pieceBytes : rowBytes - done);
    }
    if (SDL_MUSTLOCK(texture)) SDL_UnlockSurface(texture);
}

// 0 when the ground surface exists (black when its texture did not load).
int buildGround(Level *level) {
    SDL_Surface *texture = loadImage(level->groundImagePath, 0, 0);
    level->ground = createGroundSurface();
    showLoadingProgress(2);
    if (!level->ground) printf("BASE == NULL!!\n%s\n", level->groundImagePath);
    if (level->ground && texture && texture->w > 0 && texture->h > 0) {
        if (copiesPlainly(texture, level->ground)) {
            copyTexture(texture, level->ground);
        } else {
            // What a texture with a key or alpha leaves uncovered stays as a new surface is.
            memset(level->ground->pixels, 0, (size_t)level->ground->pitch * level->ground->h);
            for (int i = 0; i <= GROUND_WIDTH / texture->w; i++) {
                for (int j = 0; j <= GROUND_HEIGHT / texture->h; j++) {
                    SDL_Rect at = {(Sint16)(i * texture->w), (Sint16)(j * texture->h), 0, 0};
                    SDL_BlitSurface(texture, nullptr, level->ground, &at);
                }
            }
        }
    } else if (level->ground) {
        SDL_FillRect(level->ground, nullptr, SDL_MapRGB(level->ground->format, 0, 0, 0));
    }
    if (texture) SDL_FreeSurface(texture);
    return level->ground ? 0 : 1;
}

const SDL_Surface *tileImage(int kind, int variant) {
    if (kind < 0 || kind >= TILE_IMAGE_KINDS || variant < 0 || variant >= TILE_IMAGE_VARIANTS) return nullptr;
    return gTileImages[kind][variant];
}

// A tile whose image is missing takes the size of the kind-0 image, or none.
void sizeFromImage(Tile *tile, const SDL_Surface *image) {
    if (!image) image = gTileImages[TILE_NONE][0];
    tile->w = image ? (Uint16)image->w : 0;
    tile->h = image ? (Uint16)image->h : 0;
}

int appendNode(TileNode **head, Tile *tile) {
    TileNode *node = static_cast<TileNode *>(calloc(1, sizeof(TileNode)));
    if (!node) return 1;
    node->tile = tile;
    TileNode **link = head;
    while (*link) link = &(*link)->next;
    *link = node;
    return 0;
}

// The team is first given the price, so the Citadel costs it nothing; a purchase that did not
// happen takes the gift back.
void buyStartingCitadel(int team, Tile *homeBase) {
    int price = gBuildingTemplates[BUILDING_CITADEL].price;
    Team &owner = gTeams[team];
    owner.credits = (int)((Uint32)owner.credits + (Uint32)price);
    if (buyBuilding(BUILDING_CITADEL, team, homeBase) != 0) owner.credits = (int)((Uint32)owner.credits - (Uint32)price);
}

void setUpTile(Level *level, Tile *tile) {
    if (tile->kind < TILE_NONE || tile->kind > TILE_WATER) tile->kind = TILE_NONE;  // no image row to index
    switch (tile->kind) {
    case TILE_NONE:
        tile->x = tile->y = 0;
        tile->w = tile->h = 0;
        tile->collision = COLLISION_PASSABLE;
        break;
    case TILE_CUSTOM:
        sizeFromImage(tile, tile->customImage);
        if (tile->important == 1 && tile->team == 0) level->defendCount++;
        if (tile->important == 1 && tile->team == 1) level->destroyCount++;
        break;
    case TILE_WALL:
        sizeFromImage(tile, tileImage(tile->kind, tile->variant));
        tile->collision = COLLISION_SOLID;
        tile->important = 0;
        break;
    case TILE_ROCK:
        sizeFromImage(tile, tileImage(tile->kind, tile->variant));
        tile->collision = COLLISION_SOLID;
        tile->health = tile->maxHealth = ROCK_HEALTH;
        tile->important = 0;
        break;
    case TILE_HOME_BASE:
        sizeFromImage(tile, tileImage(tile->kind, 0));
        tile->collision = COLLISION_BASE;
        tile->health = tile->maxHealth = 0;
        tile->important = 0;
        // Only the two teams can own a Citadel; any other owner leaves the site free.
        if (tile->team == TEAM_PLAYER || tile->team == TEAM_ENEMY) buyStartingCitadel(tile->team, tile);
        level->citadelSiteCount++;
        break;
    case TILE_BUILDING_BASE:
        sizeFromImage(tile, tileImage(tile->kind, 0));
        tile->collision = COLLISION_BASE;
        tile->powerStock = POWER_STOCK;
        tile->health = tile->maxHealth = 0;
        tile->important = 0;
        break;
    case TILE_ROAD:
        sizeFromImage(tile, tileImage(tile->kind, tile->variant));
        tile->collision = COLLISION_PASSABLE;
        tile->important = 0;
        break;
    case TILE_WATER:
        sizeFromImage(tile, tileImage(tile->kind, 0));
        tile->friction = FRICTION_WATER;
        tile->important = 0;
        break;
    }
    tile->centreX = tile->x + tile->w / 2;
    tile->centreY = tile->y + tile->h / 2;
}

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// One cell of the grid while its tiles are collected.
struct SectorCell {
    Sector *sector;
    TileNode **tail;  // where the next tile of the cell goes
    SDL_Rect grown;
};

int buildSectors(const Level *level) {
    const int columns = (level->width + SECTOR_SIZE - 1) / SECTOR_SIZE;
    const int rows = (level->height + SECTOR_SIZE - 1) / SECTOR_SIZE;
    SectorCell *cells = static_cast<SectorCell *>(malloc((size_t)columns * rows * sizeof(SectorCell)));
    if (!cells) return 1;
    int failed = 0;
    for (int column = 0, x = 0; column < columns && !failed; column++, x += SECTOR_SIZE) {
        for (int row = 0, y = 0; row < rows; row++, y += SECTOR_SIZE) {
            Sector *sector = createSector((Sint16)x, (Sint16)y);
            if (!sector) {
                failed = 1;
                break;
            }
            // Grown by the margin on each side; at the level's top or left edge the grown
            // rectangle keeps its size and starts at the cell, so it reaches 300 px in.
            SDL_Rect grown = {(Sint16)(x - SECTOR_MARGIN < 0 ? x : x - SECTOR_MARGIN),
                              (Sint16)(y - SECTOR_MARGIN < 0 ? y : y - SECTOR_MARGIN),
                              (Uint16)(SECTOR_SIZE + 2 * SECTOR_MARGIN), (Uint16)(SECTOR_SIZE + 2 * SECTOR_MARGIN)};
            cells[column * rows + row] = {sector, &sector->tiles, grown};
        }
    }
    // Each tile is offered to the cells whose grown rectangles can reach it, in tile-list order,
    // so every cell lists its tiles in that order.
    for (Tile *tile = level->tiles; tile && !failed; tile = tile->next) {
        SDL_Rect rect = {tile->x, tile->y, tile->w, tile->h};
        const int reach = SECTOR_SIZE + 2 * SECTOR_MARGIN;
        int firstColumn = floorDiv(rect.x - reach, SECTOR_SIZE), lastColumn = floorDiv(rect.x + rect.w + SECTOR_MARGIN, SECTOR_SIZE) + 1;
        int firstRow = floorDiv(rect.y - reach, SECTOR_SIZE), lastRow = floorDiv(rect.y + rect.h + SECTOR_MARGIN, SECTOR_SIZE) + 1;
        if (firstColumn < 0) firstColumn = 0;
        if (lastColumn > columns - 1) lastColumn = columns - 1;
        if (firstRow < 0) firstRow = 0;
        if (lastRow > rows - 1) lastRow = rows - 1;
        for (int column = firstColumn; column <= lastColumn && !failed; column++) {
            for (int row = firstRow; row <= lastRow; row++) {
                SectorCell &cell = cells[column * rows + row];
                if (rectsDisjoint(&cell.grown, &rect)) continue;
                TileNode *node = static_cast<TileNode *>(malloc(sizeof(TileNode)));
                if (!node) {
                    failed = 1;
                    break;
                }
                node->tile = tile;
                node->next = nullptr;
                *cell.tail = node;
                cell.tail = &node->next;
            }
        }
    }
    free(cells);
    return failed;
}

}  // namespace

void freeLevelGround(Level *level) {
    if (!level->ground) return;
    const int ours = gGroundPixels && level->ground->pixels == gGroundPixels;
    SDL_FreeSurface(level->ground);
    level->ground = nullptr;
    if (ours) {
        free(gGroundPixels);
        gGroundPixels = nullptr;
    }
}

int setupLevel(Level *level) {
    int failed = buildGround(level);
    level->citadelSiteCount = 0;
    level->defendCount = 0;
    level->destroyCount = 0;
    showLoadingProgress(6);

    prepareConstructionImages();
    Unit *player = createUnitForTeam(UNIT_TANK, TEAM_PLAYER, 1, level->playerStart);
    Unit *commander = createUnitForTeam(UNIT_TANK, TEAM_ENEMY, 0, level->enemyStart);
    if (!player || !commander) {
        puts("Could not create the commander tanks");
        failed = 1;
    }

    for (Tile *tile = level->tiles; tile; tile = tile->next) {
        tile->friction = FRICTION_NONE;
        tile->damageBarMs = 0;
        if (tile->health > 0 && appendNode(&gDestructibleTiles, tile)) failed = 1;
        setUpTile(level, tile);
    }

    puts("Setting up sectors\n");
    if (level->width < 1 || level->width > LEVEL_MAX_SIDE || level->height < 1 || level->height > LEVEL_MAX_SIDE) {
        printf("Level size %d x %d is outside 1 to %d\n", level->width, level->height, LEVEL_MAX_SIDE);
        failed = 1;
    } else if (buildSectors(level)) {
        puts("Could not allocate the sectors");
        failed = 1;
    }
    puts("Completed sectors");
    puts("Creating miniMap");
    buildMiniMap(level);
    puts("Complete");
    showLoadingProgress(8);
    return failed ? SETUP_FAILED : SETUP_OK;
}
