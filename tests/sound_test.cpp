// The per-frame sound queue, the mixer scaling, the mute switch and the sound table.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/clock.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "test_support.h"

namespace {

// Queue tests only compare chunk pointers; nothing is played.
Mix_Chunk *fakeChunk(uintptr_t n) { return reinterpret_cast<Mix_Chunk *>(n * 64); }

// Walks gSoundQueue from the head through next and returns each entry's chunk and count in list
// order, so one vector compare checks both order and counts.
std::vector<std::pair<Mix_Chunk *, int>> queueContents() {
    std::vector<std::pair<Mix_Chunk *, int>> entries;
    for (SoundQueueEntry *e = gSoundQueue; e; e = e->next) entries.push_back({e->chunk, e->count});
    return entries;
}

// gSoundQueue is global and outlives each test, so the queue tests drain it with
// popSoundQueueEntry before and after use.
void emptyQueue() {
    while (gSoundQueue) popSoundQueueEntry(&gSoundQueue);
}

// The fourth argument of queueSound is the per-frame limit: three requests for a with limit 1
// leave one entry with count 1, and five for b with limit 3 leave count 3, each repeat raising the
// existing entry instead of adding another.
TEST(SoundQueue, CountsEachChunkUpToItsLimitPerFrame) {
    emptyQueue();
    Mix_Chunk *a = fakeChunk(1), *b = fakeChunk(2);
    for (int i = 0; i < 3; i++) queueSound(a, -1, 0, 1);
    EXPECT_EQ(queueContents(), (std::vector<std::pair<Mix_Chunk *, int>>{{a, 1}}));
    for (int i = 0; i < 5; i++) queueSound(b, -1, 0, 3);
    // Newest first: the sound asked for first in a frame is started last.
    EXPECT_EQ(queueContents(), (std::vector<std::pair<Mix_Chunk *, int>>{{b, 3}, {a, 1}}));
    // The queue is doubly linked: the head has no prev and the second entry points back to it.
    EXPECT_EQ(gSoundQueue->prev, nullptr);
    EXPECT_EQ(gSoundQueue->next->prev, gSoundQueue);
    // A limit of 0 still starts the chunk once.
    Mix_Chunk *c = fakeChunk(3);
    queueSound(c, -1, 0, 0);
    queueSound(c, -1, 0, 0);
    // findQueuedSound looks the entry up by its chunk pointer.
    EXPECT_EQ(findQueuedSound(c)->count, 1);
    emptyQueue();
    EXPECT_EQ(gSoundQueue, nullptr);
}

// Each pair is a volume and its expected mixer level; the results match volume * 128 / 100 in
// integer arithmetic, e.g. 40 gives 5120 / 100 = 51, 99 gives 126, 39 gives 49, and 100 reaches
// 128.
TEST(Volume, MixerScalingTruncates) {
    const int table[][2] = {{40, 51}, {100, 128}, {99, 126}, {1, 1}, {0, 0}, {50, 64}, {41, 52}, {39, 49}};
    for (auto [volume, mixer] : table) EXPECT_EQ(mixerVolumeFor(volume), mixer) << "volume " << volume;
}

// Muting keeps the old volume in savedVolume and sets volume to 0; each toggle raises
// volumeShowRequest, which the test clears in between to see it set again.
TEST(Volume, MuteKeepsTheVolumeAndRestoresIt) {
    gSettings.volume = 40;
    gSettings.soundOn = 1;
    gSettings.volumeShowRequest = 0;
    toggleMute();
    EXPECT_EQ(gSettings.soundOn, 0);
    EXPECT_EQ(gSettings.volume, 0);
    EXPECT_EQ(gSettings.savedVolume, 40);
    EXPECT_EQ(gSettings.volumeShowRequest, 1);
    gSettings.volume = 3;  // stepped while muted: unmuting still restores the saved value
    gSettings.volumeShowRequest = 0;
    toggleMute();
    EXPECT_EQ(gSettings.soundOn, 1);
    EXPECT_EQ(gSettings.volume, 40);
    EXPECT_EQ(gSettings.volumeShowRequest, 1);
}

// changeVolume clamps the sum into 0..100 (98 + 5 gives 100, 100 - 150 gives 0); setVolume(101)
// leaves the volume at 0, while 64 is taken as given.
TEST(Volume, NoCallerStepsClampAndCheck) {
    gSettings.volume = 98;
    changeVolume(5);
    EXPECT_EQ(gSettings.volume, 100);
    changeVolume(-150);
    EXPECT_EQ(gSettings.volume, 0);
    setVolume(101);
    EXPECT_EQ(gSettings.volume, 0);
    setVolume(64);
    EXPECT_EQ(gSettings.volume, 64);
}

// The list helpers work on SoundQueueEntry nodes through their item pointer. insertListNodeSorted
// compares the int at the start of each item and puts an equal key before the existing one, so the
// second 7 lands ahead of the first.
TEST(ListHelpers, SortedInsertOrdersByTheItemsFirstInt) {
    int three = 3, seven = 7, five = 5, otherSeven = 7, nine = 9;
    SoundQueueEntry *head = nullptr;
    appendListNodeReturningNode(&head, &three, 0);
    appendListNodeReturningNode(&head, &seven, 1);
    insertListNodeSorted(&head, &five, 2);
    SoundQueueEntry *newSeven = insertListNodeSorted(&head, &otherSeven, 3);
    insertListNodeSorted(&head, &nine, 4);
    std::vector<int *> order;
    for (SoundQueueEntry *n = head; n; n = n->next) order.push_back(static_cast<int *>(n->item));
    EXPECT_EQ(order, (std::vector<int *>{&three, &five, &otherSeven, &seven, &nine}));
    // unlinkListNode only takes the node out of the list; freeing it is left to the caller.
    unlinkListNode(&head, newSeven);
    free(newSeven);
    // popListItem removes the head and returns its item, leaving the next node as head with a
    // cleared prev; on an empty list it returns null.
    EXPECT_EQ(popListItem(&head), &three);
    EXPECT_EQ(head->prev, nullptr);
    freeListNodes(&head);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(popListItem(&head), nullptr);
}

// A short silent WAV, 44100 Hz mono 16-bit.
void writeWav(const std::string &name) {
    // PCM WAV layout, little-endian: 441 samples of 2 bytes give 882 data bytes, the RIFF size is
    // 36 header bytes plus the data, and the fmt chunk gives format 1, one channel, 44100 Hz,
    // 88200 bytes per second (44100 × 2), block align 2 and 16 bits.
    const uint32_t samples = 441, dataBytes = samples * 2;
    std::string wav = "RIFF";
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) wav += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { wav += char(v & 0xFF); wav += char(v >> 8); };
    u32(36 + dataBytes);
    wav += "WAVEfmt ";
    u32(16); u16(1); u16(1); u32(44100); u32(88200); u16(2); u16(16);
    wav += "data";
    u32(dataBytes);
    wav += std::string(dataBytes, '\0');
    writeFile(name, wav);
}

// Loading needs an open mixer and the sound table is global, so SetUp empties it before each test
// and TearDown frees what the test loaded.
class SoundTable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 256), 0);
        freeSounds();
    }
    void TearDown() override {
        freeSounds();
        Mix_CloseAudio();
    }
};

TEST_F(SoundTable, MissingFileIsNotRegistered) {
    TempDir dir;
    // A file that does not load returns null and leaves gSoundCount unchanged.
    EXPECT_EQ(loadSound("sounds/none.wav"), nullptr);
    EXPECT_EQ(gSoundCount, 0);
}

TEST_F(SoundTable, RegistersSevenAndFreesThemAll) {
    TempDir dir;
    writeWav("a.wav");
    std::vector<Mix_Chunk *> chunks;
    // Each loaded chunk is stored at index gSoundCount, so the table keeps load order.
    for (int i = 0; i < 6; i++) chunks.push_back(loadSound("a.wav"));
    EXPECT_EQ(gSoundCount, 6);
    for (int i = 0; i < 6; i++) EXPECT_EQ(gSounds[i], chunks[i]);
    Mix_Chunk *seventh = loadSound("a.wav");
    EXPECT_EQ(gSoundCount, 7);
    EXPECT_EQ(gSounds[6], seventh);
    freeSounds();
    EXPECT_EQ(gSoundCount, 0);
}

// Seven sounds fill the table; the eighth comes back loaded but is not stored.
TEST_F(SoundTable, AnEighthSoundIsReportedAndReturnedUnregistered) {
    TempDir dir;
    writeWav("a.wav");
    for (int i = 0; i < 7; i++) loadSound("a.wav");
    // The report is a modal message that waits for B.
    SDL_Event press = {};
    press.type = SDL_JOYBUTTONDOWN;
    press.jbutton.type = SDL_JOYBUTTONDOWN;
    press.jbutton.button = 13;
    // The button event is queued before the call so that the message's wait finds it and returns
    // at once.
    SDL_PushEvent(&press);
    testing::internal::CaptureStdout();
    Mix_Chunk *eighth = loadSound("a.wav");
    // The message text is captured only to keep it out of the test output.
    testing::internal::GetCapturedStdout();
    EXPECT_NE(eighth, nullptr);
    EXPECT_EQ(gSoundCount, 7);
    // The table does not hold the eighth chunk, so the test frees it itself.
    Mix_FreeChunk(eighth);
}

}  // namespace

namespace {

// The volume buttons are polled, not read from events; the test holds keys by writing SDL's
// key state array, which the console layer reads.
class VolumeButtons : public ::testing::Test {
protected:
    // Points into SDL's key state array; an entry set to 1 reads as a held key until it is
    // cleared.
    Uint8 *keys = nullptr;
    void SetUp() override {
        openTestScreen();
        openTestFonts();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 256), 0);
        keys = SDL_GetKeyState(nullptr);
        gSettings.soundOn = 1;
        gSettings.volumeShowRequest = 0;
        gLevelLoaded = 1;
        gPausedTime = 0;
    }
    void TearDown() override {
        // The key array outlives the test, so every key a test may hold is released here.
        keys[SDLK_e] = keys[SDLK_PAGEUP] = keys[SDLK_PAGEDOWN] = 0;
        gLevelLoaded = 0;
        Mix_CloseAudio();
    }
};

// Only with the key the test holds as R (SDLK_e) does VOL+ step. Each accepted press adds 50 ms to
// gPausedTime and sets the mixer from mixerVolumeFor (41 gives 52); at 100 the step is clamped yet
// still waits, taking gPausedTime to 100.
TEST_F(VolumeButtons, StepOnlyWithRAndClampAtTheTop) {
    gSettings.volume = 40;
    keys[SDLK_PAGEUP] = 1;
    pollVolumeButtons();  // VOL+ without R changes nothing
    EXPECT_EQ(gSettings.volume, 40);
    EXPECT_EQ(gPausedTime, 0u);
    keys[SDLK_e] = 1;
    pollVolumeButtons();
    EXPECT_EQ(gSettings.volume, 41);
    EXPECT_EQ(Mix_Volume(-1, -1), 52);
    EXPECT_EQ(gPausedTime, 50u);  // the display's wait does not count as game time
    gSettings.volume = 100;
    pollVolumeButtons();
    EXPECT_EQ(gSettings.volume, 100);
    EXPECT_EQ(Mix_Volume(-1, -1), 128);
    EXPECT_EQ(gPausedTime, 100u);
}

// With R and both volume keys held, each poll toggles mute once and adds 1000 ms to gPausedTime;
// unlike a bare toggleMute, volumeShowRequest is 0 after the poll, and the mixer follows the
// volume (0 muted, 51 for the restored 40).
TEST_F(VolumeButtons, BothVolumeButtonsWithRToggleMute) {
    gSettings.volume = 40;
    keys[SDLK_e] = keys[SDLK_PAGEUP] = keys[SDLK_PAGEDOWN] = 1;
    pollVolumeButtons();
    EXPECT_EQ(gSettings.soundOn, 0);
    EXPECT_EQ(gSettings.volume, 0);
    EXPECT_EQ(gSettings.savedVolume, 40);
    EXPECT_EQ(Mix_Volume(-1, -1), 0);
    EXPECT_EQ(gSettings.volumeShowRequest, 0);
    EXPECT_EQ(gPausedTime, 1000u);
    pollVolumeButtons();
    EXPECT_EQ(gSettings.soundOn, 1);
    EXPECT_EQ(gSettings.volume, 40);
    EXPECT_EQ(Mix_Volume(-1, -1), 51);
    EXPECT_EQ(gPausedTime, 2000u);
}

}  // namespace
