#include "platform/host/in_place_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/ending_signals.h"
#include "platform/host/failure_reasons.h"
#include "platform/host/open_names.h"
#include "platform/host/same_file.h"

namespace host {
namespace {

// A file written in place is this run's from the moment it is emptied:
// a failure or an interrupt removes it, while its name still holds it.
// Read by the signal handler: changed only while the ending signals are held.
volatile sig_atomic_t in_place_claimed = 0;
int in_place_fd = -1;
char in_place_path[PATH_MAX];
dev_t in_place_device;
ino_t in_place_inode;

}  // namespace

// A directory that takes no new file may refuse the removal too: the file
// is then emptied, so that no cut text stays in it.
void remove_in_place_file() {
    struct stat now;
    if (in_place_claimed && ::lstat(in_place_path, &now) == 0 &&
        now.st_dev == in_place_device && now.st_ino == in_place_inode &&
        ::unlink(in_place_path) != 0)
        ::ftruncate(in_place_fd, 0);
    in_place_claimed = 0;
}

void release_in_place_file() { in_place_claimed = 0; }

namespace {

// Another run writing the same file in place holds it until it has closed
// it; this one waits its turn. A file that lost its name meanwhile (the
// other run was interrupted) is left for the one the name now holds.
int open_in_place(const char* name) {
    for (;;) {
        int fd = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return -1;
        int held;
        do held = ::flock(fd, LOCK_EX);
        while (held != 0 && errno == EINTR);
        struct stat opened, named;
        if (held == 0 && ::fstat(fd, &opened) == 0 && ::stat(name, &named) == 0 &&
            same_identity(opened, named))
            return fd;
        int error = errno;
        ::close(fd);
        if (held != 0) return errno = error, -1;
    }
}

// Empties the file and claims it, with no interrupt between the two. A
// file already empty is left as it is: emptying it again would have some
// file systems write the whole text out at the close.
bool empty_and_remove_on_failure(int fd, const char* name) {
    EndingSignalsHeld held;
    struct stat info;
    if (::fstat(fd, &info) != 0 || (info.st_size != 0 && ::ftruncate(fd, 0) != 0)) return false;
    if (::realpath(name, in_place_path) == nullptr) return true;  // nothing to take away by
    in_place_fd = fd;
    in_place_device = info.st_dev;
    in_place_inode = info.st_ino;
    in_place_claimed = 1;
    return true;
}

}  // namespace

platform::Creation write_in_place(const char* name, int source, platform::FileHandle* handle) {
    using platform::Creation;
    int fd = open_in_place(name);
    if (fd >= 0 && holds_source(fd, source)) {
        ::close(fd);
        return Creation::HOLDS_SOURCE;
    }
    if (fd < 0 || !empty_and_remove_on_failure(fd, name)) {
        say_why(name);
        if (fd >= 0) ::close(fd);
        return Creation::FAILED;
    }
    if (!remember_name(fd, name)) return Creation::FAILED;
    *handle = static_cast<platform::FileHandle>(fd);
    return Creation::CREATED;
}

}  // namespace host
