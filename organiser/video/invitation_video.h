// `invitation video`: the made program's frames, from the first to the end
// of one pass of the message, as they would run on a PC, encoded by ffmpeg
// into an MP4 file that is written whole or not at all.
#pragma once

#include <string>

#include "intro/driver.h"
#include "organiser/video/frame_rate.h"

namespace video {

struct VideoRequest {
    std::string invitation;  // a file, or "-" for standard input
    std::string out;
    intro::EndPolicy policy = intro::ONCE;
    FrameRate rate = SCREEN_RATE;
};

// The exit status: 0, or 1 with the reasons on standard error.
int make_video(const char* program, const VideoRequest& request);

}  // namespace video
