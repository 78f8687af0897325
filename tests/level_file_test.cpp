// The level file reader: markers, comments, tile and resupply records, custom graphics.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "level_fixture.h"

namespace {

struct ReadResult {
    int code;
    std::string output;
};

// Writes contents to levels/<fileName>, loads the level by its bare file name and returns the code
// with everything printed meanwhile; fflush pushes buffered output out before the capture ends.
ReadResult readLevel(const std::string &contents, const char *fileName = "t.map") {
    writeFile(std::string("levels/") + fileName, contents);
    testing::internal::CaptureStdout();
    int code = loadLevelFile(&gLevel, fileName);
    fflush(stdout);
    return {code, testing::internal::GetCapturedStdout()};
}

// Two tile records of ten fields each: x, y, kind, variant, family, collision, health, team,
// important, layer.
const char *const TWO_TILES = "100 120 4 0 1 1 0 2 0 0\n200 120 5 0 1 1 0 2 0 0\n";

struct FileCase {
    const char *label;
    std::string contents;
    int code;
    int tiles;
    int spawners;
    const char *printed;  // a line the reader must print
};

TEST(LevelFile, CasesOfTheFormat) {
    // The first token is skipped unless it is exactly "/", which opens a comment that only another
    // token of exactly "/" closes. A marker mismatch prints the last token read, so at the end of
    // the file it names the token before, or nothing for an empty file.
    const FileCase cases[] = {
        {"complete file", levelHeader() + TWO_TILES + "Ressuply_Info: 10 20 1 0 2 3000 0 1\n", LEVEL_LOADED, 2, 1,
         "Level Test completed loading file\nAttempting to open paths\nCould not read a path for level Test\n"},
        {"first token is the name marker", "Level_Name: Test Win_Points: 5", LEVEL_MARKER_MISMATCH, 0, 0,
         "Could not read level name marker, Test\n"},
        {"a token that only begins with / does not close a comment",
         "/ one /two three / Level_Name: Test Win_Points: 1 Base_Dir: g Level_Size: 640 480 "
         "Enemy_Starting_Cords: 1 2 Player_Starting_Cords: 3 4 Map_Tile_Cords: Ressuply_Info:",
         LEVEL_LOADED, 0, 0, "Level width: 640\nLevel height: 480\n"},
        {"a first token that only begins with / is no comment",
         "/opening Level_Name: Test Win_Points: 1 Base_Dir: g Level_Size: 640 480 Enemy_Starting_Cords: 1 2 "
         "Player_Starting_Cords: 3 4 Map_Tile_Cords: Ressuply_Info:",
         LEVEL_LOADED, 0, 0, "Level Test completed loading file\n"},
        {"comment never closed", "/ Level_Name: Test Win_Points: 1", LEVEL_MARKER_MISMATCH, 0, 0,
         "Could not read level name marker, 1\n"},
        {"cut-short tile section", levelHeader() + "100 120 4 0 1 1 0 2 0 0 300 320 2 Ressuply_Info:",
         LEVEL_LOADED, 2, 0, "Level Test completed loading file\n"},
        {"orders outside 0 to 3 are dropped",
         levelHeader() + "Ressuply_Info: 1 1 1 0 0 100 4 0  2 2 1 0 0 100 -1 0  3 3 1 0 0 100 3 0\n", LEVEL_LOADED, 0,
         1, "Level Test completed loading file\n"},
        {"file ends before Ressuply_Info:", levelHeader() + TWO_TILES, LEVEL_MARKER_MISMATCH, 2, 0,
         "Could not read ressuply info marker, Map_Tile_Cords:\n"},
        {"file ends before Ressuply_Info: after a custom tile",
         levelHeader() + TWO_TILES + "10 10 1 0 0 2 3 last.bmp 5 1 0 1\n", LEVEL_MARKER_MISMATCH, 3, 0,
         "Could not read ressuply info marker, last.bmp\n"},
        {"wrong marker in the header", "/ / Level_Name: Test Win_Points: 1 Base_Dir: g Level_Sise: 1 1",
         LEVEL_MARKER_MISMATCH, 0, 0, "Could not read level size marker, Level_Sise:\n"},
        {"enemy marker", "/ / Level_Name: T Win_Points: 1 Base_Dir: g Level_Size: 640 480 Player_Starting_Cords:",
         LEVEL_MARKER_MISMATCH, 0, 0, "Could not read enemy starting name marker, Player_Starting_Cords:\n"},
        {"level size of 0", levelHeader("Test", 0, 480) + "Ressuply_Info:", LEVEL_MARKER_MISMATCH, 0, 0,
         "Level size 0 x 480 is outside 1 to 32767\n"},
        {"level size beyond 16 bits", levelHeader("Test", 40000, 480) + "Ressuply_Info:", LEVEL_MARKER_MISMATCH, 0, 0,
         "Level size 40000 x 480 is outside 1 to 32767\n"},
        {"empty file", "", LEVEL_MARKER_MISMATCH, 0, 0, "Could not read level name marker, \n"},
        {"file ends after the level name", "x Level_Name: foo", LEVEL_MARKER_MISMATCH, 0, 0,
         "Could not read win points marker, foo\n"},
        {"file ends at the level name marker", "x Level_Name:", LEVEL_MARKER_MISMATCH, 0, 0,
         "Could not read win points marker, Level_Name:\n"},
        {"file ends after the ground path", "x Level_Name: n Win_Points: 3 Base_Dir: grass.png", LEVEL_MARKER_MISMATCH,
         0, 0, "Could not read level size marker, grass.png\n"},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.label);
        LevelFixture fixture;
        // Lets one image fail to load without failing the case, for the custom tile one case
        // holds.
        allowMissingImages(1);  // a custom tile's image that is not there
        ReadResult result = readLevel(c.contents);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(countTiles(), c.tiles);
        EXPECT_EQ(countSpawners(), c.spawners);
        EXPECT_NE(result.output.find(c.printed), std::string::npos) << result.output;
    }
}

TEST(LevelFile, HeaderAndTileFieldsLandInTheirPlaces) {
    LevelFixture fixture;
    // levelHeader supplies win points 5, ground "./ground.bmp", enemy start 900, 700 and player
    // start 40, 40, as the checks below show.
    ReadResult result = readLevel(levelHeader("Fields", 1280, 960) +
                                  "70000 -5 7 3 9 2 55 1 1 3\n"  // x keeps its low 16 bits
                                  "10 20 2 1 0\n" +              // cut short: the rest stays zero
                                  "Ressuply_Info:\n");
    ASSERT_EQ(result.code, LEVEL_LOADED);
    EXPECT_STREQ(gLevel.name, "Fields");
    EXPECT_EQ(gLevel.winPoints, 5);
    EXPECT_STREQ(gLevel.groundImagePath, "./ground.bmp");
    EXPECT_EQ(gLevel.width, 1280);
    EXPECT_EQ(gLevel.height, 960);
    EXPECT_EQ(gLevel.enemyStart.x, 900);
    EXPECT_EQ(gLevel.enemyStart.y, 700);
    EXPECT_EQ(gLevel.playerStart.x, 40);
    EXPECT_EQ(gLevel.playerStart.y, 40);
    EXPECT_NE(result.output.find("Level width: 1280\nLevel height: 960\n"), std::string::npos);

    const Tile *first = tileAt(0);
    // 70000 keeps its low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(first->x, (Sint16)(70000 & 0xFFFF));
    EXPECT_EQ(first->y, -5);
    EXPECT_EQ(first->kind, TILE_WATER);
    EXPECT_EQ(first->variant, 3);
    EXPECT_EQ(first->family, 9);
    EXPECT_EQ(first->collision, 2);
    EXPECT_EQ(first->health, 55);
    // maxHealth starts as the health read from the file.
    EXPECT_EQ(first->maxHealth, 55);
    EXPECT_EQ(first->team, 1);
    EXPECT_EQ(first->important, 1);  // important comes before layer
    EXPECT_EQ(first->layer, 3);
    // Base owner and citadel team are not read from the file; they start as TEAM_NONE.
    EXPECT_EQ(first->baseOwner, TEAM_NONE);
    EXPECT_EQ(first->linkedCitadelTeam, TEAM_NONE);

    const Tile *cut = tileAt(1);
    // The second record stops after five fields, so the record holds no more than kind and
    // variant.
    EXPECT_EQ(cut->kind, TILE_WALL);
    EXPECT_EQ(cut->variant, 1);
    EXPECT_EQ(cut->family, 0);
    EXPECT_EQ(cut->health, 0);
    EXPECT_EQ(cut->team, 0);
    EXPECT_EQ(cut->baseOwner, TEAM_NONE);
}

TEST(LevelFile, OverlongTokensAndNumbersAreCutNotOverrun) {
    LevelFixture fixture;
    std::string longName(300, 'N');
    std::string longPath(600, 'p');
    allowMissingImages(1);
    ReadResult result = readLevel("/ / Level_Name: " + longName + " Win_Points: 99999999999999 Base_Dir: " + longPath +
                                  " Level_Size: 640 480 Enemy_Starting_Cords: 1 2 Player_Starting_Cords: 3 4 "
                                  "Map_Tile_Cords: 1 2 1 0 0 0 7 " + longPath + " 5 2 0 0 Ressuply_Info:");
    ASSERT_EQ(result.code, LEVEL_LOADED);
    // The name is cut to 51 characters and each path to 255, with the rest of the token skipped;
    // win points past int saturate at INT_MAX.
    EXPECT_EQ(strlen(gLevel.name), 51u);
    EXPECT_EQ(gLevel.winPoints, INT_MAX);
    EXPECT_EQ(strlen(gLevel.groundImagePath), 255u);
    ASSERT_EQ(countTiles(), 1);
    EXPECT_EQ(strlen(tileAt(0)->customImagePath), 255u);
    EXPECT_EQ(tileAt(0)->health, 5);  // the path was consumed whole
}

// A name or path whose token the file no longer holds is emptied, not kept from before.
TEST(LevelFile, ValueMissingAtTheEndOfTheFileEmptiesItsField) {
    LevelFixture fixture;
    strcpy(gLevel.name, "Before");
    // The marker is the last token, so no name follows it.
    EXPECT_EQ(readLevel("x Level_Name:").code, LEVEL_MARKER_MISMATCH);
    EXPECT_STREQ(gLevel.name, "");
    strcpy(gLevel.groundImagePath, "before.png");
    EXPECT_EQ(readLevel("x Level_Name: n Win_Points: 3 Base_Dir:").code, LEVEL_MARKER_MISMATCH);
    EXPECT_STREQ(gLevel.name, "n");
    EXPECT_STREQ(gLevel.groundImagePath, "");
}

TEST(LevelFile, MissingOrUnnameableFileChangesNothing) {
    LevelFixture fixture;
    strcpy(gLevel.name, "Before");
    EXPECT_EQ(loadLevelFile(&gLevel, "absent.map"), LEVEL_FILE_MISSING);
    std::string tooLong(256, 'a');
    // Only the first 200 characters name a real file; the 256-character name is refused as
    // missing, not cut down to that file.
    writeFile("levels/" + tooLong.substr(0, 200), levelHeader() + "Ressuply_Info:");
    EXPECT_EQ(loadLevelFile(&gLevel, tooLong.c_str()), LEVEL_FILE_MISSING);
    // Neither failure touches gLevel.
    EXPECT_STREQ(gLevel.name, "Before");
}

TEST(LevelFile, SpawnersTakeTheIntervalBeforeTheCount) {
    LevelFixture fixture;
    // Spawner fields are x, y, team, unit type, count, interval in ms, order and mode.
    ReadResult result = readLevel(levelHeader() + "Ressuply_Info: 900 700 1 2 3 20000 2 1  5 6 0 0 -1 500 0 0 7");
    ASSERT_EQ(result.code, LEVEL_LOADED);
    ASSERT_EQ(countSpawners(), 2);  // the trailing 7 starts a record that never completes
    const Spawner *first = gSpawners;
    EXPECT_EQ(first->x, 900);
    EXPECT_EQ(first->y, 700);
    EXPECT_EQ(first->team, 1);
    EXPECT_EQ(first->unitType, 2);
    // remaining is the count plus one, so the second record's -1 gives 0.
    EXPECT_EQ(first->remaining, 3 + 1);
    EXPECT_EQ(first->intervalMs, 20000);
    // Order numbers map through spawnerOrderHandler: here 2 is ORDER_ATTACK_PLAYER and 0 is
    // ORDER_GUARD.
    EXPECT_EQ(first->order, spawnerOrderHandler(ORDER_ATTACK_PLAYER));
    EXPECT_EQ(first->mode, 1);
    const Spawner *second = first->next;
    EXPECT_EQ(second->remaining, 0);  // count -1: never runs out
    EXPECT_EQ(second->intervalMs, 500);
    EXPECT_EQ(second->order, spawnerOrderHandler(ORDER_GUARD));
}

// A kind-1 record with a graphic id and path after the sixth field, then health 50, team,
// important and layer.
std::string customTile(int id, const std::string &path) {
    return "10 10 1 0 0 2 " + std::to_string(id) + " " + path + " 50 1 1 3\n";
}

TEST(LevelFile, CustomGraphicsShareTenCacheSlots) {
    LevelFixture fixture;
    SDL_Surface *picture = makeSurface(30, 20);
    SDL_SaveBMP(picture, "radar.bmp");
    SDL_FreeSurface(picture);
    std::string tiles = customTile(5, "radar.bmp") + customTile(5, "never-opened.bmp");
    for (int id = 100; id < 109; id++) tiles += customTile(id, "missing.bmp");  // ten ids in all
    tiles += customTile(200, "eleventh.bmp") + customTile(-1, "minus-one.bmp");
    // The nine missing.bmp loads fail.
    allowMissingImages(9);
    ReadResult result = readLevel(levelHeader() + tiles + "Ressuply_Info:");
    ASSERT_EQ(result.code, LEVEL_LOADED);
    // 2 + 9 + 2 = 13 tiles, every record kept whatever became of its graphic.
    ASSERT_EQ(countTiles(), 13);

    EXPECT_NE(tileAt(0)->customImage, nullptr);
    EXPECT_EQ(tileAt(1)->customImage, tileAt(0)->customImage);  // the first tile of an id decides
    // The second id-5 tile reuses the first image, so never-opened.bmp is never loaded or printed.
    EXPECT_EQ(result.output.find("never-opened.bmp"), std::string::npos);
    EXPECT_EQ(tileAt(2)->customImage, nullptr);  // a failed load still claims its slot
    // Slot 0 holds id 5 and slots 1 to 9 ids 100 to 108, so id 200 finds every slot taken.
    EXPECT_EQ(gCustomGraphics[1].id, 100);
    EXPECT_EQ(gCustomGraphics[9].id, 108);
    EXPECT_NE(result.output.find("Error could not load a custom graphic, eleventh.bmp 200\n"), std::string::npos);
    // -1, the id an empty slot holds after teardown, is refused the same way.
    EXPECT_NE(result.output.find("Error could not load a custom graphic, minus-one.bmp -1\n"), std::string::npos);
    EXPECT_EQ(tileAt(11)->customImage, nullptr);
    EXPECT_EQ(tileAt(12)->customImage, nullptr);
    // A refused graphic still leaves the rest of its record read.
    EXPECT_EQ(tileAt(12)->health, 50);

    // teardownLevel empties every slot back to id -1 with no image.
    teardownLevel();
    for (const CustomGraphicSlot &slot : gCustomGraphics) {
        EXPECT_EQ(slot.id, -1);
        EXPECT_EQ(slot.image, nullptr);
    }
}

TEST(LevelFile, BaseOfFamilyZeroIsReportedAndKept) {
    LevelFixture fixture;
    // Kind 5 with family 0, the fifth field.
    ReadResult result = readLevel(levelHeader() + "100 100 5 0 0 1 0 2 0 0 Ressuply_Info:");
    EXPECT_EQ(result.code, LEVEL_LOADED);
    EXPECT_EQ(countTiles(), 1);
    EXPECT_NE(result.output.find("Error: base or home base family is 0, must be error in map or forgot to change in "
                                 "editor\n"),
              std::string::npos);
}

// Writes a path file of 32-bit little-endian words, the node count and then the given words, to
// levels/<name>_Path.path.
void writePathFile(const std::string &name, int count, const std::vector<int> &words) {
    std::string bytes;
    auto put32 = [&bytes](Uint32 v) {
        for (int i = 0; i < 4; i++) bytes += (char)(v >> (8 * i));
    };
    put32((Uint32)count);
    for (int word : words) put32((Uint32)word);
    writeFile("levels/" + name + "_Path.path", bytes);
}

TEST(LevelFile, LoadsThePathGraphNamedAfterTheLevelName) {
    LevelFixture fixture;
    // Two nodes {id, x|y<<16, w|h<<16, link} and one edge {to, from, cost, link}.
    writePathFile("Named", 2, {1, 100 | 40 << 16, 0, 0, 2, 300 | 40 << 16, 0, 0, 2, 1, 1, 0});
    // The file name differs from the level name, and the path file follows the level name.
    ReadResult result = readLevel(levelHeader("Named") + "Ressuply_Info:", "other_file.map");
    ASSERT_EQ(result.code, LEVEL_LOADED);
    EXPECT_NE(result.output.find("Attempting to open paths\nLoading nodes\n"), std::string::npos);
    EXPECT_EQ(gPathGraph.nodeCount, 2);
    // gNodeStates holds one state per node, in file order.
    ASSERT_NE(gNodeStates, nullptr);
    EXPECT_EQ(gNodeStates->nodeId, 1);
    EXPECT_EQ(gNodeStates->next->nodeId, 2);
    EXPECT_EQ(gNodeStates->next->next, nullptr);
}

TEST(LevelFile, LevelNameWithASeparatorOpensNoPathFile) {
    LevelFixture fixture;
    mkdir("levels/sub", 0755);
    writePathFile("sub/X", 1, {1, 0, 0, 0});
    // A level name holding "/" is not used to open a path file, even though sub/X_Path.path
    // exists.
    ReadResult result = readLevel(levelHeader("sub/X") + "Ressuply_Info:");
    ASSERT_EQ(result.code, LEVEL_LOADED);
    EXPECT_NE(result.output.find("Could not read a path for level sub/X\n"), std::string::npos);
    EXPECT_EQ(gPathGraph.nodes, nullptr);
}

TEST(LevelFile, MarkerErrorLoadsNoPathGraphAndNoSpawners) {
    LevelFixture fixture;
    writePathFile("Test", 1, {1, 0, 0, 0});
    // "Resupply_Info:" differs from the marker the reader expects, "Ressuply_Info:".
    ReadResult result = readLevel(levelHeader() + TWO_TILES + "Resupply_Info: 1 1 1 0 0 100 0 0");
    EXPECT_EQ(result.code, LEVEL_MARKER_MISMATCH);
    EXPECT_NE(result.output.find("Could not read ressuply info marker, Resupply_Info:\n"), std::string::npos);
    // Tiles read before the mismatch stay, but no spawners and no path graph are loaded.
    EXPECT_EQ(countTiles(), 2);
    EXPECT_EQ(countSpawners(), 0);
    EXPECT_EQ(gPathGraph.nodes, nullptr);
    EXPECT_EQ(gNodeStates, nullptr);
}

}  // namespace
