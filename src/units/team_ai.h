// The team AI: once a second it orders the side's units and buildings, buys units and buildings
// and updates its mood.
#pragma once

struct Team;

void startTeamStrategy(void *team, void *target);
void teamStrategyTick(void *team, void *target);
void teamBuyUnits(Team *team);
void teamBuildBuildings(Team *team);
