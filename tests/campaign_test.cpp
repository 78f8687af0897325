// The new-game flow and the two save files: exact contents, round trips, damaged and hostile
// files, and saves that fail part of the way.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/campaign.h"
#include "menus/dialogs.h"
#include "save_fixture.h"
#include "screen_script.h"
#include "shell/settings.h"

namespace {

// Every field of a profile as text, so that two profiles compare with a readable difference.
std::string describe(const PlayerProfile &p) {
    // strnlen stops at the end of the array, so a name that fills all of it with no terminating
    // zero still prints its letters and nothing past the buffer.
    std::string text = std::string("name ") + std::string(p.name, strnlen(p.name, sizeof p.name));
    text += " points " + std::to_string(p.points) + " upgrades";
    for (int level : p.upgradeLevels) text += " " + std::to_string(level);
    text += " campaign " + std::string(p.campaign ? p.campaign->name : "<none>");
    text += " bullets " + std::to_string(p.bulletsFired) + " units " + std::to_string(p.unitsDestroyed);
    text += " won " + std::to_string(p.gamesWon) + " lost " + std::to_string(p.gamesLost);
    text += " seconds " + std::to_string(p.secondsPlayed) + " mode " + std::to_string(p.campaignMode);
    return text;
}

std::string describe(const Campaign &c) {
    std::string text = std::string(c.name) + " id " + std::to_string(c.id) + " levels " + std::to_string(c.levelCount);
    text += " unlocked " + std::to_string(c.unlocked) + " current " + std::to_string(c.current);
    // Every slot up to CAMPAIGN_MAX_LEVELS is printed, not only the first levelCount, so a stray
    // value in an unused slot also shows up as a difference.
    for (int i = 0; i < CAMPAIGN_MAX_LEVELS; i++) {
        text += "\n" + std::string(c.levelFiles[i]) + " " + std::to_string(c.completed[i]) + " " +
                std::to_string(c.plays[i]) + " " + std::to_string(c.wins[i]) + " " + std::to_string(c.replayPoints[i]);
    }
    return text;
}

// Three numbers a line for the ten slots after the first completed flag.
std::string zeroSlots(int count) {
    std::string text;
    // Each slot is three lines: completed flag, plays, wins. For example, zeroSlots(2) gives six
    // lines of "0". The first slot shares its completed flag with the unlocked index, so callers
    // add its plays and wins by hand.
    for (int i = 0; i < count; i++) text += "0\n0\n0\n";
    return text;
}

// A sound profile file under any name.
std::string numbersAfterName(const char *name) {
    // The numbers in file order are: points 7, five upgrade levels 1 to 5, campaign id 1, bullets
    // 100, units 20, won 3, lost 1, seconds 600 and campaign mode 0. The long-name test reads
    // these back field by field.
    return std::string(name) + "\n7\n1\n2\n3\n4\n5\n1\n100\n20\n3\n1\n600\n0\n";
}

const std::string ABC_PROFILE = numbersAfterName("ABC");
// The first line "2 1" is unlocked 2 and completed[0] 1. Then come plays 3 and wins 2 for slot 0,
// slot 1 as 1/4/1, slot 2 as 0/1/0, and seven zero slots, ten slots in all.
const std::string ABC_CAMPAIGN = "2 1\n3\n2\n1\n4\n1\n0\n1\n0\n" + zeroSlots(7);
// The campaign file's name is the profile name followed by the campaign name, under save/.
const char *const ABC_CAMPAIGN_FILE = "save/ABCMain_Campaign.cap";

// The campaign and profile as start-up leaves them: the tenth slot, which the campaign's own
// set-up never touches, starts from zero as it does in a fresh program.
void freshStart() {
    // Value-initialising the whole struct first means nothing from an earlier case survives in
    // fields that initMainCampaign leaves alone.
    gMainCampaign = Campaign();
    initMainCampaign();
    initProfile(&gProfile);
}

class Saves : public SaveFolderTest {
protected:
    void SetUp() override {
        // The base fixture runs first, so the save folder and working directory exist before any
        // state is set up.
        SaveFolderTest::SetUp();
        // The default profile takes this name, which is why the plain save writes save/AAA.sav.
        // Later tests also see it as the name entry's starting text.
        strcpy(gNameBuffer, "AAA");
        // The campaign-mode setting starts at 1, so a test can see whether a load sets it to the
        // profile's value or leaves it alone.
        gSettings.campaignMode = 1;
        selectMainCampaign();
        freshStart();
    }

    // A profile and campaign far from the defaults, to see that a refused load touches neither.
    void playedForAWhile() {
        snprintf(gProfile.name, sizeof gProfile.name, "OLD");
        gProfile.points = 11;
        gProfile.upgradeLevels[UPGRADE_TOWER] = 2;
        gProfile.gamesWon = 4;
        gProfile.secondsPlayed = 900;
        gMainCampaign.unlocked = 3;
        gMainCampaign.current = 2;
        gMainCampaign.completed[0] = 1;
        gMainCampaign.wins[2] = 5;
    }
};

}  // namespace

// The profile file is the name, then points 0, five upgrade levels of 0, campaign id 1, four zero
// counters, zero seconds and campaign mode 1.
TEST_F(Saves, DefaultProfileWritesBothFilesAsTheGameAlwaysHas) {
    expectMessage("Game saved.", [] { saveGame(); });
    EXPECT_EQ("AAA\n0\n0\n0\n0\n0\n0\n1\n0\n0\n0\n0\n0\n1\n", readFile("save/AAA.sav"));
    // The unlocked index and the first completed flag share the first line; ten slots follow.
    EXPECT_EQ("0 0\n0\n0\n" + zeroSlots(9), readFile("save/AAAMain_Campaign.cap"));
    // Both writes go through temporary files (save/ABC_sav.tmp is the pattern blocked in the
    // failure table), so a count of exactly two shows that each temporary file was renamed away.
    EXPECT_EQ(2u, folderContents("save").size()) << "no temporary file is left behind";
}

TEST_F(Saves, SaveThenLoadRestoresEverySavedField) {
    snprintf(gProfile.name, sizeof gProfile.name, "XYZ");
    gProfile.points = 42;
    // Classes get levels 1, 2, 3 and so on, capped at 5, the highest level a load keeps unchanged
    // according to the range test below.
    for (int i = 0; i < UPGRADE_CLASS_COUNT; i++) gProfile.upgradeLevels[i] = i + 1 > 5 ? 5 : i + 1;
    gProfile.bulletsFired = 123456;
    gProfile.unitsDestroyed = -3;  // written and read back as it stands
    gProfile.gamesWon = 9;
    gProfile.gamesLost = 2;
    // INT_MAX checks that the largest int survives the text round trip with no overflow.
    gProfile.secondsPlayed = 2147483647;
    gProfile.campaignMode = 0;
    gMainCampaign.unlocked = 8;
    for (int i = 0; i < CAMPAIGN_MAX_LEVELS; i++) {
        // Completed alternates 0, 1, 0 and so on, so a shifted slot would show up as a mismatch.
        gMainCampaign.completed[i] = i % 2;
        gMainCampaign.plays[i] = 10 + i;
        gMainCampaign.wins[i] = 20 + i;
    }
    const std::string savedProfile = describe(gProfile);
    const std::string savedCampaign = describe(gMainCampaign);

    expectMessage("Game saved.", [] { saveGame(); });
    EXPECT_EQ("XYZ\n42\n1\n2\n3\n4\n5\n1\n123456\n-3\n9\n2\n2147483647\n0\n", readFile("save/XYZ.sav"));
    // Slot 0 comes out as "8 0" (unlocked 8, completed 0), then plays 10 and wins 20. Slot i is
    // i%2, 10+i and 20+i, one per line.
    std::string campaign = "8 0\n10\n20\n";
    for (int i = 1; i < CAMPAIGN_MAX_LEVELS; i++)
        campaign += std::to_string(i % 2) + "\n" + std::to_string(10 + i) + "\n" + std::to_string(20 + i) + "\n";
    EXPECT_EQ(campaign, readFile("save/XYZMain_Campaign.cap"));

    // Memory is wiped before the load, so every field that matches afterwards must have come from
    // the files.
    freshStart();
    gMainCampaign.current = 6;  // not part of the save: the load keeps it
    // The setting is set to 1 against the saved mode 0, so the check at the end shows that the
    // load sets it.
    gSettings.campaignMode = 1;
    int result = -1;
    expectMessage("Loaded save.", [&] { result = loadSavedGame("XYZ.sav"); });
    EXPECT_EQ(1, result);
    EXPECT_EQ(savedProfile, describe(gProfile));
    EXPECT_EQ(&gMainCampaign, gProfile.campaign);
    // current is not in the file and the load keeps 6, so it is set back to 0 before the whole
    // campaign is compared with its description from before the save.
    gMainCampaign.current = 0;
    EXPECT_EQ(savedCampaign, describe(gMainCampaign));
    EXPECT_EQ(0, gSettings.campaignMode) << "the setting follows the loaded profile";
}

TEST_F(Saves, SavingAgainReplacesTheOldFiles) {
    expectMessage("Game saved.", [] { saveGame(); });
    gProfile.points = 5;
    gMainCampaign.unlocked = 1;
    expectMessage("Game saved.", [] { saveGame(); });
    EXPECT_EQ("AAA\n5\n0\n0\n0\n0\n0\n1\n0\n0\n0\n0\n0\n1\n", readFile("save/AAA.sav"));
    // The second save's values (points 5, unlocked 1) are what is on disk, with nothing left from
    // the first save.
    EXPECT_EQ("1 0\n0\n0\n" + zeroSlots(9), readFile("save/AAAMain_Campaign.cap"));
    EXPECT_EQ(2u, folderContents("save").size());
}

namespace {

enum Obstacle {
    NO_OBSTACLE,
    SAVE_IS_FOLDER,       // the named save is a folder
};

// Each row is one refused load. The campaign file is always written, so a row fails in the profile
// read or the campaign read, depending on which file is damaged.
struct RefusedLoad {
    const char *name;
    std::string fileName;  // given to the loader
    const char *profile;   // written as save/<fileName>; nullptr: none
    std::string campaign;  // written as save/ABCMain_Campaign.cap
    Obstacle obstacle;
    std::string message;
};


}  // namespace

TEST_F(Saves, DamagedOrHostileFilesLeaveProfileCampaignAndFilesAsTheyWere) {
    // 250 letters plus ".sav" is 254 characters, inside a single file-name limit. The file is
    // really written, yet the loader reports it as not found, so the path is refused before
    // anything is opened.
    const std::string longName = std::string(250, 'a') + ".sav";  // fits a folder, not the path
    const std::string badName = numbersAfterName("../");
    const std::string slashName = numbersAfterName("AB/");
    const std::string shortName = numbersAfterName("AB");
    // A long name is cut to its first three letters (see the long-name test), so this one is
    // judged as "../" as well.
    const std::string escapingName = numbersAfterName("../../../../../../tmp/x");
    const std::string dotName = numbersAfterName("A.B");
    // Among the campaign rows, "number missing" drops the last wins value, and 4294967296 is 2^32,
    // one more than any 32-bit unsigned number.
    const RefusedLoad cases[] = {
        {"no such file", "NOPE.sav", nullptr, ABC_CAMPAIGN, NO_OBSTACLE, "Could not find save (NOPE.sav)."},
        {"a folder named x.sav", "x.sav", nullptr, ABC_CAMPAIGN, SAVE_IS_FOLDER, "Could not find save (x.sav)."},
        {"path too long to build", longName, ABC_PROFILE.c_str(), ABC_CAMPAIGN, NO_OBSTACLE,
         "Could not find save (" + longName + ")."},
        {"empty file", "e.sav", "", ABC_CAMPAIGN, NO_OBSTACLE, "Could not read save (e.sav)."},
        {"name only", "e.sav", "ABC\n", ABC_CAMPAIGN, NO_OBSTACLE, "Could not read save (e.sav)."},
        {"last number missing", "e.sav", "ABC\n7\n1\n2\n3\n4\n5\n1\n100\n20\n3\n1\n600\n", ABC_CAMPAIGN, NO_OBSTACLE,
         "Could not read save (e.sav)."},
        {"letters for points", "e.sav", "ABC\nlots\n1\n2\n3\n4\n5\n1\n100\n20\n3\n1\n600\n0\n", ABC_CAMPAIGN,
         NO_OBSTACLE, "Could not read save (e.sav)."},
        {"points beyond 32 bits", "e.sav", "ABC\n99999999999\n1\n2\n3\n4\n5\n1\n100\n20\n3\n1\n600\n0\n",
         ABC_CAMPAIGN, NO_OBSTACLE, "Could not read save (e.sav)."},
        {"name ../", "e.sav", badName.c_str(), ABC_CAMPAIGN, NO_OBSTACLE, "Bad name in save (e.sav)."},
        {"name with a slash", "e.sav", slashName.c_str(), ABC_CAMPAIGN, NO_OBSTACLE, "Bad name in save (e.sav)."},
        {"long name leaving the folder", "e.sav", escapingName.c_str(), ABC_CAMPAIGN, NO_OBSTACLE,
         "Bad name in save (e.sav)."},
        {"name with a dot", "e.sav", dotName.c_str(), ABC_CAMPAIGN, NO_OBSTACLE, "Bad name in save (e.sav)."},
        {"two-letter name", "e.sav", shortName.c_str(), ABC_CAMPAIGN, NO_OBSTACLE, "Bad name in save (e.sav)."},
        {"campaign file empty", "ABC.sav", ABC_PROFILE.c_str(), "", NO_OBSTACLE, "Could not read campaign to load."},
        {"campaign number missing", "ABC.sav", ABC_PROFILE.c_str(), "2 1\n3\n2\n" + zeroSlots(8) + "0\n0\n",
         NO_OBSTACLE, "Could not read campaign to load."},
        {"letters in the campaign", "ABC.sav", ABC_PROFILE.c_str(), "2 1\nthree\n2\n" + zeroSlots(9), NO_OBSTACLE,
         "Could not read campaign to load."},
        {"campaign number beyond 32 bits", "ABC.sav", ABC_PROFILE.c_str(),
         "2 1\n3\n2\n" + zeroSlots(8) + "0\n0\n4294967296\n", NO_OBSTACLE, "Could not read campaign to load."},
    };
    for (const RefusedLoad &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own temporary directory, so the files of one row never leak into the
        // next.
        TempDir caseDir;
        mkdir("save", 0755);
        // State is reset and then pushed away from the defaults for every row. A load that
        // half-applied itself would then leave a visible difference.
        freshStart();
        playedForAWhile();
        if (c.profile) writeFile("save/" + c.fileName, c.profile);
        // This folder takes the place where the profile file would be. Opening it as a save must
        // fail the same way as a missing file.
        if (c.obstacle == SAVE_IS_FOLDER) mkdir(("save/" + c.fileName).c_str(), 0755);
        // The campaign file is written even for rows that fail on the profile. This shows that a
        // refused profile read does not touch the campaign file.
        writeFile(ABC_CAMPAIGN_FILE, c.campaign);
        const std::string profileBefore = describe(gProfile);
        const std::string campaignBefore = describe(gMainCampaign);
        // The listing is taken from the whole working directory, so any file the load creates or
        // removes, inside or outside save/, is caught.
        const auto filesBefore = folderContents(".");

        int result = -1;
        expectMessage(c.message.c_str(), [&] { result = loadSavedGame(c.fileName.c_str()); });
        // A refused load returns 0 and must leave the profile, the campaign, the campaign-mode
        // setting and the files exactly as they were.
        EXPECT_EQ(0, result);
        EXPECT_EQ(profileBefore, describe(gProfile));
        EXPECT_EQ(campaignBefore, describe(gMainCampaign));
        EXPECT_EQ(1, gSettings.campaignMode);
        EXPECT_EQ(filesBefore, folderContents("."));
    }
}

TEST_F(Saves, MissingCampaignFileTakesTheProfileWithoutCampaignMode) {
    playedForAWhile();
    // The last number (campaign mode) is 1 here, yet the profile comes back with mode 0 because
    // its campaign file is missing.
    writeFile("save/ABC.sav", "ABC\n7\n1\n2\n3\n4\n5\n1\n100\n20\n3\n1\n600\n1\n");
    const std::string campaignBefore = describe(gMainCampaign);
    int result = -1;
    expectMessage("Could not find campaign to load.", [&] { result = loadSavedGame("ABC.sav"); });
    // The load returns 0 but still takes the profile, pointing at Main_Campaign. Only the campaign
    // itself and the setting stay untouched.
    EXPECT_EQ(0, result);
    EXPECT_EQ("name ABC points 7 upgrades 1 2 3 4 5 campaign Main_Campaign bullets 100 units 20 won 3 lost 1 "
              "seconds 600 mode 0",
              describe(gProfile));
    EXPECT_EQ(campaignBefore, describe(gMainCampaign));
    EXPECT_EQ(1, gSettings.campaignMode) << "only a complete load sets the campaign-mode setting";
}

TEST_F(Saves, LongNameKeepsItsFirstThreeLettersAndTheNumbersAfterIt) {
    // The numbers are separated by spaces, not newlines, and the name is ten letters. The load
    // still succeeds, keeps "ABC", and finds ABCMain_Campaign.cap from the shortened name.
    writeFile("save/long.sav", "ABCDEFGHIJ 7 1 2 3 4 5 1 100 20 3 1 600 0");
    writeFile(ABC_CAMPAIGN_FILE, ABC_CAMPAIGN);
    int result = -1;
    expectMessage("Loaded save.", [&] { result = loadSavedGame("long.sav"); });
    EXPECT_EQ(1, result);
    EXPECT_EQ("name ABC points 7 upgrades 1 2 3 4 5 campaign Main_Campaign bullets 100 units 20 won 3 lost 1 "
              "seconds 600 mode 0",
              describe(gProfile));
    EXPECT_EQ(2, gMainCampaign.unlocked);
    EXPECT_EQ(3, gMainCampaign.plays[0]);
    EXPECT_EQ(4, gMainCampaign.plays[1]);
}

TEST_F(Saves, OnlyTheSelectedCampaignIdChoosesTheCampaign) {
    // A campaign the profile already points at, to see whether the load moves the pointer.
    static Campaign other;
    struct Case {
        const char *name;
        int id;
        Campaign *expected;
        const char *campaignFile;
    };
    const Case cases[] = {
        {"selected id", 1, &gMainCampaign, "save/ABCMain_Campaign.cap"},
        {"unknown id", 2, &other, "save/ABCOther_Campaign.cap"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        mkdir("save", 0755);
        // main is set up again for each case so that its unlocked index starts from the default,
        // not from the previous case's 6.
        initMainCampaign();
        // The other campaign is a copy of main with a new name and id 2, so only the name and id
        // tell the two apart.
        other = gMainCampaign;
        snprintf(other.name, sizeof other.name, "Other_Campaign");
        other.id = 2;
        gProfile.campaign = &other;
        // The eighth number is the campaign id. Id 1 switches the pointer to the main campaign. Id
        // 2 leaves it on the other campaign, even though that campaign's id is also 2.
        writeFile("save/ABC.sav", "ABC 7 1 2 3 4 5 " + std::to_string(c.id) + " 100 20 3 1 600 1");
        // "6" is the unlocked index. Ten zero slots then supply completed[0] and the other 29
        // numbers (31 values for 10 slots).
        writeFile(c.campaignFile, "6 " + zeroSlots(CAMPAIGN_MAX_LEVELS));
        int result = -1;
        expectMessage("Loaded save.", [&] { result = loadSavedGame("ABC.sav"); });
        EXPECT_EQ(1, result);
        EXPECT_EQ(c.expected, gProfile.campaign);
        EXPECT_EQ(6, c.expected->unlocked) << "the campaign file is the one named after that campaign";
    }
}

// Upgrade levels are brought into 0 to 5 and the unlocked index into 0 to 8. Each change prints
// one line naming the profile, the old value and the new value: upgrades in class order first,
// then unlocked.
TEST_F(Saves, OutOfRangeLevelsAreBroughtIntoRangeWithAConsoleLine) {
    struct Case {
        const char *name;
        const char *upgrades;
        int unlocked;
        int expectedUpgrades[UPGRADE_CLASS_COUNT];
        int expectedUnlocked;
        const char *console;
    };
    const Case cases[] = {
        {"all in range", "0 5 1 2 3", 8, {0, 5, 1, 2, 3}, 8, ""},
        {"above", "9 5 6 2147483647 0", 9, {5, 5, 5, 5, 0}, 8,
         "Save of ABC: upgrade level 9 of class 0 out of range, now 5\n"
         "Save of ABC: upgrade level 6 of class 2 out of range, now 5\n"
         "Save of ABC: upgrade level 2147483647 of class 3 out of range, now 5\n"
         "Save of ABC: unlocked level 9 out of range, now 8\n"},
        {"below", "-1 0 0 0 -2147483648", -4, {0, 0, 0, 0, 0}, 0,
         "Save of ABC: upgrade level -1 of class 0 out of range, now 0\n"
         "Save of ABC: upgrade level -2147483648 of class 4 out of range, now 0\n"
         "Save of ABC: unlocked level -4 out of range, now 0\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        initMainCampaign();
        writeFile("save/ABC.sav", std::string("ABC 7 ") + c.upgrades + " 1 100 20 3 1 600 1");
        // Slot 0 is completed -1, plays 7 and wins -9. These are out of any sensible range, yet
        // the load takes them unchanged.
        writeFile(ABC_CAMPAIGN_FILE, std::to_string(c.unlocked) + " -1\n7\n-9\n" + zeroSlots(9));
        int result = -1;
        // Standard output is captured from before the load until after it, so the comparison holds
        // exactly the lines the load printed.
        testing::internal::CaptureStdout();
        expectMessage("Loaded save.", [&] { result = loadSavedGame("ABC.sav"); });
        EXPECT_EQ(c.console, testing::internal::GetCapturedStdout());
        EXPECT_EQ(1, result);
        for (int i = 0; i < UPGRADE_CLASS_COUNT; i++) EXPECT_EQ(c.expectedUpgrades[i], gProfile.upgradeLevels[i]) << i;
        EXPECT_EQ(c.expectedUnlocked, gMainCampaign.unlocked);
        // Other values are taken as they stand.
        EXPECT_EQ(-1, gMainCampaign.completed[0]);
        EXPECT_EQ(-9, gMainCampaign.wins[0]);
    }
}

TEST_F(Saves, NewGameAfterALoadResetsTheProfileButKeepsTheCampaign) {
    writeFile("save/ABC.sav", ABC_PROFILE);
    writeFile(ABC_CAMPAIGN_FILE, ABC_CAMPAIGN);
    expectMessage("Loaded save.", [] { loadSavedGame("ABC.sav"); });
    // The setting is 1 again after the load set it to 0, and the new profile's mode 1 below comes
    // from it.
    gSettings.campaignMode = 1;
    const std::string campaignBefore = describe(gMainCampaign);

    // The name: B, C, D letter by letter, then No to the tutorial.
    pushPresses({BUTTON_UP, BUTTON_B, BUTTON_RIGHT, BUTTON_UP, BUTTON_B, BUTTON_RIGHT, BUTTON_UP, BUTTON_B,
                 BUTTON_START, BUTTON_RIGHT, BUTTON_B});
    EXPECT_EQ(0, newProfile());
    // -1 means the queue is empty: no press was left over for a later dialog.
    EXPECT_EQ(-1, nextPendingPress()) << "the name and the answer took every press";
    EXPECT_EQ("name BCD points 0 upgrades 0 0 0 0 0 campaign Main_Campaign bullets 0 units 0 won 0 lost 0 "
              "seconds 0 mode 1",
              describe(gProfile));
    EXPECT_EQ(campaignBefore, describe(gMainCampaign));
    // The unlocked index 2 from ABC_CAMPAIGN is still in place, even though the profile was reset
    // to zeros.
    EXPECT_EQ(2, gMainCampaign.unlocked);
}

namespace {

const char *const NAME_PROMPT = "Enter name:   Press Start to finish";

bool samePixels(SDL_Surface *a, SDL_Surface *b) {
    // Surfaces that differ in size or bytes per pixel, or a null surface, never compare as equal.
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->BytesPerPixel != b->format->BytesPerPixel) return false;
    // Rows are compared one at a time through each surface's pitch, and only w*BytesPerPixel bytes
    // of each. Any padding at the end of a row is ignored.
    for (int y = 0; y < a->h; y++)
        if (memcmp(static_cast<Uint8 *>(a->pixels) + y * a->pitch, static_cast<Uint8 *>(b->pixels) + y * b->pitch,
                   (size_t)a->w * a->format->BytesPerPixel) != 0)
            return false;
    return true;
}
// "Play tutorial?" starts at Yes; the replace question starts at No, so B alone keeps the save.
const std::vector<int> TUTORIAL_NO = {BUTTON_RIGHT, BUTTON_B};
// Yes is to the left of No, so LEFT then B accepts the replace question.
const std::vector<int> REPLACE_YES = {BUTTON_LEFT, BUTTON_B};
const std::vector<int> REPLACE_NO = {BUTTON_B};
// This moves to Yes and back to No before pressing B, so the answer is the button selected at the
// moment of the press.
const std::vector<int> REPLACE_NO_AFTER_ALL = {BUTTON_LEFT, BUTTON_RIGHT, BUTTON_B};
const std::vector<int> NAME_XYZ = {BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN, BUTTON_B, BUTTON_RIGHT, BUTTON_UP,
                                   BUTTON_B, BUTTON_RIGHT, BUTTON_UP, BUTTON_B, BUTTON_START};

// One dialog of the new-game flow as the player meets it: the name entry (its prompt) or a
// question, and the presses that answer it.
struct NewGameDialog {
    const char *shows;
    std::vector<int> presses;
};

struct NewGame {
    const char *name;
    // An entry ending in ".sav" gets a profile named after its first three letters. Any other file
    // gets campaign contents.
    std::vector<std::string> entries;  // made under save/ first: a file, or a folder when it ends in '/'
    std::vector<NewGameDialog> dialogs;
    const char *profileName;
};

// The selected one of the two buttons, seen in a picture of the question.
bool selectedButtonIs(SDL_Surface *picture, int buttonX) {
    // The check needs the chosen button outlined and the other one not, so a picture with both or
    // neither outlined fails.
    int other = buttonX == DIALOG_YES_X ? DIALOG_NO_X : DIALOG_YES_X;
    return dialogButtonOutlined(picture, buttonX) && !dialogButtonOutlined(picture, other);
}

bool dialogShows(SDL_Surface *picture, const char *text) {
    if (!picture) return false;
    // The name prompt is drawn in a different font and at a different place from a question's
    // text, so it is looked for there.
    if (strcmp(text, NAME_PROMPT) == 0) return textDrawnAt(picture, 20, 90, text, FONT_ARIAL_11, gColorDarkGreen);
    return textDrawnAt(picture, 30, 105, text, FONT_NEUROPOL_12, gColorDarkGreen);
}

}  // namespace

TEST_F(Saves, NewGameAsksBeforeTakingANameThatHasASavedGame) {
    const NewGameDialog tutorialNo = {"Play tutorial?", TUTORIAL_NO};
    const NewGame cases[] = {
        {"a name without a save is not asked about", {"BAA.sav", "BAAMain_Campaign.cap"},
         {{NAME_PROMPT, {BUTTON_START}}, tutorialNo}, "AAA"},
        {"a campaign file alone is no saved game", {"AAAMain_Campaign.cap"},
         {{NAME_PROMPT, {BUTTON_START}}, tutorialNo}, "AAA"},
        {"a folder named like the save holds no game to replace", {"AAA.sav/"},
         {{NAME_PROMPT, {BUTTON_START}}, tutorialNo}, "AAA"},
        {"Yes takes the name", {"AAA.sav", "AAAMain_Campaign.cap"},
         {{NAME_PROMPT, {BUTTON_START}}, {"Replace saved game AAA?", REPLACE_YES}, tutorialNo}, "AAA"},
        {"B alone keeps the save: back to the name entry, and a free name goes on", {"AAA.sav", "AAAMain_Campaign.cap"},
         {{NAME_PROMPT, {BUTTON_START}}, {"Replace saved game AAA?", REPLACE_NO}, {NAME_PROMPT, NAME_XYZ}, tutorialNo},
         "XYZ"},
        {"every name with a save is asked about, again after No", {"AAA.sav", "XYZ.sav", "XYZMain_Campaign.cap"},
         {{NAME_PROMPT, {BUTTON_START}},
          {"Replace saved game AAA?", REPLACE_NO_AFTER_ALL},
          {NAME_PROMPT, {BUTTON_START}},
          {"Replace saved game AAA?", REPLACE_NO},
          {NAME_PROMPT, NAME_XYZ},
          {"Replace saved game XYZ?", REPLACE_YES},
          tutorialNo},
         "XYZ"},
    };
    // "Play tutorial?" as it shows for each name, from the first case that reached it: after a
    // replace question it must look the same, with nothing of that question under its panel.
    std::map<std::string, SDL_Surface *> tutorialScreens;
    // A known background colour fills the whole screen first. This makes leftovers from an earlier
    // panel show up as pixel differences.
    const SDL_Color background = {40, 60, 80, 0};
    for (const NewGame &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        mkdir("save", 0755);
        strcpy(gNameBuffer, "AAA");
        for (const std::string &entry : c.entries) {
            const std::string path = "save/" + entry;
            if (entry.back() == '/') mkdir(path.c_str(), 0755);
            else if (entry.find(".sav") != std::string::npos)
                writeFile(path, numbersAfterName(entry.substr(0, 3).c_str()));
            else
                writeFile(path, ABC_CAMPAIGN);
        }
        const auto filesBefore = folderContents(".");
        SDL_FillRect(gScreen, nullptr, SDL_MapRGB(gScreen->format, background.r, background.g, background.b));

        // For each dialog, the script takes a picture, then sends that dialog's presses, then
        // waits. The flow is driven by newProfile below.
        scriptStart();
        for (size_t i = 0; i < c.dialogs.size(); i++) {
            scriptShot("dialog_" + std::to_string(i));
            scriptTaps(c.dialogs[i].presses);
            scriptGap();  // a question takes every event pending with its answer
        }
        EXPECT_EQ(0, newProfile());
        // Steps left over mean the flow finished while the script still expected a dialog.
        EXPECT_EQ(0, scriptStepsLeft()) << "the flow ended before its last dialog";
        for (size_t i = 0; i < c.dialogs.size(); i++)
            EXPECT_TRUE(dialogShows(scriptPicture("dialog_" + std::to_string(i)), c.dialogs[i].shows))
                << "dialog " << i << ": " << c.dialogs[i].shows;
        // After No the name entry comes back as it first opened (the name shown is the same),
        // not over the question, whose words would show through its panel.
        for (size_t i = 1; i < c.dialogs.size(); i++) {
            // Only later name-entry pictures are compared, each against the first one, dialog_0.
            if (c.dialogs[i].shows != std::string(NAME_PROMPT)) continue;
            EXPECT_TRUE(samePixels(scriptPicture("dialog_0"), scriptPicture("dialog_" + std::to_string(i))))
                << "dialog " << i << " is not the first name entry again";
        }
        for (size_t i = 0; i < c.dialogs.size(); i++) {
            SDL_Surface *picture = scriptPicture("dialog_" + std::to_string(i));
            // The first 7 characters are the word "Replace", so every replace question is checked,
            // whatever the name.
            if (strncmp(c.dialogs[i].shows, "Replace", 7) == 0) {
                EXPECT_TRUE(selectedButtonIs(picture, DIALOG_NO_X)) << "the replace question starts at No";
            }
            if (c.dialogs[i].shows != std::string("Play tutorial?") || !picture) continue;
            EXPECT_TRUE(selectedButtonIs(picture, DIALOG_YES_X)) << "the tutorial question starts at Yes";
            // The map slot is taken by reference. The first picture for a name is stored as a
            // copy, and later ones are compared against that copy. The copies are freed after the
            // loop.
            SDL_Surface *&first = tutorialScreens[c.profileName];
            if (!first) {
                first = SDL_ConvertSurface(picture, picture->format, 0);
            } else {
                EXPECT_TRUE(samePixels(first, picture))
                    << "\"Play tutorial?\" is not drawn as it is for " << c.profileName << " without a saved game";
            }
        }
        scriptStop();
        // The profile ends up named after the last name entered: AAA when it was kept or replaced,
        // XYZ after a No followed by the new name.
        EXPECT_STREQ(c.profileName, gProfile.name);
        EXPECT_EQ(filesBefore, folderContents(".")) << "the question touches no file";
    }
    // Two entries, one for AAA and one for XYZ, show that both names reached the tutorial
    // question.
    EXPECT_EQ(2u, tutorialScreens.size());
    for (auto &entry : tutorialScreens) SDL_FreeSurface(entry.second);
}

namespace {

enum SaveObstacle {
    NO_SAVE_FOLDER,
    PROFILE_TEMP_TAKEN,      // a folder where the profile's temporary file would go
    CAMPAIGN_TEMP_TAKEN,     // a folder where the campaign's temporary file would go
    OLD_PROFILE_IS_FOLDER,
    OLD_CAMPAIGN_IS_FOLDER,
    UNSAFE_NAME,
    READ_ONLY_FOLDER,
    READ_ONLY_OLD_PROFILE,
    READ_ONLY_OLD_CAMPAIGN,
};

struct FailedSave {
    const char *name;
    std::vector<SaveObstacle> obstacles;
    const char *message;
};

}  // namespace

TEST_F(Saves, SaveThatFailsPartWayKeepsTheOldFiles) {
    const FailedSave cases[] = {
        {"no save folder", {NO_SAVE_FOLDER}, "Error could not save game."},
        {"profile's temporary file blocked", {PROFILE_TEMP_TAKEN}, "Error could not save game."},
        {"campaign's temporary file blocked", {CAMPAIGN_TEMP_TAKEN}, "Error could not save campaign."},
        {"old profile is a folder", {OLD_PROFILE_IS_FOLDER}, "Error could not save game."},
        {"old campaign file is a folder", {OLD_CAMPAIGN_IS_FOLDER}, "Error could not save campaign."},
        {"unsafe name in memory", {UNSAFE_NAME}, "Error could not save game."},
        {"folder that cannot be written", {READ_ONLY_FOLDER}, "Error could not save game."},
        {"read-only old profile", {READ_ONLY_OLD_PROFILE}, "Error could not save game."},
        {"read-only old campaign file", {READ_ONLY_OLD_CAMPAIGN}, "Error could not save campaign."},
        // The profile file is looked at first, so the game, not the campaign, is what failed.
        {"read-only old profile and no room for the campaign file", {READ_ONLY_OLD_PROFILE, CAMPAIGN_TEMP_TAKEN},
         "Error could not save game."},
    };
    for (const FailedSave &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        // Running as nobody makes file modes apply. Root could write the read-only files, as the
        // root test below shows.
        Unprivileged asNobody;
        mkdir("save", 0755);
        writeFile("save/ABC.sav", ABC_PROFILE);
        writeFile(ABC_CAMPAIGN_FILE, ABC_CAMPAIGN);
        freshStart();
        // The name ABC makes the save aim at the two files just written, so a failure would have
        // to leave those old files in place.
        snprintf(gProfile.name, sizeof gProfile.name, "ABC");
        // Values different from the files on disk would show up if either file had been
        // overwritten.
        gProfile.points = 99;
        gMainCampaign.unlocked = 5;
        for (SaveObstacle obstacle : c.obstacles) {
            switch (obstacle) {
            case NO_SAVE_FOLDER:
                std::filesystem::remove_all("save");
                break;
            case PROFILE_TEMP_TAKEN:
                // The profile's temporary name replaces the dot with an underscore and adds
                // ".tmp". A folder there makes creating it fail.
                mkdir("save/ABC_sav.tmp", 0755);
                break;
            case CAMPAIGN_TEMP_TAKEN:
                mkdir("save/ABCMain_Campaign_cap.tmp", 0755);
                break;
            case OLD_PROFILE_IS_FOLDER:
                remove("save/ABC.sav");
                mkdir("save/ABC.sav", 0755);
                break;
            case OLD_CAMPAIGN_IS_FOLDER:
                remove(ABC_CAMPAIGN_FILE);
                mkdir(ABC_CAMPAIGN_FILE, 0755);
                break;
            case UNSAFE_NAME:
                // "../" as the name would point the save's path out of the folder. The save must
                // refuse it with the game error.
                snprintf(gProfile.name, sizeof gProfile.name, "../");
                break;
            case READ_ONLY_FOLDER:
                // 0555 stops files in the folder from being created or renamed, while they can
                // still be listed.
                chmod("save", 0555);
                break;
            case READ_ONLY_OLD_PROFILE:
                chmod("save/ABC.sav", 0444);
                break;
            case READ_ONLY_OLD_CAMPAIGN:
                chmod(ABC_CAMPAIGN_FILE, 0444);
                break;
            }
        }
        const auto filesBefore = folderContents(".");
        expectMessage(c.message, [] { saveGame(); });
        // Nothing on disk changes: no temporary file is left and neither old file is replaced,
        // even when the profile could have been written.
        EXPECT_EQ(filesBefore, folderContents("."));
    }
}

// Root may write any file whatever its mode, so for root a read-only campaign file can still be
// created: the save replaces it as it would any other (the table above runs as nobody).
TEST_F(Saves, RootReplacesAReadOnlyCampaignFile) {
    // Only root sees this behaviour, since as nobody the same setup fails in the table above.
    if (geteuid() != 0) GTEST_SKIP() << "only root may write a read-only file";
    writeFile("save/ABC.sav", ABC_PROFILE);
    writeFile(ABC_CAMPAIGN_FILE, ABC_CAMPAIGN);
    chmod(ABC_CAMPAIGN_FILE, 0444);
    snprintf(gProfile.name, sizeof gProfile.name, "ABC");
    expectMessage("Game saved.", [] { saveGame(); });
    // The profile written is the fresh profile under the name ABC: zeros, campaign id 1 and mode
    // 1.
    EXPECT_EQ("ABC\n0\n0\n0\n0\n0\n0\n1\n0\n0\n0\n0\n0\n1\n", readFile("save/ABC.sav"));
    EXPECT_EQ("0 0\n0\n0\n" + zeroSlots(9), readFile(ABC_CAMPAIGN_FILE));
}

// In a shared folder (sticky bit) another user's campaign file may be writable by everyone and
// still not be renamed over by us: the save must see that before it replaces the profile.
TEST_F(Saves, CampaignFileOnlyItsOwnerMayReplaceKeepsBothOldFiles) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give the two files different owners";
    const uid_t NOBODY = 65534;
    // 01777 lets everyone create files in the folder, but with the sticky bit only a file's owner
    // may rename it or remove it there.
    chmod("save", 01777);
    writeFile("save/ABC.sav", ABC_PROFILE);
    // The profile is handed to nobody, so nobody could replace it. The campaign file stays root's.
    ASSERT_EQ(0, chown("save/ABC.sav", NOBODY, NOBODY));
    writeFile(ABC_CAMPAIGN_FILE, ABC_CAMPAIGN);
    // The campaign file is writable by everyone, yet nobody still cannot rename over it because of
    // the sticky bit.
    chmod(ABC_CAMPAIGN_FILE, 0666);
    snprintf(gProfile.name, sizeof gProfile.name, "ABC");
    gProfile.points = 99;
    Unprivileged asNobody;
    const auto filesBefore = folderContents(".");
    // The campaign error is reported, and the profile that nobody could have replaced is kept too.
    expectMessage("Error could not save campaign.", [] { saveGame(); });
    EXPECT_EQ(filesBefore, folderContents("."));
}
