// Reading an invitation file for a command: every fault goes to standard
// error the way compilers report them.
#pragma once

#include <string>

#include "organiser/invitation/invitation_file.h"

namespace invitation {

// "-" names standard input.
std::string shown_name(const std::string& path);

// False, with the reasons on standard error, when the file cannot be read
// (reported as "PROGRAM: cannot read 'PATH': reason") or has a fault. A
// file far larger than an invitation is refused after FILE_LIMIT + 1 bytes.
bool load_invitation(const char* program, const std::string& path, Invitation& invitation);

}  // namespace invitation
