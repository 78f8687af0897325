// Floating texts on the tick count, and the fade to black.
#include <string>

#include <gtest/gtest.h>

#include "game/clock.h"
#include "render/floating_text.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "screen_fixture.h"

namespace {

// The fixture gives each test a screen, audio and the test fonts. TearDown empties the global
// list, and the tests that check the list's head and tail rely on it starting empty.
class FloatingTexts : public ::testing::Test {
protected:
    void SetUp() override {
        openScreenAndAudio();
        openTestFonts();
    }
    void TearDown() override {
        freeFloatingTexts(&gFloatingTexts);
    }
};

}  // namespace

TEST_F(FloatingTexts, AreAppendedWithTheirFields) {
    addFloatingText(5, 21, "-200", 1000, &gColorBrightGreen, FONT_ARIAL_11);
    addFloatingText(0, 100, "second", 2000, &gColorBlack, FONT_NEUROPOL_12);
    FloatingText *first = gFloatingTexts;
    expectFloatingText(first, "-200", 5, 21, 1000, &gColorBrightGreen, FONT_ARIAL_11);
    // The start is read from the tick count when the text is added. The check allows up to 100 ms
    // between that read and this one.
    EXPECT_LE(SDL_GetTicks() - first->startTicks, 100u);
    ASSERT_NE(nullptr, first->next);
    EXPECT_STREQ("second", first->next->text);
    EXPECT_EQ(nullptr, first->next->next);
}

TEST_F(FloatingTexts, AnOverlongTextIsCutAt255Characters) {
    std::string text(300, 'x');
    addFloatingText(0, 0, text.c_str(), 1000, &gColorBlack, FONT_ARIAL_11);
    EXPECT_EQ(std::string(255, 'x'), gFloatingTexts->text);
}

// All three texts last 1000 ms. Aged 1500, 500 and 5000 ms, only the 500 ms one survives, so it
// becomes the head with nothing after it.
TEST_F(FloatingTexts, ExpireOnTheTickCountWhateverTheGameTime) {
    addFloatingText(0, 0, "old", 1000, &gColorBlack, FONT_ARIAL_11);
    addFloatingText(0, 0, "young", 1000, &gColorBlack, FONT_ARIAL_11);
    addFloatingText(0, 0, "older", 1000, &gColorBlack, FONT_ARIAL_11);
    Uint32 now = SDL_GetTicks();
    gFloatingTexts->startTicks = now - 1500;
    gFloatingTexts->next->startTicks = now - 500;
    gFloatingTexts->next->next->startTicks = now - 5000;
    // Setting the game clock far back shows that expiry reads SDL_GetTicks, not gGameTime.
    gGameTime = now - 100000;  // the game clock stood still (a pause): the texts age anyway
    expireFloatingTexts(&gFloatingTexts);
    ASSERT_NE(nullptr, gFloatingTexts);
    EXPECT_STREQ("young", gFloatingTexts->text);
    EXPECT_EQ(nullptr, gFloatingTexts->next);
}

TEST_F(FloatingTexts, AreDrawnAtTheirPlaceInTheirColourAndFont) {
    fillSurface(gScreen, 0, 0, 0);
    addFloatingText(5, 21, "-200", 1000, &gColorBrightGreen, FONT_ARIAL_11);
    addFloatingText(40, 100, "Error", 1000, &gColorRed, FONT_NEUROPOL_12);
    drawFloatingTexts(gFloatingTexts);
    EXPECT_TRUE(textDrawnAt(gScreen, 5, 21, "-200", FONT_ARIAL_11, gColorBrightGreen));
    EXPECT_TRUE(textDrawnAt(gScreen, 40, 100, "Error", FONT_NEUROPOL_12, gColorRed));
}

// The settings are copied and restored afterwards so later tests keep the original sound state.
// With sound on, the text reads "Volume 40" at (5, 200) for 50 ms; muted, it reads "Muted".
TEST_F(FloatingTexts, TheVolumeTextShowsBrieflyWhereTheVolumeBoxStands) {
    Settings saved = gSettings;
    gSettings.soundOn = 1;
    gSettings.volume = 40;
    addVolumeFloatingText();
    gSettings.soundOn = 0;
    addVolumeFloatingText();
    gSettings = saved;
    FloatingText *on = gFloatingTexts;
    expectFloatingText(on, "Volume 40", 5, 200, 50, &gColorBrightGreen, FONT_ARIAL_11);
    ASSERT_NE(nullptr, on->next);
    EXPECT_STREQ("Muted", on->next->text);
}

TEST_F(FloatingTexts, FadeToBlackEndsOnABlackScreen) {
    drawTestPicture();
    fadeToBlack(850, 0);
    // Every seventh pixel in both directions is sampled. This covers the whole screen at a
    // fraction of the reads.
    for (int y = 0; y < SCREEN_HEIGHT; y += 7)
        for (int x = 0; x < SCREEN_WIDTH; x += 7) ASSERT_EQ(0, pixelAt(gScreen, x, y)) << x << "," << y;
}
