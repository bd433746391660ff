/*
 * Ends the program with one line on stderr and status 1 when the X connection or the watched
 * window is lost. report_x_failures_of() records the window's X id, then installs two Xlib
 * handlers; errors that do not concern that window go on to the handler set before.
 */
#include "platform/host/video/window/x11_failures.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

::Window watched = 0;
XErrorHandler earlier_handler = nullptr;

[[noreturn]] void end_with(const char* what, const char* display) {
    std::fprintf(stderr, "%s: %s %s\n", program_invocation_short_name, what, display);
    std::exit(1);
}

int on_lost_connection(Display* display) {
    end_with("lost the connection to the X display", DisplayString(display));
}

// Requests on a window that has gone fail with BadWindow or BadDrawable.
int on_error(Display* display, XErrorEvent* error) {
    bool window_gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (window_gone && error->resourceid == watched)
        end_with("the window was destroyed by another client of the X display",
                 DisplayString(display));
    return earlier_handler ? earlier_handler(display, error) : 0;
}

}  // namespace

void report_x_failures_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo() checks this version, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched = info.info.x11.window;
    earlier_handler = XSetErrorHandler(on_error);
    XSetIOErrorHandler(on_lost_connection);
}

}  // namespace host
