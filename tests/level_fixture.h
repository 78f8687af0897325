// Shared set-up for the level tests: a dummy screen, tile images of known sizes, a clean world.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "path/path_search.h"
#include "platform/console.h"
#include "screen_fixture.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "test_support.h"
#include "world/level.h"
#include "units/spawner.h"
#include "world/tiles.h"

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
        openTestFonts();
        flushEvents();
        mkdir("levels", 0755);
        SDL_Surface *ground = makeSurface(80, 80, 90, 140, 60);
        SDL_SaveBMP(ground, "ground.bmp");
        SDL_FreeSurface(ground);
        teardownLevel();
        gLevel = Level{};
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
        flushEvents();
        teardownLevel();
        gLevel = Level{};
        for (auto &row : gTileImages)
            for (SDL_Surface *&image : row) {
                if (image) SDL_FreeSurface(image);
                image = nullptr;
            }
    }
};

// A missing image tells the player in two messages, each waiting for B: queue the presses for
// that many missing images (spare presses are dropped with the fixture).
inline void allowMissingImages(int count) {
    for (int i = 0; i < 2 * count; i++) pushPress(BUTTON_B);
}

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
    for (const Spawner *spawner = gSpawners; spawner; spawner = spawner->next) count++;
    return count;
}

inline Tile *tileAt(int index) {
    Tile *tile = gTiles;
    while (tile && index-- > 0) tile = tile->next;
    return tile;
}
