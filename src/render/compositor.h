// Composes one frame of play on the screen: ground, the four draw layers, debug overlays, HUD,
// message boxes and floating texts. Nothing here flips.
#pragma once

// Draws the tiles, buildings, units, bullets and effects of one layer; 0.
int drawLayer(int layer);

// The whole picture of one frame; 0.
int renderFrame();
