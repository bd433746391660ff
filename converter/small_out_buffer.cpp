// The output buffer of the DOS build: 256 bytes, one DOS call each, in a
// program whose memory is small.
#include "converter/db_writer.h"

namespace converter {

extern const uint16_t OUT_BUFFER_SIZE = 256;
uint8_t out_buffer[256 + OUT_BUFFER_SPARE];

}  // namespace converter
