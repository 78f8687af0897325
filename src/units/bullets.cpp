// The weapon table, firing a shot, and bullets in flight: movement, the rocket's smoke trail,
// hits on units, buildings and destructible tiles, bounces, removal and drawing.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/clock.h"
#include "game/play.h"
#include "render/camera.h"
#include "shell/assets.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "units/team.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "world/building.h"
#include "world/effects.h"
#include "world/tiles.h"

Bullet *gBullets;
WeaponType gWeaponTypes[WEAPON_KIND_COUNT];

namespace {

// What every bullet of one kind gets. The images are read through their slots when a bullet or
// template is filled, since they are loaded after this table exists.
struct WeaponRow {
    int damage;
    float speed;     // px/s
    int refireMs;    // ms
    Uint32 range;    // px
    int flashMs;     // ms
    Uint32 reach;    // highest unit draw layer hit
    int layer;       // draw layer
    int bounces;
    SDL_Surface **vertical;
    SDL_Surface **horizontal;
};

const WeaponRow WEAPON_ROWS[WEAPON_KIND_COUNT] = {
    {6, 200.0f, 180, 200, 250, 2, 2, 0, &gPlasmaImages[0], &gPlasmaImages[1]},
    {70, 100.0f, 400, 350, 500, 3, 3, 0, &gMissileImages[0], &gMissileImages[1]},
    {8, 100.0f, 55, 50, 100, 2, 2, 0, &gBeamImage, &gBeamImage},
    // A mine shows its owner's colour: the image slot is chosen by team (mineImageFor).
    {150, 0.0f, 1000, 1, 1000, 2, 1, 0, &gMineImages[0], &gMineImages[0]},
    {250, 80.0f, 1500, 1000, 500, 2, 2, 0, &gRocketImages[0], &gRocketImages[1]},
    {-50, 200.0f, 500, 1000, 0, 3, 3, 1, &gRepairShotImages[0], &gRepairShotImages[1]},
};

// Just below 180/pi: the single-precision value of 180/3.1416. Bearings are truncated after it,
// which is why a target 45 degrees up and right reads as 134, not 135.
const double DEGREES_PER_RADIAN = 57.295647;

const int BOUNCE_NO_COLLIDE_PX = 20;  // px a bounced bullet flies before it can hit again
const float PUFF_SPACING_PX = 1.0f;   // px of rocket flight between smoke trail lines
const int TRAIL_LENGTH_PX = 15;
const int TRAIL_BACK_OFFSET_PX = 7;   // px the trail of a downward or rightward rocket starts inside it
const Uint32 TRAIL_FRAMES = 5;
const Uint32 TRAIL_FRAME_MS = 100;
const Uint32 SMOKE_FRAMES = 3;
const Uint32 SMOKE_FRAME_MS = 100;
const Uint32 SPARKLE_FRAMES = 4;
const Uint32 SPARKLE_FRAME_MS = 100;
const int EFFECT_LAYER = 3;
const int PROTECTED_BUILDING_LOSS = 1;  // health a building on a base linked to team 1's Citadel loses per hit

int validKind(int kind) { return kind >= 0 && kind < WEAPON_KIND_COUNT; }

int isDiagonal(int direction) { return direction >= DIR_UP_RIGHT && direction <= DIR_DOWN_LEFT; }

SDL_Surface *mineImageFor(int team) { return gMineImages[team == TEAM_ENEMY ? 1 : 0]; }

// Fills the fields a kind's row gives; the team only picks a mine's image.
void applyWeaponRow(Bullet *bullet, int kind, int team) {
    const WeaponRow &row = WEAPON_ROWS[kind];
    bullet->damage = row.damage;
    bullet->speed = row.speed;
    bullet->refireMs = row.refireMs;
    bullet->range = row.range;
    bullet->flashMs = row.flashMs;
    bullet->reach = row.reach;
    bullet->layer = row.layer;
    bullet->bounces = row.bounces;
    if (kind == WEAPON_MINE) {
        bullet->imageVertical = bullet->imageHorizontal = mineImageFor(team);
    } else {
        bullet->imageVertical = *row.vertical;
        bullet->imageHorizontal = *row.horizontal;
    }
}

SDL_Surface *imageFor(const Bullet *bullet) {
    int horizontal = bullet->direction == DIR_LEFT || bullet->direction == DIR_RIGHT;
    return horizontal ? bullet->imageHorizontal : bullet->imageVertical;
}

// A level position as a rectangle coordinate: clamped to the 16-bit range, NaN giving 0.
Sint16 toCoord(double value) {
    if (!(value == value)) return 0;
    if (value < SHRT_MIN) return SHRT_MIN;
    if (value > SHRT_MAX) return SHRT_MAX;
    return (Sint16)value;
}

int toInt(double value) {
    if (!(value == value)) return 0;
    if (value < INT_MIN) return INT_MIN;
    if (value > INT_MAX) return INT_MAX;
    return (int)value;
}

// health - damage, at most maxHealth, computed without overflow.
int damaged(int health, int damage, int maxHealth) {
    long long result = (long long)health - damage;
    if (result > maxHealth) result = maxHealth;
    if (result < INT_MIN) result = INT_MIN;
    return (int)result;
}

// Truncated angle in degrees of the target seen from the corner: 0 straight left, 90 up,
// about -90 down, just under 180 right.
int angleToTarget(const SDL_Rect *body, int tx, int ty) {
    double angle = atan2((double)body->y - ty, (double)body->x - tx) * DEGREES_PER_RADIAN;
    if (!std::isfinite(angle)) return 0;
    return (int)angle;
}

struct Shot {
    int direction;
    int x, y;  // level px: muzzle point
};

// The direction and muzzle point of a shot from body at the target's angle.
Shot aimFromBody(const SDL_Rect *body, int angle) {
    int x = body->x, y = body->y, w = body->w, h = body->h;
    if (angle == 0) return {DIR_LEFT, x, y + h / 2};
    int bearing = angle > 90 ? angle - 90 : angle + 270;  // compass: 0 up, 90 right
    if (bearing >= 230 && bearing < 300) return {DIR_LEFT, x, y + h / 2};
    if (bearing >= 60 && bearing < 130) return {DIR_RIGHT, x + w + 1, y + h / 2};
    if (bearing < 30 || bearing >= 330) return {DIR_UP, x + w / 2, y - 2};
    if (bearing < 60) return {DIR_UP_RIGHT, x + w + 1, y};
    if (bearing >= 300) return {DIR_UP_LEFT, x, y};
    if (bearing >= 160 && bearing < 200) return {DIR_DOWN, x + w / 2, y + h + 1};
    if (bearing >= 200) return {DIR_DOWN_LEFT, x - 1, y + h + 1};
    return {DIR_DOWN_RIGHT, x + w + 1, y + h};
}

// Top-left corner of a body of bw x bh whose given edge or corner lies at the muzzle point.
void anchorAtMuzzle(int direction, int px, int py, int bw, int bh, int *x, int *y) {
    switch (direction) {
    case DIR_UP: *x = px - bw / 2; *y = py - bh; break;
    case DIR_DOWN: *x = px - bw / 2; *y = py; break;
    case DIR_LEFT: *x = px - bw; *y = py + bh / 2 - bh; break;
    case DIR_RIGHT: *x = px; *y = py - bh / 2; break;
    case DIR_UP_RIGHT: *x = px; *y = py - bh; break;
    case DIR_UP_LEFT: *x = px - bw; *y = py - bh; break;
    case DIR_DOWN_LEFT: *x = px - bw; *y = py; break;
    default: *x = px; *y = py; break;  // DIR_DOWN_RIGHT
    }
}

void moveAlong(Bullet *bullet, float v) {
    switch (bullet->direction) {
    case DIR_UP: bullet->fy -= v; break;
    case DIR_DOWN: bullet->fy += v; break;
    case DIR_LEFT: bullet->fx -= v; break;
    case DIR_RIGHT: bullet->fx += v; break;
    // A diagonal bullet covers v on each axis while travelled grows by v only.
    case DIR_UP_RIGHT: bullet->fx += v; bullet->fy -= v; break;
    case DIR_UP_LEFT: bullet->fx -= v; bullet->fy -= v; break;
    case DIR_DOWN_RIGHT: bullet->fx += v; bullet->fy += v; break;
    case DIR_DOWN_LEFT: bullet->fx -= v; bullet->fy += v; break;
    default: break;
    }
}

// A short line of smoke behind a rocket flying straight, placed from where it was.
void spawnRocketTrail(const Bullet *bullet, const SDL_Rect &before) {
    int h = bullet->imageVertical ? bullet->imageVertical->h : 0;
    int w = bullet->imageHorizontal ? bullet->imageHorizontal->w : 0;
    int x = before.x, y = before.y;
    int x0, y0, x1, y1;
    switch (bullet->direction) {
    case DIR_UP: x0 = x1 = x; y0 = y + h; y1 = y + h + TRAIL_LENGTH_PX; break;
    case DIR_DOWN: x0 = x1 = x; y0 = y - h + TRAIL_BACK_OFFSET_PX; y1 = y0 - TRAIL_LENGTH_PX; break;
    case DIR_LEFT: y0 = y1 = y; x0 = x + w; x1 = x + w + TRAIL_LENGTH_PX; break;
    case DIR_RIGHT: y0 = y1 = y; x0 = x - w + TRAIL_BACK_OFFSET_PX; x1 = x0 - TRAIL_LENGTH_PX; break;
    default: return;  // diagonal rockets leave no trail
    }
    spawnEffectLine(x0, y0, x1, y1, 0, EFFECT_LAYER, TRAIL_FRAMES, TRAIL_FRAME_MS, gTrailFrames);
}

int hitUnits(const Bullet *bullet) {
    int hit = 0;
    for (Unit *unit = gUnits; unit; unit = unit->next) {
        if (unit->team == bullet->team || (Uint32)unit->layer > bullet->reach) continue;
        if (rectsDisjoint(&unit->rect, &bullet->rect)) continue;
        // Dying units still in the list are hit too; a repair shot stops at the maximum.
        unit->health = damaged(unit->health, bullet->damage, unit->maxHealth);
        unit->hitFlashMs = bullet->flashMs;
        unit->hitFlashTime = gGameTime;
        hit = 1;
    }
    return hit;
}

int hitBuildings(const Bullet *bullet) {
    int hit = 0;
    for (Building *building = gBuildings; building; building = building->next) {
        if (!building->operational || building->team == bullet->team) continue;
        if (rectsDisjoint(&building->rect, &bullet->rect)) continue;
        if (building->baseTile && building->baseTile->linkedCitadelTeam == TEAM_ENEMY) {
            // Team 1's standing Citadel shields its bases: one point whatever the shot, and the
            // repair clock (lastHitTime) is left alone.
            building->health = damaged(building->health, PROTECTED_BUILDING_LOSS, building->maxHealth);
        } else {
            building->health = damaged(building->health, bullet->damage, building->maxHealth);
            building->behaviour.lastHitTime = gGameTime;
        }
        building->healthBarMs = bullet->flashMs;
        building->healthBarTime = gGameTime;
        hit = 1;
    }
    return hit;
}

int hitTiles(const Bullet *bullet) {
    int hit = 0;
    for (TileNode *node = gDestructibleTiles; node; node = node->next) {
        Tile *tile = node->tile;
        if (!tile || tile->health <= 0 || tile->team == bullet->team) continue;
        SDL_Rect body = {tile->x, tile->y, tile->w, tile->h};
        if (rectsDisjoint(&body, &bullet->rect)) continue;
        tile->health = damaged(tile->health, bullet->damage, tile->maxHealth);
        tile->damageBarMs = bullet->flashMs;
        tile->damageBarTime = gGameTime;
        hit = 1;
    }
    return hit;
}

void stepBullet(Bullet *bullet) {
    Uint32 elapsedMs = gGameTime - bullet->lastUpdate;
    float dt = (float)(elapsedMs / 1000.0);
    float v = dt * bullet->speed;
    bullet->travelled += v;
    SDL_Rect before = bullet->rect;
    moveAlong(bullet, v);
    if (bullet->kind == WEAPON_ROCKET && bullet->travelled - bullet->lastPuff > PUFF_SPACING_PX) {
        bullet->lastPuff = bullet->travelled;
        spawnRocketTrail(bullet, before);
    }
    bullet->rect.x = toCoord(bullet->fx);
    bullet->rect.y = toCoord(bullet->fy);
    bullet->lastUpdate = gGameTime;

    if (bullet->noCollide > 0) {
        // Also the frame in which it runs out is free of hits.
        bullet->noCollide = toInt((double)bullet->noCollide - v);
        return;
    }
    if (gSettings.disableBulletCollision) return;

    // Every overlapped target of all three lists is hit in the same frame.
    int hit = hitUnits(bullet);
    hit |= hitBuildings(bullet);
    hit |= hitTiles(bullet);
    if (!hit) return;

    if (bullet->kind == WEAPON_PLASMA)
        spawnEffect(bullet->rect.x, bullet->rect.y, gSmokeFrames, SMOKE_FRAMES, SMOKE_FRAME_MS, 0, EFFECT_LAYER);
    else if (bullet->kind == WEAPON_REPAIR_GUN)
        spawnEffect(bullet->rect.x, bullet->rect.y, gHealthRegenFrames, SPARKLE_FRAMES, SPARKLE_FRAME_MS, 0,
                    EFFECT_LAYER);
    if (bullet->bounces > 0) {
        reverseDirection(&bullet->direction);
        bullet->bounces -= 1;
        bullet->noCollide = BOUNCE_NO_COLLIDE_PX;
    } else {
        bullet->spent = 1;
    }
}

}  // namespace

void initPlasmaType(WeaponType *type) { applyWeaponRow(type, WEAPON_PLASMA, TEAM_PLAYER); }
void initMissileType(WeaponType *type) { applyWeaponRow(type, WEAPON_MISSILE, TEAM_PLAYER); }
void initFlamethrowerType(WeaponType *type) { applyWeaponRow(type, WEAPON_FLAMETHROWER, TEAM_PLAYER); }
void initMineType(WeaponType *type) { applyWeaponRow(type, WEAPON_MINE, TEAM_PLAYER); }
void initRocketType(WeaponType *type) { applyWeaponRow(type, WEAPON_ROCKET, TEAM_PLAYER); }
void initRepairGunType(WeaponType *type) { applyWeaponRow(type, WEAPON_REPAIR_GUN, TEAM_PLAYER); }

void fireWeapon(const SDL_Rect *body, WeaponState *ws, int tx, int ty) {
    ws->lastFireTime = gGameTime;
    Shot shot = aimFromBody(body, angleToTarget(body, tx, ty));
    int kind = ws->current;
    if (!validKind(kind)) return;
    // Rockets only fly straight: a diagonal aim wastes the rocket.
    if (!(kind == WEAPON_ROCKET && isDiagonal(shot.direction))) spawnBullet(shot.x, shot.y, shot.direction, ws->team, kind);
    if (ws->ammo[kind] > 0) {
        ws->ammo[kind] -= 1;
        if (ws->ammo[kind] == 0) selectWeapon(ws, WEAPON_PLASMA);
    }
    if (ws->isPlayer) gLevelBulletsFired += 1;
}

void spawnBullet(int x, int y, int direction, int team, int kind) {
    if (!validKind(kind)) return;
    Bullet *bullet = pushBullet(&gBullets);
    if (!bullet) return;  // a lost shot
    bullet->lastUpdate = gGameTime;
    bullet->team = team;
    bullet->kind = kind;
    bullet->direction = direction;
    applyWeaponRow(bullet, kind, team);
    // A repair shot belongs to the other side, so it flies through the shooter's enemies and
    // heals the shooter's friends.
    if (kind == WEAPON_REPAIR_GUN) bullet->team = team == TEAM_PLAYER ? TEAM_ENEMY : TEAM_PLAYER;

    SDL_Surface *image = imageFor(bullet);
    int bw = image ? image->w : 0;
    int bh = image ? image->h : 0;
    bullet->rect.w = (Uint16)bw;
    bullet->rect.h = (Uint16)bh;
    int left, top;
    anchorAtMuzzle(direction, x, y, bw, bh, &left, &top);
    bullet->rect.x = toCoord(left);
    bullet->rect.y = toCoord(top);
    bullet->fx = bullet->rect.x;
    bullet->fy = bullet->rect.y;

    if (gSettings.soundOn && kind == WEAPON_PLASMA && team != TEAM_PLAYER && !rectsDisjoint(&bullet->rect, &gCamera))
        queueSound(gSndPlasmaFire, -1, 0, 1);
}

int updateBullets(Bullet *head) {
    for (Bullet *bullet = head; bullet;) {
        Bullet *next = bullet->next;
        stepBullet(bullet);
        bullet = next;
    }
    return 0;
}

void removeSpentBullets(Bullet **head) {
    for (Bullet **link = head; *link;) {
        Bullet *bullet = *link;
        // A NaN distance counts as flown out.
        if (bullet->spent == 1 || !((double)bullet->travelled < (double)bullet->range)) {
            *link = bullet->next;
            free(bullet);
        } else {
            link = &bullet->next;
        }
    }
}

void freeBullets(Bullet **head) {
    for (Bullet *bullet = *head; bullet;) {
        Bullet *next = bullet->next;
        free(bullet);
        bullet = next;
    }
    *head = nullptr;
}

int Bullet::draw() {
    if (rectsDisjoint(&rect, &gCamera)) return 0;
    blitAt((Sint16)(rect.x - gCamera.x), (Sint16)(rect.y - gCamera.y), imageFor(this), gScreen, nullptr);
    return 0;
}

void reverseDirection(int *direction) {
    static const int OPPOSITE[] = {DIR_DOWN, DIR_UP, DIR_RIGHT, DIR_LEFT,
                                   DIR_DOWN_LEFT, DIR_DOWN_RIGHT, DIR_UP_LEFT, DIR_UP_RIGHT};
    if (*direction >= 0 && *direction < (int)(sizeof OPPOSITE / sizeof OPPOSITE[0])) *direction = OPPOSITE[*direction];
}

Bullet *pushBullet(Bullet **head) {
    Bullet *bullet = static_cast<Bullet *>(calloc(1, sizeof(Bullet)));
    if (!bullet) {
        puts("Could not allocate a bullet");
        return nullptr;
    }
    bullet->next = *head;
    *head = bullet;
    return bullet;
}
