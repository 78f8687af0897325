// The view into the level.
#pragma once

#include <SDL.h>

extern SDL_Rect gCamera;      // the 320x240 view; world objects are drawn at their position minus its
extern SDL_Rect gGroundView;  // the part of the wrapped ground surface that is shown
