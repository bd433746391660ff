// SHA-256 (FIPS 180-4), for knowing a built program by its bytes.
#pragma once

#include <string>

namespace invitation {

// The digest of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256_hex(const std::string& bytes);

}  // namespace invitation
