// A mock play screen put together from the drawn images, the way the game layers them: ground,
// tiles, buildings, units, effects, then the HUD. It serves the review sheet and the main menu.
#include "assetgen.h"
#include "pixel_font.h"

namespace {

const int SCREEN_W = 320;
const int SCREEN_H = 240;

// Looks each image up by path. An unknown path is counted as an art error and simply skipped here;
// main then fails on the error count. Keyed pixels are skipped, so each later call covers only its
// opaque pixels and the call order is the layering order.
void put(Image &screen, const char *path, int x, int y) {
    const Image *image = findImage(path);
    if (image) blit(screen, *image, x, y, true);
}

// A building stands bottom-aligned on its 40x40 base tile.
void building(Image &screen, const char *base, const char *path, int tileX, int tileY) {
    put(screen, base, tileX, tileY);
    const Image *image = findImage(path);
    if (image) blit(screen, *image, tileX + 20 - image->w / 2, tileY + 40 - image->h, true);
}

}  // namespace

// The screen starts as KEY, so any pixel the grass does not cover stays the key colour. Because it
// is opaque, the grass is copied without skipping keyed pixels.
Image composeBattlefield() {
    Image screen = makeImage(SCREEN_W, SCREEN_H, KEY);
    const Image *ground = findImage("textures/level/base/grass.png");
    if (ground)
        for (int y = 0; y < SCREEN_H; y += ground->h)
            for (int x = 0; x < SCREEN_W; x += ground->w) blit(screen, *ground, x, y, false);
    // Tiles: a road bending south, water, walls and boulders.
    for (int x = 0; x < 200; x += 40) put(screen, "textures/level/road/road1.png", x, 80);
    // Tiles sit on the 40 px grid; the bend is built from separate road pieces at the turning
    // tiles.
    put(screen, "textures/level/road/road4.png", 200, 80);
    put(screen, "textures/level/road/road2.png", 200, 120);
    put(screen, "textures/level/road/road5.png", 200, 160);
    put(screen, "textures/level/road/road1.png", 240, 160);
    put(screen, "textures/level/road/road1.png", 280, 160);
    put(screen, "textures/level/base/waterTile.png", 240, 200);
    put(screen, "textures/level/base/waterTile.png", 280, 200);
    put(screen, "textures/level/base/waterTile.png", 160, 200);
    put(screen, "textures/level/wall/wall.png", 120, 120);
    put(screen, "textures/level/wall/wall.png", 120, 160);
    put(screen, "textures/level/wall/wall2.png", 160, 40);
    put(screen, "textures/level/wall/rockA.png", 280, 120);
    put(screen, "textures/level/wall/rockA2.png", 0, 200);
    // The player's base on the left, the computer's on the right.
    building(screen, "textures/level/home_base.png", "textures/level/citadel.png", 0, 120);
    building(screen, "textures/level/buildingBase.png", "textures/level/power.png", 40, 120);
    building(screen, "textures/level/buildingBase.png", "textures/level/tank.png", 0, 160);
    building(screen, "textures/level/buildingBase.png", "textures/level/Air.png", 40, 160);
    building(screen, "textures/level/home_base.png", "textures/level/citadel2.png", 240, 40);
    building(screen, "textures/level/buildingBase.png", "textures/level/infantry2.png", 280, 40);
    building(screen, "textures/level/buildingBase.png", "textures/level/power2.png", 240, 80);
    // A bare base tile with no building on it.
    put(screen, "textures/level/buildingBase.png", 280, 80);
    // Units and shots in the middle of an exchange.
    put(screen, "textures/units/pTankRight.png", 110, 90);
    put(screen, "textures/units/pTank.png", 86, 130);
    put(screen, "textures/units/pTankRightDamaged.png", 150, 92);
    put(screen, "textures/units/eTankLeft.png", 196, 92);
    put(screen, "textures/units/eTankDown.png", 222, 128);
    put(screen, "textures/units/eTank.png", 160, 148);
    put(screen, "textures/level/tower.png", 90, 170);
    put(screen, "textures/level/tower2.png", 290, 96);
    put(screen, "textures/units/pAirRight.png", 84, 36);
    put(screen, "textures/units/pAirLeft.png", 250, 132);
    put(screen, "textures/units/infantry.png", 64, 100);
    put(screen, "textures/units/infantry.png", 52, 108);
    put(screen, "textures/units/infantry.png", 186, 60);
    put(screen, "textures/units/infantryD.png", 140, 60);
    put(screen, "textures/bullets/plasmaBullet2.png", 134, 98);
    put(screen, "textures/bullets/plasmaBullet2.png", 176, 98);
    put(screen, "textures/bullets/rocket.png", 93, 112);
    // Three trail pieces are stacked 5 px apart below the rocket at (93, 112), all on the same x.
    put(screen, "textures/units/effects/sTrail1.png", 93, 119);
    put(screen, "textures/units/effects/sTrail2.png", 93, 124);
    put(screen, "textures/units/effects/sTrail4.png", 93, 129);
    put(screen, "textures/bullets/missileBullet2.PNG", 120, 45);
    put(screen, "textures/bullets/mineBullet.png", 70, 150);
    put(screen, "textures/bullets/mineBullet2.png", 230, 180);
    put(screen, "textures/bullets/beamBullet.png", 180, 142);
    put(screen, "textures/units/effects/explosion3.png", 176, 150);
    put(screen, "textures/units/effects/smoke2.png", 188, 98);
    put(screen, "textures/units/effects/spawn2.png", 38, 96);
    put(screen, "textures/units/effects/bRegen2.png", 40, 120);
    // Drawn at the same spot as pTank.png above and after it, so the effect overlays that tank.
    put(screen, "textures/units/effects/hRegen2.png", 86, 130);
    return screen;
}

// The HUD goes on last, over the finished battlefield. Each number is drawn after its bar so the
// digits sit on top of it.
Image composeScene() {
    Image screen = composeBattlefield();
    // The HUD as the game lays it out, with our lettering standing in for the game's fonts.
    put(screen, "textures/hud/creditBar.png", 0, 0);
    drawText(screen, 13, 4, "1250", TEXT_BRIGHT_GREEN, 1);
    put(screen, "textures/hud/tankBar1.png", 80, 0);
    drawText(screen, 127, 8, "3", TEXT_BRIGHT_GREEN, 1);
    put(screen, "textures/hud/infantryBar1.png", 140, 0);
    drawText(screen, 187, 8, "2", TEXT_BRIGHT_GREEN, 1);
    put(screen, "textures/hud/airBar0.png", 200, 0);
    put(screen, "textures/hud/healthBar.png", 5, 220);
    const Image *fill = findImage("textures/hud/hBar.png");
    // Only the left 72 px of the fill are shown, one pixel inside the frame drawn at (5, 220), so
    // the health bar reads as partly full.
    if (fill) blit(screen, subImage(*fill, 0, 0, 72, fill->h), 6, 221, false);
    const Image *bar = findImage("textures/hud/weapBar.png");
    if (bar) {
        // The green goes in first: it starts one pixel right of and below the bar's corner and is
        // one pixel smaller each way. The bar is then drawn over it with its keyed pixels skipped,
        // so the green shows wherever the bar is keyed.
        fillRect(screen, 311 - bar->w, 221, bar->w - 1, bar->h - 1, {101, 158, 10});
        blit(screen, *bar, 310 - bar->w, 220, true);
        const Image *icon = findImage("textures/bullets/plasmaBullet2.png");
        // The shot image is cut to at most 10x6 px and set 15 px into the bar and 3 px down as its
        // weapon icon.
        if (icon) blit(screen, subImage(*icon, 0, 0, icon->w < 10 ? icon->w : 10, icon->h < 6 ? icon->h : 6),
                       310 - bar->w + 15, 223, true);
    }
    return screen;
}
