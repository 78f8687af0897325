// A world to play in for the tests of units, weapons, buildings, behaviours and the play loop:
// the level fixture plus every unit, bullet, building, effect and HUD image slot filled with a
// plain surface of the size our art has, default settings, fresh teams, and the simulated clock.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <SDL_image.h>

#include "game/clock.h"
#include "render/camera.h"
#include "level_fixture.h"
#include "shell/settings.h"
#include "shell/ticks.h"
#include "units/team.h"

// The game folder's image at a path under "textures/", in the screen's format with magenta
// see-through when asked, as start-up loads it; NULL when the file is missing.
inline SDL_Surface *loadGameArt(const std::string &path, int colourKey = 1) {
    std::string file = std::string(TOLLMARSH_GAME_DIR) + "/textures/" + path;
    if (!std::filesystem::exists(file)) return nullptr;
    SDL_Surface *loaded = IMG_Load(file.c_str());
    if (!loaded) return nullptr;
    SDL_Surface *image = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    if (image && colourKey) SDL_SetColorKey(image, SDL_SRCCOLORKEY, SDL_MapRGB(image->format, 255, 0, 255));
    return image;
}

// Tick count at which every world test starts.
const Uint32 WORLD_TEST_START_TICKS = 100000;

struct WorldFixture : LevelFixture {
    std::vector<SDL_Surface **> filledSlots;

    WorldFixture() {
        loadSettings();  // no "config.txt" in the fixture's folder: the defaults
        useSimulatedClock(WORLD_TEST_START_TICKS);
        gPausedTime = 0;
        updateGameClock();
        fillUnitImages();
        for (int i = 0; i < gTeamCount; i++) gTeams[i].init(i, 1);
        gTeams[TEAM_PLAYER].aiActive = 0;
        gCamera = {0, 0, 320, 240};
        srand(1);
    }

    ~WorldFixture() {
        teardownLevel();
        for (SDL_Surface **slot : filledSlots) {
            if (*slot) SDL_FreeSurface(*slot);
            *slot = nullptr;
        }
        useRealClock();
    }

    void fill(SDL_Surface **slot, int w, int h, Uint8 r = 160, Uint8 g = 160, Uint8 b = 160) {
        *slot = makeSurface(w, h, r, g, b);
        filledSlots.push_back(slot);
    }

    void fillUnitImages() {
        for (int facing = 0; facing < 4; facing++) {
            fill(&gPlayerTankImages[facing], 20, 20, 0, 120, 0);
            fill(&gPlayerTankDamagedImages[facing], 20, 20, 200, 0, 0);
            fill(&gEnemyTankImages[facing], 20, 20, 120, 0, 0);
            fill(&gEnemyTankDamagedImages[facing], 20, 20, 200, 0, 0);
            fill(&gAircraftImages[facing], 24, 24, 0, 0, 120);
        }
        fill(&gInfantryImage, 10, 12, 0, 90, 0);
        fill(&gInfantryDamagedImage, 10, 12, 90, 0, 0);
        for (SDL_Surface *&tower : gTowerImages) fill(&tower, 20, 20, 90, 90, 0);
        fill(&gPlasmaImages[0], 4, 8);
        fill(&gPlasmaImages[1], 8, 4);
        fill(&gMissileImages[0], 4, 10);
        fill(&gMissileImages[1], 10, 4);
        fill(&gBeamImage, 6, 6);
        for (SDL_Surface *&mine : gMineImages) fill(&mine, 6, 6);
        fill(&gRocketImages[0], 6, 10);
        fill(&gRocketImages[1], 10, 6);
        fill(&gRepairShotImages[0], 4, 8);
        fill(&gRepairShotImages[1], 8, 4);
        SDL_Surface **buildingSets[] = {gCitadelImages, gPowerStationImages, gTankBuildingImages,
                                        gInfantryBuildingImages, gAircraftBuildingImages};
        for (SDL_Surface **set : buildingSets)
            for (int team = 0; team < 2; team++) fill(&set[team], 40, set == gCitadelImages ? 48 : 40, 100, 100, 140);
        for (SDL_Surface *&frame : gExplosionFrames) fill(&frame, 20, 20, 250, 150, 0);
        for (SDL_Surface *&frame : gSmokeFrames) fill(&frame, 8, 8, 90, 90, 90);
        for (SDL_Surface *&frame : gTrailFrames) fill(&frame, 5, 5, 120, 120, 120);
        for (SDL_Surface *&frame : gHealthRegenFrames) fill(&frame, 20, 20, 0, 250, 0);
        for (SDL_Surface *&frame : gBuildingRepairFrames) fill(&frame, 40, 40, 0, 250, 0);
        for (SDL_Surface *&frame : gSpawnFrames) fill(&frame, 24, 24, 250, 250, 250);
        fill(&gCreditBarImage, 76, 16);
        fill(&gWeaponBarImage, 50, 12);
        for (SDL_Surface *&bar : gHealthBarImages) fill(&bar, 102, 12);
        fill(&gHealthFillImage, 100, 10, 0, 200, 0);
        for (auto &pair : gStockBarImages)
            for (SDL_Surface *&bar : pair) fill(&bar, 56, 22);
        fill(&gBuildBarImage, 320, 70);
        fill(&gPauseBox, 120, 110, 40, 60, 40);
    }

    // Puts the game folder's image (a path under "textures/") in the slot instead of the plain
    // surface, for screenshots that show what a player sees; a missing file keeps the surface.
    void useGameArt(SDL_Surface **slot, const std::string &path, int colourKey = 1) {
        bool known = false;
        for (SDL_Surface **filled : filledSlots) known = known || filled == slot;
        if (*slot && !known) return;  // a slot someone else owns
        SDL_Surface *image = loadGameArt(path, colourKey);
        if (!image) return;
        if (*slot) SDL_FreeSurface(*slot);
        if (!known) filledSlots.push_back(slot);
        *slot = image;
    }

    // Advances the simulated clock and takes the game time, as a frame of play does.
    void passMs(Uint32 ms) {
        advanceSimulatedClock(ms);
        updateGameClock();
    }
};
