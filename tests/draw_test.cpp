// Lines of brush squares, outlines and text, checked pixel by pixel on small surfaces.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/camera.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "test_support.h"
#include "units/unit.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Every lit pixel of the surface, row by row.
Points litPixels(SDL_Surface *surface) {
    Points lit;
    for (int y = 0; y < surface->h; y++)
        for (int x = 0; x < surface->w; x++)
            if (pixelAt(surface, x, y)) lit.push_back({x, y});
    return lit;
}

Points squares(const Points &corners, int size) {
    std::set<std::pair<int, int>> all;
    for (auto [cx, cy] : corners)
        for (int y = cy; y < cy + size; y++)
            for (int x = cx; x < cx + size; x++) all.insert({x, y});
    Points sorted(all.begin(), all.end());
    std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    return sorted;
}

Points drawn(int x0, int y0, int x1, int y1, int size, int mode, int w = 400, int h = 300) {
    SDL_Surface *target = makeScreenSurface(w, h);
    drawLine(x0, y0, x1, y1, size, mode, &gColorWhite, target);
    Points lit = litPixels(target);
    SDL_FreeSurface(target);
    return lit;
}

TEST(DrawLine, PlotsTheListedPoints) {
    EXPECT_TRUE(drawn(5, 5, 5, 5, 1, 1).empty());
    // Column 0 of an x-major line and the end point are never plotted.
    EXPECT_EQ(drawn(0, 5, 5, 5, 1, 1), (Points{{1, 5}, {2, 5}, {3, 5}, {4, 5}}));
    Points vertical;
    for (int y = 1; y <= 9; y++) vertical.push_back({5, y});
    EXPECT_EQ(drawn(5, 0, 5, 10, 1, 1), vertical);
    // A 45-degree line is y-major and first moves across on its second point.
    Points diagonal = {{10, 10}, {10, 11}};
    for (int i = 1; i <= 8; i++) diagonal.push_back({10 + i, 11 + i});
    EXPECT_EQ(drawn(10, 10, 20, 20, 1, 1), diagonal);
}

TEST(DrawLine, ThickLinesStepByTheBrush) {
    Points corners;
    for (int x = 10; x <= 28; x += 3) corners.push_back({x, 10});
    EXPECT_EQ(drawn(10, 10, 30, 10, 3, 0), squares(corners, 3));
    EXPECT_EQ(drawn(10, 10, 31, 10, 3, 0), squares(corners, 3));
}

// Level and upright lines are drawn in one fill: the same pixels as a square at every point the
// line's rules give, whatever the size, the stepping, the direction and the screen's edges.
TEST(DrawLine, LevelAndUprightLinesPaintTheSquaresOfTheirPoints) {
    struct Line {
        int x0, y0, x1, y1;
    };
    const Line lines[] = {{10, 10, 30, 10}, {30, 10, 10, 10}, {-7, 50, 335, 50}, {340, 60, -20, 60},
                          {0, 0, 319, 0},   {5, -9, 5, 250},  {5, 250, 5, -9},   {319, 3, 319, 239},
                          {12, 40, 12, 41}, {-30, 5, 2, 5},   {0, 100, 1, 100}};
    for (const Line &l : lines)
        for (int size : {1, 2, 3, 5})
            for (int mode : {0, 1}) {
                SCOPED_TRACE(testing::Message() << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1 << " size "
                                                << size << " mode " << mode);
                // The points by the rules: the major coordinate advances by the step from the start,
                // the end is left out, and only a major coordinate inside the screen is painted.
                int step = mode > 0 ? 1 : size;
                bool level = l.y0 == l.y1;
                int from = level ? l.x0 : l.y0, to = level ? l.x1 : l.y1, limit = level ? 320 : 240;
                int dir = (to > from) - (to < from);
                int count = (abs(to - from) + step - 1) / step;
                Points corners;
                for (int n = 0; n < count; n++) {
                    int at = from + n * dir * step;
                    if (at > 0 && at < limit) corners.push_back(level ? std::pair{at, l.y0} : std::pair{l.x0, at});
                }
                Points expected;
                for (auto point : squares(corners, size))
                    if (point.first >= 0 && point.first < 400 && point.second >= 0 && point.second < 300)
                        expected.push_back(point);
                EXPECT_EQ(drawn(l.x0, l.y0, l.x1, l.y1, size, mode), expected);
            }
}

TEST(DrawLine, ShallowLineFromTheOrigin) {
    Points lit = drawn(0, 0, 100, 50, 1, 1);
    ASSERT_EQ(lit.size(), 99u);
    Points start(lit.begin(), lit.begin() + 4);
    std::sort(start.begin(), start.end());
    EXPECT_EQ(start, (Points{{1, 0}, {2, 0}, {3, 1}, {4, 1}}));
    EXPECT_EQ(std::find(lit.begin(), lit.end(), std::make_pair(99, 49)) != lit.end(), true);
    EXPECT_EQ(std::find(lit.begin(), lit.end(), std::make_pair(100, 50)) != lit.end(), false);
}

TEST(DrawLine, ClipsAtTheScreenSizeWhateverTheTarget) {
    // x-major points at x >= 320 and y-major points at y >= 240 are skipped on a larger target.
    Points horizontal = drawn(310, 5, 340, 5, 1, 1);
    EXPECT_EQ(horizontal.back(), std::make_pair(319, 5));
    EXPECT_EQ(horizontal.size(), 10u);
    Points vertical = drawn(5, 230, 5, 260, 1, 1);
    EXPECT_EQ(vertical.back(), std::make_pair(5, 239));
}

TEST(DrawRectOutline, VolumeBoxCorners) {
    openTestScreen();
    SDL_FillRect(gScreen, nullptr, 0);
    drawRectOutline(0, 198, 74, 18, 1, &gColorBrightGreen);
    // The left side tests only y, so it stands at x 0; the top and bottom start at x 1.
    EXPECT_NE(pixelAt(gScreen, 0, 198), 0u);
    EXPECT_NE(pixelAt(gScreen, 0, 215), 0u);
    EXPECT_EQ(pixelAt(gScreen, 0, 216), 0u);  // the bottom side starts at x 1, the left side ends at 215
    EXPECT_NE(pixelAt(gScreen, 1, 198), 0u);
    EXPECT_NE(pixelAt(gScreen, 74, 198), 0u);  // the right side's first point
    EXPECT_EQ(pixelAt(gScreen, 75, 198), 0u);
    // The bottom side is longer by the brush, so it reaches the bottom-right corner.
    EXPECT_NE(pixelAt(gScreen, 1, 216), 0u);
    EXPECT_NE(pixelAt(gScreen, 74, 216), 0u);
    EXPECT_EQ(pixelAt(gScreen, 75, 216), 0u);
    EXPECT_NE(pixelAt(gScreen, 74, 215), 0u);
}

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        openTestScreen();
        openTestFonts();
        ASSERT_NE(gFontArial11, nullptr);
    }
    std::vector<unsigned> render(const std::function<void(SDL_Surface *)> &draw) {
        SDL_Surface *target = makeScreenSurface(3000, 20);
        draw(target);
        std::vector<unsigned> pixels;
        for (int y = 0; y < target->h; y++)
            for (int x = 0; x < target->w; x++) pixels.push_back(pixelAt(target, x, y));
        SDL_FreeSurface(target);
        return pixels;
    }
};

TEST_F(Text, FormatsOneValue) {
    int forty = 40;
    auto formatted = render([&](SDL_Surface *t) { drawTextf("Volume %d", &forty, nullptr, nullptr, 0, 0, t, &gColorWhite, FONT_ARIAL_11); });
    auto plain = render([&](SDL_Surface *t) { drawText("Volume 40", 0, 0, t, &gColorWhite, FONT_ARIAL_11); });
    EXPECT_EQ(formatted, plain);
    float half = 0.5f;
    auto withFloat = render([&](SDL_Surface *t) { drawTextf("%.1f", nullptr, &half, nullptr, 0, 0, t, &gColorWhite, FONT_ARIAL_11); });
    EXPECT_EQ(withFloat, render([&](SDL_Surface *t) { drawText("0.5", 0, 0, t, &gColorWhite, FONT_ARIAL_11); }));
    auto withString = render([&](SDL_Surface *t) { drawTextf("Loading %s ...", nullptr, nullptr, "Tutorial", 0, 0, t, &gColorWhite, FONT_ARIAL_11); });
    EXPECT_EQ(withString, render([&](SDL_Surface *t) { drawText("Loading Tutorial ...", 0, 0, t, &gColorWhite, FONT_ARIAL_11); }));
}

TEST_F(Text, WithoutAValueTheFormatIsDrawnAsItIs) {
    auto literal = render([&](SDL_Surface *t) { drawTextf("100% done", nullptr, nullptr, nullptr, 0, 0, t, &gColorWhite, FONT_ARIAL_11); });
    auto plain = render([&](SDL_Surface *t) { drawText("100% done", 0, 0, t, &gColorWhite, FONT_ARIAL_11); });
    EXPECT_EQ(literal, plain);
}

TEST_F(Text, FormattedTextIsCutAt253Characters) {
    std::string longName(300, 'W');
    auto cut = render([&](SDL_Surface *t) { drawTextf("%s", nullptr, nullptr, longName.c_str(), 0, 0, t, &gColorWhite, FONT_ARIAL_11); });
    auto expected = render([&](SDL_Surface *t) { drawText(longName.substr(0, 253).c_str(), 0, 0, t, &gColorWhite, FONT_ARIAL_11); });
    EXPECT_EQ(cut, expected);
}

TEST_F(Text, EmptyTextDrawsNothing) {
    auto pixels = render([&](SDL_Surface *t) { EXPECT_EQ(drawText("", 0, 0, t, &gColorWhite, FONT_ARIAL_11), 0); });
    for (unsigned p : pixels) ASSERT_EQ(p, 0u);
}

TEST_F(Text, AnInvalidFontEndsTheProgramThroughShutdown) {
    TempDir dir;  // shutdown writes the settings file
    EXPECT_EXIT(drawText("x", 0, 0, gScreen, &gColorWhite, 3), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(drawText("x", 0, 0, gScreen, &gColorWhite, -1), ::testing::ExitedWithCode(1), "");
}

TEST_F(Text, AFailedTextLeavesOnlyTheShutdownLinesOnStandardOutput) {
    TempDir dir;
    // The reason goes to the error stream; the console shows the shutdown and nothing else.
    EXPECT_EXIT(
        {
            if (!freopen("console.txt", "w", stdout)) exit(2);
            drawText("x", 0, 0, gScreen, &gColorWhite, 3);
        },
        ::testing::ExitedWithCode(1), "Invalid font 3");
    EXPECT_EQ(readFile("console.txt"),
              "Shutting down\nsaving options\nFreeing images\nClosing joystick\nClosing font\nQuitting SDL\n"
              "Shutdown complete\n");
}

// What drawText draws when nothing is kept: the text rendered now and blitted.
std::vector<unsigned> freshlyRendered(const char *text, TTF_Font *font, const SDL_Color &colour) {
    SDL_Surface *target = makeScreenSurface(3000, 20);
    SDL_Surface *rendered = TTF_RenderText_Solid(font, text, colour);
    SDL_Rect where = {0, 0, 0, 0};
    SDL_BlitSurface(rendered, nullptr, target, &where);
    SDL_FreeSurface(rendered);
    std::vector<unsigned> pixels;
    for (int y = 0; y < target->h; y++)
        for (int x = 0; x < target->w; x++) pixels.push_back(pixelAt(target, x, y));
    SDL_FreeSurface(target);
    return pixels;
}

// Texts drawn again come out as a fresh render would make them: the same text in another colour
// or font is its own text, more texts than are kept push the oldest out, and long texts, which are
// never kept, still draw.
TEST_F(Text, RedrawnTextsMatchAFreshRender) {
    freeTextCache();
    struct Case {
        std::string text;
        int font;
        SDL_Color colour;
    };
    std::vector<Case> cases = {
        {"1234", FONT_ARIAL_11, gColorWhite},
        {"1234", FONT_ARIAL_11, gColorRed},
        {"1234", FONT_NEUROPOL_12, gColorWhite},
        {"1234", FONT_ARIAL_12, gColorWhite},
        {"12345", FONT_ARIAL_11, gColorWhite},
        {std::string(100, 'x'), FONT_ARIAL_11, gColorWhite},
    };
    for (int i = 0; i < 150; i++) cases.push_back({"+" + std::to_string(i * 7), FONT_ARIAL_11, gColorBrightGreen});
    TTF_Font *fonts[] = {gFontNeuropol, gFontArial11, gFontArial12};
    for (int pass = 0; pass < 3; pass++) {
        for (size_t i = 0; i < cases.size(); i += (pass == 2 ? 13 : 1)) {
            const Case &c = cases[i];
            SCOPED_TRACE(c.text + " pass " + std::to_string(pass));
            auto drawnNow = render([&](SDL_Surface *t) { drawText(c.text.c_str(), 0, 0, t, &c.colour, c.font); });
            ASSERT_EQ(freshlyRendered(c.text.c_str(), fonts[c.font], c.colour), drawnNow);
        }
    }
    freeTextCache();
    auto again = render([&](SDL_Surface *t) { drawText("1234", 0, 0, t, &gColorRed, FONT_ARIAL_11); });
    EXPECT_EQ(freshlyRendered("1234", gFontArial11, gColorRed), again);
}

TEST(DrawDebugCircle, DotsAroundThePlayersTankThroughTheCamera) {
    SDL_Surface *screen = openTestScreen();
    SDL_Rect savedCamera = gCamera;
    Unit *tank = static_cast<Unit *>(calloc(1, sizeof(Unit)));
    tank->rect = {170, 130, 20, 20};
    gCamera = {20, 30, 320, 240};
    Uint32 dot = SDL_MapRGB(screen->format, 0, 20, 0);

    SDL_FillRect(screen, nullptr, 0);
    drawDebugCircle(0.5f);
    EXPECT_EQ(0u, litPixels(screen).size()) << "no tank, no circle";

    gPlayer = tank;
    drawDebugCircle(0.5f);
    // A radius of 0.5 spans 57 px around the tank's corner, at (150, 100) on the screen; the
    // points run counter-clockwise from the right.
    const std::pair<int, int> quarters[] = {{207, 100}, {150, 42}, {92, 99}, {149, 157}};
    for (auto [x, y] : quarters) EXPECT_EQ(dot, pixelAt(screen, x, y)) << x << ", " << y;
    EXPECT_EQ(0u, pixelAt(screen, 150, 100));
    size_t lit = litPixels(screen).size();
    EXPECT_GT(lit, 300u);
    EXPECT_LE(lit, 360u);

    // Points off the screen are left out, whatever the radius.
    SDL_FillRect(screen, nullptr, 0);
    drawDebugCircle(1e30f);
    drawDebugCircle(NAN);
    EXPECT_EQ(0u, litPixels(screen).size());

    gPlayer = nullptr;
    free(tank);
    gCamera = savedCamera;
}

}  // namespace
