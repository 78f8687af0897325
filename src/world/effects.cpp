// Effects: spawning, playing frame by frame on game time, and removal once finished.
#include "world/effects.h"

#include <cstdio>
#include <cstdlib>

#include "game/clock.h"
#include "render/camera.h"
#include "shell/assets.h"
#include "shell/startup.h"

// Head of the effect list; spawnEffect walks to the tail on every call, so a spawn takes time in
// proportion to the list's length.
Effect *gEffects;

namespace {

// A burst uses only the first three explosion images.
const Uint32 BURST_FRAMES = 3;
const Uint32 BURST_FRAME_MS = 100;
const int BURST_LAYER = 3;
const int BURST_RIGHT_X = 5;   // px: x + rand() % 5
const int BURST_LEFT_X = 40;   // px: x - rand() % 40
const int BURST_SPREAD_Y = 15; // px, up or down

// Number of steps of size `step` needed to cover `distance` (at least one).
int stepsToCover(int distance, int step) {
    // Guards the division: a step of 0 or less counts as one effect.
    if (step <= 0) return 1;
    int n = distance / step;
    // Rounds up, e.g. distance 70 and step 32: 70 / 32 = 2, and 2 * 32 = 64 < 70, so 3.
    if (n * step < distance) n++;
    // A distance of 0 gives 0, raised to 1.
    return n < 1 ? 1 : n;
}

int sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

Effect *spawnEffect(int x, int y, SDL_Surface **frames, Uint32 frameCount, Uint32 frameMs, int delayMs, int layer) {
    // calloc leaves next null, so the new effect ends the list.
    Effect *effect = static_cast<Effect *>(calloc(1, sizeof(Effect)));
    if (!effect) {
        puts("Could not allocate an effect");
        return nullptr;
    }
    effect->frame = frames;
    effect->frameCount = frameCount;
    effect->frameIndex = 0;
    effect->frameMs = frameMs;
    effect->delayMs = delayMs;
    // Both clocks start at spawn time, so draw measures the delay and the first frame from now.
    effect->delayTime = gGameTime;
    effect->frameTime = gGameTime;
    effect->x = (Sint16)x;
    effect->y = (Sint16)y;
    effect->layer = layer;
    // Walking links rather than nodes lets an empty list set gEffects itself.
    Effect **link = &gEffects;
    while (*link) link = &(*link)->next;
    *link = effect;
    return effect;
}

void spawnEffectLine(int x0, int y0, int x1, int y1, int delayStep, int layer, Uint32 frameCount, Uint32 frameMs,
                     SDL_Surface **frames) {
    if (!frames || !frames[0]) return;
    int w = frames[0]->w;
    int h = frames[0]->h;
    int adx = abs(x1 - x0);
    int ady = abs(y1 - y0);
    int sx = sign(x1 - x0) * w;
    int sy = sign(y1 - y0) * h;
    int x = x0, y = y0, error = 0;
    // The longer axis moves one image each step and the error steers the other, e.g. (0,0) to
    // (100,50) with 32 px images gives (0,0), (32,0), (64,0), (96,32).
    if (adx > ady) {
        int n = stepsToCover(adx, w);
        for (int i = 0; i < n; i++) {
            spawnEffect(x, y, frames, frameCount, frameMs, i * delayStep, layer);
            x += sx;
            error += ady;
            if (error > adx) {
                y += sy;
                error -= adx;
            }
        }
    } else if (ady > 0) {
        int n = stepsToCover(ady, h);
        for (int i = 0; i < n; i++) {
            spawnEffect(x, y, frames, frameCount, frameMs, i * delayStep, layer);
            y += sy;
            error += adx;
            if (error > ady) {
                x += sx;
                error -= ady;
            }
        }
    }
}

void spawnExplosion(int x, int y, int bursts, int maxDelay) {
    // Every delay then comes out as 0.
    if (maxDelay <= 0) maxDelay = 1;  // a start delay is a remainder of maxDelay
    for (int i = 0; i < bursts; i++) {
        // Two effects lean right and down (0–4, 0–14 px), the next two left and up (0–39, 0–14
        // px).
        for (int k = 0; k < 2; k++) {
            int dx = rand() % BURST_RIGHT_X;
            int dy = rand() % BURST_SPREAD_Y;
            int delay = rand() % maxDelay;
            spawnEffect(x + dx, y + dy, gExplosionFrames, BURST_FRAMES, BURST_FRAME_MS, delay, BURST_LAYER);
        }
        for (int k = 0; k < 2; k++) {
            int dx = rand() % BURST_LEFT_X;
            int dy = rand() % BURST_SPREAD_Y;
            int delay = rand() % maxDelay;
            spawnEffect(x - dx, y - dy, gExplosionFrames, BURST_FRAMES, BURST_FRAME_MS, delay, BURST_LAYER);
        }
    }
}

int Effect::draw() {
    // E.g. a 250 ms delay with calls 100 ms apart leaves 150, 50, then −50, so the fourth call
    // draws; frameTime stays at now, giving the first image its full frameMs.
    if (delayMs > 0) {
        delayMs -= (int)(gGameTime - delayTime);
        delayTime = gGameTime;
        frameTime = gGameTime;
        return 0;
    }
    blitAt((Sint16)(x - gCamera.x), (Sint16)(y - gCamera.y), *frame, gScreen, nullptr);
    if (gGameTime - frameTime > frameMs) {
        // The pointer advances only while images remain, so it stays on the last one as frameIndex
        // reaches frameCount.
        if (frameIndex < frameCount) {
            frameIndex++;
            if (frameIndex < frameCount) frame++;
            frameTime = gGameTime;
        } else if (frameIndex == frameCount) {
            frameIndex++;  // the last image has been held twice: finished
        }
    }
    return 0;
}

Effect *purgeFinishedEffects(Effect *head) {
    // Working through links lets removing the first effect update the head that is returned.
    Effect **link = &head;
    while (*link) {
        Effect *effect = *link;
        // Only draw raises frameIndex, so effects still waiting out a delay are kept.
        if (effect->frameIndex > effect->frameCount) {
            *link = effect->next;
            free(effect);
        } else {
            link = &effect->next;
        }
    }
    return head;
}

void freeEffects(Effect **head) {
    // Leaves *head null.
    while (*head) {
        Effect *effect = *head;
        *head = effect->next;
        free(effect);
    }
}
