// The one loaded level and the custom tile graphics cache.
#include "world/level.h"

Level gLevel;
Tile *&gTiles = gLevel.tiles;
PathGraph &gPathGraph = gLevel.paths;

// Every slot starts free; a slot with id 0 would otherwise be taken for graphic 0.
CustomGraphicSlot gCustomGraphics[CUSTOM_GRAPHIC_SLOTS] = {
    {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr},
    {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr}, {-1, nullptr},
};
