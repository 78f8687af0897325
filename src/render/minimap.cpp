// The mini-map: a half-scale picture of the level's ground and tiles, built at set-up, and its
// full-screen scrolling view.
#include "render/minimap.h"

#include <cstdio>

#include "menus/screen_loop.h"
#include "platform/console.h"
#include "render/camera.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "shell/ticks.h"
#include "world/level.h"

SDL_Surface *gMiniMap;

namespace {

const int MINIMAP_STEP = 2;          // source px per mini-map px
const int VIEW_W = 320;              // px of the view, in mini-map px
const int VIEW_H = 240;
const int SCROLL_PX = 2;             // mini-map px per pass while a direction is held
const Uint32 RELEASE_WAIT_MS = 100;  // after a release, as every screen loop waits
const int OUTLINE_W = 317;           // px of the black frame around the view
const int OUTLINE_H = 237;
const int OUTLINE_SIZE = 3;          // px of its lines
const Uint8 GROUND_R = 100, GROUND_G = 56, GROUND_B = 32;  // under a ground image that does not reach

SDL_Surface *createScreenFormatSurface(int w, int h) {
    SDL_PixelFormat *format = gScreen->format;
    return SDL_CreateRGBSurface(0, w, h, format->BitsPerPixel, format->Rmask, format->Gmask, format->Bmask,
                                format->Amask);
}

int lockIfNeeded(SDL_Surface *surface) {
    if (!SDL_MUSTLOCK(surface)) return 0;
    return SDL_LockSurface(surface) < 0 ? 1 : 0;
}

void unlockIfNeeded(SDL_Surface *surface) {
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

int clampIndex(long long value, int last) {
    if (value < 0) return 0;
    return value > last ? last : (int)value;
}

SDL_Surface *tileImage(const Tile *tile) {
    if (tile->customImage) return tile->customImage;
    if (tile->kind < 0 || tile->kind >= TILE_IMAGE_KINDS) return nullptr;
    if (tile->variant < 0 || tile->variant >= TILE_IMAGE_VARIANTS) return nullptr;
    return gTileImages[tile->kind][tile->variant];
}

// The whole level at full size: the ground colour, the ground image repeated over it, then every
// tile in list order. Units and buildings are not part of it.
void drawLevelPicture(const Level *level, SDL_Surface *picture) {
    SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, GROUND_R, GROUND_G, GROUND_B));
    SDL_Surface *ground = level->ground;
    if (ground && ground->w > 0 && ground->h > 0) {
        for (int x = 0; x < level->width; x += ground->w)
            for (int y = 0; y < level->height; y += ground->h) blitAt((Sint16)x, (Sint16)y, ground, picture, nullptr);
    }
    for (const Tile *tile = level->tiles; tile; tile = tile->next)
        blitAt(tile->x, tile->y, tileImage(tile), picture, nullptr);
}

// One scroll step of a view coordinate towards its far border, or back towards 0. On a mini-map
// narrower than the view the far border lies below 0, and a step forward goes there.
int stepForward(int value, int farBorder) {
    value += SCROLL_PX;
    return value > farBorder ? farBorder : value;
}

int stepBack(int value) {
    value -= SCROLL_PX;
    return value < 0 ? 0 : value;
}

}  // namespace

int buildMiniMap(Level *level) {
    freeMiniMap();
    if (!level || level->width / MINIMAP_STEP < 1 || level->height / MINIMAP_STEP < 1 ||
        level->width > LEVEL_MAX_SIDE || level->height > LEVEL_MAX_SIDE) {
        printf("No mini-map for a level of %d x %d\n", level ? level->width : 0, level ? level->height : 0);
        return 0;
    }
    SDL_Surface *picture = createScreenFormatSurface(level->width, level->height);
    if (!picture) {
        printf("Could not create the level picture for the mini-map: %s\n", SDL_GetError());
        return 0;
    }
    drawLevelPicture(level, picture);
    Uint32 start = tickCount();
    gMiniMap = shrinkSurfaceHalf(picture, MINIMAP_STEP);
    Uint32 end = tickCount();
    printf("Time taken is %d ms\n", (int)(end - start));
    SDL_FreeSurface(picture);
    return 0;
}

SDL_Surface *shrinkSurfaceHalf(SDL_Surface *src, int step) {
    if (!src || src->w / 2 < 1 || src->h / 2 < 1 || src->format->BytesPerPixel != 2) {
        puts("Could not halve a surface: it is missing, too small or not 16-bit");
        return nullptr;
    }
    SDL_Surface *half = createScreenFormatSurface(src->w / 2, src->h / 2);
    if (!half || half->format->BytesPerPixel != 2) {
        printf("Could not create the halved surface: %s\n", SDL_GetError());
        if (half) SDL_FreeSurface(half);
        return nullptr;
    }
    if (lockIfNeeded(half)) {
        printf("Could not lock the halved surface: %s\n", SDL_GetError());
        SDL_FreeSurface(half);
        return nullptr;
    }
    if (lockIfNeeded(src)) {
        printf("Could not lock the surface to halve: %s\n", SDL_GetError());
        unlockIfNeeded(half);
        SDL_FreeSurface(half);
        return nullptr;
    }
    // Rows through each surface's own pitch: a 16-bit row of odd width is padded.
    const Uint8 *srcPixels = static_cast<const Uint8 *>(src->pixels);
    Uint8 *halfPixels = static_cast<Uint8 *>(half->pixels);
    for (int j = 0; j < half->h; j++) {
        const Uint16 *srcRow = reinterpret_cast<const Uint16 *>(
            srcPixels + (size_t)clampIndex((long long)j * step, src->h - 1) * src->pitch);
        Uint16 *row = reinterpret_cast<Uint16 *>(halfPixels + (size_t)j * half->pitch);
        for (int i = 0; i < half->w; i++) row[i] = srcRow[clampIndex((long long)i * step, src->w - 1)];
    }
    unlockIfNeeded(half);
    unlockIfNeeded(src);
    return half;
}

void viewMiniMap() {
    if (!gMiniMap) return;
    const SDL_Rect saved = gCamera;
    const int mapW = gMiniMap->w, mapH = gMiniMap->h;
    int x = gCamera.x >> 1;  // arithmetic: a camera at -3 gives -2
    int y = gCamera.y >> 1;
    // x keeps the right border first, so a mini-map narrower than the view starts left of 0 and
    // the blit clips it; y keeps the top border first.
    if (x + VIEW_W > mapW) x = mapW - VIEW_W;
    else if (x < 0) x = 0;
    if (y < 0) y = 0;
    else if (y + VIEW_H > mapH) y = mapH - VIEW_H;

    clearEventButton();  // the press that chose "Map" is not taken again
    int dirty = 1;
    int latch = 0;
    for (;;) {
        if (dirty) {
            gCamera = {(Sint16)x, (Sint16)y, VIEW_W, VIEW_H};
            blitAt(0, 0, gMiniMap, gScreen, &gCamera);
            drawRectOutline(0, 0, OUTLINE_W, OUTLINE_H, OUTLINE_SIZE, &gColorBlack);
            presentScreen();
        }
        consolePollMenuEvent(&gEvent);

        // A held direction redraws even at a border, where it no longer moves.
        dirty = 0;
        if (consoleButtonHeld(BUTTON_RIGHT)) {
            x = stepForward(x, mapW - VIEW_W);
            dirty = 1;
        } else if (consoleButtonHeld(BUTTON_LEFT)) {
            x = stepBack(x);
            dirty = 1;
        }
        if (consoleButtonHeld(BUTTON_UP)) {
            y = stepBack(y);
            dirty = 1;
        } else if (consoleButtonHeld(BUTTON_DOWN)) {
            y = stepForward(y, mapH - VIEW_H);
            dirty = 1;
        }

        if (gEvent.type == SDL_JOYBUTTONDOWN && !latch) {
            if (gEvent.jbutton.button == BUTTON_B || gEvent.jbutton.button == BUTTON_X) {
                gCamera = saved;
                return;
            }
            latch = 1;
        } else if (gEvent.type == SDL_JOYBUTTONUP) {
            sleepTicks(RELEASE_WAIT_MS);
            latch = 0;
        }
    }
}

void freeMiniMap() {
    if (gMiniMap) SDL_FreeSurface(gMiniMap);
    gMiniMap = nullptr;
}
