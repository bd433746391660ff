// The message inside a built program: the one place in its image whose
// 1,334 bytes have the message's structure, title codes at 39, 79 and 119,
// the end code at 1,333 and glyph codes everywhere else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace invitation {

// How many places in `image` hold a message.
size_t message_places(const std::string& image);

// Overwrites the message in `image` with `message`; false unless the image
// holds exactly one.
bool replace_message(std::string& image, const std::vector<uint8_t>& message);

}  // namespace invitation
