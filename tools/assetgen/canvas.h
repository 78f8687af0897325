// Pixel canvas, shape masks and the part-map renderer every piece of art is drawn with.
#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

inline bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(Rgb a, Rgb b) { return !(a == b); }

// The colour key: the loader makes every pixel of this 16-bit bucket transparent.
const Rgb KEY = {255, 0, 255};

// True when the colour lands in the key's RGB565 bucket (the screen compares after truncation).
bool inKeyBucket(Rgb c);
// True when two colours truncate to the same RGB565 value.
bool sameBucket(Rgb a, Rgb b);

struct Image {
    int w, h;
    std::vector<Rgb> px;
};

Image makeImage(int w, int h, Rgb fill);
Rgb pixelAt(const Image &image, int x, int y);  // outside reads as KEY
void plot(Image &image, int x, int y, Rgb c);    // clipped
void fillRect(Image &image, int x, int y, int w, int h, Rgb c);
void frameRect(Image &image, int x, int y, int w, int h, Rgb c);
void drawLine(Image &image, int x0, int y0, int x1, int y1, Rgb c);
// Copies src onto dst; keyed pixels of src are skipped when skipKey is set.
void blit(Image &dst, const Image &src, int x, int y, bool skipKey);
// Nearest-neighbour enlargement, for the review sheet.
void blitScaled(Image &dst, const Image &src, int x, int y, int scale, bool skipKey);
Image subImage(const Image &src, int x, int y, int w, int h);

Rgb mix(Rgb a, Rgb b, int towardB256);  // 0 = a, 256 = b
Rgb scaleRgb(Rgb c, int percent);        // darken (<100) or brighten (>100), clamped

// Fixed-seed generator: the same seed gives the same art and sound on every run.
struct Rng {
    uint32_t state;
    uint32_t next();
    int below(int n);          // 0..n-1
    float unit();              // [0, 1)
    float signedUnit();        // [-1, 1)
};
Rng makeRng(uint32_t seed);

// A boolean shape in a w x h frame.
struct Mask {
    int w, h;
    std::vector<uint8_t> on;
};

Mask makeMask(int w, int h);
bool maskAt(const Mask &mask, int x, int y);
void maskSet(Mask &mask, int x, int y, bool value);
void maskRect(Mask &mask, int x, int y, int w, int h);
// Filled ellipse through pixel centres; cx, cy may be half-integers for even sizes.
void maskEllipse(Mask &mask, float cx, float cy, float rx, float ry);
void maskRing(Mask &mask, float cx, float cy, float rOuter, float rInner);
// Filled convex or concave polygon (even-odd rule) over pixel centres.
void maskPolygon(Mask &mask, const float *xy, int points);
void maskUnion(Mask &into, const Mask &other);
void maskSubtract(Mask &from, const Mask &other);

// Five tones of one material, lightest first: glint, lit, mid, shade, deep.
struct Ramp {
    Rgb tone[5];
};
Ramp makeRamp(Rgb glint, Rgb lit, Rgb mid, Rgb shade, Rgb deep);

// A sprite before colouring: each pixel holds a part (a material) and a tone offset, so that a
// drawing can be turned to another facing before the top-left light is applied.
const int PART_EMPTY = -1;
const int PART_OUTLINE = 0;
const int MAX_PARTS = 24;

struct PartMap {
    int w, h;
    std::vector<int8_t> part;
    std::vector<int8_t> tone;   // added to the lighting tone; -1 lighter, +1 darker
    std::vector<uint8_t> flat;  // 1: keep the tone as painted (no bevel), for flat decals
};

PartMap makePartMap(int w, int h);
// Paints the shape as one part; with outline, a 1-px dark ring is put around it first
// (over anything painted before, so parts stay apart).
void paintPart(PartMap &map, const Mask &mask, int part, bool outline);
// Paints a flat decal of the part at one fixed tone (0..4), no bevel, no outline.
void paintFlat(PartMap &map, const Mask &mask, int part, int tone);
// Shifts the tone of painted pixels inside the mask.
void toneMask(PartMap &map, const Mask &mask, int delta);
void toneRect(PartMap &map, int x, int y, int w, int h, int delta);

enum Facing { FACE_UP = 0, FACE_DOWN = 1, FACE_LEFT = 2, FACE_RIGHT = 3 };
// Turns an up-facing square map to the facing.
PartMap turnPartMap(const PartMap &map, Facing facing);

// Turns an up-facing image to the facing (right = a quarter turn clockwise).
Image turnImage(const Image &image, Facing facing);

// Colours the map: per part the ramp (index = part), lit on the top and left edges, shaded on
// the bottom and right edges, outline pixels in outlineColour, empty pixels KEY.
Image resolvePartMap(const PartMap &map, const Ramp *ramps, Rgb outlineColour);

// Hand-drawn pixels: one string per row, each character looked up in the palette
// ('.' is always KEY; unknown characters are an error caught by the checks).
struct PaletteEntry {
    char symbol;
    Rgb colour;
};
Image imageFromArt(const char *const *rows, int h, const PaletteEntry *palette, int entries);

// Periodic value noise in [0, 1): wraps at period px in both axes (period divisible by cell).
float tiledNoise(uint32_t seed, int x, int y, int period, int cell);

// Writes an 8-bit RGB PNG without alpha or time stamp; 0, or 1 when the file cannot be written.
int writePng(const char *path, const Image &image);
