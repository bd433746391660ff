/*
 * Holds an exclusive flock on a directory for as long as the object lives. lock opens the
 * directory, polls for the lock and then checks that the path still names what it opened; the
 * destructor closes the descriptor, which gives the lock up, also after a failed lock.
 */
#include "organiser/invitation/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace invitation {
namespace {

constexpr long POLL_NANOSECONDS = 20 * 1000 * 1000;

// Whether `fd` is still the directory at `path`: the run that made it may
// have removed it again while this one waited.
bool still_there(int fd, const std::string& path) {
    struct stat held, named;
    // A lock on a removed directory keeps out nobody who opens a new one at the same path, so
    // device and inode must both match.
    if (fstat(fd, &held) != 0 || stat(path.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool DirectoryLock::lock(const std::string& directory, const std::function<bool()>& stop) {
    fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return false;
    bool told = false;
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK means another holder and EINTR a signal; both go on to ask stop.
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (stop()) {
            errno = EINTR;
            return false;
        }
        if (!told) {
            std::fprintf(stderr, "invitation: waiting for another run writing into '%s'\n",
                         directory.c_str());
            told = true;
        }
        struct timespec pause = {0, POLL_NANOSECONDS};
        nanosleep(&pause, nullptr);
    }
    if (still_there(fd_, directory)) return true;
    errno = ENOENT;
    return false;
}

}  // namespace invitation
