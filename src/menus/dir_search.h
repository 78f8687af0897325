// The directory walk of the file lists.
#pragma once

#include <dirent.h>

// The next entry of the stream whose name contains text; at the end of the stream rewinds it
// and returns NULL, so that every walk starts from the first entry.
struct dirent *findDirEntryContaining(DIR *dir, const char *text);
