// The mini-map: its picture of the ground and the tiles, the halving, and the scrolling view
// driven by queued presses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "menus/screen_loop.h"
#include "render/minimap.h"
#include "units/unit.h"
#include "world/building.h"
#include "world_fixture.h"

namespace {

const Uint16 GROUND_COLOUR_RGB[3] = {100, 56, 32};

Uint16 mapPixel(int x, int y) { return (Uint16)pixelAt(gMiniMap, x, y); }

// A mini-map surface whose every pixel differs from its neighbours, so a screen pixel tells
// which mini-map pixel the view showed there.
SDL_Surface *patternedMap(int w, int h) {
    SDL_Surface *map = makeScreenSurface(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) setPixel(map, x, y, (Uint16)(x * 7 + y * 1031 + 1));
    return map;
}

class MiniMap : public ::testing::Test {
protected:
    WorldFixture world;

    void SetUp() override { consoleResetKeys(); }
    void TearDown() override {
        flushEvents();
        freeMiniMap();
    }

    static Tile *addTile(int x, int y, int kind, int variant, SDL_Surface *custom = nullptr) {
        Tile *tile = static_cast<Tile *>(calloc(1, sizeof(Tile)));
        tile->x = (Sint16)x;
        tile->y = (Sint16)y;
        tile->kind = kind;
        tile->variant = variant;
        tile->customImage = custom;
        Tile **link = &gLevel.tiles;
        while (*link) link = &(*link)->next;
        *link = tile;
        return tile;
    }

    static std::string build(int width, int height) {
        gLevel.width = width;
        gLevel.height = height;
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, buildMiniMap(&gLevel));
        return testing::internal::GetCapturedStdout();
    }

    // Opens the view with the camera at (x, y) after queueing the presses; the screen keeps the
    // last view drawn. Returns the ms the view took on the simulated clock.
    static Uint32 view(int cameraX, int cameraY, const std::vector<std::pair<Uint8, int>> &events) {
        for (const auto &event : events) pushButton(event.first, event.second);
        gCamera = {(Sint16)cameraX, (Sint16)cameraY, 320, 240};
        Uint32 start = tickCount();
        viewMiniMap();
        return tickCount() - start;
    }

    // True when the screen shows the mini-map from (x, y) at its top-left corner, at points
    // spread over the screen inside the frame.
    static bool showsViewFrom(int x, int y) {
        for (int sy = 10; sy < 230; sy += 37)
            for (int sx = 10; sx < 310; sx += 41)
                if (pixelAt(gScreen, sx, sy) != mapPixel(x + sx, y + sy)) return false;
        return true;
    }
};

const Uint8 DOWN = SDL_JOYBUTTONDOWN, UP = SDL_JOYBUTTONUP;

// The mini-map as the whole level's picture halved: the ground colour, the ground image repeated
// from the corner, every tile's image in list order, then every second pixel of it.
SDL_Surface *halvedLevelPicture(const Level *level) {
    SDL_PixelFormat *format = gScreen->format;
    SDL_Surface *picture = SDL_CreateRGBSurface(0, level->width, level->height, 16, format->Rmask, format->Gmask,
                                                format->Bmask, 0);
    SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 100, 56, 32));
    if (level->ground)
        for (int x = 0; x < level->width; x += level->ground->w)
            for (int y = 0; y < level->height; y += level->ground->h)
                blitAt((Sint16)x, (Sint16)y, level->ground, picture, nullptr);
    for (const Tile *tile = level->tiles; tile; tile = tile->next) {
        SDL_Surface *image = tile->customImage;
        if (!image && tile->kind >= 0 && tile->kind < TILE_IMAGE_KINDS && tile->variant >= 0 &&
            tile->variant < TILE_IMAGE_VARIANTS)
            image = gTileImages[tile->kind][tile->variant];
        blitAt(tile->x, tile->y, image, picture, nullptr);
    }
    testing::internal::CaptureStdout();
    SDL_Surface *half = shrinkSurfaceHalf(picture, 2);
    testing::internal::GetCapturedStdout();
    SDL_FreeSurface(picture);
    return half;
}

// Every pixel of the mini-map against the halved picture; the first difference as a message.
std::string firstDifference(SDL_Surface *expected) {
    if (!gMiniMap || !expected) return "a mini-map is missing";
    if (gMiniMap->w != expected->w || gMiniMap->h != expected->h) return "the sizes differ";
    for (int y = 0; y < expected->h; y++)
        for (int x = 0; x < expected->w; x++)
            if (pixelAt(gMiniMap, x, y) != pixelAt(expected, x, y))
                return "pixel " + std::to_string(x) + ", " + std::to_string(y) + ": " +
                       std::to_string(pixelAt(gMiniMap, x, y)) + " instead of " + std::to_string(pixelAt(expected, x, y));
    return "";
}

// An image whose every pixel differs from its neighbours, with see-through pixels of the colour
// key on a diagonal when keyed.
SDL_Surface *patternedImage(int w, int h, int seed, bool keyed) {
    SDL_Surface *image = makeScreenSurface(w, h);
    const Uint16 key = screenColour(255, 0, 255);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Uint16 value = (Uint16)(x * 131 + y * 2003 + seed * 7919 + 1);
            if (value == key) value++;
            setPixel(image, x, y, keyed && (x + y) % 5 == 0 ? key : value);
        }
    if (keyed) SDL_SetColorKey(image, SDL_SRCCOLORKEY, key);
    return image;
}

}  // namespace

TEST_F(MiniMap, PictureHoldsTheGroundAndTheTilesAtHalfScale) {
    SDL_Surface *custom = makeSurface(30, 30, 250, 20, 20);
    addTile(0, 0, TILE_NONE, 0);                // a kind 0 tile at the corner: row 0's image
    addTile(100, 60, TILE_WATER, 0);
    addTile(200, 100, TILE_CUSTOM, 0, custom);
    addTile(300, 200, TILE_WATER, 0);
    addTile(320, 220, TILE_HOME_BASE, 0);       // later tiles cover earlier ones
    addTile(40, 200, TILE_ROCK, 9);             // a variant with no image draws nothing
    addTile(40, 240, 99, 0);                    // nor does a kind outside the table
    // Units and buildings are not part of the picture.
    Unit *unit = static_cast<Unit *>(calloc(1, sizeof(Unit)));
    unit->rect = {380, 20, 20, 20};
    unit->image = gPlayerTankImages[0];
    gUnits = unit;
    Building *building = static_cast<Building *>(calloc(1, sizeof(Building)));
    building->rect = {380, 100, 40, 48};
    building->image = gCitadelImages[0];
    gBuildings = building;

    std::string out = build(401, 301);  // odd sizes: 200 x 150
    ASSERT_NE(nullptr, gMiniMap);
    EXPECT_EQ(200, gMiniMap->w);
    EXPECT_EQ(150, gMiniMap->h);
    EXPECT_NE(std::string::npos, out.find("Time taken is 0 ms\n"));

    Uint16 ground = screenColour(GROUND_COLOUR_RGB[0], GROUND_COLOUR_RGB[1], GROUND_COLOUR_RGB[2]);
    Uint16 water = screenColour(0, 0, 200);
    struct Probe {
        int x, y;
        Uint16 colour;
    };
    const Probe probes[] = {
        {0, 0, screenColour(200, 200, 200)}, {5, 5, screenColour(200, 200, 200)}, {6, 6, ground},
        {50, 30, water},                     {69, 49, water},                     {70, 50, ground},
        {100, 50, screenColour(250, 20, 20)}, {114, 64, screenColour(250, 20, 20)}, {115, 65, ground},
        {150, 100, water},                   {165, 115, screenColour(220, 200, 0)}, {159, 109, water},
        {25, 105, ground},                   {25, 125, ground},
        {195, 15, ground},                   {195, 55, ground},  // where the unit and the building stand
    };
    for (const Probe &p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(p.colour, mapPixel(p.x, p.y));
    }

    freeUnits(&gUnits);
    freeBuildings(&gBuildings);
    SDL_FreeSurface(custom);
}

TEST_F(MiniMap, GroundImageCoversTheLevelRepeatedly) {
    gLevel.ground = makeSurface(30, 20, 90, 140, 60);
    SDL_Rect hole = {10, 5, 4, 4};
    SDL_FillRect(gLevel.ground, &hole, SDL_MapRGB(gLevel.ground->format, 255, 0, 255));
    SDL_SetColorKey(gLevel.ground, SDL_SRCCOLORKEY, SDL_MapRGB(gLevel.ground->format, 255, 0, 255));
    build(100, 60);
    ASSERT_NE(nullptr, gMiniMap);
    Uint16 grass = screenColour(90, 140, 60);
    Uint16 under = screenColour(GROUND_COLOUR_RGB[0], GROUND_COLOUR_RGB[1], GROUND_COLOUR_RGB[2]);
    EXPECT_EQ(grass, mapPixel(0, 0));
    EXPECT_EQ(grass, mapPixel(49, 29));
    // The see-through hole of every copy shows the ground colour under it.
    for (int copyX = 0; copyX < 90; copyX += 30)
        for (int copyY = 0; copyY < 60; copyY += 20) EXPECT_EQ(under, mapPixel((copyX + 10) / 2, (copyY + 6) / 2));
}

TEST_F(MiniMap, HalvingSamplesEveryStepthPixelThroughEachRowsPitch) {
    struct Case {
        int w, h, step;
    };
    const Case cases[] = {{7, 5, 2}, {8, 6, 2}, {5, 5, 3}, {5, 4, 4}, {9, 9, 0}, {6, 6, -2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " step " << c.step);
        SDL_Surface *src = makeScreenSurface(c.w, c.h);
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) setPixel(src, x, y, (Uint16)(y * 100 + x + 1));
        SDL_Surface *half = shrinkSurfaceHalf(src, c.step);
        ASSERT_NE(nullptr, half);
        EXPECT_EQ(c.w / 2, half->w);
        EXPECT_EQ(c.h / 2, half->h);
        for (int j = 0; j < half->h; j++)
            for (int i = 0; i < half->w; i++) {
                int sx = i * c.step, sy = j * c.step;
                sx = sx < 0 ? 0 : (sx > c.w - 1 ? c.w - 1 : sx);
                sy = sy < 0 ? 0 : (sy > c.h - 1 ? c.h - 1 : sy);
                EXPECT_EQ(sy * 100 + sx + 1, (int)pixelAt(half, i, j)) << i << ", " << j;
            }
        SDL_FreeSurface(half);
        SDL_FreeSurface(src);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, shrinkSurfaceHalf(nullptr, 2));
    SDL_Surface *thin = makeScreenSurface(1, 10);
    EXPECT_EQ(nullptr, shrinkSurfaceHalf(thin, 2));
    testing::internal::GetCapturedStdout();
    SDL_FreeSurface(thin);
}

TEST_F(MiniMap, OddWidthLevelKeepsItsColumnsStraight) {
    // A one-pixel column at x 200 of a 401-wide level: every row of the mini-map has it at 100.
    SDL_Surface *stripe = makeSurface(2, 300, 255, 255, 255);
    addTile(200, 0, TILE_CUSTOM, 0, stripe);
    build(401, 300);
    ASSERT_NE(nullptr, gMiniMap);
    Uint16 white = screenColour(255, 255, 255);
    for (int y = 0; y < gMiniMap->h; y++) {
        ASSERT_EQ(white, mapPixel(100, y)) << y;
        ASSERT_NE(white, mapPixel(99, y)) << y;
        ASSERT_NE(white, mapPixel(101, y)) << y;
    }
    SDL_FreeSurface(stripe);
}

// The mini-map drawn at half size holds exactly the pixels of the whole picture halved: odd level
// sizes, odd ground sizes with and without see-through pixels, tiles at odd, negative and far
// positions, overlapping, custom images, images SDL blends or converts, images narrower than a
// sample.
TEST_F(MiniMap, HalfSizeDrawingMatchesTheHalvedPicture) {
    std::vector<SDL_Surface *> made;
    auto keep = [&](SDL_Surface *surface) {
        made.push_back(surface);
        return surface;
    };
    SDL_Surface *keyedA = keep(patternedImage(17, 13, 1, true));
    SDL_Surface *keyedB = keep(patternedImage(40, 40, 2, true));
    SDL_Surface *opaque = keep(patternedImage(9, 30, 3, false));
    SDL_Surface *thin = keep(patternedImage(1, 1, 4, false));
    SDL_Surface *blended = keep(patternedImage(21, 11, 5, true));
    SDL_SetAlpha(blended, SDL_SRCALPHA, 140);
    SDL_Surface *wide = keep(SDL_CreateRGBSurface(0, 15, 15, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    for (int y = 0; y < 15; y++)
        for (int x = 0; x < 15; x++)
            reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(wide->pixels) + y * wide->pitch)[x] = (Uint32)(x * 0x0F1233 + y * 0x110077);
    SDL_SetColorKey(wide, SDL_SRCCOLORKEY, 0);
    setTileImage(TILE_WALL, 1, patternedImage(20, 20, 6, true));
    setTileImage(TILE_ROAD, 2, patternedImage(33, 19, 7, false));

    struct Placed {
        int x, y, kind, variant;
        SDL_Surface *custom;
    };
    const Placed tiles[] = {
        {0, 0, TILE_WALL, 1, nullptr},     {1, 0, TILE_WALL, 1, nullptr},      {3, 5, TILE_ROAD, 2, nullptr},
        {-7, -3, TILE_CUSTOM, 0, keyedA},  {10, 11, TILE_CUSTOM, 0, keyedB},   {11, 12, TILE_CUSTOM, 0, keyedB},
        {60, 41, TILE_CUSTOM, 0, opaque},  {61, 40, TILE_CUSTOM, 0, opaque},   {5, 5, TILE_CUSTOM, 0, thin},
        {6, 6, TILE_CUSTOM, 0, thin},      {50, 50, TILE_CUSTOM, 0, blended},  {51, 7, TILE_CUSTOM, 0, blended},
        {70, 20, TILE_CUSTOM, 0, wide},    {71, 29, TILE_CUSTOM, 0, wide},     {95, 77, TILE_WALL, 1, nullptr},
        {190, 150, TILE_ROAD, 2, nullptr}, {30, 30, TILE_ROCK, 9, nullptr},    {-40, 20, TILE_ROAD, 2, nullptr},
        {99, -19, TILE_CUSTOM, 0, keyedA}, {2, 60, TILE_WATER, 0, nullptr},
    };
    for (const Placed &t : tiles) addTile(t.x, t.y, t.kind, t.variant, t.custom);

    struct Case {
        const char *label;
        int width, height;
        int groundW, groundH;  // 0: no ground
        bool groundKeyed;
    };
    const Case cases[] = {
        {"odd level, odd ground", 101, 79, 37, 23, false},
        {"even level, even ground", 120, 90, 40, 30, false},
        {"ground larger than the level", 99, 61, 130, 70, false},
        {"see-through ground", 103, 81, 29, 18, true},
        {"no ground", 97, 64, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (gLevel.ground) SDL_FreeSurface(gLevel.ground);
        gLevel.ground = c.groundW ? patternedImage(c.groundW, c.groundH, 8, c.groundKeyed) : nullptr;
        build(c.width, c.height);
        SDL_Surface *expected = halvedLevelPicture(&gLevel);
        EXPECT_EQ("", firstDifference(expected));
        SDL_FreeSurface(expected);
    }
    if (gLevel.ground) SDL_FreeSurface(gLevel.ground);
    gLevel.ground = nullptr;
    for (SDL_Surface *surface : made) SDL_FreeSurface(surface);
}

TEST_F(MiniMap, LevelsTooSmallOrTooLargeGetNone) {
    // Too large: more than 4096 x 4096 px of level, whose picture would not fit the console.
    for (auto size : {std::pair<int, int>{1, 500}, {500, 1}, {0, 0}, {-40, 300}, {LEVEL_MAX_SIDE + 1, 400},
                      {4098, 4096}, {LEVEL_MAX_SIDE, LEVEL_MAX_SIDE}}) {
        SCOPED_TRACE(testing::Message() << size.first << " x " << size.second);
        gMiniMap = makeScreenSurface(10, 10);  // the previous level's, which a new build replaces
        std::string out = build(size.first, size.second);
        EXPECT_EQ(nullptr, gMiniMap);
        EXPECT_NE(std::string::npos, out.find("No mini-map")) << out;
    }
    pushPress(BUTTON_B);
    gCamera = {37, 41, 320, 240};
    viewMiniMap();  // returns at once: nothing to show
    EXPECT_EQ(37, gCamera.x);
    EXPECT_EQ(41, gCamera.y);
    EXPECT_EQ(BUTTON_B, nextPendingPress()) << "the view took no event";
}

TEST_F(MiniMap, SetUpBuildsItAndTeardownFreesIt) {
    writeFile("levels/t.map", levelHeader("Test", 600, 402) + "100 100 7 0 0 2 0 2 0 0\nRessuply_Info:");
    testing::internal::CaptureStdout();
    ASSERT_EQ(LEVEL_LOADED, loadLevelFile(&gLevel, "t.map"));
    setupLevel(&gLevel);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, gMiniMap);
    EXPECT_EQ(300, gMiniMap->w);
    EXPECT_EQ(201, gMiniMap->h);
    EXPECT_EQ(screenColour(0, 0, 200), mapPixel(55, 55));
    EXPECT_NE(std::string::npos, out.find("Creating miniMap\nTime taken is 0 ms\nComplete\n")) << out;
    teardownLevel();
    EXPECT_EQ(nullptr, gMiniMap);
    teardownLevel();
    EXPECT_EQ(nullptr, gMiniMap);
}

TEST_F(MiniMap, ViewOpensAtHalfTheCameraClampedToTheMap) {
    struct Case {
        int mapW, mapH;
        int cameraX, cameraY;
        int viewX, viewY;
    };
    const Case cases[] = {
        {1000, 800, 1680, 1360, 680, 560},  // the bottom-right corner
        {1000, 800, 400, 300, 200, 150},
        {1000, 800, -3, -3, 0, 0},
        {1000, 800, 0, 0, 0, 0},
        {320, 240, 100, 100, 0, 0},         // a map the size of the screen
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cameraX << ", " << c.cameraY);
        gMiniMap = patternedMap(c.mapW, c.mapH);
        Uint32 took = view(c.cameraX, c.cameraY, {{DOWN, BUTTON_B}});
        EXPECT_TRUE(showsViewFrom(c.viewX, c.viewY));
        EXPECT_EQ(c.cameraX, gCamera.x) << "the camera comes back";
        EXPECT_EQ(c.cameraY, gCamera.y);
        EXPECT_EQ(320, gCamera.w);
        EXPECT_EQ(0u, took);
        // The black frame around the view.
        EXPECT_EQ(screenColour(0, 0, 0), pixelAt(gScreen, 1, 120));
        EXPECT_EQ(screenColour(0, 0, 0), pixelAt(gScreen, 160, 1));
        EXPECT_EQ(screenColour(0, 0, 0), pixelAt(gScreen, 318, 120));
        EXPECT_EQ(screenColour(0, 0, 0), pixelAt(gScreen, 160, 238));
        freeMiniMap();
    }
}

TEST_F(MiniMap, NarrowMapStartsLeftOfZeroAndTheBlitClipsIt) {
    gMiniMap = patternedMap(200, 300);  // a 400 px wide level
    SDL_FillRect(gScreen, nullptr, screenColour(9, 9, 9));
    view(0, 0, {{DOWN, BUTTON_X}});
    // The view's x is 200 - 320 = -120: the map shows from screen x 120, the rest stays as it was.
    EXPECT_EQ(mapPixel(10, 10), pixelAt(gScreen, 130, 10));
    EXPECT_EQ(mapPixel(0, 50), pixelAt(gScreen, 120, 50));
    EXPECT_EQ(screenColour(9, 9, 9), pixelAt(gScreen, 60, 50));
    EXPECT_EQ(0, gCamera.x);
}

TEST_F(MiniMap, HeldDirectionsScrollTwoPixelsAPass) {
    struct Case {
        const char *name;
        int cameraX, cameraY;
        std::vector<std::pair<Uint8, int>> events;
        int viewX, viewY;
        Uint32 ms;  // on the simulated clock
    };
    auto held = [](int button, int passes) {
        std::vector<std::pair<Uint8, int>> events(passes, {DOWN, button});
        events.push_back({UP, button});
        return events;
    };
    auto then = [](std::vector<std::pair<Uint8, int>> events, std::vector<std::pair<Uint8, int>> more) {
        events.insert(events.end(), more.begin(), more.end());
        return events;
    };
    const Case cases[] = {
        {"right three passes", 400, 300, then(held(BUTTON_RIGHT, 3), {{DOWN, BUTTON_B}}), 206, 150, 100},
        {"left", 400, 300, then(held(BUTTON_LEFT, 5), {{DOWN, BUTTON_B}}), 190, 150, 100},
        {"up", 400, 300, then(held(BUTTON_UP, 2), {{DOWN, BUTTON_X}}), 200, 146, 100},
        {"down", 400, 300, then(held(BUTTON_DOWN, 4), {{DOWN, BUTTON_X}}), 200, 158, 100},
        {"left stops at 0", 2, 300, then(held(BUTTON_LEFT, 3), {{DOWN, BUTTON_B}}), 0, 150, 100},
        {"up stops at 0", 400, 2, then(held(BUTTON_UP, 3), {{DOWN, BUTTON_B}}), 200, 0, 100},
        {"right stops at the border", 1680, 1360, then(held(BUTTON_RIGHT, 3), {{DOWN, BUTTON_B}}), 680, 560, 100},
        {"down stops at the border", 1680, 1360, then(held(BUTTON_DOWN, 3), {{DOWN, BUTTON_B}}), 680, 560, 100},
        {"right wins over left", 400, 300, {{DOWN, BUTTON_RIGHT}, {DOWN, BUTTON_LEFT}, {UP, BUTTON_LEFT},
                                            {UP, BUTTON_RIGHT}, {DOWN, BUTTON_B}}, 206, 150, 200},
        {"diagonal", 400, 300, {{DOWN, BUTTON_RIGHT}, {DOWN, BUTTON_DOWN}, {UP, BUTTON_DOWN},
                                {UP, BUTTON_RIGHT}, {DOWN, BUTTON_B}}, 206, 152, 200},
        // B while another press holds the latch is not taken: it waits for a release.
        {"B during a press", 400, 300, {{DOWN, BUTTON_A}, {DOWN, BUTTON_B}, {UP, BUTTON_A}, {DOWN, BUTTON_X}},
         200, 150, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gMiniMap = patternedMap(1000, 800);
        Uint32 took = view(c.cameraX, c.cameraY, c.events);
        EXPECT_TRUE(showsViewFrom(c.viewX, c.viewY));
        EXPECT_EQ(c.ms, took) << "each release waits 100 ms";
        EXPECT_EQ(c.cameraX, gCamera.x);
        EXPECT_EQ(c.cameraY, gCamera.y);
        EXPECT_EQ(-1, nextPendingPress());
        freeMiniMap();
        consoleResetKeys();
    }
}

TEST_F(MiniMap, ScreenshotOfTheViewOfLevelOne) {
    // Level One with the game's own tile art, read from the game folder.
    const struct {
        int kind, variant;
        const char *path;
    } art[] = {
        {TILE_NONE, 0, "level/noTile.png"},          {TILE_WALL, 0, "level/wall/wall.png"},
        {TILE_WALL, 1, "level/wall/wall2.png"},      {TILE_ROCK, 0, "level/wall/rockA.png"},
        {TILE_ROCK, 1, "level/wall/rockA2.png"},     {TILE_HOME_BASE, 0, "level/home_base.png"},
        {TILE_BUILDING_BASE, 0, "level/buildingBase.png"}, {TILE_ROAD, 0, "level/road/road1.png"},
        {TILE_ROAD, 1, "level/road/road2.png"},      {TILE_ROAD, 2, "level/road/road3.png"},
        {TILE_ROAD, 3, "level/road/road4.png"},      {TILE_ROAD, 4, "level/road/road5.png"},
        {TILE_ROAD, 5, "level/road/road6.png"},      {TILE_WATER, 0, "level/base/waterTile.png"},
    };
    for (const auto &a : art)
        if (SDL_Surface *image = loadGameArt(a.path)) setTileImage(a.kind, a.variant, image);
    std::string here = world.dir.path;
    std::string gameDir = TOLLMARSH_GAME_DIR;
    if (access((gameDir + "/levels/Level_One.map").c_str(), R_OK) != 0) GTEST_SKIP() << "no game folder";
    ASSERT_EQ(0, chdir(gameDir.c_str()));
    testing::internal::CaptureStdout();
    int loaded = loadLevelFile(&gLevel, "Level_One.map");
    if (loaded == LEVEL_LOADED) setupLevel(&gLevel);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(0, chdir(here.c_str()));
    ASSERT_EQ(LEVEL_LOADED, loaded);
    ASSERT_NE(nullptr, gMiniMap);
    EXPECT_EQ(gLevel.width / 2, gMiniMap->w);
    EXPECT_EQ(gLevel.height / 2, gMiniMap->h);
    SDL_Surface *expected = halvedLevelPicture(&gLevel);
    EXPECT_EQ("", firstDifference(expected)) << "the game's level with its own art";
    SDL_FreeSurface(expected);

    view(gLevel.playerStart.x - 160, gLevel.playerStart.y - 120, {{DOWN, BUTTON_B}});
    saveScreenshotIfAsked("minimap_view");
    view(gLevel.width, gLevel.height, {{DOWN, BUTTON_B}});
    saveScreenshotIfAsked("minimap_view_corner");
    EXPECT_EQ(mapPixel(gMiniMap->w - 20, gMiniMap->h - 40), pixelAt(gScreen, 300, 200)) << "the bottom-right corner";
}
