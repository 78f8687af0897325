// Effects: explosions that grow and fade, plasma impact smoke, the rocket trail, and the
// sparkles of unit regeneration, building repair and spawning.
#include <cmath>

#include "assetgen.h"

namespace {

const float PI = 3.14159265f;

const Rgb FIRE[] = {{96, 40, 30}, {176, 50, 24}, {232, 96, 24}, {255, 160, 40}, {255, 222, 96}, {255, 250, 214}};
const Rgb SMOKE[] = {{58, 56, 54}, {86, 84, 80}, {118, 116, 110}, {150, 148, 142}};

// One explosion frame: a noisy fireball of the given radius; heat shifts the colours from
// white-hot to smoke, and holes open as it thins out.
Image fireball(int size, float radius, float heat, float holes, uint32_t seed) {
    Image image = makeImage(size, size, KEY);
    float c = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - c, dy = y + 0.5f - c;
            float d = std::sqrt(dx * dx + dy * dy) / radius;
            float n = tiledNoise(seed, x, y, 20, 4) * 0.6f + tiledNoise(seed + 1, x, y, 20, 2) * 0.4f;
            float edge = d + (n - 0.5f) * 0.55f;
            if (edge > 1.0f) continue;
            if (holes > 0 && n < holes) continue;
            // Hot at the centre and towards the top-left, as if lit from there.
            float t = (1.0f - edge) * heat + (-(dx + dy) / (radius * 6.0f));
            if (t > 0.55f) plot(image, x, y, FIRE[t > 0.95f ? 5 : (t > 0.8f ? 4 : 3)]);
            else if (t > 0.4f) plot(image, x, y, FIRE[2]);
            else if (t > 0.25f) plot(image, x, y, n > 0.6f ? FIRE[1] : SMOKE[t > 0.32f ? 3 : 2]);  // embers in smoke
            else if (t > 0.08f) plot(image, x, y, t > 0.16f ? SMOKE[2] : SMOKE[1]);
            else plot(image, x, y, SMOKE[0]);
        }
    return image;
}

// A puff of smoke: lit top-left, darker bottom-right, a noisy rim.
Image puff(int size, float radius, int tone, float holes, uint32_t seed) {
    Image image = makeImage(size, size, KEY);
    float c = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - c, dy = y + 0.5f - c;
            float d = std::sqrt(dx * dx + dy * dy) / radius;
            float n = tiledNoise(seed, x + 3, y + 7, 20, 2);
            if (d + (n - 0.5f) * 0.4f > 1.0f) continue;
            if (holes > 0 && n < holes) continue;
            int k = tone + ((dx + dy < -0.5f) ? 1 : 0) - ((dx + dy > 1.5f) ? 1 : 0);
            plot(image, x, y, SMOKE[k < 0 ? 0 : (k > 3 ? 3 : k)]);
        }
    return image;
}

// A four-pointed star: white centre, arms of the given length in the colour.
void sparkle(Image &image, int x, int y, int arm, Rgb colour) {
    for (int k = 1; k <= arm; ++k) {
        Rgb c = k == arm ? mix(colour, BLACK, 40) : colour;
        plot(image, x + k, y, c);
        plot(image, x - k, y, c);
        plot(image, x, y + k, c);
        plot(image, x, y - k, c);
    }
    if (arm >= 2) {
        plot(image, x + 1, y + 1, colour);
        plot(image, x - 1, y - 1, colour);
        plot(image, x + 1, y - 1, colour);
        plot(image, x - 1, y + 1, colour);
    }
    plot(image, x, y, WHITE);
}

// A plus sign with a dark outline, lit along its top-left; thick is odd so it centres.
void plusSign(Image &image, int cx, int cy, int arm, int thick, const Ramp &ramp) {
    Mask mask = makeMask(image.w, image.h);
    maskRect(mask, cx - arm, cy - thick / 2, 2 * arm + 1, thick);
    maskRect(mask, cx - thick / 2, cy - arm, thick, 2 * arm + 1);
    PartMap map = makePartMap(image.w, image.h);
    paintPart(map, mask, 1, true);
    Ramp ramps[2] = {ramp, ramp};
    blit(image, resolvePartMap(map, ramps, {0, 60, 20}), 0, 0, true);
}

Ramp healGreenRamp() { return makeRamp({220, 255, 210}, {140, 250, 130}, {60, 216, 80}, {20, 150, 40}, {0, 90, 24}); }

Image regenFrame(int frame) {
    const int size = 20;
    Image image = makeImage(size, size, KEY);
    // Small plus signs drift upwards and shrink; sparkles twinkle between them.
    const int startX[] = {5, 14, 9};
    const int startY[] = {15, 12, 9};
    for (int k = 0; k < 3; ++k) {
        int age = (frame + k) % 4;
        int y = startY[k] - age * 2;
        plusSign(image, startX[k], y + 2, age < 3 ? 2 : 1, 1, healGreenRamp());
    }
    const int sparkX[] = {3, 16, 10, 15};
    const int sparkY[] = {5, 4, 17, 17};
    sparkle(image, sparkX[frame], sparkY[frame], 2, {200, 255, 190});
    return image;
}

Image repairFrame(int frame) {
    const int size = 40;
    Image image = makeImage(size, size, KEY);
    // Welding sparks wheel round the building while a green cross swells at its heart.
    for (int k = 0; k < 6; ++k) {
        float angle = (k * 60.0f + frame * 20.0f) * PI / 180.0f;
        float r = 14.0f + (k % 2) * 3.0f;
        int x = static_cast<int>(std::lround(20 + r * std::cos(angle)));
        int y = static_cast<int>(std::lround(20 + r * std::sin(angle)));
        sparkle(image, x, y, (k + frame) % 2 ? 3 : 2, (k % 2) ? Rgb{255, 220, 90} : Rgb{255, 250, 200});
        // A short trail of cooling sparks behind each.
        float back = angle - 0.35f;
        plot(image, static_cast<int>(std::lround(20 + r * std::cos(back))), static_cast<int>(std::lround(20 + r * std::sin(back))),
             {255, 150, 40});
    }
    const int arm[] = {3, 4, 6, 5};
    const int thick[] = {1, 3, 3, 3};
    plusSign(image, 20, 20, arm[frame], thick[frame], healGreenRamp());
    return image;
}

Image spawnFrame(int frame) {
    const int size = 24;
    Image image = makeImage(size, size, KEY);
    const Rgb ring[] = {{60, 150, 220}, {120, 220, 255}, {220, 250, 255}};
    // A ring of light closes in on the new unit and bursts into a star.
    const float radius[] = {11.0f, 8.0f, 5.0f, 2.5f};
    float r = radius[frame];
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - 12.0f, dy = y + 0.5f - 12.0f;
            float d = std::sqrt(dx * dx + dy * dy);
            if (std::fabs(d - r) < 0.75f) plot(image, x, y, ring[(dx + dy < 0) ? 2 : 1]);
            else if (std::fabs(d - r - 1.2f) < 0.5f && frame < 3) plot(image, x, y, ring[0]);
        }
    const int arm[] = {1, 2, 3, 5};
    for (int k = 0; k < 4; ++k) {
        float angle = (k * 90.0f + 45.0f + frame * 30.0f) * PI / 180.0f;
        float sr = r + 3.0f;
        sparkle(image, static_cast<int>(std::lround(12 + sr * std::cos(angle))),
                static_cast<int>(std::lround(12 + sr * std::sin(angle))), 1, ring[2]);
    }
    sparkle(image, 12, 12, arm[frame], ring[1]);
    return image;
}

Image plasmaSmoke(int frame) {
    const int size = 8;
    if (frame == 0) {
        Image image = makeImage(size, size, KEY);
        sparkle(image, 4, 4, 3, {80, 226, 255});
        plot(image, 3, 3, {236, 255, 255});
        plot(image, 4, 3, {236, 255, 255});
        plot(image, 3, 4, {236, 255, 255});
        return image;
    }
    Image image = puff(size, frame == 1 ? 3.6f : 3.2f, frame == 1 ? 2 : 1, frame == 1 ? 0.0f : 0.45f, 0x51 + frame);
    if (frame == 1) plot(image, 3, 3, {160, 230, 250});
    return image;
}

Image trailFrame(int frame) {
    const int size = 5;
    if (frame == 0) {
        const char *const flame[] = {".yYy.", "yYWYy", "YWWWY", "yYWYy", ".yYy."};
        const PaletteEntry palette[] = {{'y', {240, 120, 30}}, {'Y', {255, 200, 70}}, {'W', {255, 248, 210}}};
        return imageFromArt(flame, 5, palette, 3);
    }
    const float radius[] = {0, 2.6f, 2.5f, 2.2f, 1.8f};
    const int tone[] = {0, 3, 2, 2, 1};
    const float holes[] = {0, 0.0f, 0.0f, 0.3f, 0.5f};
    Image image = puff(size, radius[frame], tone[frame], holes[frame], 0x71 + frame);
    if (frame == 1) plot(image, 2, 2, {255, 170, 60});
    return image;
}

}  // namespace

void drawEffects() {
    const char *section = "Effects";
    // Explosion: a white flash, the fireball at its height, then smoke breaking up.
    const float radius[] = {5.0f, 8.0f, 9.5f, 9.5f, 9.0f};
    const float heat[] = {1.6f, 1.25f, 0.9f, 0.4f, 0.16f};
    const float holes[] = {0.0f, 0.0f, 0.0f, 0.3f, 0.48f};
    // Every effect is a numbered set of frames, "<name>1.png" onwards.
    auto addFrames = [&](const char *name, int count, auto frameImage) {
        for (int k = 0; k < count; ++k) {
            std::string path = std::string("textures/units/effects/") + name + std::to_string(k + 1) + ".png";
            addImage(path.c_str(), frameImage(k), KEYED, section);
        }
    };
    addFrames("explosion", 5, [&](int k) { return fireball(20, radius[k], heat[k], holes[k], 0xE0 + k); });
    addFrames("smoke", 3, plasmaSmoke);
    addFrames("sTrail", 5, trailFrame);
    addFrames("hRegen", 4, regenFrame);
    addFrames("bRegen", 4, repairFrame);
    addFrames("spawn", 4, spawnFrame);
}
