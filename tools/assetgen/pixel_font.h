// Our own 5x7 bitmap lettering: labels on the review sheet, the title on menus and the end card.
#pragma once

#include "canvas.h"

const int GLYPH_W = 5;
const int GLYPH_H = 7;

// Advance of a text at a scale: 6 px per character (glyph and one gap) times scale, less the last gap.
int textWidth(const char *text, int scale);
void drawText(Image &image, int x, int y, const char *text, Rgb colour, int scale);
// Mask of the text's glyph pixels, each scaled to a scaleX x scaleY block.
Mask textMask(const char *text, int scaleX, int scaleY, int padding);
// Bold bevelled block letters: lit top-left, shaded bottom-right, outlined, with a drop shadow.
Image titleLettering(const char *text, int scaleX, int scaleY, const Ramp &ramp, Rgb outline, Rgb shadow);
