#include "organiser/invitation/pass_timing.h"

#include <algorithm>

#include "intro/renderer.h"
#include "intro/scroll_state.h"
#include "organiser/invitation/message_layout.h"

namespace invitation {
namespace {

constexpr uint32_t FRAMES_PER_CHARACTER = 8;
constexpr uint32_t BAND_CROSSING = intro::RIGHT_EDGE + 1;

// Message byte i is fetched in frame 8i + 1 and plotted over 8 frames.
uint32_t first_frame_of(size_t index) { return FRAMES_PER_CHARACTER * uint32_t(index) + 1; }

// The first frame that ends with no column of byte `index` in the band.
uint32_t gone_frame_of(size_t index) {
    return first_frame_of(index) + FRAMES_PER_CHARACTER - 1 + BAND_CROSSING;
}

bool shows_ink(uint8_t code) { return code > ' '; }

// numerator / denominator rounded to `places` decimals. No frame count
// puts a time at a half, where printf and this could round apart: 70,086
// and 10,000 share no factor that would allow it.
std::string decimal(uint64_t numerator, uint64_t denominator, int places) {
    uint64_t scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    uint64_t scaled = (2 * numerator * scale + denominator) / (2 * denominator);
    std::string fraction = std::to_string(scaled % scale);
    fraction.insert(0, static_cast<size_t>(places) - fraction.size(), '0');
    return std::to_string(scaled / scale) + "." + fraction;
}

}  // namespace

std::string seconds_text(uint32_t frames) {
    return decimal(uint64_t{frames} * 1000, RETRACE_MILLIHERTZ, 1);
}

std::string retrace_rate_text() { return decimal(RETRACE_MILLIHERTZ, 1000, 3); }

PassTiming pass_timing(const std::vector<uint8_t>& message, size_t text_length) {
    PassTiming timing{0, 0, 0};
    size_t end = 0;
    while (end < message.size() && message[end] != intro::END_CODE) ++end;
    timing.pass_frames = first_frame_of(end);
    size_t last_ink = end;
    while (last_ink > 0 && !shows_ink(message[last_ink - 1])) --last_ink;
    uint32_t band_empty_from = last_ink == 0 ? 1 : gone_frame_of(last_ink - 1);
    // Text still in the band when the pass ends is cleared with the screen.
    if (text_length > 0)
        timing.text_frames = std::min(gone_frame_of(TEXT_START + text_length - 1), timing.pass_frames) -
                             first_frame_of(TEXT_START);
    if (band_empty_from <= timing.pass_frames)
        timing.empty_frames = timing.pass_frames - band_empty_from + 1;
    return timing;
}

}  // namespace invitation
