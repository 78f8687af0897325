// The game's ending: "Complete.map" as an endless survival level after a chain of statistics
// boxes, with growing waves of tanks around the player, then the final score's high-score offer.
#include "game/final_level.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/campaign.h"
#include "game/clock.h"
#include "game/high_scores.h"
#include "game/play.h"
#include "game/scripted_play.h"
#include "render/floating_text.h"
#include "shell/assets.h"
#include "shell/settings.h"
#include "shell/ticks.h"
#include "units/player_control.h"
#include "units/team.h"
#include "units/unit.h"
#include "units/unit_behaviours.h"
#include "units/weapon.h"
#include "world/effects.h"
#include "world/level.h"

namespace {

const char *const FINAL_LEVEL_FILE = "Complete.map";

// The statistics chain.
const int FIRST_BOX_DELAY_MS = 1500;  // after the level start
const int NEXT_BOX_DELAY_MS = 4500;   // after the box before
const Uint32 STATISTICS_BOX_MS = 4000;
const int STATISTICS_BOXES = 7;
const int DEATH_GRACE_MS = 5000;      // after the last box, before a dead tank ends the level
const int SECONDS_PER_MINUTE = 60;
const int BOX_TEXT_SIZE = 128;
const int QUIT_DIED = 1;              // the quit code after a death, as for "Quit game"
const int FADE_RATE = 350;            // alpha units per second
const int FADE_HOLD_MS = 500;

// The waves.
const Uint32 WAVE_INTERVAL_MS = 1000;
const float FIRST_WAVE_SIZE = 1.0f;   // pairs of tanks
const double WAVE_GROWTH = 0.1;       // pairs a wave, added in double and kept in float
const int WAVE_SPREAD = 50;           // px: tanks appear up to 49 px off the home point
const int WAVE_HEAL = 20;             // health each wave gives the player's tank
const Uint32 REGEN_FRAMES = 4;
const Uint32 REGEN_FRAME_MS = 100;
const int REGEN_LAYER = 3;

// The player's tank's automatic volley.
const int VOLLEY_REACH = 50;          // px from the tank's top-left corner to each aim point
const int VOLLEY_SHOTS = 8;
const int VOLLEY_AIM[VOLLEY_SHOTS][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
const int BULLET_BOUNCES = 5;
const int PLAYER_BULLET_DAMAGE = 30;

struct FinalLevel {
    int framePeriodMs;
    HighScoreEntry candidate;  // the final score, offered at the end
    int nextBox;               // 1 to 7: the statistics box to show next; above 7 all shown
    Uint32 boxArmedAt;         // game time (ms) the next box's delay counts from
    ScriptTimer deathWatch;    // armed by the last box
    float waveSize;            // pairs of tanks, truncated
    Uint32 lastWaveTime;       // game time (ms)
};

// The text of statistics box 1 to 7 from the profile's lifetime totals.
void formatStatisticsBox(int box, unsigned int score, char *text, size_t size) {
    switch (box) {
    case 1: snprintf(text, size, "Congratulations you have completed the game!"); break;
    case 2: snprintf(text, size, "You have played for a total of %d minutes\n ",
                     (int)((unsigned int)gProfile.secondsPlayed / SECONDS_PER_MINUTE)); break;
    case 3: snprintf(text, size, "You destroyed %d units.\n ", gProfile.unitsDestroyed); break;
    case 4: snprintf(text, size, "You fired %d bullets.\n ", gProfile.bulletsFired); break;
    case 5: snprintf(text, size, "You won %d and lost %d games.\n ", gProfile.gamesWon, gProfile.gamesLost); break;
    case 6: snprintf(text, size, "Your score %d.\n ", (int)score); break;
    default: snprintf(text, size, "Good luck surviving this!\n "); break;
    }
}

// At most one box a frame, each after its delay; the last one arms the death watch.
void stepStatisticsChain(FinalLevel *level) {
    if (level->nextBox > STATISTICS_BOXES) return;
    int delay = level->nextBox == 1 ? FIRST_BOX_DELAY_MS : NEXT_BOX_DELAY_MS;
    if ((Sint32)(gGameTime - level->boxArmedAt) <= delay) return;
    char text[BOX_TEXT_SIZE];
    formatStatisticsBox(level->nextBox, level->candidate.score, text, sizeof text);
    showScriptBox(text, STATISTICS_BOX_MS, 0);
    level->nextBox += 1;
    level->boxArmedAt = gGameTime;
    if (level->nextBox > STATISTICS_BOXES) level->deathWatch.arm();
}

// A wave tank sent at the player's tank; one that cannot be made is left out.
void sendWaveTank(int x, int y) {
    Unit *tank = createUnit(x, y, TEAM_ENEMY, UNIT_TANK, 0, nullptr);
    if (!tank) return;
    tank->behaviour.target = gPlayer;
    setBehaviour(&tank->behaviour, unitStartAttackUnit);
}

void sendWave(FinalLevel *level) {
    // The home point is the player start; the level's own start serves should the tank be missing.
    int hx = gPlayer ? gPlayer->homeX : gLevel.playerStart.x;
    int hy = gPlayer ? gPlayer->homeY : gLevel.playerStart.y;
    int pairs = (int)level->waveSize;
    for (int i = 0; i < pairs; i++) {
        // Four successive numbers, drawn before either tank is made.
        int r1 = rand(), r2 = rand(), r3 = rand(), r4 = rand();
        sendWaveTank(hx - r1 % WAVE_SPREAD, hy + r2 % WAVE_SPREAD);
        sendWaveTank(hx + r3 % WAVE_SPREAD, hy - r4 % WAVE_SPREAD);
    }
    if (gPlayer) {
        gPlayer->health = gPlayer->health + WAVE_HEAL > gPlayer->maxHealth ? gPlayer->maxHealth
                                                                           : gPlayer->health + WAVE_HEAL;
        const SDL_Surface *frame = gHealthRegenFrames[0];
        int x = gPlayer->rect.x + gPlayer->rect.w / 2 - (frame ? frame->w / 2 : 0);
        int y = gPlayer->rect.y + gPlayer->rect.h / 2 - (frame ? frame->h / 2 : 0);
        spawnEffect(x, y, gHealthRegenFrames, REGEN_FRAMES, REGEN_FRAME_MS, 0, REGEN_LAYER);
    }
    // The size grows in single precision, so the eleventh wave is the first of three pairs'
    // worth only at 2.0000002, and three pairs wait until wave 22.
    level->waveSize = (float)((double)level->waveSize + WAVE_GROWTH);
}

// Eight plasma shots all round, on the weapon's own refire delay with the tank's extra delay
// always added.
void fireVolley() {
    if (!gPlayer) return;
    WeaponState *weapon = &gPlayer->weapon;
    if (weapon->current < 0 || weapon->current >= WEAPON_KIND_COUNT) return;
    Uint32 refire = (Uint32)(gWeaponTypes[weapon->current].refireMs + weapon->extraRefireMs);
    if (gGameTime - weapon->lastFireTime <= refire) return;
    int x = gPlayer->rect.x, y = gPlayer->rect.y;
    for (const int *aim : VOLLEY_AIM)
        fireWeapon(&gPlayer->rect, weapon, x + aim[0] * VOLLEY_REACH, y + aim[1] * VOLLEY_REACH);
}

void hardenBullets() {
    for (Bullet *bullet = gBullets; bullet; bullet = bullet->next) {
        bullet->bounces = BULLET_BOUNCES;
        if (bullet->team == TEAM_PLAYER) bullet->damage = PLAYER_BULLET_DAMAGE;
    }
}

// One frame; its quit code.
int runFinalFrame(FinalLevel *level) {
    gFrameStart = tickCount();
    stepStatisticsChain(level);
    int quit = gFrameSteps.handleGameInput();
    // With the drive inside updatePlayer this tank gets twice the drive force of other levels.
    if (gPlayer) movePlayer(gPlayer);
    if (level->deathWatch.passed(DEATH_GRACE_MS) && gPlayer && gPlayer->health <= 0) {
        quit = QUIT_DIED;
        level->deathWatch.disarm();
    }
    if (gGameTime - level->lastWaveTime > WAVE_INTERVAL_MS) {
        sendWave(level);
        level->lastWaveTime = gGameTime;
    }
    updateGameClock();
    if (!gSettings.ai) gFrameSteps.updateWorld();
    gFrameSteps.updatePlayer();
    // Whatever the player chose serves only this frame's own shots.
    if (gPlayer) gPlayer->weapon.current = WEAPON_PLASMA;
    gFrameSteps.moveUnitsAndBullets();
    fireVolley();
    hardenBullets();
    endScriptedFrame(level->framePeriodMs);
    return quit;
}

}  // namespace

int playFinalLevel() {
    FinalLevel level;
    memset(&level, 0, sizeof level);
    level.framePeriodMs = scriptedFramePeriodMs();
    snprintf(gChosenLevelFile, sizeof gChosenLevelFile, "%s", FINAL_LEVEL_FILE);
    // Before the start, so that the player's tank is made without the cheat upgrade; it stays 0.
    gSettings.cheat = 0;
    if (startLevel() != 0) return QUIT_NONE;

    Uint32 start = startScriptedClock();
    gTeams[TEAM_ENEMY].aiActive = 0;
    gSettings.campaignMode = 0;

    // The score of the whole game so far: nothing played here changes it.
    unsigned int won = (unsigned int)gProfile.gamesWon;
    unsigned int played = won + (unsigned int)gProfile.gamesLost;
    level.candidate.score = computeFinalScore((unsigned int)gProfile.secondsPlayed, won, played,
                                              (unsigned int)gProfile.unitsDestroyed);
    memcpy(level.candidate.name, gProfile.name, sizeof level.candidate.name - 1);
    level.candidate.name[sizeof level.candidate.name - 1] = '\0';

    level.waveSize = FIRST_WAVE_SIZE;
    level.lastWaveTime = start;
    level.nextBox = 1;
    level.boxArmedAt = start;
    // No objectives box, and the HUD keeps whatever roll it had.

    int quit = QUIT_NONE;
    while (quit == QUIT_NONE) quit = runFinalFrame(&level);

    fadeToBlack(FADE_RATE, FADE_HOLD_MS);
    // Nothing of this level goes into the profile or the campaign.
    gSettings.campaignMode = 1;
    gGameState = GAME_PLAYING;
    teardownLevel();
    insertHighScore(&level.candidate);
    return quit;
}
