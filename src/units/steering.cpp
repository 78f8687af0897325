// Steering forces and the movement pass that turns them into motion, tile collisions and facing.
#include "units/steering.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "game/clock.h"
#include "path/path_search.h"
#include "render/camera.h"
#include "shell/settings.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "units/world_tick.h"
#include "world/level.h"
#include "world/tiles.h"

// Not a constant, so it can be changed while the game runs; steerAvoidTiles converts it with toInt
// on every call and uses it as the push on each axis.
float gTileAvoidForce = 500.0f;

namespace {

const int SEEK_DEAD_ZONE = 10;          // px per axis
const int MAJOR_AXIS_DEAD_ZONE = 15;    // px
const int SEEK_OR_STRAFE_RANGE = 100;   // px per axis
const int SEPARATION_PUSH = 200;        // px/s² per close neighbour and axis
const int FRIEND_SEPARATION_DIST2 = 1600;  // 40 px, squared
const int TANK_SEPARATION_DIST2 = 3200;    // infantry keeps this far from tanks
const int TILE_AVOID_DIST2 = 2000;
const int HOME_RANGE_DIST2 = 90000;     // 300 px, squared
const Uint32 WANDER_PICK_MS = 4000;
const float WANDER_SPEED = 25.0f;       // px/s
const float BRAKE_BELOW = 7.0f;         // px/s: slower than this stops at once
const int BRAKE_FORCE = 200;            // px/s²
const int WAYPOINT_REACHED_DIST2 = 400; // 20 px, squared
const Uint32 STUCK_MS = 2000;
const int TURN_SPEED = 40;              // px/s summed over both axes

// A float turned into an int: clamped to the int's range, NaN giving 0.
int toInt(double value) {
    // The NaN test has to come first, since every comparison with NaN is false and converting NaN
    // or an out-of-range double to int is undefined behaviour.
    if (std::isnan(value)) return 0;
    if (value >= (double)INT_MAX) return INT_MAX;
    if (value <= (double)INT_MIN) return INT_MIN;
    return (int)value;
}

// Rect positions are Sint16, so a float position of 40000 px is stored as 32767 instead of
// wrapping.
Sint16 toSint16(int value) {
    if (value > SHRT_MAX) return SHRT_MAX;
    if (value < SHRT_MIN) return SHRT_MIN;
    return (Sint16)value;
}

// Full force outside the dead zone, none inside it, with the edge counting as inside: with a dead
// zone of 10, a difference of 12 gives +force and 10 gives 0.
int signedForce(int difference, int deadZone, int force) {
    if (difference > deadZone) return force;
    if (difference < -deadZone) return -force;
    return 0;
}

// +push when the difference is positive, otherwise -push.
int pushAway(int difference, int push) { return difference > 0 ? push : -push; }

// Base-owned tiles are avoided like solid ones. This test is used only by steerAvoidTiles.
int isObstacle(const Tile *tile) { return tile->collision == COLLISION_SOLID || tile->baseOwner != TEAM_NONE; }

// Pushes add up, so three close neighbours give three times SEPARATION_PUSH. An equal coordinate
// pushes towards negative, since pushAway treats 0 as not positive.
void addPushFrom(Unit *unit, const Unit *other) {
    unit->steer[STEER_AVOID].x += pushAway(unit->rect.x - other->rect.x, SEPARATION_PUSH);
    unit->steer[STEER_AVOID].y += pushAway(unit->rect.y - other->rect.y, SEPARATION_PUSH);
}

// Braking on an axis no force drives.
void brake(int *acceleration, float *velocity) {
    // An axis that some force drives is left alone. Otherwise the unit decelerates at 200 px/s²,
    // and within ±7 px/s it stops outright so it cannot oscillate around zero.
    if (*acceleration != 0) return;
    if (*velocity > BRAKE_BELOW) *acceleration = -BRAKE_FORCE;
    else if (*velocity < -BRAKE_BELOW) *acceleration = BRAKE_FORCE;
    else *velocity = 0.0f;
}

// The clamp is per axis, so diagonal motion can exceed maxSpeed in combined speed.
float clampSpeed(float velocity, int maxSpeed) {
    if (velocity > (float)maxSpeed) return (float)maxSpeed;
    if (velocity < (float)-maxSpeed) return (float)-maxSpeed;
    return velocity;
}

// One axis of a movement: position, tile collision and the level's bounds. Returns 1 when the
// unit hit a solid tile.
struct Axis {
    // The sub-pixel position, so small velocity times dt steps accumulate instead of being
    // truncated away every frame.
    float *exact;
    Sint16 *position;
    float velocity;
    Uint16 size;
    int levelSize;
    // Picks the x or y fields of the tile and is also passed as collideWithTiles' setTileUnder
    // flag, so only the horizontal pass asks for tileUnder to be set.
    int horizontal;
};

// The order is advance, then tile collision, then level bounds, so the bounds win. A hit while
// moving right into a tile at x 200 places a 16 px unit at 184. A hit at zero velocity moves
// nothing but is still reported.
int moveAlong(Unit *unit, const Axis &axis, float dt) {
    *axis.exact += axis.velocity * dt;
    *axis.position = toSint16(toInt(*axis.exact));
    int hit = 0;
    if (gSettings.collision == 1 && unit->type != UNIT_AIRCRAFT) {
        Tile *tile = unit->collideWithTiles(axis.horizontal);
        if (tile) {
            hit = 1;
            int tileStart = axis.horizontal ? tile->x : tile->y;
            int tileSize = axis.horizontal ? tile->w : tile->h;
            // The velocity stays: the unit keeps pressing against the tile.
            if (axis.velocity > 0) *axis.position = toSint16(tileStart - axis.size);
            else if (axis.velocity < 0) *axis.position = toSint16(tileStart + tileSize);
            *axis.exact = *axis.position;
        }
    }
    // With a 640 px level and a 16 px unit the limit is 624.
    int limit = axis.levelSize - axis.size;
    if (*axis.position < 0) {
        *axis.position = 0;
        *axis.exact = 0.0f;
    }
    if (*axis.position > limit) {
        *axis.position = toSint16(limit);
        *axis.exact = *axis.position;
    }
    return hit;
}

// Only infantry of another team that is listed in the tank's enemy tags and overlaps its rect is
// marked for removal. The player's unit is never crushed.
void crushInfantry(Unit *tank) {
    for (const TagSlot &slot : tank->enemies) {
        Unit *victim = slot.unit;
        if (!victim || victim == gPlayer || victim->type != UNIT_INFANTRY || victim->team == tank->team) continue;
        if (!rectsDisjoint(&victim->rect, &tank->rect)) victim->deathState = 2;
    }
}

}  // namespace

// The interval is the clock difference read as a signed 32-bit value, in seconds: 16 ms gives a dt
// of 0.016.
int moveUnitsAndBullets() {
    Sint32 elapsedMs = (Sint32)(gGameTime - gLastMoveTime);
    float dt = (float)(elapsedMs * 0.001);
    gLastMoveTime = gGameTime;
    for (Tile *tile = gTiles; tile; tile = tile->next) tile->overlapCount = 0;
    updateBullets(gBullets);
    for (Unit *unit = gUnits; unit; unit = unit->next) {
        if (unit->deathState != 0) continue;
        // A dead unit other than the player is marked and skipped. The player stays in the list
        // but gets maxSpeed 0, so the test below stops it from moving.
        if (unit->health <= 0) {
            if (unit != gPlayer) {
                unit->deathState = 2;
                continue;
            }
            unit->maxSpeed = 0;
            unit->health = 0;
        }
        if (unit->maxSpeed <= 0) continue;
        // The order matters: facing reads the velocity just set by move, and snapToWaypoint reads
        // the lastMoveTime that move may have restored after a hit.
        unit->move(dt);
        unit->updateFacing();
        unit->snapToWaypoint();
    }
    updateCamera();
    return 0;
}

Tile *Unit::collideWithTiles(int setTileUnder) { return collideRectWithTiles(sector, &rect, setTileUnder, &tileUnder); }

// The timestamp is taken back when either axis hits a tile. A unit pressed against a wall
// therefore stops renewing it, and after STUCK_MS snapToWaypoint moves it onto its waypoint. X
// moves before y, each with its own collision, and the sector is recomputed only after both.
int Unit::move(float &dt) {
    Uint32 previousMoveTime = behaviour.lastMoveTime;
    behaviour.lastMoveTime = gGameTime;
    integrateSteering();
    vx = clampSpeed(vx + (float)ax * dt, maxSpeed);
    vy = clampSpeed(vy + (float)ay * dt, maxSpeed);
    int hitX = moveAlong(this, {&fx, &rect.x, vx, rect.w, gLevel.width, 1}, dt);
    int hitY = moveAlong(this, {&fy, &rect.y, vy, rect.h, gLevel.height, 0}, dt);
    if (hitX || hitY) {
        behaviour.lastMoveTime = previousMoveTime;
        restoreFacing = 1;
    }
    sector = findSectorForRect(&rect);
    if (type == UNIT_TANK) crushInfantry(this);
    return 0;
}

// Friction is applied after braking, so both act on an undriven axis: friction 2 at vx 50 removes
// 100 from ax. The slots are cleared afterwards, so steering forces last one pass and must be set
// again every frame.
void Unit::integrateSteering() {
    ax = ay = 0;
    for (const SteerSlot &slot : steer) {
        ax += slot.x;
        ay += slot.y;
    }
    // Aircraft neither brake nor feel the ground: they keep their speed when nothing drives them.
    if (type != UNIT_AIRCRAFT) {
        brake(&ax, &vx);
        brake(&ay, &vy);
        if (tileUnder && tileUnder->friction != FRICTION_NONE) {
            float friction = (float)tileUnder->friction;
            ax = toInt((float)ax - vx * friction);
            ay = toInt((float)ay - vy * friction);
        }
    }
    clearSteering(this);
}

// A wander direction overrides the velocity. Otherwise, at vx 30 and vy 5 the speed is 35, so the
// unit keeps its facing unless its maxSpeed is 35 or less. A tie between the axes faces
// vertically. After a hit, prevFacing keeps its older value once. The anchor is the leading edge
// for down and right, and the top-left corner for up and left.
int Unit::updateFacing() {
    if (wanderFacing != -1) {
        prevFacing = facing;
        facing = wanderFacing;
        return 0;
    }
    int h = toInt(vx), v = toInt(vy);
    int speed = abs(h) + abs(v);
    // A unit turns only at 40 px/s or more, or at its full speed.
    if (speed < TURN_SPEED && speed < maxSpeed) return 0;
    if (restoreFacing) restoreFacing = 0;
    else prevFacing = facing;
    if (abs(h) > abs(v)) facing = h > 0 ? FACING_RIGHT : FACING_LEFT;
    else facing = v > 0 ? FACING_DOWN : FACING_UP;
    anchorX = rect.x;
    anchorY = rect.y;
    if (facing == FACING_DOWN) anchorY = rect.y + rect.h;
    else if (facing == FACING_RIGHT) anchorX = rect.x + rect.w;
    return 0;
}

void Unit::snapToWaypoint() {
    PathNode *waypoint = behaviour.waypoints;
    // The test uses unsigned subtraction. After a snap the reset timestamp gives the unit another
    // 2000 ms before it can snap again.
    if (gGameTime - behaviour.lastMoveTime <= STUCK_MS || !waypoint) return;
    behaviour.lastMoveTime = gGameTime;
    rect.x = waypoint->rect.x;
    rect.y = waypoint->rect.y;
    fx = rect.x;
    fy = rect.y;
}

void clearSteering(Unit *unit) {
    for (SteerSlot &slot : unit->steer) slot = {0, 0};
}

// Target 25 px right and 5 px up gives +force on x and nothing on y. Clearing wanderFacing lets
// updateFacing follow velocity again.
int Unit::steerSeek(int x, int y) {
    steer[STEER_SEEK].x = signedForce(x - rect.x, SEEK_DEAD_ZONE, steerForce);
    steer[STEER_SEEK].y = signedForce(y - rect.y, SEEK_DEAD_ZONE, steerForce);
    wanderFacing = -1;
    return 0;
}

// Both axes push away from the point; a point level with the unit gives no vertical push.
void Unit::steerStrafe(int x, int y) {
    int dx = x - rect.x, dy = y - rect.y;
    // A point straight above or below pushes right.
    steer[STEER_STRAFE].x = dx > 0 ? -steerForce : steerForce;
    steer[STEER_STRAFE].y = dy > 0 ? -steerForce : dy < 0 ? steerForce : 0;
    wanderFacing = -1;
}

// Neighbours within 40 px are avoided, and infantry also keeps about 56 px from enemy tanks.
void Unit::steerSeparate() {
    for (const TagSlot &slot : friends)
        if (slot.unit && slot.dist2 <= FRIEND_SEPARATION_DIST2) addPushFrom(this, slot.unit);
    if (type != UNIT_INFANTRY) return;
    for (const TagSlot &slot : enemies)
        if (slot.unit && slot.unit->type == UNIT_TANK && slot.dist2 <= TANK_SEPARATION_DIST2) addPushFrom(this, slot.unit);
}

// The distance is measured from the anchor, the unit's leading edge, to the tile centre. Only the
// first obstacle within about 44 px in the sector list is used.
void steerAvoidTiles(Unit *unit) {
    if (!unit->sector) return;
    int force = toInt(gTileAvoidForce);
    for (const TileNode *node = unit->sector->tiles; node; node = node->next) {
        const Tile *tile = node->tile;
        if (!isObstacle(tile)) continue;
        int dx = unit->anchorX - tile->centreX;
        int dy = unit->anchorY - tile->centreY;
        if (distanceSquared(dx, dy) > TILE_AVOID_DIST2) continue;
        // Replaces whatever separation added this frame.
        unit->steer[STEER_AVOID] = {pushAway(dx, force), pushAway(dy, force)};
        return;
    }
}

// Velocity is set directly on one axis, and the other axis is left to braking. A new direction is
// drawn only after 4 s; beyond 300 px from home the unit seeks home instead.
void steerWander(Unit *unit, const Vec2 *home) {
    if (home && distanceSquared(home->x - unit->rect.x, home->y - unit->rect.y) > HOME_RANGE_DIST2) {
        unit->steerSeek(home->x, home->y);
        return;
    }
    if (gGameTime - unit->wanderTime > WANDER_PICK_MS) {
        unit->wanderTime = gGameTime;
        unit->wanderFacing = rand() % 4;
    }
    switch (unit->wanderFacing) {
    case FACING_LEFT: unit->vx = -WANDER_SPEED; break;
    case FACING_RIGHT: unit->vx = WANDER_SPEED; break;
    case FACING_UP: unit->vy = -WANDER_SPEED; break;
    case FACING_DOWN: unit->vy = WANDER_SPEED; break;
    default: break;
    }
}

void Unit::followWaypoints() {
    PathNode *waypoint = behaviour.waypoints;
    if (!waypoint) return;
    steerSeek(waypoint->rect.x, waypoint->rect.y);
    // The seek for this frame is already aimed at the removed waypoint; the next one is used from
    // the next call.
    if (distanceSquared(rect.x - waypoint->rect.x, rect.y - waypoint->rect.y) < WAYPOINT_REACHED_DIST2)
        behaviour.waypoints = removeWaypoint(behaviour.waypoints, waypoint);
}

// Only the dominant axis is driven, with a 15 px dead zone, and a tie drives the vertical axis.
void Unit::steerAlongMajorAxis(int x, int y) {
    int dx = x - rect.x, dy = y - rect.y;
    if (abs(dx) > abs(dy)) {
        steer[STEER_SEEK] = {signedForce(dx, MAJOR_AXIS_DEAD_ZONE, steerForce), 0};
    } else {
        steer[STEER_SEEK] = {0, signedForce(dy, MAJOR_AXIS_DEAD_ZONE, steerForce)};
        wanderFacing = -1;
    }
}

// Within 100 px on an axis the seek is the raw difference, proportional rather than full: dx 60
// gives 60. Returns 0 when far on both axes, 1 when near on one, and 2 when near on both, which
// also adds the strafe.
int Unit::steerSeekOrStrafe(int x, int y) {
    int dx = x - rect.x, dy = y - rect.y;
    int nearX = abs(dx) <= SEEK_OR_STRAFE_RANGE;
    int nearY = abs(dy) <= SEEK_OR_STRAFE_RANGE;
    steer[STEER_SEEK].x = nearX ? dx : signedForce(dx, SEEK_OR_STRAFE_RANGE, steerForce);
    steer[STEER_SEEK].y = nearY ? dy : signedForce(dy, SEEK_OR_STRAFE_RANGE, steerForce);
    if (nearX && nearY) {
        steerStrafe(x, y);
        return 2;
    }
    return nearX || nearY ? 1 : 0;
}

Vec2 *vecAdd(Vec2 *out, const Vec2 *a, const Vec2 *b) {
    *out = {a->x + b->x, a->y + b->y};
    return out;
}

Vec2 *vecSub(Vec2 *out, const Vec2 *a, const Vec2 *b) {
    *out = {a->x - b->x, a->y - b->y};
    return out;
}

Vec2 *vecMul(Vec2 *out, const Vec2 *a, const Vec2 *b) {
    *out = {a->x * b->x, a->y * b->y};
    return out;
}

namespace {

// A quotient with no answer (division by zero, or the one overflowing case) gives 0.
int safeQuotient(int a, int b) {
    // INT_MIN / -1 overflows. Other quotients truncate toward zero, so -7 / 2 gives -3.
    if (b == 0 || (a == INT_MIN && b == -1)) return 0;
    return a / b;
}

}  // namespace

Vec2 *vecDiv(Vec2 *out, const Vec2 *a, const Vec2 *b) {
    *out = {safeQuotient(a->x, b->x), safeQuotient(a->y, b->y)};
    return out;
}

// Squared in float so large components cannot overflow int.
float vecLengthSquared(const Vec2 *v) { return (float)v->x * (float)v->x + (float)v->y * (float)v->y; }

Vec2 *vecNormalize(Vec2 *v) {
    float length = std::sqrt(vecLengthSquared(v));
    // The components are truncated to int, so the result is -1, 0 or 1 per axis: (5,0) gives
    // (1,0), but (3,4) gives (0,0). A zero vector is returned unchanged.
    if (length > 0.0f) *v = {toInt((float)v->x / length), toInt((float)v->y / length)};
    return v;
}
