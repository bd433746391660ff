// Mode set, keyboard status and the retrace bit over the chosen view.
#include "platform/host/video/retrace_clock.h"
#include "platform/host/video/view_choice.h"
#include "platform/common/frame_memory.h"
#include "platform/services.h"

namespace host {
namespace {

View* view = nullptr;
RetraceSchedule retraces;
bool in_retrace = false;

void close_view() {
    delete view;
    view = nullptr;
}

// The view is closed by the mode set back to text, not at exit: when the X
// display is lost, Xlib ends the program through exit(), and tearing the
// window down then would wait for ever on the dead connection. The terminal
// is given back at exit by its own session.
void open_view_once() {
    if (view) return;
    view = open_view();
    retraces.start(monotonic_now_ns());
}

// Retrace begins when the clock says so, never when the host's own display
// refreshes: a 60 Hz monitor must not slow the text down.
void begin_retrace() {
    sleep_until_ns(retraces.next_retrace(monotonic_now_ns()));
    if (view) {
        view->present(model::frame_pixels());
        view->pump_events();
    }
    in_retrace = true;
}

}  // namespace
}  // namespace host

namespace platform {

void set_video_mode(uint8_t mode) {
    if (mode == MODE_GRAPHICS_320X200) {
        model::clear_frame();
        host::open_view_once();
    } else if (mode == MODE_TEXT_80X25) {
        host::close_view();  // back to the console the program started from
    }
}

bool keystroke_waiting() {
    if (!host::view) return false;
    host::view->pump_events();
    return host::view->keystroke_waiting();
}

// Outside retrace a read waits for the next one to begin; a read during
// retrace sees it over. The driver's two waits then make one frame a retrace.
uint8_t read_input_status() {
    if (host::in_retrace) {
        host::in_retrace = false;
        return 0;
    }
    host::begin_retrace();
    return STATUS_VERTICAL_RETRACE;
}

}  // namespace platform
