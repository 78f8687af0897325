// What every fuzz target needs: a scratch working directory and a quiet console.
#include "fuzz_support.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/startup.h"

void enterScratchDirectory() {
    char pattern[] = "/tmp/tollmarsh-fuzz-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) abort();
    mkdir("levels", 0755);
    if (!freopen("/dev/null", "w", stdout)) abort();
}

void openDummyScreen() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) abort();
    gScreen = SDL_SetVideoMode(320, 240, 16, 0);
    // Like the match runner, draw the loading screens without presenting them: presentation is
    // the platform's work, and most of what a fuzzing run would otherwise spend its time on.
    setPresentation(0);
    // The loading screen draws the level's name.
    if (TTF_Init() != 0) abort();
    const char *font = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    gFontNeuropol = TTF_OpenFont(font, 12);
    gFontArial11 = TTF_OpenFont(font, 11);
    gFontArial12 = TTF_OpenFont(font, 12);
    if (!gFontNeuropol || !gFontArial11 || !gFontArial12) abort();
    for (auto &row : gTileImages)
        for (SDL_Surface *&image : row) image = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 40, 16, 0xF800, 0x07E0, 0x001F, 0);
    // Set-up creates the two commander tanks.
    SDL_Surface **tankSets[] = {gPlayerTankImages, gPlayerTankDamagedImages, gEnemyTankImages, gEnemyTankDamagedImages};
    for (SDL_Surface **set : tankSets)
        for (int facing = 0; facing < 4; facing++)
            set[facing] = SDL_CreateRGBSurface(SDL_SWSURFACE, 20, 20, 16, 0xF800, 0x07E0, 0x001F, 0);
}

void writeInput(const char *name, const uint8_t *data, size_t size) {
    FILE *file = fopen(name, "wb");
    if (!file) abort();
    if (size) fwrite(data, 1, size, file);
    fclose(file);
}

void answerMissingImages() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    // The ground and at most ten custom graphics can be missing, two messages each.
    for (int i = 0; i < 2 * 11; i++) {
        SDL_Event press = SDL_Event();
        press.type = SDL_JOYBUTTONDOWN;
        press.jbutton.type = SDL_JOYBUTTONDOWN;
        press.jbutton.button = BUTTON_B;
        press.jbutton.state = SDL_PRESSED;
        SDL_PushEvent(&press);
    }
}
