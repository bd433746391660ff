/*
 * Builds the argument list that has ffmpeg encode raw frames from a pipe into an MP4 file.
 */
#include "organiser/video/video_format.h"

namespace video {

std::vector<std::string> ffmpeg_command(FrameRate rate, const std::string& output) {
    // Raw frames carry no header, so size and pixel format must match what is sent: 320 * 200 * 3
    // = 192,000 bytes a frame.
    const std::string size = std::to_string(VGA_WIDTH) + "x" + std::to_string(VGA_HEIGHT);
    // Nearest-neighbour scaling by whole factors makes whole blocks.
    const std::string scale = "scale=" + std::to_string(VIDEO_WIDTH) + ":" +
                              std::to_string(VIDEO_HEIGHT) +
                              ":flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p";
    // Order matters: options before "-i" describe the input, those after it the output.
    return {"ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error",
            "-f", "rawvideo", "-pixel_format", "rgb24", "-video_size", size,
            "-framerate", rate_text(rate), "-i", "pipe:0",
            "-vf", scale,
            "-c:v", "libx264", "-preset", "ultrafast", "-crf", "20",
            "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
            "-color_range", "tv",
            "-movflags", "+faststart", "-f", "mp4", "-y", output};
}

}  // namespace video
