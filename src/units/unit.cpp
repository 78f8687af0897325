// Units: the list, the player's tank and the creation counter.
#include "units/unit.h"

Unit *gUnits;
Unit *gPlayer;
int gNextUnitId;
