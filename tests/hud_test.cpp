// The HUD on rendered pixels: the roll, the health bar, the ammunition colours, the stock, the
// frame rate and the base prompts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/hud.h"
#include "shell/settings.h"
#include "units/unit.h"
#include "world_fixture.h"

namespace {

// An SDL colour triple; each image below gets its own flat colour, so a pixel's colour tells which
// image was drawn there.
struct Rgb {
    Uint8 r, g, b;
};
const Rgb BACKGROUND = {30, 30, 90};
const Rgb HEALTH_BARS[3] = {{0, 0, 200}, {0, 200, 200}, {150, 0, 150}};
const Rgb HEALTH_FILL = {0, 200, 0};
const Rgb CREDIT_BAR = {120, 120, 120};
const Rgb WEAPON_FRAME = {90, 90, 90};
const Rgb STOCK_EMPTY = {60, 60, 60};
const Rgb STOCK_FILLED = {100, 100, 160};
const Rgb PLASMA_ICON = {250, 250, 250};
const Rgb MISSILE_ICON = {250, 150, 50};

// Converts a triple to the screen's pixel value, the form pixelAt returns.
Uint16 colourOf(const Rgb &c) { return screenColour(c.r, c.g, c.b); }
bool pixelIs(int x, int y, const Rgb &c) { return pixelAt(gScreen, x, y) == colourOf(c); }

// A point inside the weapon bar, clear of the icon.
const int AMMO_X = 300, AMMO_Y = 228;
// A point of the icon: the weapon bar's left edge plus 15, y 223.
const int ICON_X = 277, ICON_Y = 224;
// A row through the health fill.
const int FILL_ROW = 225;

class Hud : public ::testing::Test {
protected:
    // Gives the tests a controllable clock through passMs.
    WorldFixture world;
    Unit *player = nullptr;

    // Every image is painted before initHud runs, so the HUD is set up with the flat images.
    void SetUp() override {
        for (int i = 0; i < 3; i++) paint(gHealthBarImages[i], HEALTH_BARS[i]);
        paint(gHealthFillImage, HEALTH_FILL);
        paint(gCreditBarImage, CREDIT_BAR);
        for (auto &pair : gStockBarImages) {
            paint(pair[0], STOCK_EMPTY);
            paint(pair[1], STOCK_FILLED);
        }
        paint(gPlasmaImages[1], PLASMA_ICON);
        paint(gMissileImages[1], MISSILE_ICON);
        // A frame with a see-through inside, as the art has, so the ammunition colour shows.
        paint(gWeaponBarImage, WEAPON_FRAME);
        // The inside keeps a one-pixel border in frame colour; magenta is then made the colour key
        // so the inside is not drawn.
        SDL_Rect inside = {1, 1, (Uint16)(gWeaponBarImage->w - 2), (Uint16)(gWeaponBarImage->h - 2)};
        SDL_FillRect(gWeaponBarImage, &inside, SDL_MapRGB(gWeaponBarImage->format, 255, 0, 255));
        SDL_SetColorKey(gWeaponBarImage, SDL_SRCCOLORKEY, SDL_MapRGB(gWeaponBarImage->format, 255, 0, 255));

        // The frame rate stays off so its figure never lands on pixels another test checks.
        gSettings.showFps = 0;
        initHud();
        // Full health, 100 of 100, so the health fill starts at its whole width.
        player = addPlayer(100, 100);
        // 10000 is the credit figure the tests look for at (12, 0); zero stock means every stock
        // image starts empty.
        gTeams[TEAM_PLAYER].credits = 10000;
        gTeams[TEAM_PLAYER].tankStock = 0;
        gTeams[TEAM_PLAYER].infantryStock = 0;
        gTeams[TEAM_PLAYER].aircraftStock = 0;
    }

    // The player unit is freed with the rest of gUnits after each test.
    void TearDown() override { freeUnits(&gUnits); }

    static void paint(SDL_Surface *surface, const Rgb &c) { fillSurface(surface, c.r, c.g, c.b); }

    // Allocates a zeroed unit, puts it at the head of gUnits and makes it gPlayer; it carries
    // plasma with unlimited ammunition.
    static Unit *addPlayer(int health, int maxHealth) {
        Unit *unit = static_cast<Unit *>(calloc(1, sizeof(Unit)));
        unit->rect = {100, 100, 20, 20};
        unit->health = health;
        unit->maxHealth = maxHealth;
        unit->isPlayer = 1;
        unit->weapon.current = WEAPON_PLASMA;
        unit->weapon.ammo[WEAPON_PLASMA] = AMMO_UNLIMITED;
        unit->next = gUnits;
        gUnits = unit;
        gPlayer = unit;
        return unit;
    }

    // One frame of the HUD over a plain picture.
    static void drawFrame() {
        // Clearing first makes every pixel the HUD does not draw read as BACKGROUND.
        SDL_FillRect(gScreen, nullptr, colourOf(BACKGROUND));
        drawHud();
    }

    // Rolls the bars in by the given number of steps, drawing a frame for each.
    void rollIn(int steps) {
        showHudBars();
        for (int i = 0; i < steps; i++) {
            // 21 ms is just over the 20 ms a roll step needs, so each frame adds one row to the
            // reveal.
            world.passMs(21);
            drawFrame();
        }
    }

    // 50 steps reach the full reveal height of 50 rows.
    void rollInFully() { rollIn(50); }

    // Counts fill pixels in an unbroken run from x 6 on FILL_ROW, stopping at the first other
    // colour or at the screen's right edge.
    static int filledLength() {
        int length = 0;
        while (6 + length < SCREEN_WIDTH && pixelIs(6 + length, FILL_ROW, HEALTH_FILL)) length++;
        return length;
    }

    // Scans the whole screen for the colour the HUD numbers use.
    static bool anyBrightGreen() {
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++)
                if (pixelAt(gScreen, x, y) == screenColour(gColorBrightGreen)) return true;
        return false;
    }
};

}  // namespace

TEST_F(Hud, DetailsShowOnlyOnceTheRevealIsTallerThanEightRows) {
    for (int steps : {8, 9}) {
        SCOPED_TRACE(steps);
        rollIn(steps);
        // After n steps the reveal is n rows tall.
        ASSERT_EQ(steps, gHud.revealSrc.h);
        bool details = steps > 8;
        // Every bar image shows its top rows only.
        EXPECT_TRUE(pixelIs(70, steps - 1, CREDIT_BAR));
        EXPECT_TRUE(pixelIs(70, steps, BACKGROUND));
        EXPECT_TRUE(pixelIs(106, 220 + steps - 1, HEALTH_BARS[0]));
        EXPECT_TRUE(pixelIs(106, 220 + steps, BACKGROUND));
        EXPECT_TRUE(pixelIs(160, steps - 1, STOCK_EMPTY));
        EXPECT_TRUE(pixelIs(160, steps, BACKGROUND));

        EXPECT_EQ(details, textDrawnAt(gScreen, 12, 0, "10000", FONT_ARIAL_11, gColorBrightGreen));
        EXPECT_EQ(details, anyBrightGreen()) << "no number at all while the reveal is 8 rows";
        EXPECT_EQ(details, pixelIs(50, FILL_ROW, HEALTH_FILL));
        // (101, 158, 10) is the weapon bar's colour for unlimited ammunition, seen through the
        // frame's see-through inside.
        EXPECT_EQ(details, pixelAt(gScreen, AMMO_X, AMMO_Y) == screenColour(101, 158, 10));
        EXPECT_EQ(details, pixelIs(ICON_X, ICON_Y, PLASMA_ICON));
    }
}

TEST_F(Hud, RollTakesOneStepPerFrameAfterMoreThanTwentyMs) {
    showHudBars();
    world.passMs(20);
    drawFrame();
    EXPECT_EQ(0, gHud.revealSrc.h) << "20 ms is not enough";
    world.passMs(1);
    drawFrame();
    EXPECT_EQ(1, gHud.revealSrc.h);
    world.passMs(1000);
    drawFrame();
    EXPECT_EQ(2, gHud.revealSrc.h) << "a long frame still takes one step";

    // Two steps are already taken; the loop counts frames until rollState leaves 1, with 100 as a
    // guard against a roll that never ends.
    int frames = 2;
    while (gHud.rollState == 1 && frames < 100) {
        world.passMs(21);
        drawFrame();
        frames++;
    }
    EXPECT_EQ(50, frames);
    EXPECT_EQ(50, gHud.revealSrc.h);
    EXPECT_EQ(0, gHud.rollState);

    // Rolling out starts from the full height with rollState 2 and loses one row per frame.
    hideHudBars();
    EXPECT_EQ(50, gHud.revealSrc.h);
    for (frames = 0; gHud.rollState == 2 && frames < 100; frames++) {
        world.passMs(21);
        drawFrame();
    }
    EXPECT_EQ(50, frames);
    EXPECT_EQ(0, gHud.revealSrc.h);
    EXPECT_TRUE(pixelIs(40, 0, BACKGROUND)) << "rolled out: no bar image shows";
    EXPECT_TRUE(pixelIs(50, 220, BACKGROUND));
}

TEST_F(Hud, BeforeTheFirstRollInEveryImageShowsWhole) {
    // No showHudBars has run yet, so the bar images draw uncropped and the numbers show.
    drawFrame();
    EXPECT_TRUE(pixelIs(40, 15, CREDIT_BAR));
    EXPECT_TRUE(pixelIs(160, 21, STOCK_EMPTY));
    EXPECT_TRUE(pixelIs(50, 231, HEALTH_BARS[0]));
    EXPECT_TRUE(textDrawnAt(gScreen, 12, 0, "10000", FONT_ARIAL_11, gColorBrightGreen));
}

TEST_F(Hud, HealthChoosesTheBarImageAndTheFillLength) {
    struct Case {
        int health, maxHealth;
        int percent;  // the fill source's width
        int image;    // of gHealthBarImages
        int shown;    // px of fill: the fill image is 100 px wide
    };
    // Percent is health * 100 / maxHealth, clamped at 0; image 0 is above 50, 1 from 21 to 50, 2
    // at 20 and below; at most 100 px of fill show. For example, 30 of 60 gives 3000 / 60 = 50,
    // image 1 and 50 px.
    const Case cases[] = {
        {100, 100, 100, 0, 100},
        {60, 100, 60, 0, 60},
        {51, 100, 51, 0, 51},
        {50, 100, 50, 1, 50},
        {21, 100, 21, 1, 21},
        {20, 100, 20, 2, 20},
        {1, 100, 1, 2, 1},
        {0, 100, 0, 2, 0},
        {-30, 100, 0, 2, 0},
        {200, 100, 200, 0, 100},  // more health than the maximum overfills the percentage
        {30, 60, 50, 1, 50},
        {50, 0, 65535, 0, 100},   // a zero maximum would divide by zero: the largest width
        {10, -10, 0, 2, 0},       // a negative maximum gives a negative percentage: none
    };
    rollInFully();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " of " << c.maxHealth);
        player->health = c.health;
        player->maxHealth = c.maxHealth;
        drawFrame();
        EXPECT_EQ(c.percent, gHud.healthFillSrc.w);
        EXPECT_EQ(c.shown, filledLength());
        // (5, 220) lies on the health bar image itself, not on the fill.
        EXPECT_TRUE(pixelIs(5, 220, HEALTH_BARS[c.image]));
    }
}

TEST_F(Hud, AmmunitionColoursTheWeaponBar) {
    struct Case {
        int ammo;
        Rgb colour;
    };
    // Five rounds or fewer show red, 6 to 20 orange, above 20 yellow-green, and unlimited green;
    // zero and negative counts read as few.
    const Case cases[] = {
        {AMMO_UNLIMITED, {101, 158, 10}}, {0, {255, 0, 0}},     {5, {255, 0, 0}},  {-7, {255, 0, 0}},
        {6, {255, 186, 0}},               {20, {255, 186, 0}},  {21, {210, 255, 0}}, {500, {210, 255, 0}},
    };
    rollInFully();
    // The missile's ammunition is set per case, while the plasma kept by the fixture stays
    // unlimited.
    player->weapon.current = WEAPON_MISSILE;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ammo);
        player->weapon.ammo[WEAPON_MISSILE] = c.ammo;
        drawFrame();
        EXPECT_TRUE(pixelIs(AMMO_X, AMMO_Y, c.colour));
        EXPECT_TRUE(pixelIs(ICON_X, ICON_Y, MISSILE_ICON));
        // The frame is drawn for every ammunition count.
        EXPECT_TRUE(pixelIs(260, 220, WEAPON_FRAME)) << "the bar stands at 310 less its width";
    }
}

TEST_F(Hud, AWeaponOutsideTheKindsShowsNoFillAndNoIcon) {
    rollInFully();
    // -1, the count of kinds itself and a far value all lie outside the valid kinds.
    for (int kind : {-1, WEAPON_KIND_COUNT, 1000}) {
        SCOPED_TRACE(kind);
        player->weapon.current = kind;
        drawFrame();
        EXPECT_TRUE(pixelIs(AMMO_X, AMMO_Y, BACKGROUND));
        EXPECT_TRUE(pixelIs(ICON_X, ICON_Y, BACKGROUND));
        EXPECT_TRUE(pixelIs(260, 220, WEAPON_FRAME));
    }
}

TEST_F(Hud, StockShowsFilledImagesAndNumbers) {
    rollInFully();
    gTeams[TEAM_PLAYER].tankStock = 3;
    gTeams[TEAM_PLAYER].infantryStock = 0;
    gTeams[TEAM_PLAYER].aircraftStock = 4;
    drawFrame();
    // Stock images sit 60 px apart at x 82, 142 and 202, with their numbers at 126, 186 and 246; a
    // stock above zero uses the filled image.
    EXPECT_TRUE(pixelIs(82, 2, STOCK_FILLED));
    EXPECT_TRUE(pixelIs(142, 2, STOCK_EMPTY));
    EXPECT_TRUE(pixelIs(202, 2, STOCK_FILLED));
    EXPECT_TRUE(textDrawnAt(gScreen, 126, 7, "3", FONT_ARIAL_11, gColorBrightGreen));
    EXPECT_TRUE(textDrawnAt(gScreen, 246, 7, "4", FONT_ARIAL_11, gColorBrightGreen));
    EXPECT_FALSE(textDrawnAt(gScreen, 186, 7, "0", FONT_ARIAL_11, gColorBrightGreen)) << "an empty stock has no number";
}

TEST_F(Hud, FrameRateIsTheRateOfTheLastFrame) {
    gSettings.showFps = 1;
    rollInFully();
    // The last sample is set to now, so the next frame measures only the 20 ms passed below.
    gFpsLastTicks = (float)tickCount();
    world.passMs(20);
    drawFrame();
    // 1000 / 20 ms = 50 frames per second; the 40 ms after it gives 25.
    EXPECT_FLOAT_EQ(50.0f, gFpsValue);
    EXPECT_TRUE(textDrawnAt(gScreen, 280, 0, "50", FONT_NEUROPOL_12, gColorRed));
    world.passMs(40);
    drawFrame();
    EXPECT_TRUE(textDrawnAt(gScreen, 280, 0, "25", FONT_NEUROPOL_12, gColorRed));
    // No time at all since the last sample keeps the figure shown before.
    drawFrame();
    EXPECT_TRUE(textDrawnAt(gScreen, 280, 0, "25", FONT_NEUROPOL_12, gColorRed));

    gSettings.showFps = 0;
    world.passMs(20);
    drawFrame();
    // With the setting off, no figure is drawn even though a new one could be measured.
    EXPECT_FALSE(textDrawnAt(gScreen, 280, 0, "50", FONT_NEUROPOL_12, gColorRed));
}

TEST_F(Hud, BasePromptsShowWhileRolledOutToo) {
    struct Case {
        int kind, baseOwner, citadelTeam;
        const char *prompt;  // NULL: none
    };
    const Case cases[] = {
        {TILE_HOME_BASE, TEAM_NONE, TEAM_NONE, "Press L to claim."},
        {TILE_HOME_BASE, TEAM_PLAYER, TEAM_NONE, nullptr},
        {TILE_BUILDING_BASE, TEAM_NONE, TEAM_PLAYER, "Press L to build."},
        {TILE_BUILDING_BASE, TEAM_NONE, TEAM_ENEMY, nullptr},
        {TILE_BUILDING_BASE, TEAM_NONE, TEAM_NONE, nullptr},
        {TILE_BUILDING_BASE, TEAM_ENEMY, TEAM_PLAYER, nullptr},
        {TILE_ROAD, TEAM_NONE, TEAM_PLAYER, nullptr},
    };
    rollInFully();
    hideHudBars();
    // Fifty 21 ms frames roll the bars fully out, so only the prompt can show.
    for (int i = 0; i < 50; i++) {
        world.passMs(21);
        drawFrame();
    }
    ASSERT_EQ(0, gHud.revealSrc.h);
    // The tile lives on the stack, so tileUnder is cleared before the test ends.
    Tile tile = Tile();
    player->tileUnder = &tile;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " owner " << c.baseOwner << " citadel " << c.citadelTeam);
        tile.kind = c.kind;
        tile.baseOwner = c.baseOwner;
        tile.linkedCitadelTeam = c.citadelTeam;
        drawFrame();
        bool claim = textDrawnAt(gScreen, 100, 40, "Press L to claim.", FONT_NEUROPOL_12, gColorBlack);
        bool build = textDrawnAt(gScreen, 100, 40, "Press L to build.", FONT_NEUROPOL_12, gColorBlack);
        // Claim shows only on a home base with no owner; build only on an unowned building base
        // whose linked citadel is the player's.
        EXPECT_EQ(c.prompt && std::string(c.prompt) == "Press L to claim.", claim);
        EXPECT_EQ(c.prompt && std::string(c.prompt) == "Press L to build.", build);
    }
    player->tileUnder = nullptr;
}

TEST_F(Hud, DrawsWithoutAPlayerTank) {
    rollInFully();
    gPlayer = nullptr;
    drawFrame();
    // Without a player the fill width is 0 and the lowest health image shows; no ammunition colour
    // is drawn, but the weapon frame still is.
    EXPECT_EQ(0, gHud.healthFillSrc.w);
    EXPECT_TRUE(pixelIs(5, 220, HEALTH_BARS[2]));
    EXPECT_TRUE(pixelIs(260, 220, WEAPON_FRAME));
    EXPECT_TRUE(pixelIs(AMMO_X, AMMO_Y, BACKGROUND));
}

TEST_F(Hud, ScreenshotWithTheGameArt) {
    const char *healthArt[3] = {"hud/healthBar.png", "hud/healthBar2.png", "hud/healthBar3.png"};
    // useGameArt swaps the flat images for art files, and initHud is called again after the swap.
    for (int i = 0; i < 3; i++) world.useGameArt(&gHealthBarImages[i], healthArt[i]);
    world.useGameArt(&gHealthFillImage, "hud/hBar.png");
    world.useGameArt(&gCreditBarImage, "hud/creditBar.png");
    world.useGameArt(&gWeaponBarImage, "hud/weapBar.png");
    const char *stockArt[3][2] = {{"hud/tankBar0.png", "hud/tankBar1.png"},
                                  {"hud/infantryBar0.png", "hud/infantryBar1.png"},
                                  {"hud/airBar0.png", "hud/airBar1.png"}};
    for (int kind = 0; kind < 3; kind++)
        for (int filled = 0; filled < 2; filled++) world.useGameArt(&gStockBarImages[kind][filled], stockArt[kind][filled]);
    world.useGameArt(&gRocketImages[1], "bullets/rocket2.png");
    initHud();

    gSettings.showFps = 1;
    gTeams[TEAM_PLAYER].tankStock = 2;
    gTeams[TEAM_PLAYER].aircraftStock = 4;
    player->health = 70;
    player->weapon.current = WEAPON_ROCKET;
    player->weapon.ammo[WEAPON_ROCKET] = 15;
    Tile base = Tile();
    base.kind = TILE_HOME_BASE;
    base.baseOwner = TEAM_NONE;
    player->tileUnder = &base;
    rollInFully();
    gFpsLastTicks = (float)tickCount();
    // 16 ms pass after the sample, so the frame rate shown is 1000 / 16.
    world.passMs(16);
    SDL_FillRect(gScreen, nullptr, screenColour(100, 56, 32));
    drawHud();
    saveScreenshotIfAsked("hud");
    // Clears the pointer to the stack tile before the checks and the end of the test.
    player->tileUnder = nullptr;

    EXPECT_TRUE(textDrawnAt(gScreen, 12, 0, "10000", FONT_ARIAL_11, gColorBrightGreen));
    EXPECT_TRUE(textDrawnAt(gScreen, 126, 7, "2", FONT_ARIAL_11, gColorBrightGreen));
    EXPECT_TRUE(textDrawnAt(gScreen, 100, 40, "Press L to claim.", FONT_NEUROPOL_12, gColorBlack));
    EXPECT_EQ(70, gHud.healthFillSrc.w);
}
