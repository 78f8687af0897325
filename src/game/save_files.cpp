// Reading and replacing the files under "./save/" without ever losing what was saved before.
#include "game/save_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

const char TEMP_SUFFIX[] = ".tmp";
const mode_t NEW_FILE_MODE = 0644;

// Opens with O_NONBLOCK so that a named pipe cannot hang the game, then keeps the descriptor
// only for a regular file.
int openRegularDescriptor(const char *path, int flags) {
    int fd = open(path, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, NEW_FILE_MODE);
    if (fd < 0) {
        // A symbolic link is refused like any other thing that is not a plain file.
        if (errno == ELOOP) errno = EINVAL;
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The temporary name: the file's own name with its dots made underscores, then ".tmp", in the
// same folder ("./save/ABC.sav" becomes "./save/ABC_sav.tmp").
int formatTempPath(char *tempPath, size_t size, const char *path) {
    const char *slash = strrchr(path, '/');
    size_t folderLength = slash ? (size_t)(slash - path) + 1 : 0;
    size_t length = strlen(path);
    if (length + sizeof TEMP_SUFFIX > size) return 0;
    memcpy(tempPath, path, length);
    for (size_t i = folderLength; i < length; i++)
        if (tempPath[i] == '.') tempPath[i] = '_';
    memcpy(tempPath + length, TEMP_SUFFIX, sizeof TEMP_SUFFIX);
    return 1;
}

// In a folder with the sticky bit (a shared folder) only the owner of a file or of the folder
// (or root) may rename over the file, though anyone may be allowed to write it: without this
// check a commit could replace one file and then fail on the next.
int stickyFolderAllows(const char *path, const struct stat *file) {
    char folder[SAVE_PATH_SIZE];
    const char *slash = strrchr(path, '/');
    int length = slash ? snprintf(folder, sizeof folder, "%.*s", (int)(slash - path) + 1, path)
                       : snprintf(folder, sizeof folder, ".");
    struct stat info;
    if (length < 0 || length >= (int)sizeof folder || stat(folder, &info) != 0) return 0;
    uid_t user = geteuid();
    return !(info.st_mode & S_ISVTX) || user == 0 || file->st_uid == user || info.st_uid == user;
}

}  // namespace

int replacementAllowed(const char *path) {
    struct stat info;
    if (lstat(path, &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode) && faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0 &&
           stickyFolderAllows(path, &info);
}

int formatSavePath(char *path, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(path, SAVE_PATH_SIZE, format, arguments);
    va_end(arguments);
    return length >= 0 && length < SAVE_PATH_SIZE;
}

int regularFileAt(const char *path) {
    struct stat info;
    return path && lstat(path, &info) == 0 && S_ISREG(info.st_mode);
}

FILE *openRegularFile(const char *path) {
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    int fd = openRegularDescriptor(path, O_RDONLY);
    if (fd < 0) return nullptr;
    FILE *file = fdopen(fd, "r");
    if (!file) close(fd);
    return file;
}

int beginReplacement(SaveReplacement *replacement, const char *path) {
    replacement->file = nullptr;
    replacement->refused = 0;
    int length = snprintf(replacement->path, sizeof replacement->path, "%s", path);
    if (length < 0 || length >= (int)sizeof replacement->path) return 0;
    if (!formatTempPath(replacement->tempPath, sizeof replacement->tempPath, replacement->path)) return 0;
    int fd = openRegularDescriptor(replacement->tempPath, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return 0;
    replacement->file = fdopen(fd, "w");
    if (!replacement->file) {
        close(fd);
        remove(replacement->tempPath);
        return 0;
    }
    return 1;
}

int finishWriting(SaveReplacement *replacement) {
    FILE *file = replacement->file;
    if (!file) return 0;
    replacement->file = nullptr;
    int written = fflush(file) == 0 && !ferror(file) && fsync(fileno(file)) == 0;
    if (fclose(file) != 0) written = 0;
    if (!written) remove(replacement->tempPath);
    return written;
}

void abandonReplacement(SaveReplacement *replacement) {
    if (replacement->file) fclose(replacement->file);
    replacement->file = nullptr;
    remove(replacement->tempPath);
}

int commitReplacements(SaveReplacement *replacements, int count) {
    for (int i = 0; i < count; i++) {
        if (replacementAllowed(replacements[i].path)) continue;
        printf("Cannot replace %s\n", replacements[i].path);
        replacements[i].refused = 1;
        for (int j = 0; j < count; j++) abandonReplacement(&replacements[j]);
        return 0;
    }
    for (int i = 0; i < count; i++) {
        if (rename(replacements[i].tempPath, replacements[i].path) == 0) continue;
        printf("Could not rename %s to %s\n", replacements[i].tempPath, replacements[i].path);
        replacements[i].refused = 1;
        for (int j = i; j < count; j++) abandonReplacement(&replacements[j]);
        return 0;
    }
    return 1;
}
