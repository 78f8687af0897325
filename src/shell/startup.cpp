// Program start-up, from the settings file to the main menu, and the shutdown that ends it.
#include "shell/startup.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include "game/campaign.h"
#include "game/high_scores.h"
#include "game/play.h"
#include "menus/dialogs.h"
#include "menus/main_menu.h"
#include "platform/console.h"
#include "render/camera.h"
#include "render/hud.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "units/unit.h"
#include "world/level.h"

SDL_Surface *gScreen;
SDL_Joystick *gJoystick;

namespace {

// Closes what initSystem opened before it failed, in reverse order.
void closeSystem() {
    if (gJoystick) SDL_JoystickClose(gJoystick);
    gJoystick = nullptr;
    // Mix_QuerySpec is non-zero only while the mixer is open, so the audio is closed only when
    // Mix_OpenAudio had succeeded.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_CloseAudio();
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
}

}  // namespace

int initSystem() {
    // Seeded from the wall clock before anything else, so the game's random values differ from run
    // to run.
    srand((unsigned)time(nullptr));
    if (SDL_Init(SDL_INIT_EVERYTHING) == -1) {
        puts("SDL coudnt initialize.");
        return 1;
    }
    if (TTF_Init() == -1) {
        puts("Fonts coudnt initialize.");
        return 1;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 256) == -1) {
        puts("Audio coudnt initialize.");
        return 1;
    }
    gJoystick = SDL_JoystickOpen(0);
    // An sdlType of 1 asks for a double-buffered hardware surface; any other value asks for a
    // plain fullscreen mode.
    Uint32 flags = gSettings.sdlType == 1 ? (SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN) : SDL_FULLSCREEN;
    gScreen = SDL_SetVideoMode(320, 240, 16, consoleVideoFlags(flags));
    SDL_ShowCursor(SDL_DISABLE);
    if (!gScreen) {
        puts("coudnt create screen.");
        return 1;
    }
    consoleWindowOpened();
    puts((gScreen->flags & SDL_HWSURFACE) ? "Hardware surface" : "Software surface");
    // This is registered only after every step has succeeded, so any later exit still shuts the
    // media layer down.
    atexit(SDL_Quit);
    return 0;
}

int initGame() {
    // Each loader runs only if the one before it returned 0, and the first non-zero code is
    // returned unchanged.
    int code = loadAssets();
    if (code != 0) return code;
    code = loadSounds();
    if (code != 0) return code;
    initUnitUpgradeTables();
    selectMainCampaign();
    loadOrCreateHighScores();
    initMainCampaign();
    resetWorldState();
    initProfile(&gProfile);  // after loadSettings: it takes the campaign-mode setting
    // The ground view and the camera take the 320x240 size of the video mode opened in initSystem.
    gGroundView = {0, 0, 320, 240};
    gCamera.w = 320;
    gCamera.h = 240;
    initHud();
    return 0;
}

int shutdownGame() {
    puts("Shutting down");
    // The screen is cleared to black and shown before the slower teardown begins.
    SDL_FillRect(gScreen, nullptr, SDL_MapRGB(gScreen->format, 0, 0, 0));
    presentScreen();
    puts("saving options");
    saveSettings();
    puts("Freeing images");
    freeTrackedImages();
    teardownLevel();
    // The chunks are freed while the mixer is still open, before Mix_CloseAudio.
    freeSounds();
    Mix_CloseAudio();
    puts("Closing joystick");
    if (gJoystick) SDL_JoystickClose(gJoystick);
    gJoystick = nullptr;
    puts("Closing font");
    closeFonts();
    puts("Quitting SDL");
    SDL_Quit();
    // File system buffers are flushed so that the settings saved above reach storage before
    // control is handed off.
    sync();
    puts("Shutdown complete");
    fflush(stdout);
    consoleHandOff();
    return 0;
}

int runGame() {
    puts("Tollmarsh Start:");
    puts("loading config");
    // The settings must be read before initSystem, because sdlType chooses the video flags.
    loadSettings();
    puts("init system");
    if (initSystem() != 0) {
        // Nothing can be drawn or played without the platform: close what opened and stop.
        closeSystem();
        fflush(stdout);
        return 1;
    }
    puts("setup debug file");
    puts("init game");
    int code = initGame();
    // Zero, and any negative code, lead to the menu; positive codes end in an error message.
    if (code <= 0) {
        // The unscaled setting, as the game has always started; the volume buttons scale it.
        Mix_VolumeMusic(gSettings.volume);
        Mix_Volume(-1, gSettings.volume);
        puts("Game menu");
        mainMenu();
    } else if (code == ASSET_FONT_FAILED) {
        puts("Error loading fonts");
    } else {
        showModalMessage("Loading files error");
    }
    // Every path past a successful initSystem ends here, load failures included, and the run
    // reports 0.
    shutdownGame();
    return 0;
}
