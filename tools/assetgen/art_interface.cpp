// The interface: HUD plates and bars, message and pause boxes, the menu backgrounds with the
// title lettering, the pointer and arrows, and the end card.
#include <cmath>

#include "assetgen.h"
#include "pixel_font.h"

namespace {

// Fills the screen code recolours under a highlighted row; the boxes hold them exactly.
const Rgb PANEL_FILL = {10, 20, 10};
const Rgb PAUSE_FILL = {40, 60, 40};

const Rgb PLATE = {36, 42, 36};
const Rgb PLATE_LIT = {92, 104, 92};
const Rgb PLATE_SHADE = {22, 26, 22};
const Rgb PLATE_EDGE = {12, 14, 12};
const Rgb SLOT = {18, 24, 18};

const Ramp BRIGHT_GREEN_RAMP = makeRamp({190, 255, 170}, {90, 224, 80}, {0, 163, 0}, {0, 120, 0}, {0, 80, 0});

// A raised plate: dark edge, lit top-left inner line, shaded bottom-right inner line.
void plate(Image &image, int x, int y, int w, int h, Rgb fill) {
    fillRect(image, x, y, w, h, fill);
    frameRect(image, x, y, w, h, PLATE_EDGE);
    fillRect(image, x + 1, y + 1, w - 2, 1, PLATE_LIT);
    fillRect(image, x + 1, y + 1, 1, h - 2, PLATE_LIT);
    fillRect(image, x + 1, y + h - 2, w - 2, 1, PLATE_SHADE);
    fillRect(image, x + w - 2, y + 1, 1, h - 2, PLATE_SHADE);
}

// A sunken well: shaded top-left, lit bottom-right.
void well(Image &image, int x, int y, int w, int h, Rgb fill, Rgb shade, Rgb lit) {
    fillRect(image, x, y, w, h, fill);
    fillRect(image, x, y, w, 1, shade);
    fillRect(image, x, y, 1, h, shade);
    fillRect(image, x, y + h - 1, w, 1, lit);
    fillRect(image, x + w - 1, y, 1, h, lit);
}

Image greyed(const Image &image, Rgb towards) {
    Image out = image;
    for (Rgb &c : out.px) {
        if (inKeyBucket(c)) continue;
        uint8_t grey = static_cast<uint8_t>((c.r * 30 + c.g * 59 + c.b * 11) / 100);
        c = mix({grey, grey, grey}, towards, 110);
    }
    return out;
}

Image creditBar() {
    Image image = makeImage(76, 16, PLATE);
    plate(image, 0, 0, 76, 16, PLATE);
    well(image, 11, 2, 63, 12, SLOT, PLATE_EDGE, PLATE_LIT);
    // A gold coin in local x 1..10.
    PartMap map = makePartMap(76, 16);
    Mask coin = makeMask(76, 16);
    maskEllipse(coin, 6.0f, 8.0f, 4.0f, 4.5f);
    paintPart(map, coin, 1, true);
    Mask inner = makeMask(76, 16);
    maskRect(inner, 5, 5, 2, 6);
    toneMask(map, inner, 1);
    Ramp ramps[2] = {makeRamp(OUTLINE, OUTLINE, OUTLINE, OUTLINE, OUTLINE),
                     makeRamp({255, 250, 190}, {255, 222, 80}, {230, 180, 30}, {170, 120, 20}, {110, 76, 14})};
    blit(image, resolvePartMap(map, ramps, OUTLINE), 0, 0, true);
    return image;
}

Image stockBar(const Image &icon, int iconX, int iconY, int copies, int spacing, bool empty) {
    Image image = makeImage(56, 22, PLATE);
    plate(image, 0, 0, 56, 22, PLATE);
    well(image, 43, 3, 11, 16, SLOT, PLATE_EDGE, PLATE_LIT);  // behind the stock digit at (46,7)
    Image shown = empty ? greyed(icon, PLATE) : icon;
    for (int k = 0; k < copies; ++k) blit(image, shown, iconX + k * spacing, iconY, true);
    return image;
}

Image weaponBar() {
    // Magenta inside the frame lets the ammunition colour painted underneath show through.
    Image image = makeImage(50, 12, KEY);
    frameRect(image, 0, 0, 50, 12, PLATE_EDGE);
    well(image, 14, 2, 12, 8, SLOT, PLATE_EDGE, PLATE_LIT);
    return image;
}

Image healthFrame(Rgb frame) {
    Image image = makeImage(102, 12, {24, 26, 24});
    frameRect(image, 0, 0, 102, 12, frame);
    return image;
}

Image healthFill() {
    Image image = makeImage(100, 10, {40, 200, 60});
    for (int x = 0; x < 100; ++x) {
        plot(image, x, 0, {170, 250, 150});
        plot(image, x, 1, {100, 230, 100});
        plot(image, x, 8, {20, 150, 40});
        plot(image, x, 9, {10, 110, 30});
        if (x % 10 == 9) fillRect(image, x, 2, 1, 6, {26, 170, 50});
    }
    return image;
}

Image buildBar() {
    const Rgb light = {200, 200, 190}, lit = {236, 236, 228}, shade = {124, 124, 116};
    Image image = makeImage(320, 70, light);
    fillRect(image, 0, 0, 320, 1, OUTLINE);
    fillRect(image, 0, 1, 320, 1, lit);
    fillRect(image, 0, 2, 320, 2, TEXT_BRIGHT_GREEN);
    fillRect(image, 0, 4, 320, 1, {0, 120, 0});
    fillRect(image, 0, 68, 320, 1, shade);
    fillRect(image, 0, 69, 320, 1, OUTLINE);
    for (int k = 0; k < 3; ++k) well(image, 39 + 60 * k, 19, 42, 42, {160, 162, 152}, shade, lit);
    well(image, 204, 14, 110, 46, {214, 214, 204}, shade, lit);  // behind the name and price
    return image;
}

// Dark boxes (styles 0, 3, 4): a green border round the panel fill.
Image darkBox(int w, int h) {
    Image image = makeImage(w, h, PANEL_FILL);
    frameRect(image, 0, 0, w, h, TEXT_BRIGHT_GREEN);
    // Corner brackets sit outside the row bands (local y 5..99), which must stay plain fill.
    const Rgb bracket = {0, 120, 0};
    fillRect(image, 2, 2, 8, 1, bracket);
    fillRect(image, w - 10, 2, 8, 1, bracket);
    fillRect(image, 2, h - 3, 8, 1, bracket);
    fillRect(image, w - 10, h - 3, 8, 1, bracket);
    return image;
}

// Light boxes (styles 1, 2) for dark-green text; the code closes the bottom with a black line.
Image lightBox(int w, int h) {
    const Rgb fill = {210, 220, 200}, lit = {238, 244, 232}, shade = {168, 178, 160}, edge = {30, 64, 30};
    Image image = makeImage(w, h, fill);
    frameRect(image, 0, 0, w, h, edge);
    fillRect(image, 1, 1, w - 2, 1, lit);
    fillRect(image, 1, 1, 1, h - 2, lit);
    fillRect(image, w - 2, 1, 1, h - 2, shade);
    fillRect(image, 1, h - 2, w - 2, 1, shade);
    return image;
}

Image pauseBox() {
    Image image = makeImage(120, 110, PAUSE_FILL);
    fillRect(image, 1, 1, 118, 21, {26, 40, 26});
    fillRect(image, 1, 22, 118, 1, {0, 120, 0});
    frameRect(image, 0, 0, 120, 110, TEXT_BRIGHT_GREEN);
    return image;
}

Image arrowImage(int w, int h, const float *polygon, int points) {
    PartMap map = makePartMap(w, h);
    Mask mask = makeMask(w, h);
    maskPolygon(mask, polygon, points);
    paintPart(map, mask, 1, true);
    Ramp ramps[2] = {BRIGHT_GREEN_RAMP, BRIGHT_GREEN_RAMP};
    return resolvePartMap(map, ramps, OUTLINE);
}

// Light header band with the title; the body below is dark with a faint survey map of a marsh.
void menuBackdrop(Image &image) {
    const Rgb header[] = {{224, 228, 216}, {214, 220, 206}, {204, 210, 196}, {194, 200, 186}};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 320; ++x) {
            int band = y / 10, next = band < 3 ? band + 1 : 3;
            bool dither = (y % 10) >= 8 && ((x + y) % 2);
            plot(image, x, y, header[dither ? next : band]);
        }
    fillRect(image, 0, 40, 320, 1, {40, 46, 40});
    fillRect(image, 0, 41, 320, 1, {86, 94, 84});
    const Rgb body = {18, 18, 18}, grid = {26, 30, 28}, contour = {34, 44, 38};
    for (int y = 42; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            Rgb c = body;
            if (x % 20 == 0 || y % 20 == 0) c = grid;
            float v = tiledNoise(0x70AD, x, y, 160, 40) * 0.7f + tiledNoise(0x70AE, x, y, 160, 20) * 0.3f;
            float level = v * 8.0f;
            if (std::fabs(level - std::round(level)) < 0.06f) c = contour;
            plot(image, x, y, c);
        }
    Ramp titleRamp = makeRamp({200, 255, 170}, {90, 214, 70}, {24, 160, 36}, {0, 110, 24}, {0, 70, 16});
    Image title = titleLettering("TOLLMARSH", 3, 4, titleRamp, OUTLINE, {150, 156, 144});
    blit(image, title, 6, 5, true);
}

// One left item's button over its highlight rectangle {x, y, 85, 29}: a light two-step bevel
// (the header's greys) round a dark sunken face like the list panel's, so that the dark green
// words read dim and the highlight's bright green reads brightest (over 4.5:1 on the face).
// The face stays clear of both greens' 16-bit buckets: the highlight recolours dark green
// inside the rectangle, and bright green there must be the lit word alone.
void menuButton(Image &image, int x, int y) {
    const int w = 85, h = 29;
    const Rgb bevelLit = {226, 232, 218}, bevelLight = {190, 198, 182};
    const Rgb bevelShade = {146, 154, 140}, bevelDeep = {106, 114, 102};
    const Rgb face = {8, 16, 10}, faceShade = {2, 5, 3}, faceLit = {40, 52, 42};
    const Rgb bracket = {0, 120, 0};  // the list panel's corner brackets
    frameRect(image, x - 1, y - 1, w + 2, h + 2, OUTLINE);
    // Bevel: lit top and left, shaded bottom and right, two pixels deep, mitred at the corners.
    for (int ring = 0; ring < 2; ++ring) {
        int left = x + ring, top = y + ring, right = x + w - 1 - ring, bottom = y + h - 1 - ring;
        fillRect(image, left, top, right - left + 1, 1, ring == 0 ? bevelLit : bevelLight);
        fillRect(image, left, top, 1, bottom - top + 1, ring == 0 ? bevelLit : bevelLight);
        fillRect(image, left + 1, bottom, right - left, 1, ring == 0 ? bevelDeep : bevelShade);
        fillRect(image, right, top + 1, 1, bottom - top, ring == 0 ? bevelDeep : bevelShade);
    }
    // The sunken face: shaded along its top and left, a faint lit line along its bottom and right.
    well(image, x + 2, y + 2, w - 4, h - 4, face, faceShade, faceLit);
    // A side tab in the player's green, clear of the words at x + 9 and darker than the lit word.
    fillRect(image, x + 3, y + 4, 3, h - 8, {24, 130, 38});
    fillRect(image, x + 3, y + 4, 1, h - 8, {70, 178, 64});
    fillRect(image, x + 3, y + h - 5, 3, 1, {14, 88, 24});
    // Corner brackets at the face's right end, as on the list panel.
    fillRect(image, x + w - 11, y + 4, 6, 1, bracket);
    fillRect(image, x + w - 6, y + 4, 1, 4, bracket);
    fillRect(image, x + w - 11, y + h - 5, 6, 1, bracket);
    fillRect(image, x + w - 6, y + h - 8, 1, 4, bracket);
}

Image mainMenu() {
    Image image = makeImage(320, 240, BLACK);
    menuBackdrop(image);
    // Buttons behind the four left items; the highlight rectangles {21, 61 + 40i, 85, 29}.
    for (int i = 0; i < 4; ++i) menuButton(image, 21, 61 + 40 * i);
    // A window on the battlefield where the two-column screens put their panel (x 130..319, y 60..189).
    Image field = composeBattlefield();
    frameRect(image, 130, 60, 190, 130, OUTLINE);
    frameRect(image, 131, 61, 188, 128, {86, 94, 84});
    blit(image, subImage(field, 40, 40, 186, 126), 132, 62, false);
    return image;
}

Image subMenu() {
    Image image = makeImage(320, 240, BLACK);
    menuBackdrop(image);
    return image;
}

Image endCard() {
    Image image = makeImage(320, 240, BLACK);
    // Dusk over the marsh: banded sky, dithered where bands meet.
    const Rgb sky[] = {{16, 18, 44}, {30, 26, 64}, {58, 36, 84}, {100, 48, 90}, {156, 66, 80}, {212, 104, 66}, {244, 156, 70}};
    const int horizon = 156;
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < 320; ++x) {
            int band = y * 7 / horizon, next = band < 6 ? band + 1 : 6;
            int into = y - band * horizon / 7;
            bool dither = into >= horizon / 7 - 3 && ((x + y) % 2);
            plot(image, x, y, sky[dither ? next : band]);
        }
    // A low sun cut by thin bands of haze.
    for (int y = horizon - 26; y < horizon; ++y)
        for (int x = 200; x < 270; ++x) {
            float dx = x + 0.5f - 235.0f, dy = y + 0.5f - horizon;
            if (dx * dx + dy * dy > 26.0f * 26.0f) continue;
            if ((horizon - y) % 7 == 3 && y > horizon - 20) continue;
            plot(image, x, y, y < horizon - 14 ? Rgb{255, 214, 120} : Rgb{255, 186, 90});
        }
    // Marsh: dark banks with strips of water mirroring the sky, reeds along the shore.
    const Rgb bank = {20, 26, 22}, bankLit = {34, 44, 34};
    for (int y = horizon; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            float v = tiledNoise(0xD05C, x, y * 3, 320, 40);
            bool water = v > 0.52f && y > horizon + 4;
            Rgb c = water ? mix(sky[6 - (y - horizon) * 6 / (240 - horizon)], BLACK, 110) : bank;
            if (!water && tiledNoise(0xD05D, x, y, 320, 8) > 0.82f && (x + y) % 2) c = bankLit;
            plot(image, x, y, c);
        }
    Rng rng = makeRng(0x5EED);
    for (int k = 0; k < 220; ++k) {
        int x = rng.below(320), base = horizon + 2 + rng.below(60), height = 3 + rng.below(8);
        // Reeds grow on the banks, never out of open water.
        if (pixelAt(image, x, base) != bank) continue;
        for (int j = 0; j < height; ++j) plot(image, x + (j > height - 3 ? (k % 2) : 0), base - j, BLACK);
        if (k % 3 == 0) fillRect(image, x, base - height - 2, 1, 3, {60, 40, 30});
    }
    // A tank on the ridge, in silhouette.
    const float hull[] = {40, 150, 92, 150, 100, 160, 34, 160};
    const float turret[] = {54, 141, 78, 141, 82, 150, 52, 150};
    Mask tank = makeMask(320, 240);
    maskPolygon(tank, hull, 4);
    maskPolygon(tank, turret, 4);
    maskRect(tank, 80, 144, 30, 2);
    maskRect(tank, 36, 160, 62, 6);
    for (int j = 0; j < 240; ++j)
        for (int i = 0; i < 320; ++i)
            if (maskAt(tank, i, j)) plot(image, i, j, BLACK);
    fillRect(image, 0, 164, 140, 6, bank);
    for (int x = 38; x < 98; x += 6) fillRect(image, x, 162, 4, 3, {44, 40, 36});  // road wheels
    // The title, and a line of thanks.
    Ramp titleRamp = makeRamp({210, 255, 180}, {100, 224, 80}, {30, 170, 40}, {0, 116, 26}, {0, 72, 18});
    Image title = titleLettering("TOLLMARSH", 5, 6, titleRamp, OUTLINE, {10, 8, 24});
    blit(image, title, (320 - title.w) / 2, 34, true);
    const char *thanks = "THANKS FOR PLAYING";
    drawText(image, (320 - textWidth(thanks, 2)) / 2 + 1, 91, thanks, {20, 16, 30}, 2);
    drawText(image, (320 - textWidth(thanks, 2)) / 2, 90, thanks, {240, 228, 200}, 2);
    return image;
}

// Keeps a fill the screen code recolours out of an area, by nudging matching pixels one step
// brighter in green: a background never triggers a highlight by accident.
void keepBucketOut(Image &image, Rgb bucket, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            Rgb c = pixelAt(image, i, j);
            if (i < image.w && j < image.h && sameBucket(c, bucket)) plot(image, i, j, {c.r, static_cast<uint8_t>(c.g + 4), c.b});
        }
}

}  // namespace

void drawInterface() {
    const char *section = "HUD";
    addImage("textures/hud/creditBar.png", creditBar(), OPAQUE, section);
    Image tankIcon = tankSprite(0, FACE_RIGHT);
    const Image *soldier = findImage("textures/units/infantry.png");
    Image soldierIcon = soldier ? *soldier : makeImage(10, 12, KEY);
    Image planeIcon = aircraftIcon(20);
    for (int empty = 1; empty >= 0; --empty) {
        const char *digit = empty ? "0" : "1";
        addImage((std::string("textures/hud/tankBar") + digit + ".png").c_str(), stockBar(tankIcon, 12, 1, 1, 0, empty),
                 OPAQUE, section);
        addImage((std::string("textures/hud/infantryBar") + digit + ".png").c_str(),
                 stockBar(soldierIcon, 6, 5, 3, 11, empty), OPAQUE, section);
        addImage((std::string("textures/hud/airBar") + digit + ".png").c_str(), stockBar(planeIcon, 12, 1, 1, 0, empty),
                 OPAQUE, section);
    }
    addImage("textures/hud/weapBar.png", weaponBar(), KEYED, section);
    addImage("textures/hud/healthBar.png", healthFrame(TEXT_BRIGHT_GREEN), OPAQUE, section);
    addImage("textures/hud/healthBar2.png", healthFrame({236, 170, 0}), OPAQUE, section);
    addImage("textures/hud/healthBar3.png", healthFrame({226, 34, 20}), OPAQUE, section);
    addImage("textures/hud/hBar.png", healthFill(), OPAQUE, section);

    section = "Panels and boxes";
    addImage("textures/misc/buildBar.png", buildBar(), OPAQUE, section);
    addImage("textures/misc/messageBox.png", darkBox(200, 130), OPAQUE, section);
    addImage("textures/misc/messageBox2.png", lightBox(300, 140), OPAQUE, section);
    addImage("textures/misc/messageBox3.png", lightBox(220, 80), OPAQUE, section);
    addImage("textures/misc/messageBox4.png", darkBox(316, 170), OPAQUE, section);
    addImage("textures/misc/messageBox5.png", darkBox(316, 184), OPAQUE, section);
    addImage("textures/misc/pauseBox.png", pauseBox(), OPAQUE, section);

    section = "Menus, signs and the end card";
    const float pointer[] = {1.0f, 4.5f, 7.0f, 1.0f, 7.0f, 8.0f};
    const float down[] = {1.0f, 1.0f, 9.0f, 1.0f, 5.0f, 5.2f};
    const float up[] = {5.0f, 0.8f, 9.0f, 5.0f, 1.0f, 5.0f};
    const float right[] = {1.0f, 1.0f, 9.2f, 5.0f, 1.0f, 9.0f};
    const float left[] = {9.0f, 1.0f, 0.8f, 5.0f, 9.0f, 9.0f};
    addImage("textures/pointer.png", arrowImage(8, 9, pointer, 3), KEYED, section);
    addImage("textures/arrowUp.png", arrowImage(10, 6, up, 3), KEYED, section);
    addImage("textures/arrowDown.png", arrowImage(10, 6, down, 3), KEYED, section);
    addImage("textures/arrowRight.png", arrowImage(10, 10, right, 3), KEYED, section);
    addImage("textures/arrowLeft.png", arrowImage(10, 10, left, 3), KEYED, section);

    Image menu = mainMenu();
    // The right-column highlight runs past the screen edge onto the next row's first columns,
    // and the left items recolour dark green inside their plates: keep both fills out.
    keepBucketOut(menu, PANEL_FILL, 0, 0, 320, 240);
    for (int i = 0; i < 4; ++i) keepBucketOut(menu, TEXT_DARK_GREEN, 21, 61 + 40 * i, 85, 29);
    addImage("textures/menu.png", menu, UNKEYED, section);
    addImage("textures/menuSub1.png", subMenu(), OPAQUE, section);
    addImage("textures/GP2X-GP32-3_quistabrel.png", endCard(), OPAQUE, section);
}
