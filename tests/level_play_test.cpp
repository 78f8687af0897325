// The game's own levels played through the controls on the simulated clock: driving along the
// first level's road and shooting a rock away, holding out against spawners until the tank is
// destroyed, twenty minutes of the two team AIs against each other, and the base action of L.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/clock.h"
#include "game/play.h"
#include "path/path_search.h"
#include "platform/console.h"
#include "scripted_play_fixture.h"
#include "screen_fixture.h"
#include "screen_script.h"
#include "shell/settings.h"
#include "units/player_control.h"
#include "units/team.h"
#include "units/unit.h"
#include "world/building.h"
#include "world/level.h"
#include "world/tiles.h"

namespace {

// Beside the test program, where the other pictures of a test run go.
std::string besideTheTests(const std::string &name) {
    char exe[4096] = {};
    if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) return name;
    std::string path = exe;
    return path.substr(0, path.rfind('/')) + "/" + name;
}

void saveScreen(const std::string &name) { SDL_SaveBMP(gScreen, besideTheTests(name + ".bmp").c_str()); }

void choose(const char *level) { snprintf(gChosenLevelFile, sizeof gChosenLevelFile, "%s", level); }

Tile *tileAtPoint(int kind, int x, int y) {
    for (Tile *tile = gTiles; tile; tile = tile->next)
        if (tile->kind == kind && tile->x == x && tile->y == y) return tile;
    return nullptr;
}

// The first tile of a kind that passes a test: the level's layout may change under the tests.
template <typename Test>
Tile *firstTile(int kind, Test test) {
    for (Tile *tile = gTiles; tile; tile = tile->next)
        if (tile->kind == kind && test(tile)) return tile;
    return nullptr;
}

// A player's hand on the stick: holds one direction at a time and lets go of the last.
struct Stick {
    int held = -1;
    void hold(int button) {
        if (button == held) return;
        if (held >= 0) pushRelease(held);
        if (button >= 0) pushPress(button);
        held = button;
    }
};

// Drives the tank to each point in turn, one axis at a time, letting go of the stick in time for
// the tank's braking (200 px/s²) to stop it near the point; true once there and at rest.
struct Route {
    std::vector<SDL_Rect> points;
    size_t next = 0;
    Stick stick = {};
    static bool near(int distance, float velocity) {
        return abs(distance) <= 3 + (int)(velocity * velocity / (2 * 200.0f));
    }
    bool drive() {
        while (next < points.size()) {
            int dx = points[next].x - gPlayer->rect.x;
            int dy = points[next].y - gPlayer->rect.y;
            if (!near(dx, gPlayer->vx)) {
                stick.hold(dx > 0 ? BUTTON_RIGHT : BUTTON_LEFT);
                return false;
            }
            if (!near(dy, gPlayer->vy)) {
                stick.hold(dy > 0 ? BUTTON_DOWN : BUTTON_UP);
                return false;
            }
            stick.hold(-1);
            if (gPlayer->vx != 0.0f || gPlayer->vy != 0.0f) return false;
            next++;
        }
        return true;
    }
};

}  // namespace

// From the start up onto the road and east along it, then down to a rock that B's plasma shoots
// away; L and R together end the level with 3.
TEST(LevelPlay, DrivingAlongTheRoadAndShootingARockAway) {
    GameFolder folder("Level_One.map");
    if (!folder.ready) GTEST_SKIP() << "the game folder has not been built";
    gSettings.cheat = 0;
    gFrameSteps.checkWinLose = ScriptedPlay::game.checkWinLose;
    choose("Level_One.map");
    Route route{{{250, 170, 0, 0}, {460, 170, 0, 0}, {460, 325, 0, 0}}};
    Tile *rock = nullptr;
    int rockHealthSeen = 0, rockGoneAt = 0, firing = 0, quitting = 0, onRoad = 0;
    ScriptedPlay::script = [&]() {
        int frame = ScriptedPlay::frame;
        if (frame == 1) {
            rock = tileAtPoint(TILE_ROCK, 520, 320);
            if (rock) rockHealthSeen = rock->health;
        }
        if (gPlayer->tileUnder && gPlayer->tileUnder->kind == TILE_ROAD) onRoad++;
        if (!firing) {
            if (route.drive()) {
                pushPress(BUTTON_B);  // fire right, held
                firing = frame;
            }
        } else if (!rockGoneAt && !tileAtPoint(TILE_ROCK, 520, 320)) {
            rockGoneAt = frame;
            pushRelease(BUTTON_B);
        } else if (rockGoneAt && !quitting && frame > rockGoneAt + 30) {
            pushPress(BUTTON_L);
            pushPress(BUTTON_R);
            quitting = frame;
            // What the results screen waits for once the level has faded out.
            pushRelease(BUTTON_L);
            pushRelease(BUTTON_R);
            pushPress(BUTTON_X);
        }
        return 0;
    };
    ScriptedPlay::atPresent = [&]() {
        int frame = ScriptedPlay::frame;
        if (frame == 60) saveScreen("level_play_driving");
        if (firing && frame == firing + 20) saveScreen("level_play_firing");
        if (rockGoneAt && frame == rockGoneAt + 6) saveScreen("level_play_rock_destroyed");
        ASSERT_LT(frame, 5000) << "the drive and the shooting did not finish";
    };
    EXPECT_EQ(playLevel(), QUIT_L_AND_R);
    EXPECT_EQ(rockHealthSeen, 100);
    EXPECT_GT(onRoad, 60);  // a second on the road at least
    EXPECT_GT(firing, 0);
    EXPECT_GT(rockGoneAt, firing);
    EXPECT_GE(gLevelBulletsFired, 17);  // 100 health, 6 a plasma hit
    EXPECT_EQ(gUnits, nullptr);         // played out and torn down
}

// A small field with two enemy spawners within firing range: the player holds fire and the
// stick; units come, shoot automatically, are hit, die and are purged, until the tank is
// destroyed. Five game minutes, every frame under the sanitizer in that build.
TEST(LevelPlay, SpawnersFightThePlayerUntilTheTankIsDestroyed) {
    GameFolder folder("Level_One.map");
    if (!folder.ready) GTEST_SKIP() << "the game folder has not been built";
    gSettings.cheat = 0;
    gFrameSteps.checkWinLose = ScriptedPlay::game.checkWinLose;
    writeFile("levels/Skirmish.map",
              "/ skirmish / Level_Name: Skirmish Win_Points: 0 Base_Dir: ./textures/level/base/grass.png "
              "Level_Size: 800 600 Enemy_Starting_Cords: 700 500 Player_Starting_Cords: 200 280 "
              "Map_Tile_Cords: 560 40 4 0 1 1 0 1 0 0 "
              "Ressuply_Info: 300 280 1 0 -1 4000 2 1 "    // tanks that attack the player, every 4 s
              "120 200 1 1 -1 3000 0 0\n");                 // infantry guards, one after the other
    choose("Skirmish.map");
    LevelSession session;
    testing::internal::CaptureStdout();
    ASSERT_EQ(beginLevelSession(&session), 0);
    testing::internal::GetCapturedStdout();
    const int frames = 5 * 60 * 1000 / 16;
    std::vector<int> seen;
    int spawned = 0, removed = 0, hitEnemies = 0, diedAt = 0;
    Stick stick;
    pushPress(BUTTON_B);
    for (int frame = 1; frame <= frames; frame++) {
        stick.hold((frame / 120) % 2 ? BUTTON_UP : BUTTON_DOWN);  // weave up and down, firing right
        if (frame == 3000) pushPress(BUTTON_A);                    // and left as well
        runLevelFrame(&session);
        std::vector<int> now;
        for (const Unit *unit = gUnits; unit; unit = unit->next) {
            if (unit->team != TEAM_ENEMY) continue;
            now.push_back(unit->id);
            if (unit->hitFlashMs > 0) hitEnemies++;
        }
        for (int id : now)
            if (std::find(seen.begin(), seen.end(), id) == seen.end()) spawned++;
        for (int id : seen)
            if (std::find(now.begin(), now.end(), id) == now.end()) removed++;
        seen = now;
        if (!diedAt && gPlayer->health <= 0) diedAt = frame;
        if (frame == 600) saveScreen("level_play_skirmish");
    }
    EXPECT_GT(spawned, 10);
    EXPECT_GT(removed, 5);
    EXPECT_GT(hitEnemies, 0);
    EXPECT_GT(diedAt, 0) << "the tank outlived five minutes of spawners";
    EXPECT_EQ(gGameState, GAME_LOST);
    EXPECT_EQ(gPlayer->maxSpeed, 0);  // a destroyed tank stays on the map
    recordLevelResult(&session);
    teardownLevel();
    EXPECT_EQ(gUnits, nullptr);
    EXPECT_EQ(gSpawners, nullptr);
    gGameState = GAME_PLAYING;
}

// Twenty game minutes of the first level with the team AI on both sides: both buy buildings and
// produce units, routes are served, units reach enemy buildings, buildings are destroyed and
// purged; the summary is printed.
TEST(LevelPlay, TwentyMinutesOfTheTwoTeamAisAgainstEachOther) {
    GameFolder folder("Level_One.map");
    if (!folder.ready) GTEST_SKIP() << "the game folder has not been built";
    gSettings.playerAi = 1;
    gSettings.cheat = 0;
    choose("Level_One.map");
    LevelSession session;
    testing::internal::CaptureStdout();
    ASSERT_EQ(beginLevelSession(&session), 0);
    // A building as seen last frame: a freed record's address may be taken by the next one.
    struct Seen {
        const Building *record;
        Uint32 createdAt;
        int team;
        bool operator==(const Seen &other) const {
            return record == other.record && createdAt == other.createdAt && team == other.team;
        }
    };
    int bought[2] = {0, 0}, lost[2] = {0, 0}, made[2] = {0, 0}, killed[2] = {0, 0};
    int served = 0, reached = 0;
    std::vector<Seen> buildingsBefore;
    std::vector<int> unitsBefore, teamsBefore;
    const int frames = 20 * 60 * 1000 / 16;
    for (int frame = 1; frame <= frames; frame++) {
        const QueueItem *head = gPathRequests;
        runLevelFrame(&session);
        if (head && gPathRequests != head) served++;
        std::vector<Seen> buildings;
        for (const Building *b = gBuildings; b; b = b->next) {
            Seen seen{b, b->createdAt, b->team};
            buildings.push_back(seen);
            if (std::find(buildingsBefore.begin(), buildingsBefore.end(), seen) == buildingsBefore.end())
                bought[b->team]++;
        }
        for (const Seen &before : buildingsBefore)
            if (std::find(buildings.begin(), buildings.end(), before) == buildings.end()) lost[before.team]++;
        buildingsBefore = buildings;
        std::vector<int> units, teams;
        for (const Unit *unit = gUnits; unit; unit = unit->next) {
            units.push_back(unit->id);
            teams.push_back(unit->team);
            if (std::find(unitsBefore.begin(), unitsBefore.end(), unit->id) == unitsBefore.end()) made[unit->team]++;
            const Building *target = unit->behaviour.buildingTarget;
            if (target && target->team != unit->team && unit->behaviour.handler) {
                int dx = unit->rect.x - target->rect.x, dy = unit->rect.y - target->rect.y;
                if (dx * dx + dy * dy < 14400) reached++;
            }
        }
        for (size_t i = 0; i < unitsBefore.size(); i++)
            if (std::find(units.begin(), units.end(), unitsBefore[i]) == units.end()) killed[teamsBefore[i]]++;
        unitsBefore = units;
        teamsBefore = teams;
    }
    testing::internal::GetCapturedStdout();
    printf("twenty minutes of Level One: buildings bought %d/%d, lost %d/%d; units made %d/%d, lost %d/%d; "
           "routes served %d; frames with a unit at an enemy building %d; Citadels %d/%d\n",
           bought[0], bought[1], lost[0], lost[1], made[0], made[1], killed[0], killed[1], served, reached,
           gTeams[0].citadels, gTeams[1].citadels);
    EXPECT_GT(bought[0], 1);
    EXPECT_GT(bought[1], 1);
    EXPECT_GT(made[0], 2);
    EXPECT_GT(made[1], 2);
    EXPECT_GT(served, 5);
    EXPECT_GT(reached, 0);
    EXPECT_GT(lost[0] + lost[1], 0);
    recordLevelResult(&session);
    teardownLevel();
    EXPECT_EQ(gBuildings, nullptr);
    EXPECT_EQ(gPathRequests, nullptr);
    gGameState = GAME_PLAYING;
}

// L on the free home base buys a Citadel; L on a base of the player's own Citadel opens the build
// menu, where RIGHT and B buy a Tank Building; L beside the own Citadel repairs the tank.
TEST(LevelPlay, TheBaseActionOfLThroughTheControls) {
    GameFolder folder("Level_One.map");
    if (!folder.ready) GTEST_SKIP() << "the game folder has not been built";
    gSettings.cheat = 0;
    choose("Level_One.map");
    LevelSession session;
    testing::internal::CaptureStdout();
    ASSERT_EQ(beginLevelSession(&session), 0);
    testing::internal::GetCapturedStdout();
    auto frames = [&](int n) {
        for (int i = 0; i < n; i++) runLevelFrame(&session);
    };
    auto pressL = [&]() {
        pushPress(BUTTON_L);
        frames(2);
        pushRelease(BUTTON_L);
        frames(2);
    };
    frames(10);
    Tile *freeSite = firstTile(TILE_HOME_BASE, [](const Tile *tile) { return tile->baseOwner == TEAM_NONE; });
    ASSERT_NE(freeSite, nullptr);
    int credits = gTeams[0].credits;
    placeTank(gPlayer, freeSite->x + 10, freeSite->y + 10);
    frames(2);
    ASSERT_EQ(gPlayer->tileUnder, freeSite);
    pressL();
    EXPECT_EQ(freeSite->baseOwner, TEAM_PLAYER);
    EXPECT_EQ(gTeams[0].citadels, 2);
    EXPECT_LE(gTeams[0].credits, credits - 800 + 10);  // a Citadel's income may come in meanwhile

    // A grey base of one of the player's Citadels.
    Tile *base = firstTile(TILE_BUILDING_BASE, [](const Tile *tile) {
        return tile->linkedCitadelTeam == TEAM_PLAYER && tile->baseOwner == TEAM_NONE;
    });
    ASSERT_NE(base, nullptr);
    placeTank(gPlayer, base->x + 10, base->y + 10);
    frames(2);
    ASSERT_EQ(gPlayer->tileUnder, base);
    scriptStart();
    scriptShot("build_menu");
    scriptTap(BUTTON_RIGHT);
    scriptShot("build_menu_tank");
    scriptTap(BUTTON_B);
    pushPress(BUTTON_L);
    frames(2);
    pushRelease(BUTTON_L);
    frames(2);
    EXPECT_EQ(scriptStepsLeft(), 0);
    for (const char *name : {"build_menu", "build_menu_tank"}) {
        SDL_Surface *picture = scriptPicture(name);
        ASSERT_NE(picture, nullptr) << name;
        SDL_SaveBMP(picture, besideTheTests(std::string("level_play_") + name + ".bmp").c_str());
    }
    scriptStop();
    EXPECT_EQ(base->baseOwner, TEAM_PLAYER);
    EXPECT_EQ(gTeams[0].tankBuildings, 1);

    // Beside the first Citadel, damaged: L repairs for 200 credits.
    const Building *citadel = nullptr;
    for (const Building *b = gBuildings; b; b = b->next)
        if (b->type == BUILDING_CITADEL && b->team == TEAM_PLAYER && b->operational) citadel = b;
    ASSERT_NE(citadel, nullptr);
    placeTank(gPlayer, citadel->rect.x - 30, citadel->rect.y + 60);
    frames(2);
    gPlayer->health = 50;
    credits = gTeams[0].credits;
    pushPress(BUTTON_L);
    frames(1);
    pushRelease(BUTTON_L);
    frames(2);
    EXPECT_EQ(gPlayer->health, gPlayer->maxHealth);
    EXPECT_LE(gTeams[0].credits, credits - 200 + 10);

    recordLevelResult(&session);
    teardownLevel();
}
