// The frame compositor: the wrapped ground, the four draw layers, the debug overlays, the HUD,
// message boxes and floating texts; and the drawing of units.
#include "render/compositor.h"

#include <climits>

#include "game/clock.h"
#include "path/path_graph.h"
#include "render/camera.h"
#include "render/floating_text.h"
#include "render/hud.h"
#include "shell/draw.h"
#include "shell/message_box.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "world/building.h"
#include "world/effects.h"
#include "world/level.h"
#include "world/tiles.h"

namespace {

const int VIEW_W = 320;  // px of the screen the ground covers
const int VIEW_H = 240;
const int LAYER_COUNT = 4;
const int EXCLUDE_NO_GROUND = 4;  // "Draw:" value that leaves the ground out
const int DEBUG_PATHS = 1;        // "Debug:" value of the path overlays and waypoint lines
const int DEBUG_SECTORS = 2;      // "Debug:" value of the sector outlines
const int WAYPOINT_LINE_SIZE = 2; // px
const int SECTOR_OUTLINE_SIZE = 2;

// Draw layers by the "Draw:" value; -1 ends a row. Values outside 1 to 4 draw every layer.
const int LAYERS_BY_EXCLUDE[5][LAYER_COUNT + 1] = {
    {0, 1, 2, 3, -1},
    {2, 3, -1},  // layers 0 and 1 both left out, as the setting always has
    {0, 1, 3, -1},
    {0, 1, 2, -1},
    {0, 1, 2, 3, -1},
};

void blitGroundPiece(SDL_Surface *ground, Sint16 x, Sint16 y, Sint16 srcX, Sint16 srcY, int w, int h) {
    SDL_Rect source = {srcX, srcY, (Uint16)w, (Uint16)h};
    blitAt(x, y, ground, gScreen, &source);
}

// The ground surface repeats in both directions: at most four pieces cover the screen.
void drawGround() {
    SDL_Surface *ground = gLevel.ground;
    if (!ground) {
        // A level whose ground could not be made shows black where the ground would be.
        SDL_FillRect(gScreen, nullptr, SDL_MapRGB(gScreen->format, 0, 0, 0));
        return;
    }
    const SDL_Rect view = gGroundView;
    blitGroundPiece(ground, 0, 0, view.x, view.y, VIEW_W, VIEW_H);
    int right = 0;
    if (view.x + VIEW_W > ground->w) {
        right = view.x + VIEW_W - ground->w;
        blitGroundPiece(ground, (Sint16)(VIEW_W - right), 0, 0, view.y, right, VIEW_H);
    }
    if (view.y + VIEW_H > ground->h) {
        int bottom = view.y + VIEW_H - ground->h;
        blitGroundPiece(ground, 0, (Sint16)(VIEW_H - bottom), view.x, 0, VIEW_W - right, bottom);
        if (right > 0) blitGroundPiece(ground, (Sint16)(VIEW_W - right), (Sint16)(VIEW_H - bottom), 0, 0, right, bottom);
    }
}

void outlineSector(const Sector *sector, const SDL_Color *colour) {
    drawRectOutline(sector->rect.x - gCamera.x, sector->rect.y - gCamera.y, SECTOR_SIZE, SECTOR_SIZE,
                    SECTOR_OUTLINE_SIZE, colour);
}

void drawSectorOutlines() {
    for (const Sector *sector = gSectors; sector; sector = sector->next)
        if (!rectsDisjoint(&sector->rect, &gCamera)) outlineSector(sector, &gColorBlack);
    const Sector *own = gPlayer ? gPlayer->sector : nullptr;
    if (own && !rectsDisjoint(&own->rect, &gCamera)) outlineSector(own, &gColorWhite);
}

// ms left after elapsed more ms, kept within an int.
int countDown(int ms, Uint32 elapsed) {
    long long left = (long long)ms - elapsed;
    return left < INT_MIN ? INT_MIN : (int)left;
}

}  // namespace

int Unit::draw() {
    if (rectsDisjoint(&rect, &gCamera)) return 0;
    if (type != UNIT_INFANTRY && facing >= FACING_UP && facing <= FACING_RIGHT && images[facing] != image) {
        image = images[facing];
        damagedImage = damagedImages[facing];
        if (image) {
            rect.w = (Uint16)image->w;
            rect.h = (Uint16)image->h;
        }
    }
    SDL_Surface *shown = image;
    if (hitFlashMs > 0) {
        // The flash runs only while the unit is drawn; this frame shows it whatever is left.
        hitFlashMs = countDown(hitFlashMs, gGameTime - hitFlashTime);
        hitFlashTime = gGameTime;
        shown = damagedImage;
    }
    Sint16 x = (Sint16)(rect.x - gCamera.x);
    Sint16 y = (Sint16)(rect.y - gCamera.y);
    blitAt(x, y, shown, gScreen, nullptr);
    const PathNode *waypoint = behaviour.waypoints;
    if (gSettings.debug == DEBUG_PATHS && waypoint)
        drawLine(x, y, waypoint->rect.x - gCamera.x, waypoint->rect.y - gCamera.y, WAYPOINT_LINE_SIZE, 1, &gColorWhite,
                 gScreen);
    return 0;
}

int drawLayer(int layer) {
    // Each list is taken once: what its drawing adds to a list waits for the next frame.
    Tile *tiles = gTiles;
    Building *buildings = gBuildings;
    Unit *units = gUnits;
    Bullet *bullets = gBullets;
    Effect *effects = gEffects;
    for (Tile *tile = tiles; tile; tile = tile->next)
        if (tile->layer == layer) drawTile(tile);
    for (Building *building = buildings; building; building = building->next) {
        if (building->layer != layer) continue;
        building->checkDestroyed();
        building->draw();
    }
    for (Unit *unit = units; unit; unit = unit->next)
        if (unit->layer == layer) unit->draw();
    for (Bullet *bullet = bullets; bullet; bullet = bullet->next)
        if (bullet->layer == layer) bullet->draw();
    for (Effect *effect = effects; effect; effect = effect->next)
        if (effect->layer == layer) effect->draw();
    return 0;
}

int renderFrame() {
    int exclude = gSettings.excludeLayer;
    if (exclude != EXCLUDE_NO_GROUND) drawGround();
    const int *layers = LAYERS_BY_EXCLUDE[exclude >= 1 && exclude <= EXCLUDE_NO_GROUND ? exclude : 0];
    for (const int *layer = layers; *layer >= 0; layer++) drawLayer(*layer);
    if (gSettings.debug == DEBUG_PATHS) {
        drawPathNodes(gLevel.paths.nodes);
        drawPathEdges(gLevel.paths.edges);
    }
    drawHud();
    drawMessageBoxes(gMessageBoxes);
    drawFloatingTexts(gFloatingTexts);
    if (gSettings.debug == DEBUG_SECTORS) drawSectorOutlines();
    return 0;
}
