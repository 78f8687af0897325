// The review sheet: a mock play screen built from the drawn images, then every image enlarged
// over a checkerboard (so the transparent key reads as "nothing") with its file name.
#include <algorithm>
#include <cstring>

#include "assetgen.h"
#include "pixel_font.h"

namespace {

const int SHEET_WIDTH = 1320;  // px
const int MARGIN = 12;         // px
const int CELL_GAP = 14;       // px between cells
const int LABEL_GAP = 4;       // px between a picture and its name
const Rgb SHEET_BACKGROUND = {44, 46, 52};
const Rgb LABEL_COLOUR = {214, 218, 224};
const Rgb HEADING_COLOUR = {255, 214, 90};
const Rgb CHECKER_A = {120, 124, 130};
const Rgb CHECKER_B = {150, 154, 160};

int scaleFor(const Image &image) {
    int size = std::max(image.w, image.h);
    if (size <= 48) return 3;
    if (size <= 160) return 2;
    return 1;
}

const char *labelFor(const std::string &path) {
    const char *name = path.c_str();
    if (strncmp(name, "textures/", 9) == 0) name += 9;
    return name;
}

void drawChecker(Image &sheet, int x, int y, int w, int h) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) plot(sheet, x + i, y + j, ((i / 6 + j / 6) % 2) ? CHECKER_A : CHECKER_B);
}

// Places (or only measures, when sheet is null) every cell; returns the height used.
int layOut(Image *sheet, int top) {
    int x = MARGIN, y = top, rowHeight = 0;
    std::string section;
    for (const DrawnImage &drawn : gDrawnImages) {
        if (drawn.section != section) {
            section = drawn.section;
            if (x != MARGIN) { y += rowHeight + CELL_GAP; x = MARGIN; rowHeight = 0; }
            y += 6;
            if (sheet) drawText(*sheet, MARGIN, y, section.c_str(), HEADING_COLOUR, 2);
            y += GLYPH_H * 2 + 8;
        }
        int scale = scaleFor(drawn.image);
        int w = drawn.image.w * scale, h = drawn.image.h * scale;
        const char *label = labelFor(drawn.path);
        int cellW = std::max(w, textWidth(label, 1));
        int cellH = h + LABEL_GAP + GLYPH_H;
        if (x + cellW > SHEET_WIDTH - MARGIN && x != MARGIN) { y += rowHeight + CELL_GAP; x = MARGIN; rowHeight = 0; }
        if (sheet) {
            if (drawn.keying == KEYED) drawChecker(*sheet, x, y, w, h);
            blitScaled(*sheet, drawn.image, x, y, scale, drawn.keying == KEYED);
            drawText(*sheet, x, y + h + LABEL_GAP, label, LABEL_COLOUR, 1);
        }
        x += cellW + CELL_GAP;
        rowHeight = std::max(rowHeight, cellH);
    }
    return y + rowHeight + MARGIN;
}

}  // namespace

Image buildContactSheet() {
    Image scene = composeScene();
    int sceneTop = MARGIN + GLYPH_H * 2 + 8;
    int gridTop = sceneTop + scene.h * 2 + MARGIN;
    int height = layOut(nullptr, gridTop);
    Image sheet = makeImage(SHEET_WIDTH, height, SHEET_BACKGROUND);
    drawText(sheet, MARGIN, MARGIN, "Tollmarsh data - a mock play screen at 2x, then every image", HEADING_COLOUR, 2);
    blitScaled(sheet, scene, MARGIN, sceneTop, 2, false);
    layOut(&sheet, gridTop);
    return sheet;
}
