// assetgen: draws every texture and synthesises every sound the game ships, the same bytes on
// every run. Usage: assetgen <game folder> [contact sheet path]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "assetgen.h"

std::vector<DrawnImage> gDrawnImages;

namespace {

int gArtErrors = 0;

// A pink fringe is a colour close to the key that the loader would not make transparent: it
// shows as a pink halo around a sprite.
bool isPinkFringe(Rgb c) { return !inKeyBucket(c) && c.r >= 200 && c.b >= 200 && c.g <= 80; }

// The rules every image obeys before it may be written; 0, or 1 with a line saying why.
int checkImage(const DrawnImage &drawn) {
    for (const Rgb &c : drawn.image.px) {
        if (drawn.keying != KEYED && inKeyBucket(c)) {
            fprintf(stderr, "assetgen: %s must be opaque but holds the key colour\n", drawn.path.c_str());
            return 1;
        }
        if (drawn.keying == KEYED && inKeyBucket(c) && c != KEY) {
            fprintf(stderr, "assetgen: %s holds a near-key colour that is not exactly (255,0,255)\n",
                    drawn.path.c_str());
            return 1;
        }
        if (isPinkFringe(c)) {
            fprintf(stderr, "assetgen: %s holds a pink fringe colour\n", drawn.path.c_str());
            return 1;
        }
    }
    return 0;
}

int writeImages(const std::string &gameDir) {
    for (const DrawnImage &drawn : gDrawnImages) {
        if (checkImage(drawn)) return 1;
        std::filesystem::path path = std::filesystem::path(gameDir) / drawn.path;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error || writePng(path.c_str(), drawn.image)) {
            fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

void addImage(const char *path, const Image &image, Keying keying, const char *section) {
    for (const DrawnImage &drawn : gDrawnImages)
        if (drawn.path == path) reportArtError("an image path drawn twice");
    gDrawnImages.push_back({path, image, keying, section});
}

const Image *findImage(const char *path) {
    for (const DrawnImage &drawn : gDrawnImages)
        if (drawn.path == path) return &drawn.image;
    reportArtError(path);
    return nullptr;
}

void reportArtError(const char *what) {
    fprintf(stderr, "assetgen: art error: %s\n", what);
    ++gArtErrors;
}

int artErrorCount() { return gArtErrors; }

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: assetgen <game folder> [contact sheet path]\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::string gameDir = argv[1];

    drawUnits();
    drawWorld();
    drawEffects();
    drawInterface();
    if (artErrorCount()) return 1;
    if (writeImages(gameDir)) return 1;
    if (writeSounds(gameDir)) return 1;
    if (argc == 3) {
        Image sheet = buildContactSheet();
        if (artErrorCount()) return 1;
        if (writePng(argv[2], sheet)) {
            fprintf(stderr, "assetgen: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    printf("assetgen: %zu images and 6 sounds written to %s in %lld ms\n", gDrawnImages.size(), gameDir.c_str(),
           static_cast<long long>(ms));
    return 0;
}
