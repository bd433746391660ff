/*
 * Writes a file's new contents under a temporary name in the target's directory, then renames it
 * into place. begin_replacement() records both paths and sets `pending`, the caller fills the
 * descriptor it returns, and commit_replacement() or discard_replacement() ends the job and clears
 * the flag. There is one set of paths, so a replacement must be ended before the next begins.
 */
#include "platform/host/replacement_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/ending_signals.h"

namespace host {
namespace {

// Read by the signal handler: changed only while the ending signals are held.
char new_path[PATH_MAX];
char target_path[PATH_MAX];
volatile sig_atomic_t pending = 0;
mode_t creation_mask = 022;

// "d/a" gives "d", "/a" gives "/", and a bare "a" gives ".".
std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Permission bits beyond rwx (set-user-ID and the like) only go with the
// owner and group they were set for.
void carry_over(int fd, const struct stat* existing) {
    if (existing == nullptr) {
        ::fchmod(fd, 0666 & ~creation_mask);
        return;
    }
    // Ownership goes before the mode, because changing it can clear the set-user-ID and
    // set-group-ID bits.
    bool owner_kept = ::fchown(fd, existing->st_uid, existing->st_gid) == 0;
    if (!owner_kept) owner_kept = ::fchown(fd, static_cast<uid_t>(-1), existing->st_gid) == 0 &&
                                  existing->st_uid == ::geteuid();
    ::fchmod(fd, existing->st_mode & (owner_kept ? 07777 : 0777));
}

// In a sticky directory (/tmp) only the owner of a file, or of the
// directory, may rename another file over it.
bool rename_refused(const std::string& target, const struct stat* existing) {
    uid_t user = ::geteuid();
    if (existing == nullptr || user == 0 || existing->st_uid == user) return false;
    struct stat directory;
    return ::stat(directory_of(target).c_str(), &directory) == 0 &&
           (directory.st_mode & S_ISVTX) != 0 && directory.st_uid != user;
}

}  // namespace

void note_file_creation_mask() {
    // umask() can be read only by setting it, so the old mask is put straight back.
    creation_mask = ::umask(0);
    ::umask(creation_mask);
}

std::string file_behind_links(const char* name) {
    std::string path = name;
    // The limit ends a loop of links, such as a to b to a.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char link[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
        if (n <= 0) return path;
        link[n] = '\0';
        // A relative link counts from its own directory: "d/a" holding "../c" becomes "d/../c".
        path = link[0] == '/' ? std::string(link) : directory_of(path) + "/" + link;
    }
    return path;
}

int begin_replacement(const std::string& target, const struct stat* existing) {
    std::string pattern = directory_of(target) + "/.byteloom-XXXXXX";
    if (pattern.size() >= PATH_MAX || target.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if (rename_refused(target, existing)) {
        errno = EPERM;
        return -1;
    }
    // An interrupt between creating the file and setting `pending` would leave the file behind.
    EndingSignalsHeld held;
    std::strcpy(new_path, pattern.c_str());
    int fd = ::mkostemp(new_path, O_CLOEXEC);
    if (fd < 0) return -1;
    std::strcpy(target_path, target.c_str());
    pending = 1;
    carry_over(fd, existing);
    return fd;
}

bool commit_replacement() {
    EndingSignalsHeld held;
    if (!pending) return true;
    bool renamed = ::rename(new_path, target_path) == 0;
    // unlink() may overwrite the errno that tells why the rename failed.
    int error = errno;
    if (!renamed) ::unlink(new_path);
    pending = 0;
    errno = error;
    return renamed;
}

void discard_replacement() {
    if (!pending) return;
    ::unlink(new_path);
    pending = 0;
}

}  // namespace host
