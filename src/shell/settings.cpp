// The settings file: ten "Key: value" pairs read as tokens at start-up, rewritten at shutdown.
#include "shell/settings.h"

#include <cstring>

#include "shell/tokens.h"

Settings gSettings;

namespace {

const int MARKER_TOKEN_SIZE = 255;  // 254 characters and the terminator

struct SettingsKey {
    const char *key;
    int Settings::*field;
};

// File order; the reader and the writer both walk this table.
const SettingsKey SETTINGS_KEYS[] = {
    {"SDL:", &Settings::sdlType},
    {"Debug:", &Settings::debug},
    {"Frame_Cap:", &Settings::frameCap},
    {"Show_Fps:", &Settings::showFps},
    {"Ai:", &Settings::ai},
    {"Draw:", &Settings::excludeLayer},
    {"Collision:", &Settings::collision},
    {"Cheat:", &Settings::cheat},
    {"Difficulty:", &Settings::difficulty},
    {"FPS:", &Settings::frameRate},
};

const int DEFAULT_FRAME_RATE = 60;

void setDefaults() {
    gSettings.frameCap = 0;
    gSettings.frameRate = DEFAULT_FRAME_RATE;
    gSettings.difficulty = 0;
    gSettings.cheat = 1;
    gSettings.ai = 0;
    gSettings.debug = 1;
    gSettings.showFps = 1;
    gSettings.excludeLayer = 0;
    gSettings.collision = 1;
    gSettings.sdlType = 1;
    gSettings.volume = 40;
    gSettings.soundOn = 1;
    gSettings.disableAvoidU = 0;
    gSettings.disableAvoidW = 0;
    gSettings.disableTagging = 0;
    gSettings.disableAttackU = 0;
    gSettings.disableAttackB = 0;
    gSettings.disableUnitStates = 0;
    gSettings.disableBulletCollision = 0;
    gSettings.disablePathSearch = 0;
    gSettings.playerAi = 0;
    gSettings.searchType = 1;
    gSettings.campaignMode = 1;
}

}  // namespace

int readMarker(const char *key, FILE *file) {
    char token[MARKER_TOKEN_SIZE];
    readToken(file, token, sizeof token);
    if (strcmp(token, key) == 0) return 0;
    printf("Could not read %s marker, %s\n", key, token);
    return 1;
}

void loadSettings() {
    setDefaults();
    FILE *file = fopen(SETTINGS_FILE, "r");
    if (!file) return;
    for (const SettingsKey &entry : SETTINGS_KEYS) {
        if (readMarker(entry.key, file)) break;
        // A number outside the 32-bit range reads as no number, so the next key check stops there.
        readIntStrict(file, &(gSettings.*entry.field));
    }
    fclose(file);
    // A frame rate below 1 would leave the play loops without a frame period.
    if (gSettings.frameRate < 1) gSettings.frameRate = DEFAULT_FRAME_RATE;
}

void saveSettings() {
    FILE *file = fopen(SETTINGS_FILE, "w");
    if (!file) return;
    for (const SettingsKey &entry : SETTINGS_KEYS) fprintf(file, "%s %d\n", entry.key, gSettings.*entry.field);
    fclose(file);
}
