#include "platform/web/frame_memory.h"

namespace web {

uint8_t frame_memory[platform::FRAME_BYTES];

}  // namespace web

// Where the page finds the 64,000 palette indices to draw.
extern "C" __attribute__((export_name("pixels"))) uint8_t* pixels() { return web::frame_memory; }

namespace platform {

void frame_write(uint16_t offset, uint8_t index) { web::frame_memory[offset] = index; }

uint8_t frame_read(uint16_t offset) { return web::frame_memory[offset]; }

// Byte by byte in increasing offsets, so a copy to the left reads each byte
// before it is overwritten.
void frame_copy_rows_forward(uint16_t dest, uint16_t source, uint16_t count, uint8_t rows,
                             uint16_t stride) {
    for (; rows != 0; --rows, dest += stride, source += stride)
        for (uint16_t i = 0; i < count; ++i)
            web::frame_memory[dest + i] = web::frame_memory[source + i];
}

void frame_fill(uint16_t offset, uint8_t index, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) web::frame_memory[offset + i] = index;
}

}  // namespace platform
