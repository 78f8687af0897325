// Every image, font and sound the game loads at start-up.
#pragma once

#include <SDL.h>

// Tile images by kind (row) and variant (column); entries without an image are NULL.
const int TILE_IMAGE_KINDS = 8;
const int TILE_IMAGE_VARIANTS = 6;
extern SDL_Surface *gTileImages[TILE_IMAGE_KINDS][TILE_IMAGE_VARIANTS];

// Opens the fonts and loads every image into its slot; 0, or the code of the first failure
// (999 for a font).
int loadAssets();

// Loads the six sounds; 0, or 1 after the first that failed.
int loadSounds();

// Frees every image loaded with tracking (shutdown).
void freeTrackedImages();

// Closes the fonts shutdown closes.
void closeFonts();
