// The program's two entries for the page, and its way out. The page calls
// start() once and then frame() as often as retraces are due; it cannot
// wait inside the program, so the program never loops here.
#include "platform/services.h"
#include "platform/web/page_imports.h"

extern "C" __attribute__((export_name("start"))) void start() { platform::program_start(); }

extern "C" __attribute__((export_name("frame"))) void frame() { platform::program_frame(); }

namespace platform {

void terminate(uint8_t return_code) {
    page_terminate(return_code);
    __builtin_unreachable();
}

}  // namespace platform
