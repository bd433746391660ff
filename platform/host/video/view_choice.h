// Picks the view: a window where a display is reachable, else the terminal
// on standard output, else the program cannot run.
#pragma once

#include "platform/host/video/view.h"

namespace host {

// Never null: without a window or a terminal it reports why and exits with 1.
View* open_view();

}  // namespace host
