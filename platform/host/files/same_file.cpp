#include "platform/host/files/same_file.h"

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {
namespace {

bool on_overlay(int fd) {
    struct statfs info;
    return ::fstatfs(fd, &info) == 0 && info.f_type == OVERLAYFS_SUPER_MAGIC;
}

// Reads at `offset` until `count` bytes or the end; the count read, -1 on failure.
ssize_t read_at(int fd, char* buffer, size_t count, off_t offset) {
    size_t got = 0;
    while (got < count) {
        ssize_t n = ::pread(fd, buffer + got, count - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// A read that fails counts as a difference: the destination is then
// written, as it would be off an overlay.
bool same_bytes(int first, int second) {
    static char a[1 << 16], b[1 << 16];
    for (off_t at = 0;; at += static_cast<off_t>(sizeof a)) {
        ssize_t n = read_at(first, a, sizeof a, at);
        if (n < 0 || read_at(second, b, sizeof b, at) != n) return false;
        if (n == 0) return true;
        if (std::memcmp(a, b, static_cast<size_t>(n)) != 0) return false;
    }
}

}  // namespace

bool same_identity(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool holds_source(int dest, int source) {
    struct stat d, s;
    if (::fstat(dest, &d) != 0 || ::fstat(source, &s) != 0) return false;
    if (!S_ISREG(d.st_mode) || !S_ISREG(s.st_mode)) return false;
    if (same_identity(d, s)) return true;
    return (on_overlay(dest) || on_overlay(source)) && d.st_size == s.st_size &&
           same_bytes(dest, source);
}

}  // namespace host
