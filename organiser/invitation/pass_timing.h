// How the message's one pass runs in time: the scroller takes a character
// every 8 frames, and a column crosses the band in 320 frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace invitation {

constexpr double RETRACE_HZ = 70.086;

struct PassTiming {
    uint32_t pass_frames;   // the frame in which the end code is met
    uint32_t text_frames;   // from the running text's first column entering to its last leaving
    uint32_t empty_frames;  // after that until the pass ends, with nothing in the band
};

// For the bytes of a message (message_bytes), with `text_length`
// characters of running text.
PassTiming pass_timing(const std::vector<uint8_t>& message, size_t text_length);

}  // namespace invitation
