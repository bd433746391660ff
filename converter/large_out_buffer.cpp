// The output buffer of the host build: a system call costs far more than a
// DOS call, so the text goes out in large blocks. 32 KiB is the fastest
// size measured: whole pages of the file a write, and the buffer stays in
// the processor's nearest caches while the kernel copies it.
#include "converter/db_writer.h"

namespace converter {

extern const uint16_t OUT_BUFFER_SIZE = 32768;
alignas(4096) uint8_t out_buffer[32768 + OUT_BUFFER_SPARE];

}  // namespace converter
