// Floating texts and the fade to black.
#include "render/floating_text.h"

#include <cstdio>
#include <cstdlib>

#include "shell/draw.h"
#include "shell/startup.h"
#include "shell/ticks.h"
#include "render/camera.h"

FloatingText *gFloatingTexts;

namespace {

const float FADE_OPAQUE = 255.0f;  // alpha at which the overlay hides the snapshot

void fillBlack() { SDL_FillRect(gScreen, nullptr, SDL_MapRGB(gScreen->format, 0, 0, 0)); }

void blitWhole(SDL_Surface *surface) { blitAt(0, 0, surface, gScreen, nullptr); }

// On the simulated clock nothing else moves the time during a fade, so each of its frames is
// taken to last as long as a flip at 60 frames per second.
const Uint32 SIMULATED_FADE_FRAME_MS = 16;

void presentFadeFrame() {
    presentScreen();
    if (simulatedClockInUse()) advanceSimulatedClock(SIMULATED_FADE_FRAME_MS);
}

}  // namespace

void addFloatingText(int x, int y, const char *text, int durationMs, const SDL_Color *colour, int font) {
    FloatingText *floating = static_cast<FloatingText *>(calloc(1, sizeof(FloatingText)));
    if (!floating) return;  // out of memory: the notice is lost, nothing else is
    floating->x = x;
    floating->y = y;
    floating->durationMs = (Uint32)durationMs;
    floating->startTicks = tickCount();
    floating->font = font;
    floating->colour = colour;
    snprintf(floating->text, sizeof floating->text, "%s", text ? text : "");
    FloatingText **link = &gFloatingTexts;
    while (*link) link = &(*link)->next;
    *link = floating;
}

void drawFloatingTexts(FloatingText *head) {
    for (FloatingText *floating = head; floating; floating = floating->next)
        drawText(floating->text, floating->x, floating->y, gScreen, floating->colour, floating->font);
}

void expireFloatingTexts(FloatingText **head) {
    for (FloatingText **link = head; *link;) {
        FloatingText *floating = *link;
        if (tickCount() - floating->startTicks > floating->durationMs) {
            *link = floating->next;
            free(floating);
        } else {
            link = &floating->next;
        }
    }
}

void freeFloatingTexts(FloatingText **head) {
    while (*head) {
        FloatingText *floating = *head;
        *head = floating->next;
        free(floating);
    }
}

void fadeToBlack(int rate, int holdMs) {
    SDL_PixelFormat *format = gScreen->format;
    SDL_Surface *snapshot = SDL_ConvertSurface(gScreen, format, 0);
    SDL_Surface *overlay = SDL_CreateRGBSurface(SDL_HWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, format->BitsPerPixel,
                                                format->Rmask, format->Gmask, format->Bmask, format->Amask);
    if (holdMs < 0) holdMs = 0;
    if (!snapshot || !overlay || rate <= 0) {
        // Without the surfaces (or a rate that would never get there) there is nothing to fade:
        // go straight to the black hold.
        fillBlack();
        presentScreen();
        sleepTicks((Uint32)holdMs);
        if (snapshot) SDL_FreeSurface(snapshot);
        if (overlay) SDL_FreeSurface(overlay);
        return;
    }
    SDL_FillRect(overlay, nullptr, SDL_MapRGB(format, 0, 0, 0));

    Uint32 last = tickCount();
    float alpha = 0.0f;
    for (;;) {
        Uint32 now = tickCount();
        alpha += (float)((double)(now - last) * 0.001 * rate);
        last = tickCount();
        if (alpha >= FADE_OPAQUE) break;
        SDL_SetAlpha(overlay, SDL_SRCALPHA | SDL_RLEACCEL, (Uint8)(int)alpha);
        blitWhole(snapshot);
        blitWhole(overlay);
        presentFadeFrame();
    }
    // The last frame keeps the last alpha set; then the screen goes fully black.
    blitWhole(snapshot);
    blitWhole(overlay);
    presentScreen();
    fillBlack();
    presentScreen();
    sleepTicks((Uint32)holdMs);
    SDL_FreeSurface(snapshot);
    SDL_FreeSurface(overlay);
}
