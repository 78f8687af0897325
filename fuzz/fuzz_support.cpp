// What every fuzz target needs: a scratch working directory and a quiet console.
#include "fuzz_support.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/startup.h"

namespace {

char gScratch[] = "/dev/shm/tollmarsh-fuzz-XXXXXX";

int removeEntry(const char *path, const struct stat *, int, struct FTW *) { return remove(path); }

// A run leaves nothing behind: the scratch directory lives in shared memory, which a machine
// running the tests many times a day would otherwise slowly fill.
void removeScratchDirectory() {
    if (chdir("/") == 0) nftw(gScratch, removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

void enterScratchDirectory() {
    // In memory where the system offers it: every input is written to a file the reader opens.
    if (access("/dev/shm", W_OK) != 0) strcpy(gScratch, "/tmp/tollmarsh-fuzz-XXXXXX");  // shorter: fits
    if (!mkdtemp(gScratch) || chdir(gScratch) != 0) abort();
    atexit(removeScratchDirectory);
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
    // The images the seeds name, so that most inputs set a level up instead of stopping at the
    // loader's messages for a missing file (a mutated name still takes that path). Small: their
    // conversion to the screen's format is the slow generic one, and any size serves the reader.
    const struct {
        const char *name;
        int side;
    } images[] = {{"g", 16}, {"none.png", 16}, {"a", 8}, {"b", 8}};
    for (const auto &image : images) {
        SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, image.side, image.side, 16, 0xF800, 0x07E0, 0x001F, 0);
        if (!surface) abort();
        SDL_FillRect(surface, nullptr, 0x39E7);
        SDL_SaveBMP(surface, image.name);
        SDL_FreeSurface(surface);
    }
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
    for (int i = 0; i < 2 * 11; i++) consoleQueueButton(BUTTON_B, 1);
}
