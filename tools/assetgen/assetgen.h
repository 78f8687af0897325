// The data generator's shared palette, its list of drawn images and the drawing passes.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

// How the game treats an image's magenta.
enum Keying {
    KEYED = 0,    // magenta is transparent; painted only exactly as (255,0,255)
    OPAQUE = 1,   // keyed by the loader, but nothing may show through
    UNKEYED = 2,  // loaded without a key (menu.png): magenta would show as magenta
};

struct DrawnImage {
    std::string path;  // under the game folder, e.g. "textures/units/pTank.png"
    Image image;
    Keying keying;
    std::string section;  // heading on the review sheet
};

extern std::vector<DrawnImage> gDrawnImages;

void addImage(const char *path, const Image &image, Keying keying, const char *section);
const Image *findImage(const char *path);  // a drawn image by path, or nullptr
void reportArtError(const char *what);
int artErrorCount();

// Shared colours: outlines, the game's own text greens, the two sides.
const Rgb OUTLINE = {20, 22, 26};
const Rgb TEXT_DARK_GREEN = {0, 100, 0};
const Rgb TEXT_BRIGHT_GREEN = {0, 163, 0};
const Rgb BLACK = {0, 0, 0};
const Rgb WHITE = {255, 255, 255};

Ramp teamRamp(int team);  // 0 player greens, 1 computer reds
Ramp steelRamp();
Ramp treadRamp();
Ramp concreteRamp();
Ramp hazardYellowRamp();
Ramp glassRamp();

// Sprites other passes reuse (HUD icons, menu scenes).
Image tankSprite(int team, Facing facing);
Image aircraftSprite(Facing facing);
Image aircraftIcon(int size);  // the aircraft drawn smaller, facing right, for the HUD
Image flashed(const Image &image);  // the hit-flash twin

// The drawing passes, in the order main runs them (later ones may reuse earlier images).
void drawUnits();
void drawWorld();
void drawEffects();
void drawInterface();

// Writes the six sounds under gameDir/sounds; 0, or 1 on a write failure.
int writeSounds(const std::string &gameDir);

// The play field without the HUD, 320x240, as the main menu shows it.
Image composeBattlefield();
// A 320x240 play screen put together from the drawn images, as a player would see it.
Image composeScene();

// The review sheet of every drawn image, enlarged, with the mock play screen on top.
Image buildContactSheet();
