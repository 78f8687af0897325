// Effects: each kind's images frame by frame on the game clock, start delays, expiry and the
// purge, lines of effects and explosion bursts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/clock.h"
#include "render/camera.h"
#include "render/compositor.h"
#include "world/effects.h"
#include "world_fixture.h"

namespace {

const Uint32 STEP_MS = 10;  // ms between the frames of the simulations below
const int MAX_FRAMES = 5;

struct EffectsFixture : WorldFixture {
    SDL_Surface *frames[MAX_FRAMES];

    EffectsFixture() {
        // Each image its own colour, so that the screen tells which one is shown.
        for (int i = 0; i < MAX_FRAMES; i++) frames[i] = makeSolidSurface(10, 10, (Uint8)(50 * i + 40), 0, 200);
        gCamera = {100, 50, 320, 240};
    }
    ~EffectsFixture() {
        freeEffects(&gEffects);
        for (SDL_Surface *frame : frames) SDL_FreeSurface(frame);
    }

    // The image drawn at the effect's place: its index, or -1 for none.
    int imageShownAt(int x, int y) {
        Uint16 shown = (Uint16)pixelAt(gScreen, x - gCamera.x, y - gCamera.y);
        for (int i = 0; i < MAX_FRAMES; i++)
            if (shown == (Uint16)pixelAt(frames[i], 0, 0)) return i;
        return -1;
    }
};

int countEffects() {
    int n = 0;
    for (const Effect *e = gEffects; e; e = e->next) n++;
    return n;
}

struct KindCase {
    const char *use;
    Uint32 count, frameMs;
    int delayMs, layer;
};

// What one effect shows frame by frame, drawing its layer every STEP_MS: the image index at each
// frame (-1 for nothing), until the purge after a frame has removed it.
std::vector<int> playOut(EffectsFixture &fixture, const KindCase &c) {
    std::vector<int> shown;
    spawnEffect(200, 100, fixture.frames, c.count, c.frameMs, c.delayMs, c.layer);
    for (int frame = 0; frame < 2000 && gEffects; frame++) {
        SDL_FillRect(gScreen, nullptr, 0);
        drawLayer(c.layer);
        shown.push_back(fixture.imageShownAt(200, 100));
        gEffects = purgeFinishedEffects(gEffects);
        fixture.passMs(STEP_MS);
    }
    return shown;
}

// The expected sequence: nothing while the delay runs (its last frame included), then each image
// a little over its frame time, the last one twice that, and the effect still drawn in the frame
// in which it finishes. An image's time starts in a frame in which it is drawn (without a delay,
// the effect's first) or in the frame that ends the delay, where nothing is drawn yet.
std::vector<int> expectedSequence(const KindCase &c) {
    std::vector<int> shown;
    Uint32 hidden = c.delayMs > 0 ? (Uint32)c.delayMs / STEP_MS + 1 : 0;
    for (Uint32 i = 0; i < hidden; i++) shown.push_back(-1);
    Uint32 held = c.frameMs / STEP_MS + 1;  // frames until the game time exceeds the frame time
    Uint32 last = (c.count + 1) * held;     // frames after an image's time began, to the end
    for (Uint32 n = c.delayMs > 0 ? 1 : 0; n <= last; n++) {
        Uint32 image = n == 0 ? 0 : (n - 1) / held;
        shown.push_back((int)(image < c.count ? image : c.count - 1));
    }
    return shown;
}

TEST(Effects, EachKindPlaysItsImagesAndExpires) {
    EffectsFixture fixture;
    const KindCase cases[] = {
        {"plasma impact", 3, 100, 0, 3},
        {"repair gun impact, repairs, regeneration", 4, 100, 0, 3},
        {"unit creation", 4, 100, 0, 3},
        {"rocket smoke", 5, 100, 0, 3},
        {"tank death", 5, 50, 0, 3},
        {"infantry corpse", 1, 5000, 0, 1},
        {"sabotage blast after its line", 5, 50, 700, 3},
        {"a burst's explosion", 3, 100, 300, 3},
        {"an effect on the ground layer", 2, 30, 0, 0},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.use);
        std::vector<int> shown = playOut(fixture, c);
        EXPECT_EQ(shown, expectedSequence(c));
    }
}

TEST(Effects, ThreeFramesOfAHundredMsAfterADelay) {
    EffectsFixture fixture;
    // No delay: images 1, 2 and 3, the third for about 200 ms, gone after about 400 ms.
    std::vector<int> shown = playOut(fixture, {"", 3, 100, 0, 3});
    ASSERT_EQ(shown.size(), 45u);  // drawn at 0 to 440 ms
    EXPECT_EQ(shown[11], 0);       // 110 ms: the first image still
    EXPECT_EQ(shown[12], 1);
    EXPECT_EQ(shown[23], 2);
    EXPECT_EQ(shown[44], 2);
    // A 700 ms delay: nothing for 700 ms of game time, then the first image a little over 100 ms.
    shown = playOut(fixture, {"", 3, 100, 700, 3});
    EXPECT_EQ(shown[70], -1);
    EXPECT_EQ(shown[71], 0);
    EXPECT_EQ(shown[81], 0);
    EXPECT_EQ(shown[82], 1);
}

TEST(Effects, AdvanceOnlyWhileTheirLayerIsDrawn) {
    EffectsFixture fixture;
    Effect *effect = spawnEffect(200, 100, fixture.frames, 3, 100, 0, 1);
    for (int frame = 0; frame < 50; frame++) {
        drawLayer(2);
        fixture.passMs(STEP_MS);
    }
    EXPECT_EQ(effect->frameIndex, 0u);
    EXPECT_EQ(effect->frame, &fixture.frames[0]);
    drawLayer(1);  // 500 ms on: one step, however long it waited
    EXPECT_EQ(effect->frameIndex, 1u);
    EXPECT_EQ(effect->frame, &fixture.frames[1]);
}

TEST(Effects, ThePurgeKeepsTheOthersInOrder) {
    EffectsFixture fixture;
    for (int i = 0; i < 5; i++) spawnEffect(i, 0, fixture.frames, 2, 100, 0, 3);
    int index = 0;
    for (Effect *e = gEffects; e; e = e->next, index++)
        if (index % 2 == 0) e->frameIndex = 3;
    gEffects = purgeFinishedEffects(gEffects);
    std::vector<int> left;
    for (const Effect *e = gEffects; e; e = e->next) left.push_back(e->x);
    EXPECT_EQ(left, (std::vector<int>{1, 3}));
    // A new effect goes to the end of the list.
    spawnEffect(9, 0, fixture.frames, 2, 100, 0, 3);
    EXPECT_EQ(gEffects->next->next->x, 9);
}

struct LineCase {
    const char *label;
    int x0, y0, x1, y1, w, h, delayStep;
    std::vector<std::pair<int, int>> points;
};

TEST(Effects, LinesStepOneImageSizeAlongTheMajorAxis) {
    EffectsFixture fixture;
    const LineCase cases[] = {
        {"horizontal",
         0, 0, 100, 0, 10, 10, 100,
         {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}, {70, 0}, {80, 0}, {90, 0}}},
        {"backwards", 100, 0, 70, 0, 10, 10, 0, {{100, 0}, {90, 0}, {80, 0}}},
        {"vertical of 15 px with 8 px images", 5, 0, 5, 15, 10, 8, 50, {{5, 0}, {5, 8}}},
        {"slanted",
         0, 0, 100, 60, 10, 10, 0,
         {{0, 0}, {10, 0}, {20, 10}, {30, 10}, {40, 20}, {50, 20}, {60, 30}, {70, 40}, {80, 40}, {90, 50}}},
        {"steep, upwards", 0, 30, 10, 0, 10, 10, 0, {{0, 30}, {0, 20}, {0, 10}}},
        {"both ends the same", 40, 40, 40, 40, 10, 10, 100, {}},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.label);
        SDL_Surface *image = makeSolidSurface(c.w, c.h, 0, 0, 0);
        SDL_Surface *images[5] = {image, image, image, image, image};
        spawnEffectLine(c.x0, c.y0, c.x1, c.y1, c.delayStep, 3, 5, 100, images);
        std::vector<std::pair<int, int>> points;
        int i = 0;
        for (const Effect *e = gEffects; e; e = e->next, i++) {
            points.push_back({e->x, e->y});
            EXPECT_EQ(e->delayMs, i * c.delayStep);
            EXPECT_EQ(e->frameCount, 5u);
            EXPECT_EQ(e->layer, 3);
        }
        EXPECT_EQ(points, c.points);
        freeEffects(&gEffects);
        SDL_FreeSurface(image);
    }
}

TEST(Effects, ABurstOfFourIsSixteenSmallExplosions) {
    EffectsFixture fixture;
    srand(7);
    spawnExplosion(500, 400, 4, 1500);
    EXPECT_EQ(countEffects(), 16);
    for (const Effect *e = gEffects; e; e = e->next) {
        EXPECT_EQ(e->layer, 3);
        EXPECT_EQ(e->frameCount, 3u);
        EXPECT_EQ(e->frameMs, 100u);
        EXPECT_EQ(e->frame, &gExplosionFrames[0]);
        EXPECT_GE(e->delayMs, 0);
        EXPECT_LT(e->delayMs, 1500);
        EXPECT_GE(e->x, 500 - 39);
        EXPECT_LE(e->x, 500 + 4);
        EXPECT_GE(e->y, 400 - 14);
        EXPECT_LE(e->y, 400 + 14);
    }
    // Two to the right and below, then two to the left and above, in each burst.
    const Effect *e = gEffects;
    EXPECT_GE(e->x, 500);
    EXPECT_GE(e->next->y, 400);
    EXPECT_LE(e->next->next->x, 500);
    EXPECT_LE(e->next->next->next->y, 400);
}

}  // namespace
