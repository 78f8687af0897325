// What every fuzz target needs: a scratch working directory and a quiet console.
#pragma once

#include <cstddef>
#include <cstdint>

// Moves into a fresh temporary directory with a "levels" folder and sends the game's console
// lines to /dev/null. Call once, from LLVMFuzzerInitialize.
void enterScratchDirectory();

// Opens SDL's dummy screen and fills the tile image table with 40 px tiles and the tank images
// with 20 px ones.
void openDummyScreen();

// Queues the B presses that the messages about missing images wait for, after dropping any left
// from the previous input.
void answerMissingImages();

// Writes the input to the named file in the scratch directory.
void writeInput(const char *name, const uint8_t *data, size_t size);
