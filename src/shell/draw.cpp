// Lines of brush squares, rectangle outlines and single lines of text.
#include "shell/draw.h"

#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/camera.h"
#include "shell/startup.h"
#include "units/unit.h"

TTF_Font *gFontNeuropol;
TTF_Font *gFontArial11;
TTF_Font *gFontArial12;

SDL_Color gColorDarkGreen = {0, 100, 0, 0};
SDL_Color gColorBrightGreen = {0, 163, 0, 0};
SDL_Color gColorWhite = {255, 255, 255, 0};
SDL_Color gColorRed = {155, 0, 0, 0};
SDL_Color gColorBlack = {0, 0, 0, 0};

namespace {

// Reused by every line so that drawing a line never allocates.
SDL_Rect gLineBrush = {0, 0, 1, 1};

const int TEXTF_BUFFER_SIZE = 254;

// The debug circle's 360 points: the angle step is one degree in radians, a little short, and the
// radius is scaled by twice the degrees per radian (so the circle is far larger than the radius).
const int CIRCLE_POINTS = 360;
const float CIRCLE_STEP_RAD = 0.017444445f;
const double CIRCLE_SCALE = 114.59129;

int sign(int a, int b) { return a > b ? -1 : (a < b ? 1 : 0); }

// A text that cannot be drawn is a broken build of the game, not a player's mistake: stop.
int failText() {
    shutdownGame();
    exit(1);
}

TTF_Font *fontFor(int font) {
    switch (font) {
    case FONT_NEUROPOL_12: return gFontNeuropol;
    case FONT_ARIAL_11: return gFontArial11;
    case FONT_ARIAL_12: return gFontArial12;
    default: return nullptr;
    }
}

// Rendered texts kept for the next draw of the same text: the HUD, the loading screens and the
// floating texts draw the same few strings frame after frame, and a render costs far more than a
// blit of what it made. The least recently drawn entry makes room for a new one.
const int TEXT_CACHE_SLOTS = 64;
const int TEXT_CACHE_TEXT_SIZE = 64;  // bytes, terminator included; longer texts are not kept

struct CachedText {
    SDL_Surface *surface;  // NULL when the slot is free
    TTF_Font *font;
    Uint32 colour;         // the four bytes of the SDL_Color
    Uint32 hash;
    Uint32 lastDraw;       // value of gTextCacheClock at the last draw
    char text[TEXT_CACHE_TEXT_SIZE];
};

CachedText gTextCache[TEXT_CACHE_SLOTS];
Uint32 gTextCacheClock = 0;

Uint32 colourKey(const SDL_Color *colour) {
    return (Uint32)colour->r | (Uint32)colour->g << 8 | (Uint32)colour->b << 16 | (Uint32)colour->unused << 24;
}

// FNV-1a of the text; the length through length.
Uint32 textHash(const char *text, size_t *length) {
    Uint32 hash = 2166136261u;
    size_t n = 0;
    for (; text[n]; n++) hash = (hash ^ (unsigned char)text[n]) * 16777619u;
    *length = n;
    return hash;
}

// The rendered text: from the cache, or rendered now and kept when it fits. NULL when the
// renderer fails. *owned is set when the caller must free the surface.
SDL_Surface *renderedText(TTF_Font *font, const char *text, const SDL_Color *colour, int *owned) {
    size_t length = 0;
    const Uint32 hash = textHash(text, &length);
    const Uint32 colourValue = colourKey(colour);
    gTextCacheClock++;
    CachedText *oldest = &gTextCache[0];
    for (CachedText &entry : gTextCache) {
        if (entry.surface && entry.hash == hash && entry.font == font && entry.colour == colourValue &&
            strcmp(entry.text, text) == 0) {
            entry.lastDraw = gTextCacheClock;
            *owned = 0;
            return entry.surface;
        }
        if (!entry.surface) {
            if (oldest->surface) oldest = &entry;
        } else if (oldest->surface && entry.lastDraw < oldest->lastDraw) {
            oldest = &entry;
        }
    }
    SDL_Surface *rendered = TTF_RenderText_Solid(font, text, *colour);
    *owned = 1;
    if (!rendered || length >= (size_t)TEXT_CACHE_TEXT_SIZE) return rendered;
    if (oldest->surface) SDL_FreeSurface(oldest->surface);
    oldest->surface = rendered;
    oldest->font = font;
    oldest->colour = colourValue;
    oldest->hash = hash;
    oldest->lastDraw = gTextCacheClock;
    memcpy(oldest->text, text, length + 1);
    *owned = 0;
    return rendered;
}

// A font loads each glyph the first time it draws it, and a text of new letters costs many times
// its drawing. Each text drawn in a font of play (the HUD's, the boxes' and the floating texts'
// Arial) first loads one more printable glyph of its font ahead of need, so those fonts are ready
// after a few frames and no later frame pays for a whole new text at once. The loading screens'
// and menus' font is left as it is: its screens draw few texts, and loading them there would only
// move the cost into the level loads.
const char FIRST_WARMED = ' ', LAST_WARMED = '~';
const int WARMED_FONTS = 3;
TTF_Font *gWarmedFont[WARMED_FONTS];
char gNextWarmed[WARMED_FONTS];

void warmOneGlyph(int font, TTF_Font *handle) {
    if (font != FONT_ARIAL_11 && font != FONT_ARIAL_12) return;
    if (gWarmedFont[font] != handle) {
        gWarmedFont[font] = handle;
        gNextWarmed[font] = FIRST_WARMED;
    }
    if (gNextWarmed[font] > LAST_WARMED) return;
    const SDL_Color ink = {255, 255, 255, 0};
    SDL_Surface *glyph = TTF_RenderGlyph_Solid(handle, (Uint16)gNextWarmed[font]++, ink);
    if (glyph) SDL_FreeSurface(glyph);
}

}  // namespace

void freeTextCache() {
    for (TTF_Font *&font : gWarmedFont) font = nullptr;
    for (CachedText &entry : gTextCache) {
        if (entry.surface) SDL_FreeSurface(entry.surface);
        entry = CachedText();
    }
    gTextCacheClock = 0;
}

int drawLine(int x0, int y0, int x1, int y1, int size, int mode, const SDL_Color *colour, SDL_Surface *target) {
    Uint32 pixel = SDL_MapRGB(gScreen->format, colour->r, colour->g, colour->b);
    gLineBrush.w = (Uint16)size;
    gLineBrush.h = (Uint16)size;
    gLineBrush.x = (Sint16)x0;
    gLineBrush.y = (Sint16)y0;
    int step = mode > 0 ? 1 : size;
    if (step <= 0) return 0;  // a brush of no size would never get anywhere
    int sx = sign(x0, x1) * step;
    int sy = sign(y0, y1) * step;
    int adx = abs(x1 - x0);
    int ady = abs(y1 - y0);
    int xMajor = ady < adx;
    int major = xMajor ? adx : ady;
    int minor = xMajor ? ady : adx;
    int points = (major + step - 1) / step;
    if (minor == 0 && size >= 1) {
        // A level or upright line: its squares, no further apart than their size, join into one
        // run along the major axis; one fill paints the same pixels as a fill per square (the
        // outlines of every panel and box are made of such lines).
        int limit = xMajor ? SCREEN_WIDTH : SCREEN_HEIGHT;
        int start = xMajor ? x0 : y0;
        int stride = xMajor ? sx : sy;
        int lo = INT_MAX, hi = INT_MIN;
        for (int n = 0; n < points; n++) {
            int at = start + n * stride;
            if (at <= 0 || at >= limit) continue;
            lo = at < lo ? at : lo;
            hi = at > hi ? at : hi;
        }
        if (lo > hi) return 0;
        SDL_Rect run = xMajor ? SDL_Rect{(Sint16)lo, (Sint16)y0, (Uint16)(hi - lo + size), (Uint16)size}
                              : SDL_Rect{(Sint16)x0, (Sint16)lo, (Uint16)size, (Uint16)(hi - lo + size)};
        SDL_FillRect(target, &run, pixel);
        return 0;
    }
    int err = 0;
    int x = x0, y = y0;
    for (int n = 0; n < points; n++) {
        err += minor;
        // Only the major coordinate is tested; the fill clips the rest against the target.
        int inside = xMajor ? (x > 0 && x < SCREEN_WIDTH) : (y > 0 && y < SCREEN_HEIGHT);
        if (inside) {
            gLineBrush.x = (Sint16)x;
            gLineBrush.y = (Sint16)y;
            SDL_Rect square = gLineBrush;  // SDL_FillRect clips the rectangle it is given
            SDL_FillRect(target, &square, pixel);
        }
        if (xMajor) x += sx; else y += sy;
        if (err > major) {
            if (xMajor) y += sy; else x += sx;
            err -= major;
        }
    }
    return 0;
}

void drawRectOutline(int x, int y, int w, int h, int size, const SDL_Color *colour) {
    drawLine(x, y, x, y + h, size, 0, colour, gScreen);
    drawLine(x, y, x + w, y, size, 0, colour, gScreen);
    drawLine(x + w, y, x + w, y + h, size, 0, colour, gScreen);
    drawLine(x, y + h, x + w + size, y + h, size, 0, colour, gScreen);
}

int drawText(const char *text, int x, int y, SDL_Surface *target, const SDL_Color *colour, int font) {
    TTF_Font *handle = fontFor(font);
    if (!handle) {
        // Standard output carries only the game's own lines; the reason goes to the error stream.
        fprintf(stderr, "Invalid font %d\n", font);
        return failText();
    }
    // An empty text has nothing to show; the font renderer would report it as a failure.
    if (!text || text[0] == '\0') return 0;
    warmOneGlyph(font, handle);
    int owned = 0;
    SDL_Surface *rendered = renderedText(handle, text, colour, &owned);
    if (!rendered) {
        fprintf(stderr, "Could not render text %s\n", text);
        return failText();
    }
    SDL_Rect where = {(Sint16)x, (Sint16)y, 0, 0};
    SDL_BlitSurface(rendered, nullptr, target, &where);
    if (owned) SDL_FreeSurface(rendered);
    return 0;
}

int drawTextf(const char *format, const int *intArg, const float *floatArg, const void *ptrArg, int x, int y,
              SDL_Surface *target, const SDL_Color *colour, int font) {
    char buffer[TEXTF_BUFFER_SIZE];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    if (intArg) snprintf(buffer, sizeof buffer, format, *intArg);
    else if (floatArg) snprintf(buffer, sizeof buffer, format, (double)*floatArg);
    else if (ptrArg) snprintf(buffer, sizeof buffer, format, ptrArg);
    else snprintf(buffer, sizeof buffer, "%s", format);
#pragma GCC diagnostic pop
    return drawText(buffer, x, y, target, colour, font);
}

SDL_Rect *rectOfSurface(SDL_Rect *rect, const SDL_Surface *surface) {
    rect->x = 0;
    rect->y = 0;
    rect->w = (Uint16)surface->w;
    rect->h = (Uint16)surface->h;
    return rect;
}

void drawDebugCircle(float radius) {
    if (!gPlayer || !gScreen) return;
    Uint32 colour = SDL_MapRGB(gScreen->format, 0, 20, 0);
    for (int i = 0; i < CIRCLE_POINTS; i++) {
        float angle = (float)i * CIRCLE_STEP_RAD;
        double x = radius * cos((double)angle) * CIRCLE_SCALE + gPlayer->rect.x - gCamera.x;
        double y = gPlayer->rect.y - radius * sin((double)angle) * CIRCLE_SCALE - gCamera.y;
        // Points off the screen (NaN included) are left out; the rest truncate toward zero.
        if (!(x > -1.0 && x < SCREEN_WIDTH && y > -1.0 && y < SCREEN_HEIGHT)) continue;
        SDL_Rect dot = {(Sint16)x, (Sint16)y, 1, 1};
        SDL_FillRect(gScreen, &dot, colour);
    }
}

namespace {

int gPresentation = 1;

}  // namespace

void presentScreen() {
    if (gPresentation && gScreen) SDL_Flip(gScreen);
}

void setPresentation(int on) { gPresentation = on; }
