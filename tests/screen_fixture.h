// Audio beside the test screen, queued button presses, pixel and text checks and a small game
// folder's files, for the tests of the screens, dialogs and loaders.
#pragma once

#include "render/floating_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include "platform/console.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "test_support.h"

// The fonts the game folder is built from (the ones openTestFonts opens).
const char *const TEST_NEUROPOL_FONT = "/usr/share/fonts/truetype/play/Play-Regular.ttf";
const char *const TEST_ARIAL_FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// The test screen, and also what start-up opens besides it: audio, the joystick, the timer
// and the font engine. Safe to call again, also after another test closed the audio.
inline void openScreenAndAudio() {
    openTestScreen();
    static bool registered = false;
    SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_JOYSTICK | SDL_INIT_TIMER);
    if (!TTF_WasInit()) TTF_Init();
    if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 256);
    if (!registered) {
        // The audio thread must stop before the process tears itself down.
        atexit([] {
            Mix_CloseAudio();
            SDL_Quit();
        });
        registered = true;
    }
}

// Closes the three fonts, for tests of the loader that opens them itself; openTestFonts opens
// them again.
inline void closeTestFonts() {
    freeTextCache();  // texts rendered with the fonts being closed
    TTF_Font **fonts[] = {&gFontNeuropol, &gFontArial11, &gFontArial12};
    for (TTF_Font **font : fonts) {
        if (*font) TTF_CloseFont(*font);
        *font = nullptr;
    }
}

// Drops every pending event, including the console layer's own.
inline void flushEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    consoleResetKeys();
}

inline void pushButton(Uint8 type, int button) { consoleQueueButton(button, type == SDL_JOYBUTTONDOWN); }
inline void pushPress(int button) { consoleQueueButton(button, 1); }
inline void pushRelease(int button) { consoleQueueButton(button, 0); }
inline void pushPresses(const std::vector<int> &buttons) {
    for (int button : buttons) pushPress(button);
}

// A desktop key's event, as the window system queues it. SDL's key state, which says what is
// held, stays as it is: a test that needs the key held marks it there too.
inline void pushKey(SDLKey key, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// A press that arrives while a dialog already waits, after it has drawn what the presses
// before it asked for (a dialog takes every pending event in one batch).
inline void pushPressLater(int button, Uint32 ms) {
    SDL_AddTimer(ms, [](Uint32, void *param) -> Uint32 {
        pushPress((int)(intptr_t)param);
        return 0;
    }, (void *)(intptr_t)button);
}

// The next pending event's button when it is a press, else -1 (also when none is pending).
inline int nextPendingPress() {
    SDL_Event event;
    if (!SDL_PollEvent(&event) || event.type != SDL_JOYBUTTONDOWN) return -1;
    return event.jbutton.button;
}

inline Uint16 screenColour(Uint8 r, Uint8 g, Uint8 b) { return (Uint16)SDL_MapRGB(gScreen->format, r, g, b); }
inline Uint16 screenColour(const SDL_Color &colour) { return screenColour(colour.r, colour.g, colour.b); }

// The modal dialogs' buttons are 80x20 at y 130, Yes (or Ok) at x 30 and No at x 120;
// the selected one is outlined in bright green.
const int DIALOG_YES_X = 30;
const int DIALOG_NO_X = 120;
inline bool dialogButtonOutlined(SDL_Surface *picture, int buttonX) {
    if (!picture) return false;
    auto bright = [picture](int x, int y) { return pixelAt(picture, x, y) == screenColour(gColorBrightGreen); };
    return bright(buttonX + 40, 130) && bright(buttonX + 40, 150) && bright(buttonX + 80, 140);
}

inline void setPixel(SDL_Surface *surface, int x, int y, Uint16 value) {
    *reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(surface->pixels) + y * surface->pitch + x * 2) = value;
}

inline void fillSurface(SDL_Surface *surface, Uint8 r, Uint8 g, Uint8 b) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
}

// A surface in the screen's format, filled with one colour.
inline SDL_Surface *makeSolidSurface(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_PixelFormat *format = gScreen->format;
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, format->BitsPerPixel, format->Rmask,
                                                format->Gmask, format->Bmask, format->Amask);
    fillSurface(surface, r, g, b);
    return surface;
}

// Something busy to draw a dialog over: coloured bands, a grid and a line of text, so that a
// screenshot shows what the panel darkens.
inline void drawTestPicture() {
    const Uint8 bands[][3] = {{200, 60, 60}, {220, 180, 40}, {60, 170, 80}, {60, 120, 210}, {170, 80, 200}};
    for (int i = 0; i < 5; i++) {
        SDL_Rect band = {(Sint16)(i * 64), 0, 64, SCREEN_HEIGHT};
        SDL_FillRect(gScreen, &band, SDL_MapRGB(gScreen->format, bands[i][0], bands[i][1], bands[i][2]));
    }
    for (int y = 0; y < SCREEN_HEIGHT; y += 20) {
        SDL_Rect line = {0, (Sint16)y, SCREEN_WIDTH, 1};
        SDL_FillRect(gScreen, &line, SDL_MapRGB(gScreen->format, 255, 255, 255));
    }
    if (gFontNeuropol) drawText("The picture under the dialog", 10, 30, gScreen, &gColorBlack, 0);
}

// True when exactly the pixels of the text, rendered in this font, have the colour at (x, y) of
// the target, and the pixels around the letters do not.
inline bool textDrawnAt(SDL_Surface *target, int x, int y, const char *text, int font, const SDL_Color &colour) {
    TTF_Font *handle = font == 0 ? gFontNeuropol : (font == 1 ? gFontArial11 : gFontArial12);
    SDL_Surface *rendered = TTF_RenderText_Solid(handle, text, colour);
    if (!rendered || rendered->format->BytesPerPixel != 1) {
        if (rendered) SDL_FreeSurface(rendered);
        return false;
    }
    Uint16 value = (Uint16)SDL_MapRGB(target->format, colour.r, colour.g, colour.b);
    int inked = 0;
    bool matches = true;
    for (int row = 0; row < rendered->h && matches; row++) {
        for (int column = 0; column < rendered->w; column++) {
            int tx = x + column, ty = y + row;
            if (tx < 0 || ty < 0 || tx >= target->w || ty >= target->h) continue;
            bool ink = static_cast<Uint8 *>(rendered->pixels)[row * rendered->pitch + column] != 0;
            if (ink) inked++;
            if (ink != (pixelAt(target, tx, ty) == value)) {
                matches = false;
                break;
            }
        }
    }
    SDL_FreeSurface(rendered);
    return matches && inked > 0;
}

// With TOLLMARSH_SCREENSHOT_DIR set, the screen is saved there as name.bmp to be looked at.
inline void saveScreenshotIfAsked(const char *name) {
    const char *dir = getenv("TOLLMARSH_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    std::string path = std::string(dir) + "/" + name + ".bmp";
    SDL_SaveBMP(gScreen, path.c_str());
}

// Writes a small image under the given name (any extension: the loader finds the type from the
// contents), its directories made as needed. Pixel (0, 0) is magenta.
inline void writeTestImage(const std::string &path, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    SDL_Surface *image = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, r, g, b));
    SDL_Rect corner = {0, 0, 1, 1};
    SDL_FillRect(image, &corner, SDL_MapRGB(image->format, 255, 0, 255));
    SDL_SaveBMP(image, path.c_str());
    SDL_FreeSurface(image);
}

// A short 16-bit mono PCM WAV of a quiet tone.
inline void writeTestWav(const std::string &path) {
    std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    const Uint32 rate = 44100, samples = 441;
    std::vector<Sint16> data(samples);
    for (Uint32 i = 0; i < samples; i++) data[i] = (Sint16)((i / 50) % 2 ? 2000 : -2000);
    Uint32 dataBytes = samples * 2;
    FILE *out = fopen(path.c_str(), "wb");
    if (!out) return;
    auto u32 = [&](Uint32 v) { Uint8 b[4] = {(Uint8)v, (Uint8)(v >> 8), (Uint8)(v >> 16), (Uint8)(v >> 24)}; fwrite(b, 1, 4, out); };
    auto u16 = [&](Uint16 v) { Uint8 b[2] = {(Uint8)v, (Uint8)(v >> 8)}; fwrite(b, 1, 2, out); };
    fwrite("RIFF", 1, 4, out);
    u32(36 + dataBytes);
    fwrite("WAVEfmt ", 1, 8, out);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    fwrite("data", 1, 4, out);
    u32(dataBytes);
    fwrite(data.data(), 2, samples, out);
    fclose(out);
}

// Checks every field a caller gives a floating text.
inline void expectFloatingText(const FloatingText *text, const char *words, int x, int y, Uint32 durationMs,
                               const SDL_Color *colour, int font) {
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(words, text->text);
    EXPECT_EQ(x, text->x);
    EXPECT_EQ(y, text->y);
    EXPECT_EQ(durationMs, text->durationMs);
    EXPECT_EQ(colour, text->colour);
    EXPECT_EQ(font, text->font);
}
