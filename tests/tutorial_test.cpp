// The tutorial: its script of boxes from the welcome to "Tutorial Complete", the building stage
// in the order of building, the boxes that replace others, pauses, quitting early, its results
// screen, and a whole run of the shipped level driven by button presses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/tutorial.h"
#include "menus/results.h"
#include "scripted_play_fixture.h"
#include "units/player_control.h"

namespace {

const Uint32 STEP_MS = 100;  // simulated ms a frame

// Every box of the script, as the player reads it.
struct Hint {
    const char *name;
    const char *text;
    Uint32 durationMs;
};
const Hint HINTS[] = {
    {"welcome", "Welcome to the tollmarsh tutorial.\n ", 4000},
    {"base",
     "First you will need a base.\nUse the joystick to move the tank.\nMove over to the yellow and black square\nand "
     "press L to build it.",
     8000},
    {"citadel",
     "A citadel grants you 5 credits every second.\nIt also allows you to build on the\nother grey bases.\nCapturing "
     "all citadels on the map\nwins the game.\n\nBuild power,tank,infantry and air stations\non the 4 grey bases by "
     "moving to them\nand pressing L.",
     15000},
    {"power", "A Power station grants you 10 credits every second.\n ", 4500},
    {"tank",
     "A Tank station grants you 1 tank every 30 sec\nThe cost of a tank is 200 credits.\n\nTanks are good at taking "
     "damage, they are a\nbalanced unit.",
     6500},
    {"infantry",
     "An Infantry station grants you 1 infantry every 30 sec\nThe cost of an infantry is 100 credits.\n\nInfantry are "
     "good at destroying buildings but are very\nfragile.",
     6500},
    {"aircraft",
     "An Aircraft station grants you 1 aircraft every 30 sec\nThe cost of an aircraft is 250 credits.\n\nAicraft are "
     "good at supporting you, they dodge all\nbullets apart from missiles.",
     7000},
    {"buy",
     "To buy units press the select button.\nLight text means that a unit can be bought\nPress B to buy the unit "
     "and\nhave it follow you\nPress Y to buy the unit and\nhave it choose its own ai.\nTo build a tower you must be "
     "near a citadel.\nYou can build 2 towers per citadel owned.",
     14000},
    {"shoot",
     "To shoot press X/Y/A/B depending on the direction.\nYou can change weapon by pressing\nVol Up or Vol Down.\nThe "
     "colour of the weapon bar indicates the amount\nof ammo, green is a high amount\nand red a low amount.",
     18000},
    {"road",
     "Follow the road and destroy any units you see.\nIf your health gets low you can move the tank\nback to a "
     "citadel that is yours and press L.\nThis will refill all your health for 200 credits.\nReclaim the enemys "
     "citadel to complete the tutorial.",
     14000},
    {"goal", "Congratulations you have completed the tutorial.\n ", 5000},
};

// The name of the script's box the box shows (text, duration and style), or "?".
std::string hintOf(const MessageBox *box) {
    for (const Hint &hint : HINTS)
        if (box->durationMs == hint.durationMs && boxReads(box, hint.text, 1)) return hint.name;
    return "?";
}

struct Shown {
    std::string name;
    Uint32 atMs;       // game ms after the start, of the frame that showed it
    Uint32 ticks = 0;  // tick count after the start, of that frame
    bool operator==(const Shown &other) const { return name == other.name && atMs == other.atMs; }
};

std::ostream &operator<<(std::ostream &out, const Shown &shown) { return out << shown.name << "@" << shown.atMs; }

// The script's boxes as they appear, noted by the input step of each frame: a box shown by the
// script in this frame was shown with the game time this frame's input sees.
struct BoxWatch {
    std::vector<Shown> shown;
    std::vector<const MessageBox *> known;
    std::vector<Uint32> knownCreated;

    void look(Uint32 now, Uint32 ticks) {
        std::vector<const MessageBox *> listed;
        std::vector<Uint32> created;
        for (const MessageBox *box = gMessageBoxes; box; box = box->next) {
            bool old = false;
            for (size_t i = 0; i < known.size(); i++) old = old || (known[i] == box && knownCreated[i] == box->createdAt);
            if (!old) shown.push_back({hintOf(box), now, ticks});
            listed.push_back(box);
            created.push_back(box->createdAt);
        }
        known = listed;
        knownCreated = created;
    }

    // The names of the boxes listed now, oldest first.
    static std::vector<std::string> listed() {
        std::vector<std::string> names;
        for (const MessageBox *box = gMessageBoxes; box; box = box->next) names.push_back(hintOf(box));
        return names;
    }
};

// Tiles of the test level: the free site (family 1) with its four grey bases, and the enemy's
// site (family 2), owned by team 1 from the start.
const int HOME_X = 200, HOME_Y = 200;
const int ENEMY_HOME_X = 700, ENEMY_HOME_Y = 500;

Tile *findTile(int kind, int family, int index = 0) {
    for (Tile *tile = gTiles; tile; tile = tile->next)
        if (tile->kind == kind && tile->family == family && index-- == 0) return tile;
    return nullptr;
}

Building *enemyCitadel() {
    for (Building *building = gBuildings; building; building = building->next)
        if (building->type == BUILDING_CITADEL && building->team == TEAM_ENEMY) return building;
    return nullptr;
}

class Tutorial : public ::testing::Test {
protected:
    ScriptedWorld world;
    BoxWatch watch;
    Uint32 start = 0;
    Uint32 now = 0;  // game ms since the start, as this frame's input sees it
    // Timed actions: each runs once, in the first frame at or after its time.
    std::vector<std::pair<Uint32, std::function<void()>>> actions;
    Uint32 pauseAtMs = 0, pauseMs = 0;  // a pause box held open in the frame at pauseAtMs

    void SetUp() override {
        std::string tiles = tileRecord(HOME_X, HOME_Y, TILE_HOME_BASE, 1, TEAM_NONE);
        const int bases[4][2] = {{120, 120}, {280, 120}, {120, 280}, {280, 280}};
        for (const auto &at : bases) tiles += tileRecord(at[0], at[1], TILE_BUILDING_BASE, 1, TEAM_NONE);
        tiles += tileRecord(ENEMY_HOME_X, ENEMY_HOME_Y, TILE_HOME_BASE, 2, TEAM_ENEMY);
        writeScriptedLevel("Tutorial.map", "Tutorial", 40, 40, tiles);
        gSettings.frameCap = 0;
        ScriptedPlay::script = [this] { return frame(); };
    }

    int frame() {
        if (ScriptedPlay::frame == 1) start = gGameTime;
        now = gGameTime - start;
        watch.look(now, gFrameStart - start);
        for (auto &action : actions)
            if (action.second && now >= action.first) {
                auto run = action.second;
                action.second = nullptr;
                run();
            }
        if (pauseMs && now >= pauseAtMs) {
            // What the input step does around an open pause box.
            advanceSimulatedClock(pauseMs);
            gPausedTime += pauseMs;
            pauseMs = 0;
        }
        advanceSimulatedClock(STEP_MS);
        return 0;
    }

    void at(Uint32 ms, std::function<void()> action) { actions.push_back({ms, action}); }

    static void buy(int type, Tile *base) { ASSERT_EQ(0, buyBuilding(type, TEAM_PLAYER, base)); }

    // The enemy's Citadel falls (as a hit would leave it) and the player builds on its site.
    void reclaimAt(Uint32 ms) {
        at(ms, [] {
            Building *citadel = enemyCitadel();
            ASSERT_NE(nullptr, citadel);
            citadel->health = 0;
            citadel->checkDestroyed();
        });
        at(ms + 500, [] { buy(BUILDING_CITADEL, findTile(TILE_HOME_BASE, 2)); });
    }

    int play() {
        testing::internal::CaptureStdout();
        int quit = playTutorial();
        testing::internal::GetCapturedStdout();
        return quit;
    }
};

bool resultsTitle(const std::string &title) {
    SDL_FillRect(gScreen, nullptr, 0);
    drawResultsScreen(&gGameState, tickCount());
    return textDrawnAt(gScreen, 10, 56, title.c_str(), FONT_NEUROPOL_12, gColorDarkGreen);
}

}  // namespace

// Frames of 100 ms. The Citadel is bought during the welcome box, the buildings in the order
// tank, power and infantry together, aircraft; the enemy's Citadel is reclaimed before the road
// box, so the goal waits for it; the tank at 0 health loses nothing.
TEST_F(Tutorial, TheScriptRunsFromTheWelcomeToTheEnd) {
    at(2000, [] { buy(BUILDING_CITADEL, findTile(TILE_HOME_BASE, 1)); });
    at(6000, [] { buy(BUILDING_TANK, findTile(TILE_BUILDING_BASE, 1, 0)); });
    at(7000, [] {
        buy(BUILDING_POWER_STATION, findTile(TILE_BUILDING_BASE, 1, 1));
        buy(BUILDING_INFANTRY, findTile(TILE_BUILDING_BASE, 1, 2));
    });
    at(9000, [] { buy(BUILDING_AIRCRAFT, findTile(TILE_BUILDING_BASE, 1, 3)); });
    at(30000, [] { gPlayer->health = 0; });
    reclaimAt(40000);
    std::vector<std::string> afterCitadel;
    at(4800, [&] { afterCitadel = BoxWatch::listed(); });
    int state = -1, campaignMode = -1;
    bool completeTitle = false;
    ScriptedPlay::atPresent = [&] {
        state = gGameState;
        campaignMode = gSettings.campaignMode;
        if (gGameState == GAME_WON && !completeTitle) {
            completeTitle = resultsTitle("Tutorial Complete");
            EXPECT_TRUE(textDrawnAt(gScreen, 15, 80, "Bullets Fired  0", FONT_ARIAL_11, gColorDarkGreen));
            EXPECT_TRUE(textDrawnAt(gScreen, 15, 120, "Credits Gained  0", FONT_ARIAL_11, gColorDarkGreen));
        }
        // The results screen waits for B once the tutorial has ended by itself.
        if (gGameState == GAME_WON && now > 58000) pushPress(BUTTON_B);
    };

    EXPECT_EQ(1, play()) << "ended by itself";

    const std::vector<Shown> expected = {
        {"welcome", 0},  {"base", 4600},  {"citadel", 4700}, {"tank", 6100},   {"power", 7100},
        {"infantry", 7200}, {"aircraft", 9100}, {"buy", 17700}, {"shoot", 32800}, {"road", 51900},
        {"goal", 52000},
    };
    EXPECT_EQ(expected, watch.shown);
    EXPECT_EQ(58100u, now) << "6000 ms after the goal";
    EXPECT_EQ(std::vector<std::string>{"citadel"}, afterCitadel) << "the Citadel box replaced the base box";
    EXPECT_EQ(GAME_WON, state);
    EXPECT_EQ(0, campaignMode) << "the results screen shows no points";
    EXPECT_TRUE(completeTitle);
    EXPECT_EQ(GAME_PLAYING, gGameState);
    EXPECT_EQ(1, gSettings.campaignMode);
}

// Where a box replaces another, the oldest box still listed ends with that frame; with none
// listed (the usual case, as boxes expire long before a player builds) nothing is ended.
TEST_F(Tutorial, ACitadelBoxReplacesTheOldestBoxWhenThereIsOne) {
    struct Case {
        const char *what;
        Uint32 extraBoxAtMs;  // 0: none
        Uint32 citadelAtMs;
        Uint32 citadelBoxAtMs;
        std::vector<std::string> listedAfter;
    };
    const Case cases[] = {
        {"the base box is listed", 0, 5000, 5100, {"citadel"}},
        {"nothing is listed", 0, 14000, 14100, {"citadel"}},
        {"an older box is listed", 4000, 5000, 5100, {"base", "citadel"}},
    };
    for (const Case &c : cases) {
        ScriptedPlay::install();
        ScriptedPlay::script = [this] { return frame(); };
        watch = BoxWatch();
        actions.clear();
        if (c.extraBoxAtMs) at(c.extraBoxAtMs, [] { showMessageBox("Also listed", 20000, &gColorDarkGreen, 1); });
        at(c.citadelAtMs, [] { buy(BUILDING_CITADEL, findTile(TILE_HOME_BASE, 1)); });
        std::vector<std::string> after;
        at(c.citadelBoxAtMs + STEP_MS, [&] { after = BoxWatch::listed(); });
        at(c.citadelBoxAtMs + 2 * STEP_MS, [] { pushPresses({BUTTON_L, BUTTON_R, BUTTON_B}); });
        EXPECT_EQ(QUIT_L_AND_R, play()) << c.what;
        EXPECT_EQ(c.listedAfter, after) << c.what;
        bool citadelShown = false;
        for (const Shown &shown : watch.shown) citadelShown = citadelShown || shown == Shown{"citadel", c.citadelBoxAtMs};
        EXPECT_TRUE(citadelShown) << c.what;
    }
}

// The game time stops while the pause box is open, so every box still to come comes that much
// later by the tick count.
TEST_F(Tutorial, APauseDelaysThePendingBoxes) {
    struct Case {
        Uint32 pauseMs;
        Uint32 baseBoxTicks;  // tick count after the start when the base box shows
    };
    const Case cases[] = {{0, 4600}, {10000, 14600}};
    for (const Case &c : cases) {
        ScriptedPlay::install();
        ScriptedPlay::script = [this] { return frame(); };
        watch = BoxWatch();
        actions.clear();
        pauseAtMs = 2000;
        pauseMs = c.pauseMs;
        at(6000, [] { pushPresses({BUTTON_L, BUTTON_R, BUTTON_B}); });
        EXPECT_EQ(QUIT_L_AND_R, play());
        ASSERT_GE(watch.shown.size(), 2u);
        EXPECT_EQ((Shown{"base", 4600}), watch.shown[1]) << "the same game time";
        EXPECT_EQ(c.baseBoxTicks, watch.shown[1].ticks) << "pause " << c.pauseMs;
    }
}

// L and R before the goal: the results screen reads "Failed Tutorial", and the campaign mode
// comes back on even when it was off before.
TEST_F(Tutorial, QuittingEarlyFails) {
    gSettings.campaignMode = 0;
    at(3000, [] { pushPresses({BUTTON_L, BUTTON_R, BUTTON_B}); });
    bool failedTitle = false;
    ScriptedPlay::atPresent = [&] {
        if (now >= 3000) failedTitle = resultsTitle("Failed Tutorial");
    };
    EXPECT_EQ(QUIT_L_AND_R, play());
    EXPECT_TRUE(failedTitle);
    EXPECT_EQ(GAME_PLAYING, gGameState);
    EXPECT_EQ(1, gSettings.campaignMode);
    EXPECT_EQ(0, gTeams[TEAM_ENEMY].aiActive) << "the enemy never played";
}

// Taking every site before the road box completes nothing; only after it.
TEST_F(Tutorial, TheGoalCountsOnlyAfterTheRoadBox) {
    at(1000, [] { buy(BUILDING_CITADEL, findTile(TILE_HOME_BASE, 1)); });
    at(2000, [] {
        for (int i = 0; i < 4; i++) buy(BUILDING_POWER_STATION + i, findTile(TILE_BUILDING_BASE, 1, i));
    });
    reclaimAt(3000);
    std::vector<int> stateBeforeRoad;
    bool quitting = false;
    ScriptedPlay::atPresent = [&] {
        bool road = false;
        for (const Shown &shown : watch.shown) road = road || shown.name == "road";
        if (!road) stateBeforeRoad.push_back(gGameState);
        if (gGameState == GAME_WON && !quitting) pushPresses({BUTTON_L, BUTTON_R, BUTTON_B});
        quitting = quitting || gGameState == GAME_WON;
    };
    play();
    for (int state : stateBeforeRoad) EXPECT_EQ(GAME_PLAYING, state);
    ASSERT_GE(watch.shown.size(), 2u);
    Shown road = watch.shown[watch.shown.size() - 2], goal = watch.shown.back();
    EXPECT_EQ("road", road.name);
    EXPECT_EQ((Shown{"goal", road.atMs + STEP_MS}), goal);
}

TEST_F(Tutorial, ALevelThatDoesNotLoadIsNeverPlayed) {
    std::remove("levels/Tutorial.map");
    gSettings.campaignMode = 0;
    pushPress(BUTTON_B);  // for the message that tells the player
    EXPECT_EQ(0, play());
    EXPECT_EQ(0, ScriptedPlay::frame);
    EXPECT_EQ(0, gSettings.campaignMode) << "untouched: the tutorial never began";
}

// The shipped "Tutorial.map" from the first box to "Tutorial Complete", driven as a player
// would: the tank is put on each base and L pressed, the build menu answered with the stick and
// B, the enemy's Citadel shot down from the road and its site taken. Needs the built game folder
// (TOLLMARSH_GAME_DIR) and the merged play loop and weapons.
TEST(TutorialRun, TheShippedTutorialIsPlayedToTutorialComplete) {
    GameFolder folder("Tutorial.map");
    if (!folder.ready) GTEST_SKIP() << "no built game folder";

    // Each step runs every frame until it says it is done; then the next one starts.
    std::vector<std::function<bool()>> steps;
    size_t current = 0;
    Uint32 wait = 0;
    std::vector<std::string> names;
    int goalSeen = 0;
    Uint32 goalTime = 0;
    std::vector<int> built;

    // The name of the newest box, looked up once per box.
    const MessageBox *namedBox = nullptr;
    Uint32 namedCreated = 0;
    std::string newestName;
    auto nameNewest = [&] {
        const MessageBox *box = newestMessageBox();
        if (box != namedBox || (box && box->createdAt != namedCreated)) {
            namedBox = box;
            namedCreated = box ? box->createdAt : 0;
            newestName = box ? hintOf(box) : "";
        }
        return newestName;
    };
    auto newestIs = [&](const char *name) { return nameNewest() == name; };
    auto putOn = [](const Tile *tile) {
        placeTank(gPlayer, tile->x + (tile->w - gPlayer->rect.w) / 2, tile->y + (tile->h - gPlayer->rect.h) / 2);
    };
    auto open = [](int x, int y) { placeTank(gPlayer, x, y); };
    // Onto the base, and L (with the build menu's choice) once a movement pass has found the
    // base under the tank.
    auto onBase = [&](std::function<const Tile *()> which, std::vector<int> presses) {
        steps.push_back([=] {
            if (gPlayer->tileUnder != which()) {
                putOn(which());
                return false;
            }
            pushPress(BUTTON_L);
            for (int button : presses) {
                pushPress(button);
                if (button != BUTTON_B) pushRelease(button);
            }
            return true;
        });
        steps.push_back([=] {
            pushRelease(BUTTON_B);
            pushRelease(BUTTON_L);
            return true;
        });
        steps.push_back([&] { return ++wait % 4 == 0; });  // the releases are taken, one a frame
    };
    auto menuChoice = [](int type) {
        std::vector<int> presses(type - BUILDING_POWER_STATION, BUTTON_RIGHT);
        presses.push_back(BUTTON_B);
        return presses;
    };
    Tile *home = nullptr, *enemyHome = nullptr;
    std::vector<Tile *> greyBases;

    steps.push_back([&] {
        for (Tile *tile = gTiles; tile; tile = tile->next) {
            if (tile->kind == TILE_HOME_BASE && tile->team != TEAM_ENEMY) home = tile;
            if (tile->kind == TILE_HOME_BASE && tile->team == TEAM_ENEMY) enemyHome = tile;
        }
        return true;
    });
    steps.push_back([&] { return newestIs("base"); });
    onBase([&] { return home; }, {});
    steps.push_back([&] {
        for (Tile *tile = gTiles; tile; tile = tile->next)
            if (tile->kind == TILE_BUILDING_BASE && tile->family == home->family) greyBases.push_back(tile);
        // Off the site, so that its Citadel can finish.
        open(home->x - 80, home->y);
        return gTeams[TEAM_PLAYER].citadels == 1;
    });
    steps.push_back([&] { return newestIs("citadel"); });
    const int order[4] = {BUILDING_TANK, BUILDING_POWER_STATION, BUILDING_AIRCRAFT, BUILDING_INFANTRY};
    for (int i = 0; i < 4; i++) {
        onBase([&, i] { return greyBases.at(i); }, menuChoice(order[i]));
        steps.push_back([&, i] {
            built.push_back(order[i]);
            open(home->x - 80, home->y);
            return true;
        });
    }
    steps.push_back([&] { return newestIs("road"); });
    // West of the enemy's Citadel on the road, firing east (B held) until it has fallen.
    steps.push_back([&] {
        const Building *citadel = enemyCitadel();
        if (!citadel) return false;
        open(citadel->rect.x - 100, citadel->rect.y + citadel->rect.h / 2 - gPlayer->rect.h / 2);
        pushPress(BUTTON_B);
        return true;
    });
    steps.push_back([&] { return enemyCitadel() == nullptr && enemyHome->baseOwner == TEAM_NONE; });
    steps.push_back([&] {
        pushRelease(BUTTON_B);
        return ++wait % 4 == 0;
    });
    onBase([&] { return enemyHome; }, {});
    steps.push_back([&] { return false; });

    const int FRAME_LIMIT = 20000;  // about five minutes of play: the run has gone wrong
    ScriptedPlay::script = [&] {
        if (!gPlayer) return QUIT_L_AND_R;
        if (ScriptedPlay::frame > FRAME_LIMIT) {
            ADD_FAILURE() << "stuck at step " << current << " after " << (names.empty() ? "" : names.back());
            pushPress(BUTTON_B);
            return QUIT_L_AND_R;
        }
        gPlayer->health = gPlayer->maxHealth;
        if (current < steps.size() && steps[current]()) current++;
        std::string name = nameNewest();
        if (!name.empty() && (names.empty() || names.back() != name)) names.push_back(name);
        if (gGameState == GAME_WON && !goalSeen) {
            goalSeen = 1;
            goalTime = gGameTime;
        }
        // The frame in which the tutorial ends leaves B for its results screen.
        if (goalSeen && (Sint32)(gGameTime - goalTime) > 6000) pushPress(BUTTON_B);
        return 0;
    };
    bool completeTitle = false;
    ScriptedPlay::atPresent = [&] {
        if (gGameState == GAME_WON && !completeTitle) completeTitle = resultsTitle("Tutorial Complete");
    };

    testing::internal::CaptureStdout();
    int quit = playTutorial();
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(1, quit);
    EXPECT_TRUE(completeTitle);
    const std::vector<std::string> expected = {"welcome", "base", "citadel", "tank", "power", "aircraft",
                                               "infantry", "buy", "shoot", "road", "goal"};
    EXPECT_EQ(expected, names);
    EXPECT_EQ(4u, built.size());
}
