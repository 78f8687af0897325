// The play loop: level start and its failures, the frame's steps in their order, the clock and
// paused time, the frame cap, the bookkeeping after a level, the win and lose test, the purge, and
// a real level run for a few hundred frames.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/campaign.h"
#include "game/clock.h"
#include "game/play.h"
#include "path/path_search.h"
#include "render/floating_text.h"
#include "render/hud.h"
#include "shell/message_box.h"
#include "shell/sound.h"
#include "units/player_control.h"
#include "units/spawner.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "units/world_tick.h"
#include "world/building.h"
#include "world/effects.h"
#include "world_fixture.h"

namespace {

const int BOX_STYLE = 2;  // the style of the objectives and result boxes

// The steps of the frames run so far, by name, and what the input step answers.
struct StepLog {
    std::vector<std::string> steps;
    int frames = 0;
    int quitAtFrame = 0;  // 0: never
    Uint32 gameTimeAtInput = 0;
    std::vector<Uint32> frameLengths;  // ms from the frame's start to its present
};
StepLog gLog;

// Each step records its name; the input step answers the quit code and the win and lose test
// still decides, so that a level can be won while it runs.
const char *const STEP_NAMES[] = {"world", "player", "move", "spawners", "render"};

template <int Step>
int recordStep() {
    gLog.steps.push_back(STEP_NAMES[Step]);
    return 0;
}

FrameSteps recordingSteps() {
    FrameSteps steps;
    steps.handleGameInput = [] {
        gLog.steps.push_back("input");
        gLog.gameTimeAtInput = gGameTime;
        gLog.frames++;
        return gLog.quitAtFrame && gLog.frames >= gLog.quitAtFrame ? QUIT_L_AND_R : 0;
    };
    steps.updateWorld = recordStep<0>;
    steps.updatePlayer = recordStep<1>;
    steps.moveUnitsAndBullets = recordStep<2>;
    steps.runSpawners = recordStep<3>;
    steps.renderFrame = recordStep<4>;
    steps.purgeWorld = [] { gLog.steps.push_back("purge"); };
    steps.checkWinLose = [] {
        gLog.steps.push_back("winlose");
        return checkWinLose();
    };
    steps.present = [] {
        gLog.steps.push_back("present");
        gLog.frameLengths.push_back(tickCount() - gFrameStart);
    };
    return steps;
}

struct PlayFixture : WorldFixture {
    PlayFixture() {
        openScreenAndAudio();
        fill(&gMessageBoxImages[BOX_STYLE], 220, 120, 210, 220, 200);
        gSettings.debug = 0;
        gSettings.showFps = 0;
        gSettings.frameCap = 0;
        gSettings.cheat = 0;
        gSettings.ai = 0;
        gSettings.playerAi = 0;
        gSettings.excludeLayer = 0;
        gGameState = GAME_PLAYING;
        initMainCampaign();
        initProfile(&gProfile);
        gLog = StepLog{};
        gFrameSteps = recordingSteps();
        SDL_Surface *picture = makeSurface(40, 40, 120, 60, 20);
        SDL_SaveBMP(picture, "p.bmp");
        SDL_FreeSurface(picture);
    }
    ~PlayFixture() {
        resetFrameSteps();
        gGameState = GAME_PLAYING;
    }
};

// Writes levels/<file> with the given tile records.
void writeLevel(const char *file, const std::string &tiles, const std::string &name = "Test") {
    writeFile(std::string("levels/") + file, levelHeader(name) + tiles + "Ressuply_Info:");
}

void choose(const char *file) { snprintf(gChosenLevelFile, sizeof gChosenLevelFile, "%s", file); }

int startQuietly() {
    testing::internal::CaptureStdout();
    int result = startLevel();
    testing::internal::GetCapturedStdout();
    return result;
}

// What a level's bookkeeping may change in the profile and the campaign.
bool sameRecords(const PlayerProfile &profile, const Campaign &campaign) {
    return profile.points == gProfile.points && profile.bulletsFired == gProfile.bulletsFired &&
           profile.unitsDestroyed == gProfile.unitsDestroyed && profile.gamesWon == gProfile.gamesWon &&
           profile.gamesLost == gProfile.gamesLost && profile.secondsPlayed == gProfile.secondsPlayed &&
           campaign.unlocked == gMainCampaign.unlocked &&
           memcmp(campaign.plays, gMainCampaign.plays, sizeof campaign.plays) == 0 &&
           memcmp(campaign.wins, gMainCampaign.wins, sizeof campaign.wins) == 0 &&
           memcmp(campaign.completed, gMainCampaign.completed, sizeof campaign.completed) == 0;
}

int beginQuietly(LevelSession *session) {
    testing::internal::CaptureStdout();
    int result = beginLevelSession(session);
    testing::internal::GetCapturedStdout();
    return result;
}

// True when the two surfaces hold the same pixels.
bool samePixels(SDL_Surface *a, SDL_Surface *b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            if (pixelAt(a, x, y) != pixelAt(b, x, y)) return false;
    return true;
}

int countBoxes() {
    int n = 0;
    for (const MessageBox *box = gMessageBoxes; box; box = box->next) n++;
    return n;
}

const MessageBox *lastBox() {
    const MessageBox *box = gMessageBoxes;
    while (box && box->next) box = box->next;
    return box;
}

// The last box holds this text in the play boxes' style and colour, for that long.
void expectLastBox(const char *text, Uint32 durationMs) {
    const MessageBox *box = lastBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->durationMs, durationMs);
    MessageBox *expected = showMessageBox(text, durationMs, &gColorDarkGreen, BOX_STYLE);
    ASSERT_NE(expected, nullptr);
    EXPECT_TRUE(samePixels(box->surface, expected->surface)) << "the box does not read: " << text;
    EXPECT_EQ(box->src.h, expected->src.h);
    // Take the comparison box off the list again.
    MessageBox **link = &gMessageBoxes;
    while (*link != expected) link = &(*link)->next;
    *link = nullptr;
    SDL_FreeSurface(expected->surface);
    free(expected);
}

TEST(PlayClock, GameTimeIsTheTickCountLessThePausedTime) {
    WorldFixture fixture;
    struct Case {
        Uint32 ticks, paused, gameTime;
    };
    const Case cases[] = {
        {100000, 0, 100000},
        {100000, 2500, 97500},
        {5, 10, 0xFFFFFFFBu},  // as an unsigned difference
    };
    for (const Case &c : cases) {
        useSimulatedClock(c.ticks);
        gPausedTime = c.paused;
        updateGameClock();
        EXPECT_EQ(gGameTime, c.gameTime) << c.ticks << " - " << c.paused;
    }
    gPausedTime = 0;
}

TEST(PlayClock, ATimerStartedBeforeAPauseFiresAfterItsTimeOfPlay) {
    PlayFixture fixture;
    writeLevel("t.map", "");
    choose("t.map");
    gSettings.frameCap = 1;  // every frame then lasts the 16 ms of 60 frames a second
    gSettings.frameRate = 60;
    LevelSession session;
    ASSERT_EQ(beginQuietly(&session), 0);
    ASSERT_EQ(gPausedTime, 0u);
    // A pause box of 10 s in the third frame, as the input handler adds it.
    gFrameSteps.handleGameInput = [] {
        gLog.frames++;
        gLog.gameTimeAtInput = gGameTime;
        if (gLog.frames == 3) {
            advanceSimulatedClock(10000);
            gPausedTime += 10000;
        }
        return 0;
    };
    runLevelFrame(&session);
    const Uint32 timerStart = gGameTime;  // a 2000 ms timer started in the first frame
    const Uint32 wallStart = gFrameStart;
    Uint32 firedAfterWallMs = 0;
    for (int frame = 0; frame < 1000 && !firedAfterWallMs; frame++) {
        runLevelFrame(&session);
        if (gGameTime - timerStart > 2000) firedAfterWallMs = gFrameStart - wallStart;
    }
    // About 2 s of play after the 10 s pause: the first 16 ms frame beyond 2000 ms of play.
    EXPECT_EQ(firedAfterWallMs, 10000u + 2016u);
    EXPECT_EQ(gPausedTime, 10000u);
}

TEST(PlayFrame, StepsRunInTheirOrder) {
    PlayFixture fixture;
    LevelSession session = {16, 0, tickCount()};
    const std::vector<std::string> everything = {"input", "world",  "player",  "move",   "spawners",
                                                 "render", "purge", "winlose", "present"};
    gSettings.frameCap = 0;
    EXPECT_EQ(runLevelFrame(&session), 0);
    EXPECT_EQ(gLog.steps, everything);
    EXPECT_EQ(gFrameStart, tickCount());
    EXPECT_EQ(gLog.gameTimeAtInput, tickCount());  // the clock is taken before the input

    // "Ai:" set: no world tick. A quit frame: no win and lose test.
    gLog.steps.clear();
    gSettings.ai = 1;
    gLog.quitAtFrame = 1;
    EXPECT_EQ(runLevelFrame(&session), 3);
    EXPECT_EQ(gLog.steps,
              (std::vector<std::string>{"input", "player", "move", "spawners", "render", "purge", "present"}));
    gSettings.ai = 0;
}

TEST(PlayFrame, TheFrameCapHoldsEachFrameToItsPeriod) {
    PlayFixture fixture;
    struct Case {
        int frameCap, periodMs;
        Uint32 length;  // ms from the frame's start to its present, nothing else taking time
    };
    const Case cases[] = {{1, 16, 16}, {1, 1000, 1000}, {1, 0, 0}, {0, 16, 0}};
    for (const Case &c : cases) {
        gSettings.frameCap = c.frameCap;
        LevelSession session = {c.periodMs, 0, tickCount()};
        gLog.frameLengths.clear();
        runLevelFrame(&session);
        runLevelFrame(&session);
        EXPECT_EQ(gLog.frameLengths, (std::vector<Uint32>{c.length, c.length})) << c.frameCap << " " << c.periodMs;
    }
}

TEST(PlayLevel, FramePeriodFromTheFrameRate) {
    PlayFixture fixture;
    writeLevel("t.map", "");
    choose("t.map");
    const int cases[][2] = {{60, 16}, {1, 1000}, {1000, 1}, {1001, 0}, {0, 16}, {-20, 16}};
    for (const auto &c : cases) {
        gSettings.frameRate = c[0];
        LevelSession session;
        ASSERT_EQ(beginQuietly(&session), 0);
        EXPECT_EQ(session.framePeriodMs, c[1]) << c[0];
    }
}

TEST(StartLevel, PreparesTeamsTemplatesAndCounters) {
    PlayFixture fixture;
    writeLevel("t.map", "100 100 4 0 1 1 0 2 0 0\n");
    choose("t.map");
    for (int playerAi = 0; playerAi < 2; playerAi++) {
        gSettings.playerAi = playerAi;
        gLevelBulletsFired = gLevelUnitsDestroyed = gLevelCreditsGained = 7;
        gLevelLoaded = 0;
        static Unit cursor;
        gTagCursor = &cursor;
        for (Building &building : gBuildingTemplates) building.team = 1;
        gTeams[0].credits = gTeams[1].credits = 3;
        testing::internal::CaptureStdout();
        ASSERT_EQ(startLevel(), 0);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Completed loading Test\n"), std::string::npos) << out;
        EXPECT_EQ(gTeams[0].aiActive, playerAi);
        EXPECT_EQ(gTeams[1].aiActive, 1);
        EXPECT_EQ(gTeams[0].credits, TEAM_START_CREDITS);
        EXPECT_EQ(gTeams[1].credits, TEAM_START_CREDITS);
        for (const Building &building : gBuildingTemplates) {
            EXPECT_EQ(building.team, 0);
            EXPECT_STRNE(building.name, "");
        }
        EXPECT_EQ(gLevelLoaded, 1);
        EXPECT_EQ(gTagCursor, nullptr);
        EXPECT_EQ(gLevelBulletsFired, 0);
        EXPECT_EQ(gLevelUnitsDestroyed, 0);
        EXPECT_EQ(gLevelCreditsGained, 0);
        EXPECT_EQ(gLevel.citadelSiteCount, 1);
        EXPECT_NE(gPlayer, nullptr);
    }
}

// A level that cannot be loaded is taken down again and never played: the player is told, no
// frame runs, nothing is recorded and the state stays "playing".
TEST(StartLevel, AFailedLoadIsNeverPlayed) {
    PlayFixture fixture;
    struct Case {
        const char *file;
        std::string contents;  // empty: no file
    };
    const Case cases[] = {
        {"absent.map", ""},
        {"cut.map", levelHeader() + "100 100 3 0 0 2 0 2 0 1\n"},  // ends before the resupply marker
        {"marker.map", "/ / Level_Name: Test Win_Points: 5 Level_Size: 640 480"},
        {"size.map", levelHeader("Test", 0, 480) + "Ressuply_Info:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.contents.empty()) writeFile(std::string("levels/") + c.file, c.contents);
        choose(c.file);
        gLog = StepLog{};
        const PlayerProfile profileBefore = gProfile;
        const Campaign campaignBefore = gMainCampaign;
        flushEvents();
        pushPress(BUTTON_B);  // the player's answer to the message
        testing::internal::CaptureStdout();
        EXPECT_EQ(playLevel(), 0);
        testing::internal::GetCapturedStdout();
        std::string message = std::string("Could not load level ") + c.file;
        EXPECT_TRUE(textDrawnAt(gScreen, 30, 105, message.c_str(), FONT_NEUROPOL_12, gColorDarkGreen));
        EXPECT_EQ(nextPendingPress(), -1);  // the message took the press
        EXPECT_TRUE(gLog.steps.empty());
        EXPECT_EQ(gGameState, GAME_PLAYING);
        EXPECT_TRUE(sameRecords(profileBefore, campaignBefore));
        EXPECT_EQ(gTiles, nullptr);
        EXPECT_EQ(gUnits, nullptr);
        EXPECT_EQ(gPlayer, nullptr);
        EXPECT_EQ(gSectors, nullptr);
        EXPECT_EQ(gSpawners, nullptr);
        EXPECT_EQ(gLevel.ground, nullptr);
        EXPECT_EQ(gMessageBoxes, nullptr);
    }
}

TEST(StartLevel, AnOverlongChosenNameIsQuotedWithinItsBuffer) {
    PlayFixture fixture;
    memset(gChosenLevelFile, 'a', sizeof gChosenLevelFile);  // not even terminated
    pushPress(BUTTON_B);
    testing::internal::CaptureStdout();
    EXPECT_NE(startLevel(), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(nextPendingPress(), -1);
}

TEST(PlayLevel, ObjectivesBoxFollowsTheLevelsObjectives) {
    PlayFixture fixture;
    const std::string defend = "300 300 1 0 0 2 1 p.bmp 50 0 1 1\n";
    const std::string destroy = "500 300 1 0 0 2 1 p.bmp 50 1 1 1\n";
    struct Case {
        std::string tiles;
        const char *text;
    };
    const Case cases[] = {
        {"", " + Capture all bases\n + Do not die"},
        {defend, " + Capture all bases\n + Do not die\n + Defend important buildings"},
        {destroy, " + Capture all bases\n + Do not die\n + Destroy all important enemy \n    buildings"},
        {defend + destroy,
         " + Capture all bases\n + Do not die\n + Defend important buildings\n + Destroy all important enemy \n    "
         "buildings"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        writeLevel("t.map", c.tiles);
        choose("t.map");
        fixture.passMs(1234);
        gPausedTime = 99;
        gHud.rollState = 0;
        LevelSession session;
        ASSERT_EQ(beginQuietly(&session), 0);
        EXPECT_EQ(countBoxes(), 1);
        expectLastBox(c.text, 4000);
        EXPECT_EQ(gHud.rollState, 1);  // the HUD rolls in
        EXPECT_EQ(gPausedTime, 0u);
        EXPECT_EQ(gGameTime, tickCount());
        EXPECT_EQ(gLastMoveTime, tickCount());
        EXPECT_EQ(gFpsLastTicks, (float)tickCount());
        EXPECT_EQ(session.startTicks, tickCount());
        EXPECT_EQ(session.startCredits, gTeams[0].credits);
    }
}

// A level with no Citadel site and no important enemy object is won in its first frame; it runs
// on until the player quits, then the result is recorded, the results screen shown and the level
// taken down.
TEST(PlayLevel, RunsUntilTheQuitThenRecordsAndTearsDown) {
    PlayFixture fixture;
    writeLevel("t.map", "");
    choose("t.map");
    gProfile.campaignMode = 1;
    gMainCampaign.current = 2;
    gLog.quitAtFrame = 5;
    // The results screen waits for B.
    pushPress(BUTTON_B);
    pushRelease(BUTTON_B);
    testing::internal::CaptureStdout();
    EXPECT_EQ(playLevel(), 3);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gLog.frames, 5);
    int winTests = 0;
    for (const std::string &step : gLog.steps) winTests += step == "winlose";
    EXPECT_EQ(winTests, 4);  // not in the quit frame
    EXPECT_EQ(gProfile.gamesWon, 1);
    EXPECT_EQ(gProfile.gamesLost, 0);
    EXPECT_EQ(gMainCampaign.plays[2], 1);
    EXPECT_EQ(gMainCampaign.wins[2], 1);
    EXPECT_EQ(gMainCampaign.completed[2], 1);
    EXPECT_EQ(gProfile.points, 5);  // the level's win points
    EXPECT_EQ(gGameState, GAME_PLAYING);
    EXPECT_EQ(gUnits, nullptr);
    EXPECT_EQ(gPlayer, nullptr);
    EXPECT_EQ(gTiles, nullptr);
    EXPECT_EQ(gMessageBoxes, nullptr);
    EXPECT_STREQ(gLevel.name, "Test");  // the level's scalar fields stay until the next load
}

struct ResultCase {
    const char *label;
    int campaignMode;
    int state;
    int current;
    int completedBefore;
    int unlockedBefore;
    int plays, wins, completed, unlocked;  // of the campaign afterwards (at current, when in range)
    int points, gamesWon, gamesLost;
};

TEST(LevelResult, ProfileAndCampaignBookkeeping) {
    PlayFixture fixture;
    gLevel.winPoints = 5;
    const ResultCase cases[] = {
        {"first campaign win", 1, GAME_WON, 2, 0, 2, 1, 1, 1, 3, 5, 1, 0},
        {"a later win pays the replay points", 1, GAME_WON, 2, 1, 2, 1, 1, 1, 3, 1, 1, 0},
        {"late level's replay points", 1, GAME_WON, 6, 1, 6, 1, 1, 1, 7, 3, 1, 0},
        {"a win below the unlocked level", 1, GAME_WON, 3, 0, 5, 1, 1, 1, 5, 5, 1, 0},
        {"never unlocked past the last level", 1, GAME_WON, 8, 0, 8, 1, 1, 1, 8, 5, 1, 0},
        {"a loss", 1, GAME_LOST, 2, 0, 2, 1, 0, 0, 2, 0, 0, 1},
        {"quit without a result", 1, GAME_PLAYING, 2, 0, 2, 1, 0, 0, 2, 0, 0, 0},
        {"free play win", 0, GAME_WON, 2, 0, 2, 0, 0, 0, 2, 0, 1, 0},
        {"free play loss", 0, GAME_LOST, 2, 0, 2, 0, 0, 0, 2, 0, 0, 1},
        {"index below the campaign", 1, GAME_WON, -1, 0, 2, -1, -1, -1, 2, 0, 1, 0},
        {"index beyond the campaign", 1, GAME_WON, 9, 0, 2, -1, -1, -1, 2, 0, 1, 0},
        {"index beyond the arrays", 1, GAME_WON, 12, 0, 2, -1, -1, -1, 2, 0, 1, 0},
    };
    for (const ResultCase &c : cases) {
        SCOPED_TRACE(c.label);
        initMainCampaign();
        initProfile(&gProfile);
        gProfile.campaignMode = c.campaignMode;
        gMainCampaign.current = c.current;
        gMainCampaign.unlocked = c.unlockedBefore;
        if (c.current >= 0 && c.current < CAMPAIGN_MAX_LEVELS) gMainCampaign.completed[c.current] = c.completedBefore;
        const Campaign before = gMainCampaign;
        gGameState = c.state;
        LevelSession session = {16, 0, tickCount()};
        recordLevelResult(&session);
        if (c.plays >= 0) {
            EXPECT_EQ(gMainCampaign.plays[c.current], c.plays);
            EXPECT_EQ(gMainCampaign.wins[c.current], c.wins);
            EXPECT_EQ(gMainCampaign.completed[c.current], c.completed);
        } else {
            EXPECT_EQ(memcmp(before.plays, gMainCampaign.plays, sizeof before.plays), 0);
            EXPECT_EQ(memcmp(before.wins, gMainCampaign.wins, sizeof before.wins), 0);
            EXPECT_EQ(memcmp(before.completed, gMainCampaign.completed, sizeof before.completed), 0);
        }
        EXPECT_EQ(gMainCampaign.unlocked, c.unlocked);
        EXPECT_EQ(gProfile.points, c.points);
        EXPECT_EQ(gProfile.gamesWon, c.gamesWon);
        EXPECT_EQ(gProfile.gamesLost, c.gamesLost);
    }
}

TEST(LevelResult, SecondsShotsUnitsAndCredits) {
    PlayFixture fixture;
    gGameState = GAME_PLAYING;
    gProfile.secondsPlayed = 10;
    gProfile.bulletsFired = 100;
    gProfile.unitsDestroyed = 20;
    gLevelBulletsFired = 7;
    gLevelUnitsDestroyed = 3;
    gTeams[0].credits = 8500;
    LevelSession session = {16, 10000, tickCount() - 65999};
    recordLevelResult(&session);
    EXPECT_EQ(gProfile.secondsPlayed, 10 + 65);  // whole seconds, pauses included
    EXPECT_EQ(gProfile.bulletsFired, 107);
    EXPECT_EQ(gProfile.unitsDestroyed, 23);
    EXPECT_EQ(gLevelCreditsGained, -1500);

    // A level file's points, however large, never overflow the profile.
    gProfile.campaignMode = 1;
    gProfile.points = INT_MAX - 3;
    gLevel.winPoints = INT_MAX;
    gMainCampaign.current = 0;
    gGameState = GAME_WON;
    gTeams[0].credits = INT_MIN;
    session.startCredits = INT_MAX;
    recordLevelResult(&session);
    EXPECT_EQ(gProfile.points, INT_MAX);
    EXPECT_EQ(gLevelCreditsGained, INT_MIN);
}

const char *const WIN = "You Win!\n Press L and R to quit";
const char *const LOSE_DEFEND = "You Lose!\n - Capture all bases\n - Defend important buildings\n Press L and R to quit";
const char *const LOSE_BASES = "You Lose!\n - Capture all bases\n Press L and R to quit";
const char *const LOSE_DEATH = "You Lose!\n - Do not die\n Press L and R to quit";

struct WinLoseCase {
    const char *label;
    int defendLevel;  // the level has an important team-0 object
    int playerCitadels, playerDestroyed, enemyCitadels, enemyDestroyed, playerHealth;
    int state;
    const char *text;  // NULL: no box
};

// Two Citadel sites, one important enemy object and, on the defend level, one of the player's.
TEST(WinLose, DecidedByCitadelsImportantObjectsAndThePlayersTank) {
    PlayFixture fixture;
    const std::string bases = "100 100 4 0 1 1 0 2 0 0\n300 100 4 0 2 1 0 2 0 0\n";
    const std::string enemyObject = "500 300 1 0 0 2 1 p.bmp 50 1 1 1\n";
    const std::string ownObject = "300 300 1 0 0 2 1 p.bmp 50 0 1 1\n";
    writeLevel("defend.map", bases + enemyObject + ownObject);
    writeLevel("plain.map", bases + enemyObject);
    const WinLoseCase cases[] = {
        {"nothing decided", 1, 1, 1, 1, 0, 100, GAME_PLAYING, nullptr},
        {"win", 1, 2, 1, 0, 0, 100, GAME_WON, WIN},
        {"Citadels alone do not win", 1, 2, 0, 0, 0, 100, GAME_PLAYING, nullptr},
        {"win and loss in one frame is a win", 1, 2, 1, 2, 1, 0, GAME_WON, WIN},
        {"conquest with objects to defend", 1, 0, 0, 2, 1, 100, GAME_LOST, LOSE_DEFEND},
        {"conquest while an object stands", 1, 0, 0, 2, 0, 100, GAME_PLAYING, nullptr},
        {"conquest without objects to defend", 0, 0, 0, 2, 0, 100, GAME_LOST, LOSE_BASES},
        {"death", 1, 1, 0, 1, 0, 0, GAME_LOST, LOSE_DEATH},
        {"death below zero", 0, 1, 0, 1, 0, -30, GAME_LOST, LOSE_DEATH},
        {"counts compared as unsigned", 1, -1, -1, 0, 0, 100, GAME_WON, WIN},
    };
    for (const WinLoseCase &c : cases) {
        SCOPED_TRACE(c.label);
        choose(c.defendLevel ? "defend.map" : "plain.map");
        ASSERT_EQ(startQuietly(), 0);
        ASSERT_EQ(gLevel.citadelSiteCount, 2);
        ASSERT_EQ(gLevel.defendCount, c.defendLevel);
        ASSERT_EQ(gLevel.destroyCount, 1);
        gTeams[0].citadels = c.playerCitadels;
        gTeams[0].importantDestroyed = c.playerDestroyed;
        gTeams[1].citadels = c.enemyCitadels;
        gTeams[1].importantDestroyed = c.enemyDestroyed;
        ASSERT_NE(gPlayer, nullptr);
        gPlayer->health = c.playerHealth;
        gGameState = GAME_PLAYING;
        gHud.rollState = 1;
        EXPECT_EQ(checkWinLose(), 0);
        EXPECT_EQ(gGameState, c.state);
        if (c.text) {
            ASSERT_EQ(countBoxes(), 1);
            expectLastBox(c.text, 5000);
            EXPECT_EQ(gHud.rollState, 2);  // the HUD rolls out
        } else {
            EXPECT_EQ(countBoxes(), 0);
            EXPECT_EQ(gHud.rollState, 1);
        }
    }
}

TEST(WinLose, ADecidedLevelStaysDecided) {
    PlayFixture fixture;
    writeLevel("t.map", "100 100 4 0 1 1 0 2 0 0\n");
    choose("t.map");
    ASSERT_EQ(startQuietly(), 0);
    gTeams[0].citadels = 1;
    checkWinLose();
    ASSERT_EQ(gGameState, GAME_WON);
    // The player's tank dies and the enemy takes everything: the win stands, nothing more is shown.
    gPlayer->health = 0;
    gTeams[0].citadels = 0;
    gTeams[1].citadels = 1;
    checkWinLose();
    EXPECT_EQ(gGameState, GAME_WON);
    EXPECT_EQ(countBoxes(), 1);
}

// Records the purge must remove carry these marks.
const int GONE = 1;
const int KEPT = 2;

TEST(PurgeWorld, RemovesExactlyTheRecordsMarkedForRemoval) {
    PlayFixture fixture;
    writeLevel("t.map",
               "100 100 3 0 0 2 40 2 0 1\n"   // rock, destroyed below
               "200 100 3 0 0 2 40 2 0 1\n"   // rock, damaged only
               "300 300 5 0 1 1 0 2 0 0\n"    // building bases
               "400 300 5 0 1 1 0 2 0 0\n"
               "500 300 5 0 1 1 0 2 0 0\n");
    choose("t.map");
    ASSERT_EQ(startQuietly(), 0);
    tileAt(0)->health = 0;
    tileAt(1)->health = 1;

    // Units: alive, dying (counts down to 1), and at 1 (removed).
    const int deathStates[] = {0, 2, 1};
    for (int state : deathStates) {
        Unit *unit = createUnitForTeam(UNIT_INFANTRY, 1, 0, SDL_Rect{(Sint16)(700 + 30 * state), 600, 0, 0});
        ASSERT_NE(unit, nullptr);
        unit->id = 9000 + state;
        unit->deathState = state;
    }
    // Bullets: one spent, one in flight.
    for (int spent = 0; spent < 2; spent++) {
        Bullet *bullet = static_cast<Bullet *>(calloc(1, sizeof(Bullet)));
        bullet->spent = spent;
        bullet->damage = spent ? GONE : KEPT;
        bullet->range = 1000;
        bullet->next = gBullets;
        gBullets = bullet;
    }
    // Buildings: standing, dying with the countdown at 2, and at 1 (removed).
    for (int i = 0; i < 3; i++) {
        initPowerStationTemplate(&gBuildingTemplates[BUILDING_POWER_STATION]);
        gTeams[1].credits = TEAM_START_CREDITS;
        ASSERT_EQ(buyBuilding(BUILDING_POWER_STATION, 1, tileAt(2 + i)), 0);
    }
    Building *building = gBuildings;
    for (int countdown : {0, 2, 1}) {
        if (countdown) building->health = 0;
        building->dyingCountdown = countdown;
        building = building->next;
    }
    // Effects: one finished, one playing.
    Effect *finished = spawnEffect(2000, 2000, gSmokeFrames, 3, 100, 0, 3);
    finished->frameIndex = 4;
    spawnEffect(2100, 2000, gSmokeFrames, 3, 100, 0, 3);
    // Boxes and texts: one past its time each.
    showMessageBox("old", 10, &gColorDarkGreen, BOX_STYLE)->createdAt = gGameTime - 11;
    showMessageBox("new", 10, &gColorDarkGreen, BOX_STYLE);
    addFloatingText(0, 0, "old", 10, &gColorWhite, FONT_ARIAL_11);
    gFloatingTexts->startTicks = tickCount() - 11;
    addFloatingText(0, 0, "new", 10, &gColorWhite, FONT_ARIAL_11);
    // Spawners: one exhausted, one with a unit to come.
    addSpawner(GONE, 0, 1, 0, 1000, -1, spawnerOrderHandler(ORDER_GUARD), 1);
    addSpawner(KEPT, 0, 1, 0, 1000, 0, spawnerOrderHandler(ORDER_GUARD), 1);
    // A sound of the frame.
    static Uint8 samples[64];
    Mix_Chunk *chunk = Mix_QuickLoad_RAW(samples, sizeof samples);
    queueSound(chunk, -1, 0, 1);

    purgeWorld();

    std::vector<int> units;
    for (const Unit *unit = gUnits; unit; unit = unit->next)
        if (unit->id >= 9000) units.push_back(unit->id * 10 + unit->deathState);
    EXPECT_EQ(units, (std::vector<int>{90021, 90000}));  // newest first; the dying one now at 1
    ASSERT_NE(gBullets, nullptr);
    EXPECT_EQ(gBullets->damage, KEPT);
    EXPECT_EQ(gBullets->next, nullptr);
    std::vector<int> countdowns;
    for (const Building *b = gBuildings; b; b = b->next) countdowns.push_back(b->dyingCountdown);
    EXPECT_EQ(countdowns, (std::vector<int>{0, 1}));
    EXPECT_EQ(countTiles(), 4);
    EXPECT_EQ(gTiles->x, 200);
    int playing = 0, stale = 0;
    for (const Effect *e = gEffects; e; e = e->next) {
        playing += e->x == 2100;
        stale += e->x == 2000;
    }
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(stale, 0);
    ASSERT_EQ(countBoxes(), 1);
    ASSERT_NE(gFloatingTexts, nullptr);
    EXPECT_STREQ(gFloatingTexts->text, "new");
    EXPECT_EQ(gFloatingTexts->next, nullptr);
    ASSERT_NE(gSpawners, nullptr);
    EXPECT_EQ(gSpawners->x, KEPT);
    EXPECT_EQ(gSpawners->next, nullptr);
    EXPECT_EQ(gSoundQueue, nullptr);  // started and emptied
    Mix_HaltChannel(-1);
    Mix_FreeChunk(chunk);
}

// The real first level from the built game folder, on the simulated clock: 600 frames of play,
// each rendered, one saved beside the test program, then a clean teardown.
TEST(PlayLevelOne, SixHundredFramesThenACleanTeardown) {
    const std::string gameDir = TOLLMARSH_GAME_DIR;
    TempDir dir;
    openScreenAndAudio();
    closeTestFonts();  // start-up opens the game's own
    flushEvents();
    for (const char *folder : {"levels", "textures", "fonts", "sounds"})
        ASSERT_EQ(symlink((gameDir + "/" + folder).c_str(), folder), 0) << folder;
    mkdir("save", 0755);
    loadSettings();
    gSettings.debug = 0;
    gSettings.showFps = 0;
    gSettings.frameCap = 1;
    gSettings.frameRate = 60;
    useSimulatedClock(WORLD_TEST_START_TICKS);
    srand(1);
    testing::internal::CaptureStdout();
    ASSERT_EQ(initGame(), 0);
    choose("Level_One.map");
    LevelSession session;
    ASSERT_EQ(beginLevelSession(&session), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Completed loading Level_One\n"), std::string::npos) << out;

    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string shot = std::string(exe);
    shot = shot.substr(0, shot.rfind('/')) + "/level_one_frame.bmp";
    const Uint32 start = tickCount();
    for (int frame = 1; frame <= 600; frame++) {
        ASSERT_EQ(runLevelFrame(&session), 0) << frame;
        if (frame == 100) {
            // The objectives box has faded in over the ground and the tiles.
            ASSERT_NE(gMessageBoxes, nullptr);
            EXPECT_EQ(gMessageBoxes->alpha, 240u);
            EXPECT_EQ(SDL_SaveBMP(gScreen, shot.c_str()), 0);
            std::vector<bool> seen(65536);
            int colours = 0;
            for (int y = 0; y < 240; y += 2)
                for (int x = 0; x < 320; x += 2)
                    if (!seen[pixelAt(gScreen, x, y)]) {
                        seen[pixelAt(gScreen, x, y)] = true;
                        colours++;
                    }
            EXPECT_GT(colours, 20);
        }
    }
    EXPECT_EQ(tickCount() - start, 600u * 16u);  // the frame cap at 60
    EXPECT_EQ(gMessageBoxes, nullptr);            // the objectives box has gone after 4 s
    recordLevelResult(&session);
    teardownLevel();
    EXPECT_EQ(gUnits, nullptr);
    EXPECT_EQ(gPlayer, nullptr);
    EXPECT_EQ(gTiles, nullptr);
    EXPECT_EQ(gSectors, nullptr);
    EXPECT_EQ(gEffects, nullptr);
    EXPECT_EQ(gBullets, nullptr);
    EXPECT_EQ(gBuildings, nullptr);
    EXPECT_EQ(gSpawners, nullptr);
    EXPECT_EQ(gLevel.ground, nullptr);

    freeTrackedImages();
    freeSounds();
    closeTestFonts();
    openTestFonts();
    useRealClock();
    resetFrameSteps();
}

}  // namespace
