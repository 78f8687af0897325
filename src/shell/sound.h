// Sound effects: the table of loaded chunks, the per-frame sound queue and the master volume.
#pragma once

#include <SDL_mixer.h>

#include <type_traits>

const int MAX_SOUNDS = 7;
const int VOLUME_MAX = 100;

extern Mix_Chunk *gSounds[MAX_SOUNDS];
extern int gSoundCount;

// One sound waiting to be started at the end of the frame. Doubles as a general list node
// {key, item} for the list helpers below.
struct SoundQueueEntry {
    union {
        int count;  // times to start the chunk this frame (1 at creation)
        int key;
    };
    union {
        Mix_Chunk *chunk;
        void *item;
    };
    SoundQueueEntry *next;  // the entry pushed before this one
    SoundQueueEntry *prev;  // the entry pushed after it; NULL at the head
};

static_assert(std::is_trivial_v<SoundQueueEntry>);  // allocated zero-filled with calloc

extern SoundQueueEntry *gSoundQueue;

// Loads a WAV file and registers it for freeing at shutdown; NULL when it cannot be read.
Mix_Chunk *loadSound(const char *path);
void freeSounds();

// Asks for the chunk to be played at the end of this frame, at most max(1, maxPerFrame) times.
// channel and loops are unused (callers pass -1 and 0).
void queueSound(Mix_Chunk *chunk, int channel, int loops, unsigned maxPerFrame);
void playQueuedSounds();

// Mixer value (0 to 128) for a volume setting of 0 to 100.
int mixerVolumeFor(int volume);

void toggleMute();
void pollVolumeButtons();
void showVolumeLevel();

SoundQueueEntry *pushSoundQueueEntry(SoundQueueEntry **head, Mix_Chunk *chunk, int count);
void popSoundQueueEntry(SoundQueueEntry **head);

// Operations on the same data that no path of the game calls.
SoundQueueEntry *findQueuedSound(Mix_Chunk *chunk);
void changeVolume(int step);
void setVolume(int value);
void applyVolume();
// The volume display's text as a floating text at (5, 200) for 50 ms.
void addVolumeFloatingText();
void closeAudio();

// General list helpers on SoundQueueEntry nodes; no path of the game calls them either.
void pushListNode(SoundQueueEntry **head, SoundQueueEntry *node, void *item, int key);
void unlinkListNode(SoundQueueEntry **head, SoundQueueEntry *node);
void removeListNode(SoundQueueEntry **head, SoundQueueEntry *node);
void *popListItem(SoundQueueEntry **head);
SoundQueueEntry *insertListNodeSorted(SoundQueueEntry **head, void *item, int key);
SoundQueueEntry *appendListNodeReturningNode(SoundQueueEntry **head, void *item, int key);
void freeListNodes(SoundQueueEntry **head);
