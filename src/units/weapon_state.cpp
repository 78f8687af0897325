// Weapon kinds' names and the weapon state's small operations.
#include "game/clock.h"
#include "units/weapon.h"

const char gWeaponNames[WEAPON_KIND_COUNT][WEAPON_NAME_SIZE] = {
    "Plasma", "Missile", "Flamethrower", "Mine", "Rocket", "Repair Gun",
};

namespace {

const int EXTRA_REFIRE_FROM_MS = 100;  // shorter refire delays are never lengthened

}  // namespace

void selectWeapon(WeaponState *ws, int kind) {
    ws->current = kind;
    // Restarting the fire clock makes weaponReloaded report 0 until the new weapon's refire delay
    // has passed.
    ws->lastFireTime = gGameTime;
}

void clearWeaponAmmo(WeaponState *ws) {
    for (int &ammo : ws->ammo) ammo = 0;
}

int weaponReloaded(const WeaponState *ws) {
    // An out-of-range current weapon takes plasma's timing.
    int kind = ws->current >= 0 && ws->current < WEAPON_KIND_COUNT ? ws->current : WEAPON_PLASMA;
    Uint32 refire = (Uint32)gWeaponTypes[kind].refireMs;
    // Example: refireMs 50 stays 50; refireMs 200 with extraRefireMs 30 becomes 230.
    if (gWeaponTypes[kind].refireMs >= EXTRA_REFIRE_FROM_MS) refire += (Uint32)ws->extraRefireMs;
    // Unsigned subtraction keeps the difference right across clock wraparound.
    return gGameTime - ws->lastFireTime > refire;
}
