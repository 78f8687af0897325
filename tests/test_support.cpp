// Shared fixtures for the unit tests.
#include "test_support.h"

#include <unistd.h>
#include <cstdlib>
#include <string>

TempDir::TempDir() {
    // `mkdtemp` fills in the Xs in place, so the pattern must be a writable array and not a string
    // literal.
    char pattern[] = "/tmp/tollmarsh-test-XXXXXX";
    char *made = mkdtemp(pattern);
    path = made ? made : "/tmp";
    char here[4096];
    // The old working directory is kept so the destructor can go back to it.
    if (getcwd(here, sizeof here)) previous = here;
    if (chdir(path.c_str()) != 0) perror("chdir");
}

TempDir::~TempDir() {
    // Leaves the temporary directory before removing it, so the process is not left in a deleted
    // directory.
    if (!previous.empty() && chdir(previous.c_str()) != 0) perror("chdir");
    std::string command = "rm -rf '" + path + "'";
    if (system(command.c_str()) != 0) perror("rm");
}

void writeFile(const std::string &name, const std::string &contents) {
    // Binary mode writes the bytes unchanged. If the file cannot be opened, nothing is written and
    // no error is reported.
    FILE *file = fopen(name.c_str(), "wb");
    if (!file) return;
    fwrite(contents.data(), 1, contents.size(), file);
    fclose(file);
}

std::string readFile(const std::string &name) {
    FILE *file = fopen(name.c_str(), "rb");
    // An unopenable file reads as an empty string, the same as an empty file.
    if (!file) return "";
    std::string contents;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, n);
    fclose(file);
    return contents;
}

#include <SDL.h>
#include <SDL_ttf.h>

#include "shell/draw.h"
#include "shell/startup.h"

SDL_Surface *openTestScreen() {
    // The screen is opened once and then reused by every later call.
    if (gScreen) return gScreen;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    gScreen = SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE);
    return gScreen;
}

void openTestFonts() {
    // Fonts are opened once: a loaded Neuropol font means all three are already set.
    if (gFontNeuropol) return;
    if (!TTF_WasInit()) TTF_Init();
    gFontNeuropol = TTF_OpenFont("/usr/share/fonts/truetype/play/Play-Regular.ttf", 12);
    gFontArial11 = TTF_OpenFont("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 11);
    gFontArial12 = TTF_OpenFont("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 12);
    // As the game's loader sets them.
    TTF_SetFontHinting(gFontNeuropol, TTF_HINTING_MONO);
    TTF_SetFontHinting(gFontArial11, TTF_HINTING_MONO);
    TTF_SetFontHinting(gFontArial12, TTF_HINTING_MONO);
}

SDL_Surface *makeScreenSurface(int w, int h) {
    SDL_PixelFormat *f = openTestScreen()->format;
    // Uses the screen's colour masks, so pixel values on this surface match those of the screen.
    // It starts filled with 0.
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, f->Rmask, f->Gmask, f->Bmask, 0);
    SDL_FillRect(surface, nullptr, 0);
    return surface;
}

unsigned pixelAt(SDL_Surface *surface, int x, int y) {
    // Rows are stepped by `pitch` in bytes, since a row can be longer than `w` pixels, and then
    // indexed as 16-bit pixels.
    const Uint8 *row = static_cast<const Uint8 *>(surface->pixels) + y * surface->pitch;
    return reinterpret_cast<const Uint16 *>(row)[x];
}
