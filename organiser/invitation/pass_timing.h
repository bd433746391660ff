// How the message's one pass runs in time: the scroller takes a character
// every 8 frames, and a column crosses the band in 320 frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace invitation {

// The rate the times are told in, 70.086 Hz, kept in whole millihertz so
// that they are worked out in whole numbers.
constexpr uint32_t RETRACE_MILLIHERTZ = 70086;

struct PassTiming {
    uint32_t pass_frames;   // the frame in which the end code is met
    uint32_t text_frames;   // from the running text's first column entering to its last leaving
    uint32_t empty_frames;  // after that until the pass ends, with nothing in the band
};

// For the bytes of a message (message_bytes), with `text_length`
// characters of running text.
PassTiming pass_timing(const std::vector<uint8_t>& message, size_t text_length);

// Frames as seconds at the retrace rate, to a tenth ("152.2"), and the rate
// itself ("70.086"): printf's "%.1f" and "%.3f" digits, worked out in whole
// numbers so that the editor's WebAssembly needs no printf.
std::string seconds_text(uint32_t frames);
std::string retrace_rate_text();

}  // namespace invitation
