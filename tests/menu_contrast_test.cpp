// The left items' words against their buttons, measured on the screen the player sees with the
// game's own art: the selected item's lit text must be readable (WCAG 4.5:1 against the button
// face around it) and stand out more than every unselected item's. Each screen is also saved
// into the build tree (tests/main_menu.bmp, tests/level_map.bmp) to be looked at.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "menu_fixture.h"
#include "menus/two_column.h"

namespace {

const double WCAG_READABLE = 4.5;  // the contrast ratio of WCAG 2's level AA for normal text

// WCAG 2 relative luminance of a screen pixel, from the colour the screen shows for it.
double channelLinear(Uint8 value) {
    double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Uint16 pixel) {
    Uint8 r, g, b;
    SDL_GetRGB(pixel, gScreen->format, &r, &g, &b);
    return 0.2126 * channelLinear(r) + 0.7152 * channelLinear(g) + 0.0722 * channelLinear(b);
}

double contrastRatio(Uint16 a, Uint16 b) {
    double la = luminance(a), lb = luminance(b);
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

std::string describe(Uint16 pixel) {
    Uint8 r, g, b;
    SDL_GetRGB(pixel, gScreen->format, &r, &g, &b);
    char text[32];
    snprintf(text, sizeof text, "(%d,%d,%d)", r, g, b);
    return text;
}

// One left item as the picture shows it. The text is found as the pixels of the item's rectangle
// that differ from the background image under them (nothing else is drawn over the left column),
// the face as the pixels touching the text.
struct ItemContrast {
    int textPixels = 0;
    int inkPixels = 0;      // what the font draws for the item's word inside the rectangle
    int textColours = 0;    // distinct values among the text pixels
    Uint16 text = 0;        // the most common of them
    Uint16 face = 0;        // the most common value touching the text
    int textLikePixels = 0; // pixels of the rectangle outside the text with the text's value
    double ratio = 0;       // text against the face
    double worst = 0;       // text against the least contrasting pixel touching it
};

int inkInside(const char *word, int x, int y, const SDL_Rect &rect) {
    SDL_Surface *rendered = TTF_RenderText_Solid(gFontNeuropol, word, gColorDarkGreen);
    if (!rendered) return -1;
    int ink = 0;
    for (int row = 0; row < rendered->h; row++)
        for (int column = 0; column < rendered->w; column++) {
            int sx = x + column, sy = y + row;
            bool inside = sx >= rect.x && sx < rect.x + rect.w && sy >= rect.y && sy < rect.y + rect.h;
            if (inside && static_cast<Uint8 *>(rendered->pixels)[row * rendered->pitch + column] != 0) ink++;
        }
    SDL_FreeSurface(rendered);
    return ink;
}

ItemContrast measureItem(SDL_Surface *picture, const char *word, int item) {
    const SDL_Rect rect = leftItemRect(item);
    ItemContrast m;
    m.inkPixels = inkInside(word, LEFT_ITEM_X, gMenuItemY[item], rect);
    auto isText = [&](int x, int y) { return pixelAt(picture, x, y) != pixelAt(gMenuBackground, x, y); };
    auto inside = [&](int x, int y) { return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h; };
    std::map<Uint16, int> textValues, ringValues;
    for (int y = rect.y; y < rect.y + rect.h; y++)
        for (int x = rect.x; x < rect.x + rect.w; x++) {
            if (isText(x, y)) {
                m.textPixels++;
                textValues[(Uint16)pixelAt(picture, x, y)]++;
                continue;
            }
            bool touches = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    touches = touches || (inside(x + dx, y + dy) && isText(x + dx, y + dy));
            if (touches) ringValues[(Uint16)pixelAt(picture, x, y)]++;
        }
    if (textValues.empty() || ringValues.empty()) return m;
    auto mostCommon = [](const std::map<Uint16, int> &counts) {
        auto best = counts.begin();
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (it->second > best->second) best = it;
        return best->first;
    };
    m.textColours = (int)textValues.size();
    m.text = mostCommon(textValues);
    m.face = mostCommon(ringValues);
    m.ratio = contrastRatio(m.text, m.face);
    m.worst = m.ratio;
    for (const auto &value : ringValues) m.worst = std::min(m.worst, contrastRatio(m.text, value.first));
    for (int y = rect.y; y < rect.y + rect.h; y++)
        for (int x = rect.x; x < rect.x + rect.w; x++)
            m.textLikePixels += !isText(x, y) && pixelAt(picture, x, y) == m.text;
    return m;
}

// Saves the picture into the test program's build folder.
void keepPicture(SDL_Surface *picture, const char *name) {
    std::string path = std::string(TOLLMARSH_TEST_BINARY_DIR) + "/" + name + ".bmp";
    EXPECT_EQ(0, SDL_SaveBMP(picture, path.c_str())) << path;
}

// Checks the four items of a picture in which `selected` is lit, and prints what was measured.
void checkItems(SDL_Surface *picture, const char *const words[4], int selected, const char *screen) {
    ItemContrast items[4];
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(words[i]);
        items[i] = measureItem(picture, words[i], i);
        const ItemContrast &m = items[i];
        ASSERT_GT(m.textPixels, 0) << "no text found on the button";
        EXPECT_EQ(m.inkPixels, m.textPixels) << "pixels besides the text changed: the highlight painted the button";
        EXPECT_EQ(1, m.textColours) << "the text is drawn in one solid colour";
        EXPECT_EQ(0, m.textLikePixels) << "the button holds the text's colour " << describe(m.text);
        printf("%s, %s selected: %-8s text %s on face %s: %.2f:1 (worst pixel touching it %.2f:1)\n", screen,
               words[selected], words[i], describe(m.text).c_str(), describe(m.face).c_str(), m.ratio, m.worst);
    }
    const ItemContrast &lit = items[selected];
    EXPECT_EQ(screenColour(gColorBrightGreen), lit.text) << "the selected item is the one lit";
    EXPECT_GE(lit.ratio, WCAG_READABLE) << words[selected] << " selected";
    EXPECT_GE(lit.worst, WCAG_READABLE) << words[selected] << " selected: every face pixel touching the text";
    for (int i = 0; i < 4; i++) {
        if (i == selected) continue;
        EXPECT_NE(lit.text, items[i].text) << words[i];
        EXPECT_GT(lit.ratio, items[i].ratio) << words[selected] << " must stand out more than " << words[i];
    }
}

class MenuContrast : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The fixture keeps plain surfaces where the art is missing; this test is about the art.
        ASSERT_TRUE(std::filesystem::exists(std::string(TOLLMARSH_GAME_DIR) + "/textures/menu.png"))
            << "the game folder's art has not been built";
    }

    // Shots of the screen with each of its four left items selected in turn, then X.
    static void scriptEachItem(const std::string &screen) {
        for (int item = 0; item < 4; item++) {
            if (item > 0) scriptTap(BUTTON_DOWN);
            scriptShot(screen + "_" + std::to_string(item));
        }
        scriptTap(BUTTON_X);
    }

    // Checks those shots; the first is kept in the build folder under the screen's name.
    static void checkEachItem(const std::string &screen, const char *const words[4]) {
        for (int item = 0; item < 4; item++) {
            SDL_Surface *picture = scriptPicture(screen + "_" + std::to_string(item));
            ASSERT_NE(nullptr, picture) << item;
            if (item == 0) keepPicture(picture, screen.c_str());
            checkItems(picture, words, item, screen.c_str());
        }
    }
};

TEST_F(MenuContrast, MainMenuSelectedItemIsTheEasiestToRead) {
    const char *const words[4] = {"New", "Load", "Options", "Exit"};
    scriptEachItem("main_menu");
    EXPECT_EQ(4, mainMenu());
    checkEachItem("main_menu", words);
}

TEST_F(MenuContrast, LevelMapSelectedItemIsTheEasiestToRead) {
    const char *const words[4] = {"Travel", "Upgrade", "Save", "Back"};
    gProfile.campaignMode = 1;
    gMainCampaign.unlocked = 8;
    snprintf(gProfile.name, sizeof gProfile.name, "KIT");
    scriptEachItem("level_map");
    EXPECT_EQ(1, levelMapMenu());
    checkEachItem("level_map", words);
}

}  // namespace
