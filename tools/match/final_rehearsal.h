// A rehearsal of the final survival level for the match runner: the level is played under the
// final level's rules (growing waves of enemy tanks around the player's start, regeneration, eight
// automatic shots, bouncing bullets) to measure how long a player's tank lasts. The game's own
// final level has a loop of its own; this follows its rules to give the balance numbers.
#pragma once

struct RehearsalResult {
    double seconds = 0;       // game seconds played
    bool died = false;        // the tank fell after the statistics boxes
    int waves = 0;
    int tanksSent = 0;
    int tanksDestroyed = 0;
    int lowestHealth = 0;     // after the statistics boxes
};

// How the tank is played: standing at its start, or by the scripted player through the controls
// (it raises a Citadel on the free site, builds, deploys and repairs there).
enum RehearsalDriving { DRIVE_STAND = 0, DRIVE_BOT = 1 };

// Plays the started level for at most `minutes`.
RehearsalResult rehearseFinalLevel(double minutes, int driving);
