// The picture in the terminal on standard output, in braille characters;
// a byte waiting on standard input is a keystroke.
#pragma once

#include "platform/host/video/view.h"

namespace host {

View* open_terminal_view();

}  // namespace host
