// The level map's upgrade menu and its dialog, where campaign points buy upgrade levels.
#pragma once

#include <SDL.h>

struct UpgradeLevel;

// The five upgrade classes; B on one opens its dialog. 1.
int upgradeMenu();

// Buys the levels of one class with the profile's points until X: table holds the class's five
// levels (level n in row n - 1), counter the profile's number of levels bought (0 to 5); the
// name and picture head the dialog.
void upgradeDialog(const UpgradeLevel *table, int *counter, const char *name, SDL_Surface *picture);
