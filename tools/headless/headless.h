// What the headless tools share: the game started without a display or sound card, on the
// simulated clock, with both teams played by the team AI, and closed again without touching the
// player's settings file.
#pragma once

struct HeadlessOptions {
    const char *gameDir;  // the game folder to run in
    int present;          // 1: open a real window and present every frame
    int cheat;            // the "Cheat:" setting for the player's tank
    int difficulty;       // the "Difficulty:" setting
    const int *upgrades;  // five profile upgrade levels, or NULL for none
};

// 0 when the game is up: settings, platform, every asset; frames of 16 ms on the simulated clock.
int startHeadless(const HeadlessOptions &options);

// Frees everything start-up loaded and closes the platform (no settings are written).
void closeHeadless();

// Every world list and per-level surface that is still there after a teardown, one console
// line each; the number of them.
int reportLeftovers();
