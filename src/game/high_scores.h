// The final score and the five-entry high-score table in "./save/hScore.dat".
#pragma once

#include <type_traits>

struct HighScoreEntry {
    char name[4];        // three letters
    unsigned int score;  // compared as unsigned
};
static_assert(std::is_trivial_v<HighScoreEntry>);

const int HIGH_SCORE_COUNT = 5;
extern HighScoreEntry gHighScores[HIGH_SCORE_COUNT];  // best first
extern char gHighScoreLine[256];

unsigned int computeFinalScore(unsigned int seconds, unsigned int won, unsigned int played, unsigned int units);

// Offers a candidate; when it enters, the table is written and "New Highscore !" shown.
void insertHighScore(const HighScoreEntry *candidate);

// Start-up: reads the table, or creates a fresh one (and its file when it can).
void loadOrCreateHighScores();

// "%d: %s - %d" for index 0 to 4 in gHighScoreLine; NULL above 4.
const char *formatHighScoreLine(unsigned int index);

// No path of the game calls these two.
void loadHighScores();
void saveHighScores();
