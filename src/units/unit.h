// Combat units: the record, the upgrade tables, creation, death and removal, and the forget
// passes that leave no reference to a removed unit, building or tile.
#pragma once

#include <SDL.h>

#include <type_traits>

#include "units/behaviour.h"
#include "units/weapon.h"

struct Sector;
struct Tile;
struct Building;

enum UnitType {
    UNIT_TANK = 0,
    UNIT_INFANTRY = 1,
    UNIT_AIRCRAFT = 2,
    UNIT_TOWER = 3,
};
const int UNIT_TYPE_COUNT = 4;

// Index of a unit's per-facing image arrays.
enum Facing {
    FACING_UP = 0,
    FACING_DOWN = 1,
    FACING_LEFT = 2,
    FACING_RIGHT = 3,
};

// One of a unit's five nearest enemies or friends, as the tagging last found it.
struct TagSlot {
    Unit *unit;  // NULL: empty
    int dist2;   // squared px at tagging time; meaningless in an empty slot
};

// One steering force, px/s².
struct SteerSlot {
    int x, y;
};

// The five steering slots, summed and cleared by every movement.
enum SteerSlotIndex {
    STEER_SEEK = 0,
    STEER_STRAFE = 1,
    STEER_SPARE = 2,  // reserved: nothing writes it
    STEER_AVOID = 3,
    STEER_DRIVE = 4,
};
const int STEER_SLOTS = 5;
const int TAG_SLOTS = 5;

// One purchasable level of a unit class; each row holds the totals at its level.
struct UpgradeLevel {
    int cost;    // campaign points
    int health;  // added to health and max health
    int speed;   // px/s added to max speed
    int refire;  // ms subtracted from the extra refire delay
    int ammo[WEAPON_KIND_COUNT];  // replaces a new unit's own; -1 unlimited
};
static_assert(std::is_trivial_v<UpgradeLevel>);

const int UPGRADE_LEVELS = 5;  // level n is row n - 1 of its table

// One combat unit in gUnits. Anything added here that refers to another world object must be
// cleared by the forget passes below.
struct Unit {
    SDL_Surface *images[4];         // by Facing
    SDL_Surface *image;             // normal image in use (set by drawing)
    SDL_Surface *damagedImages[4];  // by Facing: shown while the hit flash runs
    SDL_Surface *damagedImage;
    SDL_Rect rect;                  // level px: top-left and size
    int anchorX, anchorY;           // level px: point on the facing edge (tile avoidance)
    int homeX, homeY;               // level px: where wandering and guarding return to
    char name[32];                  // "(Team %d)Unit %d" or "(Team %d)Player"
    int id;                         // creation number, never reset
    int health, maxHealth;
    float vx, vy;                   // px/s
    float fx, fy;                   // level px: exact top-left; rect x, y are its integer part
    int ax, ay;                     // px/s², rebuilt by every movement
    int facing;                     // Facing
    int maxSpeed;                   // px/s per axis; 0 never moves
    int steerForce;                 // px/s² of a seek, strafe or drive force (800)
    Uint32 wanderTime;              // game time (ms) of the last wander pick
    int deathState;                 // 0 alive, 2 dying, 1 removed by this frame's purge
    int hitFlashMs;                 // ms the damaged image still shows
    Uint32 hitFlashTime;            // game time (ms) of the last update of hitFlashMs
    Behaviour behaviour;
    WeaponState weapon;
    SteerSlot steer[STEER_SLOTS];
    int wanderFacing;               // -1, or the Facing wandering forces
    Tile *tileUnder;                // tile under the unit (friction, the base action)
    UpgradeLevel *upgrade;          // applied at creation; NULL no bonus
    Sector *sector;                 // sector holding the unit
    TagSlot enemies[TAG_SLOTS];     // nearest units of the other team
    TagSlot friends[TAG_SLOTS];     // nearest units of the same team
    int type;                       // UnitType
    int team;                       // 0 the player's, 1 the computer's
    int restoreFacing;              // 1 after a tile collision
    int isPlayer;                   // 1 for the player's tank
    int prevFacing;                 // facing before the last change
    int layer;                      // 2 on the ground, 3 in the air
    Unit *next;

    // Death test (units/unit.cpp): 1 dying or dead, 0 alive. The player's tank at 0 health gets
    // max speed 0 and stays in the world.
    int checkDeath();

    // Tile collision of the movement pass (units/steering.cpp): the solid tile the body overlaps,
    // or NULL; with setTileUnder also refreshes tileUnder.
    Tile *collideWithTiles(int setTileUnder);

    // Movement (units/steering.cpp).
    int move(float &dt);
    void integrateSteering();
    int updateFacing();
    void snapToWaypoint();
    int steerSeek(int x, int y);
    void steerStrafe(int x, int y);
    void steerSeparate();
    void followWaypoints();
    // Never called by the game: seek along the dominant axis only; seek or strafe by distance.
    void steerAlongMajorAxis(int x, int y);
    int steerSeekOrStrafe(int x, int y);

    // Path request for behaviour.pathDest (path/path_requests.cpp).
    void requestPath();

    // Automatic fire (units/auto_fire.cpp).
    void fireAtEnemyUnits();
    void fireAtEnemyStructures();

    // A deployed unit's own first order (units/unit_behaviours.cpp).
    void chooseInitialBehaviour();

    // Drawing through the camera (render/compositor.cpp); 0.
    int draw();
};
static_assert(std::is_trivial_v<Unit>);

extern Unit *gUnits;     // newest first
extern Unit *gPlayer;    // the player's tank; NULL outside a level
extern int gNextUnitId;  // never reset: ids keep growing from level to level

extern UpgradeLevel gPlayerUpgrades[UPGRADE_LEVELS];
extern UpgradeLevel gTankUpgrades[UPGRADE_LEVELS];
extern UpgradeLevel gInfantryUpgrades[UPGRADE_LEVELS];
extern UpgradeLevel gAircraftUpgrades[UPGRADE_LEVELS];
extern UpgradeLevel gTowerUpgrades[UPGRADE_LEVELS];
extern UpgradeLevel gCheatUpgrade;
extern UpgradeLevel gUpgradeBase;  // all zero: what level 1 is compared with

// Fills the upgrade tables (start-up).
void initUnitUpgradeTables();

// A unit at (x, y) pushed at the head of gUnits; no team count changes. NULL (with a console
// line) when it cannot be allocated.
Unit *createUnit(int x, int y, int team, int type, int isPlayer, UpgradeLevel *upgrade);

// createUnit with the team's (or, for the player's tank, the profile's or cheat) upgrade record,
// counting the unit in its team. NULL for a type outside 0 to 3 or when nothing was allocated.
Unit *createUnitForTeam(int type, int team, int isPlayer, SDL_Rect at);

// Advances the death countdowns and removes the units whose countdown ended (the purge).
void removeDeadUnits(Unit **head);

// Frees every unit with its waypoints and empties the list; gPlayer becomes NULL (teardown).
void freeUnits(Unit **head);

// The forget passes: every reference a unit, spawner, path request or the tagging cursor holds
// to the object is cleared. Each runs just before its object is freed.
void forgetUnit(Unit *unit);
void forgetBuilding(Building *building);
void forgetTile(Tile *tile);
