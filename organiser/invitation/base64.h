// Standard base64 (RFC 4648, with padding, no line breaks), as the web
// pages carry their binary blocks.
#pragma once

#include <string>

namespace invitation {

std::string base64_encoded(const std::string& bytes);
// False when `text` is not base64 of that form.
bool base64_decoded(const std::string& text, std::string& bytes);

}  // namespace invitation
