// The HUD: health, credits, weapon and ammunition, unit stock, frame rate and base prompts, on
// bars that roll in at level start and out when the level is decided.
#pragma once

#include <SDL.h>

#include <type_traits>

struct HudState {
    Uint32 lastRollStep;     // game time (ms) of the last roll step, show or hide
    int rollState;           // 0 still, 1 rolling in, 2 rolling out
    int rollLimit;           // px: reveal height at which the roll-in stops (50)
    int weaponBarX;          // screen px
    int healthBarX;
    int weaponBarY;
    int healthBarY;
    SDL_Rect healthFillSrc;  // w: the health percentage, rewritten every frame
    SDL_Rect weaponFillRect; // screen px filled with the ammunition colour
    SDL_Rect weaponIconSrc;  // part of a weapon image shown as the icon
    SDL_Rect revealSrc;      // h: the reveal height of every HUD image
};
static_assert(std::is_trivial_v<HudState>);

extern HudState gHud;
extern float gFpsValue;  // frames per second shown

void initHud();
void showHudBars();  // start the roll-in
void hideHudBars();  // start the roll-out
int drawHud();       // 0
