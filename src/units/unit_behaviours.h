// The unit behaviours: each a start, a tick and an end handler, called as handler(unit, argument).
#pragma once

void unitStartGuard(void *unit, void *argument);
void unitGuardTick(void *unit, void *argument);
void unitEndGuard(void *unit, void *argument);

void unitStartEscort(void *unit, void *escorted);
void unitEscortTick(void *unit, void *argument);
void unitEndEscort(void *unit, void *argument);

void unitStartAttackUnit(void *unit, void *victim);
void unitAttackUnitTick(void *unit, void *argument);
void unitEndAttackUnit(void *unit, void *argument);

void unitStartRepair(void *unit, void *argument);
void unitRepairTick(void *unit, void *argument);
void unitEndRepair(void *unit, void *argument);

void unitStartAttackBuilding(void *unit, void *building);
void unitAttackBuildingTick(void *unit, void *argument);
void unitEndAttackBuilding(void *unit, void *argument);
void unitStartAttackNearestCitadel(void *unit, void *argument);
void unitStartAttackRandomCitadel(void *unit, void *argument);

void unitStartAttackNearestTile(void *unit, void *argument);
void unitStartAttackTile(void *unit, void *tile);
void unitAttackTileTick(void *unit, void *argument);
void unitEndAttackTile(void *unit, void *argument);

void unitStartCapture(void *unit, void *argument);
void unitCaptureTick(void *unit, void *argument);
void unitEndCapture(void *unit, void *argument);

// No path of the game calls it: attack the weakest tagged enemy within 120 px.
void unitStartAttackTagged(void *unit, void *argument);
