// The asset loader: load order, slots, error codes, the loading screens and the messages.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/screen_loop.h"
#include "shell/assets.h"
#include "shell/sound.h"
#include "world/level.h"
#include "screen_fixture.h"
#include "test_support.h"

namespace {

// Ties each file to the global slot the loader should fill; n is also written as the image's
// width, so a loaded surface's width identifies which file ended up in the slot.
struct FixtureImage {
    int n;  // place in the load order, from 1
    const char *path;  // under ./textures/
    // Address of the global surface pointer, read back through after loadAssets to see what the
    // loader stored there.
    SDL_Surface **slot;
};

// The game's 111 images in their load order, with the slot each one fills.
const FixtureImage IMAGES[] = {
    {1, "bullets/plasmaBullet.png", &gPlasmaImages[0]},
    {2, "bullets/plasmaBullet2.png", &gPlasmaImages[1]},
    {3, "bullets/missileBullet.png", &gMissileImages[0]},
    {4, "bullets/missileBullet2.PNG", &gMissileImages[1]},
    {5, "units/pTank.png", &gPlayerTankImages[0]},
    {6, "units/pTankDown.png", &gPlayerTankImages[1]},
    {7, "units/pTankLeft.png", &gPlayerTankImages[2]},
    {8, "units/pTankRight.png", &gPlayerTankImages[3]},
    {9, "units/pTankRightDamaged.png", &gPlayerTankDamagedImages[1]},
    {10, "units/pTankLeftDamaged.png", &gPlayerTankDamagedImages[0]},
    {11, "units/pTankDamaged.png", &gPlayerTankDamagedImages[2]},
    {12, "units/pTankDownDamaged.png", &gPlayerTankDamagedImages[3]},
    {13, "misc/buildBar.png", &gBuildBarImage},
    {14, "units/infantry.png", &gInfantryImage},
    {15, "hud/tankBar0.png", &gStockBarImages[0][0]},
    {16, "hud/tankBar1.png", &gStockBarImages[0][1]},
    {17, "hud/infantryBar0.png", &gStockBarImages[1][0]},
    {18, "hud/infantryBar1.png", &gStockBarImages[1][1]},
    {19, "hud/airBar0.png", &gStockBarImages[2][0]},
    {20, "hud/airBar1.png", &gStockBarImages[2][1]},
    {21, "hud/creditBar.png", &gCreditBarImage},
    {22, "bullets/rocket.png", &gRocketImages[0]},
    {23, "level/citadel.png", &gCitadelImages[0]},
    {24, "level/power.png", &gPowerStationImages[0]},
    {25, "level/infantry.png", &gInfantryBuildingImages[0]},
    {26, "level/tank.png", &gTankBuildingImages[0]},
    {27, "menu.png", &gMenuBackground},
    {28, "bullets/beamBullet.png", &gBeamImage},
    {29, "bullets/mineBullet.png", &gMineImages[0]},
    {30, "menuSub1.png", &gSubMenuBackground},
    {31, "level/wall/wall.png", &gTileImages[2][0]},
    {32, "level/wall/rockA.png", &gTileImages[3][0]},
    {33, "level/home_base.png", &gTileImages[4][0]},
    {34, "level/buildingBase.png", &gTileImages[5][0]},
    {35, "level/road/road1.png", &gTileImages[6][0]},
    {36, "level/noTile.png", &gTileImages[0][0]},
    {37, "misc/messageBox.png", &gMessageBoxImages[0]},
    {38, "misc/messageBox2.png", &gMessageBoxImages[1]},
    {39, "pointer.png", &gPointer},
    {40, "level/citadel2.png", &gCitadelImages[1]},
    {41, "level/power2.png", &gPowerStationImages[1]},
    {42, "level/infantry2.png", &gInfantryBuildingImages[1]},
    {43, "level/tank2.png", &gTankBuildingImages[1]},
    {44, "level/road/road2.png", &gTileImages[6][1]},
    {45, "level/road/road3.png", &gTileImages[6][2]},
    {46, "level/road/road4.png", &gTileImages[6][3]},
    {47, "level/road/road5.png", &gTileImages[6][4]},
    {48, "level/road/road6.png", &gTileImages[6][5]},
    {49, "level/wall/wall2.png", &gTileImages[2][1]},
    {50, "hud/weapBar.png", &gWeaponBarImage},
    {51, "level/tower.png", &gTowerImages[0]},
    {52, "misc/pauseBox.png", &gPauseBox},
    {53, "hud/healthBar.png", &gHealthBarImages[0]},
    {54, "hud/healthBar2.png", &gHealthBarImages[1]},
    {55, "hud/healthBar3.png", &gHealthBarImages[2]},
    {56, "hud/hBar.png", &gHealthFillImage},
    {57, "units/eTank.png", &gEnemyTankImages[0]},
    {58, "units/eTankDown.png", &gEnemyTankImages[1]},
    {59, "units/eTankLeft.png", &gEnemyTankImages[2]},
    {60, "units/eTankRight.png", &gEnemyTankImages[3]},
    {61, "units/effects/explosion1.png", &gExplosionFrames[0]},
    {62, "units/effects/explosion2.png", &gExplosionFrames[1]},
    {63, "units/effects/explosion3.png", &gExplosionFrames[2]},
    {64, "units/effects/explosion4.png", &gExplosionFrames[3]},
    {65, "units/effects/explosion5.png", &gExplosionFrames[4]},
    {66, "units/pAir.png", &gAircraftImages[0]},
    {67, "units/pAirDown.png", &gAircraftImages[1]},
    {68, "units/pAirLeft.png", &gAircraftImages[2]},
    {69, "units/pAirRight.png", &gAircraftImages[3]},
    {70, "units/effects/smoke1.png", &gSmokeFrames[0]},
    {71, "units/effects/smoke2.png", &gSmokeFrames[1]},
    {72, "units/effects/smoke3.png", &gSmokeFrames[2]},
    {73, "level/base/waterTile.png", &gTileImages[7][0]},
    {74, "units/eTankDamaged.png", &gEnemyTankDamagedImages[0]},
    {75, "units/eTankDownDamaged.png", &gEnemyTankDamagedImages[1]},
    {76, "units/eTankLeftDamaged.png", &gEnemyTankDamagedImages[2]},
    {77, "units/eTankRightDamaged.png", &gEnemyTankDamagedImages[3]},
    {78, "units/infantryD.png", &gInfantryDamagedImage},
    {79, "units/effects/hRegen1.png", &gHealthRegenFrames[0]},
    {80, "units/effects/hRegen2.png", &gHealthRegenFrames[1]},
    {81, "units/effects/hRegen3.png", &gHealthRegenFrames[2]},
    {82, "units/effects/hRegen4.png", &gHealthRegenFrames[3]},
    {83, "units/effects/spawn1.png", &gSpawnFrames[0]},
    {84, "units/effects/spawn2.png", &gSpawnFrames[1]},
    {85, "units/effects/spawn3.png", &gSpawnFrames[2]},
    {86, "units/effects/spawn4.png", &gSpawnFrames[3]},
    {87, "level/tower2.png", &gTowerImages[1]},
    {88, "bullets/mineBullet2.png", &gMineImages[1]},
    {89, "misc/messageBox3.png", &gMessageBoxImages[2]},
    {90, "misc/messageBox4.png", &gMessageBoxImages[3]},
    {91, "level/Air.png", &gAircraftBuildingImages[0]},
    {92, "units/effects/sTrail1.png", &gTrailFrames[0]},
    {93, "units/effects/sTrail2.png", &gTrailFrames[1]},
    {94, "units/effects/sTrail3.png", &gTrailFrames[2]},
    {95, "units/effects/sTrail4.png", &gTrailFrames[3]},
    {96, "units/effects/sTrail5.png", &gTrailFrames[4]},
    {97, "level/Air2.png", &gAircraftBuildingImages[1]},
    {98, "bullets/rocket2.png", &gRocketImages[1]},
    {99, "misc/messageBox5.png", &gMessageBoxImages[4]},
    {100, "units/effects/bRegen1.png", &gBuildingRepairFrames[0]},
    {101, "units/effects/bRegen2.png", &gBuildingRepairFrames[1]},
    {102, "units/effects/bRegen3.png", &gBuildingRepairFrames[2]},
    {103, "units/effects/bRegen4.png", &gBuildingRepairFrames[3]},
    {104, "bullets/repair.png", &gRepairShotImages[0]},
    {105, "bullets/repair2.png", &gRepairShotImages[1]},
    {106, "level/wall/rockA2.png", &gTileImages[3][1]},
    {107, "GP2X-GP32-3_quistabrel.png", &gSplash},
    {108, "arrowUp.png", &gArrowUp},
    {109, "arrowRight.png", &gArrowRight},
    {110, "arrowDown.png", &gArrowDown},
    {111, "arrowLeft.png", &gArrowLeft},
};
// Derived from the table, so it stays 111 while the table does; the first test compares it with
// gTrackedImageCount to check every loaded image is tracked.
const int IMAGE_COUNT = (int)(sizeof IMAGES / sizeof IMAGES[0]);

// Index i here and in SOUND_SLOTS must name the same sound; the missing-sound test relies on the
// loader filling them in this order.
const char *const SOUNDS[] = {"Spawn.wav", "confButton.wav", "mMove.wav", "testExplosion1.wav", "PlasmaFire.wav",
                              "TankDestroyed.wav"};
Mix_Chunk **const SOUND_SLOTS[] = {&gSndSpawn, &gSndConfirm, &gSndMenuMove, &gSndExplosion, &gSndPlasmaFire,
                                   &gSndTankDestroyed};

// Joins with no separator check, so every path in IMAGES is relative: "menu.png" becomes
// "./textures/menu.png", the same string the loader's error line must contain.
std::string texture(const char *path) { return std::string("./textures/") + path; }

// A game folder in the temporary directory: image n is n px wide, so every slot can be traced
// back to its file; the real fonts; short WAVs.
void buildGameFolder() {
    // Paths are relative, so everything lands in the fixture's temporary directory; writing all
    // 111 images means a test must remove one itself to make loading fail.
    for (const FixtureImage &image : IMAGES) writeTestImage(texture(image.path), image.n, 3, 40, 90, 40);
    std::filesystem::create_directories("fonts");
    // The fonts are copied from the test's real font files because loadAssets opens them itself
    // and stops with ASSET_FONT_FAILED if either is absent.
    writeFile("fonts/neuropol.ttf", readFile(TEST_NEUROPOL_FONT));
    writeFile("fonts/Arial.ttf", readFile(TEST_ARIAL_FONT));
    for (const char *sound : SOUNDS) writeTestWav(std::string("sounds/") + sound);
}

// Frees what loadAssets made, so that the next call starts from nothing.
void unloadAssets() {
    // The table must be emptied between cases because the looping tests expect gTrackedImageCount
    // to restart at 0 on each loadAssets call.
    freeTrackedImages();
    closeTestFonts();
}

// Each test gets a fresh game folder and a black screen, and leaves the shared test fonts open
// again for the suites that follow.
class AssetLoader : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        openScreenAndAudio();
        closeTestFonts();  // the loader opens its own
        // Drops leftover input so that the presses a test pushes are the only ones pending, which
        // is what nextPendingPress checks.
        flushEvents();
        buildGameFolder();
        // Blacks out the screen so barEnd and textDrawnAt can only see what this load drew.
        SDL_FillRect(gScreen, nullptr, 0);
    }
    void TearDown() override {
        unloadAssets();
        // Restores the fonts the other suites draw with, since SetUp closed them and unloadAssets
        // closed the loader's.
        openTestFonts();
        flushEvents();
    }
};

// Compares 16-bit pixel values, so the green is first mapped to the screen's format; the scan
// stops at SCREEN_WIDTH, so a full-width bar gives SCREEN_WIDTH - 1. Example: green from x 20 to
// 219 returns 219.
int barEnd() {
    // The loading bar's last bright-green column at y 200, or 19 when there is none.
    Uint16 green = screenColour(gColorBrightGreen);
    int x = 20;
    while (x < SCREEN_WIDTH && pixelAt(gScreen, x, 200) == green) x++;
    return x - 1;
}

}  // namespace

TEST_F(AssetLoader, FillsEverySlotInLoadOrderAndShowsTheLastLoadingScreen) {
    // Captures file descriptor output; the fflush after the call pushes out buffered printf text
    // before it is read back.
    testing::internal::CaptureStdout();
    int code = loadAssets();
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(0, code);
    // The exact text also proves no warning or error line was printed during a successful load.
    EXPECT_EQ("Setting up fonts\nFont images loaded.\nMain images loaded.\n", out);
    EXPECT_EQ(IMAGE_COUNT, gTrackedImageCount);
    // A width check catches swapped slots: file 9 (pTankRightDamaged) must be in
    // gPlayerTankDamagedImages[1] and file 10 in [0], against their load order. The 16-bit depth
    // shows each image was converted before being stored.
    for (const FixtureImage &image : IMAGES) {
        ASSERT_NE(nullptr, *image.slot) << image.path;
        EXPECT_EQ(image.n, (*image.slot)->w) << image.path << " is not in its slot";
        EXPECT_EQ(16, (*image.slot)->format->BitsPerPixel) << image.path;
    }
    // Slots no file fills stay empty.
    SDL_Surface *const unfilled[] = {gCitadelImages[2], gPowerStationImages[2], gInfantryBuildingImages[2],
                                     gTankBuildingImages[2], gAircraftBuildingImages[2], gTileImages[1][0],
                                     gTileImages[0][1], gTileImages[4][1], gTileImages[7][5]};
    for (SDL_Surface *slot : unfilled) EXPECT_EQ(nullptr, slot);
    // The final loading screen: "Loaded Images" at (20, 180) and a bar 200 columns long, from x 20
    // to 219.
    EXPECT_TRUE(textDrawnAt(gScreen, 20, 180, "Loaded Images", FONT_NEUROPOL_12, gColorBrightGreen));
    EXPECT_EQ(219, barEnd());
}

// Checks the colour key on every loaded image; only the menu background is left opaque.
TEST_F(AssetLoader, MagentaIsTransparentInEveryImageButTheMenuBackground) {
    ASSERT_EQ(0, loadAssets());
    for (const FixtureImage &image : IMAGES) {
        SDL_Surface *surface = *image.slot;
        // Identifies the menu background by its surface pointer rather than its path, so the check
        // follows the slot.
        if (surface == gMenuBackground) {
            EXPECT_EQ(0u, surface->flags & SDL_SRCCOLORKEY);
            continue;
        }
        EXPECT_NE(0u, surface->flags & SDL_SRCCOLORKEY) << image.path;
        EXPECT_EQ(SDL_MapRGB(surface->format, 255, 0, 255), surface->format->colorkey) << image.path;
    }
}

TEST_F(AssetLoader, EmptiesTheCustomGraphicsCacheAndTileTableFirst) {
    // A stale cache entry (id 7) and a stale tile pointer stand in for a previous level's
    // leftovers.
    SDL_Surface *stale = makeSolidSurface(2, 2, 0, 0, 0);
    gCustomGraphics[3] = {7, stale};
    gTileImages[1][4] = stale;
    ASSERT_EQ(0, loadAssets());
    for (const CustomGraphicSlot &slot : gCustomGraphics) {
        EXPECT_EQ(-1, slot.id);
        EXPECT_EQ(nullptr, slot.image);
    }
    EXPECT_EQ(nullptr, gTileImages[1][4]);
    // The test frees the stale surface itself; it expects loadAssets only to reset the entries to
    // id -1 and null.
    SDL_FreeSurface(stale);
}

// A missing image stops loading with its own code, after telling the player in two messages,
// with the loading screen of the last step reached still under them.
TEST_F(AssetLoader, AMissingImageStopsWithItsCode) {
    struct Case {
        int n;
        int code;
        int barEnd;  // the step reached before image n: 0 none, 4 up to x 99, 7 up to x 159
    };
    // The codes follow n + 5 up to image 36, n + 6 from 37 to 99 and n + 8 from 100, e.g. 37 gives
    // 43 and 100 gives 108; the bar is at its start for image 1, at x 99 for 21 and 27, and at x
    // 159 from 31 on.
    const Case cases[] = {
        {1, 6, 19},     {21, 26, 99},   {27, 32, 99},   {31, 36, 159},  {36, 41, 159},
        {37, 43, 159},  {99, 105, 159}, {100, 108, 159}, {111, 119, 159},
    };
    for (const Case &c : cases) {
        // n counts from 1, so image n sits at index n - 1.
        const FixtureImage &missing = IMAGES[c.n - 1];
        SCOPED_TRACE(missing.path);
        std::string path = texture(missing.path);
        // The bytes are kept before deletion so the file can be put back at the end of the case
        // for the next one.
        std::string contents = readFile(path);
        std::remove(path.c_str());
        // One B for each of the two messages, then a press that must still be waiting.
        pushPresses({BUTTON_B, BUTTON_B, BUTTON_Y});
        testing::internal::CaptureStdout();
        int code = loadAssets();
        fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.code, code);
        // The path in the error line includes the "./textures/" prefix.
        EXPECT_NE(std::string::npos, out.find("ERROR: Could not open " + path + "\n")) << out;
        EXPECT_EQ(std::string::npos, out.find("Main images loaded."));
        EXPECT_EQ(BUTTON_Y, nextPendingPress()) << "not exactly two messages";
        // The second message, the path itself, is what the screen shows.
        EXPECT_TRUE(textDrawnAt(gScreen, 30, 105, path.c_str(), FONT_NEUROPOL_12, gColorDarkGreen));
        EXPECT_EQ(c.barEnd, barEnd());
        // What loaded before stays loaded and tracked.
        EXPECT_EQ(c.n - 1, gTrackedImageCount);
        // Image 1 has no predecessor, so only later cases check that the image loaded just before
        // is still in its slot.
        if (c.n > 1) {
            EXPECT_NE(nullptr, *IMAGES[c.n - 2].slot);
        }
        EXPECT_EQ(nullptr, *missing.slot);
        writeFile(path, contents);
        // Frees what loaded and drops the still-queued Y press so the next case starts from an
        // empty table and empty input.
        unloadAssets();
        flushEvents();
    }
}

// Removing each of the 111 images in turn must give strictly rising codes from 6 to 119; 6 to 119
// holds 114 values, so with 42, 106 and 107 left out every other value is used exactly once.
TEST_F(AssetLoader, ErrorCodesRiseAlongTheLoadOrderSkipping42And106And107) {
    std::vector<int> codes;
    for (const FixtureImage &image : IMAGES) {
        std::string path = texture(image.path);
        std::string contents = readFile(path);
        std::remove(path.c_str());
        // Two B presses answer the two messages each failure shows; without them the load would
        // wait for input.
        pushPresses({BUTTON_B, BUTTON_B});
        testing::internal::CaptureStdout();
        codes.push_back(loadAssets());
        testing::internal::GetCapturedStdout();
        writeFile(path, contents);
        unloadAssets();
        flushEvents();
    }
    ASSERT_EQ(111u, codes.size());
    EXPECT_EQ(6, codes.front());
    EXPECT_EQ(119, codes.back());
    for (size_t i = 1; i < codes.size(); i++) EXPECT_LT(codes[i - 1], codes[i]);
    for (int code : codes) {
        EXPECT_NE(42, code);
        EXPECT_NE(106, code);
        EXPECT_NE(107, code);
    }
}

// Arial missing leaves neuropol open and neuropol missing leaves it closed, so neuropol is opened
// first and loading stops at the first font that fails, before any image or message.
TEST_F(AssetLoader, AMissingFontStopsWith999BeforeAnyImage) {
    struct Case {
        const char *font;
        bool neuropolOpen;
    };
    const Case cases[] = {{"fonts/Arial.ttf", true}, {"fonts/neuropol.ttf", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.font);
        std::string contents = readFile(c.font);
        std::remove(c.font);
        // The Y press is a sentinel: it must still be pending afterwards, proving no message
        // waited for input.
        pushPress(BUTTON_Y);
        testing::internal::CaptureStdout();
        int code = loadAssets();
        fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ASSET_FONT_FAILED, code);
        EXPECT_EQ("Setting up fonts\n", out);
        EXPECT_EQ(c.neuropolOpen, gFontNeuropol != nullptr);
        EXPECT_EQ(nullptr, gFontArial11);
        EXPECT_EQ(nullptr, gFontArial12);
        EXPECT_EQ(0, gTrackedImageCount);
        EXPECT_EQ(nullptr, gPlasmaImages[0]);
        EXPECT_EQ(BUTTON_Y, nextPendingPress()) << "no message may wait for the player";
        writeFile(c.font, contents);
        unloadAssets();
    }
}

// MAX_TRACKED_IMAGES loads (121, per the count check) fill the table silently; the next tracked
// load prints a warning, still returns a surface, and leaves the table and count unchanged.
TEST_F(AssetLoader, The122ndTrackedImageIsWarnedAboutAndStillReturned) {
    writeTestImage("one.png", 4, 4, 1, 2, 3);
    testing::internal::CaptureStdout();
    for (int i = 0; i < MAX_TRACKED_IMAGES; i++) ASSERT_NE(nullptr, loadImage("one.png", 1, 1));
    fflush(stdout);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(121, gTrackedImageCount);

    testing::internal::CaptureStdout();
    SDL_Surface *extra = loadImage("one.png", 1, 1);
    fflush(stdout);
    EXPECT_EQ("ERROR: This image will not be freed properly one.png\n", testing::internal::GetCapturedStdout());
    ASSERT_NE(nullptr, extra);
    EXPECT_EQ(121, gTrackedImageCount);
    // The extra surface is in no table entry, so freeTrackedImages would not free it and the test
    // frees it itself.
    for (int i = 0; i < gTrackedImageCount; i++) EXPECT_NE(extra, gTrackedImages[i]);
    SDL_FreeSurface(extra);

    // Untracked images are their caller's, and leave the table alone.
    SDL_Surface *untracked = loadImage("one.png", 0, 0);
    ASSERT_NE(nullptr, untracked);
    EXPECT_EQ(0u, untracked->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(121, gTrackedImageCount);
    SDL_FreeSurface(untracked);
}

// Sound tests use the shared test fonts, because a failed load draws its message with
// FONT_NEUROPOL_12.
class SoundLoader : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        openScreenAndAudio();
        openTestFonts();
        flushEvents();
        for (const char *sound : SOUNDS) writeTestWav(std::string("sounds/") + sound);
    }
    void TearDown() override {
        freeSounds();
        // Slots are nulled after freeing so the next test starts empty whichever sounds loaded.
        for (Mix_Chunk **slot : SOUND_SLOTS) *slot = nullptr;
        flushEvents();
    }
};

TEST_F(SoundLoader, LoadsTheSixSoundsIntoTheirSlotsAndForgetsThemWhenFreed) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, loadSounds());
    fflush(stdout);
    EXPECT_EQ("loading sounds.\n", testing::internal::GetCapturedStdout());
    for (Mix_Chunk **slot : SOUND_SLOTS) EXPECT_NE(nullptr, *slot);
    // gSoundCount counts the chunks loaded, one per entry in SOUNDS.
    EXPECT_EQ(6, gSoundCount);
    // Freed, they are forgotten: a later game that queued a freed chunk would have the mixer's
    // thread read freed memory.
    freeSounds();
    for (Mix_Chunk **slot : SOUND_SLOTS) EXPECT_EQ(nullptr, *slot);
}

// Each sound removed in turn gives return code 1 and one "Could not load <name>" message; earlier
// slots stay filled and gSoundCount equals the missing index, so loading stops at the first
// failure in SOUNDS order.
TEST_F(SoundLoader, AMissingSoundIsNamedAndStopsLoading) {
    for (int missing = 0; missing < 6; missing++) {
        SCOPED_TRACE(SOUNDS[missing]);
        std::string path = std::string("sounds/") + SOUNDS[missing];
        std::string contents = readFile(path);
        std::remove(path.c_str());
        // Cleared each case so the text check cannot match the previous case's message.
        SDL_FillRect(gScreen, nullptr, 0);
        pushPresses({BUTTON_B, BUTTON_Y});
        testing::internal::CaptureStdout();
        EXPECT_EQ(1, loadSounds());
        testing::internal::GetCapturedStdout();
        std::string message = std::string("Could not load ") + SOUNDS[missing];
        EXPECT_TRUE(textDrawnAt(gScreen, 30, 105, message.c_str(), FONT_NEUROPOL_12, gColorDarkGreen));
        EXPECT_EQ(BUTTON_Y, nextPendingPress()) << "one message only";
        for (int i = 0; i < missing; i++) EXPECT_NE(nullptr, *SOUND_SLOTS[i]);
        EXPECT_EQ(nullptr, *SOUND_SLOTS[missing]);
        EXPECT_EQ(missing, gSoundCount);
        writeFile(path, contents);
        freeSounds();
        for (Mix_Chunk **slot : SOUND_SLOTS) *slot = nullptr;
        flushEvents();
    }
}
