// Video memory at A000h as a plain array, for the backends without a VGA
// card (the host, the scripted PC and the web page): one palette index a
// pixel. Its unit also provides the frame buffer services over it.
// Freestanding: it goes into the web pages.
#pragma once

#include <stdint.h>

namespace model {

const uint8_t* frame_pixels();
void clear_frame();

}  // namespace model
