#include "platform/common/frame_memory.h"

#include "platform/services.h"

namespace model {
namespace {

uint8_t frame[platform::FRAME_BYTES];

}  // namespace

const uint8_t* frame_pixels() { return frame; }

void clear_frame() { platform::frame_fill(0, 0, platform::FRAME_BYTES); }

}  // namespace model

namespace platform {

void frame_write(uint16_t offset, uint8_t index) { model::frame[offset] = index; }

// Not memmove: an overlapping copy to a higher offset must repeat the bytes
// it has just written, as the byte loop on the real card does.
void frame_copy_rows_forward(uint16_t dest, uint16_t source, uint16_t count, uint8_t rows,
                             uint16_t stride) {
    for (; rows != 0; --rows, dest += stride, source += stride)
        for (uint16_t i = 0; i < count; ++i) model::frame[dest + i] = model::frame[source + i];
}

// A loop rather than memset, which the web build has no library for; the
// compilers make a fill of it.
void frame_fill(uint16_t offset, uint8_t index, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) model::frame[offset + i] = index;
}

}  // namespace platform
