/*
 * Tries the two kinds of view in order and ends the program when neither opens. The reason a
 * window failed is printed only when standard output is no terminal either.
 */
#include "platform/host/video/view_choice.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/video/terminal/terminal_view.h"
#include "platform/host/video/window/window_view.h"

namespace host {
namespace {

// A variable set to an empty string counts as unset.
bool display_named_in_environment() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

View* open_view() {
    // Stands as the reason when no display is named; a failed open_window_view puts its own in its
    // place.
    std::string no_window = "no DISPLAY or WAYLAND_DISPLAY";
    if (display_named_in_environment()) {
        if (View* window = open_window_view(&no_window)) return window;
    }
    if (isatty(STDOUT_FILENO)) {
        std::string no_picture;
        if (View* terminal = open_terminal_view(&no_picture)) return terminal;
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, no_picture.c_str());
        std::exit(1);
    }
    std::fprintf(stderr, "%s: nowhere to show the picture: no window (%s) and standard "
                         "output is not a terminal\n",
                 program_invocation_short_name, no_window.c_str());
    std::exit(1);
}

}  // namespace host
