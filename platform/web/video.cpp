// Video mode, keyboard status and the retrace bit, answered by the page.
#include "platform/services.h"
#include "platform/web/frame_memory.h"
#include "platform/web/page_imports.h"

namespace platform {

void set_video_mode(uint8_t mode) {
    if (mode == MODE_GRAPHICS_320X200) frame_fill(0, 0, FRAME_BYTES);
    page_video_mode(mode);
}

bool keystroke_waiting() { return page_key_waiting(); }

uint8_t read_input_status() { return page_input_status(); }

}  // namespace platform
