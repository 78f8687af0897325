// tollmarsh-levelshot: a picture of whole levels as the game draws them, at half size, for the
// README. Each level is started headless and played for a moment with nobody giving orders, so
// that the Citadels owned at the start stand finished and the spawners' first units are out; then
// the view is moved over the level screen by screen and the pieces are put together.
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>

#include "game/clock.h"
#include "game/play.h"
#include "headless/headless.h"
#include "render/camera.h"
#include "render/compositor.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "world/level.h"

namespace {

const int VIEW_W = 320;               // px of the screen
const int VIEW_H = 240;
const int SETTLE_FRAMES = 160;        // frames of 16 ms: longer than a Citadel takes to build
const int SCALE = 2;                  // level px per picture px
const int LAYERS = 4;

struct Rgb {
    unsigned char r, g, b;
};

// The screen's pixel at (x, y) as 8-bit RGB.
Rgb screenPixel(SDL_Surface *screen, int x, int y) {
    const Uint8 *row = static_cast<const Uint8 *>(screen->pixels) + y * screen->pitch;
    Uint32 pixel = 0;
    switch (screen->format->BytesPerPixel) {
    case 2: pixel = reinterpret_cast<const Uint16 *>(row)[x]; break;
    case 4: pixel = reinterpret_cast<const Uint32 *>(row)[x]; break;
    default: pixel = row[x * 3] | row[x * 3 + 1] << 8 | row[x * 3 + 2] << 16; break;
    }
    Rgb rgb;
    SDL_GetRGB(pixel, screen->format, &rgb.r, &rgb.g, &rgb.b);
    return rgb;
}

int writePng(const std::string &path, int w, int h, const std::vector<Rgb> &pixels) {
    FILE *file = fopen(path.c_str(), "wb");
    if (!file) {
        perror(path.c_str());
        return 1;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        fprintf(stderr, "%s could not be written\n", path.c_str());
        return 1;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < h; y++)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[(size_t)y * w]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(file);
    return 0;
}

// The level in play, drawn screen by screen into a half-size picture (every second pixel).
std::vector<Rgb> drawLevel(int *outW, int *outH) {
    int w = gLevel.width / SCALE, h = gLevel.height / SCALE;
    std::vector<Rgb> picture((size_t)w * h);
    SDL_Surface *ground = gLevel.ground;
    for (int top = 0; top < gLevel.height; top += VIEW_H)
        for (int left = 0; left < gLevel.width; left += VIEW_W) {
            // The last screens of a row or column stand against the level's edge, as the camera does.
            int x0 = std::min(left, gLevel.width - VIEW_W), y0 = std::min(top, gLevel.height - VIEW_H);
            gCamera = {(Sint16)x0, (Sint16)y0, VIEW_W, VIEW_H};
            SDL_FillRect(gScreen, nullptr, 0);
            if (ground && ground->w > 0 && ground->h > 0) {
                // The ground surface repeats with its own period, whatever the level's size.
                for (int gy = -(y0 % ground->h); gy < VIEW_H; gy += ground->h)
                    for (int gx = -(x0 % ground->w); gx < VIEW_W; gx += ground->w)
                        blitAt((Sint16)gx, (Sint16)gy, ground, gScreen, nullptr);
            }
            for (int layer = 0; layer < LAYERS; layer++) drawLayer(layer);
            if (SDL_MUSTLOCK(gScreen) && SDL_LockSurface(gScreen) < 0) continue;
            for (int y = 0; y < VIEW_H; y += SCALE)
                for (int x = 0; x < VIEW_W; x += SCALE) {
                    int px = (x0 + x) / SCALE, py = (y0 + y) / SCALE;
                    if (px < w && py < h) picture[(size_t)py * w + px] = screenPixel(gScreen, x, y);
                }
            if (SDL_MUSTLOCK(gScreen)) SDL_UnlockSurface(gScreen);
        }
    *outW = w;
    *outH = h;
    return picture;
}

}  // namespace

int main(int argc, char **argv) {
    std::string gameDir = ".", outDir = ".";
    std::vector<std::string> levels;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--game" && i + 1 < argc) gameDir = argv[++i];
        else if (arg == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (!arg.empty() && arg[0] != '-') levels.push_back(arg);
        else {
            fputs("usage: tollmarsh-levelshot [--game DIR] [--out DIR] LEVEL.map...\n", stderr);
            return 2;
        }
    }
    if (levels.empty()) {
        fputs("usage: tollmarsh-levelshot [--game DIR] [--out DIR] LEVEL.map...\n", stderr);
        return 2;
    }
    // The pictures land where the caller stands, not in the game folder the levels run in.
    if (outDir[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here)) outDir = std::string(here) + "/" + outDir;
    }
    // The game's console lines go to standard error.
    fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    HeadlessOptions headless = {gameDir.c_str(), 0, 0, 0, nullptr};
    if (startHeadless(headless) != 0) return 2;
    int failed = 0;
    for (const std::string &level : levels) {
        snprintf(gChosenLevelFile, sizeof gChosenLevelFile, "%s", level.c_str());
        gSettings.ai = 1;  // nobody moves: the picture shows the level as it starts
        LevelSession session;
        if (beginLevelSession(&session) != 0) {
            fprintf(stderr, "%s could not be loaded\n", level.c_str());
            failed = 1;
            continue;
        }
        for (int frame = 0; frame < SETTLE_FRAMES; frame++) runLevelFrame(&session);
        int w = 0, h = 0;
        std::vector<Rgb> picture = drawLevel(&w, &h);
        std::string name = level.substr(0, level.rfind('.'));
        failed |= writePng(outDir + "/" + name + ".png", w, h, picture);
        teardownLevel();
    }
    closeHeadless();
    return failed;
}
