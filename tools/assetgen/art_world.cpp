// The world: the five building types in both sides' colours, level tiles, seamless grounds and
// the custom objects levels mark as important.
#include <cmath>

#include "assetgen.h"

namespace {

const int TILE = 40;           // px, the level grid and the debris grid
const int GROUND_SIZE = 80;    // px, divides 640x480 so the ground wraps without a seam
const float PI = 3.14159265f;

enum WorldPart { W_STONE = 1, W_ROOF, W_METAL, W_GLASS, W_HAZARD, W_DARK, W_CONCRETE, W_PAINT, W_WHITE };

// Five tones per ramp, lightest first, like the shared ramps.
Ramp darkRamp() { return makeRamp({96, 98, 104}, {70, 72, 78}, {50, 52, 58}, {34, 36, 40}, {24, 25, 28}); }
Ramp stoneRamp() { return makeRamp({236, 228, 206}, {204, 194, 170}, {168, 158, 136}, {126, 118, 100}, {88, 82, 70}); }
Ramp whiteRamp() { return makeRamp({255, 255, 255}, {240, 240, 232}, {214, 214, 206}, {170, 170, 164}, {120, 120, 116}); }
Ramp paintRamp() { return makeRamp({255, 200, 120}, {240, 150, 50}, {206, 112, 30}, {150, 76, 22}, {96, 48, 16}); }

// Fills a slot for each WorldPart up to W_WHITE (9). Only W_ROOF depends on the team, so roofs,
// banners and lamps are the only parts that change colour between sides.
void worldRamps(Ramp *ramps, int team) {
    ramps[PART_OUTLINE] = makeRamp(OUTLINE, OUTLINE, OUTLINE, OUTLINE, OUTLINE);
    ramps[W_STONE] = stoneRamp();
    ramps[W_ROOF] = teamRamp(team);
    ramps[W_METAL] = steelRamp();
    ramps[W_GLASS] = glassRamp();
    ramps[W_HAZARD] = hazardYellowRamp();
    ramps[W_DARK] = darkRamp();
    ramps[W_CONCRETE] = concreteRamp();
    ramps[W_PAINT] = paintRamp();
    ramps[W_WHITE] = whiteRamp();
}

// Each helper builds a fresh mask the size of the whole map, so coordinates are in map pixels and
// anything outside the map is dropped by the mask.
void rectPart(PartMap &map, int x, int y, int w, int h, int part, bool outline) {
    Mask mask = makeMask(map.w, map.h);
    maskRect(mask, x, y, w, h);
    paintPart(map, mask, part, outline);
}

void flatRect(PartMap &map, int x, int y, int w, int h, int part, int tone) {
    Mask mask = makeMask(map.w, map.h);
    maskRect(mask, x, y, w, h);
    paintFlat(map, mask, part, tone);
}

void ellipsePart(PartMap &map, float cx, float cy, float rx, float ry, int part, bool outline) {
    Mask mask = makeMask(map.w, map.h);
    maskEllipse(mask, cx, cy, rx, ry);
    paintPart(map, mask, part, outline);
}

// A block seen from above and a little from the front: its top, then its front face below.
void block(PartMap &map, int x, int y, int w, int topH, int frontH, int topPart, int frontPart) {
    Mask whole = makeMask(map.w, map.h);
    maskRect(whole, x, y, w, topH + frontH);
    paintPart(map, whole, frontPart, true);
    flatRect(map, x, y + topH, w, frontH, frontPart, 3);
    rectPart(map, x, y, w, topH, topPart, false);
}

// Battlements: every other pixel along the top edge of a wall top is a raised merlon.
void crenellate(PartMap &map, int x, int y, int w, int h) {
    // Along the top and bottom rows, every other pixel from x is lit (-1) on top and shaded (+1)
    // on the bottom.
    for (int i = x; i < x + w; i += 2) {
        toneRect(map, i, y, 1, 1, -1);
        toneRect(map, i, y + h - 1, 1, 1, 1);
    }
    // The left and right columns get the same treatment: lit on the left and shaded on the right,
    // every other pixel from y.
    for (int j = y; j < y + h; j += 2) {
        toneRect(map, x, j, 1, 1, -1);
        toneRect(map, x + w - 1, j, 1, 1, 1);
    }
}

Image citadelImage(int team) {
    // The map is 48 px tall, taller than the 40-px tile, so the walls' front faces and the flag
    // fit.
    PartMap map = makePartMap(TILE, 48);
    // Curtain wall around the bailey.
    block(map, 3, 8, 34, 31, 8, W_STONE, W_STONE);
    flatRect(map, 7, 12, 26, 23, W_CONCRETE, 3);  // the bailey floor inside the walls
    // Joints fall at x 4, 8, ... 32, on rows 42..45 of the curtain wall's front face.
    for (int x = 4; x < 36; x += 4) toneRect(map, x, 42, 1, 4, 1);  // masonry joints
    // The keep: a raised block under a pyramid roof in the side's colour.
    block(map, 11, 12, 18, 17, 6, W_ROOF, W_STONE);
    // Both triangles start at the keep's top-left corner (11, 12) and meet at the apex (20, 20.5).
    // Together they cover the pyramid's top and left faces, which are lit.
    const float tl[] = {11, 12, 29, 12, 20, 20.5f};
    const float lt[] = {11, 12, 11, 29, 20, 20.5f};
    Mask lit = makeMask(TILE, 48);
    maskPolygon(lit, tl, 3);
    maskPolygon(lit, lt, 3);
    toneMask(map, lit, -1);
    flatRect(map, 18, 31, 4, 4, W_DARK, 3);  // keep door
    // Four corner towers with battlements.
    const int towerX[] = {0, 28, 0, 28};
    const int towerY[] = {2, 2, 28, 28};
    for (int k = 0; k < 4; ++k) {
        block(map, towerX[k], towerY[k], 12, 12, 6, W_STONE, W_STONE);
        crenellate(map, towerX[k], towerY[k], 12, 12);
        flatRect(map, towerX[k] + 4, towerY[k] + 4, 4, 4, W_STONE, 3);
        // y+13 lies inside the tower's front face, which starts at y+12.
        flatRect(map, towerX[k] + 5, towerY[k] + 13, 2, 3, W_DARK, 4);  // arrow slit
    }
    // Gate with a portcullis.
    rectPart(map, 15, 39, 10, 8, W_DARK, true);
    // Bars at x 16, 18, 20, 22 and 24, crossed by the bar at y 42.
    for (int x = 16; x < 25; x += 2) flatRect(map, x, 40, 1, 7, W_METAL, 3);
    flatRect(map, 15, 42, 10, 1, W_METAL, 3);
    // Banners beside the gate and a flag on the keep.
    flatRect(map, 12, 40, 2, 5, W_ROOF, 1);
    flatRect(map, 26, 40, 2, 5, W_ROOF, 1);
    // The pole runs from y 0 to 20 at x 20. The flag to its right has a darker bottom row.
    flatRect(map, 20, 0, 1, 21, W_METAL, 1);
    flatRect(map, 21, 0, 6, 4, W_ROOF, 1);
    flatRect(map, 21, 3, 6, 1, W_ROOF, 3);
    Ramp ramps[MAX_PARTS];
    worldRamps(ramps, team);
    return resolvePartMap(map, ramps, OUTLINE);
}

Image powerStationImage(int team) {
    PartMap map = makePartMap(TILE, TILE);
    block(map, 1, 4, 38, 31, 4, W_CONCRETE, W_CONCRETE);
    for (int k = 0; k < 2; ++k) {
        float cx = k ? 28.0f : 12.0f;
        // A generator drum: the side band in the side's colour, the steel top with a fan.
        Mask drum = makeMask(TILE, TILE);
        // Two ellipses joined by the rectangle between their centres make an upright cylinder seen
        // from above.
        maskEllipse(drum, cx, 19.0f, 8.0f, 5.0f);
        maskRect(drum, static_cast<int>(cx) - 8, 13, 16, 6);
        maskEllipse(drum, cx, 13.0f, 8.0f, 5.0f);
        paintPart(map, drum, W_ROOF, true);
        Mask top = makeMask(TILE, TILE);
        // The steel top is a slightly smaller ellipse one pixel higher, so a strip of the side's
        // colour shows round the drum.
        maskEllipse(top, cx, 12.0f, 7.0f, 4.5f);
        paintPart(map, top, W_METAL, true);
        Mask fan = makeMask(TILE, TILE);
        maskEllipse(fan, cx, 12.0f, 3.5f, 2.5f);
        paintFlat(map, fan, W_DARK, 4);
        flatRect(map, static_cast<int>(cx) - 3, 12, 6, 1, W_METAL, 2);
        flatRect(map, static_cast<int>(cx), 10, 1, 4, W_METAL, 2);
        // x runs from cx-6 while x < cx+6 in steps of 3. For cx 12 that gives fins at 6, 9, 12 and
        // 15.
        for (int x = static_cast<int>(cx) - 6; x < cx + 6; x += 3) toneRect(map, x, 17, 1, 5, 1);  // cooling fins
    }
    // Control house with the lightning sign.
    block(map, 12, 25, 16, 4, 7, W_METAL, W_CONCRETE);
    Mask bolt = makeMask(TILE, TILE);
    const float zig[] = {20.5f, 29, 23, 29, 20.8f, 31.6f, 22.6f, 31.6f, 18.4f, 35.8f, 19.8f, 32.6f, 17.8f, 32.6f};
    maskPolygon(bolt, zig, 7);
    paintFlat(map, bolt, W_HAZARD, 1);
    // Power lines leaving from the corners.
    flatRect(map, 2, 26, 8, 1, W_DARK, 3);
    flatRect(map, 30, 26, 8, 1, W_DARK, 3);
    flatRect(map, 4, 24, 2, 6, W_METAL, 2);
    flatRect(map, 34, 24, 2, 6, W_METAL, 2);
    Ramp ramps[MAX_PARTS];
    worldRamps(ramps, team);
    return resolvePartMap(map, ramps, OUTLINE);
}

Image tankBuildingImage(int team) {
    PartMap map = makePartMap(TILE, TILE);
    // A hangar with a barrel-vault roof running left to right.
    block(map, 1, 4, 38, 24, 10, W_ROOF, W_CONCRETE);
    // Lighting the upper band and shading the lower one makes the flat top read as a vault curving
    // away on both sides.
    toneRect(map, 2, 5, 36, 6, -1);
    toneRect(map, 2, 21, 36, 6, 1);
    for (int x = 4; x < 37; x += 4) toneRect(map, x, 5, 1, 22, 1);  // corrugation ribs
    flatRect(map, 9, 10, 5, 3, W_GLASS, 1);
    flatRect(map, 26, 10, 5, 3, W_GLASS, 1);
    // The vehicle door: a hazard-framed opening with a rolled shutter.
    rectPart(map, 7, 28, 26, 10, W_HAZARD, true);
    // ((x-7)/2)%2 is odd for x 9, 10, 13, 14 and so on, which gives alternating 2-px dark and
    // light stripes across the top two rows of the frame.
    for (int x = 7; x < 33; ++x)
        if (((x - 7) / 2) % 2) toneRect(map, x, 28, 1, 2, 3);
    // The shutter starts 2 px in from each side and 2 px below the top, so a 2-px hazard frame
    // shows round it.
    rectPart(map, 9, 30, 22, 8, W_METAL, false);
    for (int y = 31; y < 38; y += 2) flatRect(map, 9, y, 22, 1, W_METAL, 3);
    flatRect(map, 2, 30, 3, 3, W_GLASS, 2);
    flatRect(map, 35, 30, 3, 3, W_GLASS, 2);
    Ramp ramps[MAX_PARTS];
    worldRamps(ramps, team);
    return resolvePartMap(map, ramps, OUTLINE);
}

Image infantryBuildingImage(int team) {
    PartMap map = makePartMap(TILE, TILE);
    flatRect(map, 3, 16, 34, 6, W_CONCRETE, 3);  // the yard between the huts
    for (int k = 0; k < 2; ++k) {
        // The two huts sit at y 2 and y 20. Each block is 11 px of roof plus 6 px of front, so the
        // second hut's front ends at y 36.
        int y = k ? 20 : 2;
        // A long hut under a pitched roof: the ridge splits a lit half from a shaded one.
        block(map, 2, y, 36, 11, 6, W_ROOF, W_STONE);
        toneRect(map, 3, y + 1, 34, 4, -1);
        toneRect(map, 3, y + 6, 34, 4, 1);
        // The ridge row at y+5 sits between the lit rows y+1..y+4 and the shaded rows y+6..y+9.
        flatRect(map, 3, y + 5, 34, 1, W_ROOF, 4);
        flatRect(map, 18, y + 12, 4, 5, W_DARK, 4);  // door
        // Windows go at x 5, 11, 23, 29 and 35. The test skips x 17, which would overlap the door
        // at x 18..21.
        for (int x = 5; x < 36; x += 6)
            if (x < 16 || x > 22) flatRect(map, x, y + 13, 3, 2, W_GLASS, 2);
    }
    Ramp ramps[MAX_PARTS];
    worldRamps(ramps, team);
    return resolvePartMap(map, ramps, OUTLINE);
}

Image aircraftBuildingImage(int team) {
    PartMap map = makePartMap(TILE, TILE);
    block(map, 1, 1, 38, 35, 3, W_DARK, W_CONCRETE);
    // The side's colour runs round the pad's rim.
    Mask rim = makeMask(TILE, TILE);
    maskRect(rim, 3, 3, 34, 31);
    Mask inner = makeMask(TILE, TILE);
    maskRect(inner, 5, 5, 30, 27);
    // Subtracting the inner rectangle leaves a 2-px frame, x 3..4 and 35..36 and y 3..4 and
    // 32..33, which takes the side's colour.
    maskSubtract(rim, inner);
    paintFlat(map, rim, W_ROOF, 2);
    Mask ring = makeMask(TILE, TILE);
    maskRing(ring, 20.0f, 18.5f, 11.0f, 9.6f);
    paintFlat(map, ring, W_WHITE, 1);
    Mask letter = makeMask(TILE, TILE);
    // Two uprights at x 15 and 23 and a crossbar at y 17 form the pad's letter.
    maskRect(letter, 15, 13, 2, 11);
    maskRect(letter, 23, 13, 2, 11);
    maskRect(letter, 15, 17, 10, 2);
    paintFlat(map, letter, W_HAZARD, 1);
    // Landing lights in the corners and a little control cabin.
    const int lightX[] = {6, 33, 6, 33};
    const int lightY[] = {6, 6, 30, 30};
    // Tone 0 gives the four lamps the lightest hazard tone.
    for (int k = 0; k < 4; ++k) flatRect(map, lightX[k], lightY[k], 1, 1, W_HAZARD, 0);
    block(map, 30, 27, 8, 5, 4, W_METAL, W_CONCRETE);
    flatRect(map, 31, 32, 6, 2, W_GLASS, 1);
    Ramp ramps[MAX_PARTS];
    worldRamps(ramps, team);
    return resolvePartMap(map, ramps, OUTLINE);
}

// Quantises a value in [0, 1) into one of the colours, darkest first.
Rgb band(float value, const Rgb *colours, int count) {
    // The index is clamped to 0..count-1. With 4 colours, 0.6 gives k 2, and 1.0 would give 4,
    // which clamps to the last colour.
    int k = static_cast<int>(value * count);
    return colours[k < 0 ? 0 : (k >= count ? count - 1 : k)];
}

float fractalNoise(uint32_t seed, int x, int y, int period) {
    float sum = 0.0f, weight = 0.0f, amplitude = 1.0f;
    // Octaves start at a quarter of the period and halve down to 2 px. Any cell size that does not
    // divide the period is skipped, yet the amplitude still drops by 0.55 for it. For period 40,
    // the cells are 10, 5 and 2 with weights 1, 0.55 and 0.3025, and the sum is normalised by
    // 1.8525. Each octave tiles with the period, so the sum does too.
    for (int cell = period / 4; cell >= 2; cell /= 2, amplitude *= 0.55f) {
        if (period % cell) continue;
        sum += tiledNoise(seed + cell, x, y, period, cell) * amplitude;
        weight += amplitude;
    }
    return sum / weight;
}

// Stretches noise that clusters round 0.5 over the whole range.
float spread(float v) {
    // For example, 0.3 maps to 0.06 and 0.8 to 1.16, which is clamped to 0.999. The cap keeps
    // band's index below its count.
    float s = (v - 0.5f) * 2.2f + 0.5f;
    return s < 0 ? 0 : (s > 0.999f ? 0.999f : s);
}

Image wallImage(int variant) {
    Image image = makeImage(TILE, TILE, KEY);
    // The fixed seeds make every run produce the same speckle.
    Rng rng = makeRng(variant ? 0x2B4D : 0x1A3C);
    if (variant == 0) {
        // Dressed stone courses; joints line up with the next wall tile on every side.
        const Rgb mortar = {78, 72, 64};
        const Rgb stone[] = {{126, 116, 100}, {154, 144, 126}, {172, 162, 142}, {196, 186, 164}};
        fillRect(image, 0, 0, TILE, TILE, mortar);
        // Five courses of 8 px fill the 40-px tile. Each brick is 9x7, with the tenth column and
        // eighth row left as mortar.
        for (int row = 0; row < 5; ++row)
            for (int col = -1; col < 4; ++col) {
                // Odd courses shift by 5 px, so col -1 draws a brick starting at x -5. In those
                // courses the left piece (x 0..3) and the right piece (x 35..39) make one whole
                // brick across the tile join.
                int x0 = col * 10 + (row % 2 ? 5 : 0), y0 = row * 8;
                // shade picks stone[1] or stone[2] as the brick's face. The interior speckles use
                // stone[shade], one step darker than the face.
                int shade = rng.below(2);
                for (int j = 0; j < 7; ++j)
                    for (int i = 0; i < 9; ++i) {
                        int x = x0 + i;
                        if (x < 0 || x >= TILE) continue;
                        Rgb c = stone[1 + shade];
                        // The top and left rims are lit and the bottom and right rims shaded. The
                        // second test wins at the two corners where both apply.
                        if (j == 0 || i == 0) c = stone[3];
                        if (j == 6 || i == 8) c = stone[0];
                        if (j > 0 && j < 6 && i > 0 && i < 8 && rng.below(9) == 0) c = stone[shade];
                        plot(image, x, y0 + j, c);
                    }
            }
    } else {
        // Reinforced concrete: four panels with rivets, and a steel band across the middle.
        const Rgb panel[] = {{76, 84, 94}, {104, 114, 126}, {126, 136, 148}, {160, 170, 182}};
        for (int y = 0; y < TILE; ++y)
            for (int x = 0; x < TILE; ++x) {
                // The tile holds four 20-px panels, each lit on its top and left edges and shaded
                // on its bottom and right edges.
                int px = x % 20, py = y % 20;
                Rgb c = panel[2];
                if (px == 0 || py == 0) c = panel[3];
                if (px == 19 || py == 19) c = panel[0];
                // Only plain face pixels draw a random number and get mottled, about 1 in 11.
                if (c == panel[2] && rng.below(11) == 0) c = panel[1];
                plot(image, x, y, c);
            }
        for (int k = 0; k < 4; ++k) {
            // Panel origins are (0,0), (20,0), (0,20) and (20,20). Rivets sit 3 and 16 px in, each
            // a lit pixel with a shadow one pixel down and to the right.
            int cx = (k % 2) * 20, cy = (k / 2) * 20;
            const int rivetX[] = {3, 16, 3, 16};
            const int rivetY[] = {3, 3, 16, 16};
            for (int r = 0; r < 4; ++r) {
                plot(image, cx + rivetX[r], cy + rivetY[r], panel[3]);
                plot(image, cx + rivetX[r] + 1, cy + rivetY[r] + 1, panel[0]);
            }
        }
        // A diagonal brace in each panel.
        for (int k = 0; k < 4; ++k) {
            int cx = (k % 2) * 20, cy = (k / 2) * 20;
            // Each brace runs from (5,5) to (14,14) inside its panel, with a lit pixel beside each
            // shaded one.
            for (int i = 5; i < 15; ++i) {
                plot(image, cx + i, cy + i, panel[1]);
                plot(image, cx + i + 1, cy + i, panel[3]);
            }
        }
    }
    return image;
}

Image boulderImage(int variant) {
    Image image = makeImage(TILE, TILE, KEY);
    const Rgb rock[] = {{66, 60, 54}, {96, 88, 78}, {124, 116, 104}, {156, 148, 134}, {190, 182, 166}};
    const Rgb moss[] = {{70, 92, 44}, {96, 122, 58}};
    struct Stone {
        float cx, cy, r;
    };
    const Stone one[] = {{20.0f, 21.0f, 17.5f}};
    const Stone cluster[] = {{14.0f, 24.0f, 12.0f}, {27.0f, 15.0f, 11.5f}, {28.5f, 29.5f, 9.0f}};
    // Variant 0 is a single large stone. Any other variant is the three-stone cluster, which also
    // gets moss.
    const Stone *stones = variant ? cluster : one;
    int count = variant ? 3 : 1;
    uint32_t seed = variant ? 0x77A1 : 0x55C3;
    // Stones are drawn back to front; each keeps its own outline.
    for (int s = 0; s < count; ++s) {
        Mask shape = makeMask(TILE, TILE);
        for (int y = 0; y < TILE; ++y)
            for (int x = 0; x < TILE; ++x) {
                float dx = x + 0.5f - stones[s].cx, dy = y + 0.5f - stones[s].cy;
                float angle = std::atan2(dy, dx);
                // Two sine harmonics of the angle vary the radius by up to 16%. The phase shifts
                // by the stone index, so no two stones share an outline.
                float wobble = 1.0f + 0.10f * std::sin(angle * 3 + s) + 0.06f * std::sin(angle * 7 + 2 * s);
                if (dx * dx + dy * dy <= stones[s].r * stones[s].r * wobble * wobble) maskSet(shape, x, y, true);
            }
        for (int y = 0; y < TILE; ++y)
            for (int x = 0; x < TILE; ++x) {
                bool inside = maskAt(shape, x, y);
                // The outline is every outside pixel that touches the shape in one of the four
                // directions. A later stone's outline and body overwrite the stones drawn before
                // it.
                bool ring = !inside && (maskAt(shape, x - 1, y) || maskAt(shape, x + 1, y) || maskAt(shape, x, y - 1) ||
                                        maskAt(shape, x, y + 1));
                if (ring && x >= 0) plot(image, x, y, OUTLINE);
                if (!inside) continue;
                float dx = (x + 0.5f - stones[s].cx) / stones[s].r, dy = (y + 0.5f - stones[s].cy) / stones[s].r;
                // The light falls from the top left: light is 0.55 minus 0.315 times (dx+dy), plus
                // up to ±0.25 of noise. At the centre with noise 0.5 it is 0.55, which band maps
                // to rock[2].
                float light = 0.55f - 0.45f * (dx + dy) * 0.7f + (tiledNoise(seed, x, y, TILE, 4) - 0.5f) * 0.5f;
                Rgb c = band(light, rock, 5);
                // Moss appears only on the cluster, on well-lit pixels where a second noise is
                // also high. The lighter moss is used above light 0.8.
                if (variant && light > 0.62f && tiledNoise(seed + 9, x, y, TILE, 5) > 0.62f) c = moss[light > 0.8f];
                plot(image, x, y, c);
            }
        // Cracks.
        Rng rng = makeRng(seed + s);
        for (int crack = 0; crack < 2; ++crack) {
            // Each crack starts within 3 px of the stone's centre. It walks up for crack 0 and
            // down for crack 1, drifting a pixel sideways at random, for 70% of the radius; a
            // radius of 17.5 gives 12 steps.
            int x = static_cast<int>(stones[s].cx) + rng.below(7) - 3, y = static_cast<int>(stones[s].cy) + rng.below(7) - 3;
            for (int step = 0; step < static_cast<int>(stones[s].r * 0.7f); ++step) {
                // The walk stops once the crack or its lit companion pixel would leave the stone.
                if (!maskAt(shape, x, y) || !maskAt(shape, x + 1, y + 1)) break;
                plot(image, x, y, rock[0]);
                plot(image, x + 1, y, rock[3]);
                x += rng.below(3) - 1;
                y += (crack ? 1 : -1);
            }
        }
    }
    return image;
}

void hazardStripes(Image &image, int x, int y, int w, int h) {
    const Rgb yellow = {250, 206, 30}, black = {30, 28, 24};
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) plot(image, i, j, ((i + j) / 5) % 2 ? black : yellow);
}

Image homeBaseImage() {
    // The image is filled with OUTLINE, and the stripes start 1 px in, so a 1-px dark border
    // remains round the tile.
    Image image = makeImage(TILE, TILE, OUTLINE);
    hazardStripes(image, 1, 1, 38, 38);
    const Rgb plate[] = {{110, 100, 60}, {176, 162, 104}, {206, 190, 124}, {230, 216, 150}};
    // The 22-px plate is shaded on its first row and column and lit on its last ones.
    for (int y = 9; y < 31; ++y)
        for (int x = 9; x < 31; ++x) {
            Rgb c = plate[2];
            if (x == 9 || y == 9) c = plate[0];
            if (x == 30 || y == 30) c = plate[3];
            plot(image, x, y, c);
        }
    frameRect(image, 8, 8, 24, 24, OUTLINE);
    // The inner square frame and the 2-px cross share one dark colour and mark the centre.
    frameRect(image, 13, 13, 14, 14, {40, 36, 24});
    fillRect(image, 19, 15, 2, 10, {40, 36, 24});
    fillRect(image, 15, 19, 10, 2, {40, 36, 24});
    return image;
}

Image buildingBaseImage() {
    Image image = makeImage(TILE, TILE, OUTLINE);
    Rng rng = makeRng(0x3141);
    const Rgb grey[] = {{96, 98, 100}, {132, 134, 136}, {152, 154, 156}, {186, 188, 190}};
    // Only x and y 1..38 are drawn, so the OUTLINE fill stays as a 1-px border. The next 2 px form
    // a bevel that is lit on the top and left and shaded on the bottom and right.
    for (int y = 1; y < TILE - 1; ++y)
        for (int x = 1; x < TILE - 1; ++x) {
            Rgb c = grey[2];
            if (rng.below(7) == 0) c = grey[1];
            if (x <= 2 || y <= 2) c = grey[3];
            if (x >= TILE - 3 || y >= TILE - 3) c = grey[0];
            // A dark seam along x 20 and y 20, then a lit one along 21, splits the inner area into
            // four plates. The lit seam excludes the dark lines so the crossing stays dark.
            if ((x == 20 || y == 20) && x > 2 && y > 2 && x < TILE - 3 && y < TILE - 3) c = grey[0];
            if ((x == 21 || y == 21) && x > 2 && y > 2 && x < TILE - 3 && y < TILE - 3 && x != 20 && y != 20) c = grey[3];
            plot(image, x, y, c);
        }
    const int boltX[] = {5, 33, 5, 33};
    const int boltY[] = {5, 5, 33, 33};
    for (int k = 0; k < 4; ++k) {
        fillRect(image, boltX[k], boltY[k], 2, 2, grey[0]);
        plot(image, boltX[k], boltY[k], grey[3]);
    }
    return image;
}

// Roads: a 24-px carriageway (x or y 8..31) with kerbs and a dashed centre line, keyed at the
// sides so the level's ground shows through. Corners are quarter rings that meet the straight
// pieces edge to edge.
const Rgb ASPHALT[] = {{62, 62, 66}, {74, 74, 78}, {84, 84, 88}};
const Rgb KERB = {196, 196, 188};
const Rgb CENTRE_LINE = {236, 206, 70};

Rgb roadPixel(float across, float along, float alongPeriod, Rng &rng) {
    // across runs 0..23. 0 and 23 are outline, 1 and 22 are kerb, and the line takes 11..12 for
    // the middle 60% of each period.
    if (across < 1) return OUTLINE;
    if (across < 2) return KERB;
    if (across >= 23) return OUTLINE;
    if (across >= 22) return KERB;
    float phase = std::fmod(along, alongPeriod) / alongPeriod;
    if (across >= 11 && across < 13 && phase >= 0.2f && phase < 0.8f) return CENTRE_LINE;
    // About 1 pixel in 10 gets the dark asphalt and 1 in 10 the light one; the rest are mid-grey.
    int r = rng.below(10);
    return ASPHALT[r == 0 ? 0 : (r == 1 ? 2 : 1)];
}

Image roadImage(int variant) {
    Image image = makeImage(TILE, TILE, KEY);
    // The seed depends on the variant, so each road piece gets its own grain.
    Rng rng = makeRng(0x600D + variant);
    // Corner centres for road3..road6: joins right+bottom, left+bottom, right+top, left+top.
    const float cornerX[] = {40, 0, 40, 0};
    const float cornerY[] = {40, 40, 0, 0};
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE; ++x) {
            float across, along, period = 10.0f;
            if (variant == 0) {
                // A straight piece keeps across in 0..23 for y 8..31. Dashes repeat every 10 px
                // along x, four per tile, so neighbouring pieces continue the line.
                across = y - 8.0f;
                along = static_cast<float>(x);
            } else if (variant == 1) {
                across = x - 8.0f;
                along = static_cast<float>(y);
            } else {
                // Corners measure across as the distance from a tile corner minus 8, so the band
                // with radius 8..32 is the road. At an edge this matches the straight piece's x or
                // y 8..31. Because the kerbs and outline are symmetric, the reversed direction
                // still meets.
                float dx = x + 0.5f - cornerX[variant - 2], dy = y + 0.5f - cornerY[variant - 2];
                float r = std::sqrt(dx * dx + dy * dy);
                across = std::floor(r - 8.0f);
                // along is the angle from 0 to π/2 scaled by 20, giving about 31.4 px round the
                // bend. The period 20π/6, about 10.5, fits exactly three dashes.
                along = std::atan2(std::fabs(dy), std::fabs(dx)) * 20.0f;
                period = 20.0f * PI / 2 / 3;  // three whole dashes round the bend
            }
            // Pixels off the carriageway keep the key colour and are not drawn.
            if (across < 0 || across >= 24) continue;
            plot(image, x, y, roadPixel(across, along, period, rng));
        }
    return image;
}

Image waterImage() {
    Image image = makeImage(TILE, TILE, KEY);
    const Rgb water[] = {{24, 70, 140}, {34, 92, 168}, {46, 112, 188}, {64, 136, 206}};
    const Rgb crest = {170, 214, 240};
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE; ++x) {
            float v = fractalNoise(0xA7E2, x, y, TILE);
            // (2x+y)·4π/40 repeats every 10 px in x and 20 px in y. Both divide 40, so the swell
            // tiles, like the period-40 noise.
            float wave = 0.5f + 0.5f * std::sin((x * 2.0f + y * 1.0f) * 2 * PI / TILE * 2);
            // Noise carries 70% and the swell 30%; spread then stretches the result over the four
            // water bands.
            plot(image, x, y, band(spread(v * 0.7f + wave * 0.3f), water, 4));
        }
    // Short crests, placed with wrap-around so tiles join.
    Rng rng = makeRng(0xC0A5);
    for (int k = 0; k < 9; ++k) {
        int x = rng.below(TILE), y = rng.below(TILE), len = 3 + rng.below(3);
        // Each crest is 3 to 5 px long. The dark pixel below and to the right of its second pixel
        // gives it a trough.
        for (int i = 0; i < len; ++i) plot(image, (x + i) % TILE, y, crest);
        plot(image, (x + 1) % TILE, (y + 1) % TILE, water[0]);
    }
    return image;
}

// seed drives both the ground noise and the accent positions. tones are chosen by band after
// spread.
struct GroundStyle {
    const char *name;
    uint32_t seed;
    Rgb tones[4];  // darkest first
    Rgb accentDark, accentLight;
    int accents;   // small details scattered over the tile
};

Image groundImage(const GroundStyle &style) {
    Image image = makeImage(GROUND_SIZE, GROUND_SIZE, KEY);
    for (int y = 0; y < GROUND_SIZE; ++y)
        for (int x = 0; x < GROUND_SIZE; ++x) {
            float v = spread(fractalNoise(style.seed, x, y, GROUND_SIZE));
            // A checker dither between neighbouring bands softens the contours.
            float d = ((x + y) % 2) ? 0.04f : -0.04f;
            plot(image, x, y, band(v + d, style.tones, 4));
        }
    // Accents are a light pixel with a dark one below and to the right. Every third accent (k 0,
    // 3, 6, ...) adds another dark pixel below and to the left. All positions wrap.
    Rng rng = makeRng(style.seed);
    for (int k = 0; k < style.accents; ++k) {
        int x = rng.below(GROUND_SIZE), y = rng.below(GROUND_SIZE);
        int wrapX = (x + 1) % GROUND_SIZE, wrapY = (y + 1) % GROUND_SIZE;
        plot(image, x, y, style.accentLight);
        plot(image, wrapX, wrapY, style.accentDark);
        if (k % 3 == 0) plot(image, (x + GROUND_SIZE - 1) % GROUND_SIZE, wrapY, style.accentDark);
    }
    return image;
}

Image sandImage() {
    GroundStyle style = {"sand", 0x5A4D, {{176, 152, 104}, {196, 174, 124}, {212, 192, 142}, {226, 208, 160}},
                         {150, 128, 90}, {240, 226, 186}, 70};
    Image image = groundImage(style);
    // Wind ripples: diagonals whose period divides the tile, so they run on across tiles.
    for (int y = 0; y < GROUND_SIZE; ++y)
        for (int x = 0; x < GROUND_SIZE; ++x) {
            // x+2y grows by 80 across the tile and 160 down it, both multiples of the 20-px
            // period. The 6x noise term tiles too, so the ripples are bent but seamless.
            float ripple = std::sin((x + 2.0f * y + 6.0f * fractalNoise(0x77, x, y, GROUND_SIZE)) * 2 * PI / 20.0f);
            // Only the extreme peaks and troughs of the sine are drawn, which keeps the ripple
            // lines thin.
            if (ripple > 0.93f) plot(image, x, y, style.tones[0]);
            else if (ripple < -0.95f) plot(image, x, y, style.tones[3]);
        }
    return image;
}

Image grassImage() {
    // Accents are set to 0 so groundImage scatters none; the accent colours are used for the tufts
    // below instead.
    GroundStyle style = {"grass", 0x6EA5, {{96, 130, 62}, {110, 146, 70}, {124, 160, 78}, {140, 174, 90}},
                         {76, 106, 48}, {168, 196, 110}, 0};
    Image image = groundImage(style);
    // Tufts: a little "v" of dark blades with a lit tip.
    Rng rng = makeRng(0x7F7F);
    for (int k = 0; k < 90; ++k) {
        int x = rng.below(GROUND_SIZE), y = rng.below(GROUND_SIZE);
        // dx and dy are never negative, so the modulo alone wraps a tuft over the right and bottom
        // edges.
        auto at = [&](int dx, int dy, Rgb c) { plot(image, (x + dx) % GROUND_SIZE, (y + dy) % GROUND_SIZE, c); };
        at(0, 0, style.accentDark);
        at(2, 0, style.accentDark);
        at(1, 1, style.accentDark);
        at(1, 0, style.accentLight);
    }
    for (int k = 0; k < 6; ++k) {
        int x = rng.below(GROUND_SIZE), y = rng.below(GROUND_SIZE);
        plot(image, x, y, {236, 226, 120});  // a few buttercups
    }
    return image;
}

Image snowImage() {
    GroundStyle style = {"snow", 0x5B0E, {{186, 198, 216}, {204, 214, 228}, {222, 230, 240}, {238, 242, 248}},
                         {168, 180, 200}, {255, 255, 255}, 80};
    return groundImage(style);
}

Image rockGroundImage() {
    GroundStyle style = {"rock", 0x20C4, {{118, 112, 102}, {136, 130, 118}, {152, 146, 134}, {170, 164, 150}},
                         {92, 86, 78}, {190, 184, 170}, 120};
    Image image = groundImage(style);
    // Fissures along the noise's contour lines.
    for (int y = 0; y < GROUND_SIZE; ++y)
        for (int x = 0; x < GROUND_SIZE; ++x) {
            float v = tiledNoise(0x99, x, y, GROUND_SIZE, 10);
            // Only values within 0.012 of 0.5 are drawn, so each fissure is a thin line along one
            // contour of the 10-px-cell noise.
            if (std::fabs(v - 0.5f) < 0.012f) plot(image, x, y, style.accentDark);
        }
    return image;
}

Image marshImage() {
    GroundStyle style = {"marsh", 0x3A75, {{92, 104, 70}, {108, 118, 78}, {122, 130, 86}, {138, 144, 96}},
                         {70, 80, 56}, {160, 166, 110}, 40};
    Image image = groundImage(style);
    // Shallow pools where the noise is lowest, with reeds round them.
    const Rgb pool[] = {{70, 96, 96}, {84, 112, 110}};
    for (int y = 0; y < GROUND_SIZE; ++y)
        for (int x = 0; x < GROUND_SIZE; ++x) {
            float v = fractalNoise(0xB0C, x, y, GROUND_SIZE);
            // Below 0.36 is pool. The 0.33..0.36 fringe takes the lighter pool colour, so pools
            // have a rim.
            if (v < 0.36f) plot(image, x, y, pool[v > 0.33f]);
        }
    Rng rng = makeRng(0x4EED);
    for (int k = 0; k < 50; ++k) {
        int x = rng.below(GROUND_SIZE), y = rng.below(GROUND_SIZE);
        // Reeds grow only where the pool noise is at most 0.42, so they cluster in and around the
        // pools. Rejected tries still count toward the 50.
        if (fractalNoise(0xB0C, x, y, GROUND_SIZE) > 0.42f) continue;
        plot(image, x, y, {60, 74, 40});
        plot(image, x, (y + 1) % GROUND_SIZE, {60, 74, 40});
        // Each reed is a two-pixel dark stem with a lighter head one pixel above, wrapping at the
        // tile edges.
        plot(image, x, (y + GROUND_SIZE - 1) % GROUND_SIZE, {150, 130, 70});
    }
    return image;
}

// Custom level objects, in neutral colours: a level decides whose they are.
Image radarImage() {
    PartMap map = makePartMap(TILE, TILE);
    const float octagon[] = {10, 4, 30, 4, 37, 11, 37, 31, 30, 37, 10, 37, 3, 31, 3, 11};
    Mask base = makeMask(TILE, TILE);
    maskPolygon(base, octagon, 8);
    paintPart(map, base, W_CONCRETE, true);
    ellipsePart(map, 20.0f, 21.0f, 6.0f, 6.0f, W_METAL, true);
    // The dish, tilted towards the top-left, on its mast.
    Mask dish = makeMask(TILE, TILE);
    maskEllipse(dish, 17.0f, 16.0f, 12.0f, 7.5f);
    paintPart(map, dish, W_WHITE, true);
    Mask bowl = makeMask(TILE, TILE);
    maskEllipse(bowl, 17.5f, 16.5f, 8.5f, 4.5f);
    toneMask(map, bowl, 1);
    flatRect(map, 17, 9, 1, 8, W_METAL, 3);
    flatRect(map, 16, 8, 3, 2, W_PAINT, 1);
    flatRect(map, 31, 31, 2, 2, W_ROOF, 1);  // warning lamp
    Ramp ramps[MAX_PARTS];
    // Team 1 is used, but only the W_ROOF warning lamp reads the team ramp, so it comes out red
    // and the rest stays neutral.
    worldRamps(ramps, 1);
    return resolvePartMap(map, ramps, OUTLINE);
}

Image fuelDepotImage() {
    PartMap map = makePartMap(TILE, TILE);
    rectPart(map, 1, 2, 38, 36, W_CONCRETE, true);
    const float cx[] = {12.0f, 28.0f, 20.0f};
    const float cy[] = {12.0f, 13.0f, 28.0f};
    for (int k = 0; k < 3; ++k) {
        // Each tank is a painted drum. A white lid sits inside it, a toned ring runs just inside
        // the rim, and a dark 2x2 cap is at the centre.
        ellipsePart(map, cx[k], cy[k], 8.5f, 8.5f, W_PAINT, true);
        Mask lid = makeMask(TILE, TILE);
        maskEllipse(lid, cx[k], cy[k], 5.0f, 5.0f);
        paintPart(map, lid, W_WHITE, true);
        Mask band = makeMask(TILE, TILE);
        maskRing(band, cx[k], cy[k], 8.0f, 6.6f);
        toneMask(map, band, 1);
        flatRect(map, static_cast<int>(cx[k]) - 1, static_cast<int>(cy[k]) - 1, 2, 2, W_DARK, 2);
    }
    flatRect(map, 2, 36, 36, 1, W_HAZARD, 1);
    // Starting at x 2, every 4 px a 2-px segment takes the darkest hazard tone, striping the edge
    // line.
    for (int x = 2; x < 38; x += 4) flatRect(map, x, 36, 2, 1, W_HAZARD, 4);
    Ramp ramps[MAX_PARTS];
    worldRamps(ramps, 1);
    return resolvePartMap(map, ramps, OUTLINE);
}

Image bunkerImage() {
    // The bunker is two tiles wide (80x40).
    PartMap map = makePartMap(2 * TILE, TILE);
    Mask shell = makeMask(2 * TILE, TILE);
    maskEllipse(shell, 12.0f, 20.0f, 11.0f, 16.0f);
    maskEllipse(shell, 68.0f, 20.0f, 11.0f, 16.0f);
    // The end ellipses at x 12 and 68, joined by the rectangle between them, make a capsule
    // outline.
    maskRect(shell, 12, 4, 56, 32);
    paintPart(map, shell, W_CONCRETE, true);
    Mask roof = makeMask(2 * TILE, TILE);
    maskEllipse(roof, 14.0f, 17.0f, 8.0f, 11.0f);
    maskEllipse(roof, 66.0f, 17.0f, 8.0f, 11.0f);
    maskRect(roof, 14, 6, 52, 22);
    toneMask(map, roof, -1);
    // Camouflage blotches and the firing slits along the front.
    Rng rng = makeRng(0xB0B0);
    for (int k = 0; k < 14; ++k) {
        Mask blot = makeMask(2 * TILE, TILE);
        maskEllipse(blot, 8.0f + rng.below(64), 8.0f + rng.below(18), 3.0f + rng.below(3), 2.0f + rng.below(2));
        // The blot mask is the same size as the map, so index i addresses the same pixel in both.
        // The +1 tone falls only on concrete pixels, so slits and other parts are left alone.
        for (size_t i = 0; i < blot.on.size(); ++i)
            if (blot.on[i] && map.part[i] == W_CONCRETE) map.tone[i] = static_cast<int8_t>(map.tone[i] + 1);
    }
    // Slits at x 14, 27, 40 and 53, each 8 px wide, on rows 30..31.
    for (int x = 14; x < 66; x += 13) flatRect(map, x, 30, 8, 2, W_DARK, 4);
    flatRect(map, 38, 12, 4, 4, W_METAL, 2);
    Ramp ramps[MAX_PARTS];
    worldRamps(ramps, 1);
    return resolvePartMap(map, ramps, OUTLINE);
}

Image commsTowerImage() {
    PartMap map = makePartMap(TILE, TILE);
    rectPart(map, 6, 6, 28, 28, W_CONCRETE, true);
    // A lattice mast seen from above: the legs, the cross bracing, the top platform.
    Mask lattice = makeMask(TILE, TILE);
    // The two diagonals, (10,10) to (29,29) and (29,10) to (10,29), brace the square frame that
    // the four rectangles draw.
    for (int i = 0; i < 20; ++i) {
        maskSet(lattice, 10 + i, 10 + i, true);
        maskSet(lattice, 29 - i, 10 + i, true);
    }
    maskRect(lattice, 10, 10, 20, 1);
    maskRect(lattice, 10, 29, 20, 1);
    maskRect(lattice, 10, 10, 1, 20);
    maskRect(lattice, 29, 10, 1, 20);
    paintFlat(map, lattice, W_PAINT, 2);
    rectPart(map, 16, 16, 8, 8, W_METAL, true);
    ellipsePart(map, 27.0f, 13.0f, 4.0f, 3.0f, W_WHITE, true);
    flatRect(map, 19, 19, 2, 2, W_ROOF, 1);  // beacon
    Ramp ramps[MAX_PARTS];
    worldRamps(ramps, 1);
    return resolvePartMap(map, ramps, OUTLINE);
}

}  // namespace

void drawWorld() {
    const char *section = "Buildings (both sides)";
    addImage("textures/level/citadel.png", citadelImage(0), KEYED, section);
    addImage("textures/level/citadel2.png", citadelImage(1), KEYED, section);
    addImage("textures/level/power.png", powerStationImage(0), KEYED, section);
    addImage("textures/level/power2.png", powerStationImage(1), KEYED, section);
    addImage("textures/level/tank.png", tankBuildingImage(0), KEYED, section);
    addImage("textures/level/tank2.png", tankBuildingImage(1), KEYED, section);
    addImage("textures/level/infantry.png", infantryBuildingImage(0), KEYED, section);
    addImage("textures/level/infantry2.png", infantryBuildingImage(1), KEYED, section);
    addImage("textures/level/Air.png", aircraftBuildingImage(0), KEYED, section);
    addImage("textures/level/Air2.png", aircraftBuildingImage(1), KEYED, section);

    section = "Tiles";
    // An empty tile, left entirely in the key colour.
    addImage("textures/level/noTile.png", makeImage(TILE, TILE, KEY), KEYED, section);
    addImage("textures/level/wall/wall.png", wallImage(0), OPAQUE, section);
    addImage("textures/level/wall/wall2.png", wallImage(1), OPAQUE, section);
    addImage("textures/level/wall/rockA.png", boulderImage(0), KEYED, section);
    addImage("textures/level/wall/rockA2.png", boulderImage(1), KEYED, section);
    addImage("textures/level/home_base.png", homeBaseImage(), OPAQUE, section);
    addImage("textures/level/buildingBase.png", buildingBaseImage(), OPAQUE, section);
    // k 0 and 1 are the horizontal and vertical straights (road1, road2); k 2..5 are the four
    // corners (road3..road6).
    for (int k = 0; k < 6; ++k) {
        std::string path = "textures/level/road/road" + std::to_string(k + 1) + ".png";
        addImage(path.c_str(), roadImage(k), KEYED, section);
    }
    // Walls, plates, water and the grounds fill every pixel and go in as OPAQUE; the rest keep
    // key-colour pixels and go in as KEYED.
    addImage("textures/level/base/waterTile.png", waterImage(), OPAQUE, section);

    section = "Level grounds (seamless, 80x80)";
    addImage("textures/level/base/grass.png", grassImage(), OPAQUE, section);
    addImage("textures/level/base/sand.png", sandImage(), OPAQUE, section);
    addImage("textures/level/base/snow.png", snowImage(), OPAQUE, section);
    addImage("textures/level/base/rock.png", rockGroundImage(), OPAQUE, section);
    addImage("textures/level/base/marsh.png", marshImage(), OPAQUE, section);

    section = "Custom level objects";
    addImage("textures/level/custom/radar.png", radarImage(), KEYED, section);
    addImage("textures/level/custom/fuel_depot.png", fuelDepotImage(), KEYED, section);
    addImage("textures/level/custom/bunker.png", bunkerImage(), KEYED, section);
    addImage("textures/level/custom/comms_tower.png", commsTowerImage(), KEYED, section);
}
