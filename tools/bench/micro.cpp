// tollmarsh-microbench: Google Benchmark timings of the path search on the built levels' graphs,
// through the index the level reader builds and through the walk of the lists it replaces.
// `make bench` runs it after its table; it is never part of the tests.
//   tollmarsh-microbench [--game DIR] [Google Benchmark flags]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "path/path_search.h"
#include "shell/settings.h"
#include "world/level.h"

namespace {

const char *const LEVELS[] = {"Level_One", "Level_Five", "Level_Nine"};
const size_t PAIR_STRIDE = 13;  // every 13th node against every 13th: an even spread of routes

// Reads a level's graph and its states as the level reader does; the node pairs to search. The
// reader's console lines are kept out of the timings' table.
std::vector<std::pair<PathNode *, PathNode *>> loadGraph(const char *name, int indexed) {
    fflush(stdout);
    int console = dup(STDOUT_FILENO);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
    releaseSearchTrace();
    clearPathGraph(&gPathGraph);
    freeNodeStates(&gNodeStates);
    snprintf(gLevel.name, sizeof gLevel.name, "%s", name);
    loadPathGraph(&gPathGraph);
    gNodeStates = buildNodeStates(gPathGraph.nodes, gNodeStates);
    if (indexed) buildPathIndex(&gPathGraph, gNodeStates);
    fflush(stdout);
    if (console >= 0) {
        dup2(console, STDOUT_FILENO);
        close(console);
    }
    if (quiet >= 0) close(quiet);
    std::vector<PathNode *> nodes;
    for (PathNode *node = gPathGraph.nodes; node; node = node->next) nodes.push_back(node);
    std::vector<std::pair<PathNode *, PathNode *>> pairs;
    for (size_t s = 0; s < nodes.size(); s += PAIR_STRIDE)
        for (size_t g = s % 7; g < nodes.size(); g += PAIR_STRIDE) pairs.push_back({nodes[s], nodes[g]});
    return pairs;
}

void searchRoutes(benchmark::State &state, const char *level, int indexed) {
    gSettings.searchType = 1;
    auto pairs = loadGraph(level, indexed);
    if (pairs.empty()) {
        state.SkipWithError("the level's path graph did not load");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        const auto &pair = pairs[next];
        next = (next + 1) % pairs.size();
        benchmark::DoNotOptimize(searchPath(&gPathGraph, pair.first, pair.second));
        releaseSearchTrace();
    }
    state.SetLabel(std::to_string(pairs.size()) + " routes");
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<char *> args;
    for (int i = 0; i < argc; i++) {
        if (strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
            if (chdir(argv[++i]) != 0) {
                perror(argv[i]);
                return 2;
            }
            continue;
        }
        args.push_back(argv[i]);
    }
    for (const char *level : LEVELS) {
        benchmark::RegisterBenchmark((std::string("SearchPath/indexed/") + level).c_str(), searchRoutes, level, 1);
        // The walk meets a few routes of the larger graphs that take a long time: few rounds.
        benchmark::RegisterBenchmark((std::string("SearchPath/walked/") + level).c_str(), searchRoutes, level, 0)
            ->Iterations(200);
    }
    int count = (int)args.size();
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseSearchTrace();
    clearPathGraph(&gPathGraph);
    freeNodeStates(&gNodeStates);
    return 0;
}
