// A picture of a compiled level and its path graph, to check a layout by eye.
#include <zlib.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "levelc.h"

namespace levelc {

namespace {

// Each picture pixel stands for a 2x2 square of level pixels, so an 800x600 level gives a 400x300
// picture.
const int SCALE = 2;  // level px per picture px

// RGB pixels, three bytes each, row after row; set ignores any coordinate outside the picture, so
// fill and line may be handed shapes that lie partly off it.
struct Picture {
    int w, h;
    std::vector<unsigned char> rgb;
    void set(int x, int y, unsigned r, unsigned g, unsigned b) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        unsigned char *p = &rgb[((size_t)y * w + x) * 3];
        p[0] = (unsigned char)r, p[1] = (unsigned char)g, p[2] = (unsigned char)b;
    }
    void fill(int x, int y, int fw, int fh, unsigned r, unsigned g, unsigned b) {
        for (int j = y; j < y + fh; j++)
            for (int i = x; i < x + fw; i++) set(i, j, r, g, b);
    }
    // Steps along the longer axis and places each point with integer division; (0,0) to (4,2)
    // takes 4 steps and sets (0,0), (1,0), (2,1), (3,1), (4,2). Equal end points set that single
    // pixel.
    void line(int x0, int y0, int x1, int y1, unsigned r, unsigned g, unsigned b) {
        int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; i++)
            set(steps ? x0 + (x1 - x0) * i / steps : x0, steps ? y0 + (y1 - y0) * i / steps : y0, r, g, b);
    }
};

// Writes one PNG chunk: the big-endian data length, the 4-byte type, the data, then a CRC-32 over
// the type and data but not the length, as PNG requires.
void chunk(FILE *out, const char *type, const std::vector<unsigned char> &data) {
    unsigned char len[4] = {(unsigned char)(data.size() >> 24), (unsigned char)(data.size() >> 16),
                            (unsigned char)(data.size() >> 8), (unsigned char)data.size()};
    fwrite(len, 1, 4, out);
    fwrite(type, 1, 4, out);
    if (!data.empty()) fwrite(data.data(), 1, data.size(), out);
    uLong crc = crc32(0, (const Bytef *)type, 4);
    if (!data.empty()) crc = crc32(crc, data.data(), (uInt)data.size());
    unsigned char c[4] = {(unsigned char)(crc >> 24), (unsigned char)(crc >> 16), (unsigned char)(crc >> 8),
                          (unsigned char)crc};
    fwrite(c, 1, 4, out);
}

}  // namespace

bool writePreview(const Level &level, const Graph &graph, const Footprints &feet, const std::string &file) {
    Picture pic;
    pic.w = level.width / SCALE;
    pic.h = level.height / SCALE;
    pic.rgb.assign((size_t)pic.w * pic.h * 3, 0);
    // The ground is light green, then darkened wherever the roomy mask is set or the sampled point
    // lies outside the mask's grid.
    pic.fill(0, 0, pic.w, pic.h, 110, 160, 80);
    int mw = 0, mh = 0;
    std::vector<unsigned char> mask = roomyMask(level, feet, &mw, &mh);
    for (int y = 0; y < pic.h; y++)
        for (int x = 0; x < pic.w; x++) {
            // Samples the mask at the level position of the picture pixel's top-left corner,
            // skipping the other level pixels it covers.
            int gx = x * SCALE, gy = y * SCALE;
            if (gx >= mw || gy >= mh || mask[(size_t)gy * mw + gx]) pic.set(x, y, 90, 125, 70);
        }
    // Tiles are painted in level order, so later tiles cover earlier ones. Kinds with no case,
    // custom objects among them, stay magenta; rocks with health are lighter, fords greener, and
    // water with collision 2 less blue.
    for (const TileRecord &t : level.tiles) {
        unsigned r = 255, g = 0, b = 255;
        switch (t.kind) {
        case 2: r = 90, g = 90, b = 100; break;
        case 3: r = t.health > 0 ? 170 : 120, g = 95, b = 60; break;
        case 4: r = 230, g = 200, b = 0; break;
        case 5: r = 170, g = 170, b = 170; break;
        case 6: r = 200, g = 180, b = 130; break;
        case 7: r = 40, g = t.ford ? 150 : 90, b = t.collision == 2 ? 140 : 220; break;
        }
        pic.fill(t.x / SCALE, t.y / SCALE, t.w / SCALE, t.h / SCALE, r, g, b);
    }
    for (const PathEdgeOut &e : graph.edges) {
        // Edge ends are 1-based node ids, so id 1 is nodes[0].
        const Point &a = graph.nodes[e.from - 1].at, &b = graph.nodes[e.to - 1].at;
        pic.line(a.x / SCALE, a.y / SCALE, b.x / SCALE, b.y / SCALE, 0, 0, 0);
    }
    // Each node is a 3x3 red dot centred on its position.
    for (const PathNodeOut &n : graph.nodes) pic.fill(n.at.x / SCALE - 1, n.at.y / SCALE - 1, 3, 3, 200, 0, 0);
    // Starts and spawners are drawn as squares the size of a unit body, with their position as the
    // top-left corner.
    pic.fill(level.player.x / SCALE, level.player.y / SCALE, feet.unitW / SCALE, feet.unitH / SCALE, 0, 255, 0);
    pic.fill(level.enemy.x / SCALE, level.enemy.y / SCALE, feet.unitW / SCALE, feet.unitH / SCALE, 255, 0, 0);
    for (const SpawnRecord &s : level.spawns)
        pic.fill(s.x / SCALE, s.y / SCALE, feet.unitW / SCALE, feet.unitH / SCALE, 255, 140, 0);

    std::vector<unsigned char> raw;
    // Each scanline begins with filter byte 0, meaning no filtering, as PNG requires; the rows
    // then go through zlib's compress, whose stream is what IDAT holds.
    for (int y = 0; y < pic.h; y++) {
        raw.push_back(0);
        raw.insert(raw.end(), pic.rgb.begin() + (size_t)y * pic.w * 3, pic.rgb.begin() + (size_t)(y + 1) * pic.w * 3);
    }
    // compressBound gives the largest size the compressed data can take; packedSize comes back
    // from compress as the size actually used.
    uLongf packedSize = compressBound(raw.size());
    std::vector<unsigned char> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), raw.size()) != Z_OK) return false;
    packed.resize(packedSize);
    FILE *out = fopen(file.c_str(), "wb");
    if (!out) return false;
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    fwrite(SIGNATURE, 1, 8, out);
    // IHDR data: big-endian width and height, bit depth 8, colour type 2 (RGB), then compression,
    // filter and interlace methods 0.
    std::vector<unsigned char> header = {(unsigned char)(pic.w >> 24), (unsigned char)(pic.w >> 16),
                                         (unsigned char)(pic.w >> 8), (unsigned char)pic.w,
                                         (unsigned char)(pic.h >> 24), (unsigned char)(pic.h >> 16),
                                         (unsigned char)(pic.h >> 8), (unsigned char)pic.h, 8, 2, 0, 0, 0};
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    // Success is judged by fclose, which reports failures of the buffered writes still pending
    // when the file is closed.
    return fclose(out) == 0;
}

}  // namespace levelc
