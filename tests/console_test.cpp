// The desktop stand-in for the console's controls: keys become joystick-0 button events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/console.h"
#include "screen_fixture.h"
#include "shell/startup.h"
#include "test_support.h"

namespace {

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
        {SDLK_l, BUTTON_L}, {SDLK_r, BUTTON_R},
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

std::string lower(std::string text) {
    for (char &c : text) c = (char)tolower((unsigned char)c);
    return text;
}

std::vector<std::string> split(const std::string &text, const std::string &separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + separator.size();
    }
}

// The keys a word of the caption names: SDL's own name of the key in any case, or "Esc" and
// "Enter" for Escape and Return.
std::vector<SDLKey> keysNamed(const std::string &word) {
    std::string name = lower(word);
    if (name == "esc") name = "escape";
    if (name == "enter") name = "return";
    std::vector<SDLKey> keys;
    for (int key = SDLK_FIRST; key < SDLK_LAST; key++)
        if (lower(SDL_GetKeyName((SDLKey)key)) == name) keys.push_back((SDLKey)key);
    return keys;
}

// The caption is the game's name, then "Control: key/key" items two spaces apart, and every key
// it names stands for the control it is listed under: the legend cannot tell a player a key the
// game does not map.
TEST_F(ConsoleKeys, TheCaptionNamesTheKeysOfEachControl) {
    const std::string caption = CONSOLE_WINDOW_CAPTION;
    EXPECT_EQ(std::string::npos, caption.find('\n'));
    const std::string name = "Tollmarsh - ";
    ASSERT_EQ(0u, caption.find(name));
    const std::map<std::string, std::vector<int>> controls = {
        {"Y", {BUTTON_Y}}, {"A", {BUTTON_A}}, {"X", {BUTTON_X}}, {"B", {BUTTON_B}},
        {"L", {BUTTON_L}}, {"R", {BUTTON_R}}, {"Start", {BUTTON_START}}, {"Select", {BUTTON_SELECT}},
        {"Vol", {BUTTON_VOL_UP, BUTTON_VOL_DOWN}},  // "+/-": one key each, in this order
    };
    std::vector<std::string> seen;
    for (const std::string &item : split(caption.substr(name.size()), "  ")) {
        SCOPED_TRACE(item);
        size_t colon = item.find(": ");
        ASSERT_NE(std::string::npos, colon);
        std::string control = item.substr(0, colon), keys = item.substr(colon + 2);
        seen.push_back(control);
        if (control == "Stick") {
            EXPECT_EQ("arrows", keys);
            EXPECT_EQ(BUTTON_UP, consoleButtonForKey(SDLK_UP));
            EXPECT_EQ(BUTTON_DOWN, consoleButtonForKey(SDLK_DOWN));
            EXPECT_EQ(BUTTON_LEFT, consoleButtonForKey(SDLK_LEFT));
            EXPECT_EQ(BUTTON_RIGHT, consoleButtonForKey(SDLK_RIGHT));
            continue;
        }
        auto found = controls.find(control);
        ASSERT_NE(controls.end(), found) << "an unknown control";
        const std::vector<int> &buttons = found->second;
        std::vector<std::string> words = split(keys, "/");
        if (buttons.size() > 1) {
            ASSERT_EQ(buttons.size(), words.size());
        }
        for (size_t i = 0; i < words.size(); i++) {
            std::vector<SDLKey> named = keysNamed(words[i]);
            ASSERT_FALSE(named.empty()) << "no key is called '" << words[i] << "'";
            int button = buttons.size() > 1 ? buttons[i] : buttons[0];
            for (SDLKey key : named) EXPECT_EQ(button, consoleButtonForKey(key)) << words[i];
        }
    }
    // Every control the hints name is there, once.
    std::vector<std::string> expected = {"Stick"};
    for (const auto &entry : controls) expected.push_back(entry.first);
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, seen);
}

// The game's own start-up, in a child process of its own: SDL with sound and joystick, the
// settings' video mode, and the caption with the game's name as the icon's.
TEST_F(ConsoleKeys, StartUpSetsTheWindowCaption) {
    TempDir dir;
    EXPECT_EXIT({
        SDL_WM_SetCaption("before", "before");
        if (initSystem() != 0) _exit(2);
        char *title = nullptr;
        char *icon = nullptr;
        SDL_WM_GetCaption(&title, &icon);
        // _exit, without the exit handlers: a second video mode in one process (the test
        // screen's, then the game's) leaves 40 bytes inside SDL 2's compatibility layer, which
        // the sanitizer build's leak check would report; the game sets its mode once.
        _exit(title && strcmp(title, CONSOLE_WINDOW_CAPTION) == 0 && icon && strcmp(icon, "Tollmarsh") == 0 ? 0 : 1);
    }, ::testing::ExitedWithCode(0), "");
}

// The README quotes the caption word for word.
TEST(ConsoleCaption, TheReadmeQuotesIt) {
    std::string readme = readFile(std::string(TOLLMARSH_SOURCE_DIR) + "/README.md");
    ASSERT_FALSE(readme.empty());
    EXPECT_NE(std::string::npos, readme.find(std::string("    ") + CONSOLE_WINDOW_CAPTION + "\n"));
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
