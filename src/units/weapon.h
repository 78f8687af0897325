// Weapon kinds, the weapon state every unit carries, the weapon templates and bullets in flight.
#pragma once

#include <SDL.h>

#include <type_traits>

enum WeaponKind {
    WEAPON_PLASMA = 0,
    WEAPON_MISSILE = 1,
    WEAPON_FLAMETHROWER = 2,
    WEAPON_MINE = 3,
    WEAPON_ROCKET = 4,
    WEAPON_REPAIR_GUN = 5,
};
const int WEAPON_KIND_COUNT = 6;

const int WEAPON_NAME_SIZE = 55;
extern const char gWeaponNames[WEAPON_KIND_COUNT][WEAPON_NAME_SIZE];

const int AMMO_UNLIMITED = -1;

// One unit's weapon.
struct WeaponState {
    int current;          // WeaponKind in use
    int extraRefireMs;    // ms added to the kind's refire delay when that delay is 100 ms or more
    Uint32 lastFireTime;  // game time (ms) of the last shot or weapon change
    int team;             // owner team of the unit's bullets
    int isPlayer;         // the player's tank: its shots are counted
    int ammo[WEAPON_KIND_COUNT];  // -1 unlimited, 0 none, n shots left
};
static_assert(std::is_trivial_v<WeaponState>);

// current = kind, and the refire wait starts again (lastFireTime = gGameTime).
void selectWeapon(WeaponState *ws, int kind);
void clearWeaponAmmo(WeaponState *ws);

// The shooters' reload test: gGameTime - lastFireTime (unsigned) exceeds the current kind's
// refire delay, plus extraRefireMs when that delay is 100 ms or more.
int weaponReloaded(const WeaponState *ws);

enum FireDirection {
    DIR_UP = 0,
    DIR_DOWN = 1,
    DIR_LEFT = 2,
    DIR_RIGHT = 3,
    DIR_UP_RIGHT = 4,
    DIR_UP_LEFT = 5,
    DIR_DOWN_RIGHT = 6,
    DIR_DOWN_LEFT = 7,
};

// One projectile in gBullets; also, as WeaponType, the template of one weapon kind.
struct Bullet {
    int damage;              // subtracted from the health of what it hits; negative heals
    float speed;             // px/s
    SDL_Rect rect;           // level px: body for hits and drawing; x, y = fx, fy truncated
    float fx, fy;            // level px, exact top-left
    int team;                // hits nothing of this team
    int kind;                // WeaponKind
    int refireMs;            // ms; read only from the templates
    Bullet *next;
    float travelled;         // px flown since the shot
    float lastPuff;          // px: travelled at the rocket's last smoke puff
    Uint32 range;            // px: removed once travelled is no longer below it
    int spent;               // 1: the next purge removes it
    int direction;           // FireDirection
    int flashMs;             // ms of hit flash or health bar given to what it hits
    int noCollide;           // px still to fly without hit tests (20 after a bounce)
    SDL_Surface *imageVertical;
    SDL_Surface *imageHorizontal;  // DIR_LEFT and DIR_RIGHT
    Uint32 lastUpdate;       // game time (ms) of the last movement step
    int layer;               // draw layer
    Uint32 reach;            // highest unit draw layer it hits
    int bounces;             // bounces left

    // Draws the bullet when it meets the camera; 0.
    int draw();
};
static_assert(std::is_trivial_v<Bullet>);

typedef Bullet WeaponType;

extern Bullet *gBullets;                          // newest first
extern WeaponType gWeaponTypes[WEAPON_KIND_COUNT];  // refilled at every level start

// Fires ws's current weapon from body towards the level point (tx, ty): stamps the shot time,
// spawns the bullet, spends ammunition and counts the player's shots. Callers test the reload.
void fireWeapon(const SDL_Rect *body, WeaponState *ws, int tx, int ty);

// A bullet of kind anchored at the muzzle point (x, y), pushed at the head of gBullets. A bullet
// that cannot be allocated is a lost shot.
void spawnBullet(int x, int y, int direction, int team, int kind);

void initPlasmaType(WeaponType *type);
void initMissileType(WeaponType *type);
void initFlamethrowerType(WeaponType *type);
void initMineType(WeaponType *type);
void initRocketType(WeaponType *type);
void initRepairGunType(WeaponType *type);

// One movement and hit step for every bullet (the movement pass); 0.
int updateBullets(Bullet *head);

// Unlinks and frees spent bullets and those that flew their range (first step of the purge).
void removeSpentBullets(Bullet **head);

// Frees every bullet (level teardown).
void freeBullets(Bullet **head);

// Operations on the same records that no path of the game calls.
void reverseDirection(int *direction);
Bullet *pushBullet(Bullet **head);  // zero-filled, pushed at the head; NULL when out of memory
