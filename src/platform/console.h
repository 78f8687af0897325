// The console's controls and its menu program, as the game sees them. On the console the
// controls are the 19 buttons of joystick 0; on a desktop the keyboard stands in for them.
#pragma once

#include <SDL.h>

// The console's controls as joystick 0 button numbers. The stick directions run
// counter-clockwise from up.
enum JoystickButton {
    BUTTON_UP = 0,
    BUTTON_UP_LEFT = 1,
    BUTTON_LEFT = 2,
    BUTTON_DOWN_LEFT = 3,
    BUTTON_DOWN = 4,
    BUTTON_DOWN_RIGHT = 5,
    BUTTON_RIGHT = 6,
    BUTTON_UP_RIGHT = 7,
    BUTTON_START = 8,
    BUTTON_SELECT = 9,
    BUTTON_L = 10,
    BUTTON_R = 11,
    BUTTON_A = 12,
    BUTTON_B = 13,
    BUTTON_X = 14,
    BUTTON_Y = 15,
    BUTTON_VOL_UP = 16,
    BUTTON_VOL_DOWN = 17,
    BUTTON_CLICK = 18,
};
const int BUTTON_COUNT = 19;

// Used instead of SDL_PollEvent: keyboard events of mapped keys come out as joystick-0 button
// events, everything else as it is. Closing the desktop window shuts the game down and exits.
int consolePollEvent(SDL_Event *event);

// Used instead of SDL_JoystickGetButton(gJoystick, button): 1 while the real joystick's button or
// a key mapped to it is held, or while a joystick-0 press put in the event queue by a test or a
// tool has been taken and not yet released.
int consoleButtonHeld(int button);

// What a screen, dialog or menu calls when it found no event pending: on a desktop it rests for
// 1 ms (through the tick source) instead of keeping a processor core busy; a build for the
// console itself keeps polling without a pause.
void consoleIdle();

// consolePollEvent, then consoleIdle when nothing was pending: the poll of the screen loops.
int consolePollMenuEvent(SDL_Event *event);

// The video mode flags the game asks for, as this platform grants them. The game always asks for
// the full screen; on a desktop our tools (the headless runner, the benchmarks) ask for a window
// instead, which keeps the desktop's scaled full-screen surfaces out of what they measure.
Uint32 consoleVideoFlags(Uint32 requested);
void consoleUseWindow(int on);

// The game's name and, on one line, the keys that stand for the console's controls on a desktop,
// named as the game's hints name the buttons. Defined once here; the README quotes it and a test
// checks every key it names against consoleButtonForKey.
extern const char *const CONSOLE_WINDOW_CAPTION;

// What the platform does once the video mode is set: on a desktop the window's caption becomes
// CONSOLE_WINDOW_CAPTION, and a lost display (the desktop session ended, the X server died) ends
// the game at once with DISPLAY_LOST_EXIT_STATUS, writing nothing; a build for the console itself
// has no window and does nothing.
const int DISPLAY_LOST_EXIT_STATUS = 3;
void consoleWindowOpened();

// Replaces the process with the console's menu program when it exists; returns otherwise.
void consoleHandOff();

// The button a key stands for, or -1. Stick keys other than the keypad diagonals report their
// own direction; the diagonal made by two held arrows is worked out by the event layer.
int consoleButtonForKey(SDLKey key);

// Puts a joystick-0 press (pressed 1) or release (0) of a button in the event queue, as the
// console's own driver would deliver it: how tests and our tools play the game through its controls.
void consoleQueueButton(int button, int pressed);

// Forgets the keyboard's stick state and the buttons held by queued presses (for tests that feed
// events by hand).
void consoleResetKeys();
