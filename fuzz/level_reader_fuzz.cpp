// Fuzzes the level file reader, the set-up that follows it and the teardown.
#include <SDL.h>
#include <SDL_image.h>
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "fuzz_support.h"
#include "units/team.h"
#include "world/level.h"
#include "world/tiles.h"

namespace {

// Where the game's levels name their files: the seeds taken from the game folder find their path
// graphs and images in the scratch directory, as they would in the game folder.
const char *const GAME_DIR = TOLLMARSH_GAME_DIR;
const char *const PATH_SUFFIX = "_Path.path";

size_t gGameDirLength;

void copyFile(const char *from, const char *to) {
    FILE *in = fopen(from, "rb");
    FILE *out = in ? fopen(to, "wb") : nullptr;
    char buffer[4096];
    for (size_t read; out && (read = fread(buffer, 1, sizeof buffer, in)) > 0;) fwrite(buffer, 1, read, out);
    if (out) fclose(out);
    if (in) fclose(in);
}

void copyPathGraphs(const char *levelsDir) {
    DIR *dir = opendir(levelsDir);
    if (!dir) return;
    const size_t suffixLength = strlen(PATH_SUFFIX);
    while (const dirent *entry = readdir(dir)) {
        const size_t length = strlen(entry->d_name);
        if (length <= suffixLength || strcmp(entry->d_name + length - suffixLength, PATH_SUFFIX) != 0) continue;
        char from[4096], to[512];
        snprintf(from, sizeof from, "%s/%s", levelsDir, entry->d_name);
        snprintf(to, sizeof to, "levels/%s", entry->d_name);
        copyFile(from, to);
    }
    closedir(dir);
}

// Each level image again at its place under the scratch directory, as a BMP: the same pixels,
// and far less to decode for every input than the PNG.
int mirrorImage(const char *path, const struct stat *, int kind, struct FTW *) {
    const char *relative = path + gGameDirLength + 1;
    if (kind == FTW_D) {
        mkdir(relative, 0755);
        return 0;
    }
    if (kind != FTW_F) return 0;
    SDL_Surface *image = IMG_Load(path);
    if (image) {
        SDL_SaveBMP(image, relative);
        SDL_FreeSurface(image);
    }
    return 0;
}

void provideGameFiles() {
    struct stat folder;
    if (stat(GAME_DIR, &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        fprintf(stderr, "level_reader: no game folder at %s: levels find no path graphs or images of the game\n",
                GAME_DIR);
        return;
    }
    char dir[4096];
    snprintf(dir, sizeof dir, "%s/levels", GAME_DIR);
    copyPathGraphs(dir);
    mkdir("textures", 0755);
    gGameDirLength = strlen(GAME_DIR);
    snprintf(dir, sizeof dir, "%s/textures/level", GAME_DIR);
    nftw(dir, mirrorImage, 16, FTW_PHYS);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    enterScratchDirectory();
    openDummyScreen();
    provideGameFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    writeInput("levels/fuzz.map", data, size);
    answerMissingImages();
    for (int i = 0; i < gTeamCount; i++) gTeams[i].init(i, 1);
    loadLevelFile(&gLevel, "fuzz.map");
    setupLevel(&gLevel);
    // Destroy every destructible tile so that removal walks the sectors too.
    for (TileNode *node = gDestructibleTiles; node; node = node->next) node->tile->health = 0;
    removeDestroyedTiles(&gTiles);
    teardownLevel();
    memset(&gLevel, 0, sizeof gLevel);
    return 0;
}
