// Checks over the generated game folder: every texture at its size, the colours the screen code
// relies on, the sounds' format and length, the fonts' fit, and the default settings file.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "test_support.h"

namespace {

// Root of the generated game folder, taken from a build-time macro; every texture, sound and font
// path below is built from it.
const std::string GAME_DIR = TOLLMARSH_GAME_DIR;

// MAY_KEY images may hold key pixels; every image, of either kind, is still checked for pink
// fringe.
enum Opacity {
    MAY_KEY,  // magenta marks transparent pixels
    OPAQUE,   // nothing may show through: no pixel in the key's 16-bit bucket
};

// One expected image; the set name groups images that ImagesOfOneSetShareOneSize compares with
// each other.
struct ImageEntry {
    const char *path;  // under textures/, exact case
    int w, h;          // px
    Opacity opacity;
    const char *set;   // images of one set share one size (null: none)
};

// The 111 images in load order.
const ImageEntry IMAGES[] = {
    {"bullets/plasmaBullet.png", 4, 8, MAY_KEY, nullptr},
    {"bullets/plasmaBullet2.png", 8, 4, MAY_KEY, nullptr},
    {"bullets/missileBullet.png", 4, 10, MAY_KEY, nullptr},
    {"bullets/missileBullet2.PNG", 10, 4, MAY_KEY, nullptr},
    {"units/pTank.png", 20, 20, MAY_KEY, "player tank"},
    {"units/pTankDown.png", 20, 20, MAY_KEY, "player tank"},
    {"units/pTankLeft.png", 20, 20, MAY_KEY, "player tank"},
    {"units/pTankRight.png", 20, 20, MAY_KEY, "player tank"},
    {"units/pTankRightDamaged.png", 20, 20, MAY_KEY, "player tank"},
    {"units/pTankLeftDamaged.png", 20, 20, MAY_KEY, "player tank"},
    {"units/pTankDamaged.png", 20, 20, MAY_KEY, "player tank"},
    {"units/pTankDownDamaged.png", 20, 20, MAY_KEY, "player tank"},
    {"misc/buildBar.png", 320, 70, OPAQUE, nullptr},
    {"units/infantry.png", 10, 12, MAY_KEY, "soldier"},
    {"hud/tankBar0.png", 56, 22, OPAQUE, "stock bar"},
    {"hud/tankBar1.png", 56, 22, OPAQUE, "stock bar"},
    {"hud/infantryBar0.png", 56, 22, OPAQUE, "stock bar"},
    {"hud/infantryBar1.png", 56, 22, OPAQUE, "stock bar"},
    {"hud/airBar0.png", 56, 22, OPAQUE, "stock bar"},
    {"hud/airBar1.png", 56, 22, OPAQUE, "stock bar"},
    {"hud/creditBar.png", 76, 16, OPAQUE, nullptr},
    {"bullets/rocket.png", 6, 10, MAY_KEY, nullptr},
    {"level/citadel.png", 40, 48, MAY_KEY, "citadel"},
    {"level/power.png", 40, 40, MAY_KEY, "building"},
    {"level/infantry.png", 40, 40, MAY_KEY, "building"},
    {"level/tank.png", 40, 40, MAY_KEY, "building"},
    {"menu.png", 320, 240, OPAQUE, nullptr},
    {"bullets/beamBullet.png", 6, 6, MAY_KEY, nullptr},
    {"bullets/mineBullet.png", 6, 6, MAY_KEY, "mine"},
    {"menuSub1.png", 320, 240, OPAQUE, nullptr},
    {"level/wall/wall.png", 40, 40, OPAQUE, "tile"},
    {"level/wall/rockA.png", 40, 40, MAY_KEY, "tile"},
    {"level/home_base.png", 40, 40, OPAQUE, "tile"},
    {"level/buildingBase.png", 40, 40, OPAQUE, "tile"},
    {"level/road/road1.png", 40, 40, MAY_KEY, "tile"},
    {"level/noTile.png", 40, 40, MAY_KEY, "tile"},
    {"misc/messageBox.png", 200, 130, OPAQUE, nullptr},
    {"misc/messageBox2.png", 300, 140, OPAQUE, nullptr},
    {"pointer.png", 8, 9, MAY_KEY, nullptr},
    {"level/citadel2.png", 40, 48, MAY_KEY, "citadel"},
    {"level/power2.png", 40, 40, MAY_KEY, "building"},
    {"level/infantry2.png", 40, 40, MAY_KEY, "building"},
    {"level/tank2.png", 40, 40, MAY_KEY, "building"},
    {"level/road/road2.png", 40, 40, MAY_KEY, "tile"},
    {"level/road/road3.png", 40, 40, MAY_KEY, "tile"},
    {"level/road/road4.png", 40, 40, MAY_KEY, "tile"},
    {"level/road/road5.png", 40, 40, MAY_KEY, "tile"},
    {"level/road/road6.png", 40, 40, MAY_KEY, "tile"},
    {"level/wall/wall2.png", 40, 40, OPAQUE, "tile"},
    {"hud/weapBar.png", 50, 12, MAY_KEY, nullptr},
    {"level/tower.png", 20, 20, MAY_KEY, "tower"},
    {"misc/pauseBox.png", 120, 110, OPAQUE, nullptr},
    {"hud/healthBar.png", 102, 12, OPAQUE, "health frame"},
    {"hud/healthBar2.png", 102, 12, OPAQUE, "health frame"},
    {"hud/healthBar3.png", 102, 12, OPAQUE, "health frame"},
    {"hud/hBar.png", 100, 10, OPAQUE, nullptr},
    {"units/eTank.png", 20, 20, MAY_KEY, "enemy tank"},
    {"units/eTankDown.png", 20, 20, MAY_KEY, "enemy tank"},
    {"units/eTankLeft.png", 20, 20, MAY_KEY, "enemy tank"},
    {"units/eTankRight.png", 20, 20, MAY_KEY, "enemy tank"},
    {"units/effects/explosion1.png", 20, 20, MAY_KEY, "explosion"},
    {"units/effects/explosion2.png", 20, 20, MAY_KEY, "explosion"},
    {"units/effects/explosion3.png", 20, 20, MAY_KEY, "explosion"},
    {"units/effects/explosion4.png", 20, 20, MAY_KEY, "explosion"},
    {"units/effects/explosion5.png", 20, 20, MAY_KEY, "explosion"},
    {"units/pAir.png", 24, 24, MAY_KEY, "aircraft"},
    {"units/pAirDown.png", 24, 24, MAY_KEY, "aircraft"},
    {"units/pAirLeft.png", 24, 24, MAY_KEY, "aircraft"},
    {"units/pAirRight.png", 24, 24, MAY_KEY, "aircraft"},
    {"units/effects/smoke1.png", 8, 8, MAY_KEY, "smoke"},
    {"units/effects/smoke2.png", 8, 8, MAY_KEY, "smoke"},
    {"units/effects/smoke3.png", 8, 8, MAY_KEY, "smoke"},
    {"level/base/waterTile.png", 40, 40, OPAQUE, "tile"},
    {"units/eTankDamaged.png", 20, 20, MAY_KEY, "enemy tank"},
    {"units/eTankDownDamaged.png", 20, 20, MAY_KEY, "enemy tank"},
    {"units/eTankLeftDamaged.png", 20, 20, MAY_KEY, "enemy tank"},
    {"units/eTankRightDamaged.png", 20, 20, MAY_KEY, "enemy tank"},
    {"units/infantryD.png", 10, 12, MAY_KEY, "soldier"},
    {"units/effects/hRegen1.png", 20, 20, MAY_KEY, "unit repair"},
    {"units/effects/hRegen2.png", 20, 20, MAY_KEY, "unit repair"},
    {"units/effects/hRegen3.png", 20, 20, MAY_KEY, "unit repair"},
    {"units/effects/hRegen4.png", 20, 20, MAY_KEY, "unit repair"},
    {"units/effects/spawn1.png", 24, 24, MAY_KEY, "spawn"},
    {"units/effects/spawn2.png", 24, 24, MAY_KEY, "spawn"},
    {"units/effects/spawn3.png", 24, 24, MAY_KEY, "spawn"},
    {"units/effects/spawn4.png", 24, 24, MAY_KEY, "spawn"},
    {"level/tower2.png", 20, 20, MAY_KEY, "tower"},
    {"bullets/mineBullet2.png", 6, 6, MAY_KEY, "mine"},
    {"misc/messageBox3.png", 220, 80, OPAQUE, nullptr},
    {"misc/messageBox4.png", 316, 170, OPAQUE, nullptr},
    {"level/Air.png", 40, 40, MAY_KEY, "building"},
    {"units/effects/sTrail1.png", 5, 5, MAY_KEY, "trail"},
    {"units/effects/sTrail2.png", 5, 5, MAY_KEY, "trail"},
    {"units/effects/sTrail3.png", 5, 5, MAY_KEY, "trail"},
    {"units/effects/sTrail4.png", 5, 5, MAY_KEY, "trail"},
    {"units/effects/sTrail5.png", 5, 5, MAY_KEY, "trail"},
    {"level/Air2.png", 40, 40, MAY_KEY, "building"},
    {"bullets/rocket2.png", 10, 6, MAY_KEY, nullptr},
    {"misc/messageBox5.png", 316, 184, OPAQUE, nullptr},
    {"units/effects/bRegen1.png", 40, 40, MAY_KEY, "building repair"},
    {"units/effects/bRegen2.png", 40, 40, MAY_KEY, "building repair"},
    {"units/effects/bRegen3.png", 40, 40, MAY_KEY, "building repair"},
    {"units/effects/bRegen4.png", 40, 40, MAY_KEY, "building repair"},
    {"bullets/repair.png", 4, 8, MAY_KEY, nullptr},
    {"bullets/repair2.png", 8, 4, MAY_KEY, nullptr},
    {"level/wall/rockA2.png", 40, 40, MAY_KEY, "tile"},
    {"GP2X-GP32-3_quistabrel.png", 320, 240, OPAQUE, nullptr},
    {"arrowUp.png", 10, 6, MAY_KEY, "up-down arrow"},
    {"arrowRight.png", 10, 10, MAY_KEY, "side arrow"},
    {"arrowDown.png", 10, 6, MAY_KEY, "up-down arrow"},
    {"arrowLeft.png", 10, 10, MAY_KEY, "side arrow"},
};
// Ties the table to the count in its comment, so adding or removing an entry without updating both
// stops the build.
static_assert(sizeof IMAGES / sizeof IMAGES[0] == 111, "the game loads 111 images");

struct Colour {
    uint8_t r, g, b;
};

// Magenta; in RGB565 it becomes (31<<11)|(0<<5)|31, and any colour with r and b from 248 to 255
// and g from 0 to 3 lands in the same bucket.
const Colour KEY = {255, 0, 255};
// The four fills below are the exact colours that REGIONS expects at places inside the menu, box
// and pointer images.
const Colour PANEL_FILL = {10, 20, 10};
const Colour PAUSE_FILL = {40, 60, 40};
const Colour DARK_GREEN = {0, 100, 0};
const Colour BRIGHT_GREEN = {0, 163, 0};

// The screen is 16-bit: colours are compared after truncation to RGB565.
uint16_t rgb565(Colour c) { return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); }

// An image read into plain RGB, so tests need not care how SDL_image laid it out.
struct Picture {
    // Pixels row by row, w per row; at(x, y) reads index y*w+x with no bounds check of its own.
    int w = 0, h = 0;
    std::vector<Colour> px;
    Colour at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

bool loadPicture(const std::string &path, Picture *picture) {
    SDL_Surface *surface = IMG_Load(path.c_str());
    if (!surface) return false;
    // The surface is locked so that pixels may be read directly; each pixel is read at its row's
    // pitch, which may be wider than w times the byte count.
    SDL_LockSurface(surface);
    picture->w = surface->w;
    picture->h = surface->h;
    picture->px.resize(static_cast<size_t>(surface->w) * surface->h);
    // The raw value is read at the surface's own width, and SDL_GetRGB turns it into RGB through
    // the surface format, or its palette for one-byte pixels.
    const int bpp = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            const uint8_t *p = static_cast<const uint8_t *>(surface->pixels) + y * surface->pitch + x * bpp;
            uint32_t value = 0;
            if (bpp == 1) value = *p;
            else if (bpp == 2) value = *reinterpret_cast<const uint16_t *>(p);
            else if (bpp == 3) value = SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16 : p[2] | p[1] << 8 | p[0] << 16;
            else value = *reinterpret_cast<const uint32_t *>(p);
            Colour &c = picture->px[static_cast<size_t>(y) * surface->w + x];
            SDL_GetRGB(value, surface->format, &c.r, &c.g, &c.b);
        }
    SDL_UnlockSurface(surface);
    // The surface is freed before returning; the picture keeps its own copy of the colours.
    SDL_FreeSurface(surface);
    return true;
}

// Joined exactly as given, so an entry whose case differs from the file on disk fails on
// case-sensitive file systems.
std::string texturePath(const char *path) { return GAME_DIR + "/textures/" + path; }

// A colour close to the key that the key does not catch: it would show as a pink fringe.
bool isPinkFringe(Colour c) { return rgb565(c) != rgb565(KEY) && c.r >= 200 && c.b >= 200 && c.g <= 80; }

// ASSERT_TRUE ends the whole test at the first missing file, so entries after it go unchecked in
// that run.
TEST(AssetData, EveryImageExistsAtItsSize) {
    for (const ImageEntry &entry : IMAGES) {
        Picture picture;
        ASSERT_TRUE(loadPicture(texturePath(entry.path), &picture)) << entry.path << ": " << IMG_GetError();
        EXPECT_EQ(picture.w, entry.w) << entry.path;
        EXPECT_EQ(picture.h, entry.h) << entry.path;
    }
}

// Key pixels are counted by RGB565 bucket and faulted only in OPAQUE images; fringe pixels are
// faulted in every image.
TEST(AssetData, KeyColourOnlyWhereTransparencyIsMeant) {
    for (const ImageEntry &entry : IMAGES) {
        Picture picture;
        ASSERT_TRUE(loadPicture(texturePath(entry.path), &picture)) << entry.path;
        int keyed = 0, fringe = 0;
        for (const Colour &c : picture.px) {
            // A near-magenta such as (250, 40, 250) has g 40, which is bucket 10 rather than 0, so
            // it is not keyed and shows up as fringe instead.
            keyed += rgb565(c) == rgb565(KEY);
            fringe += isPinkFringe(c);
        }
        if (entry.opacity == OPAQUE) {
            EXPECT_EQ(keyed, 0) << entry.path << " must be opaque";
        }
        EXPECT_EQ(fringe, 0) << entry.path << " has pixels near magenta that stay visible";
    }
}

// The first image met in each set fixes that set's size; every later one is compared with it, e.g.
// the tile set is fixed by the 40x40 wall image.
TEST(AssetData, ImagesOfOneSetShareOneSize) {
    std::map<std::string, std::pair<int, int>> firstSize;
    for (const ImageEntry &entry : IMAGES) {
        // Images with a null set are skipped and never loaded here.
        if (!entry.set) continue;
        Picture picture;
        ASSERT_TRUE(loadPicture(texturePath(entry.path), &picture)) << entry.path;
        auto found = firstSize.find(entry.set);
        if (found == firstSize.end()) {
            firstSize[entry.set] = {picture.w, picture.h};
            continue;
        }
        EXPECT_EQ(picture.w, found->second.first) << entry.path << " differs from the rest of " << entry.set;
        EXPECT_EQ(picture.h, found->second.second) << entry.path << " differs from the rest of " << entry.set;
    }
}

// ALL_EXACTLY compares bytes; the other two rules compare RGB565 buckets, as the screen does.
enum ColourRule {
    ALL_EXACTLY,  // every pixel is the colour, byte for byte
    ALL_IN,       // every pixel falls in the colour's 16-bit bucket
    NONE_IN,      // no pixel falls in the colour's 16-bit bucket
};

// A rectangle of one image, the rule its pixels must meet and the reason printed when they do not.
struct RegionCheck {
    const char *path;
    int x, y, w, h;  // local px; a w or h of -n stops n px short of the image's far edge
    ColourRule rule;
    Colour colour;
    const char *why;
};

// The screen code finds its highlights and fills by exact colours inside these images.
const RegionCheck REGIONS[] = {
    {"misc/messageBox.png", 1, 5, -1, 95, ALL_EXACTLY, PANEL_FILL, "the five row bands recoloured under a selection"},
    {"misc/pauseBox.png", 1, 25, -1, 75, ALL_EXACTLY, PAUSE_FILL, "the four row bands recoloured under a selection"},
    {"menu.png", 21, 61, 85, 29, NONE_IN, DARK_GREEN, "left item 0: only the text may turn bright green"},
    {"menu.png", 21, 101, 85, 29, NONE_IN, DARK_GREEN, "left item 1"},
    {"menu.png", 21, 141, 85, 29, NONE_IN, DARK_GREEN, "left item 2"},
    {"menu.png", 21, 181, 85, 29, NONE_IN, DARK_GREEN, "left item 3"},
    {"menu.png", 21, 61, 85, 29, NONE_IN, BRIGHT_GREEN, "left item 0: the lit text alone is bright green"},
    {"menu.png", 21, 101, 85, 29, NONE_IN, BRIGHT_GREEN, "left item 1"},
    {"menu.png", 21, 141, 85, 29, NONE_IN, BRIGHT_GREEN, "left item 2"},
    {"menu.png", 21, 181, 85, 29, NONE_IN, BRIGHT_GREEN, "left item 3"},
    {"menu.png", 0, 0, 0, 0, NONE_IN, PANEL_FILL, "the right-column highlight spills onto columns 0-8"},
    {"pointer.png", 0, 0, 0, 0, NONE_IN, PANEL_FILL, "the pointer sits under the row highlight"},
    {"hud/weapBar.png", 1, 1, 13, 10, ALL_IN, KEY, "the ammunition colour shows left of the icon"},
    {"hud/weapBar.png", 26, 1, 23, 10, ALL_IN, KEY, "the ammunition colour shows right of the icon"},
    {"hud/weapBar.png", 14, 2, 12, 8, NONE_IN, KEY, "the icon slot stays opaque"},
};

TEST(AssetData, ColoursTheScreenCodeReliesOn) {
    for (const RegionCheck &check : REGIONS) {
        Picture picture;
        ASSERT_TRUE(loadPicture(texturePath(check.path), &picture)) << check.path;
        // A w of 0 or less is counted back from the right edge: messageBox at x 1 with w -1 gives
        // 200 - 1 - 1 = 198 columns, 1 to 198; the menu entry with 0 gives 320 - 0 - 0, the whole
        // width.
        int w = check.w > 0 ? check.w : picture.w + check.w - check.x;
        int h = check.h > 0 ? check.h : picture.h + check.h - check.y;
        int wrong = 0;
        for (int y = check.y; y < check.y + h; ++y)
            for (int x = check.x; x < check.x + w; ++x) {
                Colour c = picture.at(x, y);
                // same is the 16-bit match used by ALL_IN and NONE_IN; exact is the byte match
                // used by ALL_EXACTLY.
                bool same = rgb565(c) == rgb565(check.colour);
                bool exact = c.r == check.colour.r && c.g == check.colour.g && c.b == check.colour.b;
                if (check.rule == ALL_EXACTLY && !exact) ++wrong;
                if (check.rule == ALL_IN && !same) ++wrong;
                if (check.rule == NONE_IN && same) ++wrong;
            }
        // Each region is reported once with its count of wrong pixels, not once per pixel.
        EXPECT_EQ(wrong, 0) << check.path << " at {" << check.x << "," << check.y << "}: " << check.why;
    }
}

TEST(AssetData, LevelGroundsWrapAndCustomObjectsAreKeyed) {
    // Ground names under level/base; each is loaded and must exist.
    const char *grounds[] = {"grass", "sand", "snow", "rock", "marsh"};
    for (const char *name : grounds) {
        Picture picture;
        std::string path = texturePath((std::string("level/base/") + name + ".png").c_str());
        ASSERT_TRUE(loadPicture(path, &picture)) << path;
        // The compositor tiles the ground into 640x480 and wraps there.
        EXPECT_EQ(640 % picture.w, 0) << path;
        EXPECT_EQ(480 % picture.h, 0) << path;
        // ASSERT_NE stops the test at the first keyed pixel of a ground.
        for (const Colour &c : picture.px) ASSERT_NE(rgb565(c), rgb565(KEY)) << path << " must be opaque";
    }
    const char *objects[] = {"radar", "fuel_depot", "bunker", "comms_tower"};
    for (const char *name : objects) {
        Picture picture;
        std::string path = texturePath((std::string("level/custom/") + name + ".png").c_str());
        ASSERT_TRUE(loadPicture(path, &picture)) << path;
        // Debris bursts come one per 40x40 block, so objects keep to whole blocks.
        EXPECT_EQ(picture.w % 40, 0) << path;
        EXPECT_EQ(picture.h % 40, 0) << path;
        // Only the top-left pixel is checked as the sign of a keyed border.
        EXPECT_EQ(rgb565(picture.at(0, 0)), rgb565(KEY)) << path << " should stand on the ground, corners keyed";
    }
}

// Bytes are cast to uint8_t first so a negative char does not sign-extend into the high bits, and
// the top byte goes to uint32_t before the shift by 24.
uint32_t le32(const std::string &bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

uint16_t le16(const std::string &bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// Offsets assume the 44-byte header with a 16-byte fmt chunk and data straight after it; the test
// demands that layout by finding data at offset 36.
TEST(AssetData, SoundsAreShortLoudPcm) {
    struct SoundEntry {
        const char *name;
        int maxMs;  // longest allowed
    };
    // The plasma zap can start every frame: it must end before it holds the mixer's 8 channels.
    const SoundEntry sounds[] = {{"Spawn.wav", 400},          {"confButton.wav", 200}, {"mMove.wav", 100},
                                {"testExplosion1.wav", 1000}, {"PlasmaFire.wav", 100}, {"TankDestroyed.wav", 800}};
    for (const SoundEntry &entry : sounds) {
        std::string path = GAME_DIR + "/sounds/" + entry.name;
        std::string bytes = readFile(path);
        ASSERT_GE(bytes.size(), 44u) << path;
        EXPECT_EQ(bytes.substr(0, 4), "RIFF") << path;
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ") << path;
        EXPECT_EQ(le16(bytes, 20), 1) << path << " is not PCM";
        EXPECT_EQ(le16(bytes, 22), 1) << path << " is not mono";
        EXPECT_EQ(le32(bytes, 24), 44100u) << path;
        EXPECT_EQ(le16(bytes, 34), 16) << path;
        ASSERT_EQ(bytes.substr(36, 4), "data") << path;
        uint32_t dataBytes = le32(bytes, 40);
        // The file must end exactly where the data does, so no trailing chunk is allowed, and the
        // RIFF size at offset 4 must be 36 plus the data size.
        ASSERT_EQ(bytes.size(), 44u + dataBytes) << path;
        EXPECT_EQ(le32(bytes, 4), 36u + dataBytes) << path;
        // Mono 16-bit, so two bytes per sample.
        uint32_t samples = dataBytes / 2;
        EXPECT_GT(samples, 0u) << path;
        // Milliseconds with integer truncation: 4410 samples give 100 ms, and 4454 give 100.99,
        // which truncates to 100 and still passes a 100-ms limit.
        EXPECT_LE(samples * 1000u / 44100u, static_cast<uint32_t>(entry.maxMs)) << path;
        int peak = 0;
        for (uint32_t i = 0; i < samples; ++i) {
            int s = static_cast<int16_t>(le16(bytes, 44 + 2 * i));
            // The peak is taken as an absolute value in int, so -32768 counts as 32768 without
            // overflow.
            peak = s < 0 ? (-s > peak ? -s : peak) : (s > peak ? s : peak);
        }
        // At the default mixer volume (about a third) a quiet file is lost under the game.
        EXPECT_GE(peak, 26000) << path << " is not normalised";
    }
}

TEST(AssetData, FontsFitTheLayout) {
    // Other tests of this program may hold the font library open: start it only if needed, and leave it.
    if (!TTF_WasInit()) {
        ASSERT_EQ(TTF_Init(), 0);
    }
    // The sizes are point sizes; both opens must succeed before anything is measured.
    TTF_Font *neuropol = TTF_OpenFont((GAME_DIR + "/fonts/neuropol.ttf").c_str(), 12);
    TTF_Font *arial = TTF_OpenFont((GAME_DIR + "/fonts/Arial.ttf").c_str(), 11);
    ASSERT_NE(neuropol, nullptr);
    ASSERT_NE(arial, nullptr);
    TTF_SetFontHinting(neuropol, TTF_HINTING_MONO);  // as the game renders them
    TTF_SetFontHinting(arial, TTF_HINTING_MONO);
    // Rows are 15-px highlight bands at a 20-px pitch; menu words end inside an 85-px plate.
    EXPECT_LE(TTF_FontHeight(neuropol), 15);
    int w = 0, h = 0;
    const char *menuWords[] = {"Continue", "Controls", "Upgrade", "Options"};
    for (const char *word : menuWords) {
        ASSERT_EQ(TTF_SizeText(neuropol, word, &w, &h), 0);
        EXPECT_LE(w, 75) << word;
    }
    // Message boxes are sized for Arial's metrics: 13-px lines, the longest tutorial line in 270 px.
    EXPECT_EQ(TTF_FontHeight(arial), 13);
    ASSERT_EQ(TTF_SizeText(arial, "An Infantry station grants you 1 infantry every 30 sec", &w, &h), 0);
    EXPECT_LE(w, 290);
    // Both fonts are closed, but the library itself is left started, as the note above asks.
    TTF_CloseFont(neuropol);
    TTF_CloseFont(arial);
}

TEST(AssetData, ShippedSettingsAreTheDefaultsInTheGamesOwnFormat) {
    // The shipped file is read from the source tree, not the game folder, and must not be empty.
    std::string shipped = readFile(std::string(TOLLMARSH_SOURCE_DIR) + "/data/config.txt");
    ASSERT_FALSE(shipped.empty());
    // dir stays alive for the whole test while the shipped text is written to SETTINGS_FILE and
    // read back through the game's own loadSettings.
    TempDir dir;
    writeFile(SETTINGS_FILE, shipped);
    loadSettings();
    EXPECT_EQ(gSettings.sdlType, 1);
    EXPECT_EQ(gSettings.debug, 0);       // no debug overlays for a player
    EXPECT_EQ(gSettings.frameCap, 1);
    EXPECT_EQ(gSettings.showFps, 0);
    EXPECT_EQ(gSettings.ai, 0);
    EXPECT_EQ(gSettings.excludeLayer, 0);
    EXPECT_EQ(gSettings.collision, 1);
    EXPECT_EQ(gSettings.cheat, 0);       // no cheat tank for a player
    EXPECT_EQ(gSettings.difficulty, 0);
    EXPECT_EQ(gSettings.frameRate, 60);
    // The game rewrites the file at shutdown: the shipped one must already be what it writes.
    saveSettings();
    EXPECT_EQ(readFile(SETTINGS_FILE), shipped);
}

}  // namespace
