// A world fixture for the tests of units, spawners, the world tick and steering: an empty level
// of known size, hand-made tiles and sectors, the upgrade tables, and frames run step by step.
#pragma once

#include <SDL_mixer.h>

#include <cstdlib>
#include <vector>

#include "game/campaign.h"
#include "game/play.h"
#include "path/path_search.h"
#include "shell/sound.h"
#include "units/spawner.h"
#include "units/steering.h"
#include "units/unit.h"
#include "units/world_tick.h"
#include "world/effects.h"
#include "world_fixture.h"

struct UnitWorld : WorldFixture {
    Mix_Chunk spawnSound{}, destroyedSound{};
    Mix_Chunk *savedSpawnSound, *savedDestroyedSound;

    explicit UnitWorld(int width = 1000, int height = 800) {
        initUnitUpgradeTables();
        gUnits = nullptr;
        gPlayer = nullptr;
        gTagCursor = nullptr;
        gSpawners = nullptr;
        gLevel.width = width;
        gLevel.height = height;
        gLastMoveTime = gGameTime;
        gSettings.cheat = 0;
        for (int &level : gProfile.upgradeLevels) level = 0;
        gLevelUnitsDestroyed = 0;
        // No team plays by itself unless a test asks: its purchases would add units.
        for (Team &team : gTeams) team.aiActive = 0;
        // Sounds of our own, so that each can be told apart in the queue.
        savedSpawnSound = gSndSpawn;
        savedDestroyedSound = gSndTankDestroyed;
        gSndSpawn = &spawnSound;
        gSndTankDestroyed = &destroyedSound;
    }

    ~UnitWorld() {
        freeSpawners(&gSpawners);
        freeUnits(&gUnits);
        freeEffects(&gEffects);
        dropQueuedSounds();
        gSndSpawn = savedSpawnSound;
        gSndTankDestroyed = savedDestroyedSound;
    }

    static void dropQueuedSounds() {
        while (gSoundQueue) popSoundQueueEntry(&gSoundQueue);
    }

    static int queued(Mix_Chunk *chunk) {
        SoundQueueEntry *entry = findQueuedSound(chunk);
        return entry ? entry->count : 0;
    }

    // A tile appended to the level's list, as the level set-up leaves it.
    static Tile *addTile(int x, int y, int w, int h, int collision, int friction = FRICTION_NONE) {
        Tile *tile = static_cast<Tile *>(calloc(1, sizeof(Tile)));
        tile->x = (Sint16)x;
        tile->y = (Sint16)y;
        tile->w = (Uint16)w;
        tile->h = (Uint16)h;
        tile->collision = collision;
        tile->friction = friction;
        tile->baseOwner = TEAM_NONE;
        tile->linkedCitadelTeam = TEAM_NONE;
        tile->team = TEAM_NONE;
        tile->centreX = x + w / 2;
        tile->centreY = y + h / 2;
        Tile **link = &gTiles;
        while (*link) link = &(*link)->next;
        *link = tile;
        return tile;
    }

    // The sector grid over the level with every tile listed where it overlaps a grown cell.
    static void buildSectors() {
        for (int x = 0; x < gLevel.width; x += SECTOR_SIZE)
            for (int y = 0; y < gLevel.height; y += SECTOR_SIZE) {
                Sector *sector = createSector((Sint16)x, (Sint16)y);
                SDL_Rect grown = {(Sint16)(x - SECTOR_MARGIN), (Sint16)(y - SECTOR_MARGIN),
                                  (Uint16)(SECTOR_SIZE + 2 * SECTOR_MARGIN), (Uint16)(SECTOR_SIZE + 2 * SECTOR_MARGIN)};
                for (Tile *tile = gTiles; tile; tile = tile->next) {
                    SDL_Rect rect = {tile->x, tile->y, tile->w, tile->h};
                    if (!rectsDisjoint(&rect, &grown)) addSectorTile(sector, tile);
                }
            }
    }

    // A unit created without any upgrade and without a team count.
    static Unit *unitAt(int x, int y, int team = TEAM_ENEMY, int type = UNIT_TANK) {
        return createUnit(x, y, team, type, 0, nullptr);
    }

    static Unit *playerAt(int x, int y) { return createUnit(x, y, TEAM_PLAYER, UNIT_TANK, 1, nullptr); }

    static PathNode *waypoint(int x, int y, PathNode *next = nullptr) {
        PathNode *node = static_cast<PathNode *>(calloc(1, sizeof(PathNode)));
        node->rect.x = (Sint16)x;
        node->rect.y = (Sint16)y;
        node->next = next;
        return node;
    }

    // One frame of play after ms have passed, in the play loop's order, without input or drawing.
    void frame(Uint32 ms) {
        passMs(ms);
        updateWorld();
        moveUnitsAndBullets();
        runSpawners();
        removeDeadUnits(&gUnits);
        gEffects = purgeFinishedEffects(gEffects);
        removeExhaustedSpawners(&gSpawners);
        dropQueuedSounds();
    }

    static int unitCount() {
        int n = 0;
        for (const Unit *unit = gUnits; unit; unit = unit->next) n++;
        return n;
    }

    static int spawnerCount() {
        int n = 0;
        for (const Spawner *spawner = gSpawners; spawner; spawner = spawner->next) n++;
        return n;
    }

    static int effectCount() {
        int n = 0;
        for (const Effect *effect = gEffects; effect; effect = effect->next) n++;
        return n;
    }

    static Effect *lastEffect() {
        Effect *effect = gEffects;
        while (effect && effect->next) effect = effect->next;
        return effect;
    }
};
