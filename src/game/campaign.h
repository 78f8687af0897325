// The built-in campaign, the player profile, and the save files that hold both.
#pragma once

#include <type_traits>

const int CAMPAIGN_MAX_LEVELS = 10;
const int CAMPAIGN_FILE_NAME_SIZE = 255;

struct Campaign {
    char name[256];          // "Main_Campaign"; part of the campaign file's name
    int id;                  // 1; stored in the profile file
    int levelCount;          // 9 levels in use
    int unlocked;            // index of the highest playable level
    int current;             // index chosen in the level map before each play
    char levelFiles[CAMPAIGN_MAX_LEVELS][CAMPAIGN_FILE_NAME_SIZE];  // under "./levels/"
    int completed[CAMPAIGN_MAX_LEVELS];     // 1 after the first win
    int plays[CAMPAIGN_MAX_LEVELS];         // in campaign mode
    int wins[CAMPAIGN_MAX_LEVELS];          // in campaign mode
    int replayPoints[CAMPAIGN_MAX_LEVELS];  // points for a win of a completed level
};
static_assert(std::is_trivial_v<Campaign>);

// Index of PlayerProfile::upgradeLevels.
enum UpgradeClass {
    UPGRADE_PLAYER = 0,
    UPGRADE_TANK = 1,
    UPGRADE_INFANTRY = 2,
    UPGRADE_AIRCRAFT = 3,
    UPGRADE_TOWER = 4,
};
const int UPGRADE_CLASS_COUNT = 5;

struct PlayerProfile {
    char name[4];            // three letters
    int points;              // campaign points
    int upgradeLevels[UPGRADE_CLASS_COUNT];  // 0 to 5 by UpgradeClass
    Campaign *campaign;
    int bulletsFired;        // lifetime totals, read as unsigned by the final score
    int unitsDestroyed;
    int gamesWon;
    int gamesLost;
    int secondsPlayed;       // wall-clock s in levels; non-zero offers "Continue"
    int campaignMode;        // 1: levels are played as campaign levels
};
static_assert(std::is_trivial_v<PlayerProfile>);

extern Campaign gMainCampaign;
extern Campaign *gSelectedCampaign;
extern PlayerProfile gProfile;

void selectMainCampaign();
void initMainCampaign();
void initProfile(PlayerProfile *profile);

// The new-game flow: name entry and the tutorial question; 0.
int newProfile();

// Writes "./save/<name>.sav" and "./save/<name><campaign>.cap", never losing the previous save.
void saveGame();

// Reads a profile file of "./save/" and the campaign file it leads to: 1 loaded, 0 not (the
// player has been told why).
int loadSavedGame(const char *fileName);
