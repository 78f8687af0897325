// The one loaded level and the custom tile graphics cache.
#include "world/level.h"

Level gLevel;
CustomGraphicSlot gCustomGraphics[CUSTOM_GRAPHIC_SLOTS];
