// The view into the level, and the one blit service every drawing routine uses.
#pragma once

#include <SDL.h>

extern SDL_Rect gCamera;      // level px: the 320x240 view; objects are drawn at their position minus its
extern SDL_Rect gGroundView;  // px of the 640x480 ground surface that lies under the camera

// Blits src (or its srcRect part) onto dst with its top-left corner at (x, y), clipped.
// 0 done, -1 on an error such as a missing surface (nothing drawn).
int blitAt(Sint16 x, Sint16 y, SDL_Surface *src, SDL_Surface *dst, SDL_Rect *srcRect);

// Readies what blitAt needs to blend src (colour-keyed, with per-surface alpha) onto dst quickly,
// so that its first blit in a frame does not pay for it; a loading step calls it.
void prepareBlend(const SDL_Surface *src, const SDL_Surface *dst);

// Centres the camera on the player's tank within the level, and places the ground view.
void updateCamera();
