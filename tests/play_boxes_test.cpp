// The pause and deploy boxes driven by queued presses: the selection, the mini-map, the
// screenshot and its notices, quitting, and buying units and towers for team 0.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "menus/play_boxes.h"
#include "menus/screen_loop.h"
#include "render/minimap.h"
#include "shell/message_box.h"
#include "units/unit.h"
#include "world/building.h"
#include "world_fixture.h"

namespace {

// The fixture's box image is 120 x 110 in the box fill colour: the box stands at (100, 65).
const int BOX_X = 100, BOX_Y = 65;
int rowY(int item) { return BOX_Y + 25 + 20 * item; }
const int FILL_X = 210;  // a column of the box clear of the row texts

// Queues a press and then its release, so a screen that acts on the press and one that waits for
// the release both see one complete tap.
void tap(int button) {
    pushPress(button);
    pushRelease(button);
}
void taps(const std::vector<int> &buttons) {
    for (int button : buttons) tap(button);
}

// The fixture's plain box colour. The highlight colour below is a darker shade of it, and
// highlightedRow tells a selected row from the others by that difference.
Uint16 boxFill() { return screenColour(40, 60, 40); }
Uint16 highlightFill() { return screenColour(20, 40, 20); }

// The row whose box fill was darkened, or -1.
int highlightedRow() {
    // Samples one pixel per row, 7 px below the row's top, in the empty FILL_X column. A single
    // darkened row gives its index. A second darkened row turns the result into 99, so a test that
    // expects one highlighted row fails.
    int found = -1;
    for (int item = 0; item < 4; item++)
        if (pixelAt(gScreen, FILL_X, rowY(item) + 7) == highlightFill()) found = found < 0 ? item : 99;
    return found;
}

// Takes every pending event and returns the presses among them: those no screen took.
std::vector<int> pressesLeft() {
    // SDL_PollEvent with a null argument only reports whether an event is waiting, so the loop
    // ends once nothing is pending. Each pass asks nextPendingPress for the next press, and -1 is
    // skipped. flushEvents then drops whatever else is queued, so the next case starts empty.
    std::vector<int> presses;
    while (SDL_PollEvent(nullptr))
        if (int press = nextPendingPress(); press != -1) presses.push_back(press);
    flushEvents();
    return presses;
}
// Consumes the whole queue, so a second call after this one always finds nothing.
bool pressLeft(int button) {
    std::vector<int> presses = pressesLeft();
    return std::find(presses.begin(), presses.end(), button) != presses.end();
}

// Counts every unit in the list, the player's tank included, so a world with no purchase counts 1.
int countUnits() {
    int n = 0;
    for (const Unit *unit = gUnits; unit; unit = unit->next) n++;
    return n;
}

// Each test starts with the player's tank alone in gUnits at (400, 300). Team 0 starts with 10000
// credits, 2 tanks, 1 infantry, no aircraft, one Citadel and no towers.
class PlayBoxes : public ::testing::Test {
protected:
    WorldFixture world;
    Unit *player = nullptr;

    void SetUp() override {
        openScreenAndAudio();
        consoleResetKeys();
        gEvent = SDL_Event();
        // Gives message box style 1 a 300 x 140 image. The screenshot test recognises that style
        // by its width of 300.
        world.fill(&gMessageBoxImages[1], 300, 140, 210, 220, 200);
        // calloc zeroes every other field, so next is null, the team is 0 and no behaviour handler
        // is set, until the lines below fill in what the tests rely on.
        player = static_cast<Unit *>(calloc(1, sizeof(Unit)));
        player->rect = {400, 300, 20, 20};
        player->isPlayer = 1;
        player->health = player->maxHealth = 100;
        gUnits = player;
        gPlayer = player;
        // These template values are the prices the purchase tests expect: 200 for a tank, 100 for
        // infantry and 250 for an aircraft.
        gBuildingTemplates[BUILDING_TANK].params[0] = 200;
        gBuildingTemplates[BUILDING_INFANTRY].params[2] = 100;
        gBuildingTemplates[BUILDING_AIRCRAFT].params[2] = 250;
        Team &team = gTeams[TEAM_PLAYER];
        team.credits = 10000;
        team.tankStock = 2;
        team.infantryStock = 1;
        team.aircraftStock = 0;
        team.citadels = 1;
        team.towers = 0;
    }

    // Frees every list the box code may have filled, so a unit, building, notice or floating text
    // from one test never reaches the next.
    void TearDown() override {
        flushEvents();
        freeUnits(&gUnits);
        freeBuildings(&gBuildings);
        freeMessageBoxes(&gMessageBoxes);
        freeFloatingTexts(&gFloatingTexts);
        freeMiniMap();
    }

    // Appends the building at the tail of gBuildings, so the list keeps the order of the calls.
    // Every building made here is 40 x 48 with 1000 health.
    static Building *addCitadel(int x, int y, int team = TEAM_PLAYER, int operational = 1, int type = BUILDING_CITADEL) {
        Building *building = static_cast<Building *>(calloc(1, sizeof(Building)));
        building->type = type;
        building->team = team;
        building->operational = operational;
        building->rect = {(Sint16)x, (Sint16)y, 40, 48};
        building->health = building->maxHealth = 1000;
        Building **link = &gBuildings;
        while (*link) link = &(*link)->next;
        *link = building;
        return building;
    }

    // The unit the last purchase made: the newest one that is not the player's tank.
    static Unit *newestBought() {
        for (Unit *unit = gUnits; unit; unit = unit->next)
            if (unit != gPlayer) return unit;
        return nullptr;
    }
};

// Row texts start 5 px inside the box's left edge, on the row's top line.
bool rowText(int item, const char *text, const SDL_Color &colour) {
    return textDrawnAt(gScreen, BOX_X + 5, rowY(item), text, FONT_ARIAL_11, colour);
}

}  // namespace

// Case table: the highlight stops at row 0 going up and at row 3 going down. X leaves with 0. B or
// Y on Quit game leaves with 1, and any other button changes nothing.
TEST_F(PlayBoxes, PauseBoxMovesTheHighlightAndLeavesWithXOrQuit) {
    struct Case {
        const char *name;
        std::vector<int> presses;
        int result;
        int row;  // highlighted when the box left
    };
    const Case cases[] = {
        {"X at once", {BUTTON_X}, 0, 0},
        {"UP on Map stays", {BUTTON_UP, BUTTON_X}, 0, 0},
        {"DOWN twice", {BUTTON_DOWN, BUTTON_DOWN, BUTTON_X}, 0, 2},
        {"DOWN on Quit game stays", {BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_X}, 0, 3},
        {"back up", {BUTTON_DOWN, BUTTON_DOWN, BUTTON_UP, BUTTON_X}, 0, 1},
        {"Quit game with B", {BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_B}, 1, 3},
        {"Y acts like B", {BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_Y}, 1, 3},
        {"other buttons do nothing", {BUTTON_START, BUTTON_A, BUTTON_SELECT, BUTTON_LEFT, BUTTON_X}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case redraws the known picture, so the box is drawn over the same background every
        // time.
        drawTestPicture();
        // The START press that opened the box is still in the record.
        gEvent.type = SDL_JOYBUTTONDOWN;
        // A START press left in gEvent must not count as a press inside the box, or the "X at
        // once" case would not start on Map.
        gEvent.jbutton.button = BUTTON_START;
        taps(c.presses);
        EXPECT_EQ(c.result, pauseMenu());
        EXPECT_EQ(c.row, highlightedRow());
        EXPECT_TRUE(textDrawnAt(gScreen, BOX_X + 5, BOX_Y + 5, "Paused", FONT_NEUROPOL_12, gColorBrightGreen));
        const char *items[] = {"Map", "Options", "Screenshot", "Quit game"};
        for (int i = 0; i < 4; i++) EXPECT_TRUE(rowText(i, items[i], gColorBrightGreen)) << items[i];
        // pauseMenu must consume every queued press, including those of a case that quits, so
        // nothing reaches the next case.
        EXPECT_TRUE(pressesLeft().empty()) << "every press was taken";
    }
}

// Rows y = 30 and y = 200 lie above and below the 110 px box that starts at y = 65, so they show
// the background only.
TEST_F(PlayBoxes, PauseBoxDrawsOverThePictureItFound) {
    drawTestPicture();
    SDL_Surface *before = SDL_ConvertSurface(gScreen, gScreen->format, 0);
    taps({BUTTON_DOWN, BUTTON_UP, BUTTON_X});
    EXPECT_EQ(0, pauseMenu());
    // Outside the box the picture is as it was, after three redraws over the snapshot.
    for (int x = 0; x < 320; x += 7) {
        ASSERT_EQ(pixelAt(before, x, 30), pixelAt(gScreen, x, 30)) << x;
        ASSERT_EQ(pixelAt(before, x, 200), pixelAt(gScreen, x, 200)) << x;
    }
    // After DOWN then UP, row 1 has gone back from the highlight to the plain fill.
    EXPECT_EQ(boxFill(), pixelAt(gScreen, FILL_X, rowY(1) + 7));
    SDL_FreeSurface(before);
}

TEST_F(PlayBoxes, MapOpensTheMiniMapViewAndComesBack) {
    // A 1000 x 800 mini-map in a colour of its own, so a leftover mini-map picture on the screen
    // can be spotted at (160, 30).
    gMiniMap = makeScreenSurface(1000, 800);
    fillSurface(gMiniMap, 10, 200, 10);
    gCamera = {640, 480, 320, 240};
    drawTestPicture();
    // B chooses Map, B leaves the view, X leaves the box.
    taps({BUTTON_B, BUTTON_B, BUTTON_X});
    EXPECT_EQ(0, pauseMenu());
    // The camera has the same position after the mini-map view as before it.
    EXPECT_EQ(640, gCamera.x);
    EXPECT_EQ(480, gCamera.y);
    EXPECT_EQ(0, highlightedRow()) << "the box is drawn again after the view";
    EXPECT_NE(screenColour(10, 200, 10), pixelAt(gScreen, 160, 30)) << "the snapshot is back under the box";
}

TEST_F(PlayBoxes, OptionsComesBackToTheBox) {
    drawTestPicture();
    // The options screen leaves with X; a spare X is left for a screen that takes it.
    taps({BUTTON_DOWN, BUTTON_B, BUTTON_X, BUTTON_X});
    EXPECT_EQ(0, pauseMenu());
}

TEST_F(PlayBoxes, ScreenshotSavesThePictureWithoutTheBoxAndQueuesANotice) {
    drawTestPicture();
    SDL_Surface *before = SDL_ConvertSurface(gScreen, gScreen->format, 0);
    // An existing file at the path checks that the screenshot replaces it.
    writeFile("screenshot.bmp", "an older screenshot");
    taps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_B, BUTTON_X});
    EXPECT_EQ(0, pauseMenu());
    EXPECT_EQ(2, highlightedRow()) << "back in the box";

    // The saved file must be the 320 x 240 picture from before the box, in 24 bits. Every fifth
    // pixel in each direction is compared after conversion to the screen format.
    SDL_Surface *saved = SDL_LoadBMP("screenshot.bmp");
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ(320, saved->w);
    EXPECT_EQ(240, saved->h);
    EXPECT_EQ(24, saved->format->BitsPerPixel);
    SDL_Surface *asScreen = SDL_ConvertSurface(saved, gScreen->format, 0);
    for (int y = 0; y < 240; y += 5)
        for (int x = 0; x < 320; x += 5) ASSERT_EQ(pixelAt(before, x, y), pixelAt(asScreen, x, y)) << x << ", " << y;
    SDL_FreeSurface(asScreen);
    SDL_FreeSurface(saved);
    SDL_FreeSurface(before);

    // Exactly one notice is queued, shown for 3000 ms in the 300 px wide style 1.
    ASSERT_NE(nullptr, gMessageBoxes);
    EXPECT_EQ(nullptr, gMessageBoxes->next);
    EXPECT_EQ(3000u, gMessageBoxes->durationMs);
    EXPECT_EQ(300, gMessageBoxes->w) << "style 1";
    EXPECT_TRUE(textDrawnAt(gMessageBoxes->surface, 5, 5, "Screenshot taken", FONT_ARIAL_11, gColorDarkGreen));
}

TEST_F(PlayBoxes, ScreenshotThatCannotBeWrittenSaysSo) {
    struct Case {
        const char *name;
        void (*prepare)();
        const char *line;
    };
    const Case cases[] = {
        {"a folder in the way", [] { mkdir("screenshot.bmp", 0755); }, "Could not open screenshot.bmp"},
        {"a full disk", [] { ASSERT_EQ(0, symlink("/dev/full", "screenshot.bmp")); }, "Could not write screenshot.bmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        drawTestPicture();
        taps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_Y, BUTTON_X});
        // The failure line goes to stdout, so it is captured around the pauseMenu call only.
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, pauseMenu());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find(c.line)) << out;
        ASSERT_NE(nullptr, gMessageBoxes);
        EXPECT_EQ(3000u, gMessageBoxes->durationMs);
        EXPECT_TRUE(textDrawnAt(gMessageBoxes->surface, 5, 5, "Screenshot failed", FONT_ARIAL_11, gColorDarkGreen));
        freeMessageBoxes(&gMessageBoxes);
        // Removes the directory or link, so the next case and later tests start without it.
        ASSERT_EQ(0, system("rm -rf screenshot.bmp"));
    }
}

// Case table: a unit row is bright whenever its stock is nonzero, so -1 infantry still reads as
// bright. The Tower row is bright while towers < 2 × citadels, e.g. 3 towers with 2 Citadels, but
// not 2 towers with 1 Citadel.
TEST_F(PlayBoxes, DeployRowsAreBrightWhenThereIsStock) {
    struct Case {
        int infantry, tanks, aircraft, towers, citadels;
        bool bright[4];
    };
    const Case cases[] = {
        {1, 2, 0, 0, 1, {true, true, false, true}},
        {0, 0, 4, 2, 1, {false, false, true, false}},
        {0, 0, 0, 3, 2, {false, false, false, true}},
        {-1, 0, 0, 0, 0, {true, false, false, false}},
    };
    const char *labels[] = {"Infantry", "Tanks", "Air", "Tower"};
    for (const Case &c : cases) {
        Team &team = gTeams[TEAM_PLAYER];
        team.infantryStock = c.infantry;
        team.tankStock = c.tanks;
        team.aircraftStock = c.aircraft;
        team.towers = c.towers;
        team.citadels = c.citadels;
        drawTestPicture();
        tap(BUTTON_X);
        // Leaving the deploy box with X gives 1, and the box opens on row 0.
        EXPECT_EQ(1, deployMenu());
        EXPECT_TRUE(textDrawnAt(gScreen, BOX_X + 5, BOX_Y + 5, "Deploy", FONT_NEUROPOL_12, gColorBrightGreen));
        for (int i = 0; i < 4; i++)
            EXPECT_TRUE(rowText(i, labels[i], c.bright[i] ? gColorBrightGreen : gColorDarkGreen)) << labels[i];
        EXPECT_EQ(0, highlightedRow());
    }
}

TEST_F(PlayBoxes, BuyingATankChargesItsPriceAndTakesOneFromTheStock) {
    for (int purchase = 1; purchase <= 2; purchase++) {
        SCOPED_TRACE(purchase);
        drawTestPicture();
        // B buys the highlighted tank and closes the box at once. The X is therefore left in the
        // queue, and pressLeft below finds it.
        taps({BUTTON_DOWN, BUTTON_B, BUTTON_X});
        EXPECT_EQ(1, deployMenu());
        EXPECT_TRUE(rowText(1, "Tanks", gColorBrightGreen));
        EXPECT_TRUE(pressLeft(BUTTON_X)) << "the purchase closed the box";
        Unit *tank = newestBought();
        ASSERT_NE(nullptr, tank);
        EXPECT_EQ(UNIT_TANK, tank->type);
        EXPECT_EQ(TEAM_PLAYER, tank->team);
        EXPECT_EQ(0, tank->isPlayer);
        EXPECT_EQ(400, tank->rect.x);
        EXPECT_EQ(300, tank->rect.y);
        // A unit bought with B has no behaviour handler; Y gives it one, as the next test but one
        // checks.
        EXPECT_EQ(nullptr, tank->behaviour.handler) << "with B the unit starts idle";
        // Each tank costs 200, e.g. 9600 credits after the second purchase.
        EXPECT_EQ(10000 - 200 * purchase, gTeams[TEAM_PLAYER].credits);
        EXPECT_EQ(2 - purchase, gTeams[TEAM_PLAYER].tankStock);
        const FloatingText *text = gFloatingTexts;
        // Steps to the purchase-th floating text, since each purchase adds a "-200" that stays in
        // the list.
        for (int i = 1; i < purchase && text; i++) text = text->next;
        expectFloatingText(text, "-200", 5, gCreditBarImage->h + 5, 1000, &gColorBrightGreen, FONT_ARIAL_11);
    }
    // The player's tank plus the two bought.
    EXPECT_EQ(3, countUnits());
    drawTestPicture();
    tap(BUTTON_X);
    deployMenu();
    EXPECT_TRUE(rowText(1, "Tanks", gColorDarkGreen)) << "no tank left in stock";
}

TEST_F(PlayBoxes, EachUnitHasItsOwnPriceAndStock) {
    struct Case {
        int downs;
        int type;
        int price;
        // A pointer to member, so one loop can set and check whichever Team stock its case buys
        // from.
        int Team::*stock;
    };
    const Case cases[] = {
        {0, UNIT_INFANTRY, 100, &Team::infantryStock},
        {1, UNIT_TANK, 200, &Team::tankStock},
        {2, UNIT_AIRCRAFT, 250, &Team::aircraftStock},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Team &team = gTeams[TEAM_PLAYER];
        team.credits = 1000;
        // Starting at 3, the stock must end at 2 after one purchase.
        team.*c.stock = 3;
        for (int i = 0; i < c.downs; i++) tap(BUTTON_DOWN);
        tap(BUTTON_B);
        EXPECT_EQ(1, deployMenu());
        ASSERT_NE(nullptr, newestBought());
        EXPECT_EQ(c.type, newestBought()->type);
        EXPECT_EQ(1000 - c.price, team.credits);
        EXPECT_EQ(2, team.*c.stock);
        ASSERT_NE(nullptr, gFloatingTexts);
        EXPECT_EQ("-" + std::to_string(c.price), std::string(gFloatingTexts->text));
        // Cleared so the next case finds its own text at the head of the list.
        freeFloatingTexts(&gFloatingTexts);
    }
}

TEST_F(PlayBoxes, YGivesTheNewUnitItsOwnFirstOrder) {
    // Y on row 0 buys infantry, charging 100 of the 10000 credits.
    taps({BUTTON_Y});
    EXPECT_EQ(1, deployMenu());
    Unit *soldier = newestBought();
    ASSERT_NE(nullptr, soldier);
    EXPECT_EQ(UNIT_INFANTRY, soldier->type);
    EXPECT_NE(nullptr, soldier->behaviour.handler);
    EXPECT_EQ(9900, gTeams[TEAM_PLAYER].credits);
}

TEST_F(PlayBoxes, RefusedPurchasesLeaveEverythingAsItWas) {
    struct Case {
        const char *name;
        int row;
        int stock;
        int credits;
    };
    const Case cases[] = {
        {"no infantry in stock", 0, 0, 10000},
        {"too few credits for a tank", 1, 1, 199},
        {"no aircraft", 2, 0, 10000},
        {"too few credits for a plane", 2, 4, 249},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Team &team = gTeams[TEAM_PLAYER];
        team.credits = c.credits;
        // The other stocks are set to 1, so only the case's own stock or credits can cause the
        // refusal.
        team.infantryStock = c.row == 0 ? c.stock : 1;
        team.tankStock = c.row == 1 ? c.stock : 1;
        team.aircraftStock = c.row == 2 ? c.stock : 1;
        Team before = team;
        for (int i = 0; i < c.row; i++) tap(BUTTON_DOWN);
        // B and Y are both refused, so the box must still be open for X to close it. pressLeft
        // then finding no X shows that the box took it.
        taps({BUTTON_B, BUTTON_Y, BUTTON_X});
        EXPECT_EQ(1, deployMenu());
        EXPECT_FALSE(pressLeft(BUTTON_X)) << "the box stayed open until X";
        EXPECT_EQ(1, countUnits());
        EXPECT_EQ(before.credits, team.credits);
        EXPECT_EQ(before.infantryStock, team.infantryStock);
        EXPECT_EQ(before.tankStock, team.tankStock);
        EXPECT_EQ(before.aircraftStock, team.aircraftStock);
        EXPECT_EQ(nullptr, gFloatingTexts);
        EXPECT_EQ(c.row, highlightedRow());
    }
}

// The purchase goes through with -5 credits, leaving -5 - 100 = -105 and the infantry stock at 0.
TEST_F(PlayBoxes, NegativeCreditsCompareAsAHugeUnsignedSum) {
    gTeams[TEAM_PLAYER].credits = -5;
    tap(BUTTON_B);
    EXPECT_EQ(1, deployMenu());
    EXPECT_EQ(-105, gTeams[TEAM_PLAYER].credits);
    EXPECT_EQ(0, gTeams[TEAM_PLAYER].infantryStock);
}

TEST_F(PlayBoxes, TowerNeedsAnOwnOperationalCitadelWithinRange) {
    struct Case {
        const char *name;
        int dx, dy;
        int team, operational, type;
        bool bought;
    };
    const Case cases[] = {
        {"149 px to the right", 149, 0, TEAM_PLAYER, 1, BUILDING_CITADEL, true},
        {"150 px to the right", 150, 0, TEAM_PLAYER, 1, BUILDING_CITADEL, false},
        {"149 px above", 0, -149, TEAM_PLAYER, 1, BUILDING_CITADEL, true},
        {"diagonal just inside", 106, 106, TEAM_PLAYER, 1, BUILDING_CITADEL, true},
        {"diagonal just outside", -107, 106, TEAM_PLAYER, 1, BUILDING_CITADEL, false},
        {"under construction", 10, 0, TEAM_PLAYER, 0, BUILDING_CITADEL, false},
        {"the computer's", 10, 0, TEAM_ENEMY, 1, BUILDING_CITADEL, false},
        {"not a Citadel", 10, 0, TEAM_PLAYER, 1, BUILDING_POWER_STATION, false},
        {"far across the map", 30000, 30000, TEAM_PLAYER, 1, BUILDING_CITADEL, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Team &team = gTeams[TEAM_PLAYER];
        team.credits = 1000;
        team.towers = 0;
        // 400 + 30000 still fits the Sint16 rect coordinate.
        addCitadel(400 + c.dx, 300 + c.dy, c.team, c.operational, c.type);
        taps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_B, BUTTON_X});
        EXPECT_EQ(1, deployMenu());
        // A purchase closes the box and leaves X queued; a refusal keeps the box open until X
        // consumes it.
        EXPECT_EQ(c.bought, pressLeft(BUTTON_X)) << "a purchase closes the box, a refusal waits for X";
        Unit *tower = newestBought();
        EXPECT_EQ(c.bought, tower != nullptr);
        if (tower) {
            EXPECT_EQ(UNIT_TOWER, tower->type);
            EXPECT_EQ(400, tower->rect.x) << "the tower stands where the tank stands";
            EXPECT_EQ(300, tower->rect.y);
            EXPECT_EQ(1, team.towers);
            ASSERT_NE(nullptr, gFloatingTexts);
            EXPECT_STREQ("-50", gFloatingTexts->text);
        }
        // A tower costs 50, so a bought tower leaves 950.
        EXPECT_EQ(c.bought ? 950 : 1000, team.credits);
        flushEvents();
        freeFloatingTexts(&gFloatingTexts);
        freeBuildings(&gBuildings);
        // freeUnits also frees the fixture's player, so a fresh player's tank is made at the same
        // spot for the next case.
        freeUnits(&gUnits);
        gUnits = player = static_cast<Unit *>(calloc(1, sizeof(Unit)));
        player->rect = {400, 300, 20, 20};
        player->isPlayer = 1;
        gPlayer = player;
    }
}

TEST_F(PlayBoxes, TowersAreLimitedToTwoPerCitadelAndCostFifty) {
    addCitadel(450, 300);
    Team &team = gTeams[TEAM_PLAYER];
    // 120 credits pay for two towers at 50, leaving 20.
    team.credits = 120;
    for (int i = 0; i < 2; i++) {
        // No X is queued, since each purchase closes the box by itself.
        taps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_B});
        EXPECT_EQ(1, deployMenu());
    }
    EXPECT_EQ(2, team.towers);
    EXPECT_EQ(20, team.credits);
    team.credits = 1000;
    drawTestPicture();
    // With 2 towers and 1 Citadel the Tower row is dark and the purchase is refused, even with
    // 1000 credits.
    taps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_B, BUTTON_X});
    EXPECT_EQ(1, deployMenu());
    EXPECT_TRUE(rowText(3, "Tower", gColorDarkGreen));
    EXPECT_EQ(2, team.towers) << "the limit is reached";
    EXPECT_EQ(1000, team.credits);

    // A second Citadel lifts the limit to four, so the row turns bright. The next purchase then
    // fails only on credits: 49 is refused, and exactly 50 is accepted, leaving 0.
    team.citadels = 2;  // another Citadel owned
    team.credits = 49;
    drawTestPicture();
    taps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_B, BUTTON_X});
    EXPECT_EQ(1, deployMenu());
    EXPECT_TRUE(rowText(3, "Tower", gColorBrightGreen));
    EXPECT_EQ(2, team.towers) << "49 credits are too few";
    team.credits = 50;
    taps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_B});
    EXPECT_EQ(1, deployMenu());
    EXPECT_EQ(3, team.towers);
    EXPECT_EQ(0, team.credits);
}

TEST_F(PlayBoxes, ScreenshotsOfTheBoxesWithTheGameArt) {
    world.useGameArt(&gPauseBox, "misc/pauseBox.png");
    // Tiles grass art across the screen when it loads, and falls back to the test picture
    // otherwise.
    SDL_Surface *ground = loadGameArt("level/base/grass.png", 0);
    if (ground) {
        for (int y = 0; y < 240; y += ground->h)
            for (int x = 0; x < 320; x += ground->w) blitAt((Sint16)x, (Sint16)y, ground, gScreen, nullptr);
        SDL_FreeSurface(ground);
    } else {
        drawTestPicture();
    }
    SDL_Surface *scene = SDL_ConvertSurface(gScreen, gScreen->format, 0);

    taps({BUTTON_DOWN});
    // Only the X press is queued, without its release, and it is enough to leave the box.
    pushPress(BUTTON_X);
    EXPECT_EQ(0, pauseMenu());
    saveScreenshotIfAsked("pause_box");
    EXPECT_EQ(1, highlightedRow()) << "the art's fill takes the highlight";

    // Restores the scene without the pause box before the deploy box is drawn.
    SDL_BlitSurface(scene, nullptr, gScreen, nullptr);
    gTeams[TEAM_PLAYER].aircraftStock = 0;
    taps({BUTTON_DOWN, BUTTON_DOWN});
    pushPress(BUTTON_X);
    EXPECT_EQ(1, deployMenu());
    saveScreenshotIfAsked("deploy_box");
    EXPECT_EQ(2, highlightedRow());
    EXPECT_TRUE(rowText(2, "Air", gColorDarkGreen));
    EXPECT_TRUE(rowText(1, "Tanks", gColorBrightGreen));
    SDL_FreeSurface(scene);
}
