// The frame buffer in the program's own memory, where the page reads it.
#pragma once

#include <stdint.h>

#include "platform/services.h"

namespace web {

extern uint8_t frame_memory[platform::FRAME_BYTES];

}  // namespace web
