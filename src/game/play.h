// Level start, the play loop of a normal or campaign level, the win and lose test, and the
// end-of-frame purge.
#pragma once

#include <SDL.h>

enum GameState {
    GAME_PLAYING = 0,
    GAME_WON = 1,
    GAME_LOST = 2,
};

extern int gGameState;
const int LEVEL_FILE_NAME_SIZE = 256;
extern char gChosenLevelFile[LEVEL_FILE_NAME_SIZE];  // under "./levels/"; "No level chosen" at start-up
extern int gLevelBulletsFired;     // shots of the player's tank in this level
extern int gLevelUnitsDestroyed;   // team-1 units destroyed in this level
extern int gLevelCreditsGained;    // team 0's credits at the end less at the start

// Start-up reset of the clock, the counters and the world list heads.
void resetWorldState();

// Loads and prepares gChosenLevelFile. 0 ready to play; otherwise the level has been torn down
// and the player told "Could not load level %s": the caller must not play it.
int startLevel();

// Plays one level until the player quits; the quit code (3 L and R, 1 "Quit game"), or 0 when
// the level could not be loaded.
int playLevel();

// The win and lose test of a normal level, once a frame; 0.
int checkWinLose();

// Unlinks and frees everything that died during the frame, then plays the queued sounds.
void purgeWorld();

// The steps of one frame, in the order the play loops run them. The game's own functions by
// default; tests replace entries to record the order, tools to present only when asked.
struct FrameSteps {
    int (*handleGameInput)();
    int (*updateWorld)();
    int (*updatePlayer)();
    int (*moveUnitsAndBullets)();
    int (*runSpawners)();
    int (*renderFrame)();
    void (*purgeWorld)();
    int (*checkWinLose)();
    void (*present)();  // presentScreen
};
extern FrameSteps gFrameSteps;
void resetFrameSteps();

// A normal level in play: what its frames and its end share.
struct LevelSession {
    int framePeriodMs;   // 1000 / frameRate, 16 for a rate below 1
    int startCredits;    // team 0's at the start
    Uint32 startTicks;   // tick count (ms) when play began
};

// startLevel and everything before the first frame; 0 when the level can be played.
int beginLevelSession(LevelSession *session);
// One frame of the play loop; its quit code.
int runLevelFrame(LevelSession *session);
// The bookkeeping after the last frame (profile, campaign, credits).
void recordLevelResult(LevelSession *session);
