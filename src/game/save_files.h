// The files under "./save/": opened only when they are plain files, and replaced through a
// temporary file so that a failed write never loses what was saved before.
#pragma once

#include <cstdio>

const char *const SAVE_FOLDER = "./save/";
const int SAVE_PATH_SIZE = 255;  // bytes with the terminating zero

// snprintf into a path buffer of SAVE_PATH_SIZE bytes: 1 when the whole path fitted. A path that
// did not fit must not be opened.
int formatSavePath(char *path, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Opens path for reading when it names a regular file, without ever blocking on a pipe. NULL
// otherwise; errno is then ENOENT only when nothing at all is there.
FILE *openRegularFile(const char *path);

// 1 when path names a regular file, the only kind of thing a save replaces (a symbolic link is
// not followed). Nothing is opened, so a pipe there cannot block the game.
int regularFileAt(const char *path);

// One file being replaced: written under a temporary name in the same folder (a name without
// ".sav" in it, so the load screen never lists it), renamed over the old file at the end.
struct SaveReplacement {
    char path[SAVE_PATH_SIZE];
    char tempPath[SAVE_PATH_SIZE + 8];
    FILE *file;   // open for writing between beginReplacement and finishWriting
    int refused;  // set by commitReplacements when this file's target stopped the commit
};

// 1 when a save may replace path: nothing is there, or a regular file we may write and rename
// over. Lets a save refuse a target before it creates anything.
int replacementAllowed(const char *path);

// Creates the temporary file beside path: 1 when it is open for writing.
int beginReplacement(SaveReplacement *replacement, const char *path);

// Flushes the temporary file to the storage and closes it: 1 when every byte got there. On
// failure the temporary file is removed.
int finishWriting(SaveReplacement *replacement);

// Closes and removes the temporary file, leaving the old file as it was.
void abandonReplacement(SaveReplacement *replacement);

// Renames the finished temporary files over their targets. Before the first rename every
// target is checked (absent, or a regular file we may write and replace), so a refused target
// leaves all the old files in place: then 0, with every temporary file removed and that file's
// replacement marked refused, so the caller can tell which file could not be saved. A rename
// that fails all the same (the folder changed since the check, a device error) leaves the files
// before it replaced.
int commitReplacements(SaveReplacement *replacements, int count);
