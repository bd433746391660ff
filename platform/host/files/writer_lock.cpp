/*
 * Tries for a write lock without waiting, and only if a conflicting lock stands says so and then
 * waits for it.
 */
#include "platform/host/files/writer_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/host/failure_reasons.h"

namespace host {
namespace {

bool lock(int fd, int command) {
    struct flock whole;
    // Length 0 reaches the file's end however far it grows, and open file description locks need
    // l_pid 0.
    std::memset(&whole, 0, sizeof whole);
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int result;
    do result = ::fcntl(fd, command, &whole);
    while (result != 0 && errno == EINTR && command == F_OFD_SETLKW);
    return result == 0;
}

}  // namespace

bool hold_against_other_runs(int fd, const char* name) {
    if (lock(fd, F_OFD_SETLK)) return true;
    // Either errno can mean a conflicting lock; others go to the caller.
    if (errno != EAGAIN && errno != EACCES) return false;
    say_why(name, "Waiting for another run writing it to finish");
    return lock(fd, F_OFD_SETLKW);
}

}  // namespace host
