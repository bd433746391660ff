// Files saved as UTF-16 or UTF-32 (a common Windows choice) rather than
// UTF-8: told apart by their byte order marks, and without one by their
// pattern of NUL bytes.
#pragma once

#include <string>

namespace invitation {

// "UTF-16 (little-endian)" and the like, or "" for a file that may be UTF-8.
std::string wide_encoding(const std::string& bytes);

}  // namespace invitation
