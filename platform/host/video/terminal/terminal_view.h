// The picture in the terminal on standard output, in braille characters;
// a byte waiting from the keyboard is a keystroke.
#pragma once

#include <string>

#include "platform/host/video/view.h"

namespace host {

// Null when the terminal cannot show the picture; `why_not` then says why.
View* open_terminal_view(std::string* why_not);

}  // namespace host
