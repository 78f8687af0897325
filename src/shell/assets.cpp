// Loading of fonts, images and sounds into the game's fixed slots.
#include "shell/assets.h"

#include <cstdio>
#include <cstring>

#include <SDL_image.h>
#include <SDL_ttf.h>

#include "menus/dialogs.h"
#include "shell/draw.h"
#include "shell/message_box.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "world/level.h"

// Holds the surfaces that loadImage tracked, in load order; only entries below gTrackedImageCount
// are in use, and freeTrackedImages frees exactly those.
SDL_Surface *gTrackedImages[MAX_TRACKED_IMAGES];
// Counts the used entries of gTrackedImages and is the index the next tracked image goes to;
// freeTrackedImages sets it back to 0.
int gTrackedImageCount;

// Each image slot starts NULL as a global and gets a surface only through an entry of
// IMAGE_LOAD_ORDER, so a slot that no entry names stays NULL.
SDL_Surface *gPlasmaImages[2];
SDL_Surface *gMissileImages[2];
SDL_Surface *gBeamImage;
SDL_Surface *gMineImages[2];
SDL_Surface *gRocketImages[2];
SDL_Surface *gRepairShotImages[2];
SDL_Surface *gPlayerTankImages[4];
SDL_Surface *gPlayerTankDamagedImages[4];
SDL_Surface *gEnemyTankImages[4];
SDL_Surface *gEnemyTankDamagedImages[4];
SDL_Surface *gAircraftImages[4];
SDL_Surface *gInfantryImage;
SDL_Surface *gInfantryDamagedImage;
SDL_Surface *gTowerImages[2];
SDL_Surface *gCitadelImages[3];
SDL_Surface *gPowerStationImages[3];
SDL_Surface *gInfantryBuildingImages[3];
SDL_Surface *gTankBuildingImages[3];
SDL_Surface *gAircraftBuildingImages[3];
SDL_Surface *gTileImages[TILE_IMAGE_KINDS][TILE_IMAGE_VARIANTS];
SDL_Surface *gExplosionFrames[5];
SDL_Surface *gSmokeFrames[3];
SDL_Surface *gTrailFrames[5];
SDL_Surface *gHealthRegenFrames[4];
SDL_Surface *gBuildingRepairFrames[4];
SDL_Surface *gSpawnFrames[4];
SDL_Surface *gCreditBarImage;
SDL_Surface *gWeaponBarImage;
SDL_Surface *gHealthBarImages[3];
SDL_Surface *gHealthFillImage;
SDL_Surface *gStockBarImages[3][2];
SDL_Surface *gMessageBoxImages[MESSAGE_BOX_STYLES];
SDL_Surface *gPauseBox;
SDL_Surface *gBuildBarImage;
SDL_Surface *gMenuBackground;
SDL_Surface *gSubMenuBackground;
SDL_Surface *gPointer;
SDL_Surface *gSplash;
SDL_Surface *gArrowUp;
SDL_Surface *gArrowDown;
SDL_Surface *gArrowLeft;
SDL_Surface *gArrowRight;

// Filled by loadSounds from SOUND_LOAD_ORDER; forgetNamedSounds sets them back to NULL.
Mix_Chunk *gSndSpawn;
Mix_Chunk *gSndConfirm;
Mix_Chunk *gSndMenuMove;
Mix_Chunk *gSndExplosion;
Mix_Chunk *gSndPlasmaFire;
Mix_Chunk *gSndTankDestroyed;

namespace {

// Pairs a file with the global slot that receives its surface, so one loop can fill every slot and
// another can clear them all.
struct ImageSlot {
    // Path relative to the working directory, passed as is to IMG_Load; it is also what a load
    // failure shows.
    const char *path;
    // Address of the global pointer that loadAssets writes and freeTrackedImages resets.
    SDL_Surface **slot;
};

// The load order is part of the game's error codes: image n (from 1) reports 5 + n, 6 + n or
// 8 + n when it is missing, so entries must never be reordered.
const ImageSlot IMAGE_LOAD_ORDER[] = {
    // Codes 6 to 41: image n has code 5 + n.
    {"./textures/bullets/plasmaBullet.png", &gPlasmaImages[0]},
    {"./textures/bullets/plasmaBullet2.png", &gPlasmaImages[1]},
    {"./textures/bullets/missileBullet.png", &gMissileImages[0]},
    {"./textures/bullets/missileBullet2.PNG", &gMissileImages[1]},
    {"./textures/units/pTank.png", &gPlayerTankImages[0]},
    {"./textures/units/pTankDown.png", &gPlayerTankImages[1]},
    {"./textures/units/pTankLeft.png", &gPlayerTankImages[2]},
    {"./textures/units/pTankRight.png", &gPlayerTankImages[3]},
    {"./textures/units/pTankRightDamaged.png", &gPlayerTankDamagedImages[1]},
    {"./textures/units/pTankLeftDamaged.png", &gPlayerTankDamagedImages[0]},
    {"./textures/units/pTankDamaged.png", &gPlayerTankDamagedImages[2]},
    {"./textures/units/pTankDownDamaged.png", &gPlayerTankDamagedImages[3]},
    {"./textures/misc/buildBar.png", &gBuildBarImage},
    {"./textures/units/infantry.png", &gInfantryImage},
    {"./textures/hud/tankBar0.png", &gStockBarImages[0][0]},
    {"./textures/hud/tankBar1.png", &gStockBarImages[0][1]},
    {"./textures/hud/infantryBar0.png", &gStockBarImages[1][0]},
    {"./textures/hud/infantryBar1.png", &gStockBarImages[1][1]},
    {"./textures/hud/airBar0.png", &gStockBarImages[2][0]},
    {"./textures/hud/airBar1.png", &gStockBarImages[2][1]},
    {"./textures/hud/creditBar.png", &gCreditBarImage},
    {"./textures/bullets/rocket.png", &gRocketImages[0]},
    {"./textures/level/citadel.png", &gCitadelImages[0]},
    {"./textures/level/power.png", &gPowerStationImages[0]},
    {"./textures/level/infantry.png", &gInfantryBuildingImages[0]},
    {"./textures/level/tank.png", &gTankBuildingImages[0]},
    {"./textures/menu.png", &gMenuBackground},
    {"./textures/bullets/beamBullet.png", &gBeamImage},
    {"./textures/bullets/mineBullet.png", &gMineImages[0]},
    {"./textures/menuSub1.png", &gSubMenuBackground},
    {"./textures/level/wall/wall.png", &gTileImages[2][0]},
    {"./textures/level/wall/rockA.png", &gTileImages[3][0]},
    {"./textures/level/home_base.png", &gTileImages[4][0]},
    {"./textures/level/buildingBase.png", &gTileImages[5][0]},
    {"./textures/level/road/road1.png", &gTileImages[6][0]},
    {"./textures/level/noTile.png", &gTileImages[0][0]},
    // Codes 43 to 105: 6 + n.
    {"./textures/misc/messageBox.png", &gMessageBoxImages[0]},
    {"./textures/misc/messageBox2.png", &gMessageBoxImages[1]},
    {"./textures/pointer.png", &gPointer},
    {"./textures/level/citadel2.png", &gCitadelImages[1]},
    {"./textures/level/power2.png", &gPowerStationImages[1]},
    {"./textures/level/infantry2.png", &gInfantryBuildingImages[1]},
    {"./textures/level/tank2.png", &gTankBuildingImages[1]},
    {"./textures/level/road/road2.png", &gTileImages[6][1]},
    {"./textures/level/road/road3.png", &gTileImages[6][2]},
    {"./textures/level/road/road4.png", &gTileImages[6][3]},
    {"./textures/level/road/road5.png", &gTileImages[6][4]},
    {"./textures/level/road/road6.png", &gTileImages[6][5]},
    {"./textures/level/wall/wall2.png", &gTileImages[2][1]},
    {"./textures/hud/weapBar.png", &gWeaponBarImage},
    {"./textures/level/tower.png", &gTowerImages[0]},
    {"./textures/misc/pauseBox.png", &gPauseBox},
    {"./textures/hud/healthBar.png", &gHealthBarImages[0]},
    {"./textures/hud/healthBar2.png", &gHealthBarImages[1]},
    {"./textures/hud/healthBar3.png", &gHealthBarImages[2]},
    {"./textures/hud/hBar.png", &gHealthFillImage},
    {"./textures/units/eTank.png", &gEnemyTankImages[0]},
    {"./textures/units/eTankDown.png", &gEnemyTankImages[1]},
    {"./textures/units/eTankLeft.png", &gEnemyTankImages[2]},
    {"./textures/units/eTankRight.png", &gEnemyTankImages[3]},
    {"./textures/units/effects/explosion1.png", &gExplosionFrames[0]},
    {"./textures/units/effects/explosion2.png", &gExplosionFrames[1]},
    {"./textures/units/effects/explosion3.png", &gExplosionFrames[2]},
    {"./textures/units/effects/explosion4.png", &gExplosionFrames[3]},
    {"./textures/units/effects/explosion5.png", &gExplosionFrames[4]},
    {"./textures/units/pAir.png", &gAircraftImages[0]},
    {"./textures/units/pAirDown.png", &gAircraftImages[1]},
    {"./textures/units/pAirLeft.png", &gAircraftImages[2]},
    {"./textures/units/pAirRight.png", &gAircraftImages[3]},
    {"./textures/units/effects/smoke1.png", &gSmokeFrames[0]},
    {"./textures/units/effects/smoke2.png", &gSmokeFrames[1]},
    {"./textures/units/effects/smoke3.png", &gSmokeFrames[2]},
    {"./textures/level/base/waterTile.png", &gTileImages[7][0]},
    {"./textures/units/eTankDamaged.png", &gEnemyTankDamagedImages[0]},
    {"./textures/units/eTankDownDamaged.png", &gEnemyTankDamagedImages[1]},
    {"./textures/units/eTankLeftDamaged.png", &gEnemyTankDamagedImages[2]},
    {"./textures/units/eTankRightDamaged.png", &gEnemyTankDamagedImages[3]},
    {"./textures/units/infantryD.png", &gInfantryDamagedImage},
    {"./textures/units/effects/hRegen1.png", &gHealthRegenFrames[0]},
    {"./textures/units/effects/hRegen2.png", &gHealthRegenFrames[1]},
    {"./textures/units/effects/hRegen3.png", &gHealthRegenFrames[2]},
    {"./textures/units/effects/hRegen4.png", &gHealthRegenFrames[3]},
    {"./textures/units/effects/spawn1.png", &gSpawnFrames[0]},
    {"./textures/units/effects/spawn2.png", &gSpawnFrames[1]},
    {"./textures/units/effects/spawn3.png", &gSpawnFrames[2]},
    {"./textures/units/effects/spawn4.png", &gSpawnFrames[3]},
    {"./textures/level/tower2.png", &gTowerImages[1]},
    {"./textures/bullets/mineBullet2.png", &gMineImages[1]},
    {"./textures/misc/messageBox3.png", &gMessageBoxImages[2]},
    {"./textures/misc/messageBox4.png", &gMessageBoxImages[3]},
    {"./textures/level/Air.png", &gAircraftBuildingImages[0]},
    {"./textures/units/effects/sTrail1.png", &gTrailFrames[0]},
    {"./textures/units/effects/sTrail2.png", &gTrailFrames[1]},
    {"./textures/units/effects/sTrail3.png", &gTrailFrames[2]},
    {"./textures/units/effects/sTrail4.png", &gTrailFrames[3]},
    {"./textures/units/effects/sTrail5.png", &gTrailFrames[4]},
    {"./textures/level/Air2.png", &gAircraftBuildingImages[1]},
    {"./textures/bullets/rocket2.png", &gRocketImages[1]},
    {"./textures/misc/messageBox5.png", &gMessageBoxImages[4]},
    // Codes 108 to 119: 8 + n.
    {"./textures/units/effects/bRegen1.png", &gBuildingRepairFrames[0]},
    {"./textures/units/effects/bRegen2.png", &gBuildingRepairFrames[1]},
    {"./textures/units/effects/bRegen3.png", &gBuildingRepairFrames[2]},
    {"./textures/units/effects/bRegen4.png", &gBuildingRepairFrames[3]},
    {"./textures/bullets/repair.png", &gRepairShotImages[0]},
    {"./textures/bullets/repair2.png", &gRepairShotImages[1]},
    {"./textures/level/wall/rockA2.png", &gTileImages[3][1]},
    {"./textures/GP2X-GP32-3_quistabrel.png", &gSplash},
    {"./textures/arrowUp.png", &gArrowUp},
    {"./textures/arrowRight.png", &gArrowRight},
    {"./textures/arrowDown.png", &gArrowDown},
    {"./textures/arrowLeft.png", &gArrowLeft},
};
// Derived from the table, so the loading loop and the error numbering follow any change to
// IMAGE_LOAD_ORDER without a separate count.
const int IMAGE_COUNT = (int)(sizeof IMAGE_LOAD_ORDER / sizeof IMAGE_LOAD_ORDER[0]);
// Adding or removing an entry stops the build here, because the last band of imageErrorCode and
// the codes the header promises (6 to 119) assume exactly 111 images; 111 also leaves room in the
// 121-entry tracked table.
static_assert(sizeof IMAGE_LOAD_ORDER / sizeof IMAGE_LOAD_ORDER[0] == 111, "the game loads 111 images");

// The one image drawn opaque: the main menu background.
const char *const OPAQUE_IMAGE = "./textures/menu.png";

// Loading-screen steps and the image (from 1) before which the later two are shown.
const int PROGRESS_START = 0;
// The progress values passed to showProgress rise 0, 4, 7, 10 across the loading loop; each
// _BEFORE value is a 1-based image number n, not an array index.
const int PROGRESS_HUD = 4;
// Image 21 is the credit bar, so step 4 appears after the first 20 images have loaded.
const int PROGRESS_HUD_BEFORE = 21;
const int PROGRESS_TILES = 7;
// Image 31 is the first wall tile, so step 7 appears after 30 images.
const int PROGRESS_TILES_BEFORE = 31;
const int PROGRESS_DONE = 10;

// Point sizes for TTF_OpenFont; Arial is opened twice, giving two separate font handles at 11 and
// 12 points.
const int NEUROPOL_POINTS = 12;
const int ARIAL_SMALL_POINTS = 11;
const int ARIAL_LARGE_POINTS = 12;

// Codes skip 42, 106 and 107, as the game has always reported them.
int imageErrorCode(int n) {
    // Worked values: n = 36 gives 41, n = 37 gives 43, n = 99 gives 105 and n = 100 gives 108,
    // which is where the skipped codes fall.
    if (n <= 36) return 5 + n;
    if (n <= 99) return 6 + n;
    return 8 + n;
}

// Like ImageSlot, but it also carries the text loadSounds shows when the file fails to load.
struct SoundSlot {
    const char *path;
    Mix_Chunk **slot;
    // Message passed to showModalMessage; it names the file in its own words, not the full path.
    const char *failure;
};

// Loaded front to back, so on a failure every sound before the failing one is already in its slot.
const SoundSlot SOUND_LOAD_ORDER[] = {
    {"sounds/Spawn.wav", &gSndSpawn, "Could not load Spawn.wav"},
    {"sounds/confButton.wav", &gSndConfirm, "Could not load confButton.wav"},
    {"sounds/mMove.wav", &gSndMenuMove, "Could not load mMove.wav"},
    {"sounds/testExplosion1.wav", &gSndExplosion, "Could not load testExplosion1.wav"},
    {"sounds/PlasmaFire.wav", &gSndPlasmaFire, "Could not load PlasmaFire.wav"},
    {"sounds/TankDestroyed.wav", &gSndTankDestroyed, "Could not load TankDestroyed.wav"},
};

}  // namespace

// The error codes depend on a NULL return, because loadAssets treats a NULL slot as a failure. A
// missing file prints to stdout and shows two modal messages, "cannot open" and then the path,
// whereas a failed format conversion only prints to stdout.
SDL_Surface *loadImage(const char *path, int colourKey, int track) {
    SDL_Surface *loaded = IMG_Load(path);
    if (!loaded) {
        printf("ERROR: Could not open %s\n", path);
        showModalMessage("cannot open");
        showModalMessage(path);
        return nullptr;
    }
    // Converts to the display's pixel format. The loaded surface is freed whether or not the
    // conversion succeeds, so only the converted copy can survive.
    SDL_Surface *image = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    if (!image) {
        printf("ERROR: Could not create optimized image from %s\n", path);
        return nullptr;
    }
    // The key is mapped in the converted image's own format, so it matches magenta pixels as they
    // are stored in that format. Any colourKey other than 1 leaves the image opaque.
    if (colourKey == 1)
        SDL_SetColorKey(image, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(image->format, 255, 0, 255));
    if (track == 1) {
        // A slot is taken while the count is at most 120. Once the table is full, the image is
        // still returned but is not tracked, so freeTrackedImages never frees it.
        if (gTrackedImageCount <= MAX_TRACKED_IMAGES - 1) gTrackedImages[gTrackedImageCount++] = image;
        else printf("ERROR: This image will not be freed properly %s\n", path);
    }
    return image;
}

// Fonts must all open before any image loads. Images then load strictly in table order, with
// progress shown at three points and the first failure ending the call with its code.
int loadAssets() {
    // Clears every tile entry, so that variants with no file in the table read NULL both before
    // and after loading.
    for (int kind = 0; kind < TILE_IMAGE_KINDS; kind++)
        for (int variant = 0; variant < TILE_IMAGE_VARIANTS; variant++) gTileImages[kind][variant] = nullptr;
    // Each custom graphic slot is reset to {-1, nullptr} before any image loads.
    for (int i = 0; i < CUSTOM_GRAPHIC_SLOTS; i++) gCustomGraphics[i] = {-1, nullptr};

    puts("Setting up fonts");
    gFontNeuropol = TTF_OpenFont("./fonts/neuropol.ttf", NEUROPOL_POINTS);
    // Returns at the first font that fails to open; fonts opened before it stay open, and no image
    // has loaded yet.
    if (!gFontNeuropol) return ASSET_FONT_FAILED;
    gFontArial11 = TTF_OpenFont("./fonts/Arial.ttf", ARIAL_SMALL_POINTS);
    if (!gFontArial11) return ASSET_FONT_FAILED;
    gFontArial12 = TTF_OpenFont("./fonts/Arial.ttf", ARIAL_LARGE_POINTS);
    if (!gFontArial12) return ASSET_FONT_FAILED;
    // Text is rendered in one solid colour without blending; FreeType's monochrome hinting is
    // made for exactly that and keeps letters of small sizes evenly spaced.
    TTF_SetFontHinting(gFontNeuropol, TTF_HINTING_MONO);
    TTF_SetFontHinting(gFontArial11, TTF_HINTING_MONO);
    TTF_SetFontHinting(gFontArial12, TTF_HINTING_MONO);
    puts("Font images loaded.");

    showProgress(PROGRESS_START, "Loading Images");
    // n counts from 1 because both the error codes and the progress thresholds number images from
    // 1.
    for (int i = 0; i < IMAGE_COUNT; i++) {
        int n = i + 1;
        // Checked before the image loads, so the step appears before image n, not after it.
        if (n == PROGRESS_HUD_BEFORE) showProgress(PROGRESS_HUD, "Loading Images");
        if (n == PROGRESS_TILES_BEFORE) showProgress(PROGRESS_TILES, "Loading Images");
        const ImageSlot &entry = IMAGE_LOAD_ORDER[i];
        // Only the main menu background is compared equal here; all 110 other images get magenta
        // as their transparent colour.
        int colourKey = strcmp(entry.path, OPAQUE_IMAGE) == 0 ? 0 : 1;
        *entry.slot = loadImage(entry.path, colourKey, 1);
        // What loaded before stays loaded and tracked; shutdown frees it.
        if (!*entry.slot) return imageErrorCode(n);
    }
    // Reached only when all 111 images have loaded.
    showProgress(PROGRESS_DONE, "Loaded Images");
    puts("Main images loaded.");
    return 0;
}

// Stops at the first sound that fails and returns 1 after showing that entry's message; sounds
// loaded before it keep their chunks.
int loadSounds() {
    puts("loading sounds.");
    for (const SoundSlot &entry : SOUND_LOAD_ORDER) {
        *entry.slot = loadSound(entry.path);
        if (!*entry.slot) {
            showModalMessage(entry.failure);
            return 1;
        }
    }
    return 0;
}

// Only clears the six pointers and frees nothing, so any chunk must be freed elsewhere for its
// memory to be released.
void forgetNamedSounds() {
    for (const SoundSlot &entry : SOUND_LOAD_ORDER) *entry.slot = nullptr;
}

// Frees the surfaces in the order they were tracked, then clears all 111 named slots, so that no
// global keeps pointing at a freed surface.
void freeTrackedImages() {
    for (int i = 0; i < gTrackedImageCount; i++) {
        SDL_FreeSurface(gTrackedImages[i]);
        // Cleared as it is freed, so the table holds no stale pointers even before the count is
        // reset.
        gTrackedImages[i] = nullptr;
    }
    gTrackedImageCount = 0;
    // The slots would otherwise point at freed surfaces.
    for (const ImageSlot &entry : IMAGE_LOAD_ORDER) *entry.slot = nullptr;
}

// The text cache is emptied before any font closes. Each font pointer it closes is set to NULL
// afterwards, so a second call closes nothing twice.
void closeFonts() {
    freeTextCache();
    // The 12-point Arial stays open, as it always has; the process ends right after.
    if (gFontNeuropol) TTF_CloseFont(gFontNeuropol);
    if (gFontArial11) TTF_CloseFont(gFontArial11);
    gFontNeuropol = nullptr;
    gFontArial11 = nullptr;
}
