// The half-scale picture of the whole level and its full-screen view.
#pragma once

#include <SDL.h>

struct Level;

extern SDL_Surface *gMiniMap;  // NULL before the first level and for a level that has none

// Builds gMiniMap at level set-up; 0.
int buildMiniMap(Level *level);

// A new surface of half the width and height sampling every step-th pixel; NULL on failure.
SDL_Surface *shrinkSurfaceHalf(SDL_Surface *src, int step);

// The blocking full-screen view from the pause box; returns on B or X.
void viewMiniMap();

// Frees the mini-map (level teardown).
void freeMiniMap();
