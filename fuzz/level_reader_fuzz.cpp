// Fuzzes the level file reader, the set-up that follows it and the teardown.
#include <cstring>

#include "fuzz_support.h"
#include "units/team.h"
#include "world/level.h"
#include "world/tiles.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    enterScratchDirectory();
    openDummyScreen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    writeInput("levels/fuzz.map", data, size);
    answerMissingImages();
    for (int i = 0; i < gTeamCount; i++) gTeams[i].init(i, 1);
    loadLevelFile(&gLevel, "fuzz.map");
    setupLevel(&gLevel);
    // Destroy every destructible tile so that removal walks the sectors too.
    for (TileNode *node = gDestructibleTiles; node; node = node->next) node->tile->health = 0;
    removeDestroyedTiles(&gTiles);
    teardownLevel();
    memset(&gLevel, 0, sizeof gLevel);
    return 0;
}
