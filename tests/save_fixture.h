// What the tests of the save and high-score files share: the message a call shows, the files of
// a folder as they stand, and running as a user that file permissions apply to.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "menus/screen_loop.h"
#include "screen_fixture.h"
#include "test_support.h"

// A test in a fresh working folder with an empty "save" folder, on the test screen that the
// messages are drawn on.
class SaveFolderTest : public ::testing::Test {
protected:
    std::unique_ptr<TempDir> dir;

    void SetUp() override {
        openScreenAndAudio();
        openTestFonts();
        flushEvents();
        gEvent = SDL_Event();
        dir = std::make_unique<TempDir>();
        mkdir("save", 0755);
    }
    void TearDown() override {
        flushEvents();
        dir.reset();
    }
};

// Runs the call with a B press queued for the one message it must show, and checks that the
// screen shows that text in the message box afterwards. A second B is queued as a witness: a
// call that showed two messages takes it.
template <typename Call>
void expectMessage(const char *text, Call call) {
    SDL_FillRect(gScreen, nullptr, 0);
    pushPress(BUTTON_B);
    pushPress(BUTTON_B);
    call();
    std::string shot = "message_";
    for (const char *c = text; *c && shot.size() < 40; c++) shot += isalnum((unsigned char)*c) ? *c : '_';
    saveScreenshotIfAsked(shot.c_str());
    EXPECT_TRUE(textDrawnAt(gScreen, 30, 105, text, FONT_NEUROPOL_12, gColorDarkGreen)) << "message: " << text;
    EXPECT_EQ(BUTTON_B, nextPendingPress()) << "more than one message for: " << text;
    EXPECT_EQ(-1, nextPendingPress());
}

// Runs the call with a B press queued and checks that nothing took it.
template <typename Call>
void expectNoMessage(Call call) {
    pushPress(BUTTON_B);
    call();
    EXPECT_EQ(BUTTON_B, nextPendingPress()) << "a message was shown";
    EXPECT_EQ(-1, nextPendingPress());
}

// Every entry under the folder with its contents ("<folder>" for a folder), to tell whether a
// call changed anything on disk.
inline std::map<std::string, std::string> folderContents(const std::string &folder) {
    std::map<std::string, std::string> contents;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::string path = it->path().string();
        contents[path] = it->is_directory() ? "<folder>" : readFile(path);
    }
    return contents;
}

// While alive, file permissions hold for this process even when the tests run as root: the
// effective user becomes nobody, and root comes back at the end. The current folder is opened
// to everyone first so that nobody can still work in it. As an ordinary user nothing changes.
class Unprivileged {
public:
    Unprivileged() {
        chmod(".", 0777);
        if (geteuid() == 0) switched_ = seteuid(NOBODY) == 0;
    }
    ~Unprivileged() {
        if (switched_ && seteuid(0) != 0) abort();
    }
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;

private:
    static const uid_t NOBODY = 65534;
    bool switched_ = false;
};
