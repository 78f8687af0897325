// The results screen: its title forms, the statistics lines, the picture, its input, and the way
// from the campaign's last level into the final level.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "game/campaign.h"
#include "game/play.h"
#include "menus/results.h"
#include "menus/screen_loop.h"
#include "shell/settings.h"
#include "world_fixture.h"

namespace {

// A zero-based index into the campaign's per-level arrays, so 8 is the ninth level.
const int LAST_LEVEL = 8;  // of the main campaign's nine

// Takes every pending event and counts the presses among them: those no screen took.
int pressesLeft() {
    int presses = 0;
    while (SDL_PollEvent(nullptr)) presses += nextPendingPress() != -1;
    // The loop has already emptied SDL's queue; this call also resets the console layer's keys, so
    // the next case starts with no button held.
    flushEvents();
    return presses;
}

bool statLine(int y, const std::string &text) {
    // Every statistics line sits at x 15 in Arial 11 dark green; the tests step y by 20 from one
    // line to the next.
    return textDrawnAt(gScreen, 15, y, text.c_str(), FONT_ARIAL_11, gColorDarkGreen);
}

class Results : public ::testing::Test {
protected:
    WorldFixture world;

    void SetUp() override {
        openScreenAndAudio();
        consoleResetKeys();
        gEvent = SDL_Event();
        // The colours set here are the ones the picture test expects to find at its background and
        // panel pixels.
        world.fill(&gSubMenuBackground, 320, 240, 20, 30, 20);
        world.fill(&gMessageBoxImages[4], 316, 184, 210, 220, 200);
        world.fill(&gMessageBoxImages[0], 300, 140, 210, 220, 200);  // the modal message's panel
        initMainCampaign();
        gProfile.campaign = &gMainCampaign;
        // Underscores in the stored name show as spaces, so this name reads "Level Two" in every
        // title below.
        snprintf(gLevel.name, sizeof gLevel.name, "Level_Two");
        // A first campaign win shows these points; the tests expect 1 for any later win.
        gLevel.winPoints = 5;
        gLevelBulletsFired = 120;
        gLevelUnitsDestroyed = 7;
        gLevelCreditsGained = 300;
        gSettings.campaignMode = 1;
        // The final-level test checks whether this name stays as it is or becomes "Complete.map",
        // so each test starts from this value.
        snprintf(gChosenLevelFile, sizeof gChosenLevelFile, "Level_Nine.map");
    }

    void TearDown() override { flushEvents(); }

    static void setCampaignLevel(int current, int wins, int plays) {
        // The arrays are indexed by current without a check, so callers keep current below
        // CAMPAIGN_MAX_LEVELS.
        gMainCampaign.current = current;
        gMainCampaign.wins[current] = wins;
        gMainCampaign.plays[current] = plays;
    }

    // Draws the screen over black and returns whether the title reads as given.
    static bool titleIs(int state, const std::string &title) {
        // The black fill keeps a previous case's title from lying under the new one, which would
        // fail textDrawnAt's check of the pixels around the letters.
        SDL_FillRect(gScreen, nullptr, 0);
        drawResultsScreen(&state, tickCount());
        return textDrawnAt(gScreen, 10, 56, title.c_str(), FONT_NEUROPOL_12, gColorDarkGreen);
    }
};

}  // namespace

TEST_F(Results, TitleFollowsTheCampaignModeSettingAndTheWins) {
    struct Case {
        int campaignMode;
        int state;
        int wins, plays;
        const char *title;
    };
    // These cases expect a complete title only from GAME_WON; GAME_PLAYING fails like a loss. In
    // campaign mode, wins of 1 reads "First Win" and any other count shows wins / plays, even 0 /
    // 0; outside it the counts are left out.
    const Case cases[] = {
        {1, GAME_WON, 1, 1, "Level Two Complete -   First Win"},
        {1, GAME_WON, 3, 5, "Level Two Complete -   (3 / 5)"},
        {1, GAME_WON, 0, 0, "Level Two Complete -   (0 / 0)"},  // a level not counted in the campaign
        {1, GAME_LOST, 1, 1, "Failed Level Two"},
        {1, GAME_PLAYING, 1, 1, "Failed Level Two"},
        {0, GAME_WON, 1, 1, "Level Two Complete"},
        {0, GAME_LOST, 3, 5, "Failed Level Two"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        gSettings.campaignMode = c.campaignMode;
        // Index 1 is the level named "Level_Two" in SetUp.
        setCampaignLevel(1, c.wins, c.plays);
        EXPECT_TRUE(titleIs(c.state, c.title));
    }
}

TEST_F(Results, TheLongestNameFitsWithTheLongestForm) {
    std::string name(51, 'N');
    name[3] = '_';
    name[50] = '_';
    snprintf(gLevel.name, sizeof gLevel.name, "%s", name.c_str());
    std::string shown = name;
    shown[3] = ' ';
    shown[50] = ' ';
    // INT_MIN is the widest int at 11 characters, so together with the 51-character name this is
    // the longest title.
    setCampaignLevel(1, INT_MIN, INT_MIN);
    EXPECT_TRUE(titleIs(GAME_WON, shown + " Complete -   (-2147483648 / -2147483648)"));
    // A name that lost its terminator is read up to the record's size.
    memset(gLevel.name, 'A', sizeof gLevel.name);
    EXPECT_TRUE(titleIs(GAME_LOST, "Failed " + std::string(51, 'A')));
}

TEST_F(Results, StatisticsStartLowerWhenThePointsLineShows) {
    struct Case {
        const char *name;
        int campaignMode, state, wins;
        const char *points;  // NULL: no points line
    };
    const Case cases[] = {
        {"first win", 1, GAME_WON, 1, "Points Gained  5"},
        {"a later win gives the replay points", 1, GAME_WON, 2, "Points Gained  1"},
        {"a loss", 1, GAME_LOST, 1, nullptr},
        {"outside the campaign", 0, GAME_WON, 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gSettings.campaignMode = c.campaignMode;
        // Plays stay at 4 so that only the wins decide between 5 points for the first win and 1
        // point for a replay.
        setCampaignLevel(1, c.wins, 4);
        SDL_FillRect(gScreen, nullptr, 0);
        int state = c.state;
        // 90.999 s ago: whole seconds, 1.50 minutes.
        drawResultsScreen(&state, tickCount() - 90999);
        // Without a points line the first statistic is at y 80; with one, everything moves down by
        // 20.
        int y = 80;
        if (c.points) {
            EXPECT_TRUE(statLine(y, c.points));
            y += 20;
        }
        EXPECT_TRUE(statLine(y, "Bullets Fired  120"));
        EXPECT_TRUE(statLine(y + 20, "Units destroyed  7"));
        EXPECT_TRUE(statLine(y + 40, "Credits Gained  300"));
        EXPECT_TRUE(statLine(y + 60, "Time Taken(Minutes)  1.50"));
    }
}

TEST_F(Results, CreditsBelowTheStartAreShownAsLost) {
    // The expectations give a negative amount the label "Credits Lost" with its sign kept, while
    // zero still reads "Gained".
    for (int credits : {-300, 0}) {
        SCOPED_TRACE(credits);
        gLevelCreditsGained = credits;
        gSettings.campaignMode = 0;
        int state = GAME_LOST;
        SDL_FillRect(gScreen, nullptr, 0);
        drawResultsScreen(&state, tickCount());
        // Campaign mode is off, so there is no points line: bullets at 80, units at 100, credits
        // at 120 and time at 140, where 0 ms gives 0.00.
        EXPECT_TRUE(statLine(120, credits < 0 ? "Credits Lost  -300" : "Credits Gained  0"));
        EXPECT_TRUE(statLine(140, "Time Taken(Minutes)  0.00"));
    }
}

TEST_F(Results, PictureIsTheTankOrItsDamagedImage) {
    for (int state : {GAME_WON, GAME_LOST}) {
        SCOPED_TRACE(state);
        SDL_FillRect(gScreen, nullptr, 0);
        drawResultsScreen(&state, tickCount());
        Uint16 expected = state == GAME_WON ? screenColour(0, 120, 0) : screenColour(200, 0, 0);
        // A 20 x 20 image centred on (258, 96): from (248, 86) to (267, 105).
        EXPECT_EQ(expected, pixelAt(gScreen, 248, 86));
        EXPECT_EQ(expected, pixelAt(gScreen, 267, 105));
        // One pixel outside each corner must differ, so an image that is larger or shifted by one
        // fails.
        EXPECT_NE(expected, pixelAt(gScreen, 247, 86));
        EXPECT_NE(expected, pixelAt(gScreen, 268, 105));
        // The 316 x 184 panel placed at (2, 51) covers x 2 to 317 and y 51 to 234, which contains
        // (200, 200).
        EXPECT_EQ(screenColour(210, 220, 200), pixelAt(gScreen, 200, 200)) << "the panel at (2, 51)";
        EXPECT_EQ(screenColour(20, 30, 20), pixelAt(gScreen, 1, 100)) << "the background";
    }
}

TEST_F(Results, LeavesOnBOrXAndIgnoresOtherButtonsUntilReleased) {
    struct Case {
        const char *name;
        std::vector<std::pair<Uint8, int>> events;
    };
    const Uint8 DOWN = SDL_JOYBUTTONDOWN, UP = SDL_JOYBUTTONUP;
    // In the third case, B arrives while A is still held, so it is ignored; X after A's release
    // leaves. In the fourth, START is pressed and released without leaving, then B leaves.
    const Case cases[] = {
        {"B", {{DOWN, BUTTON_B}}},
        {"X", {{DOWN, BUTTON_X}}},
        {"A holds the latch over B", {{DOWN, BUTTON_A}, {DOWN, BUTTON_B}, {UP, BUTTON_A}, {DOWN, BUTTON_X}}},
        {"START, then B", {{DOWN, BUTTON_START}, {UP, BUTTON_START}, {DOWN, BUTTON_B}}},
    };
    gSettings.campaignMode = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &event : c.events) pushButton(event.first, event.second);
        int state = GAME_WON;
        // All events are queued before the screen runs, so it reads the whole sequence from the
        // queue.
        EXPECT_EQ(1, resultsScreen(&state, tickCount()));
        EXPECT_EQ(0, pressesLeft()) << "the last press left the screen";
        EXPECT_EQ(0u, pixelAt(gScreen, 160, 120)) << "faded to black";
    }
}

TEST_F(Results, FirstWinOfTheLastLevelLeadsIntoTheFinalLevel) {
    struct Case {
        const char *name;
        int campaignMode, state, current, wins;
        bool finalLevel;
    };
    const Case cases[] = {
        {"first win of the last level", 1, GAME_WON, LAST_LEVEL, 1, true},
        {"second win of it", 1, GAME_WON, LAST_LEVEL, 2, false},
        {"a loss of it", 1, GAME_LOST, LAST_LEVEL, 1, false},
        {"outside the campaign", 0, GAME_WON, LAST_LEVEL, 1, false},
        {"first win of another level", 1, GAME_WON, LAST_LEVEL - 1, 1, false},
        {"a damaged level index", 1, GAME_WON, 12, 1, false},
    };
    // The final level may ask for presses of its own, such as a message about its level file.
    const int SPARE = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gSettings.campaignMode = c.campaignMode;
        // The damaged index 12 lies outside the arrays, so only current is set for it.
        if (c.current < CAMPAIGN_MAX_LEVELS) setCampaignLevel(c.current, c.wins, 3);
        else gMainCampaign.current = c.current;
        // A previous final-level case leaves "Complete.map" here, so the name is reset for each
        // case.
        snprintf(gChosenLevelFile, sizeof gChosenLevelFile, "Level_Nine.map");
        // B leaves the results; the next B closes "Campaign complete!" when it shows.
        for (int i = 0; i < 2 + SPARE; i++) {
            pushPress(BUTTON_B);
            pushRelease(BUTTON_B);
        }
        int state = c.state;
        EXPECT_EQ(1, resultsScreen(&state, tickCount()));
        int left = pressesLeft();
        if (c.finalLevel) {
            EXPECT_STREQ("Complete.map", gChosenLevelFile);
            EXPECT_LE(left, SPARE) << "the message took a press";
        } else {
            EXPECT_STREQ("Level_Nine.map", gChosenLevelFile);
            // Only the one B that left the results was taken, which leaves 5 - 1 = 4 presses.
            EXPECT_EQ(1 + SPARE, left);
        }
    }
}

TEST_F(Results, ScreenshotWithTheGameArt) {
    world.useGameArt(&gSubMenuBackground, "menuSub1.png");
    world.useGameArt(&gMessageBoxImages[4], "misc/messageBox5.png");
    world.useGameArt(&gPlayerTankImages[0], "units/pTank.png");
    setCampaignLevel(1, 3, 4);
    gLevelCreditsGained = -450;
    int state = GAME_WON;
    // 4 * 60000 + 30000 = 270000 ms, which is 4.5 minutes and shows as "4.50".
    drawResultsScreen(&state, tickCount() - 4 * 60 * 1000 - 30 * 1000);
    saveScreenshotIfAsked("results");
    EXPECT_TRUE(textDrawnAt(gScreen, 10, 56, "Level Two Complete -   (3 / 4)", FONT_NEUROPOL_12, gColorDarkGreen));
    EXPECT_TRUE(statLine(80, "Points Gained  1"));
    // With the points line at 80, bullets fall at 100, units at 120, credits at 140 and time at
    // 160.
    EXPECT_TRUE(statLine(140, "Credits Lost  -450"));
    EXPECT_TRUE(statLine(160, "Time Taken(Minutes)  4.50"));
}
