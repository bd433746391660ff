/*
 * Loops over write(2), moving the pointer and lowering the count by what each call took; a count
 * of 0 returns without a call.
 */
#include "platform/host/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace host {

int write_all(int fd, const void* bytes, size_t count) {
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t n = ::write(fd, at, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        at += n;
        count -= static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace host
