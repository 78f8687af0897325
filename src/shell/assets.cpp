// Loading of fonts, images and sounds.
#include "shell/assets.h"

#include <cstdio>

#include <SDL_ttf.h>

#include "shell/draw.h"

SDL_Surface *gTileImages[TILE_IMAGE_KINDS][TILE_IMAGE_VARIANTS];

namespace {
const int FONT_LOAD_FAILED = 999;
}

int loadAssets() {
    puts("Setting up fonts");
    gFontNeuropol = TTF_OpenFont("./fonts/neuropol.ttf", 12);
    if (!gFontNeuropol) return FONT_LOAD_FAILED;
    gFontArial11 = TTF_OpenFont("./fonts/Arial.ttf", 11);
    if (!gFontArial11) return FONT_LOAD_FAILED;
    gFontArial12 = TTF_OpenFont("./fonts/Arial.ttf", 12);
    if (!gFontArial12) return FONT_LOAD_FAILED;
    puts("Font images loaded.");
    return 0;
}

int loadSounds() { return 0; }

void freeTrackedImages() {}

void closeFonts() {
    // The 12-point Arial stays open, as it always has; the process ends right after.
    if (gFontNeuropol) TTF_CloseFont(gFontNeuropol);
    if (gFontArial11) TTF_CloseFont(gFontArial11);
    gFontNeuropol = nullptr;
    gFontArial11 = nullptr;
}
