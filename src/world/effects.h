// Short sprite animations at a level position: explosions, smoke, trails, sparkles, corpses.
#pragma once

#include <SDL.h>

#include <type_traits>

// One timed animation in gEffects. It does not own its images.
struct Effect {
    SDL_Surface **frame;  // the image shown now, an entry of the effect's frame array
    Uint32 frameCount;    // frames to play
    Uint32 frameIndex;    // frames completed; finished once it exceeds frameCount
    Uint32 frameMs;       // ms each frame is held
    int delayMs;          // ms of start delay still to wait; nothing is drawn while above 0
    Uint32 delayTime;     // game time (ms) of the last update of delayMs
    Uint32 frameTime;     // game time (ms) at which the current frame began
    Sint16 x, y;          // level px of the images' top-left corner
    int layer;            // draw layer 0 to 3
    Effect *next;

    // Advances and draws the effect; the layer drawing calls it once a frame. Returns 0.
    int draw();
};
static_assert(std::is_trivial_v<Effect>);

extern Effect *gEffects;  // oldest first

// Appends an effect starting at the first of frames; NULL (with a console line) when it cannot
// be allocated, and the caller goes on.
Effect *spawnEffect(int x, int y, SDL_Surface **frames, Uint32 frameCount, Uint32 frameMs, int delayMs, int layer);

// Effects one image size apart from (x0, y0) towards (x1, y1), each delayStep ms after the one before.
void spawnEffectLine(int x0, int y0, int x1, int y1, int delayStep, int layer, Uint32 frameCount, Uint32 frameMs,
                     SDL_Surface **frames);

// bursts times four small explosions scattered around (x, y), starting within maxDelay ms (> 0).
void spawnExplosion(int x, int y, int bursts, int maxDelay);

// Unlinks and frees every finished effect; returns the new head.
Effect *purgeFinishedEffects(Effect *head);

// Frees every effect (level teardown).
void freeEffects(Effect **head);
