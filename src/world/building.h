// Buildings on the bases of the map: purchase, construction, drawing, destruction, what they do
// once operational, and the player's base action on L with its build menu.
#pragma once

#include <SDL.h>

#include <type_traits>

#include "units/behaviour.h"

struct Tile;

enum BuildingType {
    BUILDING_CITADEL = 0,
    BUILDING_POWER_STATION = 1,
    BUILDING_TANK = 2,
    BUILDING_INFANTRY = 3,
    BUILDING_AIRCRAFT = 4,
};
const int BUILDING_TYPE_COUNT = 5;

const Uint32 BUILD_TIME_MS = 2000;
const int CITADEL_LINKS = 4;  // building bases a Citadel links, at most

// One building in gBuildings; five more serve as the templates of the types. Anything added here
// that refers to a world object must be handled by the removal and the forget passes.
struct Building {
    char name[32];
    int team;
    int operational;       // 0 under construction; 1 runs its behaviour and can be hit
    int health, maxHealth;
    int price;             // credits
    int healthBarMs;       // ms the health bar stays visible
    Uint32 healthBarTime;  // game time (ms) of the last update of healthBarMs
    Uint32 buildTime;      // ms of construction
    Uint32 createdAt;      // game time (ms) of the purchase
    Behaviour behaviour;   // handler(building, NULL); prevHandler is the type's start handler
    SDL_Rect rect;         // level px, the image's size
    SDL_Surface *image;    // the type's image for the owner team; shared
    SDL_Surface *ghost;    // half-transparent copy shown under construction; owned, may be NULL
    int type;              // BuildingType
    // By type: Power Station {credits per tick, time of the last tick}; Tank Building {tank price,
    // interval ms, time of the last production}; Infantry and Aircraft Buildings {interval ms,
    // time of the last production, unit price}. Times are game times (ms) held as int.
    int params[4];
    Tile *linkedBases[CITADEL_LINKS];  // Citadel: the building bases it linked
    int linkedBaseCount;   // Citadel: 0 to 4
    Uint32 incomeTime;     // Citadel: game time (ms) of the last income
    int defendersSpawned;  // Citadel: towers the team AI placed at it
    int family;            // of the base tile
    Tile *baseTile;        // the base it stands on
    int dyingCountdown;    // 0 alive; 2 once its health is 0 or less; removed by the purge at 1
    int layer;             // draw layer, always 3
    Building *next;

    // 1 while dying (starting the countdown when health is 0 or less), else 0.
    int checkDestroyed();
    // Completes construction when due, draws the building and its health bar; 0.
    int draw();
};
static_assert(std::is_trivial_v<Building>);

extern Building *gBuildings;  // oldest first
extern Building gBuildingTemplates[BUILDING_TYPE_COUNT];
extern SDL_Rect gBuildMenuSrcRect;  // the part of a template image the build menu shows

// 0 bought (and charged), 1 when the team's credits are short or the building could not be made
// (nothing charged or counted then). Callers choose a free base.
int buyBuilding(int type, int team, Tile *baseTile);
void initBuilding(Building *building, int type, int team, Tile *baseTile);

// Readies the blending of construction images onto the screen, so that no frame pays for it
// (level set-up calls it).
void prepareConstructionImages();

// Counts dying buildings down and removes those whose countdown reached 1.
void purgeDestroyedBuildings(Building **head);

// Frees every building with its ghost (level teardown).
void freeBuildings(Building **head);

// The nearest operational building with health above 0 of the type (-1 any) whose top-left
// corner lies within 120 px of rect's, or NULL.
Building *findNearestBuilding(const SDL_Rect *rect, int type);

void initCitadelTemplate(Building *building);
void initPowerStationTemplate(Building *building);
void initTankBuildingTemplate(Building *building);
void initInfantryBuildingTemplate(Building *building);
void initAircraftBuildingTemplate(Building *building);

// The player's base action while L is held: 0 an action was taken, 1 nothing applies here.
int handleBaseAction();

// Building behaviours (world/building_behaviour.cpp), called as handler(building, target).
void startCitadel(void *building, void *target);
void citadelIncomeTick(void *building, void *target);
void startPowerStation(void *building, void *target);
void powerStationTick(void *building, void *target);
void startTankBuilding(void *building, void *target);
void tankBuildingTick(void *building, void *target);
void startInfantryBuilding(void *building, void *target);
void infantryBuildingTick(void *building, void *target);
void startAircraftBuilding(void *building, void *target);
void aircraftBuildingTick(void *building, void *target);
void startBuildingRepair(void *building, void *target);
void buildingRepairTick(void *building, void *target);
void buildingIdle(void *building, void *target);
