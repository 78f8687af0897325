// The new-game flow and the two save files of a profile: "<name>.sav" and "<name><campaign>.cap".
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "game/campaign.h"
#include "game/save_files.h"
#include "game/tutorial.h"
#include "menus/dialogs.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/tokens.h"

namespace {

const int MESSAGE_SIZE = 300;       // the longest message with a file name of 254 characters
const int MAX_UPGRADE_LEVEL = 5;    // the upgrade tables hold levels 0 to 5
const char *const GAME_NOT_SAVED = "Error could not save game.";
const char *const CAMPAIGN_NOT_SAVED = "Error could not save campaign.";

// The numbers of the profile file after the name, in file order.
enum ProfileNumber {
    NUMBER_POINTS,
    NUMBER_UPGRADES,
    NUMBER_CAMPAIGN_ID = NUMBER_UPGRADES + UPGRADE_CLASS_COUNT,
    NUMBER_BULLETS,
    NUMBER_UNITS,
    NUMBER_WON,
    NUMBER_LOST,
    NUMBER_SECONDS,
    NUMBER_CAMPAIGN_MODE,
    PROFILE_NUMBER_COUNT,
};

// Why a profile file was refused.
enum ProfileRead {
    PROFILE_READ = 0,
    PROFILE_BAD_NAME = 1,
    PROFILE_DAMAGED = 2,
};

void showMessagef(const char *format, ...) __attribute__((format(printf, 1, 2)));
void showMessagef(const char *format, ...) {
    char message[MESSAGE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    showModalMessage(message);
}

// The name becomes part of both save paths, so only the three letters or digits that name entry
// could have made are accepted.
int profileNameIsSafe(const char *name) {
    for (int i = 0; i < NAME_LENGTH; i++) {
        char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return 0;
    }
    return name[NAME_LENGTH] == '\0';
}

// "./save/<name>.sav": 1 when the name is safe and the path fitted.
int formatProfilePath(char *path, const char *name) {
    return profileNameIsSafe(name) && formatSavePath(path, "%s%s.sav", SAVE_FOLDER, name);
}

// An exact copy of what the screen shows; NULL when it cannot be made (the dialogs then draw
// over whatever is there).
SDL_Surface *copyOfScreen() { return SDL_ConvertSurface(gScreen, gScreen->format, 0); }

// Names collide easily (START alone gives "AAA"), and the first Save under a name that has a
// saved game replaces it: 1 when the name is free or the player agrees to replace that game.
// Only a regular file is asked about, since a save replaces nothing else (it fails there).
int nameMayBeUsed(const char *name) {
    char path[SAVE_PATH_SIZE];
    if (!formatProfilePath(path, name) || !regularFileAt(path)) return 1;
    char question[MESSAGE_SIZE];
    snprintf(question, sizeof question, "Replace saved game %s?", name);
    // The dialogs' panel lets the screen under it through, so after Yes the screen is put back as
    // the question found it: "Play tutorial?" then looks as it does for a name without a save.
    SDL_Surface *under = copyOfScreen();
    // Yes loses the saved game once the player saves, so the question starts at No.
    int yes = confirmYesNo(question, ANSWER_NO) == ANSWER_YES;
    if (under) {
        if (yes) SDL_BlitSurface(under, nullptr, gScreen, nullptr);
        SDL_FreeSurface(under);
    }
    return yes;
}

void packProfile(const PlayerProfile *profile, int *numbers) {
    numbers[NUMBER_POINTS] = profile->points;
    for (int i = 0; i < UPGRADE_CLASS_COUNT; i++) numbers[NUMBER_UPGRADES + i] = profile->upgradeLevels[i];
    numbers[NUMBER_CAMPAIGN_ID] = profile->campaign ? profile->campaign->id : 0;
    numbers[NUMBER_BULLETS] = profile->bulletsFired;
    numbers[NUMBER_UNITS] = profile->unitsDestroyed;
    numbers[NUMBER_WON] = profile->gamesWon;
    numbers[NUMBER_LOST] = profile->gamesLost;
    numbers[NUMBER_SECONDS] = profile->secondsPlayed;
    numbers[NUMBER_CAMPAIGN_MODE] = profile->campaignMode;
}

// Everything but the campaign id, which only chooses the campaign.
void unpackProfile(const int *numbers, PlayerProfile *profile) {
    profile->points = numbers[NUMBER_POINTS];
    for (int i = 0; i < UPGRADE_CLASS_COUNT; i++) profile->upgradeLevels[i] = numbers[NUMBER_UPGRADES + i];
    profile->bulletsFired = numbers[NUMBER_BULLETS];
    profile->unitsDestroyed = numbers[NUMBER_UNITS];
    profile->gamesWon = numbers[NUMBER_WON];
    profile->gamesLost = numbers[NUMBER_LOST];
    profile->secondsPlayed = numbers[NUMBER_SECONDS];
    profile->campaignMode = numbers[NUMBER_CAMPAIGN_MODE];
}

void writeProfile(FILE *file, const PlayerProfile *profile) {
    int numbers[PROFILE_NUMBER_COUNT];
    packProfile(profile, numbers);
    fprintf(file, "%s\n", profile->name);
    for (int number : numbers) fprintf(file, "%d\n", number);
}

// The unlocked index shares its line with the first completed flag; all ten slots are written.
void writeCampaign(FILE *file, const Campaign *campaign) {
    fprintf(file, "%d ", campaign->unlocked);
    for (int i = 0; i < CAMPAIGN_MAX_LEVELS; i++)
        fprintf(file, "%d\n%d\n%d\n", campaign->completed[i], campaign->plays[i], campaign->wins[i]);
}

// Reads over a copy: the profile only changes once the whole file has been read.
int readProfile(FILE *file, PlayerProfile *profile) {
    char name[sizeof profile->name];
    if (!readToken(file, name, sizeof name)) return PROFILE_DAMAGED;
    if (!profileNameIsSafe(name)) return PROFILE_BAD_NAME;
    int numbers[PROFILE_NUMBER_COUNT];
    for (int &number : numbers)
        if (readIntStrict(file, &number) != READ_INT_OK) return PROFILE_DAMAGED;
    snprintf(profile->name, sizeof profile->name, "%s", name);
    unpackProfile(numbers, profile);
    if (gSelectedCampaign && numbers[NUMBER_CAMPAIGN_ID] == gSelectedCampaign->id)
        profile->campaign = gSelectedCampaign;
    return PROFILE_READ;
}

// Reads into a copy of the campaign as well; 0 as soon as a number is missing.
int readCampaign(FILE *file, Campaign *campaign) {
    if (readIntStrict(file, &campaign->unlocked) != READ_INT_OK) return 0;
    for (int i = 0; i < CAMPAIGN_MAX_LEVELS; i++) {
        int *fields[] = {&campaign->completed[i], &campaign->plays[i], &campaign->wins[i]};
        for (int *field : fields)
            if (readIntStrict(file, field) != READ_INT_OK) return 0;
    }
    return 1;
}

int clamped(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// The upgrade tables and the level map index with these, so values no game could have saved are
// brought back into range.
void clampUpgradeLevels(PlayerProfile *profile) {
    for (int i = 0; i < UPGRADE_CLASS_COUNT; i++) {
        int level = clamped(profile->upgradeLevels[i], 0, MAX_UPGRADE_LEVEL);
        if (level == profile->upgradeLevels[i]) continue;
        printf("Save of %s: upgrade level %d of class %d out of range, now %d\n", profile->name,
               profile->upgradeLevels[i], i, level);
        profile->upgradeLevels[i] = level;
    }
}

void clampUnlocked(const char *profileName, Campaign *campaign) {
    int last = campaign->levelCount > 0 ? campaign->levelCount - 1 : 0;
    int unlocked = clamped(campaign->unlocked, 0, last);
    if (unlocked == campaign->unlocked) return;
    printf("Save of %s: unlocked level %d out of range, now %d\n", profileName, campaign->unlocked, unlocked);
    campaign->unlocked = unlocked;
}

}  // namespace

int newProfile() {
    initProfile(&gProfile);
    // No goes back to the name entry, which still shows the name just refused. The entry comes
    // back over the screen it first opened on, not over the question (whose words would show
    // through its panel).
    SDL_Surface *before = copyOfScreen();
    for (bool asked = false;; asked = true) {
        if (asked && before) SDL_BlitSurface(before, nullptr, gScreen, nullptr);
        const char *name = enterName("Enter name:   Press Start to finish");
        snprintf(gProfile.name, sizeof gProfile.name, "%.3s", name);
        if (nameMayBeUsed(gProfile.name)) break;
    }
    if (before) SDL_FreeSurface(before);
    if (confirmYesNo("Play tutorial?") == ANSWER_YES) playTutorial();
    return 0;
}

void saveGame() {
    const Campaign *campaign = gProfile.campaign;
    char profilePath[SAVE_PATH_SIZE];
    char campaignPath[SAVE_PATH_SIZE];
    SaveReplacement files[2];
    SaveReplacement &profileFile = files[0];
    SaveReplacement &campaignFile = files[1];
    // The profile file comes first: when it may not be replaced, nothing is created at all and
    // the player hears about the game, whatever the campaign file would have said.
    if (!formatProfilePath(profilePath, gProfile.name) || !replacementAllowed(profilePath) ||
        !beginReplacement(&profileFile, profilePath)) {
        showModalMessage(GAME_NOT_SAVED);
        return;
    }
    writeProfile(profileFile.file, &gProfile);
    if (!finishWriting(&profileFile)) {
        showModalMessage(GAME_NOT_SAVED);
        return;
    }
    if (!campaign || !formatSavePath(campaignPath, "%s%s%s.cap", SAVE_FOLDER, gProfile.name, campaign->name) ||
        !beginReplacement(&campaignFile, campaignPath)) {
        abandonReplacement(&profileFile);
        showModalMessage(CAMPAIGN_NOT_SAVED);
        return;
    }
    writeCampaign(campaignFile.file, campaign);
    if (!finishWriting(&campaignFile)) {
        abandonReplacement(&profileFile);
        showModalMessage(CAMPAIGN_NOT_SAVED);
        return;
    }
    // Only now are the old files replaced, both or (when a target refuses) neither; the message
    // names the file that refused.
    if (!commitReplacements(files, 2)) {
        showModalMessage(campaignFile.refused ? CAMPAIGN_NOT_SAVED : GAME_NOT_SAVED);
        return;
    }
    sync();
    showModalMessage("Game saved.");
}

int loadSavedGame(const char *fileName) {
    if (!fileName) fileName = "";
    char path[SAVE_PATH_SIZE];
    FILE *file = formatSavePath(path, "%s%s", SAVE_FOLDER, fileName) ? openRegularFile(path) : nullptr;
    if (!file) {
        showMessagef("Could not find save (%.254s).", fileName);
        return 0;
    }
    PlayerProfile loaded = gProfile;
    int profileRead = readProfile(file, &loaded);
    fclose(file);
    if (profileRead == PROFILE_BAD_NAME) {
        showMessagef("Bad name in save (%.254s).", fileName);
        return 0;
    }
    if (profileRead != PROFILE_READ) {
        showMessagef("Could not read save (%.254s).", fileName);
        return 0;
    }

    char campaignPath[SAVE_PATH_SIZE];
    Campaign *campaign = loaded.campaign;
    file = campaign && formatSavePath(campaignPath, "%s%s%s.cap", SAVE_FOLDER, loaded.name, campaign->name)
               ? openRegularFile(campaignPath)
               : nullptr;
    if (!file) {
        // The profile is still taken, but it cannot go on with a campaign it has no progress for.
        loaded.campaignMode = 0;
        clampUpgradeLevels(&loaded);
        gProfile = loaded;
        showModalMessage("Could not find campaign to load.");
        return 0;
    }
    Campaign progress = *campaign;
    int campaignRead = readCampaign(file, &progress);
    fclose(file);
    if (!campaignRead) {
        showModalMessage("Could not read campaign to load.");
        return 0;
    }

    clampUpgradeLevels(&loaded);
    clampUnlocked(loaded.name, &progress);
    gProfile = loaded;
    *campaign = progress;
    gSettings.campaignMode = gProfile.campaignMode;
    showModalMessage("Loaded save.");
    return 1;
}
