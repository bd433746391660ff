/*
 * Reads frame numbers from text and formats the file names and closing lines of a run.
 */
#include "platform/common/frame_run.h"

#include <cstdio>
#include <cstdlib>

namespace frame_run {

FrameNumber parse_frame_number(const std::string& text, uint32_t* frame) {
    // Checked first because strtoul itself would accept leading spaces and a sign, and turn "-1"
    // into a huge number.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return FrameNumber::NOT_A_NUMBER;
    unsigned long n = std::strtoul(text.c_str(), nullptr, 10);  // saturates when too long
    // Compared before the cast to 32 bits, where 4294967297 would become 1.
    if (n == 0 || n > LAST_FRAME) return FrameNumber::OUT_OF_RANGE;
    *frame = static_cast<uint32_t>(n);
    return FrameNumber::VALID;
}

std::string frame_file(uint32_t frame, const char* extension) {
    char stem[16];
    // Padded with zeros so that names sort in frame order: 42 gives "/frame-00042".
    std::snprintf(stem, sizeof stem, "/frame-%05u", static_cast<unsigned>(frame));
    return stem + std::string(extension);
}

std::string stopped_line(uint32_t frame) {
    return "stopped after frame " + std::to_string(frame);
}

std::string left_in_frame_line(uint32_t frame, unsigned video_mode, unsigned return_code,
                               bool key_waiting) {
    char line[96];
    // The mask keeps the mode to the two hex digits the line has for it.
    std::snprintf(line, sizeof line,
                  "left in frame %u: video mode %02Xh, return code %u, key waiting: %s",
                  static_cast<unsigned>(frame), video_mode & 0xff, return_code,
                  key_waiting ? "yes" : "no");
    return line;
}

}  // namespace frame_run
