// Preloaded into the real game by the end-to-end tests: every presentation also writes what the
// game drew to the file named by TOLLMARSH_CAPTURE (through a temporary file and a rename, so a
// reader never sees half a picture). Under Xvfb the X root shows a clipped, scaled part of the
// full-screen window; the surface handed to SDL_Flip is exactly what the game drew.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <SDL.h>

extern "C" int SDL_Flip(SDL_Surface *screen) {
    using FlipFunction = int (*)(SDL_Surface *);
    static FlipFunction realFlip = reinterpret_cast<FlipFunction>(dlsym(RTLD_NEXT, "SDL_Flip"));
    const char *target = getenv("TOLLMARSH_CAPTURE");
    if (target && screen) {
        std::string partial = std::string(target) + ".part";
        if (SDL_SaveBMP(screen, partial.c_str()) == 0) rename(partial.c_str(), target);
    }
    return realFlip ? realFlip(screen) : -1;
}
