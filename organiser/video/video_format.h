// The video a run of the scroller becomes: H.264 in MP4, every VGA pixel a
// block of 5 x 6 square pixels, 1600 x 1200. VGA shows its 320 x 200 on a
// 4:3 screen, so a pixel is 6/5 as tall as it is wide: 5 x 6 is the
// smallest whole block of that shape, and 1,200 lines at 60 frames a second
// stays inside H.264 level 4.2, which phones and browsers decode in
// hardware. yuv420p is what every player plays; the colours are marked
// BT.709 at TV range so that players turn them back into the palette's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "organiser/video/frame_rate.h"

namespace video {

constexpr int BLOCK_WIDTH = 5, BLOCK_HEIGHT = 6;
constexpr int VGA_WIDTH = 320, VGA_HEIGHT = 200;
constexpr int VIDEO_WIDTH = VGA_WIDTH * BLOCK_WIDTH, VIDEO_HEIGHT = VGA_HEIGHT * BLOCK_HEIGHT;
static_assert(VIDEO_WIDTH * 3 == VIDEO_HEIGHT * 4, "the picture is 4:3 with square pixels");

// The ffmpeg command that reads 320 x 200 RGB frames on standard input at
// `rate` and writes the video to `output`, with its index at the front.
std::vector<std::string> ffmpeg_command(FrameRate rate, const std::string& output);

}  // namespace video
