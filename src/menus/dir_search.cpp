// Finding file-list entries in a directory stream.
#include "menus/dir_search.h"

#include <cstring>

struct dirent *findDirEntryContaining(DIR *dir, const char *text) {
    if (!dir) return nullptr;
    while (struct dirent *entry = readdir(dir))
        if (strstr(entry->d_name, text)) return entry;
    rewinddir(dir);
    return nullptr;
}
