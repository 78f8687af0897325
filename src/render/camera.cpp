// The camera, the ground view and blitAt.
#include "render/camera.h"

#include "shell/assets.h"
#include "units/unit.h"
#include "world/level.h"

SDL_Rect gCamera;
SDL_Rect gGroundView;

namespace {

const int GROUND_WIDTH = 640;  // px: the wrapped ground surface when there is none
const int GROUND_HEIGHT = 480;
const int VIEW_W = 320;        // px of the camera
const int VIEW_H = 240;

// A colour-keyed surface with per-surface alpha (a building under construction) is blended by SDL
// through its general routine, pixel by pixel through 8-bit colour: the heaviest blit of a frame.
// Between two 16-bit surfaces of one format without alpha channel the blend works on each colour
// channel alone, so SDL's own results, read once per alpha from a blit of every pair of channel
// values, give the blend as three table look-ups a pixel.
const int BLEND_TABLE_SETS = 8;
const int PROBE_SIDE = 64;  // every value of a 16-bit colour channel: at most 6 bits

struct ChannelLayout {
    Uint32 mask;
    int shift;
    int levels;  // 1 << the channel's bits
};

struct BlendTables {
    int used;
    Uint8 alpha;
    Uint32 masks[3];                           // of the format the tables were read in
    Uint8 table[3][PROBE_SIDE * PROBE_SIDE];  // per channel: [source value * levels + destination value]
};

BlendTables gBlendTables[BLEND_TABLE_SETS];
int gNextBlendTables = 0;

void channelLayouts(const SDL_PixelFormat *format, ChannelLayout layouts[3]) {
    const Uint32 masks[3] = {format->Rmask, format->Gmask, format->Bmask};
    const Uint8 shifts[3] = {format->Rshift, format->Gshift, format->Bshift};
    const Uint8 losses[3] = {format->Rloss, format->Gloss, format->Bloss};
    for (int c = 0; c < 3; c++) layouts[c] = {masks[c], shifts[c], 1 << (8 - losses[c])};
}

int tablesFitFormat(const SDL_PixelFormat *format) {
    ChannelLayout layouts[3];
    channelLayouts(format, layouts);
    for (const ChannelLayout &layout : layouts)
        if (layout.levels > PROBE_SIDE || layout.mask == 0) return 0;
    return 1;
}

int blendsThroughTables(const SDL_Surface *src, const SDL_Surface *dst) {
    const Uint32 both = SDL_SRCCOLORKEY | SDL_SRCALPHA;
    if ((src->flags & both) != both) return 0;
    const SDL_PixelFormat *a = src->format, *b = dst->format;
    return a->BytesPerPixel == 2 && b->BytesPerPixel == 2 && a->Amask == 0 && b->Amask == 0 &&
           a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask && !a->palette && !b->palette &&
           tablesFitFormat(a);
}

Uint16 probePixel(const ChannelLayout layouts[3], int value) {
    Uint32 pixel = 0;
    for (int c = 0; c < 3; c++) pixel |= ((Uint32)(value % layouts[c].levels) << layouts[c].shift) & layouts[c].mask;
    return (Uint16)pixel;
}

int isProbeValue(const ChannelLayout layouts[3], Uint32 pixel) {
    for (int x = 0; x < PROBE_SIDE; x++)
        if (probePixel(layouts, x) == pixel) return 1;
    return 0;
}

// Reads the tables of one alpha from SDL: a keyed, blended blit of a probe whose column x holds
// the channel value x onto one whose row y holds y. NULL when a surface cannot be made.
const BlendTables *readTables(const SDL_PixelFormat *format, Uint8 alpha) {
    ChannelLayout layouts[3];
    channelLayouts(format, layouts);
    SDL_Surface *source = SDL_CreateRGBSurface(0, PROBE_SIDE, PROBE_SIDE, 16, format->Rmask, format->Gmask,
                                               format->Bmask, 0);
    SDL_Surface *target = SDL_CreateRGBSurface(0, PROBE_SIDE, PROBE_SIDE, 16, format->Rmask, format->Gmask,
                                               format->Bmask, 0);
    BlendTables *tables = &gBlendTables[gNextBlendTables];
    tables->used = 0;
    const int ready = source && target && !SDL_MUSTLOCK(source) && !SDL_MUSTLOCK(target);
    if (ready) {
        for (int y = 0; y < PROBE_SIDE; y++) {
            Uint16 *sourceRow = reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(source->pixels) + y * source->pitch);
            Uint16 *targetRow = reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(target->pixels) + y * target->pitch);
            for (int x = 0; x < PROBE_SIDE; x++) {
                sourceRow[x] = probePixel(layouts, x);
                targetRow[x] = probePixel(layouts, y);
            }
        }
        // A key no probe pixel has: every pixel is blended, by the routine the real blit takes.
        Uint32 key = 0;
        while (isProbeValue(layouts, key)) key++;
        SDL_SetColorKey(source, SDL_SRCCOLORKEY, key);
        SDL_SetAlpha(source, SDL_SRCALPHA, alpha);
        SDL_Rect at = {0, 0, 0, 0};
        SDL_UpperBlit(source, nullptr, target, &at);
        for (int c = 0; c < 3; c++) {
            const int levels = layouts[c].levels;
            for (int d = 0; d < levels; d++) {
                const Uint16 *row = reinterpret_cast<const Uint16 *>(static_cast<Uint8 *>(target->pixels) + d * target->pitch);
                for (int s = 0; s < levels; s++)
                    tables->table[c][s * levels + d] = (Uint8)((row[s] & layouts[c].mask) >> layouts[c].shift);
            }
        }
        tables->used = 1;
        tables->alpha = alpha;
        tables->masks[0] = format->Rmask;
        tables->masks[1] = format->Gmask;
        tables->masks[2] = format->Bmask;
        gNextBlendTables = (gNextBlendTables + 1) % BLEND_TABLE_SETS;
    }
    if (source) SDL_FreeSurface(source);
    if (target) SDL_FreeSurface(target);
    return ready ? tables : nullptr;
}

const BlendTables *tablesFor(const SDL_PixelFormat *format, Uint8 alpha) {
    for (const BlendTables &tables : gBlendTables)
        if (tables.used && tables.alpha == alpha && tables.masks[0] == format->Rmask &&
            tables.masks[1] == format->Gmask && tables.masks[2] == format->Bmask)
            return &tables;
    return readTables(format, alpha);
}

// One axis of SDL's clipping: the source part to the source (moving the target position with a
// cut start), then the target span to the clip rectangle (moving the source start).
void clipToSource(int *from, int *length, int *to, int sourceLength) {
    if (*from < 0) {
        *length += *from;
        *to -= *from;
        *from = 0;
    }
    if (*length > sourceLength - *from) *length = sourceLength - *from;
}

void clipToTarget(int *to, int *length, int *from, int clipStart, int clipLength) {
    const int before = clipStart - *to;
    if (before > 0) {
        *length -= before;
        *to += before;
        *from += before;
    }
    const int after = *to + *length - clipStart - clipLength;
    if (after > 0) *length -= after;
}

// The blit of a keyed, blended surface through the tables, clipped as SDL clips: the source part
// to the source, then to the target's clip rectangle. 1 when SDL must do it after all.
int blendThroughTables(int x, int y, SDL_Surface *src, SDL_Surface *dst, const SDL_Rect *srcRect) {
    const BlendTables *tables = tablesFor(src->format, src->format->alpha);
    if (!tables) return 1;
    int sx = 0, sy = 0, w = src->w, h = src->h;
    if (srcRect) {
        sx = srcRect->x;
        sy = srcRect->y;
        w = srcRect->w;
        h = srcRect->h;
        clipToSource(&sx, &w, &x, src->w);
        clipToSource(&sy, &h, &y, src->h);
    }
    const SDL_Rect &clip = dst->clip_rect;
    clipToTarget(&x, &w, &sx, clip.x, clip.w);
    clipToTarget(&y, &h, &sy, clip.y, clip.h);
    if (w <= 0 || h <= 0) return 0;

    if (SDL_MUSTLOCK(src) && SDL_LockSurface(src) < 0) return 1;
    if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) < 0) {
        if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
        return 1;
    }
    ChannelLayout layouts[3];
    channelLayouts(src->format, layouts);
    const Uint32 key = src->format->colorkey;
    const ChannelLayout &r = layouts[0], &g = layouts[1], &b = layouts[2];
    const Uint8 *redTable = tables->table[0], *greenTable = tables->table[1], *blueTable = tables->table[2];
    for (int row = 0; row < h; row++) {
        const Uint16 *from = reinterpret_cast<const Uint16 *>(static_cast<const Uint8 *>(src->pixels) +
                                                              (size_t)(sy + row) * src->pitch) + sx;
        Uint16 *to = reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(dst->pixels) + (size_t)(y + row) * dst->pitch) + x;
        for (int i = 0; i < w; i++) {
            const Uint32 p = from[i];
            if (p == key) continue;
            const Uint32 q = to[i];
            const Uint32 red = redTable[((p & r.mask) >> r.shift) * r.levels + ((q & r.mask) >> r.shift)];
            const Uint32 green = greenTable[((p & g.mask) >> g.shift) * g.levels + ((q & g.mask) >> g.shift)];
            const Uint32 blue = blueTable[((p & b.mask) >> b.shift) * b.levels + ((q & b.mask) >> b.shift)];
            to[i] = (Uint16)(red << r.shift | green << g.shift | blue << b.shift);
        }
    }
    if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
    if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
    return 0;
}

}  // namespace

void prepareBlend(const SDL_Surface *src, const SDL_Surface *dst) {
    if (src && dst && blendsThroughTables(src, dst)) tablesFor(src->format, src->format->alpha);
}

int blitAt(Sint16 x, Sint16 y, SDL_Surface *src, SDL_Surface *dst, SDL_Rect *srcRect) {
    if (!src || !dst) return -1;
    if (blendsThroughTables(src, dst) && blendThroughTables(x, y, src, dst, srcRect) == 0) return 0;
    SDL_Rect where = {x, y, 0, 0};
    return SDL_UpperBlit(src, srcRect, dst, &where);
}

void updateCamera() {
    if (gPlayer) {
        const SDL_Surface *image = gPlayerTankImages[FACING_UP];
        int w = image ? image->w : 0;
        int h = image ? image->h : 0;
        gCamera.x = (Sint16)(gPlayer->rect.x + w / 2 - VIEW_W / 2);
        gCamera.y = (Sint16)(gPlayer->rect.y + h / 2 - VIEW_H / 2);
    }
    if (gCamera.x < 0) gCamera.x = 0;
    if (gCamera.y < 0) gCamera.y = 0;
    // On a level smaller than the screen the camera ends negative on that axis, as it always has.
    if (gCamera.x > gLevel.width - VIEW_W) gCamera.x = (Sint16)(gLevel.width - VIEW_W);
    if (gCamera.y > gLevel.height - VIEW_H) gCamera.y = (Sint16)(gLevel.height - VIEW_H);
    int groundW = gLevel.ground ? gLevel.ground->w : GROUND_WIDTH;
    int groundH = gLevel.ground ? gLevel.ground->h : GROUND_HEIGHT;
    gGroundView.x = (Sint16)(gCamera.x % groundW);
    gGroundView.y = (Sint16)(gCamera.y % groundH);
}
