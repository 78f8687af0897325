// The desktop stand-in for the console's controls: keys become joystick-0 button events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "test_support.h"

namespace {

void pushKey(SDLKey key, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// Every event the layer hands out, as "+n" for a press of button n, "-n" for a release.
std::vector<std::string> drain() {
    std::vector<std::string> seen;
    SDL_Event e;
    while (consolePollEvent(&e)) {
        if (e.type == SDL_JOYBUTTONDOWN || e.type == SDL_JOYBUTTONUP) {
            EXPECT_EQ(e.jbutton.which, 0);
            seen.push_back((e.type == SDL_JOYBUTTONDOWN ? "+" : "-") + std::to_string(e.jbutton.button));
        } else if (e.type == SDL_KEYDOWN) {
            seen.push_back("key");
        }
    }
    return seen;
}

class ConsoleKeys : public ::testing::Test {
protected:
    void SetUp() override {
        openTestScreen();
        drain();
        consoleResetKeys();
    }
};

TEST_F(ConsoleKeys, TwoAdjacentArrowsMakeTheDiagonal) {
    pushKey(SDLK_UP, true);
    pushKey(SDLK_LEFT, true);
    pushKey(SDLK_UP, false);
    pushKey(SDLK_LEFT, false);
    EXPECT_EQ(drain(), (std::vector<std::string>{"+0", "-0", "+1", "-1", "+2", "-2"}));
    // Opposite arrows cancel: the stick returns to the middle.
    pushKey(SDLK_RIGHT, true);
    pushKey(SDLK_LEFT, true);
    pushKey(SDLK_LEFT, false);
    pushKey(SDLK_RIGHT, false);
    EXPECT_EQ(drain(), (std::vector<std::string>{"+6", "-6", "+6", "-6"}));
}

TEST_F(ConsoleKeys, FaceButtonsAndOthers) {
    const std::pair<SDLKey, int> table[] = {
        {SDLK_w, BUTTON_Y}, {SDLK_a, BUTTON_A}, {SDLK_s, BUTTON_X}, {SDLK_d, BUTTON_B},
        {SDLK_RETURN, BUTTON_B}, {SDLK_BACKSPACE, BUTTON_X}, {SDLK_q, BUTTON_L}, {SDLK_e, BUTTON_R},
        {SDLK_ESCAPE, BUTTON_START}, {SDLK_TAB, BUTTON_SELECT}, {SDLK_PAGEUP, BUTTON_VOL_UP},
        {SDLK_PLUS, BUTTON_VOL_UP}, {SDLK_MINUS, BUTTON_VOL_DOWN}, {SDLK_PAGEDOWN, BUTTON_VOL_DOWN},
        {SDLK_KP7, BUTTON_UP_LEFT}, {SDLK_KP9, BUTTON_UP_RIGHT}, {SDLK_KP1, BUTTON_DOWN_LEFT},
        {SDLK_KP3, BUTTON_DOWN_RIGHT}, {SDLK_KP5, BUTTON_CLICK},
    };
    for (auto [key, button] : table) {
        pushKey(key, true);
        pushKey(key, false);
        std::string b = std::to_string(button);
        EXPECT_EQ(drain(), (std::vector<std::string>{"+" + b, "-" + b})) << "key " << key;
    }
}

TEST_F(ConsoleKeys, UnmappedKeysPassThroughUnchanged) {
    pushKey(SDLK_z, true);
    EXPECT_EQ(drain(), (std::vector<std::string>{"key"}));
}

// Every key held alone reads as held for exactly the buttons it stands for: the arrows for their
// own direction, every other key for the button consoleButtonForKey gives it.
TEST_F(ConsoleKeys, AKeyHeldAloneHoldsTheButtonItStandsFor) {
    int numKeys = 0;
    Uint8 *keys = SDL_GetKeyState(&numKeys);
    ASSERT_NE(nullptr, keys);
    const SDLKey arrows[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
    for (int key = 0; key < numKeys && key < SDLK_LAST; key++) {
        const Uint8 saved = keys[key];
        keys[key] = 1;
        int expected = consoleButtonForKey((SDLKey)key);
        for (int button = 0; button < BUTTON_COUNT; button++)
            ASSERT_EQ(button == expected ? 1 : 0, consoleButtonHeld(button)) << "key " << key << " button " << button;
        keys[key] = saved;
    }
    // Two held arrows make a diagonal, and neither of their own directions.
    keys[SDLK_UP] = keys[SDLK_RIGHT] = 1;
    EXPECT_EQ(1, consoleButtonHeld(BUTTON_UP_RIGHT));
    EXPECT_EQ(0, consoleButtonHeld(BUTTON_UP));
    EXPECT_EQ(0, consoleButtonHeld(BUTTON_RIGHT));
    // Keypad keys add their own button to the arrows'.
    keys[SDLK_KP5] = keys[SDLK_s] = 1;
    EXPECT_EQ(1, consoleButtonHeld(BUTTON_CLICK));
    EXPECT_EQ(1, consoleButtonHeld(BUTTON_X));
    EXPECT_EQ(0, consoleButtonHeld(BUTTON_B));
    for (SDLKey key : arrows) keys[key] = 0;
    keys[SDLK_KP5] = keys[SDLK_s] = 0;
    EXPECT_EQ(0, consoleButtonHeld(-1));
    EXPECT_EQ(0, consoleButtonHeld(BUTTON_COUNT));
}

TEST_F(ConsoleKeys, ClosingTheWindowShutsTheGameDown) {
    TempDir dir;
    EXPECT_EXIT({
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        SDL_Event e;
        consolePollEvent(&e);
    }, ::testing::ExitedWithCode(0), "");
}

}  // namespace
