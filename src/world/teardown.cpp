// Frees everything whose lifetime is one level.
#include <cstdlib>

#include "path/path_search.h"
#include "render/floating_text.h"
#include "render/minimap.h"
#include "shell/message_box.h"
#include "units/spawner.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "world/building.h"
#include "world/effects.h"
#include "world/level.h"
#include "world/tiles.h"

namespace {

// Frees every record of a singly linked list, reading each next pointer before its record goes.
template <typename Record>
void freeRecordList(Record **head) {
    for (Record *record = *head; record;) {
        Record *next = record->next;
        free(record);
        record = next;
    }
    *head = nullptr;
}

}  // namespace

// Each list through its owner's own release; safe to call again on what is already empty.
void teardownLevel() {
    // The search's trace points into the path graph, so it goes first.
    releaseSearchTrace();

    // Every slot goes back to free, including one whose image failed to load, so that a failed
    // id does not stay claimed in the next level.
    for (CustomGraphicSlot &slot : gCustomGraphics) {
        if (slot.image) SDL_FreeSurface(slot.image);
        slot.id = -1;
        slot.image = nullptr;
    }

    freeLevelGround(&gLevel);
    freeMiniMap();

    // The requests are freed without reading their units.
    clearPathGraph(&gPathGraph);
    freeNodeStates(&gNodeStates);
    freePathRequests();

    // A tile's custom image belongs to the cache above.
    freeRecordList(&gTiles);
    freeRecordList(&gDestructibleTiles);

    freeBuildings(&gBuildings);
    freeUnits(&gUnits);
    freeBullets(&gBullets);

    // Boxes still fading in go with the level and never show in the next one.
    freeMessageBoxes(&gMessageBoxes);

    freeSpawners(&gSpawners);
    freeEffects(&gEffects);

    for (Sector *sector = gSectors; sector;) {
        Sector *next = sector->next;
        freeRecordList(&sector->tiles);
        free(sector);
        sector = next;
    }
    gSectors = nullptr;

    freeFloatingTexts(&gFloatingTexts);
}
