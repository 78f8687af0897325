// levelc: compiles level sources into the game folder's "levels".
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "levelc.h"

namespace {

// Prints to stderr and returns 2, which main passes on as the exit status for bad arguments.
int usage() {
    fprintf(stderr, "usage: levelc --game DIR [--check] [--preview DIR] SOURCE.lvl...\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    std::string gameDir;
    bool checkOnly = false;
    std::string previewDir;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; i++) {
        // --game and --preview take the next argument; given as the last argument they fall
        // through to the '-' test and end in usage.
        if (!strcmp(argv[i], "--game") && i + 1 < argc) gameDir = argv[++i];
        else if (!strcmp(argv[i], "--check")) checkOnly = true;
        else if (!strcmp(argv[i], "--preview") && i + 1 < argc) previewDir = argv[++i];
        else if (argv[i][0] == '-') return usage();
        else sources.push_back(argv[i]);
    }
    if (gameDir.empty() || sources.empty()) return usage();

    std::vector<levelc::CompileResult> results;
    std::set<std::string> names, files, notes;
    int errors = 0;
    // Every source is compiled and checked before anything is written, so an error in one source
    // keeps all of them from being written.
    for (const std::string &source : sources) {
        std::ifstream in(source);
        if (!in) {
            fprintf(stderr, "%s: error: cannot read\n", source.c_str());
            errors++;
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        levelc::CompileResult result = levelc::compileSource(text.str(), source, gameDir);
        // Names and files are unique over all levels: the name also names the path file.
        if (!result.level.name.empty() && !names.insert(result.level.name).second)
            result.diagnostics.error(source, "name " + result.level.name + " is used by another level");
        // Both names and files are checked across every source given on this run.
        if (!result.level.file.empty() && !files.insert(result.level.file).second)
            result.diagnostics.error(source, "file " + result.level.file + " is written by another level");
        // Collected in a set, so an image that falls back to its built-in size in several levels
        // is listed once.
        for (const std::string &note : result.diagnostics.notes) notes.insert(note);
        for (const std::string &warning : result.diagnostics.warnings) printf("%s\n", warning.c_str());
        for (const std::string &error : result.diagnostics.errors) fprintf(stderr, "%s\n", error.c_str());
        errors += (int)result.diagnostics.errors.size();
        // A preview is written whenever the graph has nodes, even for a level with errors; whether
        // it was written is not reported.
        if (!previewDir.empty() && !result.graph.nodes.empty())
            levelc::writePreview(result.level, result.graph, result.footprints,
                                 previewDir + "/" + result.level.name + ".png");
        results.push_back(result);
    }
    // Images the game folder does not have yet are sized from the art's built-in table.
    if (!notes.empty()) {
        printf("levelc: %zu image(s) not in %s yet, using their built-in sizes:", notes.size(), gameDir.c_str());
        for (const std::string &note : notes) printf(" %s", note.c_str());
        printf("\n");
    }
    // Any error from any source stops the run here, with exit status 1 and no level file written.
    if (errors) {
        fprintf(stderr, "levelc: %d error(s); no level written\n", errors);
        return 1;
    }
    // The result of mkdir is not checked: a folder that already exists is the usual case, and a
    // folder that cannot be made shows up as a failure in writeLevel.
    if (!checkOnly) mkdir((gameDir + "/levels").c_str(), 0755);
    for (const levelc::CompileResult &result : results) {
        std::string error;
        // With --check nothing is written, but each level's report is still printed.
        if (!checkOnly && !levelc::writeLevel(result, gameDir, &error)) {
            fprintf(stderr, "levelc: %s\n", error.c_str());
            return 1;
        }
        printf("%s", levelc::report(result.level, result.graph).c_str());
    }
    return 0;
}
