// What the tests of the menu screens share: a game folder with "levels" and "save", the game's
// menu art (plain surfaces of its sizes where the art has not been built), a fresh campaign and
// profile, scripted input with pictures of the screens, the menu sounds counted, and recorders
// in place of the levels the menus would play.
#pragma once

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "game/campaign.h"
#include "game/play.h"
#include "menus/main_menu.h"
#include "menus/screen_loop.h"
#include "screen_script.h"
#include "shell/assets.h"
#include "units/unit.h"
#include "world_fixture.h"

// What the menus started while a test ran.
struct MenuCallLog {
    std::vector<std::string> levelsPlayed;  // gChosenLevelFile at each playLevel
    int finalLevels = 0;
    int newProfiles = 0;
    void (*afterLevel)() = nullptr;  // what a played level does, such as unlocking the next
};
inline MenuCallLog &menuCallLog() {
    static MenuCallLog log;
    return log;
}

// The game's colours as the art uses them.
inline Uint16 darkGreen() { return screenColour(gColorDarkGreen); }
inline Uint16 brightGreen() { return screenColour(gColorBrightGreen); }
inline Uint16 panelFill() { return screenColour(10, 20, 10); }
inline Uint16 panelHighlightFill() { return screenColour(20, 40, 20); }

inline bool textAt(SDL_Surface *picture, int x, int y, const std::string &text, int font, const SDL_Color &colour) {
    return picture && textDrawnAt(picture, x, y, text.c_str(), font, colour);
}

// A menu item or list row in font 0: drawn dark, or lit by the highlight.
inline bool itemAt(SDL_Surface *picture, int x, int y, const std::string &text, bool lit = false) {
    return textAt(picture, x, y, text, FONT_NEUROPOL_12, lit ? gColorBrightGreen : gColorDarkGreen);
}
inline bool leftItem(SDL_Surface *picture, int item, const std::string &text, bool lit = false) {
    const int ITEM_Y[] = {69, 109, 150, 191};
    return itemAt(picture, 30, ITEM_Y[item], text, lit);
}
inline bool rightRow(SDL_Surface *picture, int place, const std::string &text) {
    return itemAt(picture, 140, 65 + 20 * place, text);
}

// The message box of showModalMessage over the picture.
inline bool messageShown(SDL_Surface *picture, const std::string &text) {
    return textAt(picture, 30, 105, text, FONT_NEUROPOL_12, gColorDarkGreen);
}

// A screen called as B calls it: the press is still in the event record, and the script starts
// with its release.
inline void releaseOpeningB() {
    gEvent = SDL_Event();
    gEvent.type = SDL_JOYBUTTONDOWN;
    gEvent.jbutton.button = BUTTON_B;
    scriptRelease(BUTTON_B);
}

class MenuTest : public ::testing::Test {
protected:
    WorldFixture world;
    Mix_Chunk *moveSound = nullptr;
    Mix_Chunk *confirmSound = nullptr;
    std::vector<Uint8> soundData;

    // The panel 0 of the art rests at x 130 (it is 200 px wide); its fill is (10, 20, 10).
    static const int PANEL_X = 130;
    static const int POINTER_X = 307;  // 315 less the pointer's width
    static const int ARROW_DOWN_X = 305;

    void SetUp() override {
        openScreenAndAudio();
        consoleResetKeys();
        flushEvents();
        gEvent = SDL_Event();
        mkdir("save", 0755);
        useMenuArt();
        useCountedSounds();
        initUnitUpgradeTables();
        selectMainCampaign();
        initMainCampaign();
        initProfile(&gProfile);
        snprintf(gChosenLevelFile, sizeof gChosenLevelFile, "No level chosen");
        menuCallLog() = MenuCallLog();
        gMenuCalls.playLevel = [] {
            menuCallLog().levelsPlayed.push_back(gChosenLevelFile);
            if (menuCallLog().afterLevel) menuCallLog().afterLevel();
            return 0;
        };
        gMenuCalls.playFinalLevel = [] {
            menuCallLog().finalLevels++;
            return 1;
        };
        gMenuCalls.newProfile = [] {
            menuCallLog().newProfiles++;
            return newProfile();
        };
        scriptStart();
    }

    void TearDown() override {
        EXPECT_EQ(0, scriptStepsLeft()) << "the screens left before the script ended";
        scriptStop();
        resetMenuCalls();
        flushEvents();
        Mix_HaltChannel(-1);
        gSndMenuMove = nullptr;
        gSndConfirm = nullptr;
        if (moveSound) Mix_FreeChunk(moveSound);
        if (confirmSound) Mix_FreeChunk(confirmSound);
        Mix_AllocateChannels(MIX_CHANNELS);
    }

    // A plain surface of the art's size first, so that a missing file still leaves the screen
    // its geometry, then the art itself.
    void useArt(SDL_Surface **slot, const char *path, int w, int h, Uint8 r, Uint8 g, Uint8 b, int colourKey = 1) {
        world.fill(slot, w, h, r, g, b);
        world.useGameArt(slot, path, colourKey);
    }

    void useMenuArt() {
        useArt(&gMenuBackground, "menu.png", 320, 240, 30, 60, 30, 0);
        useArt(&gSubMenuBackground, "menuSub1.png", 320, 240, 30, 50, 30);
        useArt(&gMessageBoxImages[0], "misc/messageBox.png", 200, 130, 10, 20, 10);
        useArt(&gMessageBoxImages[3], "misc/messageBox4.png", 316, 170, 10, 20, 10);
        useArt(&gMessageBoxImages[4], "misc/messageBox5.png", 316, 184, 10, 20, 10);
        useArt(&gPointer, "pointer.png", 8, 9, 0, 200, 0);
        useArt(&gArrowDown, "arrowDown.png", 10, 6, 0, 200, 0);
        useArt(&gArrowLeft, "arrowLeft.png", 10, 10, 0, 200, 0);
        useArt(&gArrowRight, "arrowRight.png", 10, 10, 0, 200, 0);
        useArt(&gSplash, "GP2X-GP32-3_quistabrel.png", 320, 240, 200, 120, 40, 0);
        world.useGameArt(&gPlayerTankImages[0], "units/pTank.png");
        world.useGameArt(&gInfantryImage, "units/infantry.png");
        world.useGameArt(&gAircraftImages[0], "units/pAir.png");
        world.useGameArt(&gTowerImages[0], "level/tower.png");
    }

    // Two long silent sounds in the menu sound slots, on enough channels that each sound started
    // during a test still plays at its end: the channels playing them count the sounds.
    void useCountedSounds() {
        const int CHANNELS = 64;
        const size_t BYTES = 30 * 44100 * 4;  // 30 s of 16-bit stereo
        Mix_AllocateChannels(CHANNELS);
        Mix_HaltChannel(-1);
        soundData.assign(BYTES, 0);
        moveSound = Mix_QuickLoad_RAW(soundData.data(), (Uint32)BYTES);
        confirmSound = Mix_QuickLoad_RAW(soundData.data(), (Uint32)BYTES);
        gSndMenuMove = moveSound;
        gSndConfirm = confirmSound;
    }

    static int soundsStarted(Mix_Chunk *chunk) {
        int count = 0;
        for (int channel = 0; channel < Mix_AllocateChannels(-1); channel++)
            count += Mix_Playing(channel) && Mix_GetChunk(channel) == chunk;
        return count;
    }
    int moveSounds() const { return soundsStarted(moveSound); }
    int confirmSounds() const { return soundsStarted(confirmSound); }
    static void silence() { Mix_HaltChannel(-1); }

    // Files of the game folder.
    static void writeLevelFile(const std::string &name) { writeFile("levels/" + name, "level\n"); }
};

// The row of the right column whose panel fill the highlight darkened, or -1 (99 for several).
inline int highlightedRow(SDL_Surface *picture) {
    int found = -1;
    for (int place = 0; place < 5; place++)
        if (pixelAt(picture, 316, 65 + 20 * place + 7) == panelHighlightFill()) found = found < 0 ? place : 99;
    return found;
}
