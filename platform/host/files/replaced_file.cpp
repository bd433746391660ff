#include "platform/host/files/replaced_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/host/ending_signals.h"
#include "platform/host/write_all.h"

namespace host {
namespace {

constexpr char ACCESS_LIST[] = "system.posix_acl_access";
constexpr size_t RANDOM_LETTERS = 6;
constexpr int MOST_TRIES = 100;

// "." MARK "-" and six random letters or digits.
bool temporary_name_of(const char* mark, char* name) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[RANDOM_LETTERS];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
    int n = snprintf(name, NAME_MAX + 1, ".%s-", mark);
    for (size_t i = 0; i < RANDOM_LETTERS; ++i) name[n + i] = letters[random[i] % (sizeof letters - 1)];
    name[n + RANDOM_LETTERS] = '\0';
    return true;
}

bool is_temporary_of(const char* mark, const char* entry) {
    size_t length = std::strlen(mark);
    return entry[0] == '.' && std::strncmp(entry + 1, mark, length) == 0 &&
           entry[length + 1] == '-' && std::strlen(entry) == length + 2 + RANDOM_LETTERS;
}

// File systems without nameless files say so in several ways.
bool no_nameless_files(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

void proc_path(int fd, char* path, size_t size) {
    snprintf(path, size, "/proc/self/fd/%d", fd);
}

// The owning group's own entry of an access list, narrowed by its mask:
// what the group bits may give once the list itself is gone. -1 if none.
int group_access(const unsigned char* list, ssize_t size) {
    if (size < static_cast<ssize_t>(sizeof(posix_acl_xattr_header))) return -1;
    int group = -1, mask = 07;
    for (ssize_t at = sizeof(posix_acl_xattr_header); at + 8 <= size; at += 8) {
        uint16_t tag = static_cast<uint16_t>(list[at] | list[at + 1] << 8);
        uint16_t permissions = static_cast<uint16_t>(list[at + 2] | list[at + 3] << 8);
        if (tag == ACL_GROUP_OBJ) group = permissions & 07;
        if (tag == ACL_MASK) mask = permissions & 07;
    }
    return group < 0 ? -1 : group & mask;
}

}  // namespace

bool rename_refused(int error) {
    return error == EPERM || error == EACCES || error == EBUSY || error == EXDEV;
}

bool ReplacedFile::begin(int folder, const char* name, const ReplacementOptions& options) {
    size_t length = std::strlen(name);
    if (length > NAME_MAX || std::strlen(options.mark) >= sizeof mark_)
        return errno = ENAMETOOLONG, false;
    EndingSignalsHeld held;
    folder_ = folder;
    sync_ = options.sync;
    std::memcpy(name_, name, length + 1);
    std::strcpy(mark_, options.mark);
    temporary_[0] = '\0';
    return open_nameless() || (no_nameless_files(errno) && open_named());
}

bool ReplacedFile::open_nameless() {
    fd_ = ::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    if (lock_and_keep()) return true;
    int error = errno;
    ::close(fd_);
    fd_ = -1;
    return errno = error, false;
}

// A named temporary is locked at once; one that a sweeping run locked
// first is that run's to remove, and another name is tried.
bool ReplacedFile::open_named() {
    for (int tries = 0; tries < MOST_TRIES; ++tries) {
        if (!temporary_name_of(mark_, temporary_)) return false;
        fd_ = ::openat(folder_, temporary_, O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno == EEXIST) continue;
        if (fd_ < 0) break;
        if (lock_and_keep()) return true;
        ::close(fd_);
    }
    int error = errno;
    temporary_[0] = '\0';
    fd_ = -1;
    return errno = error, false;
}

// The lock lives as long as a descriptor of the file: a second one keeps
// it past the close of the first, until the file has its final name.
bool ReplacedFile::lock_and_keep() {
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return false;
    lock_fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 3);
    if (lock_fd_ < 0) return false;
    state_ = State::WRITING;
    return true;
}

// Permission bits beyond rwx (set-user-ID and the like) only go with the
// owner and group they were set for. A file system without permissions
// (FAT) refuses them: no failure.
void ReplacedFile::carry_over(const struct stat& old) {
    bool owner_kept = ::fchown(fd_, old.st_uid, old.st_gid) == 0;
    if (!owner_kept)
        owner_kept = ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid) == 0 && old.st_uid == ::geteuid();
    mode_t mode = old.st_mode & (owner_kept ? 07777 : 0777);
    ::fchmod(fd_, mode);
    int old_fd = ::openat(folder_, name_, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (old_fd < 0) return;
    char path[32];
    proc_path(old_fd, path, sizeof path);
    static unsigned char list[1 << 16];
    ssize_t size = ::getxattr(path, ACCESS_LIST, list, sizeof list);
    int error = errno;
    ::close(old_fd);
    if (size < 0 && (error == ENODATA || error == ENOTSUP)) {
        // No list: none that the folder's default gave the new file either.
        if (::fremovexattr(fd_, ACCESS_LIST) == 0) ::fchmod(fd_, mode);
        return;
    }
    if (size > 0 && ::fsetxattr(fd_, ACCESS_LIST, list, static_cast<size_t>(size), 0) == 0) return;
    // The group bits of a file with a list show its mask, which may give
    // more than the owning group had: without the list they give what the
    // owning group's own entry gave, or nothing where that is unknown.
    int group = size > 0 ? group_access(list, size) : -1;
    ::fchmod(fd_, (mode & ~mode_t{070}) | static_cast<mode_t>(group < 0 ? 0 : group << 3));
}

bool ReplacedFile::name_temporarily() {
    if (temporary_[0] != '\0') return true;
    char path[32], name[NAME_MAX + 1];
    proc_path(fd_, path, sizeof path);
    for (int tries = 0; tries < MOST_TRIES; ++tries) {
        if (!temporary_name_of(mark_, name)) return false;
        EndingSignalsHeld held;
        bool linked = ::linkat(AT_FDCWD, path, folder_, name, AT_SYMLINK_FOLLOW) == 0 ||
                      (errno == ENOENT && ::linkat(fd_, "", folder_, name, AT_EMPTY_PATH) == 0);
        if (linked) {
            std::strcpy(temporary_, name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool ReplacedFile::close_named() {
    EndingSignalsHeld held;
    if (state_ != State::WRITING) return errno = EBADF, false;
    bool written = (!sync_ || ::fdatasync(fd_) == 0) && name_temporarily();
    int error = written ? 0 : errno;
    // Some file systems report lost data only at the close.
    if (::close(fd_) != 0 && written) written = false, error = errno;
    fd_ = -1;
    state_ = State::CLOSED;
    if (!written) discard();
    return errno = error, written;
}

void ReplacedFile::forget() {
    EndingSignalsHeld held;
    if (fd_ >= 0) ::close(fd_);
    if (lock_fd_ >= 0) ::close(lock_fd_);
    fd_ = lock_fd_ = -1;
    temporary_[0] = '\0';
    state_ = State::NONE;
}

bool ReplacedFile::commit() {
    EndingSignalsHeld held;
    if (!close_named()) return false;
    if (::renameat(folder_, temporary_, folder_, name_) == 0) {
        forget();
        return true;
    }
    int error = errno;
    if (!rename_refused(error)) discard();
    return errno = error, false;
}

bool ReplacedFile::copy_into(int fd) {
    static char buffer[1 << 16];
    bool ok = ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0;
    int error = ok ? 0 : errno;
    for (off_t at = 0; ok;) {
        ssize_t n = ::pread(lock_fd_, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            if (!ok) error = errno;
            break;
        }
        error = write_all(fd, buffer, static_cast<size_t>(n));
        ok = error == 0;
        at += n;
    }
    if (ok && sync_ && ::fdatasync(fd) != 0) ok = false, error = errno;
    EndingSignalsHeld held;
    discard();
    return errno = error, ok;
}

void ReplacedFile::discard() {
    if (state_ == State::NONE) return;
    if (temporary_[0] != '\0') ::unlinkat(folder_, temporary_, 0);
    if (fd_ >= 0) ::close(fd_);
    if (lock_fd_ >= 0) ::close(lock_fd_);
    fd_ = lock_fd_ = -1;
    temporary_[0] = '\0';
    state_ = State::NONE;
}

void ReplacedFile::discard_on_the_way_out() {
    if (state_ == State::NONE) return;
    if (temporary_[0] != '\0') ::unlinkat(folder_, temporary_, 0);
    state_ = State::NONE;
}

int remove_stale_temporaries(int folder, const char* mark) {
    int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return 0;
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return 0;
    }
    int removed = 0;
    while (struct dirent* entry = ::readdir(entries)) {
        if (!is_temporary_of(mark, entry->d_name)) continue;
        int fd = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info;
        // Its run holds the lock while it lives.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlinkat(folder, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(entries);
    return removed;
}

}  // namespace host
