// The level file reader: opening comment, header markers, tile records and resupply records.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "path/path_search.h"
#include "shell/assets.h"
#include "shell/message_box.h"
#include "shell/tokens.h"
#include "units/spawner.h"
#include "world/level.h"

namespace {

const int LEVEL_PATH_SIZE = 9 + 255 + 1;          // "./levels/" and a file name of up to 255
const int PATH_FIELD_SIZE = 256;                  // a path field: 255 characters and the terminator
// Tokens of the format fit in 254 characters; the buffer holds a path field's 255, so that a
// path read through it keeps all the field can hold.
const int TOKEN_SIZE = PATH_FIELD_SIZE;
const int TILE_FIELDS = 10;
const int SPAWNER_FIELDS = 8;
const char *const COMMENT_MARK = "/";

// The reader's one token buffer: a read that finds nothing leaves the last token in place, so
// a marker missing at the end of the file is reported with the token read before it.
struct TokenReader {
    FILE *file;
    char token[TOKEN_SIZE];
};

int nextToken(TokenReader *reader) {
    char read[TOKEN_SIZE];
    if (!readToken(reader->file, read, sizeof read)) return 0;
    memcpy(reader->token, read, sizeof read);
    return 1;
}

// A value token (a name or a path), read through the token buffer so that a marker missing
// after it is reported with this value; cut to the field. At the end of the file the field is
// emptied.
void readValueToken(TokenReader *reader, char *field, size_t size) {
    if (!nextToken(reader)) {
        field[0] = '\0';
        return;
    }
    size_t length = strnlen(reader->token, size - 1);
    memcpy(field, reader->token, length);
    field[length] = '\0';
}

// 0 when the next token is the marker; else its message with the token and 1.
int expectMarker(TokenReader *reader, const char *marker, const char *message) {
    nextToken(reader);
    if (strcmp(reader->token, marker) == 0) return 0;
    printf(message, reader->token);
    return 1;
}

void skipOpeningComment(TokenReader *reader) {
    nextToken(reader);
    if (strcmp(reader->token, COMMENT_MARK) != 0) return;
    while (nextToken(reader))
        if (strcmp(reader->token, COMMENT_MARK) == 0) return;
}

// An integer read that fails leaves the field as it was.
void readField(FILE *file, int *field) { readInt(file, field); }

void readShortField(FILE *file, Sint16 *field) {
    int value;
    if (readInt(file, &value) != READ_INT_NONE) *field = (Sint16)(Uint16)(value & 0xFFFF);
}

Tile *appendTile(Tile **tail, Level *level) {
    Tile *tile = static_cast<Tile *>(calloc(1, sizeof(Tile)));
    if (!tile) return nullptr;
    tile->baseOwner = TEAM_NONE;
    tile->linkedCitadelTeam = TEAM_NONE;
    if (*tail) (*tail)->next = tile;
    else level->tiles = tile;
    *tail = tile;
    return tile;
}

// Reads integers into tile records until one does not read. 0, or 1 when a tile could not be
// allocated.
int readTiles(TokenReader *reader, Level *level) {
    FILE *file = reader->file;
    Tile *tail = nullptr;
    Tile *tile = nullptr;
    int value;
    for (int field = 0; readInt(file, &value) != READ_INT_NONE; field = (field + 1) % TILE_FIELDS) {
        if (field == 0) {
            tile = appendTile(&tail, level);
            if (!tile) return 1;
        }
        switch (field) {
        case 0: tile->x = (Sint16)(Uint16)(value & 0xFFFF); break;
        case 1: tile->y = (Sint16)(Uint16)(value & 0xFFFF); break;
        case 2: tile->kind = value; break;
        case 3: tile->variant = value; break;
        case 4:
            tile->family = value;
            if ((tile->kind == TILE_HOME_BASE || tile->kind == TILE_BUILDING_BASE) && value == 0)
                puts("Error: base or home base family is 0, must be error in map or forgot to change in editor");
            break;
        case 5:
            tile->collision = value;
            if (tile->kind == TILE_CUSTOM) {
                // A custom graphic carries its id and image path here, outside the field count.
                readInt(file, &tile->customGraphicId);
                // The path is a token like the markers: a marker missing after the last tile is
                // reported with the path of the last custom tile.
                readValueToken(reader, tile->customImagePath, sizeof tile->customImagePath);
                tile->loadCustomGraphic();
            }
            break;
        case 6:
            tile->health = value;
            tile->maxHealth = value;
            break;
        case 7: tile->team = value; break;
        case 8: tile->important = value; break;
        case 9: tile->layer = value; break;
        }
    }
    return 0;
}

void readSpawners(FILE *file) {
    int fields[SPAWNER_FIELDS] = {};
    for (int field = 0; readInt(file, &fields[field]) != READ_INT_NONE; field = (field + 1) % SPAWNER_FIELDS) {
        if (field != SPAWNER_FIELDS - 1) continue;
        BehaviourHandler order = spawnerOrderHandler(fields[6]);
        if (!order) continue;  // an unknown order drops the record
        // The file gives the count before the interval; the spawner takes the interval first.
        addSpawner(fields[0], fields[1], fields[2], fields[3], fields[5], fields[4], order, fields[7]);
    }
}

int sizeIsUsable(const Level *level) {
    return level->width >= 1 && level->width <= LEVEL_MAX_SIDE && level->height >= 1 &&
           level->height <= LEVEL_MAX_SIDE;
}

// Header, tiles and resupply records; LEVEL_LOADED or LEVEL_MARKER_MISMATCH.
int readLevel(TokenReader *reader, Level *level) {
    FILE *file = reader->file;
    skipOpeningComment(reader);
    if (expectMarker(reader, "Level_Name:", "Could not read level name marker, %s\n")) return LEVEL_MARKER_MISMATCH;
    readValueToken(reader, level->name, sizeof level->name);
    if (expectMarker(reader, "Win_Points:", "Could not read win points marker, %s\n")) return LEVEL_MARKER_MISMATCH;
    readField(file, &level->winPoints);
    if (expectMarker(reader, "Base_Dir:", "Could not read level base dir marker, %s\n")) return LEVEL_MARKER_MISMATCH;
    readValueToken(reader, level->groundImagePath, sizeof level->groundImagePath);
    if (expectMarker(reader, "Level_Size:", "Could not read level size marker, %s\n")) return LEVEL_MARKER_MISMATCH;
    readField(file, &level->width);
    printf("Level width: %d\n", level->width);
    readField(file, &level->height);
    printf("Level height: %d\n", level->height);
    if (!sizeIsUsable(level)) {
        printf("Level size %d x %d is outside 1 to %d\n", level->width, level->height, LEVEL_MAX_SIDE);
        return LEVEL_MARKER_MISMATCH;
    }
    if (expectMarker(reader, "Enemy_Starting_Cords:", "Could not read enemy starting name marker, %s\n"))
        return LEVEL_MARKER_MISMATCH;
    readShortField(file, &level->enemyStart.x);
    readShortField(file, &level->enemyStart.y);
    if (expectMarker(reader, "Player_Starting_Cords:", "Could not read player starting name marker, %s\n"))
        return LEVEL_MARKER_MISMATCH;
    readShortField(file, &level->playerStart.x);
    readShortField(file, &level->playerStart.y);
    if (expectMarker(reader, "Map_Tile_Cords:", "Could not read level tile starting name marker, %s\n"))
        return LEVEL_MARKER_MISMATCH;
    if (readTiles(reader, level)) {
        puts("Could not allocate a tile");
        return LEVEL_MARKER_MISMATCH;
    }
    if (expectMarker(reader, "Ressuply_Info:", "Could not read ressuply info marker, %s\n")) return LEVEL_MARKER_MISMATCH;
    readSpawners(file);
    return LEVEL_LOADED;
}

}  // namespace

int Tile::loadCustomGraphic() {
    if (customGraphicId != -1) {
        for (CustomGraphicSlot &slot : gCustomGraphics) {
            if (slot.id != customGraphicId) continue;
            customImage = slot.image;
            return 0;
        }
        for (CustomGraphicSlot &slot : gCustomGraphics) {
            if (slot.id != -1) continue;
            // A load that fails still claims the slot, so the other tiles of the id do not retry.
            slot.image = loadImage(customImagePath, 1, 0);
            slot.id = customGraphicId;
            customImage = slot.image;
            return 0;
        }
    }
    printf("Error could not load a custom graphic, %s %d\n", customImagePath, customGraphicId);
    customImage = nullptr;
    return 1;
}

int loadLevelFile(Level *level, const char *fileName) {
    char path[LEVEL_PATH_SIZE];
    // A name that does not fit is not opened: cut short it could name another file.
    int fits = snprintf(path, sizeof path, "./levels/%s", fileName) < (int)sizeof path;
    FILE *file = fits ? fopen(path, "r") : nullptr;
    showLoadingProgress(0);
    if (!file) return LEVEL_FILE_MISSING;

    level->tiles = nullptr;
    level->ground = nullptr;
    TokenReader reader = {file, ""};
    int result = readLevel(&reader, level);
    fclose(file);
    if (result != LEVEL_LOADED) return result;

    printf("Level %s completed loading file\n", level->name);
    puts("Attempting to open paths");
    showLoadingProgress(1);
    loadPathGraph(&level->paths);
    gNodeStates = buildNodeStates(level->paths.nodes, gNodeStates);
    buildPathIndex(&level->paths, gNodeStates);
    return LEVEL_LOADED;
}
