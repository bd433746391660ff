// The scroller's message for an invitation: three title runs of 2 spaces,
// the title centred in 26 characters and 11 spaces, each closed by its
// title code, then 2 spaces, the running text filled with spaces to 1,173
// characters, 38 spaces and the end code.
#pragma once

#include <string>
#include <vector>

#include "organiser/invitation/invitation_file.h"

namespace invitation {

// Where the running text starts in the message: after the three title
// runs of 40 bytes and the text's two leading spaces.
constexpr size_t TEXT_START = 3 * 40 + 2;

// (26 - n) / 2 spaces before the title, rounded down, the rest after it.
std::string centred_title(const std::string& title);

// The 1,334 bytes of the message, for a valid invitation.
std::vector<uint8_t> message_bytes(const Invitation& invitation);

}  // namespace invitation
