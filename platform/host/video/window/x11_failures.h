// A window on X can end in ways SDL leaves to Xlib, whose handlers print
// their own report and exit: the connection to the display is lost, or
// another client destroys the window. The program says so in one line of
// its own instead and exits with 1.
#pragma once

#include <SDL.h>

namespace host {

// Nothing happens for windows on other displays than X.
void report_x_failures_of(SDL_Window* window);

}  // namespace host
