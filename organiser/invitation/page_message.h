// The message inside a built web page: one of the page's base64 blocks,
// the one whose bytes have the message's structure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace invitation {

// Overwrites the message block in `page` with `message`; false unless the
// page holds exactly one.
bool replace_page_message(std::string& page, const std::vector<uint8_t>& message);

}  // namespace invitation
