// Level set-up: tiles by kind, sectors, collision, removal of destroyed tiles, teardown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/clock.h"
#include "path/path_search.h"
#include "render/camera.h"
#include "render/floating_text.h"
#include "render/minimap.h"
#include "shell/draw.h"
#include "shell/message_box.h"
#include "units/spawner.h"
#include "units/team.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "world/building.h"
#include "world/effects.h"
#include "world_fixture.h"

namespace {

// Loads a level of the given tile records and sets it up.
int loadAndSetUp(const std::string &tiles, int width = 1000, int height = 800) {
    // Builds the file from the shared header, then the tile records, and ends with an empty
    // "Ressuply_Info:" section, so the level has no spawners.
    writeFile("levels/t.map", levelHeader("Test", width, height) + tiles + "Ressuply_Info:");
    // The loader and set-up print to stdout. The capture keeps that out of the test log, and the
    // captured text is thrown away.
    testing::internal::CaptureStdout();
    int code = loadLevelFile(&gLevel, "t.map");
    // Set-up runs even when loading failed. The load result is only an EXPECT, so a bad load is
    // reported but the caller still gets set-up's own code.
    int setup = setupLevel(&gLevel);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, LEVEL_LOADED);
    return setup;
}

// Counts how many times a tile appears in a node list. Callers compare the count with 0 or 1, so a
// tile listed twice would also fail.
int listed(const TileNode *head, const Tile *tile) {
    int n = 0;
    for (; head; head = head->next) n += head->tile == tile;
    return n;
}

int sectorCount() {
    int n = 0;
    for (const Sector *s = gSectors; s; s = s->next) n++;
    return n;
}

// Finds a sector by its top-left corner, not by containment. It returns null when no cell starts
// exactly at (x, y).
Sector *sectorAt(int x, int y) {
    for (Sector *s = gSectors; s; s = s->next)
        if (s->rect.x == x && s->rect.y == y) return s;
    return nullptr;
}

// One tile record's text after the header, with the width, height, collision, health,
// destructible-list count, friction and important flag that set-up should give it.
struct KindCase {
    const char *record;
    int w, h, collision, health, destructible, friction, important;
};

// Each record is loaded alone. The tile's size comes from the image of its kind and variant, or
// from the kind-0 image when that slot is empty.
TEST(LevelSetup, TilesBySizeCollisionHealthAndFriction) {
    WorldFixture fixture;
    // Wall and rock variant 1 get distinct sizes, so the first two cases show the size is read
    // from the image of the record's variant.
    setTileImage(TILE_WALL, 1, makeSurface(20, 60));
    setTileImage(TILE_ROCK, 1, makeSurface(60, 20));
    const KindCase cases[] = {
        {"100 100 2 1 0 0 0 2 1 1", 20, 60, 2, 0, 0, 9999, 0},     // wall variant 1, important forced 0
        {"100 100 3 1 0 0 0 2 0 1", 60, 20, 2, 100, 0, 9999, 0},   // rock of file health 0: 100, not hittable
        {"100 100 3 0 0 0 40 2 0 1", 40, 40, 2, 100, 1, 9999, 0},  // rock of file health 40: hittable at 100
        {"100 100 4 0 1 0 30 2 1 0", 40, 40, 1, 0, 1, 9999, 0},    // home base: listed, yet health 0
        {"100 100 5 0 1 2 0 2 0 0", 40, 40, 1, 0, 0, 9999, 0},     // building base
        {"100 100 6 5 0 2 0 2 0 0", 40, 40, 0, 0, 0, 9999, 0},     // road
        {"100 100 7 0 0 0 0 2 0 0", 40, 40, 0, 0, 0, 20, 0},       // passable water
        {"100 100 7 0 0 2 0 2 0 0", 40, 40, 2, 0, 0, 20, 0},       // solid water
        {"100 100 6 9 0 0 0 2 0 0", 12, 12, 0, 0, 0, 9999, 0},     // no image: the kind-0 image's size
        {"100 100 2 4 0 0 0 2 0 0", 12, 12, 2, 0, 0, 9999, 0},     // wall variant without an image
        {"100 100 0 0 0 2 0 2 0 0", 0, 0, 0, 0, 0, 9999, 0},       // kind 0: empty rect at the origin
        {"100 100 12 0 0 2 0 2 0 0", 0, 0, 0, 0, 0, 9999, 0},      // unknown kind: as kind 0
        {"100 100 1 0 0 2 3 missing.bmp 9 1 1 2", 12, 12, 2, 9, 1, 9999, 1},  // custom without an image
    };
    // Each case starts from a torn-down world, so gTiles holds only this case's tile. One missing
    // image's presses are queued for the custom case with missing.bmp; the other cases leave them
    // unused.
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.record);
        teardownLevel();
        allowMissingImages(1);
        ASSERT_EQ(loadAndSetUp(c.record), SETUP_OK);
        const Tile *tile = gTiles;
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->w, c.w);
        EXPECT_EQ(tile->h, c.h);
        EXPECT_EQ(tile->collision, c.collision);
        EXPECT_EQ(tile->health, c.health);
        EXPECT_EQ(tile->maxHealth, c.health);
        EXPECT_EQ(listed(gDestructibleTiles, tile), c.destructible);
        EXPECT_EQ(tile->friction, c.friction);
        EXPECT_EQ(tile->important, c.important);
        // The centre uses integer division of the expected size. For example, x 100 and w 20 give
        // 110, and a zero width gives a centre equal to x.
        EXPECT_EQ(tile->centreX, tile->x + c.w / 2);
        EXPECT_EQ(tile->centreY, tile->y + c.h / 2);
        // A zero width marks kind 0 and unknown kinds. Both become TILE_NONE with an empty rect at
        // x 0.
        if (c.w == 0) {
            EXPECT_EQ(tile->x, 0);
            EXPECT_EQ(tile->kind, TILE_NONE);
        }
    }
}

int countEffects() {
    int n = 0;
    for (const Effect *e = gEffects; e; e = e->next) n++;
    return n;
}

// Checks a tank's rect corner against the start coordinates in levelHeader: 40, 40 for the player
// and 900, 700 for the enemy.
void expectTank(const Unit *unit, int team, int isPlayer, int x, int y) {
    EXPECT_EQ(unit->team, team);
    EXPECT_EQ(unit->type, UNIT_TANK);
    EXPECT_EQ(unit->isPlayer, isPlayer);
    EXPECT_EQ(unit->rect.x, x);
    EXPECT_EQ(unit->rect.y, y);
}

// Home bases are counted as Citadel sites. A team-0 site gets a free Citadel, and important
// objects count as defend or destroy by their team.
TEST(LevelSetup, SitesObjectivesCommanderTanksAndCitadelsOwnedFromTheStart) {
    WorldFixture fixture;
    // Without this template the Citadel built for team 0's site would have no data to copy.
    initCitadelTemplate(&gBuildingTemplates[BUILDING_CITADEL]);  // as a previous level start left it
    allowMissingImages(1);
    ASSERT_EQ(loadAndSetUp("100 100 4 0 1 1 0 0 0 0\n"       // team 0's Citadel site
                           "300 100 4 0 2 1 0 2 0 0\n"       // free
                           "500 100 4 0 3 1 0 5 0 0\n"       // no such team: free
                           "700 100 5 0 1 1 0 2 0 0\n"
                           "100 300 1 0 0 2 1 a.bmp 50 0 1 1\n"  // defend
                           "300 300 1 0 0 2 1 a.bmp 50 1 1 1\n"  // destroy
                           "500 300 1 0 0 2 1 a.bmp 50 1 0 1\n"  // not important
                           "700 300 1 0 0 2 1 a.bmp 50 2 1 1\n"),  // a team counting nowhere
              SETUP_OK);
    // All three home-base records count as sites, including the owned one and the one naming no
    // team. The building base at 700, 100 does not count.
    EXPECT_EQ(gLevel.citadelSiteCount, 3);
    EXPECT_EQ(gLevel.defendCount, 1);
    EXPECT_EQ(gLevel.destroyCount, 1);
    // Only the team-0 site produces a building: the free site and the one with no such team stay
    // empty.
    ASSERT_NE(gBuildings, nullptr);
    EXPECT_EQ(gBuildings->next, nullptr);
    EXPECT_EQ(gBuildings->type, BUILDING_CITADEL);
    EXPECT_EQ(gBuildings->team, 0);
    EXPECT_EQ(gBuildings->baseTile, gTiles);
    EXPECT_EQ(gTeams[0].citadels, 1);
    EXPECT_EQ(gTeams[0].credits, TEAM_START_CREDITS);  // given the price first: it cost nothing
    EXPECT_EQ(gTeams[1].citadels, 0);
    // tileAt(3) is the building base at 700, 100, and set-up fills its power stock.
    EXPECT_EQ(tileAt(3)->powerStock, POWER_STOCK);

    // The player's tank at the player's start, the enemy's commander at the enemy's.
    ASSERT_NE(gPlayer, nullptr);
    expectTank(gPlayer, 0, 1, 40, 40);
    // Keeps the last unit in gUnits that is not the player. With only the two tanks present, that
    // is the enemy commander.
    const Unit *commander = nullptr;
    for (const Unit *unit = gUnits; unit; unit = unit->next)
        if (unit != gPlayer) commander = unit;
    ASSERT_NE(commander, nullptr);
    expectTank(commander, 1, 0, 900, 700);
}

// Sectors are cells of 200 px, and a partial column still gets its own cells. 1000 by 400 gives 5
// columns of 2 rows, and 1001 wide gives 6 columns, so 12 sectors.
TEST(LevelSetup, SectorColumnsAndTheirMargins) {
    WorldFixture fixture;
    ASSERT_EQ(loadAndSetUp("", 1000, 400), SETUP_OK);
    EXPECT_EQ(sectorCount(), 10);  // five columns of two
    // The second sector is (0, 200), directly below the first, so the list runs down each column
    // before moving to the next.
    EXPECT_EQ(gSectors->next->rect.x, 0);  // column by column
    EXPECT_EQ(gSectors->next->rect.y, 200);
    teardownLevel();
    ASSERT_EQ(loadAndSetUp("", 1001, 400), SETUP_OK);
    EXPECT_EQ(sectorCount(), 12);

    teardownLevel();
    // A 1x1 wall turns each record into a single pixel, so the records probe the margin edges
    // exactly.
    setTileImage(TILE_WALL, 1, makeSurface(1, 1));
    ASSERT_EQ(loadAndSetUp("299 10 2 1 0 0 0 2 0 1\n"    // last pixel the first column collects
                           "300 10 2 1 0 0 0 2 0 1\n"    // first it does not
                           "149 250 2 1 0 0 0 2 0 1\n"   // touches the second column's margin only
                           "150 250 2 1 0 0 0 2 0 1\n"   // inside it
                           "449 449 2 1 0 0 0 2 0 1\n"   // inside the margin of cell (200, 200)
                           "450 450 2 1 0 0 0 2 0 1\n",  // beyond it
                           1000, 800),
              SETUP_OK);
    // A cell collects tiles over 50 px before it, unless that would go below 0, and 300 px in all.
    // Cell (0, 0) covers 0 to 299, and cell (200, 200) covers 150 to 449 on both axes.
    const Sector *origin = sectorAt(0, 0);
    const Sector *middle = sectorAt(200, 200);
    EXPECT_EQ(listed(origin->tiles, tileAt(0)), 1);
    EXPECT_EQ(listed(origin->tiles, tileAt(1)), 0);
    EXPECT_EQ(listed(middle->tiles, tileAt(2)), 0);
    EXPECT_EQ(listed(middle->tiles, tileAt(3)), 1);
    EXPECT_EQ(listed(middle->tiles, tileAt(4)), 1);
    EXPECT_EQ(listed(middle->tiles, tileAt(5)), 0);
}

// findSectorForRect uses the plain 200 px cells, not the grown ones. Among the cells a rect
// overlaps, it returns the first in column order.
TEST(LevelSetup, ASectorIsFoundByTheFirstCellARectOverlaps) {
    WorldFixture fixture;
    ASSERT_EQ(loadAndSetUp("", 600, 600), SETUP_OK);
    // This rect spans x 190 to 209 and crosses columns 0 and 1. Column 0 is listed first, so (0,
    // 0) is returned.
    const SDL_Rect across = {190, 10, 20, 20};
    // Starting exactly at x 200, this rect is only in column 1. A grown cell of column 0 would
    // have taken it.
    const SDL_Rect touching = {200, 0, 10, 10};
    // This rect spans y 390 to 409, across rows 200 and 400. (0, 200) comes first in the column.
    const SDL_Rect below = {150, 390, 20, 20};
    const SDL_Rect outside = {700, 700, 10, 10};
    EXPECT_EQ(findSectorForRect(&across), sectorAt(0, 0));
    EXPECT_EQ(findSectorForRect(&touching), sectorAt(200, 0));
    EXPECT_EQ(findSectorForRect(&below), sectorAt(0, 200));
    EXPECT_EQ(findSectorForRect(&outside), nullptr);
}

// Six overlapping tiles at x 100 to 145. The body touches all of them, and the test checks which
// tile is returned as solid and which is reported as under the body.
TEST(LevelSetup, CollisionCountsOverlapsAndFindsTheTileUnder) {
    WorldFixture fixture;
    ASSERT_EQ(loadAndSetUp("100 100 7 0 0 0 0 2 0 0\n"    // water
                           "110 100 6 0 0 0 0 2 0 0\n"    // road listed after it: a bridge
                           "120 100 5 0 1 1 0 2 0 0\n"    // base
                           "130 100 4 0 1 1 0 2 0 0\n"    // second base
                           "140 100 2 0 0 2 0 2 0 1\n"    // wall
                           "145 100 3 0 0 2 0 2 0 1\n"),  // rock: the last solid one
              SETUP_OK);
    Sector *sector = sectorAt(0, 0);
    SDL_Rect body = {135, 110, 20, 20};
    Tile *under = nullptr;
    // Both the wall and the rock are solid, and the rock, listed later, is returned. Of the two
    // bases, the one listed first is reported as under.
    Tile *solid = collideRectWithTiles(sector, &body, 1, &under);
    EXPECT_EQ(solid, tileAt(5));
    EXPECT_EQ(under, tileAt(2));  // the first overlapped base
    // After this one call, each of the six tiles has an overlap count of 1.
    for (int i = 0; i < 6; i++) EXPECT_EQ(tileAt(i)->overlapCount, 1);

    // x 112 to 121 touches water, road and the base at 120, and the base wins as the tile under
    // the body.
    SDL_Rect onBridge = {112, 110, 10, 10};
    collideRectWithTiles(sector, &onBridge, 1, &under);
    EXPECT_EQ(under, tileAt(2));
    // x 105 to 114 touches only water and road, which have collision 0. So there is no solid tile,
    // and under becomes the road, the last tile overlapped.
    SDL_Rect waterAndRoad = {105, 110, 10, 10};
    EXPECT_EQ(collideRectWithTiles(sector, &waterAndRoad, 1, &under), nullptr);
    EXPECT_EQ(under, tileAt(1));  // no base: the last overlapped tile

    // With the flag at 0, the solid tile is still found, but the caller's under pointer is not
    // written.
    Tile *kept = tileAt(0);
    EXPECT_EQ(collideRectWithTiles(sector, &body, 0, &kept), tileAt(5));
    EXPECT_EQ(kept, tileAt(0));
    under = tileAt(3);
    EXPECT_EQ(collideRectWithTiles(nullptr, &body, 1, &under), nullptr);
    EXPECT_EQ(under, tileAt(3));  // no sector: left as it was
}

TEST(LevelSetup, DestroyedTilesLeaveEveryListWithTheirDebris) {
    WorldFixture fixture;
    // Saving an 80x40 bunker.bmp lets the custom object records load a real image, which gives
    // their width of 80.
    SDL_Surface *bunker = makeSurface(80, 40);
    SDL_SaveBMP(bunker, "bunker.bmp");
    SDL_FreeSurface(bunker);
    ASSERT_EQ(loadAndSetUp("180 180 1 0 0 2 4 bunker.bmp 300 1 1 1\n"  // important team-1 object
                           "100 100 3 0 0 0 40 2 0 1\n"                // destructible rock
                           "300 100 4 0 1 1 50 2 0 0\n"                // base listed as destructible
                           "400 100 3 0 0 0 0 2 0 1\n"                 // indestructible rock
                           "600 100 1 0 0 2 4 bunker.bmp 300 0 1 1\n"),  // important team-0 object
              SETUP_OK);
    Tile *object = tileAt(0);
    Tile *rock = tileAt(1);
    Tile *base = tileAt(2);
    EXPECT_EQ(object->w, 80);
    // Every reference a unit holds to a removed tile reads as none afterwards.
    ASSERT_NE(gPlayer, nullptr);
    // Points the player's tile fields at tiles about to go, so the test can check they are
    // cleared.
    gPlayer->tileUnder = rock;
    gPlayer->behaviour.tileTarget = object;
    gPlayer->behaviour.target = tileAt(3);
    // Negative health counts as destroyed, the same as 0.
    object->health = 0;
    rock->health = -5;
    tileAt(3)->health = 0;  // max health 100 from set-up, yet never listed: removed all the same
    freeEffects(&gEffects);  // the commander tanks' sparkles: only the debris is counted below
    removeDestroyedTiles(&gTiles);
    // Of five tiles, three are destroyed. The base and the team-0 object remain, in their original
    // order.
    ASSERT_EQ(countTiles(), 2);
    EXPECT_EQ(gTiles, base);
    EXPECT_EQ(listed(gDestructibleTiles, base), 1);
    EXPECT_EQ(gPlayer->tileUnder, nullptr);
    EXPECT_EQ(gPlayer->behaviour.tileTarget, nullptr);
    EXPECT_EQ(gPlayer->behaviour.target, nullptr);
    // tileAt(1) is now the team-0 object, because removal relinked the list. No sector may still
    // hold a removed tile.
    for (const Sector *s = gSectors; s; s = s->next)
        for (const TileNode *n = s->tiles; n; n = n->next) EXPECT_TRUE(n->tile == base || n->tile == tileAt(1));
    // An 80x40 object: two bursts of seven, four explosions each, around (180, 180) and (220, 180).
    EXPECT_EQ(countEffects(), 2 * DEBRIS_BURSTS * 4);
    // Every debris effect lies near the two burst centres, starts within the maximum delay, and is
    // drawn on layer 3.
    for (const Effect *e = gEffects; e; e = e->next) {
        EXPECT_GE(e->x, 180 - 39);
        EXPECT_LE(e->x, 220 + 4);
        EXPECT_GE(e->y, 180 - 14);
        EXPECT_LE(e->y, 180 + 14);
        EXPECT_LT(e->delayMs, DEBRIS_MAX_DELAY_MS);
        EXPECT_EQ(e->layer, 3);
    }
    EXPECT_EQ(gTeams[0].importantDestroyed, 1);  // a team-1 object counts for team 0
    EXPECT_EQ(gTeams[1].importantDestroyed, 0);

    tileAt(1)->health = 0;  // the team-0 object counts for team 1
    removeDestroyedTiles(&gTiles);
    EXPECT_EQ(gTeams[1].importantDestroyed, 1);
    // Only the base is left once the team-0 object is removed too.
    EXPECT_EQ(countTiles(), 1);
}

TEST(LevelSetup, DamageBarCountsDownOnlyWhenDrawn) {
    WorldFixture fixture;
    ASSERT_EQ(loadAndSetUp("50 50 3 0 0 0 40 2 0 1\n"
                           "900 700 3 0 0 0 40 2 0 1\n"),
              SETUP_OK);
    // The view is 320x240 at the origin, so the tile at 50, 50 is drawn and the one at 900, 700 is
    // not.
    gCamera = {0, 0, 320, 240};
    Tile *onScreen = tileAt(0);
    Tile *offScreen = tileAt(1);
    for (Tile *tile : {onScreen, offScreen}) {
        tile->damageBarMs = 500;
        tile->damageBarTime = 1000;
        tile->health = 50;
    }
    // 200 ms have passed since time 1000. The drawn tile goes from 500 to 300 and is stamped 1200,
    // while the undrawn one keeps 500.
    gGameTime = 1200;
    drawTile(onScreen);
    drawTile(offScreen);
    EXPECT_EQ(onScreen->damageBarMs, 300);
    EXPECT_EQ(onScreen->damageBarTime, 1200u);
    EXPECT_EQ(offScreen->damageBarMs, 500);
    // 800 more ms take 300 down to -500. The countdown is not clamped at zero.
    gGameTime = 2000;
    drawTile(onScreen);
    EXPECT_EQ(onScreen->damageBarMs, -500);
    // The game clock is reset so later tests start from time 0.
    gGameTime = 0;
}

// A negative height makes the loader report a marker mismatch. Set-up then fails and builds no
// sectors.
TEST(LevelSetup, UnusableSizeFailsSetUp) {
    WorldFixture fixture;
    writeFile("levels/t.map", levelHeader("Test", 1000, -4) + "Ressuply_Info:");
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadLevelFile(&gLevel, "t.map"), LEVEL_MARKER_MISMATCH);
    EXPECT_EQ(setupLevel(&gLevel), SETUP_FAILED);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gSectors, nullptr);
}

// Every sector lists exactly the tiles its grown cell overlaps, in tile-list order: tiles of
// several sizes at the level's edges, off it, across cells and on odd sizes of level.
TEST(LevelSetup, SectorsListEveryTileTheirGrownCellOverlapsInListOrder) {
    WorldFixture fixture;
    // The single-pixel walls and a 430x37 road variant give tiles that are tiny or that cross
    // several cells.
    setTileImage(TILE_WALL, 1, makeSurface(1, 1));
    setTileImage(TILE_ROAD, 2, makeSurface(430, 37));
    std::string tiles;
    // Spreads 60 records from x -120 to 979 and y -90 to 859, so some sit off the level. Every
    // third record is the wide road and the rest are one-pixel walls.
    for (int i = 0; i < 60; i++) {
        int x = (i * 157) % 1100 - 120, y = (i * 263) % 950 - 90;
        tiles += std::to_string(x) + " " + std::to_string(y) + (i % 3 ? " 2 1" : " 6 2") + " 0 0 0 2 0 1\n";
    }
    // Adds a road at the origin, one wholly off the level, and a wall on the level's last pixel,
    // 1049, 849.
    tiles += "0 0 6 2 0 0 0 2 0 1\n-500 -500 6 2 0 0 0 2 0 1\n1049 849 2 1 0 0 0 2 0 1\n";
    // A 1050 by 850 level gives 6 columns and 5 rows of 200 px cells, which is the 30 counted at
    // the end.
    ASSERT_EQ(loadAndSetUp(tiles, 1050, 850), SETUP_OK);
    int sectors = 0;
    for (const Sector *sector = gSectors; sector; sector = sector->next, sectors++) {
        SCOPED_TRACE(testing::Message() << "sector " << sector->rect.x << ", " << sector->rect.y);
        const int x = sector->rect.x, y = sector->rect.y;
        // Rebuilds the grown cell independently. For example, cell (0, 0) gives {0, 0, 300, 300}
        // and cell (200, 400) gives {150, 350, 300, 300}.
        SDL_Rect grown = {(Sint16)(x - 50 < 0 ? x : x - 50), (Sint16)(y - 50 < 0 ? y : y - 50), 300, 300};
        std::vector<const Tile *> expected, actual;
        for (const Tile *tile = gTiles; tile; tile = tile->next) {
            SDL_Rect rect = {tile->x, tile->y, tile->w, tile->h};
            if (!rectsDisjoint(&grown, &rect)) expected.push_back(tile);
        }
        for (const TileNode *node = sector->tiles; node; node = node->next) actual.push_back(node->tile);
        // Comparing whole vectors checks order and duplicates as well as membership.
        EXPECT_EQ(expected, actual);
    }
    EXPECT_EQ(6 * 5, sectors);
}

TEST(LevelSetup, GroundIsTiledFromItsTextureOrBlack) {
    WorldFixture fixture;
    SDL_Surface *texture = makeSurface(80, 80, 0, 255, 0);
    SDL_SaveBMP(texture, "ground.bmp");
    SDL_FreeSurface(texture);
    ASSERT_EQ(loadAndSetUp(""), SETUP_OK);
    ASSERT_NE(gLevel.ground, nullptr);
    // The ground is 640x480, not the level's 1000 by 800.
    EXPECT_EQ(gLevel.ground->w, 640);
    EXPECT_EQ(gLevel.ground->h, 480);
    SDL_LockSurface(gLevel.ground);
    // The pixels are 16-bit, so the pitch in bytes is halved to index pixel (639, 479), the
    // bottom-right corner.
    Uint16 corner = ((Uint16 *)gLevel.ground->pixels)[479 * gLevel.ground->pitch / 2 + 639];
    SDL_UnlockSurface(gLevel.ground);
    EXPECT_EQ(corner, SDL_MapRGB(gLevel.ground->format, 0, 255, 0));

    // A texture whose size does not divide the ground's, every pixel different: each ground pixel
    // is the texture's at the same place within its repeat.
    teardownLevel();
    // 37 and 23 divide neither 640 nor 480, so a tiling that restarted wrongly at the edges would
    // show.
    const int TW = 37, TH = 23;
    SDL_Surface *patterned = makeSurface(TW, TH);
    for (int y = 0; y < TH; y++)
        for (int x = 0; x < TW; x++) setPixel(patterned, x, y, (Uint16)(x * 1733 + y * 37 + 5));
    SDL_SaveBMP(patterned, "ground.bmp");
    ASSERT_EQ(loadAndSetUp(""), SETUP_OK);
    ASSERT_NE(gLevel.ground, nullptr);
    int wrong = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) wrong += pixelAt(gLevel.ground, x, y) != pixelAt(patterned, x % TW, y % TH);
    EXPECT_EQ(0, wrong);
    SDL_FreeSurface(patterned);

    teardownLevel();
    // With the texture gone, the ground image is missing. One missing image costs two B presses,
    // and the ground is left black.
    remove("ground.bmp");
    allowMissingImages(1);
    ASSERT_EQ(loadAndSetUp(""), SETUP_OK);
    SDL_LockSurface(gLevel.ground);
    corner = ((Uint16 *)gLevel.ground->pixels)[0];
    SDL_UnlockSurface(gLevel.ground);
    EXPECT_EQ(corner, 0);
}

TEST(LevelTeardown, TwiceInARowOrBeforeAnyLevel) {
    WorldFixture fixture;
    // Teardown before any level is loaded must cope with every list already being empty.
    teardownLevel();
    SDL_Surface *picture = makeSurface(10, 10);
    SDL_SaveBMP(picture, "p.bmp");
    SDL_FreeSurface(picture);
    allowMissingImages(1);
    // The length 8 is given explicitly because the literal contains NUL characters, which would
    // otherwise end the string.
    writeFile("levels/T_Path.path", std::string("\x01\0\0\0\x01\0\0\0", 8) + std::string(12, '\0'));
    // Three custom objects with graphic ids 1, 2 and 3, the third with a missing image, plus a
    // rock and a home base.
    ASSERT_EQ(loadAndSetUp("10 10 1 0 0 2 1 p.bmp 5 1 1 1\n"
                           "10 10 1 0 0 2 2 p.bmp 5 1 1 1\n"
                           "10 10 1 0 0 2 3 missing.bmp 5 1 1 1\n"
                           "10 10 3 0 0 2 40 2 0 1\n"
                           "200 200 4 0 1 0 0 2 0 0\n"),
              SETUP_OK);
    // Adds one record of each other kind that teardown must free: a spawner, a floating text, an
    // explosion and a bare bullet linked by hand.
    addSpawner(1, 2, 1, 0, 100, 1, spawnerOrderHandler(ORDER_GUARD), 0);
    addFloatingText(0, 0, "gone with the level", 5000, &gColorWhite, FONT_ARIAL_11);
    spawnExplosion(50, 50, 2, 100);
    Bullet *bullet = static_cast<Bullet *>(calloc(1, sizeof(Bullet)));
    bullet->next = gBullets;
    gBullets = bullet;
    ASSERT_NE(gPlayer, nullptr);
    // What the records own goes with them: a unit's waypoints, a building's ghost.
    gPlayer->behaviour.waypoints = static_cast<PathNode *>(calloc(1, sizeof(PathNode)));
    gPlayer->behaviour.waypoints->next = static_cast<PathNode *>(calloc(1, sizeof(PathNode)));
    initCitadelTemplate(&gBuildingTemplates[BUILDING_CITADEL]);
    ASSERT_EQ(buyBuilding(BUILDING_CITADEL, 0, tileAt(4)), 0);
    ASSERT_NE(gBuildings, nullptr);
    // Gives the Citadel a ghost if buying did not, so teardown has a surface to free.
    if (!gBuildings->ghost) gBuildings->ghost = makeSurface(4, 4);
    // The third custom record's id lands in slot 2 even though its image is missing.
    EXPECT_EQ(gCustomGraphics[2].id, 3);
    teardownLevel();
    // A second teardown, on an already-cleared world, must leave every list, surface and graphic
    // slot empty as well.
    teardownLevel();
    EXPECT_EQ(gFloatingTexts, nullptr);
    EXPECT_EQ(gTiles, nullptr);
    EXPECT_EQ(gDestructibleTiles, nullptr);
    EXPECT_EQ(gSectors, nullptr);
    EXPECT_EQ(gSpawners, nullptr);
    EXPECT_EQ(gEffects, nullptr);
    EXPECT_EQ(gBullets, nullptr);
    EXPECT_EQ(gBuildings, nullptr);
    EXPECT_EQ(gUnits, nullptr);
    EXPECT_EQ(gPlayer, nullptr);
    EXPECT_EQ(gMessageBoxes, nullptr);
    EXPECT_EQ(gPathRequests, nullptr);
    EXPECT_EQ(gLevel.ground, nullptr);
    EXPECT_EQ(gMiniMap, nullptr);
    EXPECT_EQ(gPathGraph.nodes, nullptr);
    EXPECT_EQ(gNodeStates, nullptr);
    for (const CustomGraphicSlot &slot : gCustomGraphics) {
        EXPECT_EQ(slot.id, -1);
        EXPECT_EQ(slot.image, nullptr);
    }
}

}  // namespace
