// The player's controls in play: the one-shot actions first in every frame, then the held stick
// and face buttons that drive the tank and fire its weapon.
#include "units/player_control.h"

#include <cstdlib>

#include "game/clock.h"
#include "menus/play_boxes.h"
#include "menus/screen_loop.h"
#include "path/path_search.h"
#include "platform/console.h"
#include "render/floating_text.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/ticks.h"
#include "units/team.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "units/world_tick.h"
#include "world/building.h"
#include "world/effects.h"

int gPlayButtonLatch;
SDL_Rect gDebugWaypoint;

namespace {

const int AIM_OFFSET_PX = 50;           // px from the tank's corner to the aim point, per axis
const Uint32 DEBUG_WAYPOINT_WAIT_MS = 100;
const int REPAIR_PRICE = 200;           // credits
const int REPAIR_RANGE_SQ = 9999;       // just under 100 px, squared, corner to corner
const int REPAIR_RANGE_PX = 100;        // no Citadel this far off on one axis can be in range
const int REPAIR_TEXT_MS = 1000;
const int REPAIR_TEXT_X = 5;            // screen px
const int REPAIR_TEXT_GAP = 5;          // screen px below the credit bar
const Uint32 SPARKLE_FRAMES = 4;
const Uint32 SPARKLE_FRAME_MS = 100;
const int SPARKLE_LAYER = 3;

// The stick: the first held direction of the table drives. A straight direction also stops the
// motion across it, so the tank turns onto the new axis without drifting.
struct DriveRule {
    int button;
    int dx, dy;  // -1, 0 or 1 times the drive force
    int stopsCrossMotion;
};
const DriveRule DRIVE_RULES[] = {
    {BUTTON_UP, 0, -1, 1},        {BUTTON_DOWN, 0, 1, 1},       {BUTTON_RIGHT, 1, 0, 1},
    {BUTTON_LEFT, -1, 0, 1},      {BUTTON_UP_LEFT, -1, -1, 0},  {BUTTON_UP_RIGHT, 1, -1, 0},
    {BUTTON_DOWN_RIGHT, 1, 1, 0}, {BUTTON_DOWN_LEFT, -1, 1, 0},
};

// The face buttons: the first held combination of the table aims. B right, X down, A left, Y up.
const int NO_BUTTON = -1;
struct AimRule {
    int first, second;  // second NO_BUTTON for a single button
    int dx, dy;         // -1, 0 or 1 times the aim offset
};
const AimRule AIM_RULES[] = {
    {BUTTON_B, BUTTON_Y, 1, -1}, {BUTTON_B, BUTTON_X, 1, 1},    {BUTTON_A, BUTTON_Y, -1, -1},
    {BUTTON_A, BUTTON_X, -1, 1}, {BUTTON_B, NO_BUTTON, 1, 0},   {BUTTON_X, NO_BUTTON, 0, 1},
    {BUTTON_A, NO_BUTTON, -1, 0}, {BUTTON_Y, NO_BUTTON, 0, -1},
};

int held(int button) { return button == NO_BUTTON || consoleButtonHeld(button); }

// The next kind in the step's direction that has ammunition. Plasma is always unlimited for the
// player's tank; should nothing hold any, the weapon stays as it is instead of searching forever.
int nextArmedWeapon(const WeaponState *ws, int step) {
    int kind = ((ws->current % WEAPON_KIND_COUNT) + WEAPON_KIND_COUNT) % WEAPON_KIND_COUNT;
    for (int tries = 0; tries < WEAPON_KIND_COUNT; tries++) {
        kind = (kind + step + WEAPON_KIND_COUNT) % WEAPON_KIND_COUNT;
        if (ws->ammo[kind] != 0) return kind;
    }
    return ws->current;
}

// VOL+, VOL- and the stick press. With debug 1 the volume keys place a waypoint and send the
// tank to it along the path graph instead of changing the weapon.
void handleWeaponKeys(Unit *tank) {
    if (consoleButtonHeld(BUTTON_VOL_UP)) {
        if (!gPlayButtonLatch && tank) {
            if (gSettings.debug == 1 && gNodeStates) tank->requestPath();
            else tank->weapon.current = nextArmedWeapon(&tank->weapon, 1);
        }
        gPlayButtonLatch = 1;
    } else if (consoleButtonHeld(BUTTON_VOL_DOWN)) {
        if (!gPlayButtonLatch && tank) {
            if (gSettings.debug == 1) {
                gDebugWaypoint.x = tank->rect.x;
                gDebugWaypoint.y = tank->rect.y;
                tank->behaviour.pathDest = gDebugWaypoint;
                sleepTicks(DEBUG_WAYPOINT_WAIT_MS);
                gPausedTime += DEBUG_WAYPOINT_WAIT_MS;
            } else {
                tank->weapon.current = nextArmedWeapon(&tank->weapon, -1);
            }
        }
        gPlayButtonLatch = 1;
    } else if (consoleButtonHeld(BUTTON_CLICK)) {
        gPlayButtonLatch = 1;
    } else {
        gPlayButtonLatch = 0;
    }
}

// A box that stops the game clock while it is open.
int runPaused(int (*box)()) {
    Uint32 start = tickCount();
    int result = box();
    gPausedTime += tickCount() - start;
    return result;
}

const Building *citadelInReach(const Unit *tank) {
    for (const Building *building = gBuildings; building; building = building->next) {
        if (building->type != BUILDING_CITADEL || !building->operational || building->team != TEAM_PLAYER) continue;
        int dx = building->rect.x - tank->rect.x;
        int dy = building->rect.y - tank->rect.y;
        // The axis test keeps the squared distance of far corners from overflowing.
        if (abs(dx) >= REPAIR_RANGE_PX || abs(dy) >= REPAIR_RANGE_PX) continue;
        if (distanceSquared(dx, dy) <= REPAIR_RANGE_SQ) return building;
    }
    return nullptr;
}

// L where no base action applies: a full repair at an own Citadel nearby, for 200 credits each
// frame it is held and needed.
void tryCitadelRepair(Unit *tank) {
    Team &team = gTeams[TEAM_PLAYER];
    if (tank->health >= tank->maxHealth || team.citadels < 1 || (Uint32)team.credits < (Uint32)REPAIR_PRICE) return;
    if (!citadelInReach(tank)) return;
    team.credits -= REPAIR_PRICE;
    tank->health = tank->maxHealth;
    int textY = (gCreditBarImage ? gCreditBarImage->h : 0) + REPAIR_TEXT_GAP;
    addFloatingText(REPAIR_TEXT_X, textY, "-200", REPAIR_TEXT_MS, &gColorBrightGreen, FONT_ARIAL_11);
    const SDL_Surface *frame = gHealthRegenFrames[0];
    int x = tank->rect.x + tank->rect.w / 2 - (frame ? frame->w / 2 : 0);
    int y = tank->rect.y + tank->rect.h / 2 - (frame ? frame->h / 2 : 0);
    spawnEffect(x, y, gHealthRegenFrames, SPARKLE_FRAMES, SPARKLE_FRAME_MS, 0, SPARKLE_LAYER);
}

}  // namespace

int handleGameInput() {
    // Only an event taken in this frame counts: the record keeps the last one between events.
    int polled = consolePollEvent(&gEvent);
    handleWeaponKeys(gPlayer);

    // A START press polled in this frame is lost here.
    if (consoleButtonHeld(BUTTON_L) && consoleButtonHeld(BUTTON_R)) return QUIT_L_AND_R;

    if (polled && gEvent.type == SDL_JOYBUTTONDOWN) {
        if (gEvent.jbutton.button == BUTTON_START) {
            int result = runPaused(pauseMenu);
            if (result != 0) return result;
        } else if (gEvent.jbutton.button == BUTTON_SELECT) {
            runPaused(deployMenu);
        }
    }

    if (consoleButtonHeld(BUTTON_L) && gPlayer && handleBaseAction() == 1) tryCitadelRepair(gPlayer);

    pollVolumeButtons();
    return QUIT_NONE;
}

int updatePlayer() {
    if (!gPlayer) return 0;
    movePlayer(gPlayer);
    playerFire(gPlayer);
    return 0;
}

int movePlayer(Unit *unit) {
    for (const DriveRule &rule : DRIVE_RULES) {
        if (!consoleButtonHeld(rule.button)) continue;
        // Added, not set: the movement pass clears the slot, so two calls in a frame drive twice.
        unit->steer[STEER_DRIVE].x += rule.dx * unit->steerForce;
        unit->steer[STEER_DRIVE].y += rule.dy * unit->steerForce;
        if (rule.stopsCrossMotion) {
            if (rule.dx == 0) unit->vx = 0;
            else unit->vy = 0;
        }
        break;
    }
    return 0;
}

int playerFire(Unit *unit) {
    if (!weaponReloaded(&unit->weapon)) return 0;
    for (const AimRule &rule : AIM_RULES) {
        if (!held(rule.first) || !held(rule.second)) continue;
        fireWeapon(&unit->rect, &unit->weapon, unit->rect.x + rule.dx * AIM_OFFSET_PX,
                   unit->rect.y + rule.dy * AIM_OFFSET_PX);
        break;
    }
    return 0;
}
