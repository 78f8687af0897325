// The frame compositor: the camera, the wrapped ground, the draw layers and the "Draw:" setting,
// the drawing of units, the debug overlays and what covers the world.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/clock.h"
#include "path/path_graph.h"
#include "render/camera.h"
#include "render/compositor.h"
#include "render/floating_text.h"
#include "shell/message_box.h"
#include "units/unit.h"
#include "world/effects.h"
#include "world/tiles.h"
#include "world_fixture.h"

namespace {

// The ground surface is 640 by 480, which is the period the ground view wraps at. The camera cases
// and the ground test work out their expected positions modulo these two numbers.
const int GROUND_W = 640;
const int GROUND_H = 480;

// A pixel value for every ground position that its neighbours, and the same place one period
// along, do not share.
Uint16 groundValue(int x, int y) { return (Uint16)((x * 40503u + y * 2654435761u) >> 13); }

// Sets up a 1280 by 960 level with the camera and ground view both 320 by 240 at the origin. The
// debug overlays, the excluded layer and the frame counter are switched off so that only the world
// reaches the screen pixels.
struct CompositorFixture : WorldFixture {
    // Holds the surfaces made by solid(), which the destructor frees after teardownLevel has run.
    std::vector<SDL_Surface *> owned;

    CompositorFixture() {
        gSettings.debug = 0;
        gSettings.excludeLayer = 0;
        gSettings.showFps = 0;
        gLevel.width = 1280;
        gLevel.height = 960;
        gCamera = {0, 0, 320, 240};
        gGroundView = {0, 0, 320, 240};
    }
    ~CompositorFixture() {
        teardownLevel();
        for (SDL_Surface *surface : owned) SDL_FreeSurface(surface);
    }

    // Tests can hand the returned surface to tiles and units without freeing it themselves.
    SDL_Surface *solid(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Surface *surface = makeSolidSurface(w, h, r, g, b);
        owned.push_back(surface);
        return surface;
    }

    // This surface becomes gLevel.ground and is not put in owned. A test that replaces the ground,
    // as the camera test does, frees the previous one first.
    void solidGround(Uint8 r, Uint8 g, Uint8 b) {
        gLevel.ground = makeSolidSurface(GROUND_W, GROUND_H, r, g, b);
    }

    // Writes groundValue(x, y) into every pixel, with the surface locked for the direct writes.
    // Each screen pixel can then be checked against the exact ground position it should have come
    // from.
    void patternedGround() {
        gLevel.ground = makeSolidSurface(GROUND_W, GROUND_H, 0, 0, 0);
        SDL_LockSurface(gLevel.ground);
        for (int y = 0; y < GROUND_H; y++)
            for (int x = 0; x < GROUND_W; x++) setPixel(gLevel.ground, x, y, groundValue(x, y));
        SDL_UnlockSurface(gLevel.ground);
    }

    // The tile takes its size from the image. TILE_CUSTOM makes the compositor draw customImage
    // for it.
    Tile *addTile(int x, int y, int layer, SDL_Surface *image) {
        Tile *tile = newTile();
        tile->x = (Sint16)x;
        tile->y = (Sint16)y;
        tile->w = (Uint16)image->w;
        tile->h = (Uint16)image->h;
        tile->kind = TILE_CUSTOM;
        tile->layer = layer;
        tile->customImage = image;
        return tile;
    }

    // calloc zeroes the unit, so facing and hitFlashMs start at 0. All four facings get the same
    // image. Without a damaged image, the hit flash looks the same as the normal image. The type
    // is set to tank because, in the facing test, tanks change image with their facing while
    // infantry do not.
    Unit *addUnit(int x, int y, int layer, SDL_Surface *image, SDL_Surface *damaged = nullptr) {
        Unit *unit = static_cast<Unit *>(calloc(1, sizeof(Unit)));
        unit->rect = {(Sint16)x, (Sint16)y, (Uint16)image->w, (Uint16)image->h};
        unit->layer = layer;
        unit->type = UNIT_TANK;
        for (int facing = 0; facing < 4; facing++) {
            unit->images[facing] = image;
            unit->damagedImages[facing] = damaged ? damaged : image;
        }
        unit->image = image;
        unit->damagedImage = damaged ? damaged : image;
        unit->next = gUnits;
        gUnits = unit;
        return unit;
    }
};

// A solid surface has one colour everywhere, so its first pixel gives the value a screen pixel
// should equal where that surface was drawn.
Uint16 colourOf(SDL_Surface *surface) { return (Uint16)pixelAt(surface, 0, 0); }

// Each case gives the level size, the player position, whether the ground surface is absent, and
// the expected origins of the camera and the ground view.
struct CameraCase {
    const char *label;
    int levelW, levelH, playerX, playerY;
    int groundMissing;
    int cameraX, cameraY, viewX, viewY;
};

// Worked cases. At the bottom-right corner the camera is held at 1280-320 by 960-240, which is 960
// by 720, and the view is 960%640 by 720%480, which is 320 by 240. With the camera at 950 by 490
// the view is one period back, at 310 by 10. It is the same with no ground, so 640 by 480 is
// assumed. A 200 by 100 level gives a negative camera of 200-320 by 100-240, and the view is not
// wrapped to positive.
TEST(Camera, FollowsThePlayerWithinTheLevelAndPlacesTheGroundView) {
    CompositorFixture fixture;
    const CameraCase cases[] = {
        {"player at the origin", 1280, 960, 0, 0, 0, 0, 0, 0, 0},
        {"player at the bottom-right corner", 1280, 960, 1260, 940, 0, 960, 720, 320, 240},
        {"camera at x 500 of the ground", 1280, 960, 650, 250, 0, 500, 140, 500, 140},
        {"one ground period along", 2000, 1500, 1100, 600, 0, 950, 490, 310, 10},
        {"no ground surface: 640 by 480", 2000, 1500, 1100, 600, 1, 950, 490, 310, 10},
        {"a level smaller than the screen", 200, 100, 0, 0, 0, -120, -140, -120, -140},
    };
    // One player is made once and moved for each case. Only rect.x and rect.y change between
    // cases.
    Unit *player = fixture.addUnit(0, 0, 2, gPlayerTankImages[FACING_UP]);
    gPlayer = player;
    for (const CameraCase &c : cases) {
        SCOPED_TRACE(c.label);
        gLevel.width = c.levelW;
        gLevel.height = c.levelH;
        // Frees the previous case's ground before replacing it, since ground surfaces are not in
        // owned.
        if (gLevel.ground) SDL_FreeSurface(gLevel.ground);
        gLevel.ground = c.groundMissing ? nullptr : makeSolidSurface(GROUND_W, GROUND_H, 0, 0, 0);
        player->rect.x = (Sint16)c.playerX;
        player->rect.y = (Sint16)c.playerY;
        updateCamera();
        EXPECT_EQ(gCamera.x, c.cameraX);
        EXPECT_EQ(gCamera.y, c.cameraY);
        EXPECT_EQ(gCamera.w, 320);
        EXPECT_EQ(gCamera.h, 240);
        EXPECT_EQ(gGroundView.x, c.viewX);
        EXPECT_EQ(gGroundView.y, c.viewY);
    }
}

// The screen shows the ground from the view onwards, wrapping at the ground's right and bottom
// edges: one, two or four pieces.
// A colour-keyed surface blended with per-surface alpha draws exactly what SDL's own blit draws,
// at every alpha the game uses and more, clipped by the target's edges, its clip rectangle and a
// source part.
TEST(BlitAt, KeyedBlendsMatchSDLsOwnBlit) {
    // The test surfaces use the screen's colour masks, so both blits work on the same 16-bit
    // format.
    openTestScreen();
    const SDL_PixelFormat *format = gScreen->format;
    // A linear congruential sequence fills the surface with varied 16-bit values. The seed is
    // passed by value, so equal seeds give identical surfaces; ours and sdls both start from 5.
    // Pixels where (x*7+y*3)%5 is 0, such as (0,0), (1,1) and (5,0), become the magenta key.
    auto surface = [&](int w, int h, unsigned seed, bool withKeyPixels) {
        SDL_Surface *made = SDL_CreateRGBSurface(0, w, h, 16, format->Rmask, format->Gmask, format->Bmask, 0);
        const Uint16 key = (Uint16)SDL_MapRGB(made->format, 255, 0, 255);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                seed = seed * 1103515245u + 12345u;
                Uint16 value = (Uint16)(seed >> 8);
                if (withKeyPixels && (x * 7 + y * 3) % 5 == 0) value = key;
                reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(made->pixels) + y * made->pitch)[x] = value;
            }
        return made;
    };
    struct Case {
        int x, y;
        SDL_Rect part;  // w 0: the whole source
        SDL_Rect clip;  // w 0: the whole target
    };
    // The cases are: fully inside; a negative position clipped at the top-left; a position at 70
    // by 50 that runs past the right and bottom of the 80 by 60 target; a part inside the source;
    // a part reaching past the source's top-left; and a clip rectangle on the target.
    const Case cases[] = {
        {5, 7, {0, 0, 0, 0}, {0, 0, 0, 0}},        {-9, -4, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {70, 50, {0, 0, 0, 0}, {0, 0, 0, 0}},      {3, 2, {4, 6, 20, 11}, {0, 0, 0, 0}},
        {3, 2, {-5, -3, 30, 40}, {0, 0, 0, 0}},    {1, 1, {0, 0, 0, 0}, {10, 12, 30, 20}},
    };
    // The alpha list covers both ends, 0 and 255. Seeding the source with 11 plus alpha gives each
    // alpha different source pixels.
    for (Uint8 alpha : {0, 15, 128, 140, 240, 255}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "alpha " << (int)alpha << " at " << c.x << ", " << c.y);
            SDL_Surface *ghost = surface(37, 29, 11u + alpha, true);
            SDL_SetColorKey(ghost, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(ghost->format, 255, 0, 255));
            SDL_SetAlpha(ghost, SDL_SRCALPHA | SDL_RLEACCEL, alpha);
            SDL_Surface *ours = surface(80, 60, 5u, false);
            SDL_Surface *sdls = surface(80, 60, 5u, false);
            if (c.clip.w) {
                SDL_Rect clip = c.clip;
                SDL_SetClipRect(ours, &clip);
                SDL_SetClipRect(sdls, &clip);
            }
            // Each blit gets its own copy of the part, so a change one call makes to its rectangle
            // cannot reach the other call.
            SDL_Rect part = c.part, sdlPart = c.part;
            EXPECT_EQ(0, blitAt((Sint16)c.x, (Sint16)c.y, ghost, ours, c.part.w ? &part : nullptr));
            SDL_Rect where = {(Sint16)c.x, (Sint16)c.y, 0, 0};
            SDL_UpperBlit(ghost, c.part.w ? &sdlPart : nullptr, sdls, &where);
            // Every pixel of the two 80 by 60 targets is compared, so a single differing pixel
            // fails the case.
            int differing = 0;
            for (int y = 0; y < 60; y++)
                for (int x = 0; x < 80; x++) differing += pixelAt(ours, x, y) != pixelAt(sdls, x, y);
            EXPECT_EQ(0, differing);
            SDL_FreeSurface(ghost);
            SDL_FreeSurface(ours);
            SDL_FreeSurface(sdls);
        }
    }
}

// The views go from unwrapped at 0 by 0, to exactly the far edges at 320 by 240, to a horizontal
// wrap at 500 by 140 (500+320 passes 640), a vertical wrap at 100 by 400 (400+240 passes 480),
// both at 500 by 400, and a one-pixel first piece at 639 by 479. For example, with the view at
// 500, screen x 200 should show ground x 60.
TEST(Ground, WrapsAroundInBothDirections) {
    CompositorFixture fixture;
    fixture.patternedGround();
    const SDL_Rect views[] = {{0, 0, 320, 240},    {320, 240, 320, 240}, {500, 140, 320, 240},
                              {100, 400, 320, 240}, {500, 400, 320, 240}, {639, 479, 320, 240}};
    for (const SDL_Rect &view : views) {
        SCOPED_TRACE(std::to_string(view.x) + ", " + std::to_string(view.y));
        // Clearing the screen first means a ground piece left unblitted shows up as wrong pixels.
        SDL_FillRect(gScreen, nullptr, 0);
        gGroundView = view;
        renderFrame();
        int wrong = 0;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                wrong += pixelAt(gScreen, x, y) != groundValue((view.x + x) % GROUND_W, (view.y + y) % GROUND_H);
        EXPECT_EQ(wrong, 0);
    }
}

// With no ground surface the frame is cleared to black. With a ground surface and excludeLayer 4,
// nothing is drawn under the world, so the red fill is left showing.
TEST(Ground, AMissingGroundIsBlackAndDrawFourLeavesTheScreen) {
    CompositorFixture fixture;
    fillSurface(gScreen, 200, 0, 0);
    renderFrame();  // no ground surface
    EXPECT_EQ(pixelAt(gScreen, 10, 10), screenColour(0, 0, 0));
    EXPECT_EQ(pixelAt(gScreen, 319, 239), screenColour(0, 0, 0));

    fixture.solidGround(0, 150, 0);
    gSettings.excludeLayer = 4;
    fillSurface(gScreen, 200, 0, 0);
    renderFrame();
    EXPECT_EQ(pixelAt(gScreen, 10, 10), screenColour(200, 0, 0));  // nothing cleared it
    gSettings.excludeLayer = 0;
}

// Each case gives an excludeLayer value, whether the ground shows, and which of layers 0 to 3
// show.
struct ExcludeCase {
    int exclude;
    bool ground;
    bool layers[4];
};

// Setting 1 hides layers 0 and 1 together, settings 2 and 3 hide only their own layer, 4 hides
// only the ground, and 5 and -1 hide nothing. The tiles sit at x 10, 60, 110 and 160 and are
// probed at their centres. The ground is probed at 300 by 200, away from every tile, and a skipped
// ground leaves the grey marker there.
TEST(Layers, TheDrawSettingLeavesLayersOut) {
    CompositorFixture fixture;
    fixture.solidGround(0, 150, 0);
    const Uint8 shades[4][3] = {{250, 0, 0}, {0, 0, 250}, {250, 250, 0}, {0, 250, 250}};
    for (int layer = 0; layer < 4; layer++)
        fixture.addTile(10 + 50 * layer, 10, layer,
                        fixture.solid(20, 20, shades[layer][0], shades[layer][1], shades[layer][2]));
    const ExcludeCase cases[] = {
        {0, true, {true, true, true, true}},   {1, true, {false, false, true, true}},
        {2, true, {true, true, false, true}},  {3, true, {true, true, true, false}},
        {4, false, {true, true, true, true}},  {5, true, {true, true, true, true}},
        {-1, true, {true, true, true, true}},
    };
    const Uint16 marker = screenColour(90, 90, 90);
    for (const ExcludeCase &c : cases) {
        SCOPED_TRACE(c.exclude);
        gSettings.excludeLayer = c.exclude;
        SDL_FillRect(gScreen, nullptr, marker);
        renderFrame();
        EXPECT_EQ(pixelAt(gScreen, 300, 200), c.ground ? screenColour(0, 150, 0) : marker);
        for (int layer = 0; layer < 4; layer++) {
            Uint16 shade = screenColour(shades[layer][0], shades[layer][1], shades[layer][2]);
            EXPECT_EQ(pixelAt(gScreen, 20 + 50 * layer, 20) == shade, c.layers[layer]) << "layer " << layer;
        }
    }
    gSettings.excludeLayer = 0;
}

// Higher layers cover lower ones whatever the list order; within a layer tiles come first, then
// units, then effects.
TEST(Layers, DrawingOrderWithinAndAcrossLayers) {
    // The layer-3 tile should cover the layer-0 tile at the same place. At x 200 the tile, the
    // unit and the effect all share layer 2, so the effect should be on top. At x 250 a layer-1
    // unit should be hidden by a layer-2 tile. Once the effect is purged, the unit should show
    // over the tile.
    CompositorFixture fixture;
    fixture.solidGround(0, 150, 0);
    SDL_Surface *high = fixture.solid(20, 20, 250, 0, 0);
    SDL_Surface *low = fixture.solid(20, 20, 0, 0, 250);
    fixture.addTile(100, 100, 3, high);  // listed first
    fixture.addTile(100, 100, 0, low);
    SDL_Surface *tileImage = fixture.solid(20, 20, 250, 250, 0);
    SDL_Surface *unitImage = fixture.solid(20, 20, 250, 0, 250);
    SDL_Surface *effectFrames[1] = {fixture.solid(20, 20, 250, 250, 250)};
    fixture.addTile(200, 100, 2, tileImage);
    fixture.addUnit(200, 100, 2, unitImage);
    Effect *effect = spawnEffect(200, 100, effectFrames, 1, 1000, 0, 2);
    fixture.addUnit(250, 100, 1, unitImage);  // a unit under a tile of a higher layer
    fixture.addTile(250, 100, 2, tileImage);
    renderFrame();
    EXPECT_EQ(pixelAt(gScreen, 105, 105), colourOf(high));
    EXPECT_EQ(pixelAt(gScreen, 205, 105), colourOf(effectFrames[0]));
    EXPECT_EQ(pixelAt(gScreen, 255, 105), colourOf(tileImage));
    // Setting frameIndex past the effect's single frame lets purgeFinishedEffects take it out of
    // gEffects.
    effect->frameIndex = 2;  // finished
    gEffects = purgeFinishedEffects(gEffects);
    renderFrame();
    EXPECT_EQ(pixelAt(gScreen, 205, 105), colourOf(unitImage));
}

// The view covers x 0 to 319, so a unit starting at 320 is not drawn. Its hitFlashMs stays 200
// even though 100 ms have passed, because the flash only counts down when the unit is drawn. The
// unit at 310 by 230 overlaps the view's corner by 10 by 10 and is drawn clipped.
TEST(UnitDraw, OffScreenUnitsAreNotDrawnAndKeepTheirFlashTime) {
    CompositorFixture fixture;
    fixture.solidGround(0, 150, 0);
    SDL_Surface *image = fixture.solid(20, 20, 250, 0, 250);
    Unit *outside = fixture.addUnit(320, 100, 2, image);  // touches the view's right edge only
    Unit *partly = fixture.addUnit(310, 230, 2, image);
    outside->hitFlashMs = 200;
    outside->hitFlashTime = gGameTime;
    fixture.passMs(100);
    renderFrame();
    EXPECT_EQ(outside->hitFlashMs, 200);
    EXPECT_EQ(pixelAt(gScreen, 315, 235), colourOf(image));  // clipped, still drawn
    EXPECT_EQ(partly->image, image);
}

// Once drawn facing left, the tank takes the left images and its rect becomes 24 by 16. Pixel 122
// by 114 therefore lies inside the resized rect, which spans 100 to 123 and 100 to 115. The
// infantry unit keeps its original image and width.
TEST(UnitDraw, FacingImagesAndTheHitFlash) {
    CompositorFixture fixture;
    fixture.solidGround(0, 150, 0);
    SDL_Surface *up = fixture.solid(20, 20, 250, 0, 0);
    SDL_Surface *left = fixture.solid(24, 16, 0, 0, 250);
    SDL_Surface *upHit = fixture.solid(20, 20, 250, 250, 250);
    SDL_Surface *leftHit = fixture.solid(24, 16, 250, 250, 0);
    Unit *tank = fixture.addUnit(100, 100, 2, up, upHit);
    tank->images[FACING_LEFT] = left;
    tank->damagedImages[FACING_LEFT] = leftHit;
    tank->facing = FACING_LEFT;
    Unit *soldier = fixture.addUnit(200, 100, 2, up, upHit);
    soldier->type = UNIT_INFANTRY;
    soldier->images[FACING_LEFT] = left;
    soldier->facing = FACING_LEFT;
    renderFrame();
    EXPECT_EQ(tank->image, left);
    EXPECT_EQ(tank->damagedImage, leftHit);
    EXPECT_EQ(tank->rect.w, 24);
    EXPECT_EQ(tank->rect.h, 16);
    EXPECT_EQ(pixelAt(gScreen, 122, 114), colourOf(left));
    EXPECT_EQ(soldier->image, up);  // infantry keep the image they were made with
    EXPECT_EQ(soldier->rect.w, 20);

    // Hit while off screen, drawn again 2 s later: damaged once, normal from the next frame.
    tank->hitFlashMs = 200;
    tank->hitFlashTime = gGameTime;
    fixture.passMs(2000);
    renderFrame();
    EXPECT_EQ(pixelAt(gScreen, 105, 105), colourOf(leftHit));
    EXPECT_EQ(tank->hitFlashMs, -1800);
    EXPECT_EQ(tank->hitFlashTime, gGameTime);
    fixture.passMs(16);
    renderFrame();
    EXPECT_EQ(pixelAt(gScreen, 105, 105), colourOf(left));

    // A flash far older than an int holds does not wrap around into a long one.
    tank->hitFlashMs = 10;
    // The elapsed time is 0xF0000000 ms. Read as a signed 32-bit int this would be -268435456,
    // which would lengthen the flash, so the flash must still end at or below 0.
    tank->hitFlashTime = gGameTime - 0xF0000000u;
    renderFrame();
    EXPECT_LE(tank->hitFlashMs, 0);
}

// calloc leaves next and every other link null. The rect is 10 by 10.
PathNode *node(int id, int x, int y) {
    PathNode *n = static_cast<PathNode *>(calloc(1, sizeof(PathNode)));
    n->id = id;
    n->rect = {(Sint16)x, (Sint16)y, 10, 10};
    return n;
}

// Only debug 1 draws these overlays: node 2's rect in the beam colour at 153 by 53, a black edge
// between the nodes at 100 by 51, and a white line from the unit to its waypoint at 160 by 151.
// With debug 0 and debug 2 none of them appear.
TEST(DebugOverlays, PathGraphAndWaypointLinesWithDebugOne) {
    CompositorFixture fixture;
    fixture.solidGround(0, 150, 0);
    gLevel.paths.nodes = node(1, 50, 50);
    gLevel.paths.nodes->next = node(2, 150, 50);
    PathEdge *edge = static_cast<PathEdge *>(calloc(1, sizeof(PathEdge)));
    edge->from = gLevel.paths.nodes;
    edge->to = gLevel.paths.nodes->next;
    gLevel.paths.edges = edge;
    Unit *unit = fixture.addUnit(100, 150, 2, fixture.solid(10, 10, 250, 0, 250));
    unit->behaviour.waypoints = node(3, 200, 150);
    const Uint16 beam = colourOf(gBeamImage);
    for (int debug = 0; debug < 3; debug++) {
        SCOPED_TRACE(debug);
        gSettings.debug = debug;
        renderFrame();
        EXPECT_EQ(pixelAt(gScreen, 153, 53) == beam, debug == 1);  // the second node
        EXPECT_EQ(pixelAt(gScreen, 100, 51) == screenColour(0, 0, 0), debug == 1);  // the edge
        EXPECT_EQ(pixelAt(gScreen, 160, 151) == screenColour(255, 255, 255), debug == 1);  // to the waypoint
    }
    gSettings.debug = 0;
}

// The sectors tile the whole 1280 by 960 level. The player's cell is outlined in white and every
// other cell in black.
TEST(DebugOverlays, SectorOutlinesWithDebugTwo) {
    CompositorFixture fixture;
    fixture.solidGround(0, 150, 0);
    for (int x = 0; x < 1280; x += SECTOR_SIZE)
        for (int y = 0; y < 960; y += SECTOR_SIZE) createSector((Sint16)x, (Sint16)y);
    // The player's tank across the border of the first two cells belongs to the first.
    Unit *player = fixture.addUnit(190, 100, 2, gPlayerTankImages[FACING_UP]);
    gPlayer = player;
    player->sector = findSectorForRect(&player->rect);
    ASSERT_EQ(player->sector, gSectors);
    const Uint16 white = screenColour(255, 255, 255);
    const Uint16 black = screenColour(0, 0, 0);
    gSettings.debug = 2;
    renderFrame();
    EXPECT_EQ(pixelAt(gScreen, 0, 100), white);    // the player's cell's left side
    EXPECT_EQ(pixelAt(gScreen, 300, 1), black);    // the top of cell (200, 0)
    EXPECT_EQ(pixelAt(gScreen, 1, 300 - 80), black);  // the left of cell (0, 200)
    // With the camera at x 250, the top of cell (200, 0) is at screen x 150. The player's cell
    // lies out of view, so no white outline is left at the top.
    gCamera.x = 250;  // the player's cell out of view: only black outlines
    renderFrame();
    EXPECT_EQ(pixelAt(gScreen, 150, 1), black);   // the top of cell (200, 0) at x 400
    EXPECT_NE(pixelAt(gScreen, 100, 1), white);
    gSettings.debug = 0;
    gPlayer = nullptr;
}

// A layer-3 tile covering the whole view sits under the message box and the floating text, and
// both must show over it. After 51 ms the box's fade has taken its first step to alpha 15, so a
// pixel inside the box no longer matches the tile.
TEST(Compositor, MessageBoxesAndFloatingTextsCoverTheWorld) {
    CompositorFixture fixture;
    fixture.solidGround(0, 150, 0);
    fixture.fill(&gMessageBoxImages[2], 220, 60, 210, 220, 200);
    SDL_Surface *tileImage = fixture.solid(320, 240, 250, 0, 0);
    fixture.addTile(0, 0, 3, tileImage);
    MessageBox *box = showMessageBox("A box", 5000, &gColorDarkGreen, 2);
    ASSERT_NE(box, nullptr);
    addFloatingText(20, 20, "Over everything", 5000, &gColorWhite, FONT_ARIAL_11);
    fixture.passMs(51);
    renderFrame();
    EXPECT_EQ(box->alpha, 15u);  // the box's fade took its first step
    EXPECT_NE(pixelAt(gScreen, box->x + 2, box->y + 2), colourOf(tileImage));
    EXPECT_TRUE(textDrawnAt(gScreen, 20, 20, "Over everything", FONT_ARIAL_11, gColorWhite));
}

}  // namespace
