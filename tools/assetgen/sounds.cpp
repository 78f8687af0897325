// The six sounds, synthesised: oscillators, fixed-seed noise and envelopes, normalised near
// full scale so they carry at the mixer's default volume, written as 44.1 kHz 16-bit mono PCM.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "assetgen.h"

namespace {

const int SAMPLE_RATE = 44100;       // Hz, the rate the game opens audio at: no conversion on load
const float PEAK = 0.9f;             // of full scale, after normalising
const float FADE_OUT_S = 0.004f;     // s, a last ramp to silence so no sound ends in a click
const float TWO_PI = 6.28318531f;

struct Sound {
    std::vector<float> samples;
};

Sound makeSound(float seconds) {
    Sound sound;
    sound.samples.assign(static_cast<size_t>(seconds * SAMPLE_RATE), 0.0f);
    return sound;
}

float noise(Rng &rng) { return rng.signedUnit(); }

// A square wave with its harsh top smoothed off (odd harmonics up to the 7th).
float softSquare(float phase) {
    return std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5 + std::sin(7 * phase) / 7;
}

// Normalises the sound; 0, or 1 when it came out silent or not a number.
int finish(Sound &sound) {
    float peak = 0.0f;
    for (float s : sound.samples) {
        if (!std::isfinite(s)) return 1;
        peak = std::fmax(peak, std::fabs(s));
    }
    if (peak <= 0.0f) return 1;
    size_t fade = static_cast<size_t>(FADE_OUT_S * SAMPLE_RATE), n = sound.samples.size();
    for (size_t i = 0; i < n; ++i) {
        float gain = PEAK / peak;
        if (i + fade > n) gain *= static_cast<float>(n - i) / fade;
        sound.samples[i] *= gain;
    }
    return 0;
}

// A unit appears: a chirp sweeping up two octaves with a shimmer on it.
Sound spawnChirp() {
    Sound sound = makeSound(0.36f);
    float phase = 0, phase2 = 0;
    size_t n = sound.samples.size();
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE, u = static_cast<float>(i) / n;
        float f = 320.0f * std::pow(4.5f, u);
        phase += TWO_PI * f / SAMPLE_RATE;
        phase2 += TWO_PI * f * 1.5f / SAMPLE_RATE;
        float shimmer = 0.75f + 0.25f * std::sin(TWO_PI * 28.0f * t);
        float env = std::fmin(1.0f, t / 0.012f) * (u > 0.7f ? (1.0f - u) / 0.3f : 1.0f);
        sound.samples[i] = (std::sin(phase) * 0.7f + softSquare(phase2) * 0.25f) * shimmer * env;
    }
    return sound;
}

// Confirm: a click, then two quick rising tones.
Sound confirmBeep() {
    Sound sound = makeSound(0.15f);
    Rng rng = makeRng(0xC0F1);
    float phase = 0;
    size_t n = sound.samples.size();
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        bool second = t >= 0.06f;
        float local = second ? t - 0.06f : t;
        phase += TWO_PI * (second ? 1320.0f : 880.0f) / SAMPLE_RATE;
        float env = std::fmin(1.0f, local / 0.003f) * std::exp(-local / (second ? 0.03f : 0.02f));
        float click = t < 0.002f ? noise(rng) * (1.0f - t / 0.002f) : 0.0f;
        sound.samples[i] = softSquare(phase) * 0.45f * env + click * 0.5f;
    }
    return sound;
}

// Moving through a menu: a short, high tick.
Sound moveTick() {
    Sound sound = makeSound(0.05f);
    Rng rng = makeRng(0x71C4);
    size_t n = sound.samples.size();
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        float tone = std::sin(TWO_PI * 1760.0f * t) * std::exp(-t / 0.008f);
        float click = t < 0.001f ? noise(rng) : 0.0f;
        sound.samples[i] = tone * 0.8f + click * 0.3f;
    }
    return sound;
}

// Low-passed noise over a falling sine: the body of every explosion here.
void boom(Sound &sound, uint32_t seed, float startCutoff, float endCutoff, float decay, float subFrom, float subTo,
          float subLevel) {
    Rng rng = makeRng(seed);
    float low = 0, phase = 0;
    size_t n = sound.samples.size();
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE, u = static_cast<float>(i) / n;
        float cutoff = startCutoff * std::pow(endCutoff / startCutoff, u);
        float a = 1.0f - std::exp(-TWO_PI * cutoff / SAMPLE_RATE);
        low += a * (noise(rng) - low);
        phase += TWO_PI * (subFrom + (subTo - subFrom) * u) / SAMPLE_RATE;
        float env = std::fmin(1.0f, t / 0.004f) * std::exp(-t / decay);
        sound.samples[i] += (low * 2.5f + std::sin(phase) * subLevel) * env;
    }
}

Sound explosionThud() {
    Sound sound = makeSound(0.5f);
    boom(sound, 0xB00, 1200.0f, 150.0f, 0.12f, 70.0f, 38.0f, 0.9f);
    return sound;
}

// The plasma gun: a falling zap, short so that a shot every frame never fills the mixer.
Sound plasmaZap() {
    Sound sound = makeSound(0.09f);
    Rng rng = makeRng(0x2A9);
    float phase = 0;
    size_t n = sound.samples.size();
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE, u = static_cast<float>(i) / n;
        float f = 2400.0f * std::pow(300.0f / 2400.0f, u);
        phase += TWO_PI * f / SAMPLE_RATE;
        float ring = std::sin(TWO_PI * 90.0f * t);
        float env = std::fmin(1.0f, t / 0.002f) * std::exp(-t / 0.03f);
        sound.samples[i] = (softSquare(phase) * 0.6f * (0.7f + 0.3f * ring) + noise(rng) * 0.08f) * env;
    }
    return sound;
}

// A tank blowing up: a long boom with crackling debris in its tail.
Sound tankExplosion() {
    Sound sound = makeSound(0.75f);
    boom(sound, 0x7A2C, 3000.0f, 160.0f, 0.2f, 55.0f, 28.0f, 0.8f);
    Rng rng = makeRng(0xC2AC);
    size_t n = sound.samples.size();
    for (int k = 0; k < 40; ++k) {
        size_t at = static_cast<size_t>(SAMPLE_RATE * 0.08f) + static_cast<size_t>(rng.below(static_cast<int>(n * 0.8f)));
        float level = 0.5f * (1.0f - static_cast<float>(at) / n);
        for (size_t i = 0; i < 90 && at + i < n; ++i) sound.samples[at + i] += noise(rng) * level * std::exp(-static_cast<float>(i) / 20.0f);
    }
    return sound;
}

void put16(FILE *file, int value) {
    fputc(value & 0xFF, file);
    fputc((value >> 8) & 0xFF, file);
}

void put32(FILE *file, uint32_t value) {
    put16(file, static_cast<int>(value & 0xFFFF));
    put16(file, static_cast<int>(value >> 16));
}

int writeWav(const std::filesystem::path &path, const Sound &sound) {
    FILE *file = fopen(path.c_str(), "wb");
    if (!file) return 1;
    uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    fputs("RIFF", file);
    put32(file, 36 + dataBytes);
    fputs("WAVEfmt ", file);
    put32(file, 16);
    put16(file, 1);  // PCM
    put16(file, 1);  // mono
    put32(file, SAMPLE_RATE);
    put32(file, SAMPLE_RATE * 2);
    put16(file, 2);
    put16(file, 16);
    fputs("data", file);
    put32(file, dataBytes);
    for (float s : sound.samples) {
        float clamped = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
        put16(file, static_cast<int>(std::lround(clamped * 32767.0f)));
    }
    return fclose(file) == 0 ? 0 : 1;
}

}  // namespace

int writeSounds(const std::string &gameDir) {
    struct Named {
        const char *name;
        Sound (*make)();
    };
    const Named sounds[] = {
        {"Spawn.wav", spawnChirp},          {"confButton.wav", confirmBeep}, {"mMove.wav", moveTick},
        {"testExplosion1.wav", explosionThud}, {"PlasmaFire.wav", plasmaZap},   {"TankDestroyed.wav", tankExplosion},
    };
    std::filesystem::path folder = std::filesystem::path(gameDir) / "sounds";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const Named &entry : sounds) {
        Sound sound = entry.make();
        if (finish(sound)) {
            fprintf(stderr, "assetgen: %s came out silent or broken\n", entry.name);
            return 1;
        }
        if (error || writeWav(folder / entry.name, sound)) {
            fprintf(stderr, "assetgen: cannot write %s\n", (folder / entry.name).c_str());
            return 1;
        }
    }
    return 0;
}
