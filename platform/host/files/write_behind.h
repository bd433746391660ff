// The destination's writes on a thread of their own: the program makes the
// text of one block while the system copies the block before.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace host {

// Takes `count` bytes for `fd` and writes them behind the program's back,
// in large blocks. False, with errno, once a write to `fd` has failed:
// nothing is written after that.
bool write_behind(int fd, const uint8_t* bytes, size_t count);
// Has what was taken so far written without waiting for a full block: the
// program's input has nothing more for now.
void pass_on_written();
// Waits until everything taken for `fd` is written; false, with errno,
// when some of it could not be.
bool finish_writes(int fd);

}  // namespace host
