/*
 * Keeps frame rates as exact fractions and turns them into FFmpeg's text or a running time in
 * seconds.
 */
#include "organiser/video/frame_rate.h"

namespace video {

// In 64 bits, since 125875 * 800 * 449 is past 45 billion.
static_assert(VGA_RATE.numerator * 800ull * 449 == 25175000ull * VGA_RATE.denominator,
              "the refresh rate is the dot clock over the dots of a frame");

std::string rate_text(FrameRate rate) {
    std::string text = std::to_string(rate.numerator);
    if (rate.denominator != 1) text += "/" + std::to_string(rate.denominator);
    return text;
}

double seconds_of(uint32_t frames, FrameRate rate) {
    return double(frames) * rate.denominator / rate.numerator;
}

}  // namespace video
