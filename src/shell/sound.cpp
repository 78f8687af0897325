// Sound chunks, the end-of-frame sound queue, and the volume with its mute switch and display.
#include "shell/sound.h"

#include <cstdio>
#include <cstdlib>

#include "game/clock.h"
#include "menus/dialogs.h"
#include "platform/console.h"
#include "render/floating_text.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/ticks.h"

// Every chunk loadSound has kept, in load order; freeSounds frees them from the last back to the
// first.
Mix_Chunk *gSounds[MAX_SOUNDS];
int gSoundCount;
// Head is the most recently queued chunk, since entries are pushed at the front; playQueuedSounds
// empties it each frame.
SoundQueueEntry *gSoundQueue;

namespace {

const Uint32 VOLUME_STEP_WAIT_MS = 50;
const Uint32 VOLUME_MUTE_WAIT_MS = 1000;
// The mixer's full volume, so the settings' 0 to 100 scale maps onto 0 to 128.
const int MIXER_MAX = 128;
const int VOLUME_TEXT_X = 5;
const int VOLUME_TEXT_Y = 200;
const int VOLUME_TEXT_MS = 50;
const int VOLUME_TEXT_SIZE = 32;

// Music and every sound channel (-1 in Mix_Volume) always share one volume.
void setMixer(int mixerVolume) {
    Mix_VolumeMusic(mixerVolume);
    Mix_Volume(-1, mixerVolume);
}

// calloc leaves next and prev NULL, so a node not yet linked ends any walk.
SoundQueueEntry *allocateNode(void *item, int key) {
    SoundQueueEntry *node = static_cast<SoundQueueEntry *>(calloc(1, sizeof(SoundQueueEntry)));
    if (!node) return nullptr;
    node->item = item;
    node->key = key;
    return node;
}

}  // namespace

Mix_Chunk *loadSound(const char *path) {
    SDL_RWops *stream = SDL_RWFromFile(path, "rb");
    if (!stream) return nullptr;
    // With the second argument 1 the mixer closes the stream itself, whether or not the load
    // succeeds.
    Mix_Chunk *chunk = Mix_LoadWAV_RW(stream, 1);
    if (!chunk) return nullptr;
    // Past MAX_SOUNDS the chunk is still returned but not recorded here, so freeSounds does not
    // free it.
    if (gSoundCount <= MAX_SOUNDS - 1) gSounds[gSoundCount++] = chunk;
    else showModalMessage("Error called more than max sounds");
    return chunk;
}

void freeSounds() {
    // The named sounds are among these chunks: forgotten with them, so that nothing queues a freed
    // chunk for the mixer's thread to read (tests free the sounds between games; the game itself
    // only at shutdown).
    forgetNamedSounds();
    while (gSoundCount != 0) {
        gSoundCount--;
        Mix_FreeChunk(gSounds[gSoundCount]);
        gSounds[gSoundCount] = nullptr;
    }
}

// One entry per chunk per frame: a chunk queued five times in a frame with maxPerFrame 2 plays
// twice, since the first call pushes it with 1 and the second raises that to 2.
void queueSound(Mix_Chunk *chunk, int /*channel*/, int /*loops*/, unsigned maxPerFrame) {
    SoundQueueEntry *entry = findQueuedSound(chunk);
    if (entry) {
        if ((unsigned)entry->count < maxPerFrame) entry->count++;
        return;
    }
    pushSoundQueueEntry(&gSoundQueue, chunk, 1);
}

void playQueuedSounds() {
    while (gSoundQueue) {
        SoundQueueEntry *entry = gSoundQueue;
        // With no free channel the mixer drops the sound; nothing to do about it here.
        for (int i = 0; i < entry->count; i++) Mix_PlayChannelTimed(-1, entry->chunk, 0, -1);
        popSoundQueueEntry(&gSoundQueue);
    }
}

// The scale to mixer units truncates: the default volume 40 gives 40 / 100 * 128 = 51.2, so 51;
// 100 gives 128.
int mixerVolumeFor(int volume) { return (int)(float)(volume / 100.0 * (double)MIXER_MAX); }

void toggleMute() {
    // A mute keeps the volume aside and shows 0; unmuting restores it and resets the mixer from
    // it.
    gSettings.soundOn = (gSettings.soundOn + 1) % 2;
    if (gSettings.soundOn == 0) {
        gSettings.savedVolume = gSettings.volume;
        gSettings.volume = 0;
        setMixer(0);
    } else {
        gSettings.volume = gSettings.savedVolume;
        setMixer(mixerVolumeFor(gSettings.volume));
    }
    // Makes the next showVolumeLevel wait 1000 ms once instead of 50 ms.
    gSettings.volumeShowRequest = 1;
}

void pollVolumeButtons() {
    // The volume buttons count only while R is held; both at once toggle the mute rather than
    // stepping.
    if (!consoleButtonHeld(BUTTON_R)) return;
    int up = consoleButtonHeld(BUTTON_VOL_UP);
    int down = consoleButtonHeld(BUTTON_VOL_DOWN);
    if (up && down) {
        toggleMute();
        showVolumeLevel();
        return;
    }
    if (up) gSettings.volume += 1;
    else if (down) gSettings.volume -= 1;
    else return;
    if (gSettings.volume < 0) gSettings.volume = 0;
    if (gSettings.volume > VOLUME_MAX) gSettings.volume = VOLUME_MAX;
    // The display waits before the mixer is set, so each held step takes at least 50 ms.
    showVolumeLevel();
    setMixer(mixerVolumeFor(gSettings.volume));
}

void showVolumeLevel() {
    // A black box under the outline, so earlier text does not show through the new number.
    SDL_Rect box = {0, 198, 75, 18};
    SDL_FillRect(gScreen, &box, SDL_MapRGB(gScreen->format, 0, 0, 0));
    drawRectOutline(0, 198, 74, 18, 1, &gColorBrightGreen);
    if (gSettings.soundOn) drawTextf("Volume %d", &gSettings.volume, nullptr, nullptr, 5, 200, gScreen, &gColorDarkGreen, FONT_ARIAL_11);
    else drawText("Muted", 5, 200, gScreen, &gColorDarkGreen, FONT_ARIAL_11);
    presentScreen();
    // The wait counts as paused time so that the game clock stands still during it.
    if (gSettings.volumeShowRequest == 0) {
        sleepTicks(VOLUME_STEP_WAIT_MS);
        // Only while a level is loaded does the wait count as paused time; elsewhere no game clock
        // runs.
        if (gLevelLoaded) gPausedTime += VOLUME_STEP_WAIT_MS;
    } else if (gSettings.volumeShowRequest == 1) {
        sleepTicks(VOLUME_MUTE_WAIT_MS);
        if (gLevelLoaded) gPausedTime += VOLUME_MUTE_WAIT_MS;
        gSettings.volumeShowRequest = 0;
    }
}

SoundQueueEntry *pushSoundQueueEntry(SoundQueueEntry **head, Mix_Chunk *chunk, int count) {
    SoundQueueEntry *entry = allocateNode(chunk, count);
    // Pushed at the head, so the newest entry is played first.
    if (!entry) return nullptr;  // out of memory: the sound is simply not played
    entry->next = *head;
    if (*head) (*head)->prev = entry;
    *head = entry;
    return entry;
}

void popSoundQueueEntry(SoundQueueEntry **head) {
    SoundQueueEntry *entry = *head;
    if (!entry) return;
    *head = entry->next;
    if (*head) (*head)->prev = nullptr;
    free(entry);
}

// Searches gSoundQueue itself, whatever list a caller pushed to.
SoundQueueEntry *findQueuedSound(Mix_Chunk *chunk) {
    for (SoundQueueEntry *entry = gSoundQueue; entry; entry = entry->next)
        if (entry->chunk == chunk) return entry;
    return nullptr;
}

// Neither this nor setVolume touches the mixer: applyVolume must follow for the change to be
// heard.
void changeVolume(int step) {
    gSettings.volume += step;
    if (gSettings.volume < 0) gSettings.volume = 0;
    if (gSettings.volume > VOLUME_MAX) gSettings.volume = VOLUME_MAX;
}

void setVolume(int value) {
    // A value outside 0 to VOLUME_MAX is ignored, leaving the volume as it was.
    if (value >= 0 && value <= VOLUME_MAX) gSettings.volume = value;
}

void applyVolume() { setMixer(mixerVolumeFor(gSettings.volume)); }

void addVolumeFloatingText() {
    char text[VOLUME_TEXT_SIZE];
    if (gSettings.soundOn) snprintf(text, sizeof text, "Volume %d", gSettings.volume);
    else snprintf(text, sizeof text, "Muted");
    addFloatingText(VOLUME_TEXT_X, VOLUME_TEXT_Y, text, VOLUME_TEXT_MS, &gColorBrightGreen, FONT_ARIAL_11);
}

void closeAudio() {
    // The chunks are freed while the mixer is still open, before it is closed.
    freeSounds();
    Mix_CloseAudio();
}

// Links a node the caller owns; nothing is allocated, so it cannot fail.
void pushListNode(SoundQueueEntry **head, SoundQueueEntry *node, void *item, int key) {
    node->item = item;
    node->key = key;
    node->prev = nullptr;
    node->next = *head;
    if (*head) (*head)->prev = node;
    *head = node;
}

// The node is left allocated with no links; removeListNode frees it as well.
void unlinkListNode(SoundQueueEntry **head, SoundQueueEntry *node) {
    if (node->prev) node->prev->next = node->next;
    else *head = node->next;
    if (node->next) node->next->prev = node->prev;
    if (*head) (*head)->prev = nullptr;
    node->next = nullptr;
    node->prev = nullptr;
}

void removeListNode(SoundQueueEntry **head, SoundQueueEntry *node) {
    unlinkListNode(head, node);
    free(node);
}

void *popListItem(SoundQueueEntry **head) {
    SoundQueueEntry *node = *head;
    // An empty list gives NULL, the same as a node whose item is NULL.
    if (!node) return nullptr;
    void *item = node->item;
    removeListNode(head, node);
    return item;
}

SoundQueueEntry *insertListNodeSorted(SoundQueueEntry **head, void *item, int key) {
    SoundQueueEntry *node = allocateNode(item, key);
    if (!node) return nullptr;
    // Every item in this list must point to an int. The new node goes before the first item whose
    // int is at least as large: inserting 5 into 3, 5, 7 gives 3, 5 (new), 5, 7.
    int value = *static_cast<int *>(item);
    SoundQueueEntry *before = nullptr;  // the node the new one goes after
    for (SoundQueueEntry *cursor = *head; cursor; cursor = cursor->next) {
        if (*static_cast<int *>(cursor->item) >= value) break;
        before = cursor;
    }
    node->prev = before;
    node->next = before ? before->next : *head;
    if (node->next) node->next->prev = node;
    if (before) before->next = node;
    else *head = node;
    return node;
}

SoundQueueEntry *appendListNodeReturningNode(SoundQueueEntry **head, void *item, int key) {
    SoundQueueEntry *node = allocateNode(item, key);
    if (!node) return nullptr;
    // Walks the whole list to find its end; calloc already left the new node's next NULL.
    SoundQueueEntry **link = head;
    SoundQueueEntry *last = nullptr;
    while (*link) {
        last = *link;
        link = &(*link)->next;
    }
    node->prev = last;
    *link = node;
    return node;
}

// Frees the nodes only; the items they point to stay with their owners.
void freeListNodes(SoundQueueEntry **head) {
    SoundQueueEntry *node = *head;
    while (node) {
        SoundQueueEntry *next = node->next;
        free(node);
        node = next;
    }
    *head = nullptr;
}
