// What the fuzz targets of the save and high-score readers share: the "save" folder, a fresh
// profile and campaign before every input, and the promises a load keeps whatever it read.
#pragma once

#include <sys/stat.h>

#include <cstring>

#include "fuzz_support.h"
#include "game/campaign.h"
#include "shell/settings.h"

// Call from LLVMFuzzerInitialize: the scratch directory with its "save" folder.
inline void enterSaveScratch() {
    enterScratchDirectory();
    mkdir("save", 0755);
}

// The campaign and the profile as start-up leaves them.
inline void freshProfile() {
    gSettings.campaignMode = 1;
    gMainCampaign = Campaign();
    selectMainCampaign();
    initMainCampaign();
    initProfile(&gProfile);
}

inline int isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Whatever a load took or refused: a name safe to put in a path, levels the tables and the map
// can index, the built-in campaign untouched beyond its progress.
inline void checkLoadedProfile() {
    for (int i = 0; i < 3; i++)
        if (!isNameCharacter(gProfile.name[i])) __builtin_trap();
    if (gProfile.name[3] != '\0') __builtin_trap();
    for (int level : gProfile.upgradeLevels)
        if (level < 0 || level > 5) __builtin_trap();
    if (gProfile.campaign != &gMainCampaign) __builtin_trap();
    if (gMainCampaign.unlocked < 0 || gMainCampaign.unlocked >= gMainCampaign.levelCount) __builtin_trap();
    if (strcmp(gMainCampaign.name, "Main_Campaign") != 0 || gMainCampaign.levelCount != 9) __builtin_trap();
    if (strcmp(gMainCampaign.levelFiles[8], "Level_Nine.map") != 0 || gMainCampaign.levelFiles[9][0]) __builtin_trap();
}

// For the two save readers: the scratch directory with the fixed file the input goes with.
inline void enterSaveScratchWith(const char *fixedPath, const char *fixedContents) {
    enterSaveScratch();
    writeInput(fixedPath, (const uint8_t *)fixedContents, strlen(fixedContents));
}

// Writes the input as inputPath, loads the profile file saveName into a fresh profile, and checks
// what the load left.
inline void loadWithInput(const char *inputPath, const char *saveName, const uint8_t *data, size_t size) {
    writeInput(inputPath, data, size);
    freshProfile();
    loadSavedGame(saveName);
    checkLoadedProfile();
}
