// The camera and ground view rectangles.
#include "render/camera.h"

SDL_Rect gCamera;
SDL_Rect gGroundView;
