// Writing a whole buffer to a descriptor, for every part of the host that
// writes: the console, the destination's writes and the terminal picture.
#pragma once

#include <stddef.h>

namespace host {

// Writes all `count` bytes to `fd`, going on after short writes and after
// EINTR. Returns 0 once all are written, else the errno of the call that
// failed (EIO for a write that moved nothing). Async-signal-safe.
int write_all(int fd, const void* bytes, size_t count);

}  // namespace host
