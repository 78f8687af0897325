// Floating texts and the fade to black.
#include "render/floating_text.h"

#include <cstdio>
#include <cstdlib>

#include "shell/draw.h"
#include "shell/startup.h"

FloatingText *gFloatingTexts;

namespace {

const float FADE_OPAQUE = 255.0f;  // alpha at which the overlay hides the snapshot

void fillBlack() { SDL_FillRect(gScreen, nullptr, SDL_MapRGB(gScreen->format, 0, 0, 0)); }

void blitWhole(SDL_Surface *surface) {
    SDL_Rect where = {0, 0, 0, 0};
    SDL_BlitSurface(surface, nullptr, gScreen, &where);
}

}  // namespace

void addFloatingText(int x, int y, const char *text, int durationMs, const SDL_Color *colour, int font) {
    FloatingText *floating = static_cast<FloatingText *>(calloc(1, sizeof(FloatingText)));
    if (!floating) return;  // out of memory: the notice is lost, nothing else is
    floating->x = x;
    floating->y = y;
    floating->durationMs = (Uint32)durationMs;
    floating->startTicks = SDL_GetTicks();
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
        if (SDL_GetTicks() - floating->startTicks > floating->durationMs) {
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
        SDL_Flip(gScreen);
        SDL_Delay((Uint32)holdMs);
        if (snapshot) SDL_FreeSurface(snapshot);
        if (overlay) SDL_FreeSurface(overlay);
        return;
    }
    SDL_FillRect(overlay, nullptr, SDL_MapRGB(format, 0, 0, 0));

    Uint32 last = SDL_GetTicks();
    float alpha = 0.0f;
    for (;;) {
        Uint32 now = SDL_GetTicks();
        alpha += (float)((double)(now - last) * 0.001 * rate);
        last = SDL_GetTicks();
        if (alpha >= FADE_OPAQUE) break;
        SDL_SetAlpha(overlay, SDL_SRCALPHA | SDL_RLEACCEL, (Uint8)(int)alpha);
        blitWhole(snapshot);
        blitWhole(overlay);
        SDL_Flip(gScreen);
    }
    // The last frame keeps the last alpha set; then the screen goes fully black.
    blitWhole(snapshot);
    blitWhole(overlay);
    SDL_Flip(gScreen);
    fillBlack();
    SDL_Flip(gScreen);
    SDL_Delay((Uint32)holdMs);
    SDL_FreeSurface(snapshot);
    SDL_FreeSurface(overlay);
}
