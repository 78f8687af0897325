// tollmarsh-bench: the measuring half of `make bench` (scripts/bench.sh is the other). Runs under
// callgrind with instrumentation off at the start, and switches it on around each section it
// measures: start-up, the load and the teardown of every level, every frame of a measured stretch
// of an AI-against-AI match on every level, and shutdown; with --present-only, one presentation in
// a window. After each section callgrind dumps its counts; the bench reads the dump's total,
// removes the file and prints one line:
//   startup N | load LEVEL N | teardown LEVEL N | frame LEVEL SECOND N | present N | shutdown N
// (the final level's waves report their frames as level "Complete-waves").
// Nothing is presented during the game's own sections and nothing sleeps: the frames run on the
// simulated clock, so every run counts the same.
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "game/clock.h"
#include "game/final_level.h"
#include "game/play.h"
#include "headless/headless.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "shell/ticks.h"
#include "units/player_control.h"
#include "units/unit.h"
#include "world/level.h"

namespace {

struct Options {
    std::string gameDir = ".";
    std::string dumpBase;         // callgrind's --callgrind-out-file, absolute
    double warmupSeconds = 240;   // game seconds played unmeasured before a match is measured
    double windowSeconds = 30;    // game seconds whose frames are measured one by one
    std::vector<std::string> levels;
    int presentOnly = 0;
    int keepDumps = 0;            // leave callgrind's dump files for a closer look
    int finalScene = 0;           // also the final level's waves until the fortieth
};

Options gOptions;
int gDumps = 0;
FILE *gReport = stdout;

// Dumps callgrind's counts since the last zeroing and returns their total; -1 outside callgrind.
long long dumpTotal() {
    CALLGRIND_DUMP_STATS;
    if (!RUNNING_ON_VALGRIND) return -1;
    gDumps++;
    std::string name = gOptions.dumpBase + "." + std::to_string(gDumps);
    long long total = -1;
    FILE *file = fopen(name.c_str(), "r");
    if (file) {
        char line[256];
        while (fgets(line, sizeof line, file))
            if (strncmp(line, "totals:", 7) == 0) total = atoll(line + 7);
        fclose(file);
        if (!gOptions.keepDumps) unlink(name.c_str());
    }
    return total;
}

void measureStart() {
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
}

long long measureEnd() {
    long long total = dumpTotal();
    CALLGRIND_STOP_INSTRUMENTATION;
    return total;
}

// One presentation of a 320x240 window, as a player on a desktop sees it.
int benchPresent() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Surface *screen = SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE);
    if (!screen) return 1;
    SDL_Flip(screen);  // the first presentation sets the renderer up
    measureStart();
    SDL_Flip(screen);
    fprintf(gReport, "present %lld\n", measureEnd());
    SDL_Quit();
    return 0;
}

void benchLevel(const std::string &level) {
    snprintf(gChosenLevelFile, sizeof gChosenLevelFile, "%s", level.c_str());
    measureStart();
    int failed = startLevel();
    long long load = measureEnd();
    if (failed) {
        fprintf(gReport, "failed %s\n", level.c_str());
        return;
    }
    fprintf(gReport, "load %s %lld\n", level.c_str(), load);
    measureStart();
    teardownLevel();
    fprintf(gReport, "teardown %s %lld\n", level.c_str(), measureEnd());

    srand(1);
    LevelSession session;
    if (beginLevelSession(&session) != 0) return;
    Uint32 start = gGameTime;
    Uint32 warmupMs = (Uint32)(gOptions.warmupSeconds * 1000);
    Uint32 endMs = warmupMs + (Uint32)(gOptions.windowSeconds * 1000);
    while (gGameTime - start < warmupMs) runLevelFrame(&session);
    // Instrumentation stays on through the stretch: switching it costs callgrind a fresh
    // translation of everything, every frame. Reading a dump happens before the next zeroing.
    CALLGRIND_START_INSTRUMENTATION;
    while (gGameTime - start < endMs) {
        CALLGRIND_ZERO_STATS;
        runLevelFrame(&session);
        long long frame = dumpTotal();
        fprintf(gReport, "frame %s %.3f %lld\n", level.c_str(), (gGameTime - start) / 1000.0, frame);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    teardownLevel();
}

// The final level's crowd: its waves until the fortieth with the player's tank kept whole, every
// frame counted from one presentation to the next.
const Uint32 FINAL_SCENE_MS = 41000;  // the fortieth wave comes a little after 40 s
Uint32 gSceneStart;
FrameSteps gGameSteps;
int gSceneFrames;

int sceneInput() {
    if (gGameTime - gSceneStart > FINAL_SCENE_MS) return QUIT_L_AND_R;
    return gGameSteps.handleGameInput();
}

void scenePresent() {
    if (gPlayer) gPlayer->health = gPlayer->maxHealth;
    if (gSceneFrames++ > 0)
        fprintf(gReport, "frame Complete-waves %.3f %lld\n", (gGameTime - gSceneStart) / 1000.0, dumpTotal());
    else gSceneStart = gGameTime;
    CALLGRIND_ZERO_STATS;
}

void benchFinalScene() {
    resetFrameSteps();
    gGameSteps = gFrameSteps;
    gFrameSteps.handleGameInput = sceneInput;
    gFrameSteps.present = scenePresent;
    gSceneFrames = 0;
    gSceneStart = tickCount();
    CALLGRIND_START_INSTRUMENTATION;
    playFinalLevel();
    CALLGRIND_STOP_INSTRUMENTATION;
    resetFrameSteps();
}

int parse(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--present-only" || arg == "--keep-dumps" || arg == "--final-scene") {
            (arg == "--present-only" ? gOptions.presentOnly : arg == "--keep-dumps" ? gOptions.keepDumps
                                                                                     : gOptions.finalScene) = 1;
            continue;
        }
        if (!value) {
            fprintf(stderr, "%s needs a value\n", arg.c_str());
            return 1;
        }
        i++;
        if (arg == "--game") gOptions.gameDir = value;
        else if (arg == "--dump") gOptions.dumpBase = value;
        else if (arg == "--warmup") gOptions.warmupSeconds = atof(value);
        else if (arg == "--window") gOptions.windowSeconds = atof(value);
        else if (arg == "--level") gOptions.levels.push_back(value);
        else {
            fprintf(stderr, "unknown option %s\n", arg.c_str());
            return 1;
        }
    }
    if (gOptions.dumpBase.empty()) {
        fputs("usage: tollmarsh-bench --dump CALLGRIND_OUT_FILE [--game DIR] [--level FILE]... "
              "[--warmup S] [--window S] [--final-scene] [--keep-dumps] | --present-only\n",
              stderr);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (parse(argc, argv)) return 2;
    // The report goes to standard output alone; the game's console lines go to standard error.
    int reportFd = dup(STDOUT_FILENO);
    fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    gReport = fdopen(reportFd, "w");
    if (!gReport) return 2;
    setvbuf(gReport, nullptr, _IOLBF, 0);
    if (gOptions.presentOnly) return benchPresent();

    measureStart();
    HeadlessOptions headless = {gOptions.gameDir.c_str(), 0, 0, 0, nullptr};
    int failed = startHeadless(headless);
    long long startup = measureEnd();
    if (failed) return 2;
    fprintf(gReport, "startup %lld\n", startup);

    for (const std::string &level : gOptions.levels) benchLevel(level);
    if (gOptions.finalScene) benchFinalScene();

    measureStart();
    shutdownGame();  // the bench runs in a copy of the game folder: its settings file may be written
    fprintf(gReport, "shutdown %lld\n", measureEnd());
    return 0;
}
