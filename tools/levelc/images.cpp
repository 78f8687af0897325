// Image sizes from the PNG header, with the sizes the art is drawn at as a fallback.
#include <cstdio>
#include <cstring>

#include "levelc.h"

namespace levelc {

namespace {

struct KnownSize {
    const char *path;
    int w, h;
};

// The sizes the generated art uses; consulted only when the PNG is not in the game folder yet.
const KnownSize KNOWN_SIZES[] = {
    {"./textures/level/noTile.png", 40, 40},
    {"./textures/level/wall/wall.png", 40, 40},
    {"./textures/level/wall/wall2.png", 40, 40},
    {"./textures/level/wall/rockA.png", 40, 40},
    {"./textures/level/wall/rockA2.png", 40, 40},
    {"./textures/level/home_base.png", 40, 40},
    {"./textures/level/buildingBase.png", 40, 40},
    {"./textures/level/road/road1.png", 40, 40},
    {"./textures/level/road/road2.png", 40, 40},
    {"./textures/level/road/road3.png", 40, 40},
    {"./textures/level/road/road4.png", 40, 40},
    {"./textures/level/road/road5.png", 40, 40},
    {"./textures/level/road/road6.png", 40, 40},
    {"./textures/level/base/waterTile.png", 40, 40},
    {"./textures/level/base/grass.png", 80, 80},
    {"./textures/level/base/sand.png", 80, 80},
    {"./textures/level/base/snow.png", 80, 80},
    {"./textures/level/base/rock.png", 80, 80},
    {"./textures/level/base/marsh.png", 80, 80},
    {"./textures/level/custom/radar.png", 40, 40},
    {"./textures/level/custom/fuel_depot.png", 40, 40},
    {"./textures/level/custom/bunker.png", 80, 40},
    {"./textures/level/custom/comms_tower.png", 40, 40},
    {"./textures/level/citadel.png", 40, 48},
    {"./textures/level/citadel2.png", 40, 48},
    {"./textures/level/power.png", 40, 40},
    {"./textures/level/power2.png", 40, 40},
    {"./textures/level/tank.png", 40, 40},
    {"./textures/level/tank2.png", 40, 40},
    {"./textures/level/infantry.png", 40, 40},
    {"./textures/level/infantry2.png", 40, 40},
    {"./textures/level/Air.png", 40, 40},
    {"./textures/level/Air2.png", 40, 40},
    {"./textures/units/pTank.png", 20, 20},
    {"./textures/units/pTankDown.png", 20, 20},
    {"./textures/units/pTankLeft.png", 20, 20},
    {"./textures/units/pTankRight.png", 20, 20},
    {"./textures/units/pTankDamaged.png", 20, 20},
    {"./textures/units/pTankDownDamaged.png", 20, 20},
    {"./textures/units/pTankLeftDamaged.png", 20, 20},
    {"./textures/units/pTankRightDamaged.png", 20, 20},
    {"./textures/units/eTank.png", 20, 20},
    {"./textures/units/eTankDown.png", 20, 20},
    {"./textures/units/eTankLeft.png", 20, 20},
    {"./textures/units/eTankRight.png", 20, 20},
    {"./textures/units/eTankDamaged.png", 20, 20},
    {"./textures/units/eTankDownDamaged.png", 20, 20},
    {"./textures/units/eTankLeftDamaged.png", 20, 20},
    {"./textures/units/eTankRightDamaged.png", 20, 20},
    {"./textures/units/infantry.png", 10, 12},
    {"./textures/units/infantryD.png", 10, 12},
    {"./textures/units/pAir.png", 24, 24},
    {"./textures/level/tower.png", 20, 20},
    {"./textures/level/tower2.png", 20, 20},
    {"./textures/bullets/beamBullet.png", 6, 6},
};

// Builds an unsigned 32-bit value from four bytes, most significant first, which is how PNG stores
// its integers; for example bytes 0, 0, 1, 64 give 320.
unsigned long bigEndian(const unsigned char *b) { return (unsigned long)b[0] << 24 | (unsigned long)b[1] << 16 | (unsigned long)b[2] << 8 | b[3]; }

}  // namespace

// Reads only the first 24 bytes: the 8-byte signature, the first chunk's 4-byte length and 4-byte
// type, then the width at offset 16 and the height at offset 20; the first chunk must be IHDR. On
// false, *w and *h are left as they were.
bool readPngSize(const std::string &file, int *w, int *h) {
    FILE *in = fopen(file.c_str(), "rb");
    if (!in) return false;
    unsigned char header[24];
    // A file shorter than 24 bytes leaves got below sizeof header and is rejected below; the file
    // is closed first, so no later return leaves it open.
    size_t got = fread(header, 1, sizeof header, in);
    fclose(in);
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got != sizeof header || memcmp(header, SIGNATURE, 8) != 0 || memcmp(header + 12, "IHDR", 4) != 0) return false;
    unsigned long width = bigEndian(header + 16), height = bigEndian(header + 20);
    // A size of zero, or one above 65535, counts as unreadable; the upper bound also keeps the
    // casts to int in range.
    if (width == 0 || height == 0 || width > 65535 || height > 65535) return false;
    *w = (int)width;
    *h = (int)height;
    return true;
}

// Looks the path up in the cache, then in the PNG on disk, then in KNOWN_SIZES. Misses are cached
// too, as 0x0, so each path touches the disk at most once per ImageSizes.
bool ImageSizes::size(const std::string &path, int *w, int *h) {
    auto cached = cache.find(path);
    if (cached != cache.end()) {
        *w = cached->second.first;
        *h = cached->second.second;
        // A cached miss was stored as 0x0, so a width of 0 turns a cache hit back into false.
        return *w > 0;
    }
    // Only the leading "./" is dropped: with gameDir "g", "./textures/a.png" opens
    // "g/textures/a.png"; a path without it is appended as it stands.
    std::string relative = path.compare(0, 2, "./") == 0 ? path.substr(2) : path;
    std::string file = gameDir + "/" + relative;
    bool found = readPngSize(file, w, h);
    if (!found) {
        // The table is matched on the full path as given, "./" included, so a path written without
        // "./" never finds its built-in size.
        for (const KnownSize &known : KNOWN_SIZES) {
            if (path != known.path) continue;
            *w = known.w;
            *h = known.h;
            found = true;
            // Each fallback is noted by its relative path and size, for example
            // "textures/level/base/grass.png (80x80)", so the caller can list the images the game
            // folder lacks.
            if (diagnostics) diagnostics->notes.push_back(relative + " (" + std::to_string(*w) + "x" + std::to_string(*h) + ")");
        }
    }
    // Zeroes the outputs so that the cache line below records the miss as 0x0.
    if (!found) *w = *h = 0;
    cache[path] = {*w, *h};
    return found;
}

}  // namespace levelc
