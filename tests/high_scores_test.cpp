// The final score, the five-entry table and its file "./save/hScore.dat".
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/high_scores.h"
#include "save_fixture.h"

namespace {

struct Entry {
    std::string name;
    unsigned int score;
    bool operator==(const Entry &other) const { return name == other.name && score == other.score; }
};

// Lets gtest print an Entry, and so a whole vector of them, when a table comparison fails.
std::ostream &operator<<(std::ostream &out, const Entry &entry) { return out << entry.name << " " << entry.score; }

// Overwrites gHighScores from entries, which must hold at least HIGH_SCORE_COUNT items; snprintf
// cuts each name to the name buffer and always terminates it.
void setTable(const std::vector<Entry> &entries) {
    for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
        snprintf(gHighScores[i].name, sizeof gHighScores[i].name, "%s", entries[i].name.c_str());
        gHighScores[i].score = entries[i].score;
    }
}

// Reads gHighScores back in table order, so a whole table compares against an expected vector with
// one EXPECT_EQ.
std::vector<Entry> table() {
    std::vector<Entry> entries;
    for (const HighScoreEntry &entry : gHighScores) entries.push_back({entry.name, entry.score});
    return entries;
}

// FRESH is the table every HighScores test starts from and the one the loader makes when it has
// none; STEPS is a full table with distinct, falling scores.
const std::vector<Entry> FRESH = {{"AAA", 0}, {"AAA", 0}, {"AAA", 0}, {"AAA", 0}, {"AAA", 0}};
const std::vector<Entry> STEPS = {{"ANN", 500}, {"BOB", 400}, {"CAT", 300}, {"DAN", 200}, {"EVE", 100}};

// Builds the text the table file is expected to hold: a name line then a score line per entry,
// with the score printed as a signed int, so 4294967295 becomes "-1".
std::string fileOf(const std::vector<Entry> &entries) {
    std::string text;
    for (const Entry &entry : entries) text += entry.name + "\n" + std::to_string((int)entry.score) + "\n";
    return text;
}

const char *const TABLE_FILE = "save/hScore.dat";

class HighScores : public SaveFolderTest {
protected:
    // The base setup runs first, then the table is reset so no test sees entries left by another.
    void SetUp() override {
        SaveFolderTest::SetUp();
        setTable(FRESH);
    }
};

}  // namespace

TEST(FinalScore, AddsTimeWinsAndUnitsInSinglePrecision) {
    struct Case {
        const char *name;
        unsigned int seconds, won, played, units;
        unsigned int score;
    };
    // The cases fit 10000 / seconds + 5000 * won / played + 5 * units in float, truncated: 600 s
    // with 3 of 4 won and 50 units gives 16.67 + 3750 + 250 = 4016. Zero seconds or zero won gives
    // 0, zero played drops the win part (100 + 35 = 135), 4000015000 rounds to the float
    // 4000015104, and a sum past 32 bits gives the largest score.
    const Case cases[] = {
        {"three of four won in ten minutes", 600, 3, 4, 50, 4016},  // 16.67 + 3750 + 250
        {"all won in one second", 1, 1, 1, 0, 15000},
        {"two hours, half won", 7200, 5, 10, 1000, 7501},
        {"no time played", 0, 3, 4, 50, 0},
        {"nothing won, however long", 36000, 0, 12, 400, 0},
        {"nothing at all", 0, 0, 0, 0, 0},
        {"played wrapped to zero: no win part", 100, 1, 0, 7, 135},
        {"large total rounds to a float", 1, 1, 1, 800000000, 4000015104u},
        {"beyond 32 bits is the largest score", 1, 1, 1, 4294967295u, 4294967295u},
        {"more won than played", 10, 8, 2, 0, 21000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.score, computeFinalScore(c.seconds, c.won, c.played, c.units));
    }
}

TEST_F(HighScores, InsertPlacesTheCandidateBelowEqualScoresAndWritesTheTable) {
    struct Case {
        const char *name;
        std::vector<Entry> before;
        Entry candidate;
        std::vector<Entry> after;  // empty: the candidate does not enter
    };
    const Case cases[] = {
        {"zero never enters", FRESH, {"ZED", 0}, {}},
        {"one enters a fresh table at the top", FRESH, {"ONE", 1},
         {{"ONE", 1}, {"AAA", 0}, {"AAA", 0}, {"AAA", 0}, {"AAA", 0}}},
        {"a tie goes below the equal score", STEPS, {"NEW", 300},
         {{"ANN", 500}, {"BOB", 400}, {"CAT", 300}, {"NEW", 300}, {"DAN", 200}}},
        {"beating only the last replaces it", STEPS, {"NEW", 150},
         {{"ANN", 500}, {"BOB", 400}, {"CAT", 300}, {"DAN", 200}, {"NEW", 150}}},
        {"equal to the last does not enter", STEPS, {"NEW", 100}, {}},
        {"a new best pushes the fifth out", STEPS, {"TOP", 501},
         {{"TOP", 501}, {"ANN", 500}, {"BOB", 400}, {"CAT", 300}, {"DAN", 200}}},
        {"scores compare unsigned", STEPS, {"BIG", 3000000000u},
         {{"BIG", 3000000000u}, {"ANN", 500}, {"BOB", 400}, {"CAT", 300}, {"DAN", 200}}},
        {"a full table of equals keeps out an equal", {{"ANN", 7}, {"BOB", 7}, {"CAT", 7}, {"DAN", 7}, {"EVE", 7}},
         {"NEW", 7}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed first, so the "nothing is written" check sees only what this case's
        // insert did.
        remove(TABLE_FILE);
        setTable(c.before);
        // Zero-initialised, so the name stays terminated and no field holds stale bytes.
        HighScoreEntry candidate = {};
        snprintf(candidate.name, sizeof candidate.name, "%s", c.candidate.name.c_str());
        candidate.score = c.candidate.score;
        // An empty after list means the candidate must not enter: no message, an unchanged table
        // and no file.
        if (c.after.empty()) {
            expectNoMessage([&] { insertHighScore(&candidate); });
            EXPECT_EQ(c.before, table());
            EXPECT_FALSE(std::filesystem::exists(TABLE_FILE)) << "nothing is written";
        } else {
            // A candidate that enters both announces itself and writes the whole new table to the
            // file.
            expectMessage("New Highscore !", [&] { insertHighScore(&candidate); });
            EXPECT_EQ(c.after, table());
            EXPECT_EQ(fileOf(c.after), readFile(TABLE_FILE));
        }
    }
}

TEST_F(HighScores, TableThatCannotBeWrittenIsStillUpdatedAndAnnounced) {
    struct Case {
        const char *name;
        bool noFolder;
    };
    // Two ways to make the save fail: no save folder at all, or a folder standing where the
    // temporary file would go, next to an existing table.
    for (const Case &c : {Case{"no save folder", true}, Case{"temporary file blocked", false}}) {
        SCOPED_TRACE(c.name);
        // Each case runs in its own directory, so the two setups do not mix.
        TempDir caseDir;
        if (!c.noFolder) {
            mkdir("save", 0755);
            writeFile(TABLE_FILE, fileOf(STEPS));
            mkdir("save/hScore_dat.tmp", 0755);
        }
        setTable(STEPS);
        // Snapshot of the tree before the insert; equality afterwards shows nothing was created,
        // removed or replaced.
        const auto filesBefore = folderContents(".");
        HighScoreEntry candidate = {"NEW", 450};
        expectMessage("New Highscore !", [&] { insertHighScore(&candidate); });
        // 450 goes between 500 and 400, and EVE, the fifth, is pushed out even though nothing
        // reaches the disk.
        EXPECT_EQ((std::vector<Entry>{{"ANN", 500}, {"NEW", 450}, {"BOB", 400}, {"CAT", 300}, {"DAN", 200}}), table());
        EXPECT_EQ(filesBefore, folderContents(".")) << "the old table is kept on disk";
    }
}

TEST_F(HighScores, SavedTableReadsBackTheSameIncludingScoresAboveTwoToThe31) {
    const std::vector<Entry> saved = {{"ANN", 4294967295u}, {"BOB", 2147483648u}, {"CAT", 77}, {"DAN", 1}, {"EVE", 0}};
    setTable(saved);
    saveHighScores();
    // Scores above 2^31 are written as signed ints, and the load reads those bits back as the same
    // unsigned scores.
    EXPECT_EQ("ANN\n-1\nBOB\n-2147483648\nCAT\n77\nDAN\n1\nEVE\n0\n", readFile(TABLE_FILE));
    // Only hScore.dat remains in the folder, so no temporary file used while saving is left.
    EXPECT_EQ(1u, folderContents("save").size()) << "no temporary file is left behind";
    setTable(FRESH);
    expectNoMessage([] { loadHighScores(); });
    EXPECT_EQ(saved, table());
    // The display line prints the score signed as well.
    EXPECT_STREQ("1: ANN - -1", formatHighScoreLine(0));
}

TEST_F(HighScores, LoadHighScoresTellsWhenTheTableIsMissing) {
    setTable(STEPS);
    // Without a file the load shows a message and leaves the table as it was.
    expectMessage("Could not find high score table.", [] { loadHighScores(); });
    EXPECT_EQ(STEPS, table());
}

TEST_F(HighScores, StartUpReadsADamagedTableAsFarAsItGoes) {
    struct Case {
        const char *name;
        const char *file;  // nullptr: no file
        std::vector<Entry> after;
        const char *fileAfter;  // nullptr: as before
    };
    const std::string fresh = fileOf(FRESH);
    const Case cases[] = {
        {"no file creates a fresh one", nullptr, FRESH, fresh.c_str()},
        {"complete table", "ANN 9\nBOB 8\nCAT 7\nDAN 6\nEVE 5\n",
         {{"ANN", 9}, {"BOB", 8}, {"CAT", 7}, {"DAN", 6}, {"EVE", 5}}, nullptr},
        {"empty file", "", STEPS, nullptr},
        {"short file", "ZOE\n7\nYAN\n", {{"ZOE", 7}, {"YAN", 400}, {"CAT", 300}, {"DAN", 200}, {"EVE", 100}}, nullptr},
        {"long name keeps three letters", "ABCDEFGHIJKLMNOP 12 QRS 3",
         {{"ABC", 12}, {"QRS", 3}, {"CAT", 300}, {"DAN", 200}, {"EVE", 100}}, nullptr},
        {"letters for a score stop there", "ZOE x YAN 5",
         {{"ZOE", 500}, {"BOB", 400}, {"CAT", 300}, {"DAN", 200}, {"EVE", 100}}, nullptr},
        {"score beyond 32 bits stops there", "ZOE 99999999999 YAN 5",
         {{"ZOE", 500}, {"BOB", 400}, {"CAT", 300}, {"DAN", 200}, {"EVE", 100}}, nullptr},
        {"negative score keeps its bits", "ZOE -2",
         {{"ZOE", 4294967294u}, {"BOB", 400}, {"CAT", 300}, {"DAN", 200}, {"EVE", 100}}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        remove(TABLE_FILE);
        // A nullptr file means the case starts with no table file at all.
        if (c.file) writeFile(TABLE_FILE, c.file);
        // STEPS goes in first, so every entry the file does not supply shows as the STEPS entry at
        // that place.
        setTable(STEPS);
        // The loader reads whitespace-separated name and score tokens and stops at the first that
        // fails, keeping what it read: "ZOE x" keeps the name ZOE but the old score 500. Names
        // keep three letters and the rest of the token is skipped. Only a missing file is
        // replaced, by a fresh table.
        expectNoMessage([] { loadOrCreateHighScores(); });
        EXPECT_EQ(c.after, table());
        // The file is left untouched unless it was missing.
        EXPECT_EQ(c.fileAfter ? c.fileAfter : c.file, readFile(TABLE_FILE));
    }
}

TEST_F(HighScores, StartUpGoesOnInMemoryWhenTheTableCannotBeReadOrMade) {
    struct Case {
        const char *name;
        bool noFolder;
    };
    // A directory named hScore.dat can neither be read as the table nor replaced by one.
    for (const Case &c : {Case{"no save folder", true}, Case{"a folder named hScore.dat", false}}) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        if (!c.noFolder) {
            mkdir("save", 0755);
            mkdir(TABLE_FILE, 0755);
        }
        setTable(STEPS);
        const auto filesBefore = folderContents(".");
        // Stdout is captured only to keep the loader's printed output out of the test log.
        testing::internal::CaptureStdout();
        expectNoMessage([] { loadOrCreateHighScores(); });
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(FRESH, table()) << "the game goes on with a fresh table in memory";
        EXPECT_EQ(filesBefore, folderContents("."));
    }
}

TEST_F(HighScores, LinesNumberTheEntriesFromOne) {
    setTable({{"ANN", 500}, {"BOB", 400}, {"CAT", 300}, {"DAN", 200}, {"EVE", 3000000000u}});
    EXPECT_STREQ("1: ANN - 500", formatHighScoreLine(0));
    // 3000000000 prints signed: 3000000000 - 4294967296 = -1294967296.
    EXPECT_STREQ("5: EVE - -1294967296", formatHighScoreLine(4));
    // Every call returns the same buffer, so a line stays valid only until the next call.
    EXPECT_EQ(gHighScoreLine, formatHighScoreLine(1)) << "one shared buffer";
    EXPECT_STREQ("2: BOB - 400", gHighScoreLine);
    EXPECT_EQ(nullptr, formatHighScoreLine(5));
    // (unsigned)-1 is the largest index, and it is refused like 5.
    EXPECT_EQ(nullptr, formatHighScoreLine((unsigned int)-1));
    EXPECT_STREQ("2: BOB - 400", gHighScoreLine) << "nothing written for an index out of range";
    setTable(FRESH);
    EXPECT_STREQ("1: AAA - 0", formatHighScoreLine(0));
}
