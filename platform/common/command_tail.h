// The two file names in a command tail as DOS keeps it: bytes ended by CR,
// names separated by spaces only. Freestanding: the host builds it too, for
// the scripted backend and the tests.
#pragma once

#include <stdint.h>

namespace dos {

// The parser never steps onto this position: a tail that reaches it fails.
constexpr uint8_t TAIL_BOUND = 126;

// On success `source` and `dest` point to NUL-terminated copies of the first
// two names, held until the next parse; anything after them is ignored.
bool parse_command_tail(const char* tail, const char** source, const char** dest);

}  // namespace dos
