// The picture in an SDL window, 1280 x 960 to begin with.
#pragma once

#include <string>

#include "platform/host/video/view.h"

namespace host {

// Null when no window can be opened; `why_not` then says why.
View* open_window_view(std::string* why_not);

}  // namespace host
