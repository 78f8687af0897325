// The final survival level: its start and end, the order of a frame's steps, the statistics
// boxes and the death rule, the waves, the player's tank's regeneration, plasma and volley, the
// frame cap, the high-score offer, and a long run of the shipped level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "game/final_level.h"
#include "game/high_scores.h"
#include "scripted_play_fixture.h"
#include "units/player_control.h"
#include "units/steering.h"
#include "units/unit_behaviours.h"

namespace {

const int HOME_X = 500, HOME_Y = 400;  // level px: the player start of the test level
const Uint32 STEP_MS = 100;            // simulated ms a frame in most cases

class FinalLevel : public ::testing::Test {
protected:
    ScriptedWorld world;

    void SetUp() override {
        writeScriptedLevel("Complete.map", "Complete", HOME_X, HOME_Y,
                           tileRecord(700, 100, TILE_HOME_BASE, 1, TEAM_NONE) +
                               tileRecord(620, 100, TILE_BUILDING_BASE, 1, TEAM_NONE));
        gSettings.frameCap = 0;
        // A table that a score of 0 never enters.
        for (HighScoreEntry &entry : gHighScores) entry = {"AAA", 0};
    }

    static int play() {
        testing::internal::CaptureStdout();
        int quit = playFinalLevel();
        testing::internal::GetCapturedStdout();
        return quit;
    }

    // The game time of the level start, taken in the first frame (the chain and the waves
    // count from it).
    static inline Uint32 start = 0;
    static Uint32 sinceStart() {
        if (ScriptedPlay::frame == 1) start = gGameTime;
        return gGameTime - start;
    }
};

int pressesLeft() {
    int presses = 0;
    while (nextPendingPress() != -1) presses++;
    flushEvents();
    return presses;
}

// The statistics boxes' texts for a profile of these totals.
struct Totals {
    int seconds, units, bullets, won, lost;
};

void setTotals(const Totals &t) {
    gProfile.secondsPlayed = t.seconds;
    gProfile.unitsDestroyed = t.units;
    gProfile.bulletsFired = t.bullets;
    gProfile.gamesWon = t.won;
    gProfile.gamesLost = t.lost;
}

// True when the box shows exactly what a box of this text, duration 4000 and the scripts' style
// would show.
bool statisticsBox(const MessageBox *box, const std::string &text) {
    return box && box->durationMs == 4000 && boxReads(box, text.c_str(), 1);
}

}  // namespace

TEST_F(FinalLevel, EachFrameRunsItsStepsInOrderWithoutAWinOrLoseTest) {
    struct Case {
        int ai;
        std::vector<std::string> frame;
    };
    const Case cases[] = {
        {0, {"input", "updateWorld", "updatePlayer", "moveUnitsAndBullets", "runSpawners", "renderFrame", "purgeWorld",
             "present"}},
        {1, {"input", "updatePlayer", "moveUnitsAndBullets", "runSpawners", "renderFrame", "purgeWorld", "present"}},
    };
    for (const Case &c : cases) {
        ScriptedPlay::install();
        gSettings.ai = c.ai;
        ScriptedPlay::tracing = true;
        ScriptedPlay::script = [] {
            advanceSimulatedClock(STEP_MS);
            return ScriptedPlay::frame == 3 ? QUIT_L_AND_R : 0;
        };
        EXPECT_EQ(QUIT_L_AND_R, play());
        std::vector<std::string> expected;
        for (int i = 0; i < 3; i++) expected.insert(expected.end(), c.frame.begin(), c.frame.end());
        EXPECT_EQ(expected, ScriptedPlay::trace) << "ai " << c.ai;
    }
    gSettings.ai = 0;
}

TEST_F(FinalLevel, StartsWithoutCheatOrCampaignModeAndLeavesCampaignModeOn) {
    gSettings.cheat = 1;
    gSettings.campaignMode = 0;
    gHud.rollState = 0;
    Totals before = {1234, 56, 789, 0, 4};  // never won: no score to offer
    setTotals(before);
    bool checked = false;
    ScriptedPlay::script = [&] {
        if (ScriptedPlay::frame == 1) {
            checked = true;
            EXPECT_EQ(0, gSettings.cheat);
            EXPECT_EQ(0, gSettings.campaignMode);
            EXPECT_EQ(0, gTeams[TEAM_ENEMY].aiActive) << "the enemy neither buys nor gives orders";
            EXPECT_EQ(nullptr, gMessageBoxes) << "no objectives box";
            EXPECT_EQ(0, gHud.rollState) << "the HUD is not rolled in";
            EXPECT_NE(nullptr, gPlayer);
            if (gPlayer) {
                EXPECT_LT(gPlayer->maxHealth, gCheatUpgrade.health) << "made without the cheat upgrade";
            }
            EXPECT_STREQ("Complete.map", gChosenLevelFile);
        }
        advanceSimulatedClock(STEP_MS);
        return ScriptedPlay::frame == 2 ? QUIT_PAUSE_MENU : 0;
    };
    EXPECT_EQ(QUIT_PAUSE_MENU, play());
    EXPECT_TRUE(checked);
    EXPECT_EQ(0, gSettings.cheat) << "stays off, and is saved so";
    EXPECT_EQ(1, gSettings.campaignMode) << "on afterwards even when it was off before";
    EXPECT_EQ(GAME_PLAYING, gGameState);
    EXPECT_EQ(before.seconds, gProfile.secondsPlayed) << "nothing goes into the profile";
    EXPECT_EQ(before.units, gProfile.unitsDestroyed);
    EXPECT_EQ(before.bullets, gProfile.bulletsFired);
    EXPECT_EQ(before.won, gProfile.gamesWon);
    EXPECT_EQ(before.lost, gProfile.gamesLost);
}

TEST_F(FinalLevel, ALevelThatDoesNotLoadIsNeverPlayed) {
    std::remove("levels/Complete.map");
    gSettings.cheat = 1;
    gSettings.campaignMode = 0;
    setTotals({600, 200, 10, 5, 1});  // a score that would enter the table
    pushPress(BUTTON_B);              // for the message that tells the player
    EXPECT_EQ(0, play());
    EXPECT_EQ(0, ScriptedPlay::frame);
    EXPECT_EQ(0, gSettings.cheat) << "turned off before the start, as always";
    EXPECT_EQ(0, gSettings.campaignMode) << "untouched: the level never began";
    for (const HighScoreEntry &entry : gHighScores) EXPECT_EQ(0u, entry.score) << "no high-score offer";
    EXPECT_EQ(GAME_PLAYING, gGameState);
}

// The chain's boxes and the death rule on frames of 100 ms: box 1 more than 1500 ms after the
// start, each next box more than 4500 ms after the one before, and a dead tank ends the level
// only more than 5000 ms after box 7.
TEST_F(FinalLevel, StatisticsBoxesComeInTurnAndADeathCountsOnlyAfterTheLast) {
    const Totals totals = {3725, 321, 4567, 9, 3};
    setTotals(totals);
    unsigned int score = computeFinalScore(3725, 9, 12, 321);
    ASSERT_GT(score, 0u);
    // A table the score does not enter, so that no message waits at the end.
    for (HighScoreEntry &entry : gHighScores) entry = {"TOP", 4000000000u};
    ScriptedPlay::real.world = ScriptedPlay::real.move = ScriptedPlay::real.render = false;
    struct Case {
        bool dead;        // the tank's health is held at 0 all along
        Uint32 quitAtMs;  // game time of the frame that ends the level
        int quit;
    };
    const Case cases[] = {{true, 34300, 1}, {false, 40000, QUIT_L_AND_R}};
    const char *texts[] = {"Congratulations you have completed the game!",
                           "You have played for a total of 62 minutes\n ",
                           "You destroyed 321 units.\n ",
                           "You fired 4567 bullets.\n ",
                           "You won 9 and lost 3 games.\n ",
                           nullptr,
                           "Good luck surviving this!\n "};
    std::string scoreText = "Your score " + std::to_string((int)score) + ".\n ";
    const Uint32 shownAt[] = {1600, 6200, 10800, 15400, 20000, 24600, 29200};
    for (const Case &c : cases) {
        ScriptedPlay::install();
        ScriptedPlay::real.world = ScriptedPlay::real.move = ScriptedPlay::real.render = false;
        std::vector<std::pair<Uint32, const MessageBox *>> shown;
        const MessageBox *newest = nullptr;
        Uint32 newestCreated = 0;
        std::vector<bool> textOk;
        Uint32 lastFrameAt = 0;
        ScriptedPlay::script = [&] {
            Uint32 now = sinceStart();
            lastFrameAt = now;
            const MessageBox *box = newestMessageBox();
            if (box && (box != newest || box->createdAt != newestCreated)) {
                size_t index = shown.size();
                const char *text = index < 7 ? (index == 5 ? scoreText.c_str() : texts[index]) : "";
                textOk.push_back(statisticsBox(box, text));
                shown.push_back({now, box});
            }
            newest = box;
            newestCreated = box ? box->createdAt : 0;
            if (gPlayer) gPlayer->health = c.dead ? 0 : gPlayer->maxHealth;
            advanceSimulatedClock(STEP_MS);
            return now >= 40000 ? QUIT_L_AND_R : 0;
        };
        EXPECT_EQ(c.quit, play());
        EXPECT_EQ(c.quitAtMs, lastFrameAt);
        ASSERT_EQ(7u, shown.size());
        for (size_t i = 0; i < shown.size(); i++) {
            EXPECT_EQ(shownAt[i], shown[i].first) << "box " << i + 1;
            EXPECT_TRUE(textOk[i]) << "box " << i + 1;
        }
    }
}

// Frames of just over a second: from the second frame on every frame sends a wave. Each wave's
// tanks are drawn from four successive random numbers per pair around the player start; the
// test sets the generator just before each wave.
TEST_F(FinalLevel, WavesGrowByAPairAboutEveryTenWavesAroundThePlayerStart) {
    const int WAVES = 25;
    const int tanksOfWave[WAVES] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2,      // 1 to 10
                                    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,   // 11 to 21
                                    6, 6, 6, 6};                        // from 22
    ScriptedPlay::real.world = ScriptedPlay::real.move = ScriptedPlay::real.render = false;
    std::vector<std::vector<SDL_Rect>> waves;  // creation order
    std::vector<std::vector<bool>> ordersOk;
    int seenId = -1;
    ScriptedPlay::script = [&] {
        if (ScriptedPlay::frame == 1 && gPlayer) seenId = gNextUnitId - 1;
        srand(7000 + ScriptedPlay::frame);
        advanceSimulatedClock(1001);
        return (int)waves.size() >= WAVES ? QUIT_L_AND_R : 0;
    };
    ScriptedPlay::atRender = [&] {
        std::vector<const Unit *> made;
        for (const Unit *unit = gUnits; unit; unit = unit->next)
            if (unit->id > seenId) made.push_back(unit);
        if (made.empty()) return;
        std::sort(made.begin(), made.end(), [](const Unit *a, const Unit *b) { return a->id < b->id; });
        std::vector<SDL_Rect> at;
        std::vector<bool> ok;
        for (const Unit *unit : made) {
            at.push_back(unit->rect);
            ok.push_back(unit->team == TEAM_ENEMY && unit->type == UNIT_TANK && unit->behaviour.target == gPlayer &&
                         unit->behaviour.handler == unitStartAttackUnit && unit->upgrade == nullptr);
            seenId = std::max(seenId, unit->id);
        }
        waves.push_back(at);
        ordersOk.push_back(ok);
    };
    play();
    // The frame that quits sends one more.
    ASSERT_GE(waves.size(), (size_t)WAVES);
    for (int wave = 0; wave < WAVES; wave++) {
        // The wave of frame f + 2 was drawn after srand(7000 + f + 2).
        srand(7000 + wave + 2);
        ASSERT_EQ((size_t)tanksOfWave[wave], waves[wave].size()) << "wave " << wave + 1;
        for (int pair = 0; pair < tanksOfWave[wave] / 2; pair++) {
            int r1 = rand(), r2 = rand(), r3 = rand(), r4 = rand();
            const SDL_Rect &first = waves[wave][2 * pair], &second = waves[wave][2 * pair + 1];
            EXPECT_EQ(HOME_X - r1 % 50, first.x) << "wave " << wave + 1;
            EXPECT_EQ(HOME_Y + r2 % 50, first.y) << "wave " << wave + 1;
            EXPECT_EQ(HOME_X + r3 % 50, second.x) << "wave " << wave + 1;
            EXPECT_EQ(HOME_Y - r4 % 50, second.y) << "wave " << wave + 1;
        }
        for (bool ok : ordersOk[wave]) EXPECT_TRUE(ok) << "wave " << wave + 1 << ": a team-1 tank sent at the player";
    }
}

TEST_F(FinalLevel, TheFirstWaveComesAfterASecondAndEachHealsTwentyUpToTheMaximum) {
    ScriptedPlay::real.world = ScriptedPlay::real.move = ScriptedPlay::real.render = false;
    struct Seen {
        Uint32 atMs;
        int health;
        bool hasEffect;
        Effect effect;  // a copy: the purge frees the effect itself
    };
    std::vector<Seen> waves;
    int enemies = -1;  // the commander alone until the first frame has been drawn
    int maxHealth = 0;
    Uint32 frameNow = 0;
    ScriptedPlay::script = [&] {
        frameNow = sinceStart();
        if (!gPlayer) return QUIT_L_AND_R;
        maxHealth = gPlayer->maxHealth;
        if (ScriptedPlay::frame == 1) gPlayer->health = 50;
        if (waves.size() == 2) gPlayer->health = maxHealth - 5;
        advanceSimulatedClock(STEP_MS);
        return waves.size() == 3 ? QUIT_L_AND_R : 0;
    };
    ScriptedPlay::atRender = [&] {
        int count = 0;
        for (const Unit *unit = gUnits; unit; unit = unit->next) count += unit->team == TEAM_ENEMY;
        if (enemies >= 0 && count > enemies) {
            const Effect *last = gEffects;
            while (last && last->next) last = last->next;
            waves.push_back({frameNow, gPlayer->health, last != nullptr, last ? *last : Effect()});
        }
        enemies = count;
    };
    play();
    ASSERT_GE(waves.size(), 3u);
    // The first frame whose previous game time lies more than 1000 ms after the start; each
    // wave more than 1000 ms after the one before.
    EXPECT_EQ(1100u, waves[0].atMs);
    EXPECT_EQ(2200u, waves[1].atMs);
    EXPECT_EQ(3300u, waves[2].atMs);
    EXPECT_EQ(70, waves[0].health);
    EXPECT_EQ(90, waves[1].health);
    EXPECT_EQ(maxHealth, waves[2].health) << "capped at the maximum";
    for (const Seen &wave : waves) {
        ASSERT_TRUE(wave.hasEffect);
        EXPECT_EQ(gHealthRegenFrames, wave.effect.frame);
        EXPECT_EQ(4u, wave.effect.frameCount);
        EXPECT_EQ(100u, wave.effect.frameMs);
        EXPECT_EQ(3, wave.effect.layer);
        // Centred on the 20 px tank at the start with the 20 px frames of the fixture.
        EXPECT_EQ(HOME_X, wave.effect.x);
        EXPECT_EQ(HOME_Y, wave.effect.y);
    }
}

// A weapon chosen in the frame's input serves the player's own shots of that frame; after
// updatePlayer the weapon is plasma again, and the volley fires eight plasma shots all round
// once the plasma's refire delay plus the tank's extra delay has passed.
TEST_F(FinalLevel, TheTankFiresEightPlasmaShotsAllRoundOnItsRefireDelay) {
    ScriptedPlay::real.world = ScriptedPlay::real.move = ScriptedPlay::real.render = false;
    const int EXTRA_MS = 40;
    const Uint32 FRAME_MS = 10;
    std::vector<int> weaponAtPlayer, weaponAtMove;
    std::vector<int> volleyFrames;
    std::vector<std::set<int>> directions;
    bool hardened = true;
    int counted = 0, refireMs = 0;
    Bullet *enemyShot = nullptr;
    int seenBullets = 0;
    ScriptedPlay::script = [&] {
        if (!gPlayer) return QUIT_L_AND_R;
        if (ScriptedPlay::frame == 1) {
            gPlayer->weapon.extraRefireMs = EXTRA_MS;
            gPlayer->weapon.lastFireTime = gGameTime;
            refireMs = gWeaponTypes[WEAPON_PLASMA].refireMs + EXTRA_MS;
            // A shot of the other side: it bounces as often, and keeps its damage.
            enemyShot = static_cast<Bullet *>(calloc(1, sizeof(Bullet)));
            enemyShot->team = TEAM_ENEMY;
            enemyShot->kind = WEAPON_PLASMA;
            enemyShot->damage = 6;
            enemyShot->range = 100000;
            enemyShot->next = gBullets;
            gBullets = enemyShot;
            seenBullets++;
        }
        gPlayer->weapon.current = WEAPON_MISSILE;  // as a volume button would choose
        advanceSimulatedClock(FRAME_MS);
        return ScriptedPlay::frame == 80 ? QUIT_L_AND_R : 0;
    };
    ScriptedPlay::atPlayer = [&] { weaponAtPlayer.push_back(gPlayer->weapon.current); };
    ScriptedPlay::atMove = [&] { weaponAtMove.push_back(gPlayer->weapon.current); };
    ScriptedPlay::atRender = [&] {
        std::vector<const Bullet *> bullets;
        for (const Bullet *bullet = gBullets; bullet; bullet = bullet->next) bullets.push_back(bullet);
        int fresh = (int)bullets.size() - seenBullets;
        if (fresh > 0) {
            volleyFrames.push_back(ScriptedPlay::frame);
            std::set<int> dirs;
            for (int i = 0; i < fresh; i++) {
                dirs.insert(bullets[i]->direction);
                hardened = hardened && bullets[i]->team == TEAM_PLAYER && bullets[i]->kind == WEAPON_PLASMA;
            }
            directions.push_back(dirs);
            counted = gLevelBulletsFired;
        }
        for (const Bullet *bullet : bullets) {
            hardened = hardened && bullet->bounces == 5;
            if (bullet->team == TEAM_PLAYER) hardened = hardened && bullet->damage == 30;
        }
        if (enemyShot) hardened = hardened && enemyShot->damage == 6;
        seenBullets = (int)bullets.size();
    };
    play();
    for (int weapon : weaponAtPlayer) EXPECT_EQ(WEAPON_MISSILE, weapon);
    for (int weapon : weaponAtMove) EXPECT_EQ(WEAPON_PLASMA, weapon);
    ASSERT_GT(refireMs, 0);
    // Frame f runs at f x 10 ms after the start; a volley when more than the delay has passed
    // since the last.
    std::vector<int> expected;
    for (int last = 0, f = 1; f <= 80; f++)
        if ((int)(f * FRAME_MS) - last > refireMs) {
            expected.push_back(f);
            last = (int)(f * FRAME_MS);
        }
    EXPECT_EQ(expected, volleyFrames);
    for (const std::set<int> &dirs : directions) EXPECT_EQ(8u, dirs.size()) << "eight directions";
    EXPECT_EQ(8 * (int)expected.size(), counted) << "every shot counts as the player's";
    EXPECT_TRUE(hardened);
}

TEST_F(FinalLevel, TheDriveInputWorksTwiceAFrame) {
    ScriptedPlay::real.render = false;
    std::vector<int> drive;
    int force = 0;
    ScriptedPlay::script = [&] {
        if (ScriptedPlay::frame == 1) pushPress(BUTTON_RIGHT);
        if (gPlayer) force = gPlayer->steerForce;
        advanceSimulatedClock(STEP_MS);
        return ScriptedPlay::frame == 4 ? QUIT_L_AND_R : 0;
    };
    ScriptedPlay::atMove = [&] {
        if (gPlayer) drive.push_back(gPlayer->steer[STEER_DRIVE].x);
    };
    play();
    ASSERT_GT(force, 0);
    ASSERT_EQ(4u, drive.size());
    for (int x : drive) EXPECT_EQ(2 * force, x);
}

// The final score is computed from the profile as the level starts and offered when it ends,
// by any way out of it.
TEST_F(FinalLevel, TheScoreIsOfferedToTheHighScoreTableAtTheEnd) {
    struct Case {
        const char *name;
        Totals totals;
        int quitFrame;  // L and R in this frame
        bool enters;
    };
    const Case cases[] = {
        {"ZED", {600, 200, 10, 5, 1}, 3, true},
        {"BOB", {600, 200, 10, 0, 4}, 3, false},  // never won: score 0
        {"AMY", {600, 200, 10, 5, 1}, 100, true},  // quit during the chain, after box 1
    };
    for (const Case &c : cases) {
        ScriptedPlay::install();
        ScriptedPlay::real.render = false;
        const unsigned int table[HIGH_SCORE_COUNT] = {9000, 6000, 5000, 100, 50};
        for (int i = 0; i < HIGH_SCORE_COUNT; i++) gHighScores[i] = {"OLD", table[i]};
        snprintf(gProfile.name, sizeof gProfile.name, "%s", c.name);
        setTotals(c.totals);
        unsigned int score = computeFinalScore(c.totals.seconds, c.totals.won, c.totals.won + c.totals.lost,
                                               c.totals.units);
        bool quitting = false;
        ScriptedPlay::script = [&] {
            // Played in this level, but no part of the score.
            gProfile.unitsDestroyed += 1000;
            advanceSimulatedClock(STEP_MS);
            quitting = ScriptedPlay::frame == c.quitFrame;
            return quitting ? QUIT_L_AND_R : 0;
        };
        // The "New Highscore !" message waits for B.
        ScriptedPlay::atPresent = [&] {
            if (quitting) pushPress(BUTTON_B);
        };
        EXPECT_EQ(QUIT_L_AND_R, play()) << c.name;
        if (c.enters) {
            ASSERT_GT(score, 5000u);
            ASSERT_LT(score, 6000u);
            EXPECT_STREQ(c.name, gHighScores[2].name);
            EXPECT_EQ(score, gHighScores[2].score);
            EXPECT_EQ(5000u, gHighScores[3].score);
            EXPECT_NE(std::string::npos, readFile("save/hScore.dat").find(std::string(c.name) + "\n" +
                                                                          std::to_string(score)));
            EXPECT_EQ(0, pressesLeft()) << c.name << ": the message took the press";
        } else {
            for (int i = 0; i < HIGH_SCORE_COUNT; i++) EXPECT_EQ(table[i], gHighScores[i].score);
            EXPECT_EQ(1, pressesLeft()) << c.name << ": no message";
        }
    }
}

// Frames start one frame period apart when the cap is on, however little a frame takes; the
// loop spins on the tick count rather than sleeping.
TEST_F(FinalLevel, TheFrameCapHoldsEachFrameToTheFramePeriod) {
    struct Case {
        int cap, rate;
        Uint32 periodMs;
    };
    const Case cases[] = {{1, 50, 20}, {1, 60, 16}, {1, 0, 16}, {0, 50, 0}};
    for (const Case &c : cases) {
        ScriptedPlay::install();
        ScriptedPlay::real.render = false;
        gSettings.frameCap = c.cap;
        gSettings.frameRate = c.rate;
        std::vector<Uint32> starts;
        ScriptedPlay::script = [&] {
            starts.push_back(gFrameStart);
            return ScriptedPlay::frame == 5 ? QUIT_L_AND_R : 0;
        };
        play();
        ASSERT_EQ(5u, starts.size());
        for (size_t i = 1; i < starts.size(); i++)
            EXPECT_EQ(c.periodMs, starts[i] - starts[i - 1]) << "cap " << c.cap << " rate " << c.rate;
    }
    gSettings.frameCap = 0;
    gSettings.frameRate = 60;
}

// The shipped "Complete.map" played until the fortieth wave with a tank that cannot die, the
// whole game's steps running. Needs the built game folder (TOLLMARSH_GAME_DIR) and the merged
// play loop and weapons; run it under the sanitizer build as well.
TEST(FinalLevelRun, TheShippedLevelRunsFortyWavesWithAnInvulnerableTank) {
    GameFolder folder("Complete.map");
    if (!folder.ready) GTEST_SKIP() << "no built game folder";
    const int WAVES = 40;
    int waves = 0, seenId = -1, spawned = 0, alive = 0;
    bool spawnBoxClear = true;
    ScriptedPlay::script = [&] {
        if (!gPlayer) return QUIT_L_AND_R;
        if (ScriptedPlay::frame == 1) {
            seenId = gNextUnitId - 1;
            // Nothing solid and no base where the waves appear.
            SDL_Rect box = {(Sint16)(gPlayer->homeX - 49), (Sint16)(gPlayer->homeY - 49), (Uint16)(98 + gPlayer->rect.w),
                            (Uint16)(98 + gPlayer->rect.h)};
            for (const Tile *tile = gTiles; tile; tile = tile->next) {
                SDL_Rect at = {tile->x, tile->y, tile->w, tile->h};
                if (tile->collision != COLLISION_PASSABLE && !rectsDisjoint(&box, &at)) spawnBoxClear = false;
            }
        }
        gPlayer->health = gPlayer->maxHealth;
        return waves >= WAVES ? QUIT_L_AND_R : 0;
    };
    ScriptedPlay::atRender = [&] {
        int fresh = 0;
        alive = 0;
        for (const Unit *unit = gUnits; unit; unit = unit->next) {
            if (unit->team == TEAM_ENEMY && unit->deathState == 0) alive++;
            if (unit->id > seenId) fresh++;
        }
        for (const Unit *unit = gUnits; unit; unit = unit->next) seenId = std::max(seenId, unit->id);
        if (fresh >= 2) {
            waves++;
            spawned += fresh;
        }
    };
    testing::internal::CaptureStdout();
    playFinalLevel();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(spawnBoxClear);
    EXPECT_EQ(WAVES, waves);
    EXPECT_EQ(2 * 10 + 4 * 11 + 6 * 10 + 8 * 9, spawned);
    EXPECT_GT(alive, 0);
    printf("wave %d: %d enemy tanks alive of %d sent\n", waves, alive, spawned);
}
