// Every image, font and sound the game loads at start-up.
#pragma once

#include <SDL.h>

// Opens the fonts and loads every image into its slot; 0, or the code of the first failure
// (999 for a font).
int loadAssets();

// Loads the six sounds; 0, or 1 after the first that failed.
int loadSounds();

// Frees every image loaded with tracking (shutdown).
void freeTrackedImages();

// Closes the fonts shutdown closes.
void closeFonts();
