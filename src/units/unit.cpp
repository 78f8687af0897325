// Units: the list, the upgrade tables, creation, the death countdown, removal and the forget passes.
#include "units/unit.h"

#include <cstdio>
#include <cstdlib>

#include "game/campaign.h"
#include "game/clock.h"
#include "game/play.h"
#include "path/path_search.h"
#include "render/camera.h"
#include "shell/assets.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "units/spawner.h"
#include "units/steering.h"
#include "units/team.h"
#include "units/world_tick.h"
#include "world/effects.h"
#include "world/level.h"
#include "world/tiles.h"

// Head of the unit list. createUnit pushes each new unit at the front, so the list runs newest
// first.
Unit *gUnits;
// Set by createUnit for a unit made with isPlayer == 1; forgetUnit and freeUnits set it back to
// null.
Unit *gPlayer;
// Gives each unit its id. It wraps past the top instead of overflowing.
int gNextUnitId;

// Filled from the constant rows by initUnitUpgradeTables. upgradeRow reads row level - 1, and each
// unit keeps a pointer to its row in unit->upgrade.
UpgradeLevel gPlayerUpgrades[UPGRADE_LEVELS];
UpgradeLevel gTankUpgrades[UPGRADE_LEVELS];
UpgradeLevel gInfantryUpgrades[UPGRADE_LEVELS];
UpgradeLevel gAircraftUpgrades[UPGRADE_LEVELS];
UpgradeLevel gTowerUpgrades[UPGRADE_LEVELS];
// The player's tank gets this row instead of its profile row when gSettings.cheat == 1.
UpgradeLevel gCheatUpgrade;
// Set to all zeros by initUnitUpgradeTables.
UpgradeLevel gUpgradeBase;

namespace {

const int U = AMMO_UNLIMITED;

// Columns: cost, health, speed, refire, then ammunition Plasma, Missile, Flamethrower, Mine,
// Rocket, Repair Gun. Every row is the total at its level.
const UpgradeLevel PLAYER_ROWS[UPGRADE_LEVELS] = {
    {3, 50, 10, 15, {U, 5, 0, 0, 0, 0}},
    {4, 120, 12, 20, {U, 5, 0, 0, 0, 0}},
    {4, 200, 15, 30, {U, 15, 0, 0, 0, 10}},
    {5, 250, 17, 45, {U, 20, 0, 0, 0, 15}},
    {8, 350, 20, 55, {U, 25, 0, 0, 0, 35}},
};
// An upgrade row adds its health and speed to the type's basics. A level 5 enemy tank has 200 +
// 350 = 550 health and 60 + 40 = 100 px/s.
const UpgradeLevel TANK_ROWS[UPGRADE_LEVELS] = {
    {3, 50, 10, 15, {U, 5, 0, 0, 0, 0}},
    {4, 120, 12, 20, {U, 5, 0, 0, 0, 0}},
    {4, 200, 15, 30, {U, 12, 0, 0, 0, 0}},
    {5, 250, 17, 45, {U, 13, 0, 0, 0, 0}},
    {8, 350, 40, 55, {U, 14, 0, 0, 0, 10}},
};
const UpgradeLevel INFANTRY_ROWS[UPGRADE_LEVELS] = {
    {1, 10, 1, 10, {U, 1, 0, 1, 0, 0}},
    {2, 20, 3, 15, {U, 1, 0, 2, 0, 0}},
    {3, 40, 4, 20, {U, 5, 0, 4, 0, 0}},
    {4, 70, 5, 35, {U, 10, 0, 5, 0, 0}},
    {7, 140, 7, 45, {U, 15, U, 5, 0, 0}},
};
const UpgradeLevel AIRCRAFT_ROWS[UPGRADE_LEVELS] = {
    {2, 10, 2, 20, {U, 2, 0, 0, 0, 0}},
    {3, 20, 4, 45, {U, 5, 0, 0, 0, 0}},
    {4, 40, 5, 60, {U, 7, 0, 0, 0, 0}},
    {5, 70, 6, 85, {U, 10, 0, 0, 0, 0}},
    {7, 100, 10, 125, {U, 15, 0, 2, 0, 0}},
};
const UpgradeLevel TOWER_ROWS[UPGRADE_LEVELS] = {
    {2, 25, 0, 20, {U, 2, 0, 0, 0, 0}},
    {3, 45, 0, 25, {U, 5, 0, 0, 0, 0}},
    {4, 60, 0, 30, {U, 7, 0, 3, 0, 0}},
    {5, 90, 0, 45, {U, 10, 0, 3, 0, 0}},
    {7, 100, 0, 55, {U, 12, U, 3, 0, 0}},
};
// Adds 30000 health and gives unlimited ammunition of every kind. Speed and refire stay at the
// basics.
const UpgradeLevel CHEAT_ROW = {0, 30000, 0, 0, {U, U, U, U, U, U}};

// What every unit of a type starts with before its upgrade.
struct TypeBasics {
    // Health, and also maxHealth. The upgrade's health is added on top.
    int health;
    int maxSpeed;       // px/s
    // The upgrade's refire is subtracted from this value.
    int extraRefireMs;
    int layer;
    int autoFire;
    // The upgrade replaces these counts when the unit has an upgrade row.
    int ammo[WEAPON_KIND_COUNT];
};
// Compared with other tanks, the player's tank is twice as fast (120 against 60 px/s) and has no
// extra refire delay.
const TypeBasics PLAYER_TANK_BASICS = {200, 120, 0, 2, 0, {U, 2, 0, 0, 0, 0}};
// Indexed by unit->type, so the rows must follow the type numbering.
const TypeBasics TYPE_BASICS[UNIT_TYPE_COUNT] = {
    {200, 60, 500, 2, 0, {U, 2, 0, 0, 0, 0}},    // tank
    {60, 50, 1000, 2, 0, {U, 0, 0, 1, 0, 0}},    // infantry
    {150, 150, 300, 3, 1, {U, 0, 0, 0, 0, 0}},   // aircraft
    {300, 0, 300, 2, 1, {U, 0, 0, 0, 0, 0}},     // tower
};

// createUnit copies this into each unit's steerForce.
const int STEER_FORCE = 800;  // px/s² of every unit's seek, strafe and drive

// The spawn effect plays for 4 × 100 = 400 ms. A tank explosion plays for 5 × 50 = 250 ms.
const Uint32 SPAWN_EFFECT_FRAMES = 4;
const Uint32 SPAWN_EFFECT_FRAME_MS = 100;
const Uint32 TANK_EXPLOSION_FRAMES = 5;
const Uint32 TANK_EXPLOSION_FRAME_MS = 50;
const Uint32 BODY_FRAME_MS = 5000;  // an infantry body stays this long
const int BODY_LAYER = 1;
const int EFFECT_LAYER = 3;
const int TOWER_BURSTS = 1;
const int TOWER_BURST_MAX_DELAY_MS = 1000;
const unsigned ONE_PER_FRAME = 1;

// With gTeamCount 2, only teams 0 and 1 pass. gTowerImages and gTeams are indexed by the team.
int validTeam(int team) { return team >= 0 && team < gTeamCount; }
int validType(int type) { return type >= 0 && type < UNIT_TYPE_COUNT; }

// A spawn point read from a level file may lie beyond the 16-bit positions: it is held at their edge.
Sint16 levelCoordinate(int value) {
    if (value > LEVEL_MAX_SIDE) return LEVEL_MAX_SIDE;
    if (value < -LEVEL_MAX_SIDE) return -LEVEL_MAX_SIDE;
    return (Sint16)value;
}

// A missing image gives a size of 0, so the unit's rect becomes 0 × 0.
int imageWidth(const SDL_Surface *image) { return image ? image->w : 0; }
int imageHeight(const SDL_Surface *image) { return image ? image->h : 0; }

// The record of an upgrade level read from a profile or team: none at level 0 or below (a
// damaged save included), the top row above the table.
UpgradeLevel *upgradeRow(UpgradeLevel *table, int level) {
    // With no row, applyUpgrade does nothing and the unit keeps its basics. A level of 7 is held
    // at 5 and reads table[4].
    if (level <= 0) return nullptr;
    if (level > UPGRADE_LEVELS) level = UPGRADE_LEVELS;
    return &table[level - 1];
}

UpgradeLevel *upgradeFor(int type, int team, int isPlayer) {
    // Only the value 1 marks the player. Any other isPlayer value takes the team path below.
    if (type == UNIT_TANK && isPlayer == 1) {
        if (gSettings.cheat == 1) return &gCheatUpgrade;
        return upgradeRow(gPlayerUpgrades, gProfile.upgradeLevels[UPGRADE_PLAYER]);
    }
    // The player's tank reads the profile's UPGRADE_PLAYER level. Every other unit reads its
    // team's levels, which Team::init copies from the profile for the player's side. The caller
    // must pass a valid team.
    const int *levels = gTeams[team].upgradeLevels;
    switch (type) {
    case UNIT_TANK: return upgradeRow(gTankUpgrades, levels[TEAM_UPGRADE_TANK]);
    case UNIT_INFANTRY: return upgradeRow(gInfantryUpgrades, levels[TEAM_UPGRADE_INFANTRY]);
    case UNIT_AIRCRAFT: return upgradeRow(gAircraftUpgrades, levels[TEAM_UPGRADE_AIRCRAFT]);
    default: return upgradeRow(gTowerUpgrades, levels[TEAM_UPGRADE_TOWER]);
    }
}

// Points at the team's live count for the type. Every type other than tank, infantry and aircraft
// uses the tower count.
int *teamCountFor(Team *team, int type) {
    switch (type) {
    case UNIT_TANK: return &team->tanks;
    case UNIT_INFANTRY: return &team->infantry;
    case UNIT_AIRCRAFT: return &team->aircraft;
    default: return &team->towers;
    }
}

// Fills all four facings. Infantry and towers use one image for every facing, both normal and
// damaged. Aircraft use the same array for both sets.
void setImages(Unit *unit) {
    SDL_Surface **normal = nullptr;
    SDL_Surface **damaged = nullptr;
    SDL_Surface *single = nullptr;
    switch (unit->type) {
    case UNIT_TANK:
        // Every tank of the player's side looks like the player's own.
        normal = unit->team == TEAM_PLAYER ? gPlayerTankImages : gEnemyTankImages;
        damaged = unit->team == TEAM_PLAYER ? gPlayerTankDamagedImages : gEnemyTankDamagedImages;
        break;
    case UNIT_INFANTRY: single = gInfantryImage; break;
    case UNIT_AIRCRAFT: normal = damaged = gAircraftImages; break;
    default: single = gTowerImages[unit->team]; break;
    }
    for (int facing = 0; facing < 4; facing++) {
        unit->images[facing] = normal ? normal[facing] : single;
        unit->damagedImages[facing] = damaged ? damaged[facing] : single;
    }
}

// Must run before applyUpgrade, which adds to these values and replaces the ammunition.
void applyBasics(Unit *unit) {
    const TypeBasics &basics =
        unit->type == UNIT_TANK && unit->isPlayer == 1 ? PLAYER_TANK_BASICS : TYPE_BASICS[unit->type];
    unit->health = unit->maxHealth = basics.health;
    unit->maxSpeed = basics.maxSpeed;
    unit->weapon.extraRefireMs = basics.extraRefireMs;
    unit->layer = basics.layer;
    unit->behaviour.autoFire = basics.autoFire;
    for (int kind = 0; kind < WEAPON_KIND_COUNT; kind++) unit->weapon.ammo[kind] = basics.ammo[kind];
}

// Worked example for the player's tank at level 5: health 200 + 350 = 550, speed 120 + 20 = 140,
// and extraRefireMs 0 - 55 = -55. For infantry at level 2: health 80, speed 53, and extraRefireMs
// 985.
void applyUpgrade(Unit *unit, const UpgradeLevel *upgrade) {
    if (!upgrade) return;
    for (int kind = 0; kind < WEAPON_KIND_COUNT; kind++) unit->weapon.ammo[kind] = upgrade->ammo[kind];
    unit->maxHealth += upgrade->health;
    unit->health = unit->maxHealth;
    unit->maxSpeed += upgrade->speed;
    // A negative delay shortens the kind's own refire.
    unit->weapon.extraRefireMs -= upgrade->refire;
}

// True when the unit's rect overlaps the camera rect.
int inView(const Unit *unit) { return !rectsDisjoint(&unit->rect, &gCamera); }

void queueSoundInView(const Unit *unit, Mix_Chunk *sound) {
    if (gSettings.soundOn && inView(unit)) queueSound(sound, -1, 0, ONE_PER_FRAME);
}

// The end of a removed unit: its effect and sound, and the team count it leaves.
void showEndAndCount(Unit *unit) {
    Team *team = &gTeams[unit->team];
    // A standing unit's removal leaves the tank, infantry and aircraft counts alone. The tower
    // count below drops on every removal.
    int counted = unit->behaviour.standing != 1;
    int x = unit->rect.x, y = unit->rect.y;
    switch (unit->type) {
    case UNIT_TANK:
        spawnEffect(x, y, gExplosionFrames, TANK_EXPLOSION_FRAMES, TANK_EXPLOSION_FRAME_MS, 0, EFFECT_LAYER);
        queueSoundInView(unit, gSndTankDestroyed);
        if (counted) team->tanks--;
        break;
    case UNIT_INFANTRY:
        // Infantry leave a one-frame body on layer 1 for 5 s. Aircraft leave no effect and make no
        // sound.
        spawnEffect(x, y, &gInfantryDamagedImage, 1, BODY_FRAME_MS, 0, BODY_LAYER);
        if (counted) team->infantry--;
        break;
    case UNIT_AIRCRAFT:
        if (counted) team->aircraft--;
        break;
    default:
        queueSoundInView(unit, gSndTankDestroyed);
        spawnExplosion(x, y, TOWER_BURSTS, TOWER_BURST_MAX_DELAY_MS);
        team->towers--;
        break;
    }
}

// Clears every slot that holds the unit, including duplicates.
void clearSlots(TagSlot *slots, const Unit *unit) {
    for (int i = 0; i < TAG_SLOTS; i++)
        if (slots[i].unit == unit) slots[i].unit = nullptr;
}

}  // namespace

// Units point into these tables, so running this again rewrites what existing units read through
// unit->upgrade.
void initUnitUpgradeTables() {
    for (int row = 0; row < UPGRADE_LEVELS; row++) {
        gPlayerUpgrades[row] = PLAYER_ROWS[row];
        gTankUpgrades[row] = TANK_ROWS[row];
        gInfantryUpgrades[row] = INFANTRY_ROWS[row];
        gAircraftUpgrades[row] = AIRCRAFT_ROWS[row];
        gTowerUpgrades[row] = TOWER_ROWS[row];
    }
    gCheatUpgrade = CHEAT_ROW;
    gUpgradeBase = UpgradeLevel{};
}

// Order matters: basics, then images, then the upgrade. The rect size further down is read from
// the image set here. Returns null and links nothing when the type or team is invalid or
// allocation fails.
Unit *createUnit(int x, int y, int team, int type, int isPlayer, UpgradeLevel *upgrade) {
    // There are no values for another type and no images for another team.
    if (!validType(type) || !validTeam(team)) {
        printf("Unit not created: unit type %d, team %d\n", type, team);
        return nullptr;
    }
    // calloc zeroes every field, so any field not set below starts at 0 or null.
    Unit *unit = static_cast<Unit *>(calloc(1, sizeof(Unit)));
    if (!unit) {
        puts("Could not allocate a unit");
        return nullptr;
    }
    unit->id = gNextUnitId;
    // The counter runs for the whole program; past the top it wraps rather than overflows.
    gNextUnitId = (int)((unsigned)gNextUnitId + 1u);
    // Linked before setup finishes, so a failure afterwards would leave a half-made unit in the
    // list. Nothing below can fail.
    unit->next = gUnits;
    gUnits = unit;

    unit->rect.x = levelCoordinate(x);
    unit->rect.y = levelCoordinate(y);
    unit->homeX = unit->rect.x;
    unit->homeY = unit->rect.y;
    unit->fx = unit->rect.x;
    unit->fy = unit->rect.y;
    unit->upgrade = upgrade;
    unit->wanderTime = gGameTime;
    unit->type = type;
    unit->team = team;
    unit->isPlayer = isPlayer;
    // clearSteering runs here, after the position and team fields are set and before the weapon
    // and behaviour setup.
    clearSteering(unit);

    // applyBasics overwrites these counts a few lines below.
    clearWeaponAmmo(&unit->weapon);
    unit->weapon.current = WEAPON_PLASMA;
    unit->weapon.team = team;
    unit->weapon.isPlayer = isPlayer;
    unit->weapon.lastFireTime = 0;

    unit->restoreFacing = 0;
    unit->behaviour.waypoints = nullptr;
    initBehaviour(&unit->behaviour);
    // Towers start standing, which keeps them out of team AI orders and role counts.
    unit->behaviour.standing = type == UNIT_TOWER ? 1 : 0;
    unit->behaviour.standingHandler = nullptr;

    applyBasics(unit);
    setImages(unit);
    applyUpgrade(unit, upgrade);

    unit->steerForce = STEER_FORCE;
    unit->vx = unit->vy = 0.0f;
    for (int i = 0; i < TAG_SLOTS; i++) {
        unit->enemies[i].unit = nullptr;
        unit->friends[i].unit = nullptr;
    }

    // A second player unit replaces the gPlayer pointer without removing the first.
    if (isPlayer == 1) {
        gPlayer = unit;
        snprintf(unit->name, sizeof unit->name, "(Team %d)Player", team);
    } else {
        // The counter was already incremented, so the number in the name is one above unit->id.
        snprintf(unit->name, sizeof unit->name, "(Team %d)Unit %d", team, gNextUnitId);
    }

    unit->hitFlashMs = 0;
    unit->deathState = 0;
    unit->facing = FACING_UP;
    unit->prevFacing = FACING_UP;
    unit->image = unit->images[FACING_UP];
    unit->damagedImage = unit->damagedImages[FACING_UP];
    // The size comes from the up-facing image. With no image it is 0 × 0.
    unit->rect.w = (Uint16)imageWidth(unit->images[FACING_UP]);
    unit->rect.h = (Uint16)imageHeight(unit->images[FACING_UP]);
    unit->anchorX = unit->rect.x;
    unit->anchorY = unit->rect.y;
    unit->wanderFacing = -1;
    unit->tileUnder = nullptr;
    unit->sector = nullptr;

    // Centres the spawn effect on the unit. Example: a unit 32 px wide at x = 100 with a 64 px
    // frame places the effect at 100 + 16 - 32 = 84.
    int frameW = imageWidth(gSpawnFrames[0]);
    int frameH = imageHeight(gSpawnFrames[0]);
    spawnEffect(unit->rect.x + unit->rect.w / 2 - frameW / 2, unit->rect.y + unit->rect.h / 2 - frameH / 2,
                gSpawnFrames, SPAWN_EFFECT_FRAMES, SPAWN_EFFECT_FRAME_MS, 0, EFFECT_LAYER);
    queueSoundInView(unit, gSndSpawn);
    return unit;
}

// Counts the unit only when creation succeeds. The team AI's buyUnit and tower placement depend on
// the null return.
Unit *createUnitForTeam(int type, int team, int isPlayer, SDL_Rect at) {
    if (!validType(type) || !validTeam(team)) return nullptr;
    Unit *unit = createUnit(at.x, at.y, team, type, isPlayer, upgradeFor(type, team, isPlayer));
    if (!unit) return nullptr;
    (*teamCountFor(&gTeams[team], type))++;
    return unit;
}

// Returns 1 for a dying or dead unit. Setting deathState to 2 makes removeDeadUnits step it down
// to 1 on one pass and free it on the next.
int Unit::checkDeath() {
    if (deathState != 0) return 1;
    if (health > 0) return 0;
    // The player's tank never gets a deathState, so removeDeadUnits never frees it. Its health and
    // speed are held at 0.
    if (this == gPlayer) {
        // The player's tank stays in the world; the win and lose test decides the level.
        maxSpeed = 0;
        health = 0;
        return 1;
    }
    deathState = 2;
    return 1;
}

// Walks the list through the link pointers, so unlinking needs no previous-node pointer.
void removeDeadUnits(Unit **head) {
    for (Unit **link = head; *link;) {
        Unit *unit = *link;
        if (unit->deathState != 1) {
            if (unit->deathState > 1) unit->deathState--;
            link = &unit->next;
            continue;
        }
        // Only enemy losses are counted toward the level's destroyed total.
        if (unit->team == TEAM_ENEMY) gLevelUnitsDestroyed++;
        showEndAndCount(unit);
        // Must run before the unlink, because forgetUnit reads unit->next to move gTagCursor past
        // this unit. Its walk over gUnits also clears the unit's own slots.
        forgetUnit(unit);
        *link = unit->next;
        freeWaypointList(&unit->behaviour.waypoints);
        free(unit);
    }
}

// Frees without forgetUnit, effects or count changes. Instead it clears the global pointers that
// could still reach the freed units.
void freeUnits(Unit **head) {
    for (Unit *unit = *head; unit;) {
        Unit *next = unit->next;
        freeWaypointList(&unit->behaviour.waypoints);
        free(unit);
        unit = next;
    }
    *head = nullptr;
    gPlayer = nullptr;
    gTagCursor = nullptr;
    for (Spawner *spawner = gSpawners; spawner; spawner = spawner->next) spawner->lastUnit = nullptr;
}

void forgetUnit(Unit *unit) {
    // Moves the cursor to the next unit so that a walk in progress skips the removed one.
    if (gTagCursor == unit) gTagCursor = unit->next;
    for (Unit *other = gUnits; other; other = other->next) {
        clearSlots(other->enemies, unit);
        clearSlots(other->friends, unit);
        if (other->behaviour.unitTarget == unit) other->behaviour.unitTarget = nullptr;
        if (other->behaviour.target == unit) other->behaviour.target = nullptr;
    }
    dropPathRequests(unit);
    for (Spawner *spawner = gSpawners; spawner; spawner = spawner->next)
        if (spawner->lastUnit == unit) spawner->lastUnit = nullptr;
    if (gPlayer == unit) gPlayer = nullptr;
}

// Clears only the building references held by units.
void forgetBuilding(Building *building) {
    for (Unit *unit = gUnits; unit; unit = unit->next) {
        if (unit->behaviour.buildingTarget == building) unit->behaviour.buildingTarget = nullptr;
        if (unit->behaviour.target == building) unit->behaviour.target = nullptr;
    }
}

// Clears the tile under each unit and any tile targets that point at this tile.
void forgetTile(Tile *tile) {
    for (Unit *unit = gUnits; unit; unit = unit->next) {
        if (unit->tileUnder == tile) unit->tileUnder = nullptr;
        if (unit->behaviour.tileTarget == tile) unit->behaviour.tileTarget = nullptr;
        if (unit->behaviour.target == tile) unit->behaviour.target = nullptr;
    }
}
