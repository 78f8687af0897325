// Buildings: buying and placing, links, construction, the ghost, the health bar, destruction
// with its purge and forget pass, the nearest-building search and the base action's build menu.
#include <gtest/gtest.h>

#include <vector>

#include "building_fixture.h"
#include "menus/screen_loop.h"
#include "render/hud.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "world/tiles.h"

namespace {

// Fixture for buildings in general: the bases level loaded before each case, with credits as the
// level set-up leaves them.
struct Buildings : BuildingWorld, ::testing::Test {
    void SetUp() override { loadLevel(); }
};

// Maps a type to the team's counter for it. The array follows the type values 0 to 4, and the type
// is not range-checked.
int &countOf(Team &team, int type) {
    int *counts[] = {&team.citadels, &team.powerStations, &team.tankBuildings, &team.infantryBuildings,
                     &team.aircraftBuildings};
    return *counts[type];
}

// Image sets by type. Each set is indexed by team, so imagesOf(type)[team] is the picture that a
// purchase by that team uses.
SDL_Surface **imagesOf(int type) {
    SDL_Surface **sets[] = {gCitadelImages, gPowerStationImages, gTankBuildingImages, gInfantryBuildingImages,
                            gAircraftBuildingImages};
    return sets[type];
}

}  // namespace

TEST_F(Buildings, TemplatesHoldNamesPricesAndUnitPrices) {
    struct Case {
        int type;
        const char *name;
        int health, price;
        int params[4];
        BehaviourHandler start;
    };
    const Case cases[] = {
        {BUILDING_CITADEL, "Citadel", 800, 800, {0, 0, 0, 0}, startCitadel},
        {BUILDING_POWER_STATION, "Power Station", 300, 200, {10, 0, 0, 0}, startPowerStation},
        {BUILDING_TANK, "Tank Building", 400, 600, {200, 30000, 0, 0}, startTankBuilding},
        {BUILDING_INFANTRY, "Infantry Building", 350, 400, {30000, 0, 100, 0}, startInfantryBuilding},
        {BUILDING_AIRCRAFT, "Aircraft Building", 400, 700, {30000, 0, 250, 0}, startAircraftBuilding},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Building &t = gBuildingTemplates[c.type];
        EXPECT_STREQ(c.name, t.name);
        // Every template holds team 0 after initTemplates.
        EXPECT_EQ(0, t.team);
        EXPECT_EQ(c.type, t.type);
        EXPECT_EQ(c.health, t.health);
        EXPECT_EQ(c.health, t.maxHealth);
        EXPECT_EQ(c.price, t.price);
        // A template uses its type's team-0 image.
        EXPECT_EQ(imagesOf(c.type)[0], t.image);
        for (int i = 0; i < 4; i++) EXPECT_EQ(c.params[i], t.params[i]) << i;
        EXPECT_EQ(c.start, t.behaviour.handler);
        // The handler and prevHandler both start as the type's start handler.
        EXPECT_EQ(c.start, t.behaviour.prevHandler);
        EXPECT_EQ(0, t.linkedBaseCount);
        EXPECT_EQ(nullptr, t.linkedBases[0]);
    }
}

TEST_F(Buildings, BuyingChargesTheTemplatePriceOnlyWhenTheCreditsCoverIt) {
    struct Case {
        const char *name;
        int type, team, tile;
        int credits;
        int result, creditsAfter;
    };
    const Case cases[] = {
        {"Citadel with plenty", BUILDING_CITADEL, 0, HOME_BASE_1, 10000, 0, 9200},
        {"Citadel with exactly its price", BUILDING_CITADEL, 1, HOME_BASE_1, 800, 0, 0},
        {"Citadel one short", BUILDING_CITADEL, 0, HOME_BASE_1, 799, 1, 799},
        {"Power Station exactly", BUILDING_POWER_STATION, 0, 1, 200, 0, 0},
        {"Power Station short", BUILDING_POWER_STATION, 1, 1, 199, 1, 199},
        {"Tank Building", BUILDING_TANK, 1, 2, 1000, 0, 400},
        {"Tank Building short", BUILDING_TANK, 0, 2, 599, 1, 599},
        {"Infantry Building exactly", BUILDING_INFANTRY, 0, 3, 400, 0, 0},
        {"Infantry Building short", BUILDING_INFANTRY, 0, 3, 0, 1, 0},
        {"Aircraft Building", BUILDING_AIRCRAFT, 1, 5, 701, 0, 1},
        {"Aircraft Building short", BUILDING_AIRCRAFT, 1, 5, 699, 1, 699},
        // Credits are compared unsigned: a negative balance reads as a huge one.
        {"negative credits", BUILDING_POWER_STATION, 1, 4, -1, 0, -201},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no buildings, no floating texts and no owned bases, and the team
        // is re-initialised before its credits are set.
        freeBuildings(&gBuildings);
        freeFloatingTexts(&gFloatingTexts);
        for (Tile *tile = gTiles; tile; tile = tile->next) tile->baseOwner = TEAM_NONE;
        Team &team = gTeams[c.team];
        team.init(c.team, c.team);
        team.credits = c.credits;
        Tile *base = tileAt(c.tile);

        // 0 means bought and 1 means refused. A refusal leaves the credits, the counters, the list
        // and the base owner as they were.
        EXPECT_EQ(c.result, buyBuilding(c.type, c.team, base));
        EXPECT_EQ(c.creditsAfter, team.credits);
        EXPECT_EQ(c.result == 0 ? 1 : 0, countOf(team, c.type));
        EXPECT_EQ(c.result == 0 ? 1 : 0, countBuildings());
        // A purchase marks the base as owned by the buying team.
        EXPECT_EQ(c.result == 0 ? c.team : TEAM_NONE, base->baseOwner);
        // Only the player's purchases show what they cost.
        EXPECT_EQ(c.result == 0 && c.team == 0 ? 1 : 0, countFloatingTexts());
        // The remaining checks read the one new building, which is the head because the list was
        // emptied.
        if (c.result != 0) continue;
        const Building *b = gBuildings;
        EXPECT_EQ(c.type, b->type);
        EXPECT_EQ(c.team, b->team);
        EXPECT_STREQ(gBuildingTemplates[c.type].name, b->name);
        EXPECT_EQ(gBuildingTemplates[c.type].maxHealth, b->health);
        // The building's image comes from its own team's set.
        EXPECT_EQ(imagesOf(c.type)[c.team], b->image);
        EXPECT_EQ(base, b->baseTile);
        EXPECT_EQ(base->family, b->family);
        EXPECT_EQ(0, b->operational);
        EXPECT_EQ(3, b->layer);
        // createdAt and buildTime together decide the end of construction in draw().
        EXPECT_EQ(gGameTime, b->createdAt);
        EXPECT_EQ(BUILD_TIME_MS, b->buildTime);
        EXPECT_EQ(gBuildingTemplates[c.type].behaviour.handler, b->behaviour.handler);
        EXPECT_EQ(b->behaviour.handler, b->behaviour.prevHandler);
    }
}

TEST_F(Buildings, ThePlayersPurchaseShowsItsPriceUnderTheCreditBar) {
    gTeams[0].credits = 5000;
    ASSERT_NE(nullptr, buy(BUILDING_TANK, 0, tileAt(1)));
    // The price shows at x 5, five pixels below the credit bar's height, for 1000 ms in bright
    // green.
    expectFloatingText(lastFloatingText(), "-600", 5, gCreditBarImage->h + 5, 1000, &gColorBrightGreen,
                       FONT_ARIAL_11);

    // Without the credit bar's image the text still comes, at the top.
    SDL_Surface *bar = gCreditBarImage;
    // The bar image is removed only for this purchase and put back, so later drawing still finds
    // it.
    gCreditBarImage = nullptr;
    ASSERT_NE(nullptr, buy(BUILDING_POWER_STATION, 0, tileAt(2)));
    gCreditBarImage = bar;
    expectFloatingText(lastFloatingText(), "-200", 5, 5, 1000, &gColorBrightGreen, FONT_ARIAL_11);
}

// buy() relies on this order: it walks to the tail to find the newest building.
TEST_F(Buildings, NewBuildingsAreAppendedAtTheTail) {
    Building *first = buy(BUILDING_POWER_STATION, 1, tileAt(1));
    Building *second = buy(BUILDING_TANK, 1, tileAt(2));
    Building *third = buy(BUILDING_CITADEL, 0, tileAt(HOME_BASE_2));
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(first, gBuildings);
    EXPECT_EQ(second, first->next);
    EXPECT_EQ(third, second->next);
    EXPECT_EQ(nullptr, third->next);
}

// A null base, a type outside 0 to BUILDING_TYPE_COUNT - 1 and a team other than 0 or 1 are each
// refused without charging, placing or claiming.
TEST_F(Buildings, BadArgumentsBuyNothing) {
    int credits = gTeams[0].credits;
    EXPECT_EQ(1, buyBuilding(BUILDING_TANK, 0, nullptr));
    EXPECT_EQ(1, buyBuilding(-1, 0, tileAt(1)));
    EXPECT_EQ(1, buyBuilding(BUILDING_TYPE_COUNT, 0, tileAt(1)));
    EXPECT_EQ(1, buyBuilding(BUILDING_TANK, 2, tileAt(1)));
    EXPECT_EQ(1, buyBuilding(BUILDING_TANK, -1, tileAt(1)));
    EXPECT_EQ(credits, gTeams[0].credits);
    EXPECT_EQ(0, countBuildings());
    EXPECT_EQ(TEAM_NONE, tileAt(1)->baseOwner);
}

// The base is 40x40. The rect's bottom meets the base's bottom, so y = base y + 40 - h, and x is
// centred when the image is narrower. For example, 30x50 gives x + 20 - 15 = +5 and y + 40 - 50 =
// -10.
TEST_F(Buildings, StandOnTheBottomEdgeOfTheirBaseCentredWhenNarrower) {
    struct Case {
        const char *name;
        int w, h;
        int dx, dy;  // from the base's top-left corner
    };
    const Case cases[] = {
        {"narrower and taller", 30, 50, 5, -10},
        {"narrower by an odd width", 25, 40, 8, 0},  // 20 - 12: both halves truncated
        {"as wide as the base", 40, 40, 0, 0},
        {"wider and lower", 60, 30, 0, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freeBuildings(&gBuildings);
        tileAt(1)->baseOwner = TEAM_NONE;
        // Swapping team 1's Power Station image sets the size that the new building's rect takes.
        SDL_FreeSurface(gPowerStationImages[1]);
        gPowerStationImages[1] = makeSurface(c.w, c.h);
        Building *b = buy(BUILDING_POWER_STATION, 1, tileAt(1));
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(200 + c.dx, b->rect.x);
        EXPECT_EQ(100 + c.dy, b->rect.y);
        EXPECT_EQ(c.w, b->rect.w);
        EXPECT_EQ(c.h, b->rect.h);
    }
}

// Tiles 1, 2, 3, 5, 6 and 7 are family 1, taken in list order. The Citadel links only the first
// four and gives them the buyer's team; tiles 6 and 7 stay unlinked.
TEST_F(Buildings, ACitadelLinksTheFirstFourBasesOfItsFamily) {
    tileAt(2)->linkedCitadelTeam = 1;  // linked before: linked again all the same
    tileAt(3)->baseOwner = 1;          // carrying a building: linked all the same
    Building *citadel = buy(BUILDING_CITADEL, 0, tileAt(HOME_BASE_1));
    ASSERT_NE(nullptr, citadel);
    EXPECT_EQ(4, citadel->linkedBaseCount);
    const int linked[] = {1, 2, 3, 5};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(tileAt(linked[i]), citadel->linkedBases[i]) << i;
        EXPECT_EQ(0, tileAt(linked[i])->linkedCitadelTeam) << i;
    }
    for (int unlinked : {4, 6, 7, 9}) EXPECT_EQ(TEAM_NONE, tileAt(unlinked)->linkedCitadelTeam) << unlinked;
    // No defenders have been spawned yet for a new Citadel.
    EXPECT_EQ(0, citadel->defendersSpawned);

    // Family 2 has only two building bases, 4 and 9, so the second Citadel links just those.
    Building *second = buy(BUILDING_CITADEL, 1, tileAt(HOME_BASE_2));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2, second->linkedBaseCount);
    EXPECT_EQ(tileAt(4), second->linkedBases[0]);
    EXPECT_EQ(tileAt(9), second->linkedBases[1]);
    EXPECT_EQ(1, tileAt(9)->linkedCitadelTeam);
}

// Only the Citadel links bases. A Power Station sets linkedBaseCount to 0 and links no tile.
TEST_F(Buildings, OtherTypesLinkNothing) {
    Building *station = buy(BUILDING_POWER_STATION, 0, tileAt(1));
    ASSERT_NE(nullptr, station);
    EXPECT_EQ(0, station->linkedBaseCount);
    for (Tile *tile = gTiles; tile; tile = tile->next) EXPECT_EQ(TEAM_NONE, tile->linkedCitadelTeam);
}

// Construction ends only once strictly more than BUILD_TIME_MS has passed. The base tile then
// turns from COLLISION_BASE to COLLISION_SOLID.
TEST_F(Buildings, ConstructionEndsOnceMoreThanTheBuildTimeHasPassed) {
    Building *b = buy(BUILDING_TANK, 1, tileAt(1));
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(COLLISION_BASE, tileAt(1)->collision);
    passMs(BUILD_TIME_MS);
    b->draw();
    EXPECT_EQ(0, b->operational);
    EXPECT_EQ(COLLISION_BASE, tileAt(1)->collision);
    passMs(1);
    b->draw();
    EXPECT_EQ(1, b->operational);
    EXPECT_EQ(COLLISION_SOLID, tileAt(1)->collision);
}

TEST_F(Buildings, AUnitOnTheBaseHoldsConstructionBackUntilItLeaves) {
    Building *b = buy(BUILDING_INFANTRY, 0, tileAt(2));
    ASSERT_NE(nullptr, b);
    // A unit counted on the base holds construction back however long it takes: here 10000 ms.
    tileAt(2)->overlapCount = 1;
    for (int frame = 0; frame < 10; frame++) {
        passMs(1000);
        b->draw();
    }
    EXPECT_EQ(0, b->operational);
    tileAt(2)->overlapCount = 0;
    // The build time is long past, so the first draw after the unit leaves finishes the building.
    passMs(16);
    b->draw();
    EXPECT_EQ(1, b->operational);
}

TEST_F(Buildings, ConstructionEndsOutOfViewToo) {
    // The camera rectangle lies well away from tile 1, yet draw() still ends construction.
    gCamera = {600, 500, 320, 240};
    Building *b = buy(BUILDING_POWER_STATION, 1, tileAt(1));
    ASSERT_NE(nullptr, b);
    finishConstruction();
    EXPECT_EQ(1, b->operational);
}

// The ghost is a separate copy of the image. It carries surface alpha 128 and the screen's depth,
// and it is drawn until the building is operational.
TEST_F(Buildings, TheGhostShowsHalfTransparentUntilTheBuildingStands) {
    SDL_FreeSurface(gPowerStationImages[0]);
    gPowerStationImages[0] = makeSurface(40, 40, 200, 200, 200);
    Building *b = buy(BUILDING_POWER_STATION, 0, tileAt(1));
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, b->ghost);
    EXPECT_NE(b->image, b->ghost);
    EXPECT_TRUE(b->ghost->flags & SDL_SRCALPHA);
    EXPECT_EQ(128, b->ghost->format->alpha);
    EXPECT_EQ(gScreen->format->BitsPerPixel, b->ghost->format->BitsPerPixel);

    fillSurface(gScreen, 0, 0, 0);
    b->draw();
    Uint8 r, g, bl;
    // (220, 120) lies inside the building at (200, 100). 200 at alpha 128 over black comes to
    // about 100.
    SDL_GetRGB(pixelAt(gScreen, 220, 120), gScreen->format, &r, &g, &bl);
    EXPECT_NEAR(100, r, 8);  // half of the image over black
    EXPECT_NEAR(100, g, 8);

    finishConstruction();
    fillSurface(gScreen, 0, 0, 0);
    b->draw();
    // Once the building is operational, the opaque image is drawn at full colour.
    EXPECT_EQ(screenColour(200, 200, 200), pixelAt(gScreen, 220, 120));
}

TEST_F(Buildings, ABuildingWithoutAnImageHasNoGhostAndIsStillSafe) {
    SDL_Surface *image = gTankBuildingImages[1];
    // Team 1's image is missing only for this purchase: the building gets no ghost and a
    // zero-width rect.
    gTankBuildingImages[1] = nullptr;
    Building *b = buy(BUILDING_TANK, 1, tileAt(1));
    gTankBuildingImages[1] = image;
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(nullptr, b->ghost);
    EXPECT_EQ(0, b->rect.w);
    runFrame(16);
    finishConstruction();
    EXPECT_EQ(1, b->operational);
    b->health = 0;
    // Three frames leave room for the two purges that removal takes.
    for (int frame = 0; frame < 3; frame++) runFrame(16);
    EXPECT_EQ(0, countBuildings());
}

// The Citadel is 40x48 at (100, 92). The bar is 100 px wide and starts 20 px, half the width, left
// of the rect, with row y-6 black and row y-5 filled green.
TEST_F(Buildings, TheHealthBarStartsHalfTheWidthLeftAndShowsTheHealthShare) {
    Building *b = buy(BUILDING_CITADEL, 0, tileAt(HOME_BASE_1));  // 40x48 at (100, 92)
    ASSERT_NE(nullptr, b);
    finishConstruction();
    const int x0 = 100 - 20, y0 = 92;
    const Uint16 green = screenColour(gColorBrightGreen), black = screenColour(gColorBlack);
    struct Case {
        int health;
        int greenUpTo;  // px of fill
    };
    // The fill is health * 100 / maxHealth truncated: 399 gives 49.875, so 49, and 8 gives 1. A
    // negative health fills nothing.
    const Case cases[] = {{800, 100}, {400, 50}, {399, 49}, {8, 1}, {0, 0}, {-100, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.health);
        fillSurface(gScreen, 250, 0, 250);
        b->health = c.health;
        // A positive healthBarMs counted from now makes the bar show.
        b->healthBarMs = 1000;
        b->healthBarTime = gGameTime;
        b->draw();
        for (int x = x0; x < x0 + 100; x++) {
            EXPECT_EQ(x < x0 + c.greenUpTo ? green : black, pixelAt(gScreen, x, y0 - 5)) << x;
            EXPECT_EQ(black, pixelAt(gScreen, x, y0 - 6)) << x;
        }
        // Just outside the bar on both sides, the background remains.
        EXPECT_NE(black, pixelAt(gScreen, x0 - 1, y0 - 6));
        EXPECT_NE(green, pixelAt(gScreen, x0 + 100, y0 - 5));
    }
}

// Each draw takes the game time since healthBarTime off healthBarMs and moves healthBarTime to
// now: 300 - 200 = 100, then 100 - 250 = -150.
TEST_F(Buildings, TheHealthBarCountsDownOnGameTimeAndThenHides) {
    Building *b = buy(BUILDING_POWER_STATION, 0, tileAt(1));
    ASSERT_NE(nullptr, b);
    finishConstruction();
    b->healthBarMs = 300;
    b->healthBarTime = gGameTime;
    passMs(200);
    b->draw();
    EXPECT_EQ(100, b->healthBarMs);
    EXPECT_EQ(gGameTime, b->healthBarTime);
    passMs(250);
    fillSurface(gScreen, 250, 0, 250);
    b->draw();  // the last frame that shows it
    // (230, 94) is the middle of the bar's black top row over the Power Station at (200, 100).
    EXPECT_EQ(screenColour(gColorBlack), pixelAt(gScreen, 200 - 20 + 50, 100 - 6));
    EXPECT_LE(b->healthBarMs, 0);
    passMs(16);
    fillSurface(gScreen, 250, 0, 250);
    b->draw();
    EXPECT_EQ(screenColour(250, 0, 250), pixelAt(gScreen, 200 - 20 + 50, 100 - 6));
}

TEST_F(Buildings, DestructionCountsDownOverTwoPurges) {
    Building *b = buy(BUILDING_TANK, 1, tileAt(1));
    ASSERT_NE(nullptr, b);
    finishConstruction();
    // checkDestroyed returns 0 while health is positive.
    EXPECT_EQ(0, b->checkDestroyed());
    b->health = 0;
    EXPECT_EQ(1, b->checkDestroyed());
    // At health 0 or below, the building starts dying with a countdown of 2.
    EXPECT_EQ(2, b->dyingCountdown);
    b->health = 50;  // a dying building stays dying
    EXPECT_EQ(1, b->checkDestroyed());
    // The first purge only counts down, and nothing explodes yet.
    purgeDestroyedBuildings(&gBuildings);
    EXPECT_EQ(1, b->dyingCountdown);
    EXPECT_EQ(0, countEffects());
    // The second purge removes the building. It lowers the team's counter, gives the base back its
    // collision and owner, and adds 16 effects.
    purgeDestroyedBuildings(&gBuildings);
    EXPECT_EQ(0, countBuildings());
    EXPECT_EQ(0, gTeams[1].tankBuildings);
    EXPECT_EQ(COLLISION_BASE, tileAt(1)->collision);
    EXPECT_EQ(TEAM_NONE, tileAt(1)->baseOwner);
    EXPECT_EQ(4 * 4, countEffects());  // four bursts of four explosions
}

TEST_F(Buildings, ADestroyedCitadelUnlinksItsBasesButTheirBuildingsStand) {
    Building *citadel = buy(BUILDING_CITADEL, 0, tileAt(HOME_BASE_1));
    Building *station = buy(BUILDING_POWER_STATION, 0, tileAt(1));
    Building *factory = buy(BUILDING_TANK, 0, tileAt(5));
    ASSERT_NE(nullptr, factory);
    finishConstruction();
    // A health below zero counts as destroyed just as 0 does.
    citadel->health = -5;
    for (int frame = 0; frame < 2; frame++) runFrame(16);
    ASSERT_EQ(2, countBuildings());
    EXPECT_EQ(station, gBuildings);
    EXPECT_EQ(factory, station->next);
    EXPECT_EQ(0, gTeams[0].citadels);
    EXPECT_EQ(1, gTeams[0].powerStations);
    EXPECT_EQ(1, gTeams[0].tankBuildings);
    // The destroyed Citadel's linked bases go back to TEAM_NONE, while the buildings on them and
    // base 1's owner stay.
    for (int linked : {1, 2, 3, 5}) EXPECT_EQ(TEAM_NONE, tileAt(linked)->linkedCitadelTeam) << linked;
    EXPECT_EQ(TEAM_NONE, tileAt(HOME_BASE_1)->baseOwner);
    EXPECT_EQ(COLLISION_BASE, tileAt(HOME_BASE_1)->collision);
    EXPECT_EQ(0, tileAt(1)->baseOwner);
    // The Citadel's removal adds 28 effects, against 16 for the Tank Building.
    EXPECT_EQ(7 * 4, countEffects());
}

TEST_F(Buildings, ADyingBuildingStillRunsAndIsDrawnForTwoFrames) {
    Building *b = buy(BUILDING_CITADEL, 1, tileAt(HOME_BASE_1));
    ASSERT_NE(nullptr, b);
    finishConstruction();
    runFrame(16);  // the start handler
    b->health = 0;
    int credits = gTeams[1].credits;
    // In runFrame the handlers run before the destruction test, so this frame still pays 5 before
    // the Citadel is marked dying.
    runFrame(1001);  // health reached 0 in this frame
    ASSERT_EQ(1, countBuildings());
    fillSurface(gScreen, 0, 0, 0);
    // The dying Citadel is still operational with a handler, so it pays another 5 and is drawn
    // before the second purge removes it.
    runFrame(1001);  // still drawn and still earning, removed at its end
    EXPECT_EQ(credits + 10, gTeams[1].credits);
    // (120, 120) lies inside the Citadel's 40x48 rect at (100, 92).
    EXPECT_NE(screenColour(0, 0, 0), pixelAt(gScreen, 120, 120));
    EXPECT_EQ(0, countBuildings());
}

TEST_F(Buildings, UnitsAimingAtARemovedBuildingForgetIt) {
    gTeams[1].credits = 5000;
    Building *target = buy(BUILDING_POWER_STATION, 0, tileAt(1));
    Building *other = buy(BUILDING_TANK, 0, tileAt(2));
    ASSERT_NE(nullptr, other);
    finishConstruction();
    // Three units of team 1, away from both buildings.
    Unit *attacker = createUnitForTeam(UNIT_TANK, 1, 0, {150, 150, 0, 0});
    Unit *argumentOnly = createUnitForTeam(UNIT_INFANTRY, 1, 0, {150, 150, 0, 0});
    Unit *bystander = createUnitForTeam(UNIT_TANK, 1, 0, {150, 150, 0, 0});
    ASSERT_NE(nullptr, bystander);
    attacker->behaviour.buildingTarget = target;
    attacker->behaviour.target = target;
    argumentOnly->behaviour.target = target;
    // The bystander aims at a building that lives on, so removal must leave its reference alone.
    bystander->behaviour.buildingTarget = other;

    // A stand-in for the attack: each frame it reads what the units aim at, as their ticks do.
    int readings = 0;
    // Each pass dereferences every building pointer that a unit still holds, so those pointers
    // must stay valid until removal clears them. readings counts the live buildings that were
    // aimed at.
    auto unitsLook = [&] {
        for (Unit *unit = gUnits; unit; unit = unit->next) {
            if (unit->behaviour.buildingTarget) readings += unit->behaviour.buildingTarget->health > 0;
            if (unit->behaviour.target) readings += static_cast<Building *>(unit->behaviour.target)->health > 0;
        }
    };
    target->health = 0;
    // Five frames cover the two purges that removal needs.
    for (int frame = 0; frame < 5; frame++) {
        unitsLook();
        runFrame(16);
    }
    unitsLook();
    EXPECT_EQ(nullptr, attacker->behaviour.buildingTarget);
    EXPECT_EQ(nullptr, attacker->behaviour.target);
    EXPECT_EQ(nullptr, argumentOnly->behaviour.target);
    EXPECT_EQ(other, bystander->behaviour.buildingTarget);
    // The bystander's live target made the count positive.
    EXPECT_GT(readings, 0);
}

// findNearestBuilding picks the nearest operational building with positive health within the
// range. A type of -1 accepts any type, and on equal distance the earlier one in the list is kept.
TEST_F(Buildings, NearestBuildingWithin120Pixels) {
    gTeams[0].credits = gTeams[1].credits = 100000;
    Building *citadel = buy(BUILDING_CITADEL, 1, tileAt(HOME_BASE_1));  // (100, 92)
    Building *station = buy(BUILDING_POWER_STATION, 0, tileAt(1));      // (200, 100)
    Building *tank = buy(BUILDING_TANK, 0, tileAt(2));                  // (260, 100)
    Building *unfinished = buy(BUILDING_INFANTRY, 0, tileAt(3));        // (320, 100)
    ASSERT_NE(nullptr, tank);
    finishConstruction();
    Building *late = buy(BUILDING_AIRCRAFT, 1, tileAt(4));  // (380, 100), under construction
    ASSERT_NE(nullptr, late);
    // The Infantry Building is set back to not operational after finishConstruction completed it.
    unfinished->operational = 0;
    struct Case {
        const char *name;
        Sint16 x, y;
        int type;
        Building *expected;
    };
    // At 230 the Power Station (200) and the Tank Building (260) are both 30 px away. The earlier
    // Power Station wins unless the type filter asks for the Tank Building.
    const Case cases[] = {
        {"on top of the Citadel", 100, 92, BUILDING_CITADEL, citadel},
        {"any type, the nearer", 190, 100, -1, station},
        {"any type, tie keeps the earlier", 230, 100, -1, station},
        {"type filter passes the nearer", 230, 100, BUILDING_TANK, tank},
        {"119 px away", 100, 92 + 119, BUILDING_CITADEL, citadel},
        {"120 px away is out of range", 100, 92 + 120, BUILDING_CITADEL, nullptr},
        {"under construction is skipped", 320, 100, BUILDING_INFANTRY, nullptr},
        {"under construction, any type", 379, 100, -1, tank},
        {"nothing near", 900, 700, -1, nullptr},
        {"far corners do not overflow", -32768, -32768, -1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Rect at = {c.x, c.y, 10, 10};
        EXPECT_EQ(c.expected, findNearestBuilding(&at, c.type));
    }
    // A building with zero health is passed over even while operational, so the Tank Building 70
    // px away is found.
    station->health = 0;
    SDL_Rect at = {190, 100, 10, 10};
    EXPECT_EQ(tank, findNearestBuilding(&at, -1));
}

TEST_F(Buildings, TeardownFreesEveryBuildingAndIsSafeTwice) {
    buy(BUILDING_CITADEL, 0, tileAt(HOME_BASE_1));
    buy(BUILDING_POWER_STATION, 0, tileAt(1));
    SDL_Surface *image = gTankBuildingImages[0];
    // Clearing the image gives this building no ghost, so freeing meets both kinds.
    gTankBuildingImages[0] = nullptr;  // one without a ghost
    buy(BUILDING_TANK, 0, tileAt(2));
    gTankBuildingImages[0] = image;
    ASSERT_EQ(3, countBuildings());
    freeBuildings(&gBuildings);
    EXPECT_EQ(nullptr, gBuildings);
    // A second free on the now-empty list is harmless.
    freeBuildings(&gBuildings);
    buy(BUILDING_POWER_STATION, 0, tileAt(3));
    // teardownLevel also empties gBuildings.
    teardownLevel();
    EXPECT_EQ(nullptr, gBuildings);
}

// The base action on L, with the build menu driven by queued presses.
namespace {

// Fixture for the base action: a player tank, one plain colour per build-menu picture, and a
// team-0 Citadel that links bases 1, 2, 3 and 5 to team 0.
struct BaseAction : Buildings {
    void SetUp() override {
        Buildings::SetUp();
        // Queued events and the last gEvent are cleared, so no stale press reaches the menu.
        flushEvents();
        gEvent = SDL_Event();
        gPlayer = createUnitForTeam(UNIT_TANK, 0, 1, {40, 40, 0, 0});
        ASSERT_NE(nullptr, gPlayer);
        // rollState starts at 0, so the HUD's roll-in after the menu can be seen.
        gHud.rollState = 0;
        // Each type's picture in its own colour; the Power Station's taller, its top part apart.
        replace(&gPowerStationImages[0], 40, 60, 0, 0, 200);
        SDL_Rect top = {0, 0, 40, 20};
        SDL_FillRect(gPowerStationImages[0], &top, SDL_MapRGB(gPowerStationImages[0]->format, 200, 200, 0));
        replace(&gTankBuildingImages[0], 40, 40, 0, 200, 0);
        replace(&gInfantryBuildingImages[0], 40, 40, 200, 0, 0);
        replace(&gAircraftBuildingImages[0], 40, 40, 0, 200, 200);
        replace(&gBuildBarImage, 320, 70, 90, 90, 90);
        // The templates are filled again so they take up the replaced images.
        initTemplates();
        buy(BUILDING_CITADEL, 0, tileAt(HOME_BASE_1));
        // The credits are set after the Citadel purchase, so each case starts from 5000.
        gTeams[0].credits = 5000;
    }
    void TearDown() override { flushEvents(); }

    static void replace(SDL_Surface **slot, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        SDL_FreeSurface(*slot);
        *slot = makeSurface(w, h, r, g, b);
    }

    // Every button is queued as a press and a release before the call, and the menu reads them
    // from the event queue. The player is placed on the tile under test.
    int actOn(Tile *tile, const std::vector<int> &presses = {}) {
        for (int button : presses) {
            pushPress(button);
            pushRelease(button);
        }
        gPlayer->tileUnder = tile;
        return handleBaseAction();
    }

    // Finds the building on a base, or nullptr.
    Building *onTile(Tile *tile) {
        for (Building *b = gBuildings; b; b = b->next)
            if (b->baseTile == tile) return b;
        return nullptr;
    }
};

struct Rgb {
    Uint8 r, g, b;
};

// A build menu picture of one colour at (x, 100), as far as every picture reaches.
bool pictureAt(int x, Rgb rgb) {
    // Two points near opposite corners of the 40x40 picture at (x, 100) must both hold the colour.
    Uint16 colour = screenColour(rgb.r, rgb.g, rgb.b);
    return pixelAt(gScreen, x + 1, 101) == colour && pixelAt(gScreen, x + 38, 115) == colour;
}

}  // namespace

// When nothing applies, the result is 1 and no credits or buildings change.
TEST_F(BaseAction, WhereNothingAppliesItReturnsOne) {
    struct Case {
        const char *name;
        int tile;
        int baseOwner, linkedTeam;
    };
    const Case cases[] = {
        {"a home base with a building", HOME_BASE_1, 0, TEAM_NONE},
        {"a building base linked to the enemy", 9, TEAM_NONE, 1},
        {"a building base linked to nobody", 6, TEAM_NONE, TEAM_NONE},
        {"a linked building base carrying a building", 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tile *tile = tileAt(c.tile);
        tile->baseOwner = c.baseOwner;
        tile->linkedCitadelTeam = c.linkedTeam;
        int before = countBuildings();
        EXPECT_EQ(1, actOn(tile));
        EXPECT_EQ(before, countBuildings());
        EXPECT_EQ(5000, gTeams[0].credits);
    }
    EXPECT_EQ(1, actOn(nullptr));
    // A copy of a linked base turned into a road.
    Tile road = *tileAt(1);
    road.kind = TILE_ROAD;
    EXPECT_EQ(1, actOn(&road));
    gPlayer = nullptr;
    EXPECT_EQ(1, handleBaseAction());
    // None of these opened the menu: the HUD is not rolled, and the menu's source rect is still
    // 40x40.
    EXPECT_EQ(0, gHud.rollState);
    EXPECT_EQ(40, gBuildMenuSrcRect.w);
    EXPECT_EQ(40, gBuildMenuSrcRect.h);
}

// On a free home base, the action buys a Citadel directly and returns 0, even when the credits are
// short and nothing is bought.
TEST_F(BaseAction, OnAFreeHomeBaseItBuysACitadelOrQuietlyNothing) {
    gTeams[0].credits = 799;
    EXPECT_EQ(0, actOn(tileAt(HOME_BASE_2)));
    EXPECT_EQ(nullptr, onTile(tileAt(HOME_BASE_2)));
    EXPECT_EQ(799, gTeams[0].credits);

    gTeams[0].credits = 800;
    EXPECT_EQ(0, actOn(tileAt(HOME_BASE_2)));
    Building *citadel = onTile(tileAt(HOME_BASE_2));
    ASSERT_NE(nullptr, citadel);
    EXPECT_EQ(BUILDING_CITADEL, citadel->type);
    EXPECT_EQ(0, citadel->team);
    EXPECT_EQ(0, gTeams[0].credits);
    EXPECT_EQ(0, gHud.rollState);  // no menu, no roll-in
}

// The menu opens on the Power Station. RIGHT and LEFT step through the four types with
// wrap-around, B buys the selection and X closes.
TEST_F(BaseAction, TheBuildMenuBuysTheSelectedType) {
    struct Case {
        const char *name;
        std::vector<int> presses;
        int bought;  // -1 nothing
    };
    const Case cases[] = {
        {"B at once", {BUTTON_B}, BUILDING_POWER_STATION},
        {"RIGHT", {BUTTON_RIGHT, BUTTON_B}, BUILDING_TANK},
        {"RIGHT twice", {BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_B}, BUILDING_INFANTRY},
        {"LEFT wraps to the last", {BUTTON_LEFT, BUTTON_B}, BUILDING_AIRCRAFT},
        {"RIGHT wraps to the first", {BUTTON_LEFT, BUTTON_RIGHT, BUTTON_B}, BUILDING_POWER_STATION},
        {"four RIGHTs come round", {BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_B},
         BUILDING_POWER_STATION},
        {"other buttons do nothing", {BUTTON_A, BUTTON_Y, BUTTON_UP, BUTTON_DOWN, BUTTON_START, BUTTON_L, BUTTON_RIGHT,
                                      BUTTON_B}, BUILDING_TANK},
        {"X closes without buying", {BUTTON_RIGHT, BUTTON_X, BUTTON_B}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tile *base = tileAt(2);
        // A countdown of 1 lets the single purge remove the previous case's building, which frees
        // base 2 for the next case.
        if (Building *old = onTile(base)) old->dyingCountdown = 1;
        purgeDestroyedBuildings(&gBuildings);
        gTeams[0].credits = 5000;
        gHud.rollState = 0;
        // The result is 0 whether or not something was bought.
        EXPECT_EQ(0, actOn(base, c.presses));
        flushEvents();
        Building *bought = onTile(base);
        // Each time the menu has been open, the HUD rolls in again.
        EXPECT_EQ(1, gHud.rollState);  // the HUD rolls in again
        if (c.bought < 0) {
            EXPECT_EQ(nullptr, bought);
            EXPECT_EQ(5000, gTeams[0].credits);
            continue;
        }
        ASSERT_NE(nullptr, bought);
        EXPECT_EQ(c.bought, bought->type);
        EXPECT_EQ(0, bought->team);
        EXPECT_EQ(5000 - gBuildingTemplates[c.bought].price, gTeams[0].credits);
    }
}

TEST_F(BaseAction, TooFewCreditsCloseTheMenuSilently) {
    gTeams[0].credits = 699;
    // The presses after B stay queued: the menu closed at B.
    EXPECT_EQ(0, actOn(tileAt(3), {BUTTON_LEFT, BUTTON_B, BUTTON_RIGHT}));
    EXPECT_EQ(nullptr, onTile(tileAt(3)));
    EXPECT_EQ(699, gTeams[0].credits);
    // Only the Citadel bought by team 0 in SetUp shows a price.
    EXPECT_EQ(1, countFloatingTexts());  // only the Citadel's from the set-up
    bool rightPending = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        rightPending |= event.type == SDL_JOYBUTTONDOWN && event.jbutton.button == BUTTON_RIGHT;
    EXPECT_TRUE(rightPending);
}

TEST_F(BaseAction, TheMenuShowsTheSelectionBetweenItsNeighbours) {
    const Rgb station = {0, 0, 200}, tank = {0, 200, 0}, infantry = {200, 0, 0}, aircraft = {0, 200, 200},
              bar = {90, 90, 90};
    struct Case {
        const char *shot;
        std::vector<int> presses;
        Rgb previous, selected, next;  // bar: no picture there
        const char *name, *price;
    };
    const Case cases[] = {
        // The selected Power Station shows the bottom 40x40 of its taller image.
        {"build_menu_power_station", {BUTTON_X}, bar, station, tank, "Power Station:", "200"},
        {"build_menu_tank_building", {BUTTON_RIGHT, BUTTON_X}, {200, 200, 0}, tank, infantry, "Tank Building:", "600"},
        {"build_menu_aircraft_building", {BUTTON_LEFT, BUTTON_X}, infantry, aircraft, bar, "Aircraft Building:",
         "700"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shot);
        fillSurface(gScreen, 0, 0, 0);
        actOn(tileAt(1), c.presses);
        saveScreenshotIfAsked(c.shot);
        // The build bar is drawn from the top-left, so (5, 85) shows its grey.
        EXPECT_EQ(screenColour(bar.r, bar.g, bar.b), pixelAt(gScreen, 5, 85));
        // The pictures sit at x 40, 100 and 160 on row 100; grey where no neighbour exists. The
        // name and price are drawn at x 210.
        EXPECT_TRUE(pictureAt(40, c.previous));
        EXPECT_TRUE(pictureAt(100, c.selected));
        EXPECT_TRUE(pictureAt(160, c.next));
        EXPECT_TRUE(textDrawnAt(gScreen, 210, 100, c.name, FONT_ARIAL_11, gColorBlack));
        EXPECT_TRUE(textDrawnAt(gScreen, 210, 120, c.price, FONT_ARIAL_11, gColorBlack));
    }
    // With the Tank Building selected, its rectangle (the top 40 rows) serves the Power Station
    // beside it too: the yellow top above, then blue from row 20.
    fillSurface(gScreen, 0, 0, 0);
    actOn(tileAt(1), {BUTTON_RIGHT, BUTTON_X});
    // Row 25 of the Power Station picture is blue, because only its top 20 rows are yellow.
    EXPECT_EQ(screenColour(station.r, station.g, station.b), pixelAt(gScreen, 41, 125));
}

// The time spent in the menu goes into gPausedTime, so the game clock stands still.
TEST_F(BaseAction, TheTimeInTheMenuIsNoGameTime) {
    Uint32 gameTime = gGameTime;
    Uint32 ticks = tickCount();
    Uint32 paused = gPausedTime;
    // The menu waits, resting a simulated millisecond per empty poll, until X arrives. The timer
    // thread is stopped again: no test after this one meets it.
    SDL_InitSubSystem(SDL_INIT_TIMER);
    // X arrives 30 ms later from the timer, while the menu keeps polling.
    pushPressLater(BUTTON_X, 30);
    EXPECT_EQ(0, actOn(tileAt(1)));
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    Uint32 spent = tickCount() - ticks;
    // Every tick spent in the menu was added to the paused time.
    EXPECT_EQ(paused + spent, gPausedTime);
    updateGameClock();
    EXPECT_EQ(gameTime, gGameTime);

    // The quick ways out account for their (no) time as well.
    EXPECT_EQ(1, actOn(nullptr));
    EXPECT_EQ(0, actOn(tileAt(HOME_BASE_2)));
    updateGameClock();
    EXPECT_EQ(gameTime, gGameTime);
}
