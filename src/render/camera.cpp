// The camera, the ground view and blitAt.
#include "render/camera.h"

#include "shell/assets.h"
#include "units/unit.h"
#include "world/level.h"

SDL_Rect gCamera;
SDL_Rect gGroundView;

namespace {

const int GROUND_WIDTH = 640;  // px: the wrapped ground surface when there is none
const int GROUND_HEIGHT = 480;
const int VIEW_W = 320;        // px of the camera
const int VIEW_H = 240;

}  // namespace

int blitAt(Sint16 x, Sint16 y, SDL_Surface *src, SDL_Surface *dst, SDL_Rect *srcRect) {
    if (!src || !dst) return -1;
    SDL_Rect where = {x, y, 0, 0};
    return SDL_UpperBlit(src, srcRect, dst, &where);
}

void updateCamera() {
    if (gPlayer) {
        const SDL_Surface *image = gPlayerTankImages[FACING_UP];
        int w = image ? image->w : 0;
        int h = image ? image->h : 0;
        gCamera.x = (Sint16)(gPlayer->rect.x + w / 2 - VIEW_W / 2);
        gCamera.y = (Sint16)(gPlayer->rect.y + h / 2 - VIEW_H / 2);
    }
    if (gCamera.x < 0) gCamera.x = 0;
    if (gCamera.y < 0) gCamera.y = 0;
    // On a level smaller than the screen the camera ends negative on that axis, as it always has.
    if (gCamera.x > gLevel.width - VIEW_W) gCamera.x = (Sint16)(gLevel.width - VIEW_W);
    if (gCamera.y > gLevel.height - VIEW_H) gCamera.y = (Sint16)(gLevel.height - VIEW_H);
    int groundW = gLevel.ground ? gLevel.ground->w : GROUND_WIDTH;
    int groundH = gLevel.ground ? gLevel.ground->h : GROUND_HEIGHT;
    gGroundView.x = (Sint16)(gCamera.x % groundW);
    gGroundView.y = (Sint16)(gCamera.y % groundH);
}
