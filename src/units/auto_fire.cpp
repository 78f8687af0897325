// Automatic fire: a unit shoots at the nearest tagged enemy unit, or else at the nearest enemy
// building or important destructible tile, choosing its weapon by distance and ammunition.
#include "game/clock.h"
#include "units/team.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "world/building.h"
#include "world/tiles.h"

namespace {

const int UNIT_RANGE_SQ = 14400;       // 120 px, squared: an enemy at exactly this is out of range
const int STRUCTURE_RANGE_SQ = 14400;  // 120 px, squared: a structure at exactly this is in range
const int CLOSE_RANGE_SQ = 4000;       // about 63 px, squared: mines and flames
const int MID_RANGE_SQ = 8000;         // about 89 px, squared: flames and missiles at structures
const int MISSILE_RESERVE = 10;        // missiles a team-0 unit keeps back from enemy units

int readyToFire(const Unit *unit) { return unit->behaviour.autoFire == 1 && weaponReloaded(&unit->weapon); }

long long squaredDistance(const SDL_Rect &from, int x, int y) {
    long long dx = (long long)from.x - x;
    long long dy = (long long)from.y - y;
    return dx * dx + dy * dy;
}

// The nearest structure candidate so far; ties keep the earlier one.
struct StructureAim {
    long long dist2;  // -1 none yet
    int x, y;         // level px: the aim point

    void consider(const SDL_Rect &from, int cx, int cy) {
        long long d = squaredDistance(from, cx, cy);
        if (d > STRUCTURE_RANGE_SQ || (dist2 >= 0 && d >= dist2)) return;
        dist2 = d;
        x = cx;
        y = cy;
    }
};

}  // namespace

void Unit::fireAtEnemyUnits() {
    if (!readyToFire(this)) return;
    // The distances are the tagging's: a target that moved since is judged where it was and
    // aimed at where it is.
    const TagSlot *nearest = nullptr;
    for (const TagSlot &slot : enemies) {
        if (!slot.unit || slot.dist2 >= UNIT_RANGE_SQ) continue;
        if (!nearest || slot.dist2 < nearest->dist2) nearest = &slot;
    }
    if (!nearest) return;
    int aimX = nearest->unit->rect.x;
    int aimY = nearest->unit->rect.y;

    selectWeapon(&weapon, WEAPON_PLASMA);
    if (nearest->dist2 < CLOSE_RANGE_SQ) {
        if (weapon.ammo[WEAPON_MINE] != 0) selectWeapon(&weapon, WEAPON_MINE);
        else if (weapon.ammo[WEAPON_FLAMETHROWER] == AMMO_UNLIMITED) selectWeapon(&weapon, WEAPON_FLAMETHROWER);
        else if (team == TEAM_PLAYER && weapon.ammo[WEAPON_MISSILE] > MISSILE_RESERVE)
            selectWeapon(&weapon, WEAPON_MISSILE);
    }
    fireWeapon(&rect, &weapon, aimX, aimY);
}

void Unit::fireAtEnemyStructures() {
    if (!readyToFire(this)) return;
    StructureAim aim = {-1, 0, 0};
    // Buildings in any state count, under construction and dying ones included.
    for (const Building *building = gBuildings; building; building = building->next) {
        if (building->team == team || !building->baseTile) continue;
        aim.consider(rect, building->baseTile->centreX, building->baseTile->centreY);
    }
    for (const TileNode *node = gDestructibleTiles; node; node = node->next) {
        const Tile *tile = node->tile;
        if (!tile || tile->important != 1 || tile->team == team) continue;
        aim.consider(rect, tile->centreX, tile->centreY);
    }
    if (aim.dist2 < 0) return;

    selectWeapon(&weapon, WEAPON_PLASMA);
    if (aim.dist2 < CLOSE_RANGE_SQ) {
        if (weapon.ammo[WEAPON_MINE] != 0) selectWeapon(&weapon, WEAPON_MINE);
        else if (weapon.ammo[WEAPON_FLAMETHROWER] == AMMO_UNLIMITED) selectWeapon(&weapon, WEAPON_FLAMETHROWER);
    } else if (aim.dist2 < MID_RANGE_SQ) {
        if (weapon.ammo[WEAPON_FLAMETHROWER] == AMMO_UNLIMITED) selectWeapon(&weapon, WEAPON_FLAMETHROWER);
        else if (team == TEAM_PLAYER && weapon.ammo[WEAPON_MISSILE] != 0) selectWeapon(&weapon, WEAPON_MISSILE);
    }
    fireWeapon(&rect, &weapon, aim.x, aim.y);
}
