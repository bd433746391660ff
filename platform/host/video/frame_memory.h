// The host's stand-in for video memory at A000h: one palette index a pixel.
#pragma once

#include <cstdint>

namespace host {

const uint8_t* frame_pixels();
void clear_frame();

}  // namespace host
