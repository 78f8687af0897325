// What every fuzz target needs: a scratch working directory and a quiet console.
#pragma once

#include <cstddef>
#include <cstdint>

// Moves into a fresh temporary directory with a "levels" folder and sends the game's console
// lines to /dev/null. Call once, from LLVMFuzzerInitialize.
void enterScratchDirectory();

// Opens SDL's dummy screen and fills the tile image table with 40 px tiles.
void openDummyScreen();

// Writes the input to the named file in the scratch directory.
void writeInput(const char *name, const uint8_t *data, size_t size);
