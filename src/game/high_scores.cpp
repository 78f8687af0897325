// The final score of a whole game and the five best in "./save/hScore.dat".
#include "game/high_scores.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/save_files.h"
#include "menus/dialogs.h"
#include "shell/tokens.h"

HighScoreEntry gHighScores[HIGH_SCORE_COUNT] = {
    {"AAA", 0}, {"AAA", 0}, {"AAA", 0}, {"AAA", 0}, {"AAA", 0},
};
char gHighScoreLine[256];

namespace {

const char *const HIGH_SCORE_FILE = "./save/hScore.dat";
const char *const FRESH_NAME = "AAA";
const double TIME_SCORE = 10000.0;       // divided by the seconds played
const float WIN_SCORE = 5000.0f;         // times the share of games won
const float UNIT_SCORE = 5.0f;           // per unit destroyed
const float SCORE_LIMIT = 4294967296.0f; // 2^32: the first score that no longer fits

void setEntry(HighScoreEntry *entry, const char *name, unsigned int score) {
    memcpy(entry->name, name, sizeof entry->name - 1);
    entry->name[sizeof entry->name - 1] = '\0';
    entry->score = score;
}

void freshTable() {
    for (HighScoreEntry &entry : gHighScores) setEntry(&entry, FRESH_NAME, 0);
}

// Read as far as the file goes: at the first entry without a name or a number the rest stay as
// they were. A name keeps its first three characters.
void readTable(FILE *file) {
    for (HighScoreEntry &entry : gHighScores) {
        char name[sizeof entry.name];
        if (!readToken(file, name, sizeof name)) return;
        memcpy(entry.name, name, sizeof name);
        // Written with "%d", so a score above 2^31 comes back negative with the same bits.
        int score;
        if (readIntStrict(file, &score) != READ_INT_OK) return;
        entry.score = (unsigned int)score;
    }
}

// Replaces the file through a temporary one, so a failed write keeps the old table.
int writeTable() {
    SaveReplacement replacement;
    if (!beginReplacement(&replacement, HIGH_SCORE_FILE)) return 0;
    for (const HighScoreEntry &entry : gHighScores)
        fprintf(replacement.file, "%.3s\n%d\n", entry.name, (int)entry.score);
    return finishWriting(&replacement) && commitReplacements(&replacement, 1);
}

}  // namespace

unsigned int computeFinalScore(unsigned int seconds, unsigned int won, unsigned int played, unsigned int units) {
    if (seconds == 0 || won == 0) return 0;
    float timePart = (float)(TIME_SCORE / seconds);
    // Totals of a loaded profile can make played wrap to 0: no share of wins can be told then.
    float winPart = played == 0 ? 0.0f : ((float)won / (float)played) * WIN_SCORE;
    float unitPart = (float)units * UNIT_SCORE;
    float score = (timePart + winPart) + unitPart;
    if (score >= SCORE_LIMIT) return 4294967295u;
    return (unsigned int)score;
}

void insertHighScore(const HighScoreEntry *candidate) {
    if (!candidate) return;
    int place = 0;
    while (place < HIGH_SCORE_COUNT && gHighScores[place].score >= candidate->score) place++;
    if (place == HIGH_SCORE_COUNT) return;
    HighScoreEntry entered;
    setEntry(&entered, candidate->name, candidate->score);
    memmove(&gHighScores[place + 1], &gHighScores[place], (HIGH_SCORE_COUNT - 1 - place) * sizeof gHighScores[0]);
    gHighScores[place] = entered;
    if (writeTable()) sync();
    else printf("Could not write %s\n", HIGH_SCORE_FILE);
    showModalMessage("New Highscore !");
}

void loadOrCreateHighScores() {
    FILE *file = openRegularFile(HIGH_SCORE_FILE);
    if (file) {
        readTable(file);
        fclose(file);
        return;
    }
    // Only a table that is not there at all is created: one that cannot be read is left alone.
    int missing = errno == ENOENT;
    freshTable();
    if (!missing) printf("Could not read %s; it is left as it is\n", HIGH_SCORE_FILE);
    else if (!writeTable()) printf("Could not write %s\n", HIGH_SCORE_FILE);
}

const char *formatHighScoreLine(unsigned int index) {
    if (index >= (unsigned int)HIGH_SCORE_COUNT) return nullptr;
    const HighScoreEntry &entry = gHighScores[index];
    snprintf(gHighScoreLine, sizeof gHighScoreLine, "%d: %.3s - %d", (int)index + 1, entry.name, (int)entry.score);
    return gHighScoreLine;
}

void loadHighScores() {
    FILE *file = openRegularFile(HIGH_SCORE_FILE);
    if (!file) {
        showModalMessage("Could not find high score table.");
        return;
    }
    readTable(file);
    fclose(file);
}

void saveHighScores() {
    if (!writeTable()) printf("Could not write %s\n", HIGH_SCORE_FILE);
}
