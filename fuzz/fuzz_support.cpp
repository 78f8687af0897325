// What every fuzz target needs: a scratch working directory and a quiet console.
#include "fuzz_support.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "shell/assets.h"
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
    for (auto &row : gTileImages)
        for (SDL_Surface *&image : row) image = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 40, 16, 0xF800, 0x07E0, 0x001F, 0);
}

void writeInput(const char *name, const uint8_t *data, size_t size) {
    FILE *file = fopen(name, "wb");
    if (!file) abort();
    if (size) fwrite(data, 1, size, file);
    fclose(file);
}
