// The game's outer flow: the main menu, the level map that travels to levels, and the load-game
// screen.
#pragma once

// Runs until the player leaves: 4, after the fade to the splash; 1 when the screen could not be
// locked (the program then ends without the fade).
int mainMenu();

// The levels the player may play (the campaign's unlocked levels, or every level file outside
// the campaign), with travel, upgrades and saving; 1.
int levelMapMenu();

// The saves in "./save/"; ends after a successful load, on an empty list or on "Back". 1.
int loadGameMenu();

// What the menus start that plays for a while or asks its own questions: the game's own
// functions by default. Tests put theirs in to follow a screen without playing a level.
struct MenuCalls {
    int (*newProfile)();      // the main menu's "New"
    int (*playLevel)();       // the level map's "Travel"
    int (*playFinalLevel)();  // the debug options' first "Back"
};
extern MenuCalls gMenuCalls;
void resetMenuCalls();
