// Units, towers and projectiles: tanks in the two sides' colours, the neutral aircraft and
// soldier, and every shot.
#include "assetgen.h"

namespace {

// Parts of the unit drawings; each indexes the ramp table of its drawing.
enum UnitPart { P_TREAD = 1, P_HULL, P_TURRET, P_BARREL, P_DECK, P_GLASS, P_MARK, P_CONCRETE };

// The tower drawing also uses this 20-px square, so towers and tanks share one frame size.
const int TANK_SIZE = 20;     // px, square so that turning never changes the body
const int AIRCRAFT_SIZE = 24;  // px, square for the same reason

// Fills one ramp per UnitPart slot, so the array needs room up to index P_CONCRETE (8). Only
// P_HULL and P_TURRET take the team ramp, so they are the only parts whose colour differs between
// the sides. The aircraft uses just P_DECK, P_BARREL, P_GLASS and P_MARK, so its sprite comes out
// the same whatever team is passed.
void unitRamps(Ramp *ramps, int team) {
    ramps[PART_OUTLINE] = makeRamp(OUTLINE, OUTLINE, OUTLINE, OUTLINE, OUTLINE);
    ramps[P_TREAD] = treadRamp();
    ramps[P_HULL] = teamRamp(team);
    ramps[P_TURRET] = teamRamp(team);
    ramps[P_BARREL] = steelRamp();
    ramps[P_DECK] = steelRamp();
    ramps[P_GLASS] = glassRamp();
    ramps[P_MARK] = hazardYellowRamp();
    ramps[P_CONCRETE] = concreteRamp();
}

// The tank facing up: two treads, the hull between them, a round turret and the barrel.
PartMap tankPartMap() {
    PartMap map = makePartMap(TANK_SIZE, TANK_SIZE);
    // Side 0 puts its tread at x 1..3 and side 1 at x 16..18; both run from y 1 to 18.
    for (int side = 0; side < 2; ++side) {
        Mask tread = makeMask(TANK_SIZE, TANK_SIZE);
        maskRect(tread, side ? 16 : 1, 1, 3, 18);
        paintPart(map, tread, P_TREAD, true);
        // Tread links sit every 3 px from y 2, at 2, 5, 8, 11, 14 and 17. Each is shifted by +1,
        // the opposite direction to the lit front plate's -1.
        for (int y = 2; y < 19; y += 3) toneRect(map, side ? 16 : 1, y, 3, 1, 1);
    }
    Mask hull = makeMask(TANK_SIZE, TANK_SIZE);
    maskRect(hull, 5, 3, 10, 14);
    // Clearing the two front corners of the 10x14 hull rectangle rounds off its nose.
    maskSet(hull, 5, 3, false);
    maskSet(hull, 14, 3, false);
    paintPart(map, hull, P_HULL, true);
    toneRect(map, 6, 4, 8, 1, -1);  // sloped front plate catches the light
    Mask deck = makeMask(TANK_SIZE, TANK_SIZE);
    maskRect(deck, 7, 14, 6, 2);
    paintFlat(map, deck, P_DECK, 3);
    for (int x = 7; x < 13; x += 2) toneRect(map, x, 14, 1, 2, 1);  // engine grille
    Mask turret = makeMask(TANK_SIZE, TANK_SIZE);
    // Radius 3.6 about (10, 11) spans roughly x 6.4..13.6, so the turret sits inside the hull,
    // which runs from x 5 to 14.
    maskEllipse(turret, 10.0f, 11.0f, 3.6f, 3.6f);
    paintPart(map, turret, P_TURRET, true);
    Mask hatch = makeMask(TANK_SIZE, TANK_SIZE);
    maskRect(hatch, 10, 11, 2, 2);
    paintFlat(map, hatch, P_TURRET, 3);
    toneRect(map, 10, 11, 1, 1, -2);
    Mask barrel = makeMask(TANK_SIZE, TANK_SIZE);
    // The barrel runs from y 1 to 7, past the hull front at y 3. It is painted after the turret so
    // that it lies over it.
    maskRect(barrel, 9, 1, 2, 7);
    paintPart(map, barrel, P_BARREL, true);
    toneRect(map, 9, 1, 2, 1, 1);  // muzzle
    return map;
}

// Multiplies every coordinate by s into a local buffer of 32 floats, which is 16 points. The
// shapes in this file use at most 8 points.
void scaledPolygon(Mask &mask, const float *xy, int points, float s) {
    float scaled[32];
    for (int k = 0; k < 2 * points && k < 32; ++k) scaled[k] = xy[k] * s;
    maskPolygon(mask, scaled, points);
}

// The aircraft facing up, drawn for a 24-px frame and scaled by s for smaller frames.
PartMap aircraftPartMap(int size) {
    // s is the frame size over 24. For a 12-px icon, s = 0.5, so the wing tip at x 23 lands at
    // 11.5.
    const float s = static_cast<float>(size) / AIRCRAFT_SIZE;
    PartMap map = makePartMap(size, size);
    const float wing[] = {10, 9, 14, 9, 23, 15, 23, 17.5f, 14, 16.5f, 10, 16.5f, 1, 17.5f, 1, 15};
    Mask wings = makeMask(size, size);
    scaledPolygon(wings, wing, 8, s);
    paintPart(map, wings, P_DECK, true);
    const float tail[] = {10, 19, 14, 19, 18.5f, 21.5f, 18.5f, 23, 5.5f, 23, 5.5f, 21.5f};
    Mask tailplane = makeMask(size, size);
    scaledPolygon(tailplane, tail, 6, s);
    paintPart(map, tailplane, P_DECK, true);
    const float body[] = {12, 0.8f, 14, 4, 14, 20.5f, 13, 23, 11, 23, 10, 20.5f, 10, 4};
    Mask fuselage = makeMask(size, size);
    scaledPolygon(fuselage, body, 7, s);
    paintPart(map, fuselage, P_BARREL, true);
    Mask canopy = makeMask(size, size);
    const float glass[] = {11, 5, 13, 5, 13, 8, 11, 8};
    scaledPolygon(canopy, glass, 4, s);
    paintPart(map, canopy, P_GLASS, false);
    // Neutral wing-tip chevrons: both sides fly the same aircraft.
    Mask marks = makeMask(size, size);
    const float leftMark[] = {3, 15, 6, 15, 6, 17, 3, 17};
    const float rightMark[] = {18, 15, 21, 15, 21, 17, 18, 17};
    scaledPolygon(marks, leftMark, 4, s);
    scaledPolygon(marks, rightMark, 4, s);
    paintFlat(map, marks, P_MARK, 1);
    // toneRect takes unscaled pixel coordinates. The chevron highlights are therefore added only
    // at full size, where (4, 15) and (19, 15) still fall inside the marks.
    if (size == AIRCRAFT_SIZE) {
        toneRect(map, 4, 15, 1, 2, 3);
        toneRect(map, 19, 15, 1, 2, 3);
    }
    return map;
}

// The tower is a concrete octagon in the 20-px frame, with a team-coloured round turret, a toned
// ring round its centre and twin steel barrels.
PartMap towerPartMap() {
    PartMap map = makePartMap(TANK_SIZE, TANK_SIZE);
    const float octagon[] = {5, 1, 15, 1, 19, 5, 19, 15, 15, 19, 5, 19, 1, 15, 1, 5};
    Mask base = makeMask(TANK_SIZE, TANK_SIZE);
    maskPolygon(base, octagon, 8);
    paintPart(map, base, P_CONCRETE, true);
    // k%2 picks the column and k/2 the row, giving bolts at (4,4), (15,4), (4,15) and (15,15).
    for (int k = 0; k < 4; ++k) toneRect(map, k % 2 ? 15 : 4, k / 2 ? 15 : 4, 1, 1, 2);  // anchor bolts
    Mask turret = makeMask(TANK_SIZE, TANK_SIZE);
    maskEllipse(turret, 10.0f, 11.0f, 5.0f, 5.0f);
    paintPart(map, turret, P_TURRET, true);
    Mask ring = makeMask(TANK_SIZE, TANK_SIZE);
    maskRing(ring, 10.0f, 11.0f, 2.5f, 1.5f);
    toneMask(map, ring, 1);
    Mask barrels = makeMask(TANK_SIZE, TANK_SIZE);
    maskRect(barrels, 7, 1, 2, 6);
    maskRect(barrels, 11, 1, 2, 6);
    paintPart(map, barrels, P_BARREL, true);
    toneRect(map, 7, 1, 6, 1, 1);
    return map;
}

// 12 rows of 10 characters. Each letter is looked up in soldierPalette, and '.' has no entry
// there.
const char *const SOLDIER[] = {
    "...oooo...",
    "..ohhhHo..",
    ".ohhhhHHo.",
    ".oHHHHHHo.",
    "..osssSo..",
    ".ouuuuUUo.",
    "ouuuuuUUUo",
    "osoggggoSo",
    "oouuuUUUoo",
    ".ouuoUUo..",
    ".obbobbo..",
    "..oo.oo...",
};

// The same 10x12 grid as the standing soldier, so both infantry frames share one size.
const char *const FALLEN_SOLDIER[] = {
    "..........",
    "..........",
    "..........",
    "......gg..",
    ".oo..og...",
    "ohhooouuo.",
    "ohHsuuUUbo",
    "oHHsuuUUbo",
    ".ooouuUUoo",
    "....ooo...",
    "..........",
    "..........",
};

// Shared by both soldier drawings; its 9 entries are counted with sizeof where it is used.
PaletteEntry soldierPalette[] = {
    {'o', OUTLINE},         {'h', {168, 150, 100}}, {'H', {120, 104, 66}}, {'s', {226, 184, 146}},
    {'S', {178, 134, 100}}, {'u', {150, 142, 118}}, {'U', {104, 98, 80}},  {'g', {56, 56, 62}},
    {'b', {70, 56, 42}},
};

// Small hand-drawn shots, drawn pointing up; the horizontal twin is the same art turned right.
const char *const PLASMA[] = {".bb.", "bccb", "cWWc", "cWWc", "cWWc", "cWWc", "bccb", ".bb."};
const char *const MISSILE[] = {".oo.", "orRo", "orRo", "ogGo", "ogGo", "ogGo", "ogGo", "fgGf", "foof", ".yy."};
const char *const ROCKET[] = {"..oo..", ".orro.", ".orRo.", ".owWo.", ".owWo.",
                              ".owWo.", "oowWoo", "ofwWfo", "offffo", "oo..oo"};
const char *const FLAME_PUFF[] = {"..yy..", ".yYYy.", "yYWWYy", "yYWWYy", ".yYYy.", "..yy.."};
const char *const MINE[] = {".oooo.", "oTTTto", "oTwTto", "oTTTto", "otttdo", ".oooo."};
const char *const REPAIR_SHOT[] = {".oo.", "oGGo", "oGgo", "oWWo", "oWWo", "oGgo", "oGgo", ".oo."};

// The one palette for the plasma, missile and rocket art; drawUnits counts its 12 entries with
// sizeof.
const PaletteEntry SHOT_PALETTE[] = {
    {'o', OUTLINE},         {'b', {30, 110, 220}},  {'c', {80, 226, 255}},  {'W', {236, 255, 255}},
    {'r', {232, 52, 36}},   {'R', {150, 24, 20}},   {'g', {196, 200, 206}}, {'G', {122, 128, 136}},
    {'f', {72, 76, 84}},    {'y', {255, 150, 30}},  {'Y', {255, 214, 70}},  {'w', {232, 230, 218}},
};

// Flame art uses only 'y', 'Y' and 'W', so no outline entry is needed here.
const PaletteEntry FLAME_PALETTE[] = {{'y', {255, 140, 20}}, {'Y', {255, 212, 60}}, {'W', {255, 250, 206}}};
// Its 4 entries are passed as a literal count where the repair shot is built.
const PaletteEntry REPAIR_PALETTE[] = {
    {'o', {0, 70, 20}}, {'G', {70, 226, 90}}, {'g', {30, 170, 60}}, {'W', {250, 255, 250}}};

// Takes the mine body from tones 1, 3 and 4 of the side's ramp, so each side's mine matches its
// tanks. The light 'w' pixel stays the same for both sides.
Image mineImage(int team) {
    Ramp ramp = teamRamp(team);
    PaletteEntry palette[] = {{'o', OUTLINE},        {'T', ramp.tone[1]}, {'t', ramp.tone[3]},
                              {'d', ramp.tone[4]},   {'w', {255, 250, 190}}};
    return imageFromArt(MINE, 6, palette, 5);
}

// Only the up-pointing art is drawn. The second file is that image turned to FACE_RIGHT.
void addShotPair(const char *vertical, const char *horizontal, const Image &up) {
    addImage(vertical, up, KEYED, "Projectiles");
    addImage(horizontal, turnImage(up, FACE_RIGHT), KEYED, "Projectiles");
}

}  // namespace

// Team 0 gets the green ramp and any other value gets the red one. Tones run from lightest to
// darkest.
Ramp teamRamp(int team) {
    if (team == 0) return makeRamp({176, 244, 150}, {92, 202, 72}, {30, 156, 42}, {4, 108, 24}, {0, 66, 16});
    return makeRamp({255, 196, 166}, {242, 92, 70}, {202, 36, 36}, {136, 20, 26}, {82, 12, 18});
}

Ramp steelRamp() { return makeRamp({222, 228, 234}, {170, 176, 184}, {124, 130, 138}, {84, 88, 96}, {52, 55, 60}); }
Ramp treadRamp() { return makeRamp({150, 150, 140}, {108, 108, 102}, {78, 78, 74}, {52, 52, 52}, {34, 34, 36}); }
Ramp concreteRamp() { return makeRamp({222, 220, 212}, {184, 182, 174}, {148, 146, 140}, {108, 106, 102}, {74, 72, 70}); }
Ramp hazardYellowRamp() { return makeRamp({255, 246, 150}, {250, 214, 40}, {222, 178, 20}, {40, 36, 30}, {24, 22, 20}); }
Ramp glassRamp() { return makeRamp({220, 250, 255}, {140, 210, 240}, {70, 150, 200}, {40, 90, 140}, {24, 50, 84}); }

// Returns a copy in which every pixel except key-colour and outline pixels is mixed toward a warm
// white by 164. The silhouette and edges therefore stay as they were.
Image flashed(const Image &image) {
    const Rgb flash = {255, 250, 226};
    Image out = image;
    for (Rgb &c : out.px)
        if (!inKeyBucket(c) && c != OUTLINE) c = mix(c, flash, 164);
    return out;
}

Image tankSprite(int team, Facing facing) {
    Ramp ramps[MAX_PARTS];
    unitRamps(ramps, team);
    // The part map is built facing up, turned to the requested facing, and only then resolved to
    // colours.
    return resolvePartMap(turnPartMap(tankPartMap(), facing), ramps, OUTLINE);
}

Image aircraftSprite(Facing facing) {
    Ramp ramps[MAX_PARTS];
    unitRamps(ramps, 0);
    // Team 0 is passed only because unitRamps needs one; none of the aircraft's parts read the
    // team ramp.
    return resolvePartMap(turnPartMap(aircraftPartMap(AIRCRAFT_SIZE), facing), ramps, OUTLINE);
}

Image aircraftIcon(int size) {
    Ramp ramps[MAX_PARTS];
    unitRamps(ramps, 0);
    // Builds the map at the requested size and always turns it to FACE_RIGHT.
    return resolvePartMap(turnPartMap(aircraftPartMap(size), FACE_RIGHT), ramps, OUTLINE);
}

void drawUnits() {
    // Tanks: every facing and its hit-flash twin, for both sides.
    struct TankFile {
        const char *name;
        Facing facing;
    };
    // FACE_UP has an empty suffix, so its file is plain pTank.png. For team 1 facing left, the
    // loop writes textures/units/eTankLeft.png and eTankLeftDamaged.png.
    const TankFile tankFiles[] = {{"", FACE_UP}, {"Down", FACE_DOWN}, {"Left", FACE_LEFT}, {"Right", FACE_RIGHT}};
    for (int team = 0; team < 2; ++team)
        for (const TankFile &file : tankFiles) {
            Image sprite = tankSprite(team, file.facing);
            std::string base = std::string("textures/units/") + (team ? "eTank" : "pTank") + file.name;
            addImage((base + ".png").c_str(), sprite, KEYED, "Tanks");
            addImage((base + "Damaged.png").c_str(), flashed(sprite), KEYED, "Tanks");
        }

    // These names are paired with airFacings by index k.
    const char *airNames[] = {"pAir", "pAirDown", "pAirLeft", "pAirRight"};
    const Facing airFacings[] = {FACE_UP, FACE_DOWN, FACE_LEFT, FACE_RIGHT};
    for (int k = 0; k < 4; ++k)
        addImage((std::string("textures/units/") + airNames[k] + ".png").c_str(), aircraftSprite(airFacings[k]),
                 KEYED, "Aircraft, infantry, towers");

    // Counts the palette's entries (9) so the count passed to imageFromArt follows the table.
    const int soldierColours = sizeof soldierPalette / sizeof soldierPalette[0];
    addImage("textures/units/infantry.png", imageFromArt(SOLDIER, 12, soldierPalette, soldierColours), KEYED,
             "Aircraft, infantry, towers");
    // The corpse lies greyed, so it reads as no longer in the fight.
    Image fallen = imageFromArt(FALLEN_SOLDIER, 12, soldierPalette, soldierColours);
    // Key and outline pixels are skipped, as in flashed, so only the body colours are pulled
    // toward grey.
    for (Rgb &c : fallen.px)
        if (!inKeyBucket(c) && c != OUTLINE) c = mix(c, {96, 92, 84}, 120);
    addImage("textures/units/infantryD.png", fallen, KEYED, "Aircraft, infantry, towers");

    // Each side gets its own ramps; team 1 writes tower2.png.
    for (int team = 0; team < 2; ++team) {
        Ramp ramps[MAX_PARTS];
        unitRamps(ramps, team);
        addImage(team ? "textures/level/tower2.png" : "textures/level/tower.png",
                 resolvePartMap(towerPartMap(), ramps, OUTLINE), KEYED, "Aircraft, infantry, towers");
    }

    const int shotColours = sizeof SHOT_PALETTE / sizeof SHOT_PALETTE[0];
    addShotPair("textures/bullets/plasmaBullet.png", "textures/bullets/plasmaBullet2.png",
                imageFromArt(PLASMA, 8, SHOT_PALETTE, shotColours));
    addShotPair("textures/bullets/missileBullet.png", "textures/bullets/missileBullet2.PNG",
                imageFromArt(MISSILE, 10, SHOT_PALETTE, shotColours));
    addShotPair("textures/bullets/rocket.png", "textures/bullets/rocket2.png",
                imageFromArt(ROCKET, 10, SHOT_PALETTE, shotColours));
    // The repair shot uses its own green palette, with 4 colours.
    addShotPair("textures/bullets/repair.png", "textures/bullets/repair2.png", imageFromArt(REPAIR_SHOT, 8, REPAIR_PALETTE, 4));
    addImage("textures/bullets/beamBullet.png", imageFromArt(FLAME_PUFF, 6, FLAME_PALETTE, 3), KEYED, "Projectiles");
    // mineImage(0) and mineImage(1) differ only in the team-ramp tones of the body.
    addImage("textures/bullets/mineBullet.png", mineImage(0), KEYED, "Projectiles");
    addImage("textures/bullets/mineBullet2.png", mineImage(1), KEYED, "Projectiles");
}
