// The mini-map: a half-scale picture of the level's ground and tiles, built at set-up, and its
// full-screen scrolling view.
#include "render/minimap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
// The largest mini-map made, in its own pixels: a level of up to 4096 x 4096 px gets one (the
// campaign's largest is 2560 x 1920). A larger picture would claim more memory than the console
// has for the whole game; such a level plays without a mini-map.
const long MINIMAP_MAX_PIXELS = 2048L * 2048L;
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

// The mini-map is the picture of the whole level (the ground colour, the ground image repeated
// from the level's corner, then every tile in list order, clipped to the level) sampled at every
// second pixel in both directions. It is drawn at half size directly, pixel for pixel the same:
// the level pixel (2i, 2j) becomes the mini-map pixel (i, j), so the ground is sampled once over
// its own repeat and copied along, and each tile image is sampled at the parity of its position.

// The mini-map's pixels are ours: a surface of SDL's would be cleared first, and every pixel of
// this one is drawn anyway.
void *gMiniMapPixels;

SDL_Surface *createMapSurface(int w, int h) {
    const SDL_PixelFormat *format = gScreen->format;
    const int pitch = (w * 2 + 3) & ~3;
    gMiniMapPixels = malloc((size_t)pitch * (size_t)h);
    if (!gMiniMapPixels) return nullptr;
    SDL_Surface *map = SDL_CreateRGBSurfaceFrom(gMiniMapPixels, w, h, 16, pitch, format->Rmask, format->Gmask,
                                                format->Bmask, format->Amask);
    if (!map) {
        free(gMiniMapPixels);
        gMiniMapPixels = nullptr;
    }
    return map;
}

// Frees a map surface, and its pixels when they are ours (a surface put in gMiniMap by other
// means owns its own).
void freeMiniMapSurface(SDL_Surface *map) {
    const int ours = gMiniMapPixels && map->pixels == gMiniMapPixels;
    SDL_FreeSurface(map);
    if (ours) {
        free(gMiniMapPixels);
        gMiniMapPixels = nullptr;
    }
}

Uint16 *rowOf(SDL_Surface *surface, int y) {
    return reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(surface->pixels) + (size_t)y * surface->pitch);
}

int sameFormat(const SDL_PixelFormat *a, const SDL_PixelFormat *b) {
    return a->BytesPerPixel == b->BytesPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask && a->Amask == b->Amask;
}

// A surface whose blit is a plain copy into the map: the map's format, neither key nor alpha.
int copiesPlainly(const SDL_Surface *surface, const SDL_Surface *map) {
    return sameFormat(surface->format, map->format) && !(surface->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA));
}

// How one ground cell of the level picture looks: the ground colour with the ground image blitted
// over it, in the map's format. NULL when it cannot be made.
SDL_Surface *groundCell(SDL_Surface *ground, SDL_Surface *map, Uint32 groundColour) {
    const SDL_PixelFormat *format = map->format;
    SDL_Surface *cell = SDL_CreateRGBSurface(0, ground->w, ground->h, format->BitsPerPixel, format->Rmask,
                                             format->Gmask, format->Bmask, format->Amask);
    if (!cell) return nullptr;
    SDL_FillRect(cell, nullptr, groundColour);
    blitAt(0, 0, ground, cell, nullptr);
    return cell;
}

// dst[i] = src[2 i] for i below count: eight at a time where the compiler has vectors.
void takeEvenPixels(Uint16 *dst, const Uint16 *src, int count) {
    int i = 0;
#if defined(__has_builtin)
#if __has_builtin(__builtin_shufflevector)
    typedef Uint16 Pixels8 __attribute__((vector_size(16)));
    for (; i + 8 <= count; i += 8) {
        Pixels8 low, high;
        memcpy(&low, src + 2 * i, sizeof low);
        memcpy(&high, src + 2 * i + 8, sizeof high);
        Pixels8 even = __builtin_shufflevector(low, high, 0, 2, 4, 6, 8, 10, 12, 14);
        memcpy(dst + i, &even, sizeof even);
    }
#endif
#endif
    for (; i < count; i++) dst[i] = src[2 * i];
}

int lockBoth(SDL_Surface *a, SDL_Surface *b) {
    if (lockIfNeeded(a)) return 1;
    if (lockIfNeeded(b)) {
        unlockIfNeeded(a);
        return 1;
    }
    return 0;
}

// Fills the map with the ground: the cell sampled over one repeat of the sampled ground (half the
// cell's size on an even side, the whole side on an odd one), then copied along every row and
// down the rows. 0, or 1 when a surface could not be made or locked.
int drawGround(SDL_Surface *map, SDL_Surface *ground, Uint32 groundColour) {
    if (!ground || ground->w <= 0 || ground->h <= 0) {
        SDL_FillRect(map, nullptr, groundColour);
        return 0;
    }
    SDL_Surface *cell = copiesPlainly(ground, map) ? ground : groundCell(ground, map, groundColour);
    if (!cell) return 1;
    if (lockBoth(cell, map)) {
        if (cell != ground) SDL_FreeSurface(cell);
        return 1;
    }
    const int cellW = cell->w, cellH = cell->h;
    const int repeatW = cellW % 2 ? cellW : cellW / 2;
    const int repeatH = cellH % 2 ? cellH : cellH / 2;
    const int sampledW = repeatW < map->w ? repeatW : map->w;
    const size_t rowBytes = (size_t)map->w * 2;
    for (int j = 0; j < map->h; j++) {
        Uint16 *row = rowOf(map, j);
        if (j >= repeatH) {
            memcpy(row, rowOf(map, j - repeatH), rowBytes);
            continue;
        }
        const Uint16 *source = rowOf(cell, (2 * j) % cellH);
        if (cellW % 2 == 0) {
            takeEvenPixels(row, source, sampledW);  // one repeat never wraps
        } else {
            for (int i = 0, x = 0; i < sampledW; i++) {
                row[i] = source[x];
                x += 2;
                if (x >= cellW) x -= cellW;
            }
        }
        for (int done = sampledW; done < map->w;) {
            int part = done < map->w - done ? done : map->w - done;
            memcpy(row + done, row, (size_t)part * 2);
            done += part;
        }
    }
    unlockIfNeeded(map);
    unlockIfNeeded(cell);
    if (cell != ground) SDL_FreeSurface(cell);
    return 0;
}

// One tile image sampled at one parity of its position: the pixels a tile there leaves in the
// map, as runs of the pixels its colour key does not hide.
struct SampledImage {
    SDL_Surface *image;
    int parityX, parityY;
    int w, h;
    SDL_Surface *general;  // an image SDL must blend or convert: the samples as a surface of its own
    Uint16 *pixels;        // w x h samples of a plainly copied or keyed image
    int *runs;             // per row: runs[rowStart[j] ...] pairs of first column and length
    int *rowStart;         // h + 1 entries
};

void freeSampled(SampledImage *sampled) {
    if (sampled->general) SDL_FreeSurface(sampled->general);
    free(sampled->pixels);
    free(sampled->runs);
    free(sampled->rowStart);
    *sampled = SampledImage();
}

// Samples for an image SDL has to blit itself (alpha, another format): a surface in the image's
// format with its key and alpha, so that SDL draws each sample as it would draw the pixel.
int sampleGeneral(SampledImage *sampled) {
    SDL_Surface *image = sampled->image;
    const SDL_PixelFormat *format = image->format;
    SDL_Surface *samples = SDL_CreateRGBSurface(0, sampled->w, sampled->h, format->BitsPerPixel, format->Rmask,
                                                format->Gmask, format->Bmask, format->Amask);
    if (!samples) return 1;
    if (format->palette && samples->format->palette)
        SDL_SetColors(samples, format->palette->colors, 0, format->palette->ncolors);
    if (lockBoth(image, samples)) {
        SDL_FreeSurface(samples);
        return 1;
    }
    const int bytes = format->BytesPerPixel;
    for (int v = 0; v < sampled->h; v++) {
        const Uint8 *source = static_cast<const Uint8 *>(image->pixels) +
                              (size_t)(sampled->parityY + 2 * v) * image->pitch + (size_t)sampled->parityX * bytes;
        Uint8 *row = static_cast<Uint8 *>(samples->pixels) + (size_t)v * samples->pitch;
        for (int u = 0; u < sampled->w; u++) memcpy(row + (size_t)u * bytes, source + (size_t)u * 2 * bytes, bytes);
    }
    unlockIfNeeded(samples);
    unlockIfNeeded(image);
    if (image->flags & SDL_SRCCOLORKEY) SDL_SetColorKey(samples, SDL_SRCCOLORKEY, format->colorkey);
    if (image->flags & SDL_SRCALPHA) SDL_SetAlpha(samples, SDL_SRCALPHA, format->alpha);
    sampled->general = samples;
    return 0;
}

// Samples of an image in the map's format, with or without a colour key, as runs of shown pixels.
int samplePlain(SampledImage *sampled) {
    SDL_Surface *image = sampled->image;
    const int keyed = (image->flags & SDL_SRCCOLORKEY) != 0;
    const Uint16 key = (Uint16)image->format->colorkey;
    const size_t count = (size_t)sampled->w * sampled->h;
    sampled->pixels = static_cast<Uint16 *>(malloc(count * sizeof(Uint16)));
    sampled->runs = static_cast<int *>(malloc((count + (size_t)sampled->h) * sizeof(int)));  // w/2 + 1 runs a row at most
    sampled->rowStart = static_cast<int *>(malloc((size_t)(sampled->h + 1) * sizeof(int)));
    if (!sampled->pixels || !sampled->runs || !sampled->rowStart || lockIfNeeded(image)) return 1;
    int used = 0;
    for (int v = 0; v < sampled->h; v++) {
        const Uint16 *source = rowOf(image, sampled->parityY + 2 * v) + sampled->parityX;
        Uint16 *row = sampled->pixels + (size_t)v * sampled->w;
        sampled->rowStart[v] = used;
        int runStart = -1;
        for (int u = 0; u <= sampled->w; u++) {
            const int shown = u < sampled->w && !(keyed && source[2 * u] == key);
            if (u < sampled->w) row[u] = source[2 * u];
            if (shown && runStart < 0) runStart = u;
            if (!shown && runStart >= 0) {
                sampled->runs[used++] = runStart;
                sampled->runs[used++] = u - runStart;
                runStart = -1;
            }
        }
    }
    sampled->rowStart[sampled->h] = used;
    unlockIfNeeded(image);
    return 0;
}

// The images sampled during one build, at most four parities of each.
struct SampleCache {
    SampledImage *items;
    int count;
    int capacity;
};

void freeSampleCache(SampleCache *cache) {
    for (int i = 0; i < cache->count; i++) freeSampled(&cache->items[i]);
    free(cache->items);
    *cache = SampleCache();
}

// The image sampled at a parity; NULL when it cannot be made.
const SampledImage *sampledImage(SampleCache *cache, SDL_Surface *image, const SDL_Surface *map, int parityX,
                                 int parityY) {
    for (int i = 0; i < cache->count; i++) {
        const SampledImage &item = cache->items[i];
        if (item.image == image && item.parityX == parityX && item.parityY == parityY) return &item;
    }
    if (cache->count == cache->capacity) {
        int capacity = cache->capacity ? cache->capacity * 2 : 32;
        SampledImage *grown = static_cast<SampledImage *>(realloc(cache->items, (size_t)capacity * sizeof(SampledImage)));
        if (!grown) return nullptr;
        cache->items = grown;
        cache->capacity = capacity;
    }
    SampledImage *sampled = &cache->items[cache->count];
    *sampled = SampledImage();
    sampled->image = image;
    sampled->parityX = parityX;
    sampled->parityY = parityY;
    sampled->w = (image->w - parityX + 1) / 2;
    sampled->h = (image->h - parityY + 1) / 2;
    if (sampled->w > 0 && sampled->h > 0) {
        const int plain = sameFormat(image->format, map->format) && !(image->flags & SDL_SRCALPHA);
        if (plain ? samplePlain(sampled) : sampleGeneral(sampled)) {
            freeSampled(sampled);
            return nullptr;
        }
    }
    cache->count++;
    return sampled;
}

// Copies the shown samples with their top-left corner at map pixel (x, y), clipped to the map.
void copySampled(const SampledImage *sampled, SDL_Surface *map, int x, int y) {
    const int firstRow = y < 0 ? -y : 0;
    const int lastRow = y + sampled->h > map->h ? map->h - y : sampled->h;  // exclusive
    const int left = x < 0 ? -x : 0;
    const int right = x + sampled->w > map->w ? map->w - x : sampled->w;  // exclusive
    if (left >= right) return;
    for (int v = firstRow; v < lastRow; v++) {
        const Uint16 *source = sampled->pixels + (size_t)v * sampled->w;
        Uint16 *row = rowOf(map, y + v) + x;
        for (int r = sampled->rowStart[v]; r < sampled->rowStart[v + 1]; r += 2) {
            int from = sampled->runs[r], to = sampled->runs[r] + sampled->runs[r + 1];
            if (from < left) from = left;
            if (to > right) to = right;
            if (from < to) memcpy(row + from, source + from, (size_t)(to - from) * sizeof(Uint16));
        }
    }
}

// Every tile in list order at half its position. 0, or 1 when an image could not be sampled or
// the map locked.
int drawTiles(const Level *level, SDL_Surface *map) {
    SampleCache cache = SampleCache();
    int failed = 0;
    for (const Tile *tile = level->tiles; tile && !failed; tile = tile->next) {
        SDL_Surface *image = tileImage(tile);
        if (!image) continue;
        const int parityX = tile->x & 1, parityY = tile->y & 1;
        const SampledImage *sampled = sampledImage(&cache, image, map, parityX, parityY);
        if (!sampled) {
            failed = 1;
        } else if (sampled->w > 0 && sampled->h > 0) {
            // The tile's first level pixel at even coordinates, in map pixels.
            const int x = (tile->x + parityX) / 2, y = (tile->y + parityY) / 2;
            if (sampled->general) {
                blitAt((Sint16)x, (Sint16)y, sampled->general, map, nullptr);
            } else if (lockIfNeeded(map)) {
                failed = 1;
            } else {
                copySampled(sampled, map, x, y);
                unlockIfNeeded(map);
            }
        }
    }
    freeSampleCache(&cache);
    return failed;
}

// Pads an odd width's rows the way SDL pads its own surfaces, with zero bytes.
void clearRowPadding(SDL_Surface *map) {
    const int padded = map->pitch / 2;
    for (int j = 0; j < map->h; j++)
        for (int i = map->w; i < padded; i++) rowOf(map, j)[i] = 0;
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
        level->width > LEVEL_MAX_SIDE || level->height > LEVEL_MAX_SIDE ||
        (long)(level->width / MINIMAP_STEP) * (level->height / MINIMAP_STEP) > MINIMAP_MAX_PIXELS) {
        printf("No mini-map for a level of %d x %d\n", level ? level->width : 0, level ? level->height : 0);
        return 0;
    }
    Uint32 start = tickCount();
    if (gScreen->format->BytesPerPixel != 2) {
        puts("Could not halve a surface: it is missing, too small or not 16-bit");
    } else {
        SDL_Surface *map = createMapSurface(level->width / MINIMAP_STEP, level->height / MINIMAP_STEP);
        if (!map) {
            printf("Could not create the level picture for the mini-map: %s\n", SDL_GetError());
        } else if (drawGround(map, level->ground, SDL_MapRGB(map->format, GROUND_R, GROUND_G, GROUND_B)) ||
                   drawTiles(level, map)) {
            printf("Could not draw the level picture for the mini-map: %s\n", SDL_GetError());
            freeMiniMapSurface(map);
        } else {
            clearRowPadding(map);
            gMiniMap = map;
        }
    }
    Uint32 end = tickCount();
    printf("Time taken is %d ms\n", (int)(end - start));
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
    if (gMiniMap) freeMiniMapSurface(gMiniMap);
    gMiniMap = nullptr;
}
