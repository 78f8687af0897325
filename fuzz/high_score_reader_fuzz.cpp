// Fuzzes the high-score table reader and the lines the high-score screen shows from it.
#include <cstring>

#include "game/high_scores.h"
#include "save_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    enterSaveScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    writeInput("save/hScore.dat", data, size);
    // Entries are reset before every load, so what the checks below see comes from this input and
    // not from the one before it.
    for (HighScoreEntry &entry : gHighScores) {
        memcpy(entry.name, "AAA", sizeof entry.name);
        entry.score = 0;
    }
    loadOrCreateHighScores();
    // Each name must end inside its array, each line must exist and fit gHighScoreLine with its
    // terminator, and index HIGH_SCORE_COUNT must give no line at all.
    for (unsigned int i = 0; i < (unsigned int)HIGH_SCORE_COUNT; i++) {
        if (memchr(gHighScores[i].name, '\0', sizeof gHighScores[i].name) == nullptr) __builtin_trap();
        const char *line = formatHighScoreLine(i);
        if (!line || strlen(line) >= sizeof gHighScoreLine) __builtin_trap();
    }
    if (formatHighScoreLine(HIGH_SCORE_COUNT)) __builtin_trap();
    return 0;
}
