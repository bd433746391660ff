#include "platform/host/files/folder_entry.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {
namespace {

constexpr int MOST_LINKS = 40;

// Opens the folder part of `path` (up to its last slash) from `at` and
// copies the last part into `name`.
bool split_and_open(int at, const char* path, FolderEntry* entry) {
    const char* slash = std::strrchr(path, '/');
    const char* leaf = slash == nullptr ? path : slash + 1;
    size_t length = std::strlen(leaf);
    if (length == 0) return errno = EISDIR, false;
    if (length > NAME_MAX) return errno = ENAMETOOLONG, false;
    int folder;
    if (slash == nullptr) {
        folder = ::openat(at, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    } else {
        char part[PATH_MAX];
        size_t size = slash == path ? 1 : static_cast<size_t>(slash - path);
        if (size >= sizeof part) return errno = ENAMETOOLONG, false;
        std::memcpy(part, path, size);
        part[size] = '\0';
        folder = ::openat(at, part, O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (folder < 0) return false;
    if (entry->folder >= 0) ::close(entry->folder);
    entry->folder = folder;
    std::memcpy(entry->name, leaf, length + 1);
    return true;
}

bool in_proc(int folder) {
    struct statfs info;
    return ::fstatfs(folder, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A link of proc names the open file's path, if it still has one: that
// path is followed while it still leads to the same file.
bool follow_open_file(const char* target, FolderEntry* entry) {
    struct stat open_file, there;
    FolderEntry real;
    if (target[0] == '/' && ::fstatat(entry->folder, entry->name, &open_file, 0) == 0 &&
        split_and_open(AT_FDCWD, target, &real)) {
        if (::fstatat(real.folder, real.name, &there, AT_SYMLINK_NOFOLLOW) == 0 &&
            same_file(open_file, there)) {
            ::close(entry->folder);
            *entry = real;
            return true;
        }
        ::close(real.folder);
    }
    entry->stands_for_open_file = true;
    return true;
}

}  // namespace

bool reach_entry(const char* path, FolderEntry* entry) {
    entry->stands_for_open_file = false;
    if (!split_and_open(AT_FDCWD, path, entry)) return false;
    for (int links = 0;; ++links) {
        char target[PATH_MAX];
        ssize_t n = ::readlinkat(entry->folder, entry->name, target, sizeof target - 1);
        if (n < 0 && (errno == EINVAL || errno == ENOENT)) return true;
        if (n < 0) return false;
        if (links == MOST_LINKS) return errno = ELOOP, false;
        target[n] = '\0';
        if (in_proc(entry->folder)) return follow_open_file(target, entry);
        int from = target[0] == '/' ? AT_FDCWD : entry->folder;
        // The folder the link lies in stays open while the next one opens.
        int lying_in = ::fcntl(entry->folder, F_DUPFD_CLOEXEC, 3);
        if (lying_in < 0) return false;
        bool opened = split_and_open(from == AT_FDCWD ? AT_FDCWD : lying_in, target, entry);
        int error = errno;
        ::close(lying_in);
        if (!opened) return errno = error, false;
    }
}

void close_entry(FolderEntry* entry) {
    if (entry->folder >= 0) ::close(entry->folder);
    entry->folder = -1;
}

}  // namespace host
