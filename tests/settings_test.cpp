// The settings file: defaults, the token reader's stop rules, and the ten-line form written back.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "shell/settings.h"
#include "test_support.h"

namespace {

// One row per file form: the file written before loading, the four fields expected afterwards and
// the exact text loadSettings must print.
struct SettingsCase {
    const char *name;
    std::string file;  // contents of config.txt; "<none>" for no file
    int sdlType, debug, frameCap, frameRate;
    const char *console;  // expected console output
};

// Every key in the order saveSettings writes them, with SDL, Debug and Frame_Cap off their
// defaults (1, 1 and 0, as the NoFile row shows) so a full read is visible; only the FPS value
// varies.
std::string allTen(const char *fps) {
    return std::string("SDL: 0\nDebug: 2\nFrame_Cap: 1\nShow_Fps: 0\nAi: 0\nDraw: 0\nCollision: 1\nCheat: 0\n"
                       "Difficulty: 1\nFPS: ") + fps + "\n";
}

class SettingsFile : public ::testing::TestWithParam<SettingsCase> {};

// Each case runs in its own TempDir, so no file from another case is read, and stdout is captured
// around loadSettings alone so the message compare is exact.
TEST_P(SettingsFile, ReadsWhatTheFileHoldsAndStopsAtTheFirstBadKey) {
    const SettingsCase &c = GetParam();
    TempDir dir;
    if (c.file != "<none>") writeFile(SETTINGS_FILE, c.file);
    testing::internal::CaptureStdout();
    loadSettings();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console);
    EXPECT_EQ(gSettings.sdlType, c.sdlType);
    EXPECT_EQ(gSettings.debug, c.debug);
    EXPECT_EQ(gSettings.frameCap, c.frameCap);
    EXPECT_EQ(gSettings.frameRate, c.frameRate);
    // Fields the file never holds always start from their defaults.
    EXPECT_EQ(gSettings.volume, 40);
    EXPECT_EQ(gSettings.soundOn, 1);
    EXPECT_EQ(gSettings.searchType, 1);
    EXPECT_EQ(gSettings.campaignMode, 1);
}

// A bad key stops the read: values read before it stay and later fields keep their defaults. A bad
// value is not reported itself: its field keeps the default and the next key read takes that
// token, so "SDL: x" reports Debug with "x". Tokens split on any whitespace, so keys and values
// may sit on separate lines. An FPS of 0 or below keeps 60, and text after the tenth value is
// never read.
const SettingsCase SETTINGS_CASES[] = {
    {"NoFile", "<none>", 1, 1, 0, 60, ""},
    {"EmptyFile", "", 1, 1, 0, 60, "Could not read SDL: marker, \n"},
    {"AllTen", allTen("30"), 0, 2, 1, 30, ""},
    {"KeysOnSeparateLinesFromValues", "SDL:\n0\nDebug:\n\n3\n", 0, 3, 0, 60, "Could not read Frame_Cap: marker, \n"},
    {"MisspeltSecondKey", "SDL: 0\nDebugg: 3\nFrame_Cap: 1\n", 0, 1, 0, 60, "Could not read Debug: marker, Debugg:\n"},
    {"LowerCaseKey", "sdl: 0\n", 1, 1, 0, 60, "Could not read SDL: marker, sdl:\n"},
    {"ValueNotANumber", "SDL: x Debug: 2\n", 1, 1, 0, 60, "Could not read Debug: marker, x\n"},
    {"ValueOutOfRange", "SDL: 99999999999 Debug: 2\n", 1, 1, 0, 60, "Could not read Debug: marker, 99999999999\n"},
    {"FrameRateZero", allTen("0"), 0, 2, 1, 60, ""},
    {"FrameRateNegative", allTen("-5"), 0, 2, 1, 60, ""},
    {"TrailingTextIgnored", allTen("45") + "garbage 12\n", 0, 2, 1, 45, ""},
};

// The case name becomes the test name, e.g. Cases/SettingsFile.AllTen.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsFile, ::testing::ValuesIn(SETTINGS_CASES),
                         [](const auto &info) { return std::string(info.param.name); });

// The message shows 254 of the 5000 characters, so the token reader keeps at most 254 of them;
// sdlType keeps its default of 1.
TEST(SettingsFileTokens, AnOverlongKeyIsReadWithoutOverrunAndCutInTheMessage) {
    TempDir dir;
    writeFile(SETTINGS_FILE, std::string(5000, 'K') + " 1\n");
    testing::internal::CaptureStdout();
    loadSettings();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Could not read SDL: marker, " + std::string(254, 'K') + "\n");
    EXPECT_EQ(gSettings.sdlType, 1);
}

TEST(SettingsFileWrite, WritesTheTenLinesInOrderAndReadsThemBack) {
    TempDir dir;
    // With no file in the fresh TempDir loadSettings gives defaults, so the written file shows
    // them for the untouched keys: Debug 1, Frame_Cap 0, Show_Fps 1, Difficulty 0.
    loadSettings();
    gSettings.sdlType = 0;
    gSettings.cheat = 0;
    gSettings.frameRate = 20;
    gSettings.volume = 77;  // not part of the file
    saveSettings();
    EXPECT_EQ(readFile(SETTINGS_FILE),
              "SDL: 0\nDebug: 1\nFrame_Cap: 0\nShow_Fps: 1\nAi: 0\nDraw: 0\nCollision: 1\nCheat: 0\n"
              "Difficulty: 0\nFPS: 20\n");
    testing::internal::CaptureStdout();
    // Reading the written file back prints nothing and returns the three changed values.
    loadSettings();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(gSettings.sdlType, 0);
    EXPECT_EQ(gSettings.cheat, 0);
    EXPECT_EQ(gSettings.frameRate, 20);
    EXPECT_EQ(gSettings.volume, 40);
}

}  // namespace
