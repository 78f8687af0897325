// Shared fixtures for the unit tests.
#pragma once

#include <string>

// A fresh working directory for the life of a test; the previous one comes back afterwards.
struct TempDir {
    std::string path;
    std::string previous;
    TempDir();
    ~TempDir();
};

void writeFile(const std::string &name, const std::string &contents);
std::string readFile(const std::string &name);

struct SDL_Surface;

// Opens SDL's video (the dummy driver in tests) and a 320x240x16 screen as gScreen, once per
// test program. Returns gScreen.
SDL_Surface *openTestScreen();

// Opens the real fonts from Debian's packages as the game's three fonts, once per test program.
void openTestFonts();

// A 16-bit surface in the screen's format, filled black.
SDL_Surface *makeScreenSurface(int w, int h);

// The 16-bit pixel at (x, y).
unsigned pixelAt(SDL_Surface *surface, int x, int y);
