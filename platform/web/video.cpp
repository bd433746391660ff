// Video mode, keyboard status and the retrace bit, answered by the page.
#include "platform/common/frame_memory.h"
#include "platform/services.h"
#include "platform/web/page_imports.h"

// Where the page finds the 64,000 palette indices to draw.
extern "C" __attribute__((export_name("pixels"))) const uint8_t* pixels() {
    return model::frame_pixels();
}

namespace platform {

void set_video_mode(uint8_t mode) {
    if (mode == MODE_GRAPHICS_320X200) model::clear_frame();
    page_video_mode(mode);
}

bool keystroke_waiting() { return page_key_waiting(); }

uint8_t read_input_status() { return page_input_status(); }

}  // namespace platform
