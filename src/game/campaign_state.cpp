// The built-in campaign and the player profile at start-up.
#include <cstdio>
#include <cstring>

#include "game/campaign.h"
#include "shell/settings.h"

Campaign gMainCampaign;
// Null until selectMainCampaign runs; readProfile only links a saved campaign id to the profile
// when this is set and the ids match.
Campaign *gSelectedCampaign;
PlayerProfile gProfile;

namespace {

const char *const MAIN_CAMPAIGN_LEVELS[] = {
    "Level_One.map", "Level_Two.map",   "Level_Three.map", "Level_Four.map", "Level_Five.map",
    "Level_Six.map", "Level_Seven.map", "Level_Eight.map", "Level_Nine.map",
};
// Nine names, so levelCount is 9 and the tenth levelFiles slot is never written here.
const int MAIN_CAMPAIGN_LEVEL_COUNT = sizeof MAIN_CAMPAIGN_LEVELS / sizeof MAIN_CAMPAIGN_LEVELS[0];
// For example, index 4 pays 1 point for a replay win and index 5 pays 3.
const int EARLY_LEVELS = 5;        // indices 0 to 4 pay the smaller replay points
const int EARLY_REPLAY_POINTS = 1;
const int LATE_REPLAY_POINTS = 3;

}  // namespace

void selectMainCampaign() { gSelectedCampaign = &gMainCampaign; }

void initMainCampaign() {
    Campaign &campaign = gMainCampaign;
    snprintf(campaign.name, sizeof campaign.name, "Main_Campaign");
    campaign.levelCount = MAIN_CAMPAIGN_LEVEL_COUNT;
    campaign.id = 1;
    campaign.current = 0;
    campaign.unlocked = 0;
    for (int i = 0; i < MAIN_CAMPAIGN_LEVEL_COUNT; i++)
        snprintf(campaign.levelFiles[i], sizeof campaign.levelFiles[i], "%s", MAIN_CAMPAIGN_LEVELS[i]);
    // Only the levelCount slots are reset; the tenth slot's counters are left as they were, though
    // the campaign file carries all ten.
    for (int i = 0; i < campaign.levelCount; i++) {
        campaign.completed[i] = 0;
        campaign.plays[i] = 0;
        campaign.wins[i] = 0;
        campaign.replayPoints[i] = i < EARLY_LEVELS ? EARLY_REPLAY_POINTS : LATE_REPLAY_POINTS;
    }
}

void initProfile(PlayerProfile *profile) {
    snprintf(profile->name, sizeof profile->name, "AAA");
    profile->points = 0;
    for (int &level : profile->upgradeLevels) level = 0;
    profile->bulletsFired = 0;
    profile->unitsDestroyed = 0;
    profile->gamesWon = 0;
    profile->gamesLost = 0;
    profile->secondsPlayed = 0;
    // Read from the settings at call time, so a caller sets gSettings.campaignMode first.
    profile->campaignMode = gSettings.campaignMode;
    // Set whether or not selectMainCampaign has run.
    profile->campaign = &gMainCampaign;
}
