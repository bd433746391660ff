// What `invitation check` prints for a valid invitation: each title as it
// will be stamped, the running text's length and room, and the pass times.
#pragma once

#include <string>

#include "organiser/invitation/invitation_file.h"

namespace invitation {

// A title's glyph codes centred in its 26 columns, as the file writes them.
std::string stamped_title(const std::string& title);

// The lines `invitation check` prints on standard output.
std::string check_summary(const Invitation& invitation);

}  // namespace invitation
