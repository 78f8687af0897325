// Every image, font and sound the game loads at start-up, and the one image loader.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

// Images loaded with tracking, so that shutdown can free them. A slot is taken while the count
// is at most 120, so the table holds 121 images.
const int MAX_TRACKED_IMAGES = 121;
extern SDL_Surface *gTrackedImages[MAX_TRACKED_IMAGES];
extern int gTrackedImageCount;

// Error codes of loadAssets besides the images' own (6 to 119).
const int ASSET_FONT_FAILED = 999;

// Projectiles: index 0 the vertical image, 1 the horizontal one; mines by team.
extern SDL_Surface *gPlasmaImages[2];
extern SDL_Surface *gMissileImages[2];
extern SDL_Surface *gBeamImage;
extern SDL_Surface *gMineImages[2];
extern SDL_Surface *gRocketImages[2];
extern SDL_Surface *gRepairShotImages[2];

// Units, facing up, down, left, right; the player's damaged set alone runs left, right, up, down.
extern SDL_Surface *gPlayerTankImages[4];
extern SDL_Surface *gPlayerTankDamagedImages[4];
extern SDL_Surface *gEnemyTankImages[4];
extern SDL_Surface *gEnemyTankDamagedImages[4];
extern SDL_Surface *gAircraftImages[4];
extern SDL_Surface *gInfantryImage;
extern SDL_Surface *gInfantryDamagedImage;
extern SDL_Surface *gTowerImages[2];

// Buildings by team; the third slot stays NULL.
extern SDL_Surface *gCitadelImages[3];
extern SDL_Surface *gPowerStationImages[3];
extern SDL_Surface *gInfantryBuildingImages[3];
extern SDL_Surface *gTankBuildingImages[3];
extern SDL_Surface *gAircraftBuildingImages[3];

// Tile images by kind (row) and variant (column); entries without an image are NULL.
const int TILE_IMAGE_KINDS = 8;
const int TILE_IMAGE_VARIANTS = 6;
extern SDL_Surface *gTileImages[TILE_IMAGE_KINDS][TILE_IMAGE_VARIANTS];

// Effect animations.
extern SDL_Surface *gExplosionFrames[5];
extern SDL_Surface *gSmokeFrames[3];
extern SDL_Surface *gTrailFrames[5];
extern SDL_Surface *gHealthRegenFrames[4];
extern SDL_Surface *gBuildingRepairFrames[4];
extern SDL_Surface *gSpawnFrames[4];

// HUD.
extern SDL_Surface *gCreditBarImage;
extern SDL_Surface *gWeaponBarImage;
extern SDL_Surface *gHealthBarImages[3];  // above 50 %, above 20 %, else
extern SDL_Surface *gHealthFillImage;
extern SDL_Surface *gStockBarImages[3][2];  // tank, infantry, aircraft; empty stock, in stock

// Panels, menus and signs.
const int MESSAGE_BOX_STYLES = 5;
extern SDL_Surface *gMessageBoxImages[MESSAGE_BOX_STYLES];
extern SDL_Surface *gPauseBox;
extern SDL_Surface *gBuildBarImage;
extern SDL_Surface *gMenuBackground;  // the one image without a transparent colour
extern SDL_Surface *gSubMenuBackground;
extern SDL_Surface *gPointer;
extern SDL_Surface *gSplash;
extern SDL_Surface *gArrowUp;  // loaded, drawn nowhere
extern SDL_Surface *gArrowDown;
extern SDL_Surface *gArrowLeft;
extern SDL_Surface *gArrowRight;

// Sound effects; also registered in the sound table, which frees them.
extern Mix_Chunk *gSndSpawn;
extern Mix_Chunk *gSndConfirm;
extern Mix_Chunk *gSndMenuMove;
extern Mix_Chunk *gSndExplosion;  // loaded, never played
extern Mix_Chunk *gSndPlasmaFire;
extern Mix_Chunk *gSndTankDestroyed;

// Loads an image file into the screen's pixel format. colourKey 1 makes magenta transparent;
// track 1 enters the image in the tracked table. NULL (after telling the player) on failure.
SDL_Surface *loadImage(const char *path, int colourKey, int track);

// Opens the fonts and loads every image into its slot; 0, or the code of the first failure
// (ASSET_FONT_FAILED for a font, 6 to 119 for an image).
int loadAssets();

// Loads the six sounds; 0, or 1 after the first that failed.
int loadSounds();

// Forgets the six named sounds; freeSounds calls it as it frees their chunks.
void forgetNamedSounds();

// Frees every tracked image (shutdown) and forgets the slots that held them.
void freeTrackedImages();

// Closes the fonts shutdown closes.
void closeFonts();
