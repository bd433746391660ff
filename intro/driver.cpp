#include "intro/driver.h"

#include "intro/renderer.h"
#include "intro/scroll_state.h"
#include "platform/services.h"

namespace intro {
namespace {

bool in_retrace() {
    return (platform::read_input_status() & platform::STATUS_VERTICAL_RETRACE) != 0;
}

void wait_for_retrace_start() {
    while (!in_retrace()) {
    }
}

void wait_for_retrace_end() {
    while (in_retrace()) {
    }
}

void restart_from_black() {
    platform::frame_fill(0, DARK_INDEX, platform::FRAME_BYTES);
    reset_scroll_state();
}

}  // namespace

void intro_main(EndPolicy policy) {
    intro_start();
    for (;;) intro_frame(policy);
}

void intro_start() {
    platform::set_video_mode(platform::MODE_GRAPHICS_320X200);
    reset_scroll_state();
}

void intro_frame(EndPolicy policy) {
    wait_for_retrace_start();
    if (frame_step() == STEP_END_OF_MESSAGE) {
        if (policy == ONCE) leave();
        restart_from_black();
        return;  // no key check and no wait for the end of retrace
    }
    // The keystroke stays in the buffer for whatever runs next.
    if (platform::keystroke_waiting()) leave();
    wait_for_retrace_end();
}

void leave() {
    platform::set_video_mode(platform::MODE_TEXT_80X25);
    platform::terminate(0);
}

}  // namespace intro
