// Shared set-up for the level tests: a dummy screen, tile images of known sizes, a clean world.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "path/path_search.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "test_support.h"
#include "world/level.h"
#include "world/level_seams.h"
#include "world/tiles.h"

// Opens the dummy screen once, and the fonts where the system has them, so that loading
// screens and lines can be drawn.
inline void openTestScreen() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_Init(SDL_INIT_VIDEO);
    if (!gScreen) gScreen = SDL_SetVideoMode(320, 240, 16, 0);
    if (!TTF_WasInit()) TTF_Init();
    const char *font = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    if (!gFontNeuropol) gFontNeuropol = TTF_OpenFont(font, 12);
    if (!gFontArial11) gFontArial11 = TTF_OpenFont(font, 11);
    if (!gFontArial12) gFontArial12 = TTF_OpenFont(font, 12);
}

inline SDL_Surface *makeSurface(int w, int h, Uint8 r = 200, Uint8 g = 200, Uint8 b = 200) {
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
    return surface;
}

// A temp working directory with "levels/", the tile image table filled with surfaces of known
// sizes, and every world list empty before and after.
struct LevelFixture {
    TempDir dir;

    explicit LevelFixture(int tileSize = 40) {
        openTestScreen();
        mkdir("levels", 0755);
        teardownLevel();
        gLevel = Level{};
        gLevelSeams = LevelSeams{};
        for (auto &row : gTileImages)
            for (SDL_Surface *&image : row) image = nullptr;
        gTileImages[TILE_NONE][0] = makeSurface(12, 12);
        for (int variant = 0; variant < 2; variant++) {
            gTileImages[TILE_WALL][variant] = makeSurface(tileSize, tileSize);
            gTileImages[TILE_ROCK][variant] = makeSurface(tileSize, tileSize);
        }
        gTileImages[TILE_HOME_BASE][0] = makeSurface(tileSize, tileSize, 220, 200, 0);
        gTileImages[TILE_BUILDING_BASE][0] = makeSurface(tileSize, tileSize, 120, 120, 120);
        for (int variant = 0; variant < 6; variant++) gTileImages[TILE_ROAD][variant] = makeSurface(tileSize, tileSize);
        gTileImages[TILE_WATER][0] = makeSurface(tileSize, tileSize, 0, 0, 200);
    }

    ~LevelFixture() {
        teardownLevel();
        gLevel = Level{};
        gLevelSeams = LevelSeams{};
        for (auto &row : gTileImages)
            for (SDL_Surface *&image : row) {
                if (image) SDL_FreeSurface(image);
                image = nullptr;
            }
    }
};

// Gives a tile image slot another size, freeing the surface it held.
inline void setTileImage(int kind, int variant, SDL_Surface *image) {
    if (gTileImages[kind][variant]) SDL_FreeSurface(gTileImages[kind][variant]);
    gTileImages[kind][variant] = image;
}

// The header of a level file up to and including "Map_Tile_Cords:".
inline std::string levelHeader(const std::string &name = "Test", int width = 1000, int height = 800) {
    return "/ test level / Level_Name: " + name + " Win_Points: 5 Base_Dir: ./ground.bmp Level_Size: " +
           std::to_string(width) + " " + std::to_string(height) +
           " Enemy_Starting_Cords: 900 700 Player_Starting_Cords: 40 40 Map_Tile_Cords:\n";
}

inline int countTiles() {
    int count = 0;
    for (const Tile *tile = gTiles; tile; tile = tile->next) count++;
    return count;
}

inline int countSpawners() {
    int count = 0;
    for (const LevelSpawner *spawner = gLevelSpawners; spawner; spawner = spawner->next) count++;
    return count;
}

inline Tile *tileAt(int index) {
    Tile *tile = gTiles;
    while (tile && index-- > 0) tile = tile->next;
    return tile;
}
