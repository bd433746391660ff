// The rates a video of the scroller plays at. The program makes one frame
// per VGA refresh: mode 13h's 25.175 MHz dot clock over 800 dots a line and
// 449 lines a frame, 70.086 Hz. Video sites and most screens show at most
// 60 frames a second and re-time anything faster, which judders; played at
// 60, every frame is still shown once.
#pragma once

#include <cstdint>
#include <string>

namespace video {

struct FrameRate {
    uint32_t numerator;    // frames ...
    uint32_t denominator;  // ... per this many seconds
};

constexpr FrameRate SCREEN_RATE{60, 1};
constexpr FrameRate VGA_RATE{25175000 / 25 / 8, 800 * 449 / 25 / 8};  // 125875/1796

// "60" or "125875/1796", as FFmpeg reads a rate.
std::string rate_text(FrameRate rate);

double seconds_of(uint32_t frames, FrameRate rate);

}  // namespace video
