// Steering forces and the movement pass that turns them into motion.
#pragma once

#include <SDL.h>

struct Unit;

// An integer point or difference between the steering operations.
struct Vec2 {
    int x, y;
};

// px/s² of the tile-avoidance push, held as a float as it always has been.
extern float gTileAvoidForce;

// The movement pass of one frame: bullets, death checks, units, then the camera; 0.
int moveUnitsAndBullets();

void clearSteering(Unit *unit);
// Replaces the avoid slot with a push away from the first close obstacle tile of the sector.
void steerAvoidTiles(Unit *unit);
// Seek home when farther than 300 px, else random axis wandering at 25 px/s. home may be NULL.
void steerWander(Unit *unit, const Vec2 *home);

Vec2 *vecAdd(Vec2 *out, const Vec2 *a, const Vec2 *b);
Vec2 *vecSub(Vec2 *out, const Vec2 *a, const Vec2 *b);
// No path of the game calls these.
Vec2 *vecMul(Vec2 *out, const Vec2 *a, const Vec2 *b);
Vec2 *vecDiv(Vec2 *out, const Vec2 *a, const Vec2 *b);
float vecLengthSquared(const Vec2 *v);
Vec2 *vecNormalize(Vec2 *v);
