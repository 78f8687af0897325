// Fuzzes the path graph reader and the search states built from its nodes.
#include <cstring>

#include "fuzz_support.h"
#include "path/path_search.h"
#include "world/level.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    enterScratchDirectory();
    strcpy(gLevel.name, "Fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    writeInput("levels/Fuzz_Path.path", data, size);
    loadPathGraph(&gPathGraph);
    gNodeStates = buildNodeStates(gPathGraph.nodes, gNodeStates);
    freeNodeStates(&gNodeStates);
    clearPathGraph(&gPathGraph);
    return 0;
}
