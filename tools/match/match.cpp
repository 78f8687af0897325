// tollmarsh-match: plays one level headless on the simulated clock (16 ms a frame), with the team
// AI on both sides, or with --bot the scripted player on team 0 pressing the buttons a person
// would; for balancing levels, soak runs and benchmarks. Prints one summary line per match and
// exits non-zero on any inconsistency it can see.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "game/campaign.h"
#include "headless/headless.h"
#include "match/bot.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "game/clock.h"
#include "game/final_level.h"
#include "game/play.h"
#include "units/player_control.h"
#include "units/team.h"
#include "units/unit.h"
#include "world/building.h"
#include "world/level.h"

namespace {

const long STRUCTURE_REACH_SQ = 14400;  // 120 px, squared: units open fire on a building within it

struct Options {
    std::string gameDir = ".";
    std::string level;
    unsigned seed = 1;
    double minutes = 30;
    int shotEverySeconds = 0;  // 0: no screenshots
    std::string shotDir = ".";
    int present = 0;
    int cheat = 0;
    int difficulty = 0;
    int upgrades[UPGRADE_CLASS_COUNT] = {0, 0, 0, 0, 0};
    int verbose = 0;
    int bot = 0;  // 1: the scripted player plays team 0 through the controls, team 0's AI off
    BotKind botKind = BOT_EXPERT;
    int playOn = 0;  // 1: play to the time limit after the match is decided, as the game does
    int timeline = 0;  // s between the counts printed to standard error; 0 none
    std::string final;  // "stand" or "bot": the game's own final level instead of a match
};

void usage() {
    fputs("usage: tollmarsh-match --level FILE [--game DIR] [--seed N] [--minutes M]\n"
          "                       [--shots-every SECONDS --shot-dir DIR] [--present]\n"
          "                       [--cheat 0|1] [--difficulty 0|1] [--upgrades P,T,I,A,W] [--bot [expert|novice]]\n"
          "                       [--timeline S] [--play-on]\n"
          "                       [--final stand|bot]\n"
          "                       [--verbose]\n",
          stderr);
}

int parseOptions(int argc, char **argv, Options *options) {
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        auto value = [&](const char *name) -> const char * {
            if (i + 1 >= argc) {
                fprintf(stderr, "%s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        const char *v = nullptr;
        if (arg == "--present") options->present = 1;
        else if (arg == "--play-on") options->playOn = 1;
        else if (arg == "--verbose") options->verbose++;
        else if (arg == "--bot") {
            options->bot = 1;
            // An optional profile name follows: the expert unless told otherwise.
            if (i + 1 < argc && strncmp(argv[i + 1], "--", 2) != 0) {
                std::string kind = argv[++i];
                if (kind == "novice") options->botKind = BOT_NOVICE;
                else if (kind != "expert") {
                    fputs("--bot takes expert (the default) or novice\n", stderr);
                    return 1;
                }
            }
        }
        else if (arg == "--level" && (v = value("--level"))) options->level = v;
        else if (arg == "--game" && (v = value("--game"))) options->gameDir = v;
        else if (arg == "--seed" && (v = value("--seed"))) options->seed = (unsigned)strtoul(v, nullptr, 10);
        else if (arg == "--minutes" && (v = value("--minutes"))) options->minutes = atof(v);
        else if (arg == "--shots-every" && (v = value("--shots-every"))) options->shotEverySeconds = atoi(v);
        else if (arg == "--shot-dir" && (v = value("--shot-dir"))) options->shotDir = v;
        else if (arg == "--timeline" && (v = value("--timeline"))) options->timeline = atoi(v);
        else if (arg == "--final" && (v = value("--final"))) options->final = v;
        else if (arg == "--cheat" && (v = value("--cheat"))) options->cheat = atoi(v);
        else if (arg == "--difficulty" && (v = value("--difficulty"))) options->difficulty = atoi(v);
        else if (arg == "--upgrades" && (v = value("--upgrades"))) {
            if (sscanf(v, "%d,%d,%d,%d,%d", &options->upgrades[0], &options->upgrades[1], &options->upgrades[2],
                       &options->upgrades[3], &options->upgrades[4]) != 5) {
                fputs("--upgrades takes five levels 0 to 5, e.g. 2,1,1,0,0\n", stderr);
                return 1;
            }
            for (int &level : options->upgrades)
                if (level < 0 || level > 5) {
                    fputs("upgrade levels run from 0 to 5\n", stderr);
                    return 1;
                }
        } else {
            if (!v) usage();
            else fprintf(stderr, "unknown option %s\n", arg.c_str());
            return 1;
        }
    }
    // Screenshots land where the caller stands, not in the game folder the match runs in.
    if (!options->shotDir.empty() && options->shotDir[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here)) options->shotDir = std::string(here) + "/" + options->shotDir;
    }
    if (!options->final.empty() && options->final != "stand" && options->final != "bot") {
        fputs("--final takes stand or bot\n", stderr);
        return 1;
    }
    // The final level always plays its own file.
    if (!options->final.empty()) options->level = "Complete.map";
    if (options->level.empty() || options->minutes <= 0) {
        usage();
        return 1;
    }
    return 0;
}

// The final level as the game plays it, watched through its frame steps: the scripted player
// (or nobody) at the controls, and a time limit that quits like L and R.
struct FinalWatch {
    bool bot = false;
    bool begun = false;
    Uint32 limitMs = 0;
    Uint32 start = 0;
    int waves = 0;
    int tanksSent = 0;
    int tanksDestroyed = 0;
    int enemyTanksLeft = 0;  // after the last purge
    int lowestHealth = 0;
};
FinalWatch gFinalWatch;

int enemyTanks() {
    int n = 0;
    for (const Unit *unit = gUnits; unit; unit = unit->next) n += unit->team == TEAM_ENEMY && unit->type == UNIT_TANK;
    return n;
}

int watchFinalInput() {
    FinalWatch &watch = gFinalWatch;
    if (!watch.begun) {
        watch.begun = true;
        watch.start = gGameTime;
        watch.lowestHealth = gPlayer ? gPlayer->health : 0;
        if (watch.bot) botBegin(0);
    }
    if (watch.bot) botFrame();
    int quit = handleGameInput();
    if (gPlayer && gPlayer->health < watch.lowestHealth) watch.lowestHealth = gPlayer->health;
    if (quit == QUIT_NONE && gGameTime - watch.start >= watch.limitMs) quit = QUIT_L_AND_R;
    return quit;
}

// Waves arrive between the input and the purge; tanks leave only in the purge.
void watchFinalPurge() {
    FinalWatch &watch = gFinalWatch;
    int before = enemyTanks();
    if (before > watch.enemyTanksLeft) {
        watch.waves++;
        watch.tanksSent += before - watch.enemyTanksLeft;
    }
    purgeWorld();
    watch.enemyTanksLeft = enemyTanks();
    watch.tanksDestroyed += before - watch.enemyTanksLeft;
}

// Plays the final level to the tank's death or the time limit; its summary line.
std::string playWatchedFinalLevel(const Options &options) {
    gFinalWatch = FinalWatch();
    gFinalWatch.bot = options.final == "bot";
    gFinalWatch.limitMs = (Uint32)(options.minutes * 60000.0);
    gFrameSteps.handleGameInput = watchFinalInput;
    gFrameSteps.purgeWorld = watchFinalPurge;
    int quit = playFinalLevel();
    resetFrameSteps();
    const FinalWatch &watch = gFinalWatch;
    if (!watch.begun) return "";
    char line[256];
    snprintf(line, sizeof line,
             "final level=%s seed=%u driving=%s seconds=%.1f died=%d waves=%d tanks_sent=%d tanks_destroyed=%d "
             "lowest_health=%d\n",
             options.level.c_str(), options.seed, options.final.c_str(), (gGameTime - watch.start) / 1000.0,
             quit == QUIT_L_AND_R ? 0 : 1, watch.waves, watch.tanksSent, watch.tanksDestroyed, watch.lowestHealth);
    return line;
}

// A building as the match saw it last frame: a freed record's address may be taken by the next
// building, so its purchase time and type are part of what identifies it.
struct SeenBuilding {
    const Building *record;
    Uint32 createdAt;
    int type;
    int team;
};

SeenBuilding seenBuilding(const Building *b) { return {b, b->createdAt, b->type, b->team}; }

bool sameBuilding(const SeenBuilding &a, const SeenBuilding &b) {
    return a.record == b.record && a.createdAt == b.createdAt && a.type == b.type && a.team == b.team;
}

struct MatchStats {
    int unitsMade[2] = {0, 0};
    int unitsLost[2] = {0, 0};
    int buildingsMade[2] = {0, 0};
    int buildingsLost[2] = {0, 0};
    std::vector<int> unitIds;
    std::vector<int> unitTeams;
    std::vector<SeenBuilding> buildings;
    int result = GAME_PLAYING;
    const char *reason = "none";
    double resultAtSeconds = 0;
    int sitesHeldBy = -1;  // the team that took every Citadel site, when one did
    double sitesAtSeconds = 0;
    std::vector<SeenBuilding> homeCitadels;  // team 0's Citadels at the start of the level
    bool homeCitadelsSeen = false;
    double enemyAtCitadelSeconds = -1;  // first time an enemy unit came within reach of one of them
    int inconsistencies = 0;
};

int validTeam(int team) { return team == 0 || team == 1; }

// Units and buildings that appeared or went since the last frame.
void countMadeAndLost(MatchStats *stats) {
    std::vector<int> ids, teams;
    for (const Unit *unit = gUnits; unit; unit = unit->next) {
        ids.push_back(unit->id);
        teams.push_back(unit->team);
    }
    for (size_t i = 0; i < ids.size(); i++) {
        bool known = false;
        for (int id : stats->unitIds) known = known || id == ids[i];
        if (!known && validTeam(teams[i])) stats->unitsMade[teams[i]]++;
    }
    for (size_t i = 0; i < stats->unitIds.size(); i++) {
        bool still = false;
        for (int id : ids) still = still || id == stats->unitIds[i];
        if (!still && validTeam(stats->unitTeams[i])) stats->unitsLost[stats->unitTeams[i]]++;
    }
    stats->unitIds = ids;
    stats->unitTeams = teams;

    std::vector<SeenBuilding> seen;
    for (const Building *b = gBuildings; b; b = b->next) seen.push_back(seenBuilding(b));
    for (const SeenBuilding &now : seen) {
        bool known = false;
        for (const SeenBuilding &before : stats->buildings) known = known || sameBuilding(now, before);
        if (!known && validTeam(now.team)) stats->buildingsMade[now.team]++;
    }
    for (const SeenBuilding &before : stats->buildings) {
        bool still = false;
        for (const SeenBuilding &now : seen) still = still || sameBuilding(now, before);
        if (!still && validTeam(before.team)) stats->buildingsLost[before.team]++;
    }
    stats->buildings = seen;
}

// Every unit stands inside the level.
void checkUnits(MatchStats *stats, int frame) {
    for (const Unit *unit = gUnits; unit; unit = unit->next) {
        if (unit->rect.x < 0 || unit->rect.y < 0 || unit->rect.x + unit->rect.w > gLevel.width ||
            unit->rect.y + unit->rect.h > gLevel.height) {
            if (stats->inconsistencies < 10)
                printf("inconsistency: frame %d: %s at %d,%d (%dx%d) outside the %dx%d level\n", frame, unit->name,
                       unit->rect.x, unit->rect.y, unit->rect.w, unit->rect.h, gLevel.width, gLevel.height);
            stats->inconsistencies++;
        }
    }
}

// An enemy unit within the reach at which units open fire on a building (120 px between corners)
// of a Citadel team 0 held at the start: how soon the player's home comes under attack.
void noteEnemyAtCitadel(MatchStats *stats, double seconds, int verbose) {
    if (!stats->homeCitadelsSeen) {
        stats->homeCitadelsSeen = true;
        for (const Building *b = gBuildings; b; b = b->next)
            if (b->type == BUILDING_CITADEL && b->team == TEAM_PLAYER) stats->homeCitadels.push_back(seenBuilding(b));
    }
    if (stats->enemyAtCitadelSeconds >= 0) return;
    for (const Building *b = gBuildings; b; b = b->next) {
        bool home = false;
        for (const SeenBuilding &h : stats->homeCitadels) home = home || sameBuilding(h, seenBuilding(b));
        if (!home || b->health <= 0) continue;
        for (const Unit *u = gUnits; u; u = u->next) {
            if (u->team != TEAM_ENEMY || u->health <= 0) continue;
            long dx = u->rect.x - b->rect.x, dy = u->rect.y - b->rect.y;
            if (dx * dx + dy * dy > STRUCTURE_REACH_SQ) continue;
            stats->enemyAtCitadelSeconds = seconds;
            if (verbose)
                fprintf(stderr, "%.1fs: enemy %s at %d,%d within reach of the Citadel at %d,%d\n", seconds, u->name,
                        u->rect.x, u->rect.y, b->rect.x, b->rect.y);
            return;
        }
    }
}

void noteResult(MatchStats *stats, double seconds) {
    if (stats->result != GAME_PLAYING || gGameState == GAME_PLAYING) return;
    stats->result = gGameState;
    stats->resultAtSeconds = seconds;
    if (gGameState == GAME_WON) stats->reason = "sites";
    else if (gPlayer && gPlayer->health <= 0 && gTeams[TEAM_ENEMY].citadels < gLevel.citadelSiteCount)
        stats->reason = "death";
    else stats->reason = "conquest";
}

void saveShot(const Options &options, int seconds) {
    std::string name = options.shotDir + "/" + options.level + "-" + std::to_string(options.seed) + "-" +
                       std::to_string(seconds) + ".bmp";
    if (SDL_SaveBMP(gScreen, name.c_str()) != 0) printf("could not save %s\n", name.c_str());
}

}  // namespace

int main(int argc, char **argv) {
    Options options;
    if (parseOptions(argc, argv, &options)) return 2;
    // The game's own console lines go to standard error; the summary stays alone on standard output.
    int summaryOut = dup(STDOUT_FILENO);
    if (!options.verbose) {
        fflush(stdout);
        dup2(STDERR_FILENO, STDOUT_FILENO);
    }

    HeadlessOptions headless = {options.gameDir.c_str(), options.present, options.cheat, options.difficulty,
                                options.upgrades};
    if (startHeadless(headless) != 0) return 2;
    // The scripted player, and the final level's player, play as a person would: nobody else
    // commands team 0's units.
    if (options.bot || !options.final.empty()) gSettings.playerAi = 0;
    srand(options.seed);
    snprintf(gChosenLevelFile, sizeof gChosenLevelFile, "%s", options.level.c_str());

    if (!options.final.empty()) {
        std::string line = playWatchedFinalLevel(options);
        int failed = line.empty();
        if (failed) fprintf(stderr, "%s could not be loaded\n", options.level.c_str());
        else if (write(summaryOut, line.data(), line.size()) < 0) perror("summary");
        closeHeadless();
        return failed ? 2 : 0;
    }

    MatchStats stats;
    LevelSession session;
    if (beginLevelSession(&session) != 0) {
        fprintf(stderr, "%s could not be loaded\n", options.level.c_str());
        closeHeadless();
        return 2;
    }
    if (options.bot) botBegin(options.verbose, options.botKind);
    const Uint32 limitMs = (Uint32)(options.minutes * 60000.0);
    Uint32 startGameTime = gGameTime;
    int frames = 0;
    int nextShot = options.shotEverySeconds;
    double nextTimeline = 0;
    double seconds = 0;
    for (;;) {
        if (options.bot) botFrame();
        runLevelFrame(&session);
        frames++;
        seconds = (gGameTime - startGameTime) / 1000.0;
        countMadeAndLost(&stats);
        checkUnits(&stats, frames);
        noteResult(&stats, seconds);
        noteEnemyAtCitadel(&stats, seconds, options.verbose);
        if (options.timeline > 0 && seconds >= nextTimeline) {
            nextTimeline += options.timeline;
            const Team &p = gTeams[TEAM_PLAYER], &e = gTeams[TEAM_ENEMY];
            fprintf(stderr, "timeline %5.0fs citadels %d/%d tanks %d/%d infantry %d/%d buildings %d/%d credits %d/%d "
                    "player_hp %d\n", seconds, p.citadels, e.citadels, p.tanks, e.tanks, p.infantry, e.infantry,
                    p.powerStations + p.tankBuildings + p.infantryBuildings + p.aircraftBuildings,
                    e.powerStations + e.tankBuildings + e.infantryBuildings + e.aircraftBuildings, p.credits, e.credits,
                    gPlayer ? gPlayer->health : -1);
        }
        if (options.shotEverySeconds > 0 && seconds >= nextShot) {
            saveShot(options, nextShot);
            nextShot += options.shotEverySeconds;
        }
        int sites = gLevel.citadelSiteCount;
        for (int team = 0; team < gTeamCount && stats.sitesHeldBy < 0; team++)
            if (sites > 0 && gTeams[team].citadels >= sites) {
                stats.sitesHeldBy = team;
                stats.sitesAtSeconds = seconds;
            }
        // The scripted player plays on to the level's own end: holding every site does not win a
        // level with objects still to destroy. With --play-on nothing ends the match but the time,
        // as the game itself keeps running after the decision until the player quits; the line
        // still reports the first decision.
        bool over = options.playOn ? false : options.bot ? stats.result != GAME_PLAYING : stats.sitesHeldBy >= 0;
        if (over || gGameTime - startGameTime >= limitMs) break;
    }
    int citadels[2] = {gTeams[0].citadels, gTeams[1].citadels};
    teardownLevel();
    stats.inconsistencies += reportLeftovers();

    char line[512];
    snprintf(line, sizeof line,
             "level=%s seed=%u seconds=%.1f frames=%d result=%s reason=%s at=%.1f sites=%d taken_by=%s at=%.1f "
             "citadels=%d/%d buildings_made=%d/%d buildings_lost=%d/%d units_made=%d/%d units_lost=%d/%d "
             "enemy_at_citadel=%.1f inconsistencies=%d\n",
             options.level.c_str(), options.seed, seconds, frames,
             stats.result == GAME_WON ? "won" : stats.result == GAME_LOST ? "lost" : "none", stats.reason,
             stats.resultAtSeconds, gLevel.citadelSiteCount,
             stats.sitesHeldBy == 0 ? "player" : stats.sitesHeldBy == 1 ? "enemy" : "nobody", stats.sitesAtSeconds,
             citadels[0], citadels[1], stats.buildingsMade[0], stats.buildingsMade[1], stats.buildingsLost[0],
             stats.buildingsLost[1], stats.unitsMade[0], stats.unitsMade[1], stats.unitsLost[0], stats.unitsLost[1],
             stats.enemyAtCitadelSeconds, stats.inconsistencies);
    std::string summary = line;
    if (options.bot) {
        const BotReport &report = botReport();
        char botLine[256];
        snprintf(botLine, sizeof botLine,
                 " bot_captures=%d bot_buildings=%d bot_deployed=%d bot_repairs=%d enemy_citadels_down=%d\n",
                 report.captures, report.buildings, report.deployed, report.repairs, report.enemyCitadelsDown);
        summary.pop_back();
        summary += botLine;
        if (options.verbose) summary += "story: " + report.story + "\n";
    }
    if (write(summaryOut, summary.data(), summary.size()) < 0) perror("summary");
    closeHeadless();
    return stats.inconsistencies ? 1 : 0;
}
