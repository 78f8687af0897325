// Frees everything whose lifetime is one level.
#include <cstdlib>

#include "path/path_search.h"
#include "render/floating_text.h"
#include "shell/message_box.h"
#include "world/level.h"
#include "world/level_seams.h"
#include "world/tiles.h"

namespace {

void freeTileNodes(TileNode **head) {
    for (TileNode *node = *head; node;) {
        TileNode *next = node->next;
        free(node);
        node = next;
    }
    *head = nullptr;
}

}  // namespace

// The lists of buildings, units, bullets, effects, the path requests and the search trace are
// freed here, in the order below, by the code that adds them.
void teardownLevel() {
    // Every slot goes back to free, including one whose image failed to load, so that a failed
    // id does not stay claimed in the next level.
    for (CustomGraphicSlot &slot : gCustomGraphics) {
        if (slot.image) SDL_FreeSurface(slot.image);
        slot.id = -1;
        slot.image = nullptr;
    }

    if (gLevel.ground) SDL_FreeSurface(gLevel.ground);
    gLevel.ground = nullptr;

    clearPathGraph(&gPathGraph);
    freeNodeStates(&gNodeStates);

    // A tile's custom image belongs to the cache above.
    for (Tile *tile = gTiles; tile;) {
        Tile *next = tile->next;
        free(tile);
        tile = next;
    }
    gTiles = nullptr;
    freeTileNodes(&gDestructibleTiles);

    for (LevelSpawner *spawner = gLevelSpawners; spawner;) {
        LevelSpawner *next = spawner->next;
        free(spawner);
        spawner = next;
    }
    gLevelSpawners = nullptr;

    // Boxes still fading in go with the level and never show in the next one.
    freeMessageBoxes(&gMessageBoxes);

    for (Sector *sector = gSectors; sector;) {
        Sector *next = sector->next;
        freeTileNodes(&sector->tiles);
        free(sector);
        sector = next;
    }
    gSectors = nullptr;

    freeFloatingTexts(&gFloatingTexts);
}
