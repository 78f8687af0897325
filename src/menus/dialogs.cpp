// The three modal dialogs on their shared darkened panel.
#include "menus/dialogs.h"

#include <cstdio>

#include "menus/screen_loop.h"
#include "platform/console.h"
#include "render/camera.h"
#include "shell/draw.h"
#include "shell/startup.h"

char gNameBuffer[NAME_LENGTH + 1] = "AAA";
int gNameLetterX[NAME_LENGTH] = {0, 10, 20};

namespace {

// The panel: a black strip across the screen that darkens what lies under it.
const int PANEL_X = 0;
const int PANEL_Y = 80;
const int PANEL_W = 320;
const int PANEL_H = 80;
const Uint8 PANEL_ALPHA = 200;
const int PANEL_OUTLINE_W = 319;

// Buttons, 80x20 at panel y 50 (screen y 130).
const int BUTTON_W = 80;
const int BUTTON_H = 20;
const int BUTTON_PANEL_Y = 50;
const int BUTTON_Y = PANEL_Y + BUTTON_PANEL_Y;
const int YES_X = 30;
const int NO_X = 120;
const int OK_X = 30;
const int BUTTON_TEXT_Y = 135;
const int YES_TEXT_X = 50;
const int NO_TEXT_X = 140;
const int OK_TEXT_X = 50;

const int QUESTION_X = 30;
const int QUESTION_Y = 105;
const int PROMPT_X = 20;
const int PROMPT_Y = 90;
const int LETTERS_X = 20;
const int LETTERS_Y = 105;

// The panel surface with its buttons filled; NULL when it cannot be made, and the dialog then
// draws only its outlines and texts.
SDL_Surface *makePanel(const int *buttonXs, int buttons) {
    SDL_PixelFormat *format = gScreen->format;
    SDL_Surface *panel = SDL_CreateRGBSurface(SDL_SWSURFACE, PANEL_W, PANEL_H, format->BitsPerPixel, format->Rmask,
                                              format->Gmask, format->Bmask, format->Amask);
    if (!panel) return nullptr;
    SDL_FillRect(panel, nullptr, SDL_MapRGB(panel->format, 0, 0, 0));
    for (int i = 0; i < buttons; i++) {
        SDL_Rect button = {(Sint16)buttonXs[i], (Sint16)BUTTON_PANEL_Y, (Uint16)BUTTON_W, (Uint16)BUTTON_H};
        SDL_FillRect(panel, &button, SDL_MapRGB(panel->format, 10, 20, 10));
    }
    SDL_SetAlpha(panel, SDL_SRCALPHA | SDL_RLEACCEL, PANEL_ALPHA);
    return panel;
}

// An exact copy of the screen to draw the dialog over again; NULL when it cannot be made, and
// the dialog then draws over whatever the screen shows.
SDL_Surface *snapshotScreen() { return SDL_ConvertSurface(gScreen, gScreen->format, 0); }

// Snapshot (if any), panel, its outline and the outline of the selected button.
void drawFrame(SDL_Surface *snapshot, SDL_Surface *panel, int selectedButtonX) {
    blitAt(0, 0, snapshot, gScreen, nullptr);
    blitAt(PANEL_X, PANEL_Y, panel, gScreen, nullptr);
    drawRectOutline(PANEL_X, PANEL_Y, PANEL_OUTLINE_W, PANEL_H, 1, &gColorBrightGreen);
    drawRectOutline(selectedButtonX, BUTTON_Y, BUTTON_W, BUTTON_H, 1, &gColorBrightGreen);
}

void freeSurfaces(SDL_Surface *snapshot, SDL_Surface *panel) {
    if (snapshot) SDL_FreeSurface(snapshot);
    if (panel) SDL_FreeSurface(panel);
}

int isPress(int button) { return gEvent.type == SDL_JOYBUTTONDOWN && gEvent.jbutton.button == button; }

}  // namespace

int confirmYesNo(const char *question, int startAnswer) {
    SDL_Surface *snapshot = snapshotScreen();
    const int buttonXs[] = {YES_X, NO_X};
    SDL_Surface *panel = makePanel(buttonXs, 2);
    int answer = startAnswer == ANSWER_NO ? ANSWER_NO : ANSWER_YES;
    int dirty = 1;
    for (;;) {
        if (dirty) {
            drawFrame(snapshot, panel, answer == ANSWER_YES ? YES_X : NO_X);
            drawText(question, QUESTION_X, QUESTION_Y, gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);
            drawText("Yes", YES_TEXT_X, BUTTON_TEXT_Y, gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);
            drawText("No", NO_TEXT_X, BUTTON_TEXT_Y, gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);
            presentScreen();
            dirty = 0;
        }
        clearEventButton();
        int done = 0;
        int polled = 0;
        // Every pending event is taken: a LEFT or RIGHT queued behind B still changes the answer.
        while (consolePollEvent(&gEvent)) {
            polled = 1;
            if (gEvent.type != SDL_JOYBUTTONDOWN) continue;
            switch (gEvent.jbutton.button) {
            case BUTTON_RIGHT:
                if (answer == ANSWER_YES) answer = ANSWER_NO;
                dirty = 1;
                break;
            case BUTTON_LEFT:
                if (answer == ANSWER_NO) answer = ANSWER_YES;
                dirty = 1;
                break;
            case BUTTON_B:
                done = 1;
                break;
            default:
                break;
            }
        }
        if (done) {
            freeSurfaces(snapshot, panel);
            return answer;
        }
        if (!polled) consoleIdle();
    }
}

char *enterName(const char *prompt) {
    SDL_Surface *snapshot = snapshotScreen();
    const int buttonXs[] = {OK_X};
    SDL_Surface *panel = makePanel(buttonXs, 1);
    // One current letter for all three positions: moving on keeps it, only B stores it.
    char letter = 'A';
    int position = 0;
    int dirty = 1;
    for (;;) {
        if (dirty) {
            drawFrame(snapshot, panel, OK_X);
            drawText(prompt, PROMPT_X, PROMPT_Y, gScreen, &gColorDarkGreen, FONT_ARIAL_11);
            for (int i = 0; i < NAME_LENGTH; i++) {
                char shown[2] = {i == position ? letter : gNameBuffer[i], '\0'};
                const SDL_Color *colour = i == position ? &gColorBrightGreen : &gColorDarkGreen;
                drawText(shown, LETTERS_X + gNameLetterX[i], LETTERS_Y, gScreen, colour, FONT_ARIAL_11);
            }
            drawText("Ok", OK_TEXT_X, BUTTON_TEXT_Y, gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);
            presentScreen();
            dirty = 0;
        }
        // The record keeps its type between events; the cleared button makes each press act once.
        clearEventButton();
        consolePollMenuEvent(&gEvent);
        if (gEvent.type != SDL_JOYBUTTONDOWN) continue;
        switch (gEvent.jbutton.button) {
        case BUTTON_UP:
            letter = letter >= 'Z' ? 'A' : (char)(letter + 1);
            dirty = 1;
            break;
        case BUTTON_DOWN:
            letter = letter <= 'A' ? 'Z' : (char)(letter - 1);
            dirty = 1;
            break;
        case BUTTON_LEFT:
            if (position > 0) position--;
            dirty = 1;
            break;
        case BUTTON_RIGHT:
            if (position < NAME_LENGTH - 1) position++;
            dirty = 1;
            break;
        case BUTTON_B:
            gNameBuffer[position] = letter;
            dirty = 1;
            break;
        case BUTTON_START:
            freeSurfaces(snapshot, panel);
            return gNameBuffer;
        default:
            break;
        }
    }
}

int showModalMessage(const char *text) {
    if (!gScreen) {
        // Nothing to show it on, and no events to wait for: the console line is all there is.
        printf("%s\n", text);
        return 0;
    }
    const int buttonXs[] = {OK_X};
    SDL_Surface *panel = makePanel(buttonXs, 1);
    drawFrame(nullptr, panel, OK_X);
    drawText(text, QUESTION_X, QUESTION_Y, gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);
    drawText("Ok", OK_TEXT_X, BUTTON_TEXT_Y, gScreen, &gColorDarkGreen, FONT_NEUROPOL_12);
    presentScreen();
    do {
        clearEventButton();
        consolePollMenuEvent(&gEvent);
    } while (!isPress(BUTTON_B));
    freeSurfaces(nullptr, panel);
    return 0;
}
