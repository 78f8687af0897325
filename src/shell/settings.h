// The game-wide settings record and its file "config.txt".
#pragma once

#include <cstdio>

// Every field is a signed 32-bit integer. The first ten persist in "config.txt"; the rest start
// from their defaults at every run.
struct Settings {
    int frameCap;               // non-zero: play loops hold each frame to the frame period
    int frameRate;              // frames per second; the frame period is 1000 / frameRate ms
    int difficulty;             // 0 or 1
    int cheat;                  // 1: the player's tank gets the cheat upgrade record
    int ai;                     // non-zero: the play loops skip the world tick
    int debug;                  // 0 to 5: 1 path overlays, 2 sector outlines
    int showFps;                // the HUD shows the frame rate
    int excludeLayer;           // 0 to 4: draw layers the compositor leaves out
    int collision;              // units collide with tiles
    int sdlType;                // 1: hardware double-buffered video; read only at start-up
    int volume;                 // master volume, 0 to 100
    int soundOn;                // 0: muted
    int volumeShowRequest;      // 1 after a mute toggle: the next volume display waits 1000 ms
    int savedVolume;            // the volume kept while muted
    int disableAvoidU;
    int disableAvoidW;
    int disableTagging;
    int disableAttackU;
    int disableAttackB;
    int disableUnitStates;
    int disableBulletCollision;
    int disablePathSearch;
    int playerAi;               // 0: the player's team gets no team AI at level start
    int searchType;             // 1: path search by distance to the goal, 0: first in, first out
    int campaignMode;           // 1: levels are played as campaign levels
};

extern Settings gSettings;

const char *const SETTINGS_FILE = "config.txt";

void loadSettings();
void saveSettings();

// Reads the next token and compares it with key: 0 on a match, else 1 with a console line.
int readMarker(const char *key, FILE *file);
