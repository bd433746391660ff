// Video memory at A000h as a plain array, for the backends without a VGA
// card (the host and the scripted PC): one palette index a pixel. Its unit
// also provides the frame buffer services over it.
#pragma once

#include <cstdint>

namespace model {

const uint8_t* frame_pixels();
void clear_frame();

}  // namespace model
