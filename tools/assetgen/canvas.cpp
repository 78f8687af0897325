// Pixel canvas, shape masks, the part-map renderer and the PNG writer.
#include "canvas.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "assetgen.h"

// Tests for colours near magenta: red and blue at least 248, green at most 3. These are exactly
// the colours that sameBucket would match with (255,0,255). blit and blitScaled skip them when
// asked to.
bool inKeyBucket(Rgb c) { return c.r >= 248 && c.g <= 3 && c.b >= 248; }

// Compares colours after dropping the low three bits of red and blue and the low two of green. Two
// colours match when they reduce to the same 5-6-5 value; for example (255,0,255) and (248,3,248)
// both become 31,0,31.
bool sameBucket(Rgb a, Rgb b) { return (a.r >> 3) == (b.r >> 3) && (a.g >> 2) == (b.g >> 2) && (a.b >> 3) == (b.b >> 3); }

// Pixels are stored row-major at index y*w+x. The count is multiplied in size_t, so large sizes do
// not overflow int.
Image makeImage(int w, int h, Rgb fill) {
    Image image;
    image.w = w;
    image.h = h;
    image.px.assign(static_cast<size_t>(w) * h, fill);
    return image;
}

// Reads outside the image return KEY. This is why subImage and turnImage fill any area beyond the
// source with the key colour.
Rgb pixelAt(const Image &image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.w || y >= image.h) return KEY;
    return image.px[static_cast<size_t>(y) * image.w + x];
}

// Writes outside the image are dropped silently. Every drawing routine here relies on this, so
// shapes may run off the edges.
void plot(Image &image, int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= image.w || y >= image.h) return;
    image.px[static_cast<size_t>(y) * image.w + x] = c;
}

// A zero or negative width or height draws nothing.
void fillRect(Image &image, int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) plot(image, i, j, c);
}

// Draws a one-pixel border; corners are written twice. A width or height of 1 gives a single line.
void frameRect(Image &image, int x, int y, int w, int h, Rgb c) {
    fillRect(image, x, y, w, 1, c);
    fillRect(image, x, y + h - 1, w, 1, c);
    fillRect(image, x, y, 1, h, c);
    fillRect(image, x + w - 1, y, 1, h, c);
}

// Bresenham line in any octant, with both endpoints drawn. Tracing (0,0) to (3,1): dx=3, dy=-1,
// err starts at 2, and the points drawn are (0,0), (1,0), (2,1), (3,1).
void drawLine(Image &image, int x0, int y0, int x1, int y1, Rgb c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(image, x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

// With skipKey, near-magenta source pixels leave the destination untouched, so a sprite can be
// laid over a background. Clipping comes from plot.
void blit(Image &dst, const Image &src, int x, int y, bool skipKey) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) {
            Rgb c = src.px[static_cast<size_t>(j) * src.w + i];
            if (skipKey && inKeyBucket(c)) continue;
            plot(dst, x + i, y + j, c);
        }
}

// Nearest-neighbour enlargement that turns each source pixel into a scale-by-scale block. For
// example, at scale 3 destination columns 0 to 2 all read source column 0. scale must be at least
// 1 because it divides.
void blitScaled(Image &dst, const Image &src, int x, int y, int scale, bool skipKey) {
    for (int j = 0; j < src.h * scale; ++j)
        for (int i = 0; i < src.w * scale; ++i) {
            Rgb c = src.px[static_cast<size_t>(j / scale) * src.w + i / scale];
            if (skipKey && inKeyBucket(c)) continue;
            plot(dst, x + i, y + j, c);
        }
}

// Any part of the rectangle outside the source comes out as KEY, through pixelAt.
Image subImage(const Image &src, int x, int y, int w, int h) {
    Image out = makeImage(w, h, KEY);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) plot(out, i, j, pixelAt(src, x + i, y + j));
    return out;
}

// t is b's weight out of 256: t=0 gives a and t=256 gives exactly b. Mixing red 0 with red 200 at
// t=64 gives 200*64>>8 = 50.
Rgb mix(Rgb a, Rgb b, int t) {
    Rgb c;
    c.r = static_cast<uint8_t>((a.r * (256 - t) + b.r * t) >> 8);
    c.g = static_cast<uint8_t>((a.g * (256 - t) + b.g * t) >> 8);
    c.b = static_cast<uint8_t>((a.b * (256 - t) + b.b * t) >> 8);
    return c;
}

static uint8_t clampByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Integer percent, truncated, then clamped per channel. At 150%, a channel of 200 becomes 300 and
// is clamped to 255.
Rgb scaleRgb(Rgb c, int percent) {
    return {clampByte(c.r * percent / 100), clampByte(c.g * percent / 100), clampByte(c.b * percent / 100)};
}

uint32_t Rng::next() {
    // xorshift32: tiny, fast and the same on every platform
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// If n is 0 or less, returns 0 without advancing the state.
int Rng::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }

// Keeps the top 24 bits and divides by 2^24, giving a value in [0,1) that float represents
// exactly.
float Rng::unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }

// Stretches unit to the range [-1,1).
float Rng::signedUnit() { return unit() * 2.0f - 1.0f; }

// A zero state would make xorshift return only zeros, so seed 0 is replaced. The four discarded
// outputs mix small seeds before first use.
Rng makeRng(uint32_t seed) {
    Rng rng;
    rng.state = seed ? seed : 0x9E3779B9u;
    for (int i = 0; i < 4; ++i) rng.next();
    return rng;
}

Mask makeMask(int w, int h) {
    Mask mask;
    mask.w = w;
    mask.h = h;
    mask.on.assign(static_cast<size_t>(w) * h, 0);
    return mask;
}

// Outside the mask counts as off. paintPart's edge test depends on this at the borders.
bool maskAt(const Mask &mask, int x, int y) {
    if (x < 0 || y < 0 || x >= mask.w || y >= mask.h) return false;
    return mask.on[static_cast<size_t>(y) * mask.w + x] != 0;
}

void maskSet(Mask &mask, int x, int y, bool value) {
    if (x < 0 || y < 0 || x >= mask.w || y >= mask.h) return;
    mask.on[static_cast<size_t>(y) * mask.w + x] = value ? 1 : 0;
}

void maskRect(Mask &mask, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) maskSet(mask, i, j, true);
}

// Each pixel centre (i+0.5, j+0.5) is tested against the normalised ellipse, with centre and radii
// measured in pixel-edge units. On the middle row, cx=4 and rx=4 cover columns 0 to 7.
void maskEllipse(Mask &mask, float cx, float cy, float rx, float ry) {
    for (int j = 0; j < mask.h; ++j)
        for (int i = 0; i < mask.w; ++i) {
            float dx = (i + 0.5f - cx) / rx, dy = (j + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) maskSet(mask, i, j, true);
        }
}

// Both radii are inclusive. An inner radius of 0 fills a whole disc.
void maskRing(Mask &mask, float cx, float cy, float rOuter, float rInner) {
    for (int j = 0; j < mask.h; ++j)
        for (int i = 0; i < mask.w; ++i) {
            float dx = i + 0.5f - cx, dy = j + 0.5f - cy;
            float d2 = dx * dx + dy * dy;
            if (d2 <= rOuter * rOuter && d2 >= rInner * rInner) maskSet(mask, i, j, true);
        }
}

// Even-odd crossing test at each pixel centre. xy holds points x,y pairs, and the edges run from
// each point to the next, including last back to first. The straddle test skips horizontal edges,
// which also keeps by-ay from being zero in the division. In a self-overlapping outline, areas
// covered an even number of times stay off.
void maskPolygon(Mask &mask, const float *xy, int points) {
    for (int j = 0; j < mask.h; ++j)
        for (int i = 0; i < mask.w; ++i) {
            float px = i + 0.5f, py = j + 0.5f;
            bool inside = false;
            for (int a = 0, b = points - 1; a < points; b = a++) {
                float ax = xy[2 * a], ay = xy[2 * a + 1], bx = xy[2 * b], by = xy[2 * b + 1];
                if ((ay > py) != (by > py) && px < (bx - ax) * (py - ay) / (by - ay) + ax) inside = !inside;
            }
            if (inside) maskSet(mask, i, j, true);
        }
}

// Works element by element over the shorter of the two masks, so both are expected to be the same
// size.
void maskUnion(Mask &into, const Mask &other) {
    for (size_t k = 0; k < into.on.size() && k < other.on.size(); ++k) into.on[k] |= other.on[k];
}

void maskSubtract(Mask &from, const Mask &other) {
    for (size_t k = 0; k < from.on.size() && k < other.on.size(); ++k)
        if (other.on[k]) from.on[k] = 0;
}

// Tone 0 is the brightest and 4 the darkest. resolvePartMap picks an index from this range after
// lighting and offsets.
Ramp makeRamp(Rgb glint, Rgb lit, Rgb mid, Rgb shade, Rgb deep) {
    Ramp ramp;
    ramp.tone[0] = glint;
    ramp.tone[1] = lit;
    ramp.tone[2] = mid;
    ramp.tone[3] = shade;
    ramp.tone[4] = deep;
    return ramp;
}

// Each pixel holds a part number, a tone, and a flag marking whether that tone is absolute (flat)
// or an offset on top of lighting.
PartMap makePartMap(int w, int h) {
    PartMap map;
    map.w = w;
    map.h = h;
    map.part.assign(static_cast<size_t>(w) * h, PART_EMPTY);
    map.tone.assign(static_cast<size_t>(w) * h, 0);
    map.flat.assign(static_cast<size_t>(w) * h, 0);
    return map;
}

// Outside the map counts as empty, so a part touching the map's border still gets lit and shaded
// edges there.
static int partAt(const PartMap &map, int x, int y) {
    if (x < 0 || y < 0 || x >= map.w || y >= map.h) return PART_EMPTY;
    return map.part[static_cast<size_t>(y) * map.w + x];
}

// With outline, every pixel outside the mask that is 4-adjacent to it becomes PART_OUTLINE first,
// overwriting earlier parts. This is how later parts gain a dark edge over what lies beneath.
// Painted pixels have tone and flat reset, so later toneMask offsets start from zero.
void paintPart(PartMap &map, const Mask &mask, int part, bool outline) {
    if (outline) {
        for (int j = 0; j < map.h; ++j)
            for (int i = 0; i < map.w; ++i) {
                if (maskAt(mask, i, j)) continue;
                bool edge = maskAt(mask, i - 1, j) || maskAt(mask, i + 1, j) || maskAt(mask, i, j - 1) ||
                            maskAt(mask, i, j + 1);
                if (!edge) continue;
                size_t k = static_cast<size_t>(j) * map.w + i;
                map.part[k] = PART_OUTLINE;
                map.tone[k] = 0;
                map.flat[k] = 0;
            }
    }
    for (int j = 0; j < map.h; ++j)
        for (int i = 0; i < map.w; ++i) {
            if (!maskAt(mask, i, j)) continue;
            size_t k = static_cast<size_t>(j) * map.w + i;
            map.part[k] = static_cast<int8_t>(part);
            map.tone[k] = 0;
            map.flat[k] = 0;
        }
}

// Stores an absolute tone index and sets flat, so resolvePartMap skips edge lighting for these
// pixels.
void paintFlat(PartMap &map, const Mask &mask, int part, int tone) {
    for (int j = 0; j < map.h; ++j)
        for (int i = 0; i < map.w; ++i) {
            if (!maskAt(mask, i, j)) continue;
            size_t k = static_cast<size_t>(j) * map.w + i;
            map.part[k] = static_cast<int8_t>(part);
            map.tone[k] = static_cast<int8_t>(tone);
            map.flat[k] = 1;
        }
}

// Only pixels whose part number is above PART_OUTLINE change. The delta accumulates: it shifts the
// absolute index of flat pixels and the lighting offset of the others. Clamping to the ramp
// happens only in resolvePartMap.
void toneMask(PartMap &map, const Mask &mask, int delta) {
    for (int j = 0; j < map.h; ++j)
        for (int i = 0; i < map.w; ++i) {
            size_t k = static_cast<size_t>(j) * map.w + i;
            if (maskAt(mask, i, j) && map.part[k] > PART_OUTLINE) map.tone[k] = static_cast<int8_t>(map.tone[k] + delta);
        }
}

void toneRect(PartMap &map, int x, int y, int w, int h, int delta) {
    Mask mask = makeMask(map.w, map.h);
    maskRect(mask, x, y, w, h);
    toneMask(map, mask, delta);
}

// DOWN turns the map half-way round, RIGHT a quarter clockwise (the top row becomes the right
// column) and LEFT a quarter anticlockwise. Any other facing copies unchanged. Turned right,
// source (0,0) of a 4x2 map lands at (1,0) of the 2x4 result. Turning before resolvePartMap keeps
// the light on the upper-left whichever way the sprite faces.
PartMap turnPartMap(const PartMap &map, Facing facing) {
    bool sideways = facing == FACE_LEFT || facing == FACE_RIGHT;
    PartMap out = makePartMap(sideways ? map.h : map.w, sideways ? map.w : map.h);
    for (int sy = 0; sy < map.h; ++sy)
        for (int sx = 0; sx < map.w; ++sx) {
            int dx = sx, dy = sy;
            if (facing == FACE_DOWN) { dx = map.w - 1 - sx; dy = map.h - 1 - sy; }
            if (facing == FACE_RIGHT) { dx = map.h - 1 - sy; dy = sx; }
            if (facing == FACE_LEFT) { dx = sy; dy = map.w - 1 - sx; }
            size_t s = static_cast<size_t>(sy) * map.w + sx, d = static_cast<size_t>(dy) * out.w + dx;
            out.part[d] = map.part[s];
            out.tone[d] = map.tone[s];
            out.flat[d] = map.flat[s];
        }
    return out;
}

// Uses the same mapping as turnPartMap, but on finished pixels, so any lighting already baked in
// turns with the image.
Image turnImage(const Image &image, Facing facing) {
    bool sideways = facing == FACE_LEFT || facing == FACE_RIGHT;
    Image out = makeImage(sideways ? image.h : image.w, sideways ? image.w : image.h, KEY);
    for (int sy = 0; sy < image.h; ++sy)
        for (int sx = 0; sx < image.w; ++sx) {
            int dx = sx, dy = sy;
            if (facing == FACE_DOWN) { dx = image.w - 1 - sx; dy = image.h - 1 - sy; }
            if (facing == FACE_RIGHT) { dx = image.h - 1 - sy; dy = sx; }
            if (facing == FACE_LEFT) { dx = sy; dy = image.w - 1 - sx; }
            plot(out, dx, dy, pixelAt(image, sx, sy));
        }
    return out;
}

// ramps is indexed by part number, so it needs an entry for every part used. A pixel whose left or
// upper neighbour is another part is lit (tone 1), one whose right or lower neighbour is another
// part is shaded (3), and one with both or neither stays at 2. The offset is then added and the
// result clamped to 0 to 4; for example, a lit pixel with offset -1 gets tone 0.
Image resolvePartMap(const PartMap &map, const Ramp *ramps, Rgb outlineColour) {
    Image image = makeImage(map.w, map.h, KEY);
    for (int y = 0; y < map.h; ++y)
        for (int x = 0; x < map.w; ++x) {
            size_t k = static_cast<size_t>(y) * map.w + x;
            int part = map.part[k];
            if (part == PART_EMPTY) continue;
            if (part == PART_OUTLINE) { image.px[k] = outlineColour; continue; }
            int tone;
            if (map.flat[k]) {
                tone = map.tone[k];
            } else {
                bool lit = partAt(map, x - 1, y) != part || partAt(map, x, y - 1) != part;
                bool shaded = partAt(map, x + 1, y) != part || partAt(map, x, y + 1) != part;
                tone = 2;
                if (lit && !shaded) tone = 1;
                if (shaded && !lit) tone = 3;
                tone += map.tone[k];
            }
            tone = tone < 0 ? 0 : (tone > 4 ? 4 : tone);
            image.px[k] = ramps[part].tone[tone];
        }
    return image;
}

// Width comes from the first row. A row of another length is reported and left entirely KEY. '.'
// and any symbol not in the palette also stay KEY, and unknown symbols are reported too.
Image imageFromArt(const char *const *rows, int h, const PaletteEntry *palette, int entries) {
    int w = static_cast<int>(strlen(rows[0]));
    Image image = makeImage(w, h, KEY);
    for (int y = 0; y < h; ++y) {
        if (static_cast<int>(strlen(rows[y])) != w) {
            reportArtError("pixel art rows of unequal length");
            continue;
        }
        for (int x = 0; x < w; ++x) {
            char symbol = rows[y][x];
            if (symbol == '.') continue;
            bool found = false;
            for (int e = 0; e < entries; ++e)
                if (palette[e].symbol == symbol) {
                    plot(image, x, y, palette[e].colour);
                    found = true;
                }
            if (!found) reportArtError("pixel art symbol without a colour");
        }
    }
    return image;
}

// Hashes a lattice point and the seed into [0,1) using the low 24 bits.
static float latticeValue(uint32_t seed, int ix, int iy) {
    uint32_t h = seed ^ (static_cast<uint32_t>(ix) * 0x8DA6B343u) ^ (static_cast<uint32_t>(iy) * 0xD8163841u);
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

// Value noise that repeats every period pixels. The double modulo wraps negative coordinates (x=-1
// with period 32 gives 31), and x1 and y1 wrap at n so the last cell blends back into the first.
// With period 32, cell 8 and x=30: n=4, fx=3.75, x0=3, x1=0, and smoothstep turns tx=0.75 into
// 0.84375.
float tiledNoise(uint32_t seed, int x, int y, int period, int cell) {
    int n = period / cell;
    float fx = static_cast<float>(((x % period) + period) % period) / cell;
    float fy = static_cast<float>(((y % period) + period) % period) / cell;
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    float tx = fx - x0, ty = fy - y0;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    int x1 = (x0 + 1) % n, y1 = (y0 + 1) % n;
    float a = latticeValue(seed, x0, y0), b = latticeValue(seed, x1, y0);
    float c = latticeValue(seed, x0, y1), d = latticeValue(seed, x1, y1);
    float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

namespace {

// The distinct colours of an image in first-seen order, or an empty list when there are more
// than a palette holds.
std::vector<Rgb> paletteOf(const Image &image) {
    std::vector<Rgb> palette;
    for (const Rgb &c : image.px) {
        bool known = false;
        for (const Rgb &p : palette)
            if (p == c) {
                known = true;
                break;
            }
        if (known) continue;
        // Reaching a 257th distinct colour returns an empty list, which makes writePng fall back
        // to RGB.
        if (palette.size() == 256) return {};
        palette.push_back(c);
    }
    return palette;
}

// writePng looks up only colours taken from the same image, so each one is in the palette.
int paletteIndex(const std::vector<Rgb> &palette, Rgb c) {
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == c) return static_cast<int>(i);
    return 0;
}

}  // namespace

// Our art has few colours, so nearly every image is written with a palette, one byte a pixel
// (fewer bits cost more to unpack than they save), unfiltered rows in stored blocks: when the game
// loads it there is a third of the bytes to check and copy, nothing to unfilter or inflate, and
// the conversion to the screen's format is a table lookup.
int writePng(const char *path, const Image &image) {
    // Binary mode, so PNG bytes pass through untranslated.
    FILE *file = fopen(path, "wb");
    if (!file) return 1;
    // No error handlers are supplied, so libpng reports write errors through the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return 1;
    }
    // The containers are built before setjmp, so a jump back lands in a frame where they already
    // exist, and the return destroys them normally.
    std::vector<Rgb> palette = paletteOf(image);
    bool indexed = !palette.empty();
    // One byte per pixel holds a palette index; three bytes hold RGB.
    std::vector<png_byte> row(static_cast<size_t>(image.w) * (indexed ? 1 : 3));
    std::vector<png_color> entries;
    for (const Rgb &c : palette) entries.push_back(png_color{c.r, c.g, c.b});
    // libpng reports write errors by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return 1;
    }
    png_init_io(png, file);
    // Bit depth 8 means eight bits per palette index, or per channel for RGB.
    png_set_IHDR(png, info, image.w, image.h, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) {
        png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    // Level 0 produces the stored blocks described above; RGB images are still compressed.
    png_set_compression_level(png, indexed ? 0 : 6);
    png_write_info(png, info);
    for (int y = 0; y < image.h; ++y) {
        for (int x = 0; x < image.w; ++x) {
            Rgb c = image.px[static_cast<size_t>(y) * image.w + x];
            if (indexed) {
                row[x] = static_cast<png_byte>(paletteIndex(palette, c));
            } else {
                row[3 * x] = c.r;
                row[3 * x + 1] = c.g;
                row[3 * x + 2] = c.b;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // fclose can fail while flushing buffered data, so its result decides success.
    return fclose(file) == 0 ? 0 : 1;
}
