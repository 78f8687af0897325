// The results screen after a normal level and after the tutorial.
#pragma once

#include <SDL.h>

// Shows the outcome (state: GAME_WON or not, only read) and the level's statistics until B or X;
// the first win of the campaign's last level then plays the final survival level. 1.
int resultsScreen(const int *state, Uint32 levelStartTicks);

// Draws what resultsScreen shows, without flipping (its first step; tests look at it).
void drawResultsScreen(const int *state, Uint32 levelStartTicks);
