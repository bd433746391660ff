// For host tools that show an invitation other than the built one: the
// intro's message lives in writable memory, starting as the built one.
#pragma once

#include <cstdint>
#include <vector>

// Puts `message` (the 1,334 message bytes) where the intro reads them.
void load_message(const std::vector<uint8_t>& message);
