// Start-up and shutdown of the whole program.
#pragma once

#include <SDL.h>

extern SDL_Surface *gScreen;     // the 320x240, 16-bit video surface every drawing routine uses
extern SDL_Joystick *gJoystick;  // joystick 0, the console's controls; may be NULL on a desktop

// 0 when the media layer, fonts, audio, joystick and screen are open; 1 after a failure.
int initSystem();

// 0, or the first non-zero code of the loaders (999 fonts, an image's own code, 1 a sound).
int initGame();

// Saves the settings, releases everything and hands control to the console's menu program;
// returns 0 only when there is none to hand to.
int shutdownGame();

// The whole life of the program; main() calls it.
int runGame();
