// Timed message boxes and the loading screens.
#include "shell/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL_ttf.h>

#include "game/clock.h"
#include "render/camera.h"
#include "render/floating_text.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "world/level.h"

MessageBox *gMessageBoxes;

namespace {

const int MESSAGE_TEXT_SIZE = 512;  // bytes, the text's terminator included
const int TEXT_LEFT = 5;            // px inside the box
const int TEXT_TOP = 5;             // px inside the box
const int LINE_PITCH = 10;          // px between lines, whatever the font's height
const int BOX_CENTRE_X = 160;
const int BOX_CENTRE_Y = 120;
const Uint32 FADE_STEP_MS = 50;     // game ms between fade steps (strictly more)
const Uint32 FADE_ALPHA_STEP = 15;
const Uint32 FADE_LAST_STEP_FROM = 229;  // alpha at which a step is still taken: ends at 240

const Uint32 NULL_IMAGE_NOTICE_MS = 2000;
const int NULL_IMAGE_NOTICE_X = 0;
const int NULL_IMAGE_NOTICE_Y = 100;

const int PROGRESS_TEXT_X = 20;
const int PROGRESS_TEXT_Y = 180;
const int PROGRESS_BAR_X = 20;
const int PROGRESS_BAR_Y = 200;
const int PROGRESS_BAR_STEP = 20;   // px per step
const int PROGRESS_BAR_SIZE = 2;    // px, the bar's thickness

void clearScreen() { SDL_FillRect(gScreen, nullptr, SDL_MapRGB(gScreen->format, 0, 0, 0)); }

// A box keeps its image's colour key through the copy (the flags of the copy do not always say
// so). Our panels hold no pixel of the key colour, and then the key changes nothing drawn, while
// SDL blends a keyed box through a slow general path: such a box drops its key. Formats other
// than 16 and 32 bits keep it.
// 1 when a row of 16-bit pixels holds the value; four pixels a step, each tested for a zero lane
// of the row xor the value.
int rowHolds16(const Uint16 *row, int w, Uint16 value) {
    const Uint64 lanes = 0x0001000100010001ull * value;
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        Uint64 four;
        memcpy(&four, row + x, sizeof four);
        const Uint64 diff = four ^ lanes;
        if ((diff - 0x0001000100010001ull) & ~diff & 0x8000800080008000ull) return 1;
    }
    for (; x < w; x++)
        if (row[x] == value) return 1;
    return 0;
}

void dropUnusedColourKey(SDL_Surface *surface) {
    const int bytes = surface->format->BytesPerPixel;
    if (bytes != 2 && bytes != 4) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) return;
    const Uint32 key = surface->format->colorkey;
    int found = 0;
    for (int y = 0; y < surface->h && !found; y++) {
        const Uint8 *row = static_cast<const Uint8 *>(surface->pixels) + (size_t)y * surface->pitch;
        if (bytes == 2) {
            found = key <= 0xFFFF && rowHolds16(reinterpret_cast<const Uint16 *>(row), surface->w, (Uint16)key);
        } else {
            for (int x = 0; x < surface->w && !found; x++) found = reinterpret_cast<const Uint32 *>(row)[x] == key;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!found) SDL_SetColorKey(surface, 0, 0);
}

void drawProgressBar(int step) {
    if (step >= 0) {
        // The line's 2 px squares side by side make this one rectangle; it is filled at once.
        SDL_Rect bar = {(Sint16)PROGRESS_BAR_X, (Sint16)PROGRESS_BAR_Y, (Uint16)(PROGRESS_BAR_STEP * step),
                        (Uint16)PROGRESS_BAR_SIZE};
        if (PROGRESS_BAR_X + PROGRESS_BAR_STEP * step > SCREEN_WIDTH) bar.w = (Uint16)(SCREEN_WIDTH - PROGRESS_BAR_X);
        SDL_FillRect(gScreen, &bar, SDL_MapRGB(gScreen->format, gColorBrightGreen.r, gColorBrightGreen.g,
                                                gColorBrightGreen.b));
        return;
    }
    drawLine(PROGRESS_BAR_X, PROGRESS_BAR_Y, PROGRESS_BAR_X + PROGRESS_BAR_STEP * step, PROGRESS_BAR_Y,
             PROGRESS_BAR_SIZE, 0, &gColorBrightGreen, gScreen);
}

}  // namespace

MessageBox *showMessageBox(const char *text, unsigned durationMs, const SDL_Color *colour, int style) {
    int fh = gFontArial11 ? TTF_FontHeight(gFontArial11) : 0;
    char message[MESSAGE_TEXT_SIZE];
    snprintf(message, sizeof message, "%s", text ? text : "");

    SDL_Surface *image = (style >= 0 && style < MESSAGE_BOX_STYLES) ? gMessageBoxImages[style] : nullptr;
    SDL_Surface *surface = image ? SDL_ConvertSurface(image, gScreen->format, 0) : nullptr;
    MessageBox *box = surface ? static_cast<MessageBox *>(calloc(1, sizeof(MessageBox))) : nullptr;
    if (!box) {
        // No box without its image: tell whoever is looking, and go on without it.
        if (surface) SDL_FreeSurface(surface);
        addFloatingText(NULL_IMAGE_NOTICE_X, NULL_IMAGE_NOTICE_Y, "ERROR: message box image is null",
                        (int)NULL_IMAGE_NOTICE_MS, &gColorBlack, FONT_NEUROPOL_12);
        return nullptr;
    }
    box->durationMs = durationMs;
    box->createdAt = gGameTime;
    box->lastFadeStep = gGameTime;
    box->alpha = 0;
    box->surface = surface;
    box->w = (Uint16)image->w;
    box->h = (Uint16)image->h;
    int visibleHeight = fh + 6;

    // Each line is drawn as it stands: a '%' in a message is just a character.
    char line[MESSAGE_TEXT_SIZE];
    const char *start = message;
    for (int i = 0;; i++) {
        const char *end = strchr(start, '\n');
        size_t length = end ? (size_t)(end - start) : strlen(start);
        memcpy(line, start, length);
        line[length] = '\0';
        // The font renderer cannot draw an empty text; an empty line still takes its row.
        drawText(length ? line : " ", TEXT_LEFT, TEXT_TOP + LINE_PITCH * i, surface, colour, FONT_ARIAL_11);
        if (!end) break;
        visibleHeight += fh + 1;
        start = end + 1;
    }

    box->x = (Sint16)(BOX_CENTRE_X - box->w / 2);
    box->y = (Sint16)(BOX_CENTRE_Y - visibleHeight / 2);
    box->src = {0, 0, box->w, (Uint16)visibleHeight};
    // Close the shown part at the bottom when the image runs on below it.
    if (box->h > visibleHeight) {
        // The line of 1 px squares, which leaves column 0 and the screen's width out, as one fill.
        const int right = box->w < SCREEN_WIDTH ? box->w : SCREEN_WIDTH;
        SDL_Rect line = {1, (Sint16)(visibleHeight - 1), (Uint16)(right > 1 ? right - 1 : 0), 1};
        if (right > 1) SDL_FillRect(surface, &line, SDL_MapRGB(gScreen->format, 0, 0, 0));
    }
    dropUnusedColourKey(surface);
    SDL_SetAlpha(surface, SDL_SRCALPHA | SDL_RLEACCEL, 0);

    MessageBox **link = &gMessageBoxes;
    while (*link) link = &(*link)->next;
    *link = box;
    return box;
}

void expireMessageBoxes(MessageBox **head) {
    for (MessageBox **link = head; *link;) {
        MessageBox *box = *link;
        if (gGameTime - box->createdAt > box->durationMs) {
            *link = box->next;
            if (box->surface) SDL_FreeSurface(box->surface);
            free(box);
        } else {
            link = &box->next;
        }
    }
}

void drawMessageBoxes(MessageBox *head) {
    for (MessageBox *box = head; box; box = box->next) {
        if (!box->surface) continue;
        if (gGameTime - box->lastFadeStep > FADE_STEP_MS && box->alpha <= FADE_LAST_STEP_FROM) {
            box->alpha += FADE_ALPHA_STEP;
            SDL_SetAlpha(box->surface, SDL_SRCALPHA | SDL_RLEACCEL, (Uint8)box->alpha);
            box->lastFadeStep = gGameTime;
        }
        SDL_Rect src = box->src;
        blitAt(box->x, box->y, box->surface, gScreen, &src);
    }
}

void freeMessageBoxes(MessageBox **head) {
    while (*head) {
        MessageBox *box = *head;
        *head = box->next;
        if (box->surface) SDL_FreeSurface(box->surface);
        free(box);
    }
}

int showProgress(int step, const char *text) {
    clearScreen();
    drawText(text, PROGRESS_TEXT_X, PROGRESS_TEXT_Y, gScreen, &gColorBrightGreen, FONT_NEUROPOL_12);
    drawProgressBar(step);
    presentScreen();
    return 0;
}

int showLoadingProgress(int step) {
    clearScreen();
    // A bounded copy: the name comes from a level file.
    char name[sizeof gLevel.name + 1];
    memcpy(name, gLevel.name, sizeof gLevel.name);
    name[sizeof gLevel.name] = '\0';
    drawTextf("Loading %s ...", nullptr, nullptr, name, PROGRESS_TEXT_X, PROGRESS_TEXT_Y, gScreen, &gColorBrightGreen,
              FONT_NEUROPOL_12);
    drawProgressBar(step);
    presentScreen();
    return 0;
}
