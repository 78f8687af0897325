// The world tick: nearest-unit tagging two units a frame, the teams' once-a-second turns, one
// path request, every unit's behaviour with its automatic fire and steering, then the buildings.
#include "units/world_tick.h"

#include <climits>
#include <cstdint>

#include "game/clock.h"
#include "path/path_search.h"
#include "shell/settings.h"
#include "units/steering.h"
#include "units/team.h"
#include "units/team_ai.h"
#include "units/unit.h"
#include "units/unit_behaviours.h"
#include "world/building.h"

Unit *gTagCursor;

namespace {

const int UNITS_TAGGED_PER_FRAME = 2;
const int NEAR_ENEMY_DIST2 = 9999;  // just under 100 px, squared
const int EMPTY = -1;               // a working distance not yet filled
const Uint32 TEAM_TURN_MS = 1000;

// The slot a candidate at squared distance d takes, or -1. Far enemies only fill empty slots,
// so slot 0 holds a near enemy when there is one, else the first enemy met.
int slotFor(const int *best, int d, int onlyEmpty) {
    for (int k = 0; k < TAG_SLOTS; k++) {
        if (best[k] == EMPTY) return k;
        if (!onlyEmpty && best[k] > d) return k;
    }
    return -1;
}

void tagUnit(Unit *unit) {
    int bestEnemies[TAG_SLOTS], bestFriends[TAG_SLOTS];
    for (int k = 0; k < TAG_SLOTS; k++) {
        unit->enemies[k].unit = nullptr;
        unit->friends[k].unit = nullptr;
        bestEnemies[k] = bestFriends[k] = EMPTY;
    }
    for (Unit *candidate = gUnits; candidate; candidate = candidate->next) {
        if (candidate == unit || candidate->deathState != 0) continue;
        int dx = unit->rect.x - candidate->rect.x;
        int dy = unit->rect.y - candidate->rect.y;
        int d = distanceSquared(dx, dy);
        int friendly = candidate->team == unit->team;
        int *best = friendly ? bestFriends : bestEnemies;
        TagSlot *slots = friendly ? unit->friends : unit->enemies;
        int k = slotFor(best, d, !friendly && d > NEAR_ENEMY_DIST2);
        if (k < 0) continue;
        slots[k].unit = candidate;
        slots[k].dist2 = d;
        best[k] = d;
    }
}

void tagUnits() {
    if (!gTagCursor) gTagCursor = gUnits;
    int tagged = 0;
    while (gTagCursor && tagged < UNITS_TAGGED_PER_FRAME) {
        Unit *unit = gTagCursor;
        gTagCursor = unit->next;
        if (unit->deathState != 0) continue;
        tagUnit(unit);
        tagged++;
    }
}

void takeTeamTurns() {
    for (int index = 0; index < gTeamCount; index++) {
        Team *team = &gTeams[index];
        if (!team->aiActive) continue;
        if (!team->strategy.handler) setBehaviour(&team->strategy, startTeamStrategy);
        if (gGameTime - team->lastTickTime <= TEAM_TURN_MS) continue;
        team->lastTickTime = gGameTime;
        if (team->strategy.handler) team->strategy.handler(team, team->strategy.target);
        teamBuyUnits(team);
        teamBuildBuildings(team);
        team->updateMood();
    }
}

// An idle unit's next order: a standing unit takes its standing order again and wanders this
// frame; idle units of the player's side follow the player's tank while nobody plays that side.
void giveIdleOrder(Unit *unit) {
    Behaviour *behaviour = &unit->behaviour;
    if (behaviour->standing == 1) {
        behaviour->target = gPlayer;
        setBehaviour(behaviour, behaviour->standingHandler);
        if (!behaviour->standingHandler) behaviour->standing = 0;
        Vec2 home = {unit->homeX, unit->homeY};
        steerWander(unit, &home);
    } else if (unit->team == TEAM_PLAYER && unit->type != UNIT_TOWER && gTeams[TEAM_PLAYER].aiActive == 0) {
        behaviour->target = gPlayer;
        setBehaviour(behaviour, unitStartEscort);
    }
}

void runBuildings() {
    for (Building *building = gBuildings; building;) {
        Building *next = building->next;
        if (building->operational && building->behaviour.handler)
            building->behaviour.handler(building, building->behaviour.target);
        building = next;
    }
}

}  // namespace

int updateWorld() {
    if (!gSettings.disableTagging) tagUnits();
    takeTeamTurns();
    servicePathRequest();
    updateUnits();
    runBuildings();
    return 0;
}

int updateUnits() {
    for (Unit *unit = gUnits; unit;) {
        Unit *next = unit->next;
        int dying = unit->checkDeath();
        if (unit == gPlayer) {
            // The debug path-following of the player's tank, dying or not.
            if (gSettings.debug == 1 && unit->behaviour.waypoints) unit->followWaypoints();
        } else if (!dying) {
            if (unit->behaviour.handler) unit->behaviour.handler(unit, unit->behaviour.target);
            else giveIdleOrder(unit);
            unit->fireAtEnemyUnits();
            unit->fireAtEnemyStructures();
            unit->steerSeparate();
            steerAvoidTiles(unit);
        }
        unit = next;
    }
    return 0;
}

int distanceSquared(const int &dx, const int &dy) {
    // Positions are 16-bit, so only corners at opposite ends of that range overflow 32 bits:
    // such a distance saturates instead.
    int64_t d = (int64_t)dx * dx + (int64_t)dy * dy;
    return d > INT_MAX ? INT_MAX : (int)d;
}

int compareDelta(int a, int b, int flag) {
    int64_t delta = (int64_t)a - b;
    if (flag) return delta <= 0 ? 1 : 0;
    return delta > 0 ? 3 : 2;
}
