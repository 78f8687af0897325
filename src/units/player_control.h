// The player's controls in play.
#pragma once

#include <SDL.h>

// Set after a weapon change, a debug waypoint action or a stick press; cleared in a frame in
// which none of VOL+, VOL- and the stick press is held.
extern int gPlayButtonLatch;
extern SDL_Rect gDebugWaypoint;  // level px: the debug destination

// Quit codes of handleGameInput and the play loops.
const int QUIT_NONE = 0;
const int QUIT_PAUSE_MENU = 1;  // "Quit game" in the pause box
const int QUIT_L_AND_R = 3;

// First in every frame: the one-shot actions. 3 when L and R are held, the pause box's non-zero
// result, else 0.
int handleGameInput();

// After the world tick: the held stick and face buttons; 0.
int updatePlayer();

struct Unit;
int movePlayer(Unit *unit);
int playerFire(Unit *unit);
