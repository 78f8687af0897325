// Desktop stand-in for the console's controls and menu program.
#include "platform/console.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

#ifndef TOLLMARSH_CONSOLE
#include <X11/Xlib.h>
#endif

#include "shell/startup.h"
#include "shell/ticks.h"

extern SDL_Joystick *gJoystick;

namespace {

const char *CONSOLE_MENU_DIR = "/usr/gp2x";
const char *CONSOLE_MENU_PROGRAM = "/usr/gp2x/gp2xmenu";

// Arrow keys held, as bits, so that two adjacent arrows make a diagonal.
const int ARROW_UP = 1, ARROW_DOWN = 2, ARROW_LEFT = 4, ARROW_RIGHT = 8;
int gArrowsHeld = 0;
int gArrowStick = -1;  // the stick button the arrows currently press, -1 none

// One key event can turn into two button events (release the old direction, press the new
// one), so the second waits here for the next poll.
const int PENDING_MAX = 8;

// Joystick-0 buttons held by presses that reached the game as events (a real joystick, or
// presses a test or tool queued), so that queued presses also read as held.
int gEventHeld[BUTTON_COUNT];

const Uint32 IDLE_REST_MS = 1;
SDL_Event gPending[PENDING_MAX];
int gPendingCount = 0;

int arrowBit(SDLKey key) {
    switch (key) {
    case SDLK_UP: return ARROW_UP;
    case SDLK_DOWN: return ARROW_DOWN;
    case SDLK_LEFT: return ARROW_LEFT;
    case SDLK_RIGHT: return ARROW_RIGHT;
    default: return 0;
    }
}

int stickForArrows(int arrows) {
    // Opposite arrows cancel each other, as on a real stick.
    int up = (arrows & ARROW_UP) && !(arrows & ARROW_DOWN);
    int down = (arrows & ARROW_DOWN) && !(arrows & ARROW_UP);
    int left = (arrows & ARROW_LEFT) && !(arrows & ARROW_RIGHT);
    int right = (arrows & ARROW_RIGHT) && !(arrows & ARROW_LEFT);
    if (up && left) return BUTTON_UP_LEFT;
    if (up && right) return BUTTON_UP_RIGHT;
    if (down && left) return BUTTON_DOWN_LEFT;
    if (down && right) return BUTTON_DOWN_RIGHT;
    if (up) return BUTTON_UP;
    if (down) return BUTTON_DOWN;
    if (left) return BUTTON_LEFT;
    if (right) return BUTTON_RIGHT;
    return -1;
}

void pushPending(Uint8 type, int button) {
    if (gPendingCount >= PENDING_MAX) return;
    SDL_Event &e = gPending[gPendingCount++];
    e = SDL_Event();
    e.type = type;
    e.jbutton.type = type;
    e.jbutton.which = 0;
    e.jbutton.button = (Uint8)button;
    e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
}

int popPending(SDL_Event *event) {
    if (gPendingCount == 0) return 0;
    *event = gPending[0];
    for (int i = 1; i < gPendingCount; i++) gPending[i - 1] = gPending[i];
    gPendingCount--;
    return 1;
}

// Turns one keyboard event into the button events it stands for, queued in gPending.
void translateKey(const SDL_KeyboardEvent &key) {
    int down = key.type == SDL_KEYDOWN;
    int bit = arrowBit(key.keysym.sym);
    if (bit) {
        gArrowsHeld = down ? (gArrowsHeld | bit) : (gArrowsHeld & ~bit);
        int stick = stickForArrows(gArrowsHeld);
        if (stick == gArrowStick) return;
        if (gArrowStick >= 0) pushPending(SDL_JOYBUTTONUP, gArrowStick);
        if (stick >= 0) pushPending(SDL_JOYBUTTONDOWN, stick);
        gArrowStick = stick;
        return;
    }
    int button = consoleButtonForKey(key.keysym.sym);
    if (button >= 0) pushPending(down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, button);
}

// The keys other than the arrows that stand for each button, found once from consoleButtonForKey,
// so that a held-button check reads a few keys instead of the whole keyboard.
const int KEYS_PER_BUTTON = 8;
struct ButtonKeys {
    int count;
    SDLKey keys[KEYS_PER_BUTTON];
};
ButtonKeys gButtonKeys[BUTTON_COUNT];
int gButtonKeysReady = 0;

void findButtonKeys() {
    for (int key = 0; key < SDLK_LAST; key++) {
        if (arrowBit((SDLKey)key)) continue;
        int button = consoleButtonForKey((SDLKey)key);
        if (button < 0) continue;
        ButtonKeys &entry = gButtonKeys[button];
        if (entry.count < KEYS_PER_BUTTON) entry.keys[entry.count++] = (SDLKey)key;
    }
    gButtonKeysReady = 1;
}

}  // namespace

int consoleButtonForKey(SDLKey key) {
    switch (key) {
    case SDLK_UP: return BUTTON_UP;
    case SDLK_DOWN: return BUTTON_DOWN;
    case SDLK_LEFT: return BUTTON_LEFT;
    case SDLK_RIGHT: return BUTTON_RIGHT;
    case SDLK_KP8: return BUTTON_UP;
    case SDLK_KP2: return BUTTON_DOWN;
    case SDLK_KP4: return BUTTON_LEFT;
    case SDLK_KP6: return BUTTON_RIGHT;
    case SDLK_KP7: return BUTTON_UP_LEFT;
    case SDLK_KP9: return BUTTON_UP_RIGHT;
    case SDLK_KP1: return BUTTON_DOWN_LEFT;
    case SDLK_KP3: return BUTTON_DOWN_RIGHT;
    case SDLK_KP5: return BUTTON_CLICK;
    case SDLK_w: return BUTTON_Y;
    case SDLK_a: return BUTTON_A;
    case SDLK_s: return BUTTON_X;
    case SDLK_d: return BUTTON_B;
    case SDLK_RETURN: case SDLK_KP_ENTER: return BUTTON_B;
    case SDLK_BACKSPACE: return BUTTON_X;
    case SDLK_l: case SDLK_q: return BUTTON_L;
    case SDLK_r: case SDLK_e: return BUTTON_R;
    case SDLK_ESCAPE: return BUTTON_START;
    case SDLK_TAB: return BUTTON_SELECT;
    case SDLK_PLUS: case SDLK_KP_PLUS: case SDLK_EQUALS: case SDLK_PAGEUP: return BUTTON_VOL_UP;
    case SDLK_MINUS: case SDLK_KP_MINUS: case SDLK_PAGEDOWN: return BUTTON_VOL_DOWN;
    default: return -1;
    }
}

int consolePollEvent(SDL_Event *event) {
    if (popPending(event)) return 1;
    SDL_Event raw;
    while (SDL_PollEvent(&raw)) {
        switch (raw.type) {
        case SDL_QUIT:
            // The window's close box is the console's power switch.
            shutdownGame();
            exit(0);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            translateKey(raw.key);
            if (popPending(event)) return 1;
            if (consoleButtonForKey(raw.key.keysym.sym) >= 0) continue;  // a stick key that changed nothing
            *event = raw;
            return 1;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (raw.jbutton.which == 0 && raw.jbutton.button < BUTTON_COUNT)
                gEventHeld[raw.jbutton.button] = raw.type == SDL_JOYBUTTONDOWN;
            *event = raw;
            return 1;
        default:
            *event = raw;
            return 1;
        }
    }
    return 0;
}

void consoleIdle() {
#ifndef TOLLMARSH_CONSOLE
    sleepTicks(IDLE_REST_MS);
#endif
}

int consolePollMenuEvent(SDL_Event *event) {
    if (consolePollEvent(event)) return 1;
    consoleIdle();
    return 0;
}

int consoleButtonHeld(int button) {
    if (button < 0 || button >= BUTTON_COUNT) return 0;
    if (gEventHeld[button]) return 1;
    if (gJoystick && button < SDL_JoystickNumButtons(gJoystick) && SDL_JoystickGetButton(gJoystick, button))
        return 1;
    int numKeys = 0;
    Uint8 *keys = SDL_GetKeyState(&numKeys);
    if (!keys) return 0;
    int arrows = 0;
    if (keys[SDLK_UP]) arrows |= ARROW_UP;
    if (keys[SDLK_DOWN]) arrows |= ARROW_DOWN;
    if (keys[SDLK_LEFT]) arrows |= ARROW_LEFT;
    if (keys[SDLK_RIGHT]) arrows |= ARROW_RIGHT;
    if (arrows && stickForArrows(arrows) == button) return 1;
    if (!gButtonKeysReady) findButtonKeys();
    const ButtonKeys &entry = gButtonKeys[button];
    for (int i = 0; i < entry.count; i++)
        if (entry.keys[i] < numKeys && keys[entry.keys[i]]) return 1;
    return 0;
}

void consoleQueueButton(int button, int pressed) {
    SDL_Event event = SDL_Event();
    event.type = pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.type = event.type;
    event.jbutton.which = 0;
    event.jbutton.button = (Uint8)button;
    event.jbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

void consoleResetKeys() {
    gArrowsHeld = 0;
    gArrowStick = -1;
    gPendingCount = 0;
    for (int &held : gEventHeld) held = 0;
}

namespace {

int gUseWindow = 0;

}  // namespace

Uint32 consoleVideoFlags(Uint32 requested) { return gUseWindow ? requested & ~(Uint32)SDL_FULLSCREEN : requested; }

void consoleUseWindow(int on) { gUseWindow = on; }

const char *const CONSOLE_WINDOW_CAPTION =
    "Tollmarsh - Stick: arrows  Y: W  A: A  X: S/Backspace  B: D/Enter  L: L/Q  R: R/E  Start: Esc  Select: Tab  Vol: +/-";

#ifndef TOLLMARSH_CONSOLE
namespace {

// Xlib's own answer to a lost display is exit(), whose handlers (SDL_Quit among them) then wait
// on the dead connection for good, with the processor busy. Nothing can be shown or saved without
// a display, and the saves on disk are only ever replaced whole, so the game ends on the spot.
// Xlib calls this on the game's own thread, from inside the event poll, not as a signal.
int endOnLostDisplay(Display *) {
    printf("Display lost: the game ends\n");
    fflush(stdout);
    _exit(DISPLAY_LOST_EXIT_STATUS);
}

}  // namespace
#endif

void consoleWindowOpened() {
#ifndef TOLLMARSH_CONSOLE
    SDL_WM_SetCaption(CONSOLE_WINDOW_CAPTION, "Tollmarsh");
    // Set once the window is open, so that it is this handler, not one installed on the way,
    // that Xlib calls.
    XSetIOErrorHandler(endOnLostDisplay);
#endif
}

void consoleHandOff() {
    // On a desktop there is no menu program to return to; the caller then simply ends.
    if (access(CONSOLE_MENU_PROGRAM, X_OK) != 0) return;
    // As the console's own programs do: the menu program is started whatever chdir answered.
    if (chdir(CONSOLE_MENU_DIR) != 0) perror("chdir");
    execl(CONSOLE_MENU_PROGRAM, CONSOLE_MENU_PROGRAM, (char *)NULL);
}
