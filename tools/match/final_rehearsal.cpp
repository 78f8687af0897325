// The final survival level's rules, played headless to measure how long a tank survives them.
#include "match/final_rehearsal.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>

#include "game/clock.h"
#include "game/play.h"
#include "match/bot.h"
#include "render/compositor.h"
#include "shell/settings.h"
#include "shell/ticks.h"
#include "units/player_control.h"
#include "units/spawner.h"
#include "units/steering.h"
#include "units/team.h"
#include "units/unit.h"
#include "units/unit_behaviours.h"
#include "units/weapon.h"
#include "units/world_tick.h"
#include "world/level.h"

namespace {

// A wave goes out only once strictly more than this has passed since the last one.
const Uint32 WAVE_MS = 1000;             // a wave once this has passed
const int WAVE_SPREAD = 50;              // px around the player's start
const int WAVE_REGENERATION = 20;        // health per wave
const float WAVE_GROWTH = 0.1f;          // tanks per side and wave
// Before this much game time has passed, health is neither tracked nor checked for death, so the
// lowest health stays at its starting value until then.
const Uint32 DEATH_WATCH_MS = 28500 + 5000;  // the statistics boxes, then the watch
const int VOLLEY_OFFSET = 50;            // px from the corner to each automatic aim point
const int BULLET_BOUNCES = 5;
const int PLAYER_BULLET_DAMAGE = 30;
const int FRAME_MS = 16;

// Four diagonals, then the four axes; each is scaled by VOLLEY_OFFSET around the player's rect
// corner.
const int VOLLEY[8][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};

// The size is truncated, and each whole unit sends a pair of tanks, one left and below home and
// one right and above, so sizes 1.0 to just under 2.0 send 2 tanks.
void sendWave(float size, RehearsalResult *result) {
    int n = (int)size;
    int hx = gPlayer->homeX, hy = gPlayer->homeY;
    for (int i = 0; i < n; i++) {
        // rand() is never negative, so each offset lies in 0 to 49 px.
        int r1 = rand(), r2 = rand();
        Unit *first = createUnit(hx - r1 % WAVE_SPREAD, hy + r2 % WAVE_SPREAD, TEAM_ENEMY, UNIT_TANK, 0, nullptr);
        int r3 = rand(), r4 = rand();
        Unit *second = createUnit(hx + r3 % WAVE_SPREAD, hy - r4 % WAVE_SPREAD, TEAM_ENEMY, UNIT_TANK, 0, nullptr);
        for (Unit *tank : {first, second}) {
            // A tank that could not be created is skipped and not counted in tanksSent.
            if (!tank) continue;
            tank->behaviour.target = gPlayer;
            setBehaviour(&tank->behaviour, unitStartAttackUnit);
            result->tanksSent++;
        }
    }
    // The regeneration is capped at maxHealth, e.g. 90 of 100 becomes 100, not 110.
    gPlayer->health = std::min(gPlayer->maxHealth, gPlayer->health + WAVE_REGENERATION);
    result->waves++;
}

void automaticVolley() {
    WeaponState &ws = gPlayer->weapon;
    Uint32 delay = (Uint32)(gWeaponTypes[ws.current].refireMs + ws.extraRefireMs);
    // All eight shots go out together, and only once the refire delay plus any extra delay has
    // been exceeded.
    if (gGameTime - ws.lastFireTime <= delay) return;
    int x = gPlayer->rect.x, y = gPlayer->rect.y;
    for (const auto &aim : VOLLEY) fireWeapon(&gPlayer->rect, &ws, x + aim[0] * VOLLEY_OFFSET, y + aim[1] * VOLLEY_OFFSET);
}

int enemyTanks() {
    int n = 0;
    // Adds 1 for each enemy tank in the unit list.
    for (const Unit *u = gUnits; u; u = u->next) n += u->team == TEAM_ENEMY && u->type == UNIT_TANK;
    return n;
}

}  // namespace

RehearsalResult rehearseFinalLevel(double minutes, int driving) {
    RehearsalResult result;
    // Without a player, the result keeps its default values.
    if (!gPlayer) return result;
    // With the enemy AI off, only the waves attack the player.
    gTeams[TEAM_ENEMY].aiActive = 0;
    if (driving == DRIVE_BOT) botBegin(0);
    // The limit is in milliseconds, e.g. 2.5 minutes gives 150000.
    const Uint32 start = gGameTime, limit = (Uint32)(minutes * 60000.0);
    Uint32 lastWave = start;
    float waveSize = 1.0f;
    result.lowestHealth = gPlayer->health;
    for (;;) {
        gFrameStart = tickCount();
        if (driving == DRIVE_BOT) botFrame();
        handleGameInput();
        movePlayer(gPlayer);  // the final level applies the drive twice a frame
        Uint32 played = gGameTime - start;
        if (played > DEATH_WATCH_MS) {
            result.lowestHealth = std::min(result.lowestHealth, gPlayer->health);
            if (gPlayer->health <= 0) {
                result.died = true;
                break;
            }
        }
        if (gGameTime - lastWave > WAVE_MS) {
            sendWave(waveSize, &result);
            waveSize = (float)((double)waveSize + WAVE_GROWTH);
            lastWave = gGameTime;
        }
        updateGameClock();
        if (gSettings.ai == 0) updateWorld();
        updatePlayer();
        // Set again each frame after updatePlayer, so input cannot keep another weapon.
        gPlayer->weapon.current = WEAPON_PLASMA;
        moveUnitsAndBullets();
        automaticVolley();
        for (Bullet *b = gBullets; b; b = b->next) {
            b->bounces = BULLET_BOUNCES;
            if (b->team == TEAM_PLAYER) b->damage = PLAYER_BULLET_DAMAGE;
        }
        runSpawners();
        renderFrame();
        // Counting before and after the purge gives the enemy tanks removed this frame.
        int before = enemyTanks();
        purgeWorld();
        result.tanksDestroyed += before - enemyTanks();
        while (tickCount() - gFrameStart < (Uint32)FRAME_MS) sleepTicks(1);
        if (gGameTime - start >= limit) break;
    }
    // E.g. 90500 ms played gives 90.5 seconds.
    result.seconds = (gGameTime - start) / 1000.0;
    return result;
}
