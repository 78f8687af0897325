// The game brought up and down for the headless tools.
#include "headless/headless.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include "game/campaign.h"
#include "path/path_search.h"
#include "platform/console.h"
#include "render/floating_text.h"
#include "render/minimap.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/message_box.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/ticks.h"
#include "units/spawner.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "world/building.h"
#include "world/effects.h"
#include "world/level.h"
#include "world/tiles.h"

namespace {

// Handed to useSimulatedClock once initSystem has succeeded, so game time in the headless tools
// begins at 1000 ms rather than at zero.
const Uint32 CLOCK_START_MS = 1000;
const int FRAME_RATE = 60;  // with the frame cap on, a frame lasts 16 ms of simulated time

}  // namespace

// Returns 1 if the folder cannot be entered or if the platform or the game data fails to come up.
// The chdir comes first so that every relative path below, the settings file included, resolves
// inside the game folder. The values loaded from that file are then overwritten one field at a
// time, so only the fields not set here keep their loaded values.
int startHeadless(const HeadlessOptions &options) {
    if (chdir(options.gameDir) != 0) {
        perror(options.gameDir);
        return 1;
    }
    // The overwrite flag 1 replaces any driver already set in the environment: audio always gets
    // the dummy driver, video only when nothing is presented.
    if (!options.present) setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setPresentation(options.present);
    consoleUseWindow(1);
    loadSettings();
    gSettings.playerAi = 1;
    gSettings.frameCap = 1;
    gSettings.frameRate = FRAME_RATE;
    gSettings.cheat = options.cheat;
    gSettings.difficulty = options.difficulty;
    gSettings.ai = 0;
    gSettings.debug = 0;
    gSettings.showFps = 0;
    gSettings.excludeLayer = 0;
    gSettings.collision = 1;
    gSettings.sdlType = 0;
    if (initSystem() != 0) return 1;
    useSimulatedClock(CLOCK_START_MS);
    if (initGame() != 0) {
        fputs("the game folder's data could not be loaded\n", stderr);
        return 1;
    }
    // When given, upgrades must hold UPGRADE_CLASS_COUNT values; they replace the upgrade levels
    // of the loaded profile.
    if (options.upgrades)
        for (int i = 0; i < UPGRADE_CLASS_COUNT; i++) gProfile.upgradeLevels[i] = options.upgrades[i];
    gProfile.campaignMode = 0;
    return 0;
}

void closeHeadless() {
    teardownLevel();
    freeTrackedImages();
    freeSounds();
    Mix_CloseAudio();
    closeFonts();
    // Closed apart from closeFonts and then set to null, so a later check of the pointer sees the
    // font gone.
    if (gFontArial12) TTF_CloseFont(gFontArial12);
    gFontArial12 = nullptr;
    TTF_Quit();
    SDL_Quit();
}

// A list whose head is still non-null counts once, however many entries remain in it; a result of
// 0 means every listed head was cleared.
int reportLeftovers() {
    struct {
        const char *name;
        const void *head;
    } lists[] = {
        {"units", gUnits},
        {"bullets", gBullets},
        {"buildings", gBuildings},
        {"effects", gEffects},
        {"spawners", gSpawners},
        {"sectors", gSectors},
        {"tiles", gTiles},
        {"destructible tiles", gDestructibleTiles},
        {"path requests", gPathRequests},
        {"node states", gNodeStates},
        {"search trace", gSearchTrace},
        {"message boxes", gMessageBoxes},
        {"floating texts", gFloatingTexts},
        {"mini-map", gMiniMap},
        {"ground", gLevel.ground},
        {"path nodes", gPathGraph.nodes},
        {"path edges", gPathGraph.edges},
        {"the player's tank", gPlayer},
    };
    int left = 0;
    for (const auto &list : lists)
        if (list.head) {
            printf("inconsistency: %s still there after the teardown\n", list.name);
            left++;
        }
    return left;
}
