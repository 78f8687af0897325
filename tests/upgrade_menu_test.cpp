// The upgrade menu and its dialog driven with scripted presses: purchases from the profile's
// points, refusals, the level 5 limit, the lines of what a level added, and which class, name and
// picture each row of the menu opens.
#include <climits>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "menus/upgrades.h"
#include "shell/ticks.h"

namespace {

// Adds nothing to MenuTest; it only gives the dialog's tests a suite of their own, apart from the
// menu's.
class UpgradeDialog : public MenuTest {};
class UpgradeMenu : public MenuTest {};

// The point the dialog's picture is centred on; a 32 x 32 image, for example, is compared from its
// top-left corner at (242, 80).
const int PICTURE_CENTRE_X = 258, PICTURE_CENTRE_Y = 96;

// True when textAt finds "Upgrade " followed by the class name at (7, 56) in the 12-point Neuropol
// font and dark green.
bool titleShown(SDL_Surface *picture, const std::string &name) {
    return textAt(picture, 7, 56, "Upgrade " + name, FONT_NEUROPOL_12, gColorDarkGreen);
}
// The cost line at (7, 76) is dark green by default; the test for a full class passes bright green
// to look for "Fully upgraded".
bool costShown(SDL_Surface *picture, const std::string &line, const SDL_Color &colour = gColorDarkGreen) {
    return textAt(picture, 7, 76, line, FONT_ARIAL_11, colour);
}

// The pips of the levels bought, 6 x 6 at (233 + 14 i, 139).
int pipsShown(SDL_Surface *picture) {
    // Counts lit pips from the left and stops at the first unlit one. Each pip is sampled 3 pixels
    // in from its left edge on row 142, inside the 6 x 6 square that starts at row 139. With 2
    // levels, x 236 and 250 are lit and x 264 is not, so the count is 2.
    int pips = 0;
    while (pips < 6 && pixelAt(picture, 233 + 14 * pips + 3, 142) == screenColour(200, 200, 0)) pips++;
    return pips;
}

// Every line of gains at its place, and nothing bright green below the last.
void expectGains(SDL_Surface *picture, const std::vector<std::string> &lines) {
    ASSERT_NE(nullptr, picture);
    int y = 116;
    for (const std::string &line : lines) {
        EXPECT_TRUE(textAt(picture, 7, y, line, FONT_ARIAL_11, gColorBrightGreen)) << line;
        y += 20;
    }
    // Down to the panel's border at y 218.
    int lit = 0;
    // Scans 14 rows from where the next line would start, but never past row 214. After five lines
    // y is 216, so nothing is scanned; with no lines, rows 116 to 129 must be free of bright
    // green.
    for (int row = y; row < y + 14 && row < 215; row++)
        for (int x = 7; x < 120; x++) lit += pixelAt(picture, x, row) == brightGreen();
    EXPECT_EQ(0, lit) << "a line below the last";
}

// The image, where it is not see-through, centred on the picture frame.
bool pictureShown(SDL_Surface *picture, SDL_Surface *image) {
    // Integer division rounds the half size down, so an odd-sized image sits one pixel towards the
    // top left.
    int left = PICTURE_CENTRE_X - image->w / 2, top = PICTURE_CENTRE_Y - image->h / 2;
    // When the image has SDL_SRCCOLORKEY set, pixels equal to its colour key are see-through and
    // are skipped rather than compared.
    Uint32 key = image->format->colorkey;
    int compared = 0;
    for (int y = 0; y < image->h; y++)
        for (int x = 0; x < image->w; x++) {
            unsigned value = pixelAt(image, x, y);
            if ((image->flags & SDL_SRCCOLORKEY) && value == key) continue;
            if (pixelAt(picture, left + x, top + y) != value) return false;
            compared++;
        }
    // Requiring at least one compared pixel keeps an image that is wholly see-through from
    // counting as shown.
    return compared > 0;
}

// Runs until the scripted X leaves, so each test queues its presses before this call. It passes
// the profile's player level, which is the value a purchase raises.
void openPlayerDialog() {
    upgradeDialog(gPlayerUpgrades, &gProfile.upgradeLevels[UPGRADE_PLAYER], "Player", gPlayerTankImages[0]);
}

}  // namespace

// With 0 points the level 1 cost of 3 is refused. The second B dismisses the message, and the
// picture drawn afterwards must match the first one.
TEST_F(UpgradeDialog, WithoutPointsTheFirstLevelIsRefused) {
    // The B that opened the dialog must be released before any later press counts.
    releaseOpeningB();
    scriptShot("upgrade_dialog");
    scriptTap(BUTTON_B);
    scriptShot("upgrade_not_enough_points");
    scriptTap(BUTTON_B);
    scriptShot("upgrade_after_refusal");
    scriptTap(BUTTON_X);
    openPlayerDialog();
    // Both pictures get the same checks, so the refusal leaves no mark on the dialog.
    for (const char *name : {"upgrade_dialog", "upgrade_after_refusal"}) {
        SCOPED_TRACE(name);
        SDL_Surface *picture = scriptPicture(name);
        EXPECT_TRUE(titleShown(picture, "Player"));
        EXPECT_TRUE(costShown(picture, "Cost (3 / 0)"));
        EXPECT_EQ(0, pipsShown(picture));
        EXPECT_TRUE(pictureShown(picture, gPlayerTankImages[0]));
        expectGains(picture, {});
    }
    EXPECT_TRUE(messageShown(scriptPicture("upgrade_not_enough_points"), "Not enough points to upgrade"));
    EXPECT_EQ(0, gProfile.points);
    EXPECT_EQ(0, gProfile.upgradeLevels[UPGRADE_PLAYER]);
    EXPECT_EQ(0, moveSounds() + confirmSounds()) << "the dialog plays no sound";
}

// Each case buys the next level and pays its cost. For example, Player level 1 costs 3 (10 to 7),
// Player level 3 costs 4 (4 to 0), and Aircraft level 5 costs 7 (100 to 93).
TEST_F(UpgradeDialog, APurchaseShowsWhatTheLevelAddedForASecond) {
    struct Case {
        const char *name;
        UpgradeLevel *table;
        int upgradeClass;
        int levelBefore;
        int points, pointsAfter;
        std::vector<std::string> gains;
    };
    const Case cases[] = {
        {"Player level 1", gPlayerUpgrades, UPGRADE_PLAYER, 0, 10, 7,
         {"Health + 50", "Refire Rate - 15", "Max Speed + 10", "Missile + 5"}},
        {"Player level 3", gPlayerUpgrades, UPGRADE_PLAYER, 2, 4, 0,
         {"Health + 80", "Refire Rate - 10", "Max Speed + 3", "Missile + 10", "Repair Gun + 10"}},
        {"Infantry level 5", gInfantryUpgrades, UPGRADE_INFANTRY, 4, 7, 0,
         {"Health + 70", "Refire Rate - 10", "Max Speed + 2", "Missile + 5", "Flamethrower + -1"}},
        {"Tower level 1 has no speed", gTowerUpgrades, UPGRADE_TOWER, 0, 2, 0,
         {"Health + 25", "Refire Rate - 20", "Missile + 2"}},
        {"Aircraft level 5", gAircraftUpgrades, UPGRADE_AIRCRAFT, 4, 100, 93,
         {"Health + 30", "Refire Rate - 40", "Max Speed + 4", "Missile + 5", "Mine + 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scriptStart();
        gProfile.points = c.points;
        gProfile.upgradeLevels[c.upgradeClass] = c.levelBefore;
        Uint32 boughtAt = 0, shownUntil = 0;
        releaseOpeningB();
        // Ticks are read in the script just before and just after the purchase tap. The test
        // requires a gap of at least 1000 ms, so the gains stay on screen for a second before the
        // shot is taken.
        scriptCall([&] { boughtAt = tickCount(); });
        scriptTap(BUTTON_B);
        scriptCall([&] { shownUntil = tickCount(); });
        scriptShot("upgrade_gains");
        scriptTap(BUTTON_X);
        // Every case passes the same name and image; only the table and the level differ, and the
        // checks depend only on those.
        upgradeDialog(c.table, &gProfile.upgradeLevels[c.upgradeClass], "Class", gPlayerTankImages[0]);
        EXPECT_EQ(c.levelBefore + 1, gProfile.upgradeLevels[c.upgradeClass]);
        EXPECT_EQ(c.pointsAfter, gProfile.points);
        SDL_Surface *picture = scriptPicture("upgrade_gains");
        expectGains(picture, c.gains);
        EXPECT_EQ(c.levelBefore + 1, pipsShown(picture));
        EXPECT_GE(shownUntil - boughtAt, 1000u);
    }
}

// 10 points buy level 1 for 3 and level 2 for 4, which leaves 3, one short of level 3.
TEST_F(UpgradeDialog, SeveralLevelsInARowUntilThePointsRunOut) {
    gProfile.points = 10;
    releaseOpeningB();
    scriptTaps({BUTTON_B, BUTTON_B});
    scriptShot("upgrade_second_level");
    scriptTap(BUTTON_B);  // 4 more would be needed: 3 points left
    scriptShot("upgrade_third_refused");
    scriptTap(BUTTON_B);
    scriptShot("upgrade_after_gains");
    scriptTap(BUTTON_X);
    openPlayerDialog();
    EXPECT_EQ(2, gProfile.upgradeLevels[UPGRADE_PLAYER]);
    EXPECT_EQ(3, gProfile.points);
    SDL_Surface *second = scriptPicture("upgrade_second_level");
    expectGains(second, {"Health + 70", "Refire Rate - 5", "Max Speed + 2"});
    EXPECT_TRUE(costShown(second, "Cost (4 / 3)"));
    EXPECT_EQ(2, pipsShown(second));
    EXPECT_TRUE(messageShown(scriptPicture("upgrade_third_refused"), "Not enough points to upgrade"));
    // The next redraw no longer shows the gains.
    expectGains(scriptPicture("upgrade_after_gains"), {});
}

// At level 5 the dialog shows "Fully upgraded" and five pips, and a B only brings a message, with
// no points taken.
TEST_F(UpgradeDialog, LevelFiveIsTheLast) {
    gProfile.points = 50;
    gProfile.upgradeLevels[UPGRADE_PLAYER] = 5;
    releaseOpeningB();
    scriptShot("upgrade_fully_upgraded");
    scriptTap(BUTTON_B);
    scriptShot("upgrade_no_more");
    scriptTaps({BUTTON_B, BUTTON_X});
    openPlayerDialog();
    SDL_Surface *picture = scriptPicture("upgrade_fully_upgraded");
    EXPECT_TRUE(costShown(picture, "Fully upgraded", gColorBrightGreen));
    EXPECT_EQ(5, pipsShown(picture));
    // Pips start at x 233 + 14 i on row 139. The five bought ones are lit, and the sixth, at 303,
    // is not.
    for (int x : {233, 247, 261, 275, 289}) EXPECT_EQ(screenColour(200, 200, 0), pixelAt(picture, x, 139)) << x;
    EXPECT_NE(screenColour(200, 200, 0), pixelAt(picture, 303, 139));
    EXPECT_TRUE(messageShown(scriptPicture("upgrade_no_more"), "No more upgrades possible"));
    EXPECT_EQ(50, gProfile.points);
    EXPECT_EQ(5, gProfile.upgradeLevels[UPGRADE_PLAYER]);
}

// Edge values for points and level. A level of -7 still pays the level 1 cost of 3 and ends at 1.
// A level of 9 counts as full, so all 99 points stay.
TEST_F(UpgradeDialog, PointsAndLevelsAtTheEdges) {
    struct Case {
        const char *name;
        int points, level;
        int pointsAfter, levelAfter;
    };
    const Case cases[] = {
        // The cost is compared with the points as unsigned numbers, as it always was.
        {"negative points read as a large amount", -1, 0, -4, 1},
        {"the lowest points wrap", INT_MIN, 0, INT_MAX - 2, 1},
        {"just enough", 3, 0, 0, 1},
        {"a level below 0 reads as none bought", 3, -7, 0, 1},
        {"a level above 5 reads as full", 99, 9, 99, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scriptStart();
        gProfile.points = c.points;
        gProfile.upgradeLevels[UPGRADE_PLAYER] = c.level;
        releaseOpeningB();
        scriptTap(BUTTON_B);
        // When nothing is bought, one more B is needed to dismiss the refusal's message before the
        // X.
        if (c.levelAfter == c.level) scriptTap(BUTTON_B);  // the refusal's message
        scriptTap(BUTTON_X);
        openPlayerDialog();
        EXPECT_EQ(c.pointsAfter, gProfile.points);
        EXPECT_EQ(c.levelAfter, gProfile.upgradeLevels[UPGRADE_PLAYER]);
    }
}

TEST_F(UpgradeDialog, XLeavesAtOnceAndTheOpeningPressActsOnlyAfterItsRelease) {
    gProfile.points = 10;
    // The B that opened the dialog is still held: nothing happens until its release.
    scriptGap();
    scriptGap();
    releaseOpeningB();
    scriptTap(BUTTON_B);
    // X is pressed with no gap after the purchase tap, and the dialog still keeps the level bought
    // and the 3 points paid.
    scriptPress(BUTTON_X);  // right after the purchase
    openPlayerDialog();
    EXPECT_EQ(1, gProfile.upgradeLevels[UPGRADE_PLAYER]);
    EXPECT_EQ(7, gProfile.points);
}

// Each of the five rows is highlighted, opened, used to buy one level, then closed with X. The
// points fall by the sum of the costs: 20 - 11 = 9.
TEST_F(UpgradeMenu, EachRowOpensItsClassWithItsNameAndPicture) {
    struct Row {
        const char *label;
        const char *name;
        int upgradeClass;
        SDL_Surface *image;
        int cost;
    };
    const Row rows[] = {
        {"Player", "Player", UPGRADE_PLAYER, gPlayerTankImages[0], 3},
        {"Tanks", "Tank", UPGRADE_TANK, gPlayerTankImages[0], 3},
        {"Infantry", "Infantry", UPGRADE_INFANTRY, gInfantryImage, 1},
        {"Aircraft", "Aircraft", UPGRADE_AIRCRAFT, gAircraftImages[0], 2},
        {"Towers", "Tower", UPGRADE_TOWER, gTowerImages[0], 2},
    };
    gProfile.points = 20;
    scriptShot("upgrade_menu");
    // RIGHT moves the highlight from the left column's Back to the first row of the right column.
    scriptTap(BUTTON_RIGHT);
    for (int row = 0; row < 5; row++) {
        if (row > 0) scriptTap(BUTTON_DOWN);
        scriptShot("upgrade_menu_row_" + std::to_string(row));
        scriptTap(BUTTON_B);
        scriptShot("upgrade_dialog_" + std::to_string(row));
        scriptTaps({BUTTON_B, BUTTON_X});  // one level of each
    }
    scriptTap(BUTTON_X);
    EXPECT_EQ(1, upgradeMenu());
    SDL_Surface *menu = scriptPicture("upgrade_menu");
    EXPECT_TRUE(leftItem(menu, 0, "Back", true));
    for (int row = 0; row < 5; row++) {
        SCOPED_TRACE(rows[row].label);
        EXPECT_TRUE(rightRow(menu, row, rows[row].label));
        EXPECT_EQ(row, highlightedRow(scriptPicture("upgrade_menu_row_" + std::to_string(row))));
        SDL_Surface *dialog = scriptPicture("upgrade_dialog_" + std::to_string(row));
        EXPECT_TRUE(titleShown(dialog, rows[row].name));
        EXPECT_TRUE(pictureShown(dialog, rows[row].image));
        EXPECT_EQ(1, gProfile.upgradeLevels[rows[row].upgradeClass]);
    }
    EXPECT_EQ(20 - 3 - 3 - 1 - 2 - 2, gProfile.points);
    // This shot is taken before the tower is bought, so the points still stand at 20 - 3 - 3 - 1 -
    // 2 = 11 against a cost of 2.
    EXPECT_TRUE(costShown(scriptPicture("upgrade_dialog_4"), "Cost (2 / 11)"));
}

// The test taps UP or DOWN 8 times in all: 2 in the left column, 1 on the first row and 5 going
// down. There are exactly 8 move sounds, so RIGHT, LEFT, A and START add none, and UP and DOWN
// sound even when the highlight stays put.
TEST_F(UpgradeMenu, UpAndDownSoundEvenWhereNothingMoves) {
    scriptTaps({BUTTON_UP, BUTTON_DOWN});                  // the one left item
    scriptTaps({BUTTON_RIGHT, BUTTON_UP});                  // the first row
    scriptTaps({BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN});  // past the last
    scriptShot("upgrade_menu_last_row");
    scriptTaps({BUTTON_A, BUTTON_START, BUTTON_LEFT});
    scriptShot("upgrade_menu_back");
    scriptTap(BUTTON_B);
    EXPECT_EQ(1, upgradeMenu());
    EXPECT_EQ(8, moveSounds());
    EXPECT_EQ(1, confirmSounds());
    // Five DOWN taps from row 0 stop at row 4, the last, and go no further.
    EXPECT_EQ(4, highlightedRow(scriptPicture("upgrade_menu_last_row")));
    EXPECT_TRUE(leftItem(scriptPicture("upgrade_menu_back"), 0, "Back", true));
    // After LEFT, Back is highlighted and no right-hand row is, which reads as -1.
    EXPECT_EQ(-1, highlightedRow(scriptPicture("upgrade_menu_back")));
}
