// What `invitation check` says of a valid invitation: the title lines as
// the scroller stamps them, the running text's length, and how the pass
// runs in time.
#pragma once

#include <string>

#include "organiser/invitation/invitation_file.h"

namespace invitation {

// Lines, each ending in a line feed.
std::string check_report(const Invitation& invitation);

}  // namespace invitation
