// The picture `invitation make` shows of an invitation: scrloop's screen
// after 1,100 frames, when all three title lines stand, at 4:3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace invitation {

constexpr uint32_t PREVIEW_FRAME = 1100;

// Runs the intro with `message` on the scripted backend: the PNG bytes of
// the picture at the end of PREVIEW_FRAME, or "" if it cannot be made.
std::string preview_png(const std::vector<uint8_t>& message);

}  // namespace invitation
